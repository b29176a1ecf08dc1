// Three machines of one local-network set-up in one process, the third of them hostile: the host
// Alda holds slot 0, Brin slot 1, Cora slot 2, the computer plays slot 3, each taken slot shows a
// colour of its own. Beside the honest traffic of all three, Cora sends set-up messages as no
// honest machine would. Used by the hostile-peer test and its fuzz target (so without test
// assertions: the caller checks).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/setup/setup_records.h"
#include "frontend/setup/setup_state.h"
#include "tests/messages/messages_test_support.h"

inline constexpr int HostMachine = 0;
inline constexpr int HonestGuest = 1;
inline constexpr int HostileGuest = 2;

// What every machine must agree on: the slots' kinds, records and levels.
struct SlotTable {
    std::array<int32_t, SetupSlotCount> kinds{};
    std::array<SetupSlot, SetupSlotCount> slots{};
    std::array<int32_t, SetupSlotCount> computerLevel{};
    std::array<int32_t, SetupSlotCount> heroLevel{};
    bool operator==(const SlotTable&) const = default;
};

class HostileGuestSetup {
public:
    HostileGuestSetup();
    ~HostileGuestSetup();

    // False when a machine could not join or take its slot.
    bool Ready() const { return ready_; }
    TestMachine& operator[](int i) { return *net.machines[static_cast<size_t>(i)]; }
    GameSetupState& Setup(int i) { return *(*this)[i].setup; }
    void On(int i, const std::function<void()>& work) { net.On((*this)[i], work); }
    void Settle(int rounds = 40) { net.PumpAll(rounds, 5); }
    SlotTable Slots(int i);

    // The honest players' clicks, one step after another (each settled).
    static constexpr int HonestSteps = 4;
    void HonestStep(int step);
    // Sends a message from Cora to all machines, as her own machine posts it; it does not run
    // on her machine.
    void FromHostileGuest(int16_t code, const std::vector<uint8_t>& payload);
    // The refusals a machine counted for a code.
    uint64_t Refused(int i, int16_t code) { return (*this)[i].state.drops.Refused(code); }

    TestNetwork net;

private:
    bool ready_ = false;
};

// A message Cora sends. `hostAlone`: refused by the host's handler, which acts on it alone (the
// others do nothing with it); otherwise every honest machine refuses it on arrival.
struct HostileMessage {
    int16_t code = 0;
    std::vector<uint8_t> payload;
    bool hostAlone = false;
};
// Changes of slots by Cora that no honest machine may apply: other slots, values out of range,
// colours above 7 or taken, changes of kind, holder and level.
std::vector<SlotChangeMessage> HostileSlotChanges();
// For every set-up code, messages naming other slots and session slots, out-of-range and
// negative values (the slot changes above among them).
std::vector<HostileMessage> HostileBarrage();
