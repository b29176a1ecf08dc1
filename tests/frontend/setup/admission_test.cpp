// Admitting joined players: every phase in order, a joiner that waits behind the busy host, and
// a joiner counted once however often it asks.

#include "frontend/setup/admission.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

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

// What a join and a busy notice change on a machine.
auto JoinView(const GameSetupState& s) {
    return std::make_tuple(s.busyCount, s.pageEnabled, s.deferredCount, s.deferredJoiners,
                           s.joinPhase, s.awaitingAdmission, s.admissionWaitShown, s.slotKind,
                           s.slots);
}

// Brin was admitted and holds the set-up; Cora's admission keeps the host busy. Brin asking to
// join again, and Brin ending the busy notice of Cora's admission, are refused by every machine
// and leave every set-up as it was, each sent twice; Cora's own end of it frees the host.
TEST(Admission, AMachineJoinsOnceAndEndsOnlyItsOwnAdmissionsBusyNotice) {
    SetupMachines m(3);
    m.On(0, [] { RequestSlot(0); });
    m.Settle();
    AskToJoin(m, 1);
    m.Settle();
    m.On(1, [] { SendSetupToAll(SetupNotBusy, {}, true); });
    m.Settle();
    ASSERT_EQ(m.Setup(0).busyCount, 0);
    AskToJoin(m, 2);
    m.Settle();
    ASSERT_EQ(m.Setup(2).joinPhase, 4);
    ASSERT_EQ(m.Setup(0).busyCount, 1);
    ASSERT_EQ(m.Setup(0).pageEnabled, 0);
    tess::bytes::ByteWriter w;
    w.I16(1);
    const std::pair<int16_t, std::vector<uint8_t>> forged[] = {{SetupJoinRequest, w.Take()},
                                                               {SetupNotBusy, {}}};
    for (const auto& message : forged) {
        const int16_t code = message.first;
        const std::vector<uint8_t>& payload = message.second;
        SCOPED_TRACE(code);
        const auto before =
            std::make_tuple(JoinView(m.Setup(0)), JoinView(m.Setup(1)), JoinView(m.Setup(2)));
        const uint64_t refused = m[0].state.drops.Refused(code);
        for (int time = 0; time < 2; ++time) {
            m.On(1, [&] { SendSetupToAll(code, payload, false); });
            m.Settle();
        }
        EXPECT_EQ(m[0].state.drops.Refused(code), refused + 2);
        EXPECT_TRUE(std::make_tuple(JoinView(m.Setup(0)), JoinView(m.Setup(1)),
                                    JoinView(m.Setup(2))) == before);
    }
    m.On(2, [] { SendSetupToAll(SetupNotBusy, {}, true); });
    m.Settle();
    EXPECT_EQ(m.Setup(0).busyCount, 0);
    EXPECT_EQ(m.Setup(0).pageEnabled, 1);
    EXPECT_EQ(m.Setup(1).busyCount, 0);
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
