// Admitting joined players: every phase in order, a joiner that waits behind the busy host, and
// a joiner counted once however often it asks.

#include "frontend/setup/admission.h"

#include <gtest/gtest.h>

#include "frontend/setup/setup_messages.h"
#include "frontend/slots/player_slots.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_machines.h"

namespace {

void AskToJoin(SetupMachines& m, int i) {
    m.On(i, [&] {
        GameSetupState& s = GetGameSetupState();
        ResetGameSetup();
        s.isHost = 0;
        s.inSync = 0;
        s.awaitingAdmission = 1;
        s.joinPhase = 0;
        tess::bytes::ByteWriter w;
        w.I16(static_cast<int16_t>(s.localSessionSlot));
        SendSetupToAll(SetupJoinRequest, w.Take(), true);
    });
}

TEST(Admission, JoinersPassEveryPhaseAndOneWaitsWhileTheHostIsBusy) {
    SetupMachines m(3);
    m.On(0, [] {
        RequestSlot(0);
        OnSlotKindChosen(2, 3);  // a computer at level 3 in slot 3
        GameSetupState& s = GetGameSetupState();
        s.slots[3].team = 2;
        // A game type that leaves the teams to the players: the joiner's snapshot locks the
        // teams of the types that assign them, which this host never did.
        s.setupRules.SetWord(rules::GameType, 3);
        s.advanced.fixedHeroLevel = 12;
    });
    m.Settle();
    AskToJoin(m, 1);
    m.Settle();
    const GameSetupState& host = m.Setup(0);
    const GameSetupState& brin = m.Setup(1);
    EXPECT_EQ(brin.joinPhase, 4);  // the snapshot taken
    EXPECT_EQ(brin.awaitingAdmission, 0);
    EXPECT_EQ(brin.slotKind, host.slotKind);
    EXPECT_EQ(brin.computerLevel[3], 3);
    EXPECT_EQ(brin.setupRules, host.setupRules);
    EXPECT_EQ(brin.advanced, host.advanced);
    for (int s = 0; s < SetupSlotCount; ++s) EXPECT_EQ(brin.slots[s], host.slots[s]) << s;
    // The admission made the host busy until the new player holds the scenario.
    EXPECT_EQ(host.pageEnabled, 0);

    // Cora joins meanwhile, and asks twice: she waits behind the notice, listed once.
    AskToJoin(m, 2);
    m.Settle();
    m.On(2, [] {
        tess::bytes::ByteWriter w;
        w.I16(2);
        SendSetupToAll(SetupJoinRequest, w.Take(), true);
    });
    m.Settle();
    EXPECT_EQ(m.Setup(2).admissionWaitShown, 1);
    EXPECT_EQ(m.Setup(2).joinPhase, 0);
    EXPECT_EQ(host.deferredCount, 1);

    // Brin is in step: the notice ends and Cora is admitted.
    m.On(1, [] { SendSetupToAll(SetupNotBusy, {}, true); });
    m.Settle();
    EXPECT_EQ(m.Setup(2).joinPhase, 4);
    EXPECT_EQ(m.Setup(2).admissionWaitShown, 0);
    EXPECT_EQ(m.Setup(2).slots[0], host.slots[0]);
    EXPECT_EQ(host.deferredCount, 0);
}

TEST(Admission, AnswersOutOfPhaseAreIgnored) {
    SetupMachines m(2);
    m.On(1, [] {
        GameSetupState& s = GetGameSetupState();
        s.isHost = 0;
        s.joinPhase = 1;  // waiting for the rules, not for slots
        const GameSetupState before = s;
        NetMessageHeader h;
        std::vector<uint8_t> snapshot(SlotSnapshotMessageSize, 7);
        snapshot[0] = snapshot[1] = 0;  // slot 0
        HandleSlotReply(h, snapshot.data(), snapshot.size());
        EXPECT_EQ(s.slots[0], before.slots[0]);
        EXPECT_EQ(s.joinPhase, 1);
    });
}

}  // namespace
