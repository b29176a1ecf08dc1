#include "messages/dispatch/net_message.h"

#include <algorithm>
#include <array>

#include "platform/bytes/bytes.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

NetMessageHeader ReadNetHeader(const uint8_t* message) {
    NetMessageHeader h;
    h.code = static_cast<int16_t>(LoadU16(message));
    h.sender = LoadU16(message + 2);
    h.sequence = LoadU32(message + 4);
    h.destination = LoadU32(message + 8);
    return h;
}

void WriteNetHeader(uint8_t* message, const NetMessageHeader& header) {
    StoreU16(message, static_cast<uint16_t>(header.code));
    StoreU16(message + 2, header.sender);
    StoreU32(message + 4, header.sequence);
    StoreU32(message + 8, header.destination);
}

void SetNetHeaderSender(uint8_t* message, uint16_t sender) {
    StoreU16(message + 2, sender);
}
void SetNetHeaderSequence(uint8_t* message, uint32_t sequence) {
    StoreU32(message + 4, sequence);
}
void SetNetHeaderDestination(uint8_t* message, uint32_t destination) {
    StoreU32(message + 8, destination);
}
int16_t GetNetHeaderCode(const uint8_t* message) {
    return static_cast<int16_t>(LoadU16(message));
}
uint32_t GetNetHeaderSequence(const uint8_t* message) {
    return LoadU32(message + 4);
}
uint32_t GetNetHeaderDestination(const uint8_t* message) {
    return LoadU32(message + 8);
}

namespace {

constexpr NetCodeInfo Code(int16_t code, int16_t size, int16_t altSize = -1) {
    NetCodeInfo info;
    info.code = code;
    info.size = size;
    info.altSize = altSize;
    return info;
}

constexpr NetCodeInfo Host(NetCodeInfo info) {
    info.authority = NetAuthority::HostOnly;
    return info;
}

constexpr NetCodeInfo Side(NetCodeInfo info, uint8_t offset) {
    info.authority = NetAuthority::SideRunner;
    info.sideOffset = offset;
    return info;
}

constexpr NetCodeInfo SideRead(NetCodeInfo info, NetSideReader reader) {
    info.authority = NetAuthority::SideRunner;
    info.sideReader = reader;
    return info;
}

constexpr NetCodeInfo OrHost(NetCodeInfo info) {
    info.authority = NetAuthority::SideRunnerOrHost;
    return info;
}

// 310 (a unit's step): the side in the low three bits of its first byte.
int SpriteMoveSide(const uint8_t* payload, size_t size) {
    return size >= 1 ? payload[0] & 7 : -1;
}
// 311 (an object's action): the owner in the top four bits of its first 32-bit word.
int ObjectActionSide(const uint8_t* payload, size_t size) {
    return size >= 4 ? static_cast<int>(LoadU32(payload) >> 28) : -1;
}

// 530 (a side's stocks): the side in its first byte.
int FirstByteSide(const uint8_t* payload, size_t size) {
    return size >= 1 ? payload[0] : -1;
}
// 251 (a code acquired): the side as the first 32-bit word.
int FirstWordSide(const uint8_t* payload, size_t size) {
    if (size < 4) return -1;
    const uint32_t side = LoadU32(payload);
    return side < 7 ? static_cast<int>(side) : -1;
}

// The game codes the dispatcher knows, sorted by code, with the payload size their senders use.
// Handlers of subsystems that are not built yet are installed by those subsystems; until then
// their codes are known (and length-checked) but have no effect.
constexpr int kSetupCodeCount = NetCodeSetupLast - NetCodeSetupFirst + 1;
// Codes 0, 1 and 8 and the game codes outside the set-up range.
constexpr size_t kFixedCodeCount = 100;

std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount>& CodeTable() {
    static std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount> table = [] {
        std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount> t{};
        const NetCodeInfo fixed[] = {
            // Player joined: the front end's set-up page reacts to it.
            Host(Code(0, 44)),
            Host(Code(1, 12)),
            Host(Code(8, 0, 4)),
            Code(250, 59),
            OrHost(SideRead(Code(251, 8), FirstWordSide)),
            Code(252, 12),
            Code(253, 137),
            Code(254, 142),
            Code(260, 19),
            Code(261, 4),
            Code(270, 25),
            Code(271, 136),
            Code(272, 26),
            Code(273, 14),
            Code(274, 20),
            Code(275, 141),
            Code(276, 4),
            Code(280, 28),
            Code(290, 90),
            Code(291, 6),
            Code(300, 305),
            SideRead(Code(310, 5), SpriteMoveSide),
            SideRead(Code(311, 16), ObjectActionSide),
            Code(312, 15),
            Code(320, 5),
            Code(322, 10),
            Code(323, 10),
            Code(400, 41),
            Code(401, 30),
            Code(402, 19),
            Code(403, 184),
            Code(404, 11),
            Code(405, 7),
            Code(406, 5),
            Code(407, 6),
            Code(408, 10),
            Code(409, 2),
            Code(450, 3),
            OrHost(Side(Code(451, 10), 0)),
            Code(452, 2),
            Code(453, 6),
            Code(454, 10),
            Code(455, 7),
            Code(456, 3),
            Code(457, 1),
            Code(458, 3),
            Code(459, 45),
            Code(460, 8),
            Code(461, 11),
            Code(462, 14),
            Code(463, 7),
            Code(464, 6),
            Code(480, 6),
            Code(481, 4),
            Code(500, 19),
            Code(501, 19),
            Code(502, 109),
            Code(503, 321),
            Code(504, 3),
            Code(505, 36),
            Code(506, 8),
            Code(507, 3),
            Code(508, 12),
            OrHost(Side(Code(509, 10), 0)),
            OrHost(Side(Code(510, 10), 0)),
            Code(511, 2),
            Code(512, 2),
            Code(513, 1),
            Code(514, 194),
            Code(515, 194),
            Code(516, 195),
            Code(517, 8),
            Code(518, 30),
            Code(519, 6),
            Code(520, 33),
            Code(521, 10),
            Code(522, 4),
            Code(523, 13),
            Code(524, 6),
            Code(525, 4),
            Code(526, 200),
            Code(527, 8),
            Code(528, 7),
            Code(529, 4),
            SideRead(Code(530, 9), FirstByteSide),
            Code(531, 17),
            Code(532, 200),
            Host(Code(533, 81)),
            Code(540, 2),
            Code(541, 2),
            Side(Code(598, 12), 8),
            Code(599, 24),
            Code(600, 8),
            Code(601, 4),
            Code(602, 6),
            Code(4000, 4),
            Code(4001, 4),
            Side(Code(5000, 4), 2),
            Side(Code(5001, 56), 2),
            Side(Code(5002, 4), 2),
        };
        static_assert(sizeof(fixed) / sizeof(fixed[0]) == kFixedCodeCount);
        size_t n = 0;
        for (const NetCodeInfo& info : fixed) t[n++] = info;
        // The set-up codes belong to the front end, which gives their sizes when it installs
        // their handlers; until then any size up to the largest message passes.
        for (int c = NetCodeSetupFirst; c <= NetCodeSetupLast; ++c) t[n++] = Code(c, -1);
        std::sort(t.begin(), t.end(),
                  [](const NetCodeInfo& a, const NetCodeInfo& b) { return a.code < b.code; });
        return t;
    }();
    return table;
}

}  // namespace

NetCodeInfo* FindNetCodeInfo(int16_t code) {
    auto& table = CodeTable();
    auto it = std::lower_bound(table.begin(), table.end(), code,
                               [](const NetCodeInfo& info, int16_t c) { return info.code < c; });
    if (it == table.end() || it->code != code) return nullptr;
    // 3009 and 3010 are known and do nothing; they keep no handler.
    return &*it;
}

bool SetNetCodeHandler(int16_t code, NetCodeHandler handler, NetPayloadCheck check) {
    NetCodeInfo* info = FindNetCodeInfo(code);
    if (!info) return false;
    info->handler = handler;
    info->check = check;
    return true;
}

bool SetNetCodeAuthority(int16_t code, NetAuthority authority, uint8_t sideOffset) {
    NetCodeInfo* info = FindNetCodeInfo(code);
    if (!info) return false;
    info->authority = authority;
    info->sideOffset = sideOffset;
    return true;
}

bool IsNetPayloadSizeAllowed(const NetCodeInfo& info, size_t size) {
    if (size > NetMaxMessageSize - NetHeaderSize) return false;
    if (info.size < 0) return true;
    if (size == static_cast<size_t>(info.size)) return true;
    return info.altSize >= 0 && size == static_cast<size_t>(info.altSize);
}

int TransportPayloadSize(int16_t code) {
    switch (code) {
        case NetCodePlayerJoined:
            return 44;
        case NetCodePlayerLeft:
            return 12;
        case NetCodeRefused:
            return 0;
        case NetCodePlayerTable:
            return 292;
        case NetCodeSessionClosing:
            return 0;
        case NetCodeSessionClosed:
            return 0;
        case NetCodeSequenceBase:
            return 4;
        default:
            return -1;  // 8 and 13 have sizes of their own; the rest are not accepted
    }
}
