// The player slots across three machines of one set-up: requests, changes, the start condition,
// the ready marks, expelling, and the sender checks of the slot messages.

#include "frontend/slots/player_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "audio/sound/sound_sets.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "platform/bytes/bytes.h"
#include "tests/audio/audio_test_support.h"
#include "tests/frontend/setup_machines.h"

namespace {

// Host in slot 0, Brin in 1, Cora in 2.
void TakeSlots(SetupMachines& m) {
    for (int i = 0; i < 3; ++i) {
        m.On(i, [&] { RequestSlot(i); });
        m.Settle();
    }
}

void ExpectSameSlots(SetupMachines& m) {
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).slotKind, m.Setup(0).slotKind) << "machine " << i;
        for (int s = 0; s < SetupSlotCount; ++s) {
            EXPECT_EQ(m.Setup(i).slots[s], m.Setup(0).slots[s]) << "machine " << i << " slot " << s;
        }
    }
}

TEST(PlayerSlots, RequestsAreGrantedInArrivalOrderAndTheSecondIsRefused) {
    SetupMachines m(3);
    TakeSlots(m);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).localSetupSlot, i);
        EXPECT_EQ(m.Setup(0).slots[i].owner, i);
    }
    EXPECT_EQ(m.Setup(0).slots[1].name, "Brin");
    ExpectSameSlots(m);

    // Brin and Cora give up their slots, then both ask for slot 4.
    for (int i = 1; i < 3; ++i) {
        m.On(i, [&] { HandleSlotPanelClick(slotctl::Player, i, 0, 0); });
    }
    m.Settle();
    EXPECT_EQ(m.Setup(1).localSetupSlot, -1);
    EXPECT_EQ(m.Setup(0).slotKind[1], SlotOpen);
    // Cora's hero name is longer than a slot holds.
    m.Setup(2).localPlayerName = std::string(40, 'C');
    m.On(1, [] { RequestSlot(4); });
    m.On(2, [] { RequestSlot(4); });
    EXPECT_EQ(m.Setup(2).pageEnabled, 0);
    m.Settle();
    EXPECT_EQ(m.Setup(1).localSetupSlot, 4);
    EXPECT_EQ(m.Setup(2).localSetupSlot, -1);
    EXPECT_EQ(m.Setup(2).pageEnabled, 1);  // 3041 came back
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).slotKind[4], SlotHuman);
        EXPECT_EQ(m.Setup(i).slots[4].name, "Brin");
    }
    ExpectSameSlots(m);
    m.On(2, [] { RequestSlot(5); });
    m.Settle();
    EXPECT_EQ(m.Setup(0).slots[5].name, std::string(SetupPlayerNameMax, 'C'));
    ExpectSameSlots(m);
}

TEST(PlayerSlots, StartCondition) {
    struct Case {
        const char* what;
        int kinds[6];
        int teams[6];
        int ready[6];
        int missing;
        int local;
        bool start;
    };
    const Case cases[] = {
        {"two on one team", {1, 2, 0, 0, 0, 0}, {2, 2}, {1, 1}, 0, 0, false},
        {"a slot without team", {1, 2, 0, 0, 0, 0}, {2, 0}, {1, 1}, 0, 0, true},
        {"two teams", {1, 2, 2, 0, 0, 0}, {1, 1, 2}, {1, 1, 1}, 0, 0, true},
        {"a person not ready", {1, 1, 0, 0, 0, 0}, {1, 2}, {1, 0}, 0, 0, false},
        {"alone", {1, 3, 3, 0, 0, 0}, {1, 2, 3}, {1}, 0, 0, false},
        {"scenario missing", {1, 2, 0, 0, 0, 0}, {0, 0}, {1, 1}, 1, 0, false},
        {"no local slot", {1, 2, 0, 0, 0, 0}, {0, 0}, {1, 1}, 0, -1, false},
    };
    GameSetupState own;
    GameSetupState* previous = SetCurrentGameSetupState(&own);
    for (const Case& c : cases) {
        own = GameSetupState{};
        for (int i = 0; i < SetupSlotCount; ++i) {
            own.slotKind[i] = c.kinds[i];
            own.slots[i].team = c.teams[i];
            own.slots[i].ready = static_cast<uint8_t>(c.ready[i]);
        }
        own.scenarioMissing = static_cast<uint8_t>(c.missing);
        own.localSetupSlot = c.local;
        EXPECT_EQ(CanStartSetupGame(), c.start) << c.what;
    }
    SetCurrentGameSetupState(previous);
}

TEST(PlayerSlots, TheHostMarksItselfReadyOnceEveryoneElseIsAndAHostChangeReleasesTheMarks) {
    SetupMachines m(3);
    TakeSlots(m);
    m.On(0, [] { OnSlotKindChosen(1, 3); });  // a computer player at level 2 in slot 3
    m.Settle();
    EXPECT_EQ(m.Setup(2).slotKind[3], SlotComputer);
    EXPECT_EQ(m.Setup(2).computerLevel[3], 2);

    // The host cannot mark itself ready while the others are not.
    m.On(0, [] { HandleSlotPanelClick(slotctl::Ready, 0, 0, 0); });
    m.Settle();
    EXPECT_EQ(m.Setup(1).slots[0].ready, 0);
    for (int i = 1; i < 3; ++i) m.On(i, [&] { HandleSlotPanelClick(slotctl::Ready, i, 0, 0); });
    m.Settle();
    EXPECT_EQ(m.Setup(0).heroLevel[2], 12);  // the ready message brings the hero level
    m.On(0, [] { HandleSlotPanelClick(slotctl::Ready, 0, 0, 0); });
    m.Settle();
    m.On(0, [] { EXPECT_TRUE(CanStartSetupGame()); });
    ExpectSameSlots(m);

    // One team for all keeps the start off.
    for (int s : {0, 1, 2, 3}) m.Setup(0).slots[s].team = 2;
    m.On(0, [] { EXPECT_FALSE(CanStartSetupGame()); });
    for (int s : {0, 1, 2, 3}) m.Setup(0).slots[s].team = 0;

    // The host steps the computer's team: every person's mark is released, and the ready
    // players read the announcement.
    const int32_t received = m.Setup(1).chatReceived;
    m.On(0, [] { HandleSlotPanelClick(slotctl::Team4, 3, 0, 0); });
    m.Settle();
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 3; ++s) EXPECT_EQ(m.Setup(i).slots[s].ready, 0) << i << " " << s;
        EXPECT_EQ(m.Setup(i).slots[3].team, 1);
        EXPECT_EQ(m.Setup(i).heroLevel[1], 0);
    }
    EXPECT_EQ(m.Setup(1).chatReceived, received + 1);
    EXPECT_EQ(m.Setup(0).chatReceived, 0);  // the host's own announcements are not shown to it
    m.On(0, [] { EXPECT_FALSE(CanStartSetupGame()); });
}

TEST(PlayerSlots, AnExpelledPlayerLeavesAndItsSlotOpensEverywhere) {
    SetupMachines m(3);
    TakeSlots(m);
    m.On(0, [] { HandleSlotPanelClick(slotctl::Player, 2, 0, 0); });
    EXPECT_EQ(m.Setup(0).pageEnabled, 0);
    m.On(0, [] { ExpelPlayerChoice(true); });
    m.Settle();
    EXPECT_EQ(m.Setup(2).noticeWindow, ExpelledNoticeWindow);
    EXPECT_EQ(m.Setup(2).setupOpen, 0);
    EXPECT_EQ(m.Setup(1).noticeWindow, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.Setup(i).slotKind[2], SlotOpen);
        EXPECT_EQ(m.Setup(i).slots[2].owner, -1);
    }
    EXPECT_EQ(m.Setup(0).pageEnabled, 1);
}

TEST(PlayerSlots, ForgedSlotMessagesAreDroppedAndCounted) {
    SetupMachines m(3);
    TakeSlots(m);
    // Cora sends a change of Brin's slot, a request and a join naming Brin's session slot, and
    // a start. (Brin, next in line to host, would have its host messages held for a host change
    // rather than dropped.)
    SlotChangeMessage other;
    other.slot = 1;
    other.field = FieldKind;
    other.value = SlotOpen;
    SlotRequestMessage forgedRequest;
    forgedRequest.sessionSlot = 1;
    forgedRequest.slot = 5;
    tess::bytes::ByteWriter join;
    join.I16(1);
    m.On(2, [&] {
        SendSetupToAll(SetupSlotChange, WriteSlotChange(other), false);
        SendSetupToAll(SetupSlotRequest, WriteSlotRequest(forgedRequest), false);
        SendSetupToAll(SetupJoinRequest, join.Take(), false);
        SendSetupToAll(SetupStartGame, {}, false);
    });
    m.Settle();
    EXPECT_EQ(m.Dropped(0), 4u);
    EXPECT_EQ(m.Dropped(1), 4u);
    EXPECT_EQ(m.Setup(0).slotKind[1], SlotHuman);
    EXPECT_EQ(m.Setup(0).slotKind[5], SlotOpen);

    SlotChangeMessage bad;
    bad.slot = 6;
    bad.field = FieldTeam;
    m.On(0, [&] { SendSetupToAll(SetupSlotChange, WriteSlotChange(bad), false); });
    m.Settle();
    EXPECT_EQ(m[1].state.drops.malformed, 1u);
    // Its own slot is Cora's to change.
    SlotChangeMessage own;
    own.slot = 2;
    own.field = FieldRace;
    own.value = 5;
    m.On(2, [&] { SendSetupToAll(SetupSlotChange, WriteSlotChange(own), true); });
    m.Settle();
    EXPECT_EQ(m.Setup(1).slots[2].race, 5);
    EXPECT_EQ(m.Dropped(1), 4u);
}

TEST(PlayerSlots, PlayerMenuOffersLevelsByTheScenarioAndMapsLinesBack) {
    struct Case {
        int16_t proposed;
        int first;
        int last;
    };
    for (const Case& c : {Case{0, 0, 6}, Case{7, 1, 7}, Case{2, 1, 6}}) {
        SetupMachines m(1);
        m.On(0, [&] {
            GameSetupState& s = GetGameSetupState();
            s.proposedLevel[1] = c.proposed;
            // The name line, the levels, open and closed.
            EXPECT_EQ(PlayerMenuLines(1).size(), static_cast<size_t>(1 + c.last - c.first + 1 + 2));
            OnSlotKindChosen(1, 1);
            EXPECT_EQ(s.slotKind[1], SlotComputer);
            EXPECT_EQ(s.computerLevel[1], c.first);
            OnSlotKindChosen(1 + c.last - c.first + 2, 1);
            EXPECT_EQ(s.slotKind[1], SlotClosed);
            s.slots[1].computerOnly = 1;
            EXPECT_EQ(PlayerMenuLines(1).size(), static_cast<size_t>(1 + c.last - c.first + 1));
        });
    }
}

class SlotSounds : public AudioFixture {};

TEST_F(SlotSounds, EveryMachineHearsASlotChangeHands) {
    MakeArchives({"Boom.wav", "NewClick.wav", "Error.wav"}, {});
    MakeSoundSystem();
    InitInterfaceSoundSlots();
    LoadMenuSounds(1);
    const int32_t boom = GetInterfaceSoundChannel(SlotBoom);
    ASSERT_GE(boom, 0);
    SetupMachines m(2);
    struct Case {
        const char* what;
        std::function<void()> act;
    } const cases[] = {
        {"taken", [] { RequestSlot(2); }},
        {"given to the computer", [] { OnSlotKindChosen(1, 3); }},
        {"closed", [] { OnSlotKindChosen(static_cast<int>(PlayerMenuLines(3).size()) - 1, 3); }},
        {"opened", [] { OnSlotKindChosen(static_cast<int>(PlayerMenuLines(3).size()) - 2, 3); }},
    };
    const auto booms = [&] {
        return std::count_if(device->played.begin(), device->played.end(), [&](const auto& p) {
            return p.handle == sound->Channel(boom).sample;
        });
    };
    for (const Case& c : cases) {
        const auto before = booms();
        m.On(c.what[0] == 't' ? 1 : 0, c.act);
        m.Settle();
        // The host and the joined machine (one sound system here) both play it.
        EXPECT_EQ(booms(), before + 2) << c.what;
    }
}

}  // namespace
