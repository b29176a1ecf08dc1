// Chat, departures, the host leaving and the busy notices on three machines.

#include "frontend/setup/setup_chat.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/slots/player_slots.h"
#include "tests/frontend/setup_machines.h"

namespace {

// Machine i asks for slot i, and each request settles before the next machine asks, so slots 0 to
// 2 are held by machines 0 to 2 in that order. The count is fixed at three, so the caller must
// have built at least three machines.
void TakeSlots(SetupMachines& m) {
    for (int i = 0; i < 3; ++i) {
        m.On(i, [&] { RequestSlot(i); });
        m.Settle();
    }
}

TEST(SetupChat, LinesScrollAreCutAndAnnouncementsReachOnlyThoseTheyAreFor) {
    SetupMachines m(3);
    TakeSlots(m);
    // Must be longer than SetupChatLineMax, or the check of the cut line below could not hold.
    const std::string longLine(120, 'x');
    m.On(1, [&] {
        SendSetupChatLine("one", 0);
        SendSetupChatLine("two", 0);
        SendSetupChatLine("three", 0);
        SendSetupChatLine(longLine, 0);
    });
    m.Settle();
    for (int i = 0; i < 3; ++i) {
        // The newest line sits at index 0 and older ones move up: after four lines, "three" is at
        // 1, "two" at 2.
        EXPECT_EQ(m.Setup(i).chat[0], std::string(SetupChatLineMax, 'x'));
        EXPECT_EQ(m.Setup(i).chat[1], "three");
        EXPECT_EQ(m.Setup(i).chat[2], "two");
        EXPECT_EQ(m.Setup(i).chatReceived, 4);
    }
    // A line for ready players: Cora is ready, Brin is not; the host drops announcements.
    m.On(2, [] { HandleSlotPanelClick(slotctl::Ready, 2, 0, 0); });
    // The ready mark has to spread first, because who receives the next line depends on it.
    m.Settle();
    m.On(0, [] { SendSetupChatLine("ready ones", 0x101); });
    m.Settle();
    EXPECT_EQ(m.Setup(2).chat[0], "ready ones");
    EXPECT_EQ(m.Setup(1).chatReceived, 4);
    EXPECT_EQ(m.Setup(0).chatReceived, 4);
}

TEST(SetupChat, ALeaversSlotIsFreedEverywhereAndAComputerSlotStays) {
    SetupMachines m(3);
    TakeSlots(m);
    // Slot 4 lies outside the slots the three players took, so the departure must leave it alone.
    m.On(0, [] { OnSlotKindChosen(1, 4); });
    m.Settle();
    m.On(2, [&] { m[2].Session().CloseNetSession(); });
    // The wait watches machine 1 alone and its result is not checked; a timeout shows up in the
    // expectations below.
    m.net.PumpUntil([&] { return m.Setup(1).slotKind[2] == SlotOpen; }, 400);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.Setup(i).slotKind[2], SlotOpen) << i;
        EXPECT_EQ(m.Setup(i).slotKind[1], SlotHuman) << i;
        EXPECT_EQ(m.Setup(i).slotKind[4], SlotComputer) << i;
    }
}

TEST(SetupChat, TheHostLeavingSendsEveryoneToItsNotice) {
    SetupMachines m(3);
    TakeSlots(m);
    m.On(0, [] { SendSetupToAll(SetupHostLeaving, {}, false, true); });
    m.Settle();
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).noticeWindow, HostLeftWindow);
        EXPECT_EQ(m.Setup(i).setupOpen, 0);
    }
    // The notice acts on its receivers only; sending it does not close the host's own set-up.
    EXPECT_EQ(m.Setup(0).setupOpen, 1);
}

TEST(SetupChat, AHostThatVanishesEndsTheSetUpAsIfItHadLeft) {
    SetupMachines m(3);
    TakeSlots(m);
    // The host's machine goes without a word: the session names a new host.
    m.On(0, [&] { m[0].Session().CloseNetSession(); });
    // Both guests must show a notice before the checks, which then tell whether it is the right
    // one.
    m.net.PumpUntil([&] { return m.Setup(1).noticeWindow != 0 && m.Setup(2).noticeWindow != 0; },
                    400);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).noticeWindow, HostLeftWindow) << i;
        EXPECT_EQ(m.Setup(i).setupOpen, 0) << i;
    }
}

TEST(SetupChat, BusyNoticesCountAndTheHostsInStepClearsThem) {
    SetupMachines m(2);
    m.On(0, [] {
        SendSetupToAll(SetupBusy, {}, true);
        SendSetupToAll(SetupBusy, {}, true);
        SendSetupToAll(SetupNotBusy, {}, true);
    });
    m.Settle();
    // Two busy notices less one not-busy leave 1, and the page stays disabled while the count is
    // above zero.
    EXPECT_EQ(m.Setup(1).busyCount, 1);
    EXPECT_EQ(m.Setup(1).pageEnabled, 0);
    // This takes the count from 1 to 0 with no second SetupNotBusy, and the page is enabled again.
    m.On(0, [] { SendSetupToAll(SetupInStep, {0, 0}, true); });
    m.Settle();
    EXPECT_EQ(m.Setup(1).busyCount, 0);
    EXPECT_EQ(m.Setup(1).pageEnabled, 1);
}

}  // namespace
