// Three (or more) machines of one local-network set-up in one process: each has its own message
// state and set-up state, joined over the loopback network with a manual clock.
#pragma once

#include <functional>

#include "frontend/setup/setup_state.h"
#include "tests/messages/messages_test_support.h"

class SetupMachines {
public:
    explicit SetupMachines(int count);
    ~SetupMachines();

    TestMachine& operator[](int i) { return *net.machines[static_cast<size_t>(i)]; }
    GameSetupState& Setup(int i) { return *(*this)[i].setup; }
    void On(int i, const std::function<void()>& work) { net.On((*this)[i], work); }
    // Lets every machine handle what reached it (a few rounds).
    void Settle(int rounds = 40) { net.PumpAll(rounds, 5); }
    uint64_t Dropped(int i) { return (*this)[i].state.drops.notAllowed; }

    TestNetwork net;
};
