#include "tests/frontend/hostile_guest_setup.h"

#include <string>
#include <utility>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/slots/player_slots.h"
#include "messages/presence/player_presence.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_network.h"

namespace {

constexpr int ComputerSlot = 3;
constexpr int ComputerLevel = 3;

SlotChangeMessage Change(int16_t slot, int16_t field, int16_t value, int32_t owner = -1,
                         int32_t heroLevel = 0, int16_t level = -1) {
    SlotChangeMessage m;
    m.slot = slot;
    m.field = field;
    m.value = value;
    m.owner = owner;
    m.heroLevel = heroLevel;
    m.computerLevel = level;
    return m;
}

std::vector<uint8_t> Words16(std::initializer_list<int16_t> words) {
    tess::bytes::ByteWriter w;
    for (int16_t v : words) w.I16(v);
    return w.Take();
}
std::vector<uint8_t> Words32(std::initializer_list<int32_t> words) {
    tess::bytes::ByteWriter w;
    for (int32_t v : words) w.I32(v);
    return w.Take();
}
std::vector<uint8_t> Filled(size_t size, uint8_t byte) {
    return std::vector<uint8_t>(size, byte);
}

}  // namespace

HostileGuestSetup::HostileGuestSetup() {
    const bool joined = OpenSetupNetwork(net, 3);
    for (int i = 0; i < 3; ++i) {
        On(i, [&] { RequestSlot(i); });
        Settle();
    }
    On(0,
       [] { OnSlotKindChosen(PlayerMenuLineOfLevel(ComputerSlot, ComputerLevel), ComputerSlot); });
    Settle();
    // Each side's colour, as a scenario's side records give them.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < SetupSlotCount; ++s) Setup(i).slots[s].colour = s;
    }
    ready_ = joined;
    for (int i = 0; i < 3; ++i) {
        ready_ = ready_ && Setup(0).slotKind[i] == SlotHuman && Setup(i).localSetupSlot == i;
    }
    ready_ = ready_ && Setup(1).slotKind[ComputerSlot] == SlotComputer;
}

HostileGuestSetup::~HostileGuestSetup() {
    SetGameMode(GameModeNone);
}

SlotTable HostileGuestSetup::Slots(int i) {
    const GameSetupState& s = Setup(i);
    SlotTable t;
    t.kinds = s.slotKind;
    t.slots = s.slots;
    t.computerLevel = s.computerLevel;
    t.heroLevel = s.heroLevel;
    return t;
}

void HostileGuestSetup::HonestStep(int step) {
    switch (step) {
        case 0:
            On(HonestGuest, [] { OnRaceChosen(4, HonestGuest); });
            On(HostileGuest, [] { OnSlotOptionChosen(2, HostileGuest); });
            break;
        case 1:
            // The host steps the computer's team: every person's ready mark is released.
            On(HostMachine, [] { HandleSlotPanelClick(slotctl::Team4, ComputerSlot, 0, 0); });
            break;
        case 2:
            On(HostileGuest, [] { HandleSlotPanelClick(slotctl::Team4, HostileGuest, 0, 0); });
            On(HonestGuest, [] { OnSlotOptionChosen(3, HonestGuest); });
            break;
        default:
            On(HonestGuest, [] { HandleSlotPanelClick(slotctl::Ready, HonestGuest, 0, 0); });
            On(HostileGuest, [] { HandleSlotPanelClick(slotctl::Ready, HostileGuest, 0, 0); });
            break;
    }
    Settle();
}

void HostileGuestSetup::FromHostileGuest(int16_t code, const std::vector<uint8_t>& payload) {
    On(HostileGuest, [&] { SendSetupToAll(code, payload, false); });
}

std::vector<SlotChangeMessage> HostileSlotChanges() {
    const int16_t own = HostileGuest;
    return {
        // Her own slot made a computer player or closed, handed to Brin, taken again under a
        // name, left to Brin, an unknown kind.
        Change(own, FieldKind, SlotComputer),
        Change(own, FieldKind, SlotClosed),
        Change(own, FieldKind, SlotHuman, HonestGuest),
        Change(own, FieldKind, SlotHuman, HostileGuest),
        Change(own, FieldKind, SlotOpen, HonestGuest),
        Change(own, FieldKind, 7),
        Change(own, FieldKind, -1),
        // Colours above 7, negative, those of the host, Brin and the computer, and a free one:
        // the colour is the scenario side's and the page offers no way to change it.
        Change(own, FieldColour, 8),
        Change(own, FieldColour, 6),
        Change(own, FieldColour, -1),
        Change(own, FieldColour, 0),
        Change(own, FieldColour, 1),
        Change(own, FieldColour, ComputerSlot),
        // Teams, races, options and ready marks out of range.
        Change(own, FieldTeam, 5),
        Change(own, FieldTeam, -1),
        Change(own, FieldRace, RandomRace + 1),
        Change(own, FieldRace, -1),
        Change(own, FieldOption, 5),
        Change(own, FieldOption, -3),
        Change(own, FieldReady, 2),
        // The computer level is the host's; hero levels out of range.
        Change(own, FieldRace, 3, -1, 0, 5),
        Change(own, FieldRace, 3, -1, 0, 99),
        Change(own, FieldReady, 1, -1, 500),
        Change(own, FieldReady, 1, -1, -4),
        // Hero levels in range that are not her hero's (12): with the ready mark, a race or a
        // team whose value is 1, each of which keeps the level it carries.
        Change(own, FieldReady, 1, -1, 0),
        Change(own, FieldReady, 1, -1, 11),
        Change(own, FieldReady, 1, -1, 50),
        Change(own, FieldRace, 1, -1, 50),
        Change(own, FieldTeam, 1, -1, 13),
        Change(own, FieldOption, 1, -1, 1),
        // Other slots: the host's, Brin's, the computer's, an open one, none.
        Change(0, FieldKind, SlotOpen),
        Change(HonestGuest, FieldRace, 5),
        Change(ComputerSlot, FieldKind, SlotOpen),
        Change(ComputerSlot, FieldRace, 2),
        Change(4, FieldKind, SlotHuman, HostileGuest),
        Change(SetupSlotCount, FieldRace, 1),
        Change(-1, FieldRace, 1),
        // Fields that do not exist.
        Change(own, SlotFieldLast + 1, 1),
        Change(own, -1, 0),
    };
}

std::vector<HostileMessage> HostileBarrage() {
    std::vector<HostileMessage> out;
    auto add = [&](int16_t code, std::vector<uint8_t> payload, bool hostAlone = false) {
        out.push_back({code, std::move(payload), hostAlone});
    };
    for (const SlotChangeMessage& m : HostileSlotChanges())
        add(SetupSlotChange, WriteSlotChange(m));
    add(SetupSlotChange, Filled(67, 0));
    // The joiner's requests and answers that name their sender: others, negative, too large.
    for (int16_t code : {SetupRulesRequest, SetupSlotsRequest, SetupJoinRequest,
                         SetupScenarioSnapshotRequest, SetupScenarioWanted, SetupScenarioHeld,
                         SetupScenarioWantedAlone, SetupInStep, SetupLevelsRequest}) {
        for (int16_t slot : {0, 1, -1, 9}) add(code, Words16({slot}));
    }
    for (int16_t slot : {0, 1, -1}) add(SetupScenarioAnswer, Words16({slot, 1}));
    // Ready on a random map for slots not hers, none and the computer's.
    for (int32_t slot : {0, 1, -1, 6, ComputerSlot}) add(SetupRandomMapReady, Words32({slot}));
    // Hero questions in another's name or about no slot; answers nobody asked her for.
    const std::pair<int32_t, int16_t> questions[] = {{0, 1}, {1, 0}, {2, 9}, {-1, 1}};
    for (auto [asker, slot] : questions) {
        std::vector<uint8_t> p = Words32({asker});
        const std::vector<uint8_t> rest = Words16({slot, 0, 0, 0});
        p.insert(p.end(), rest.begin(), rest.end());
        add(SetupHeroInfoRequest, p);
    }
    for (int32_t requester : {0, 1}) {
        std::vector<uint8_t> reply = Filled(112, 0);
        tess::bytes::StoreU32(reply.data() + 100, static_cast<uint32_t>(requester));
        add(SetupHeroInfoReply, reply);
    }
    // Slot requests in Brin's name, for no slot, with a hero level out of range; and one of her
    // own while she holds a slot, which the host refuses.
    auto request = [](int32_t sessionSlot, int16_t slot, int32_t level) {
        SlotRequestMessage m;
        m.sessionSlot = sessionSlot;
        m.slot = slot;
        m.name = "Cora";
        m.heroLevel = level;
        return WriteSlotRequest(m);
    };
    add(SetupSlotRequest, request(1, 4, 5));
    add(SetupSlotRequest, request(2, 9, 5));
    add(SetupSlotRequest, request(2, 4, 900));
    add(SetupSlotRequest, request(2, 4, 5), true);
    // Claims in others' names or of no slot, and her own with no departure check running:
    // three of them would once have emptied the host's slot.
    add(SetupClaim, Words32({0, 0}));
    add(SetupClaim, Words32({1, -1}));
    add(SetupClaim, Words32({2, 9}));
    add(SetupClaim, Filled(4, 0));
    for (int i = 0; i < 3; ++i) add(SetupClaim, Words32({2, -1}), true);
    add(SetupClaim, Words32({2, 0}), true);
    // The host's messages: zeros and all ones, and some naming slots.
    const std::pair<int16_t, size_t> hostCodes[] = {
        {SetupRules, 44},        {SetupSlotSnapshot, 60},    {SetupSettingChange, 4},
        {SetupAdmission, 276},   {SetupPlayerExpelled, 8},   {SetupHostLeaving, 0},
        {SetupStartGame, 0},     {SetupScenarioAgreed, 124}, {SetupScenarioCurrent, 124},
        {SetupScenarioLoad, 0},  {SetupScenarioChunk, 480},  {SetupScenarioProposal, 124},
        {SetupBusy, 0},          {SetupRandomMapStart, 16},  {SetupWaitForAdmission, 2},
        {SetupLevels, 32},       {SetupComputerHero, 44},    {SetupSlotRefused, 0},
        {SetupClaimsRequest, 0}, {SetupGameSeed, 16},        {SetupAdvancedOptions, 8},
        {SetupRuleFlags, 14},
    };
    for (auto [code, size] : hostCodes) {
        add(code, Filled(size, 0));
        if (size > 0) add(code, Filled(size, 0xFF));
    }
    add(SetupPlayerExpelled, Words32({HonestGuest, HonestGuest}));
    add(SetupSettingChange, Words16({0, 9}));
    // Codes nothing sends.
    for (int16_t code : {3001, 3009, 3010, 3029, 3038, 3039, 3040}) {
        add(code, {});
        add(code, Filled(2, 1));
    }
    return out;
}
