#include "messages/dispatch/net_message.h"

#include <algorithm>
#include <array>

#include "messages/authority/code_rules.h"
#include "messages/dispatch/start_sync.h"
#include "messages/presence/player_presence.h"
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

// A request acts for the side that `side` reads, and only that side's machine may send it.
constexpr NetCodeInfo SideRequest(NetCodeInfo info, NetRequestTest isRequest, NetSideReader side) {
    info.authority = NetAuthority::RequestOrHost;
    info.isRequest = isRequest;
    info.sideReader = side;
    return info;
}

constexpr NetCodeInfo SenderChecked(NetCodeInfo info, NetSenderCheck check) {
    info.authority = NetAuthority::Checked;
    info.senderCheck = check;
    return info;
}

// Anyone's to send: checked for ranges only.
constexpr NetCodeInfo Open(NetCodeInfo info) {
    info.authority = NetAuthority::Anyone;
    return info;
}

constexpr NetCodeInfo Never(NetCodeInfo info) {
    info.authority = NetAuthority::Refused;
    return info;
}

constexpr NetCodeInfo With(NetCodeInfo info, NetCodeHandler handler) {
    info.handler = handler;
    return info;
}

constexpr NetCodeInfo Checked(NetCodeInfo info, NetPayloadCheck check) {
    info.rangeCheck = check;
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

// 512 (a player's battle view is ready): each machine speaks for its own player index.
bool PlayerIndexIsSender(int senderSlot, int, const uint8_t* payload, size_t size) {
    return size >= 2 && senderSlot >= 0 && LoadU16(payload) == senderSlot;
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
// The table holds the handlers of the message layer's own codes; the rooms above install theirs
// (SetNetCodeHandler) at start-up, the world's message handlers among them. A code whose
// handler is not installed is known (and checked) but has no effect.
constexpr int kSetupCodeCount = NetCodeSetupLast - NetCodeSetupFirst + 1;
// Codes 0, 1 and 8 and the game codes outside the set-up range.
constexpr size_t kFixedCodeCount = 100;

std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount>& CodeTable() {
    static std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount> table = [] {
        std::array<NetCodeInfo, kFixedCodeCount + kSetupCodeCount> t{};
        // Who may send each code, in one place. Host only: what the host decides (ids,
        // serials, cells, deaths, counters, event states). A side's runner: what that side's
        // machine decides for its own objects (events run on the host as well; the host also
        // shows the shots of every side's towers). Request or host: a request (id -1 or 0xFFFF,
        // a host flag) from the machine of the side it acts for, every object it names being
        // that side's (item piles: any member), the decided message only from the host.
        // Checked: the sender itself is what the payload is weighed against (a gift leaves the
        // sender's own side; an event's answer, the question the host asked). Anyone: checked
        // for ranges only here (an item pile: its handler weighs where the sender's hero
        // stands). Refused: nothing sends it. Prices and costs are never below zero. A code given
        // no rule here nor by its installer is refused from every other machine. Claims of a
        // result are the host's: a unit turned to stone or crystal (the host's hit decides it),
        // a victory (from another machine only when this machine's world agrees).
        using namespace net_rules;
        const NetCodeInfo fixed[] = {
            // Player joined: the front end's set-up page reacts to it.
            Host(Code(0, 44)),
            With(Checked(Host(Code(1, 12)), CheckPlayerLeftSlot), HandlePlayerSlotToComputer),
            With(Host(Code(8, 0, 4)), HandleHostChanged),
            Checked(SideRequest(Code(250, 59), IdMinusOneAt0, SideInWord4), CheckOwnerWord4),
            OrHost(SideRead(Code(251, 8), FirstWordSide)),
            Checked(OrHost(SideRead(Code(252, 12), UpgradeSide)), CheckOwnerWord4),
            Checked(SideRequest(Code(253, 137), IdMinusOneAt0, SideInWord4), CheckOwnerWord4),
            Checked(Host(Code(254, 142)), CheckOwnerWord4),
            Checked(SideRead(Code(260, 19), TransferListSide), CheckTransferList),
            SideRead(Code(261, 4), SideOfObject16At0),
            Checked(SideRequest(Code(270, 25), MarkerAt0, BuildRequestSide), CheckBuildRequest),
            Checked(SideRequest(Code(271, 136), IdMinusOneAt0, SideInWord4), CheckOwnerWord4),
            Checked(OrHost(SideRead(Code(272, 26), SideOfObject32At0)), CheckObjectId32At0),
            Checked(OrHost(SideRead(Code(273, 14), WorkCompleteSide)), CheckObjectId32At0),
            Checked(Side(Code(274, 20), 4), CheckBuildingOrder),
            Checked(Host(Code(275, 141)), CheckOwnerWord4),
            Checked(SideRead(Code(276, 4), GarrisonSide), CheckTwoObjectIds14),
            Checked(Side(Code(280, 28), 2), CheckSpellCast),
            // A chat line: its installer gives it the check of the side it names.
            Open(Code(290, 90)),
            Checked(SenderChecked(Code(291, 6), GiftFromSendersSide), CheckResourceGift),
            Checked(Side(Code(300, 305), 0), CheckSide16At0),
            SideRead(Code(310, 5), SpriteMoveSide),
            OrHost(SideRead(Code(311, 16), ObjectActionSide)),
            Host(Code(312, 15)),
            Checked(Open(Code(320, 5)), CheckUnknownObject),
            Host(Code(322, 10)),
            Checked(Host(Code(323, 10)), CheckOwnerChange),
            Checked(SideRequest(Code(400, 41), MarkerAt33, CreateItemRequestSide), CheckCreateItem),
            Checked(SideRequest(Code(401, 30), IdMinusOneAt8, CreatePileRequestSide),
                    CheckCreatePile),
            Never(Code(402, 19)),
            Checked(SideRequest(Code(403, 184), MarkerAt164, StoreItemRequestSide), CheckStoreItem),
            Checked(SideRequest(Code(404, 11), MarkerAt7, RemoveItemRequestSide), CheckRemoveItem),
            Checked(Open(Code(405, 7)), CheckPileVisibility),
            Checked(Open(Code(406, 5)), CheckPileValue),
            Checked(Host(Code(407, 6)), CheckPileCount),
            Checked(OrHost(Side(Code(408, 10), 0)), CheckSide16At0),
            Checked(Host(Code(409, 2)), CheckSide16At0),
            Checked(SenderChecked(Code(450, 3), SideResultFromSender), CheckSideResult),
            Checked(OrHost(Side(Code(451, 10), 0)), CheckSide16At0),
            Host(Code(452, 2)),
            Checked(OrHost(Side(Code(453, 6), 2)), CheckPlayerAt2),
            Checked(Host(Code(454, 10)), CheckFeatureIndex),
            Checked(OrHost(Side(Code(455, 7), 0)), CheckSide16At0),
            Host(Code(456, 3)),
            Host(Code(457, 1)),
            Host(Code(458, 3)),
            Checked(OrHost(Side(Code(459, 45), 43)), CheckEventDialog),
            Checked(SenderChecked(Code(460, 8), AnswersAHostsQuestion), CheckEventFlagReply),
            Checked(OrHost(Side(Code(461, 11), 9)), CheckPlayerAt9),
            Checked(OrHost(Side(Code(462, 14), 12)), CheckRevealArea),
            Checked(Host(Code(463, 7)), CheckEventIndex32),
            Checked(Host(Code(464, 6)), CheckEventIndex16At4),
            Host(Code(480, 6)),
            Host(Code(481, 4)),
            Checked(SideRequest(Code(500, 19), MarkerAt2, MorphUnitSide), CheckMorphUnit),
            Checked(SideRequest(Code(501, 19), MarkerAt3, MorphObjectSide), CheckMorphObject),
            Checked(SideRequest(Code(502, 109), MarkerAt32, MorphGroupSide), CheckMorphGroup),
            Checked(OrHost(SideRead(Code(503, 321), SpawnEffectRequestSide)), CheckSpawnEffect),
            Checked(OrHost(SideRead(Code(504, 3), SideInByte2)), CheckOwnerByte2),
            Checked(SideRequest(Code(505, 36), IdMinusOneAt0, SideInWord4), CheckPlaceBuilding),
            Checked(OrHost(SideRead(Code(506, 8), SideInLow4Bits2)), CheckUnitHitPoints),
            Checked(SideRequest(Code(507, 3), HostDecidesBit5, RemoveUnitRequestSide),
                    CheckRemoveUnit),
            Checked(Host(Code(508, 12)), CheckOwnerWord2),
            OrHost(Side(Code(509, 10), 0)),
            OrHost(Side(Code(510, 10), 0)),
            Host(Code(511, 2)),
            With(Checked(SenderChecked(Code(512, 2), PlayerIndexIsSender), CheckPlayerIndex),
                 HandlePlayerReady),
            With(Host(Code(513, 1)), HandleBattleStart),
            Checked(SideRead(Code(514, 194), SideOfUnitList), CheckUnitList),
            Checked(SideRead(Code(515, 194), SideOfUnitList), CheckUnitList),
            Checked(OrHost(SideRead(Code(516, 195), SideOfUnitList)), CheckTimedCondition),
            Checked(SideRead(Code(517, 8), SideInWord2), CheckOwnerWord2),
            Checked(OrHost(SideRead(Code(518, 30), SideInWord2)), CheckOwnerWord2),
            Checked(SideRead(Code(519, 6), EmbarkSide), CheckOwnerByte2),
            Checked(SideRead(Code(520, 33), SideInByte2), CheckLocationOrder),
            Checked(Host(Code(521, 10)), CheckDisembark),
            Checked(SideRead(Code(522, 4), EnterProductionSide), CheckTwoObjectIds14),
            Checked(SideRead(Code(523, 13), GarrisonCommandSide), CheckGarrisonCommand),
            Checked(Host(Code(524, 6)), CheckUngarrison),
            Host(Code(525, 4)),
            Checked(Host(Code(526, 200)), CheckStoneOrCrystalKill),
            Host(Code(527, 8)),
            Never(Code(528, 7)),
            Never(Code(529, 4)),
            SideRead(Code(530, 9), FirstByteSide),
            Checked(SideRead(Code(531, 17), YieldStocksSide), CheckYieldStocks),
            Checked(Host(Code(532, 200)), CheckStoneOrCrystalKill),
            Host(Code(533, 81)),
            Checked(Side(Code(540, 2), 0), CheckSide16At0),
            Checked(OrHost(SideRead(Code(541, 2), SideOfObject16At0)), CheckObjectId16At0),
            Side(Code(598, 12), 8),
            OrHost(Side(Code(599, 24), 20)),
            Checked(Host(Code(600, 8)), CheckObjectId32At0),
            Checked(Host(Code(601, 4)), CheckAILevel),
            Checked(Host(Code(602, 6)), CheckSideCounterPayload),
            Side(Code(4000, 4), 2),
            Side(Code(4001, 4), 2),
            Checked(Side(Code(5000, 4), 2), CheckStartRoundPayload),
            Checked(Side(Code(5001, 56), 2), CheckStartRoundPayload),
            Checked(Side(Code(5002, 4), 2), CheckStartRoundPayload),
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

bool SetNetCodeSize(int16_t code, int16_t size, int16_t altSize) {
    NetCodeInfo* info = FindNetCodeInfo(code);
    if (!info) return false;
    info->size = size;
    info->altSize = altSize;
    return true;
}

bool SetNetCodeSenderCheck(int16_t code, NetSenderCheck check) {
    NetCodeInfo* info = FindNetCodeInfo(code);
    if (!info) return false;
    info->authority = NetAuthority::Checked;
    info->senderCheck = check;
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
