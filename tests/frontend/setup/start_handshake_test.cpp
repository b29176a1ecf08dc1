// The start on three machines: one seed and one set of pre-rolled races everywhere, the random
// map's settings everywhere, and the start sent once every person answered; a machine without a
// slot does not start.

#include <gtest/gtest.h>

#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/slots/player_slots.h"
#include "messages/dispatch/net_message.h"
#include "tests/frontend/setup_machines.h"

namespace {

std::vector<int> g_started;

void RecordStart(const NetMessageHeader&, const uint8_t*, size_t) {
    g_started.push_back(CurrentTestMachine()->index);
}

TEST(StartHandshake, ARandomMapStartReachesEveryMachineWithOneSeedAndOneMap) {
    SetupMachines m(4);
    for (int i = 0; i < 3; ++i) {
        m.On(i, [&] { RequestSlot(i); });
        m.Settle();
    }
    m.On(0, [] { OnSlotKindChosen(1, 3); });  // a computer in slot 3; Dara holds no slot
    m.Settle();
    // Battles are not built here: the start is only recorded.
    SetNetCodeHandler(SetupStartGame, RecordStart);
    g_started.clear();
    for (int i = 0; i < 4; ++i) {
        m.On(i, [&] {
            SetRandomMapChoice(10, 4, 5, 3, 5);
            GetGameSetupState().slots[i].race = RandomRace;
        });
    }
    m.On(0, [] { PressSetupStart(); });
    m.Settle(80);

    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).gameSeed, m.Setup(0).gameSeed);
        EXPECT_EQ(m.Setup(i).rolledRaces, m.Setup(0).rolledRaces);
        EXPECT_EQ(m.Setup(i).randomMap, m.Setup(0).randomMap);
    }
    for (int16_t race : m.Setup(0).rolledRaces) {
        EXPECT_GE(race, 0);
        EXPECT_LE(race, 11);
    }
    // Slots 0-2 answered; the computer's slot needs no answer.
    EXPECT_EQ(m.Setup(0).readyFlags[0] + m.Setup(0).readyFlags[1] + m.Setup(0).readyFlags[2], 3);
    EXPECT_EQ(m.Setup(0).readyFlags[3], 0);
    std::sort(g_started.begin(), g_started.end());
    EXPECT_EQ(g_started, (std::vector<int>{0, 1, 2}));
    // Dara, without a slot, left with the connection-lost notice instead of starting.
    EXPECT_EQ(m.Setup(3).noticeWindow, ConnectionLostWindow);
    SetNetCodeHandler(SetupStartGame, OnStartGame);
}

TEST(StartHandshake, AHostWaitingForAnAnswerGoesOnWhenThatPlayerLeaves) {
    SetupMachines m(3);
    for (int i = 0; i < 3; ++i) {
        m.On(i, [&] { RequestSlot(i); });
        m.Settle();
    }
    SetNetCodeHandler(SetupStartGame, RecordStart);
    g_started.clear();
    for (int i = 0; i < 3; ++i) m.On(i, [] { SetRandomMapChoice(1, 0, 1, 1, 0); });
    // Cora's machine stops answering, then leaves the session.
    m[2].raw = true;
    m.On(0, [] { PressSetupStart(); });
    m.Settle();
    EXPECT_TRUE(g_started.empty());
    EXPECT_EQ(m.Setup(0).readyFlags[2], 0);
    m.On(2, [&] { m[2].Session().CloseNetSession(); });
    m.net.PumpUntil([] { return !g_started.empty(); }, 400);
    std::sort(g_started.begin(), g_started.end());
    EXPECT_EQ(g_started, (std::vector<int>{0, 1}));
    EXPECT_EQ(m.Setup(0).slotKind[2], SlotOpen);
    SetNetCodeHandler(SetupStartGame, OnStartGame);
}

}  // namespace
