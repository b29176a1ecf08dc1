// The game messages of the scenario events: the ranges their payloads must keep, and the
// handlers that copy an event's firing and set a computer side's level.

#include "scenario/events/event_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "fake_event_world.h"
#include "messages/dispatch/net_message.h"
#include "scenario/events/event_state.h"
#include "world/sides/side_records.h"

namespace {

using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Tests the event messages in two parts: the range check registered for a message code, and the
// handlers that apply a payload. The range cases call the check directly on a raw payload and
// compare its verdict. The handler tests pass bytes straight to the handler, with no dispatch in
// between, and read the result from the event table, the events state or the side records.
// Handlers do not repeat the range checks here, so the payloads given to them already hold valid
// indices.
struct RangeCase {
    const char* name;
    int16_t code;
    size_t size;
    std::function<void(uint8_t*)> fill;
    bool accepted;
};

// Most codes are tried at the edge of a range: events end at 127, sides at 6, levels at 7, and a
// radius runs from 6 to 30. The word 0xFFFF reads as -1, which is accepted as "no event" in 464
// but refused as a side in 455.
TEST(EventMessageRanges, IndicesFromPeersAreCheckedAgainstTheirTables) {
    const RangeCase cases[] = {
        {"463 event 127", 463, 7, [](uint8_t* p) { StoreU32(p, 127); }, true},
        {"463 event 128", 463, 7, [](uint8_t* p) { StoreU32(p, 128); }, false},
        {"464 no event", 464, 6, [](uint8_t* p) { StoreU16(p + 4, 0xFFFF); }, true},
        {"464 event 128", 464, 6, [](uint8_t* p) { StoreU16(p + 4, 128); }, false},
        {"451 side 6", 451, 10, [](uint8_t* p) { StoreU16(p, 6); }, true},
        {"451 side 7", 451, 10, [](uint8_t* p) { StoreU16(p, 7); }, false},
        {"450 result 2", 450, 3, [](uint8_t* p) { p[2] = 2; }, false},
        {"455 side -1", 455, 7, [](uint8_t* p) { StoreU16(p, 0xFFFF); }, false},
        {"601 level 7", 601, 4, [](uint8_t* p) { StoreU16(p + 2, 7); }, true},
        {"601 level 8", 601, 4, [](uint8_t* p) { StoreU16(p + 2, 8); }, false},
        {"602 side 7", 602, 6, [](uint8_t* p) { StoreU16(p, 7); }, false},
        {"459 no reply", 459, 45,
         [](uint8_t* p) {
             // Slot and event are both -1 here, meaning that no reply is named. The cases below
             // put one field out of range at a time.
             StoreU32(p + 1, 0xFFFFFFFF);
             StoreU32(p + 5, 0xFFFFFFFF);
         },
         true},
        {"459 slot 4", 459, 45, [](uint8_t* p) { StoreU32(p + 1, 4); }, false},
        {"459 event 128", 459, 45, [](uint8_t* p) { StoreU32(p + 5, 128); }, false},
        {"459 player 7", 459, 45, [](uint8_t* p) { StoreU16(p + 43, 7); }, false},
        {"462 radius 6", 462, 14, [](uint8_t* p) { StoreU32(p + 8, 6); }, true},
        {"462 radius 30", 462, 14, [](uint8_t* p) { StoreU32(p + 8, 30); }, true},
        {"462 radius 5", 462, 14, [](uint8_t* p) { StoreU32(p + 8, 5); }, false},
        {"462 radius 31", 462, 14, [](uint8_t* p) { StoreU32(p + 8, 31); }, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NetCodeInfo* info = FindNetCodeInfo(c.code);
        // An assertion that ends the test, because the next lines go through this pointer.
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->rangeCheck, nullptr);
        // Bytes that the case does not fill stay zero, so between level 7 and level 8, for
        // example, only the filled field can change the verdict.
        std::vector<uint8_t> p(c.size, 0);
        c.fill(p.data());
        EXPECT_EQ(info->rangeCheck(p.data(), p.size()), c.accepted);
    }
}

class EventMessages : public ::testing::Test, protected EventsTestBase {};

TEST_F(EventMessages, AFiringIsCopiedOnlyWhereTheEventsDoNotRun) {
    AddEvent(4, 29);
    // Event 4 as 32 bits, the done mark 1, then the raw fire count 9, which Fired reports as 8.
    uint8_t p[7] = {4, 0, 0, 0, 1, 9, 0};
    HandleEventFired({}, p, sizeof p);  // the host keeps its own record
    EXPECT_FALSE(Done(4));
    world.host = false;
    HandleEventFired({}, p, sizeof p);
    EXPECT_TRUE(Done(4));
    EXPECT_EQ(Fired(4), 8);
}

TEST_F(EventMessages, TheLevelOfAPresentSideIsSet) {
    SetSidePresent(2, true);
    SetSidePresent(3, false);
    uint8_t p[4];
    StoreU16(p, 2);
    StoreU16(p + 2, 5);
    HandleSetAILevel({}, p, sizeof p);
    EXPECT_EQ(GetSideRecord(2)->aiLevel, 5);
    // Level 5 is still in the payload. Side 3 is absent, so its level must stay at 0.
    StoreU16(p, 3);
    HandleSetAILevel({}, p, sizeof p);
    EXPECT_EQ(GetSideRecord(3)->aiLevel, 0);
}

TEST_F(EventMessages, TheHostsFlagWordIsTakenWhileEventsExist) {
    uint8_t p[2];
    // Flags 0, 2 and 15. The top bit shows that the word is kept as unsigned.
    StoreU16(p, 0x8005);
    HandleSetEventValue({}, p, sizeof p);  // no battle's events yet
    EXPECT_EQ(GetEventsState().state.flags, 0);
    // No record was added, so Start alone is what makes the events exist and lets the word in.
    Start();
    HandleSetEventValue({}, p, sizeof p);
    EXPECT_EQ(GetEventsState().state.flags, 0x8005);
    InstallEventMessageHandlers();
    EXPECT_EQ(FindNetCodeInfo(NetCodeEventValue)->handler, &HandleSetEventValue);
}

TEST_F(EventMessages, ATieMovesTheEventsTimeOnByTheCountdown) {
    AddEvent(5, 15).SetI16(event_field::Time, 100);
    AddEvent(6, 16).SetI16(event_field::Time, 32700);
    Start();
    struct Case {
        int16_t event;
        int16_t wantTime5;
        int16_t wantTime6;
    };
    // -1 names no event; a time near the field's end stops at it.
    for (const Case& c : {Case{-1, 100, 32700}, Case{5, 400, 32700}, Case{6, 400, 32767}}) {
        uint8_t p[6];
        StoreU32(p, static_cast<uint32_t>(TieCountdownSeconds));
        StoreU16(p + 4, static_cast<uint16_t>(c.event));
        HandleTieCountdown({}, p, sizeof p);
        EXPECT_EQ(GetEventTable().events[5].I16(event_field::Time), c.wantTime5) << c.event;
        EXPECT_EQ(GetEventTable().events[6].I16(event_field::Time), c.wantTime6) << c.event;
    }
    // 32700 + 300 does not fit the record's 16-bit field, which stops at 32767. The due time kept
    // beside the table holds the full sum.
    EXPECT_EQ(GetEventsState().dueTime[6], 33000);
}

}  // namespace
