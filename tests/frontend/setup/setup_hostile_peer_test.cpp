// A guest that sends set-up messages no honest machine would: the honest machines refuse each on
// arrival (counted by code) and keep agreeing on every slot; slot claims, busy notices and hero
// answers are taken only from the machine entitled to send them.

#include <gtest/gtest.h>

#include <map>

#include "frontend/setup/hero_popup.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/slots/player_slots.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/hostile_guest_setup.h"
#include "tests/frontend/setup_machines.h"

namespace {

std::string Describe(const SlotChangeMessage& m) {
    return "slot " + std::to_string(m.slot) + " field " + std::to_string(m.field) + " value " +
           std::to_string(m.value) + " owner " + std::to_string(m.owner) + " hero level " +
           std::to_string(m.heroLevel) + " level " + std::to_string(m.computerLevel);
}

// Hands a message to a machine's dispatcher as if it had arrived from `sender`.
void Deliver(TestNetwork& net, TestMachine& to, int sender, int16_t code,
             const std::vector<uint8_t>& payload) {
    net.On(to, [&] {
        std::vector<uint8_t> message(NetHeaderSize);
        NetMessageHeader header;
        header.code = code;
        header.sender = static_cast<uint16_t>(sender);
        WriteNetHeader(message.data(), header);
        message.insert(message.end(), payload.begin(), payload.end());
        NetDelivery delivery;
        delivery.fromNetwork = true;
        delivery.senderSlot = sender;
        MessagesState& state = GetMessagesState();
        const NetDelivery* previous = state.delivery;
        state.delivery = &delivery;
        DispatchNetMessage(message.data(), message.size());
        state.delivery = previous;
    });
}

std::vector<uint8_t> Claim(int32_t sessionSlot, int32_t setupSlot) {
    tess::bytes::ByteWriter w;
    w.I32(sessionSlot);
    w.I32(setupSlot);
    return w.Take();
}

TEST(SetupHostilePeer, SlotChangesBeyondWhatTheHoldersPanelAllowsAreRefusedEverywhere) {
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    const SlotTable before = m.Slots(HostMachine);
    ASSERT_EQ(m.Slots(HonestGuest), before);
    for (const SlotChangeMessage& change : HostileSlotChanges()) {
        SCOPED_TRACE(Describe(change));
        const uint64_t refused[2] = {m.Refused(0, SetupSlotChange), m.Refused(1, SetupSlotChange)};
        m.FromHostileGuest(SetupSlotChange, WriteSlotChange(change));
        m.Settle();
        for (int i : {HostMachine, HonestGuest}) {
            EXPECT_EQ(m.Slots(i), before) << "machine " << i;
            EXPECT_EQ(m.Refused(i, SetupSlotChange), refused[i] + 1) << "machine " << i;
        }
    }

    // What her panel lets her change she changes, in range: race, option, team, ready mark
    // with her hero level, and leaving the slot.
    SlotChangeMessage allowed[] = {{2, FieldRace, RandomRace},
                                   {2, FieldOption, 4},
                                   {2, FieldTeam, 4},
                                   {2, FieldReady, 1},
                                   {2, FieldKind, SlotOpen}};
    allowed[3].heroLevel = 12;
    for (SlotChangeMessage& change : allowed) {
        change.computerLevel = -1;
        m.FromHostileGuest(SetupSlotChange, WriteSlotChange(change));
        m.Settle();
        if (change.field == FieldReady) {
            EXPECT_EQ(m.Setup(HostMachine).slots[2].ready, 1);
            EXPECT_EQ(m.Setup(HostMachine).heroLevel[2], 12);
        }
    }
    for (int i : {HostMachine, HonestGuest}) {
        const GameSetupState& s = m.Setup(i);
        EXPECT_EQ(s.slots[2].race, RandomRace);
        EXPECT_EQ(s.slots[2].option, 4);
        EXPECT_EQ(s.slots[2].team, 4);
        EXPECT_EQ(s.slotKind[2], SlotOpen);
        EXPECT_EQ(s.slots[2].owner, -1);
    }
    EXPECT_EQ(m.Slots(HonestGuest), m.Slots(HostMachine));
    EXPECT_EQ(m.Refused(HostMachine, SetupSlotChange), HostileSlotChanges().size());
}

TEST(SetupHostilePeer, LockedFieldsAndAssignedTeamsStayWithTheHost) {
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    for (int i = 0; i < 3; ++i) {
        m.Setup(i).slots[2].raceLocked = 1;
        m.Setup(i).slots[2].optionLocked = 1;
        m.Setup(i).teamsAssigned = 1;
    }
    const SlotTable before = m.Slots(HostMachine);
    m.FromHostileGuest(SetupSlotChange, WriteSlotChange({2, FieldRace, 5}));
    m.FromHostileGuest(SetupSlotChange, WriteSlotChange({2, FieldOption, 1}));
    m.FromHostileGuest(SetupSlotChange, WriteSlotChange({2, FieldTeam, 1}));
    m.Settle();
    for (int i : {HostMachine, HonestGuest}) {
        EXPECT_EQ(m.Slots(i), before) << i;
        EXPECT_EQ(m.Refused(i, SetupSlotChange), 3u) << i;
    }
    // The host changes its computer's team while the teams are assigned.
    m.On(HostMachine, [] { HandleSlotPanelClick(slotctl::Team4, 3, 0, 0); });
    m.Settle();
    EXPECT_EQ(m.Setup(HonestGuest).slots[3].team, 1);
}

// A fourth machine, Dara in slot 3, leaves; while the host waits for the others' claims, Cora's
// extra claims reach it first.
struct ClaimCase {
    const char* what;
    std::vector<std::vector<uint8_t>> injected;
};

TEST(SetupHostilePeer, SlotClaimsCountOncePerMachineDuringADepartureCheckForTheClaimantsSlot) {
    const ClaimCase cases[] = {
        {"a second claim of one machine", {Claim(2, 2), Claim(2, 2)}},
        {"a claim of the departed player's slot", {Claim(2, 3)}},
        {"a claim of the host's slot", {Claim(2, 0)}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetupMachines m(4);
        for (int i = 0; i < 4; ++i) {
            m.On(i, [&] { RequestSlot(i); });
            m.Settle();
        }
        ASSERT_EQ(m.Setup(0).slotKind[3], SlotHuman);
        m.On(3, [&] { m[3].Session().CloseNetSession(); });
        ASSERT_TRUE(m.net.PumpUntil([&] { return m.Setup(0).claimAnswers == 1; }, 400));
        for (const std::vector<uint8_t>& claim : c.injected) {
            Deliver(m.net, m[0], 2, SetupClaim, claim);
        }
        m.Settle();
        // The departed player's slot is emptied; those still here keep theirs.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.Setup(i).slotKind[0], SlotHuman) << i;
            EXPECT_EQ(m.Setup(i).slotKind[1], SlotHuman) << i;
            EXPECT_EQ(m.Setup(i).slotKind[2], SlotHuman) << i;
            EXPECT_EQ(m.Setup(i).slotKind[3], SlotOpen) << i;
        }
        EXPECT_GE(m[0].state.drops.Refused(SetupClaim), 1u);
    }
}

TEST(SetupHostilePeer, ClaimsWithNoDepartureCheckAreRefused) {
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    // As many answers as there are machines once emptied the first slot nobody claimed: the
    // host's own.
    for (int i = 0; i < 3; ++i) m.FromHostileGuest(SetupClaim, Claim(HostileGuest, -1));
    m.Settle();
    for (int i : {HostMachine, HonestGuest}) {
        EXPECT_EQ(m.Setup(i).slotKind[0], SlotHuman) << i;
        EXPECT_EQ(m.Setup(i).slots[0].name, "Alda") << i;
    }
    EXPECT_EQ(m.Setup(HostMachine).slots[0].owner, 0);
    EXPECT_EQ(m.Refused(HostMachine, SetupClaim), 3u);
}

TEST(SetupHostilePeer, HoldersFollowTheSessionWhenALowerPlayerLeaves) {
    SetupMachines m(4);
    for (int i = 0; i < 4; ++i) {
        m.On(i, [&] { RequestSlot(i); });
        m.Settle();
    }
    m.On(1, [&] { m[1].Session().CloseNetSession(); });
    ASSERT_TRUE(m.net.PumpUntil([&] { return m.Setup(0).slotKind[1] == SlotOpen; }, 400));
    m.Settle();
    // Cora and Dara moved down one place in the session: their slots are still theirs.
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(m.Setup(i).slots[2].owner, 1) << i;
        EXPECT_EQ(m.Setup(i).slots[3].owner, 2) << i;
    }
    m.On(2, [] { OnRaceChosen(6, 2); });
    m.On(3, [] { SendSetupToAll(SetupSlotChange, WriteSlotChange({2, FieldRace, 1}), false); });
    m.Settle();
    for (int i : {0, 3}) EXPECT_EQ(m.Setup(i).slots[2].race, 6) << i;
    EXPECT_EQ(m[0].state.drops.Refused(SetupSlotChange), 1u);
}

// Cora leaves her slot and asks for it again with another hero level: the host cannot see her
// hero, and grants the slot with the level her first request gave, on every machine.
TEST(SetupHostilePeer, ASlotAskedForAgainKeepsTheHeroLevelOfTheFirstRequest) {
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    ASSERT_EQ(m.Setup(HostMachine).playerHeroLevel[HostileGuest], 12);
    SlotChangeMessage leave{HostileGuest, FieldKind, SlotOpen};
    leave.computerLevel = -1;
    m.FromHostileGuest(SetupSlotChange, WriteSlotChange(leave));
    m.Settle();
    ASSERT_EQ(m.Setup(HostMachine).slotKind[HostileGuest], SlotOpen);
    SlotRequestMessage again;
    again.sessionSlot = HostileGuest;
    again.slot = HostileGuest;
    again.name = "Cora";
    again.heroLevel = 40;
    m.FromHostileGuest(SetupSlotRequest, WriteSlotRequest(again));
    m.Settle();
    for (int i : {HostMachine, HonestGuest}) {
        EXPECT_EQ(m.Setup(i).slotKind[HostileGuest], SlotHuman) << i;
        EXPECT_EQ(m.Setup(i).slots[HostileGuest].owner, HostileGuest) << i;
        EXPECT_EQ(m.Setup(i).playerHeroLevel[HostileGuest], 12) << i;
    }
}

TEST(SetupHostilePeer, BusyNoticesAndHeroAnswersComeOnlyFromTheirSenders) {
    struct Case {
        const char* what;
        int16_t code;
        std::function<void(HostileGuestSetup&)> before;
        std::function<bool(const GameSetupState&)> unchanged;
    };
    std::vector<uint8_t> forgedReply(HeroInfoReplySize, 0);
    forgedReply[0] = 'X';  // the name
    const Case cases[] = {
        {"a busy notice from a guest", SetupBusy, [](HostileGuestSetup&) {},
         [](const GameSetupState& s) { return s.busyCount == 0 && s.pageEnabled == 1; }},
        {"an answer about Brin's hero from Cora", SetupHeroInfoReply,
         [](HostileGuestSetup& m) { m.On(HostMachine, [] { OpenHeroInfo(HonestGuest); }); },
         [](const GameSetupState& s) { return s.computerPage.replyShown == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileGuestSetup m;
        ASSERT_TRUE(m.Ready());
        c.before(m);
        const std::vector<uint8_t> payload =
            c.code == SetupHeroInfoReply ? forgedReply : std::vector<uint8_t>{};
        Deliver(m.net, m[HostMachine], HostileGuest, c.code, payload);
        EXPECT_TRUE(c.unchanged(m.Setup(HostMachine)));
        EXPECT_EQ(m.Refused(HostMachine, c.code), 1u);
    }
    // The host's busy notice and the holder's answer are taken.
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    Deliver(m.net, m[HonestGuest], HostMachine, SetupBusy, {});
    EXPECT_EQ(m.Setup(HonestGuest).busyCount, 1);
    m.On(HostMachine, [] { OpenHeroInfo(HonestGuest); });
    m.Settle();
    EXPECT_EQ(m.Setup(HostMachine).computerPage.replyShown, 1);
}

TEST(SetupHostilePeer, EveryCodeFromAHostileGuestLeavesTheHonestMachinesAsAnHonestRun) {
    SlotTable honest;
    {
        HostileGuestSetup m;
        ASSERT_TRUE(m.Ready());
        for (int step = 0; step < HostileGuestSetup::HonestSteps; ++step) m.HonestStep(step);
        honest = m.Slots(HostMachine);
        ASSERT_EQ(m.Slots(HonestGuest), honest);
    }
    HostileGuestSetup m;
    ASSERT_TRUE(m.Ready());
    const std::vector<HostileMessage> barrage = HostileBarrage();
    std::map<int16_t, uint64_t> sent[2];
    size_t next = 0;
    for (int step = 0; step < HostileGuestSetup::HonestSteps; ++step) {
        m.HonestStep(step);
        // A share of the barrage between each two honest steps.
        const size_t end = barrage.size() * static_cast<size_t>(step + 1) /
                           static_cast<size_t>(HostileGuestSetup::HonestSteps);
        for (; next < end; ++next) {
            const HostileMessage& h = barrage[next];
            m.FromHostileGuest(h.code, h.payload);
            ++sent[0][h.code];
            if (!h.hostAlone) ++sent[1][h.code];
        }
    }
    m.Settle();
    EXPECT_EQ(m.Slots(HostMachine), honest);
    EXPECT_EQ(m.Slots(HonestGuest), honest);
    for (int i : {HostMachine, HonestGuest}) {
        for (const auto& [code, count] : sent[i]) {
            EXPECT_EQ(m.Refused(i, code), count) << "machine " << i << " code " << code;
        }
        EXPECT_EQ(m.Setup(i).busyCount, 0) << i;
        EXPECT_EQ(m.Setup(i).setupOpen, 1) << i;
    }
    // Brin was not expelled, and nobody but Cora's own messages came back refused.
    EXPECT_EQ(m.Setup(HonestGuest).noticeWindow, 0);
    EXPECT_EQ(m[HostileGuest].state.drops.Total(), 0u);
}

}  // namespace
