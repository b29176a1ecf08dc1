// The hostile guest of the battle peers with fuzzed payloads: three machines on the loopback
// network, joined once; each input is a list of records (a battle code chosen by one byte, then
// the payload bytes) that the guest playing side 2 sends to everyone, beside the honest machines
// of sides 0 and 1. Whatever it sends, the honest machines hold the same objects, owners, cells,
// hit points and stocks of sides 0 and 1, and their refusals add up by code.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "messages/dispatch/net_message.h"
#include "tests/messages/battle_peers.h"

namespace {

using namespace battle_peers;

struct Peers {
    std::unique_ptr<BattlePeers> peers = std::make_unique<BattlePeers>();
    std::vector<int16_t> codes = BattleCodes();
};

Peers& Setup() {
    static Peers* p = [] {
        auto* made = new Peers();
        if (!made->peers->ok) __builtin_trap();
        made->peers->HonestFirstHalf();
        return made;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Peers& p = Setup();
    BattlePeers& peers = *p.peers;
    size_t at = 0;
    // Every record of the input is sent, however many there are.
    while (at < size) {
        const int16_t code = p.codes[data[at] % p.codes.size()];
        ++at;
        // A gift is taken from the hostile side's own stock on every machine alike: it stays in.
        const NetCodeInfo* info = FindNetCodeInfo(code);
        const size_t length = info->size < 0 ? 64 : static_cast<size_t>(info->size);
        std::vector<uint8_t> payload(length, 0);
        const size_t taken = length < size - at ? length : size - at;
        std::copy(data + at, data + at + taken, payload.begin());
        at += taken;
        peers.PostRemote(HostileSide, code, payload);
        peers.net.PumpAll(1, 5);
    }
    if (!peers.Idle()) __builtin_trap();
    const std::vector<int> honestSides = {HostSide, GuestSide};
    if (!(peers.Digest(0, honestSides) == peers.Digest(1, honestSides))) __builtin_trap();
    if (!peers.RefusalsAddUp(0) || !peers.RefusalsAddUp(1)) __builtin_trap();
    return 0;
}
