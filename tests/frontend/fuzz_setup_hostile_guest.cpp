// Any bytes as the set-up messages of a hostile guest: three machines of one set-up over the
// loopback network, the host, Brin and Cora, go through their honest clicks while Cora also sends
// records of (code in the set-up range, payload length, payload). Whatever she sends, the host
// and Brin agree on every slot, and the host's, Brin's and the computer's slots end as an honest
// run leaves them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/setup/setup_messages.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/hostile_guest_setup.h"

namespace {

// The largest payload a message carries.
constexpr size_t MaxPayload = NetMaxMessageSize - NetHeaderSize;
constexpr int KeptSlots[] = {0, 1, 3};

void Prepare(HostileGuestSetup& m) {
    if (!m.Ready()) __builtin_trap();
    // Building a battle is not what is fuzzed here: the start message does nothing.
    SetNetCodeHandler(SetupStartGame, nullptr);
}

const SlotTable& HonestRun() {
    static const SlotTable table = [] {
        HostileGuestSetup m;
        Prepare(m);
        for (int step = 0; step < HostileGuestSetup::HonestSteps; ++step) m.HonestStep(step);
        return m.Slots(HostMachine);
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SlotTable& honest = HonestRun();
    HostileGuestSetup m;
    Prepare(m);
    int step = 0;
    size_t at = 0;
    // Each record: a byte whose top bit runs the next honest step first and whose low bits pick
    // the code, a 16-bit length, then the payload (cut short by the end of the input).
    while (size - at >= 3) {
        const uint8_t head = data[at];
        if ((head & 0x80) != 0 && step < HostileGuestSetup::HonestSteps) m.HonestStep(step++);
        const int16_t code = static_cast<int16_t>(SetupSlotChange + (head & 0x7F) % 47);
        const size_t length = tess::bytes::LoadU16(data + at + 1) % (MaxPayload + 1);
        at += 3;
        const size_t taken = length < size - at ? length : size - at;
        m.FromHostileGuest(code, std::vector<uint8_t>(data + at, data + at + taken));
        at += taken;
    }
    while (step < HostileGuestSetup::HonestSteps) m.HonestStep(step++);
    m.Settle();
    const SlotTable host = m.Slots(HostMachine);
    if (!(m.Slots(HonestGuest) == host)) __builtin_trap();
    for (int slot : KeptSlots) {
        const auto s = static_cast<size_t>(slot);
        if (host.kinds[s] != honest.kinds[s] || !(host.slots[s] == honest.slots[s]) ||
            host.computerLevel[s] != honest.computerLevel[s] ||
            host.heroLevel[s] != honest.heroLevel[s])
            __builtin_trap();
    }
    return 0;
}
