// The editor's event files in a working folder of the test's own: the list and the rows that
// adding counts over, the code stored in a file naming the file that is added, the checks of
// what a file holds, the full table, and deleting with the markers following their events.
#include "editor/events/event_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/events/event_rules.h"
#include "platform/bytes/bytes.h"
#include "tests/world/types/type_tables_fixture.h"

namespace {

namespace fs = std::filesystem;
using tess::bytes::FourCC;

// Takes an array of exactly five chars, so only a four-character literal with its terminator
// compiles; a shorter or longer code fails at build time.
uint32_t Code(const char (&c)[5]) {
    return tess::bytes::MakeFourCC(c[0], c[1], c[2], c[3]);
}

// Builds a file's record with the code in the Marker field, which decides the file that adding
// reads. Time, area, fire count and Done get non-zero values so that their clearing can be seen,
// while Used and AreaSize are left for adding to fill in.
ScenarioEvent Event(uint32_t code, int kind = 1, int amount = 3) {
    ScenarioEvent e;
    e.SetU16(event_field::ConditionKind, static_cast<uint16_t>(kind));
    e.SetI16(event_field::Amount, static_cast<int16_t>(amount));
    e.SetI32(event_field::Marker, static_cast<int32_t>(code));
    e.bytes[event_field::WaitsForCondition] = 1;
    e.SetI16(event_field::Time, 55);
    e.SetI32(event_field::AreaX, 17);
    e.SetI32(event_field::AreaY, 18);
    e.SetI16(event_field::FireCount, 4);
    e.bytes[event_field::Done] = 1;
    e.bytes[ScenarioEvent::Slot(0, action_field::Used)] = 1;
    e.SetU16(ScenarioEvent::Slot(0, action_field::Kind), 3);
    const std::string key = "Wins";
    std::copy(key.begin(), key.end(), e.bytes.begin() + event_field::Name);
    return e;
}

// Stands in for the language lookup that turns a name key into text. It knows one key, and its
// text is too long on purpose, so that the cut to the field shows.
bool LongName(const std::string& key, std::string& text) {
    if (key != "Wins") return false;
    text = "A name longer than the twenty characters of the field";
    return true;
}

// Each test starts with the type tables set up, an EVENTS folder and a table whose record 0 is
// already counted.
class EventFiles : public tablestest::TypeTablesTest {
protected:
    void SetUp() override {
        TypeTablesTest::SetUp();
        fs::create_directories("EVENTS");
        // The count includes record 0, so the first event added lands at index 1.
        table.count = 1;
    }
    // Writes bytes of any length, so that files of a wrong size can be made too. An existing file
    // of that name is replaced.
    static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(fs::path("EVENTS") / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void Write(const std::string& name, const ScenarioEvent& e) {
        Write(name, std::vector<uint8_t>(e.bytes.begin(), e.bytes.end()));
    }
    // The row is an index into the list of event files; the result is the new event's index in the
    // table, or -1. The reason is dropped here, so tests that need it call AddEventFromFile
    // themselves.
    int Add(int row) {
        std::string reason;
        return AddEventFromFile(table, row, LongName, reason);
    }
    EventTable table;
};

TEST_F(EventFiles, AddingCopiesTheEventOfTheFileNamedAfterTheStoredCode) {
    Write("AAAA.EVT", Event(Code("BBBB"), 1, 3));  // listed as AAAA, adds BBBB's event
    Write("bbbb.evt", Event(Code("BBBB"), 5, 8));
    fs::create_directories("EVENTS/DIR.EVT");  // a folder is no row
    Write("CCCC.EVT", Event(Code("CCCC"), 2, 1));
    const std::vector<std::string> files = ListEventFiles();
    // The order ignores case: a plain byte comparison would put "bbbb.evt" after "CCCC.EVT" and
    // shift the rows used below.
    ASSERT_EQ(files, (std::vector<std::string>{"AAAA.EVT", "bbbb.evt", "CCCC.EVT"}));

    EXPECT_EQ(Add(0), 1);
    EXPECT_EQ(Add(0), 2);  // the same file twice: two events
    EXPECT_EQ(Add(2), 3);
    EXPECT_EQ(table.count, 4);
    const ScenarioEvent& first = table.events[1];
    // Kind 5 and amount 8 come from bbbb.evt; 1 and 3 would mean that the listed file AAAA.EVT
    // itself had been copied.
    EXPECT_EQ(first.U16(event_field::ConditionKind), 5);
    EXPECT_EQ(first.I16(event_field::Amount), 8);
    EXPECT_EQ(table.events[2], first);
    EXPECT_EQ(table.events[3].U16(event_field::ConditionKind), 2);
    // The name key became its text, cut to the field; the play state is cleared.
    EXPECT_EQ(first.Text(event_field::Name, EventNameSize), "A name longer than t");
    EXPECT_EQ(first.I16(event_field::Time), 0);
    EXPECT_EQ(first.I32(event_field::AreaX), 0);
    EXPECT_EQ(first.I32(event_field::AreaY), 0);
    EXPECT_EQ(first.I16(event_field::FireCount), 0);
    EXPECT_EQ(first.bytes[event_field::Done], 0);
    EXPECT_EQ(first.bytes[event_field::Used], 1);
    EXPECT_EQ(first.I16(event_field::AreaSize), 1);  // raised from 0
    // The game's own count agrees with the editor's.
    EXPECT_EQ(CountEvents(table), 4);

    // No such row, or a listed file whose code names a missing file: nothing is added.
    Write("DDDD.EVT", Event(Code("ZZZZ")));
    std::string reason;
    // DDDD.EVT sorts last and becomes row 3, so this call fails on the missing ZZZZ file. Row 4 is
    // the first past the list and -1 lies before it.
    EXPECT_EQ(AddEventFromFile(table, 3, LongName, reason), -1);
    EXPECT_EQ(AddEventFromFile(table, 4, LongName, reason), -1);
    EXPECT_EQ(AddEventFromFile(table, -1, LongName, reason), -1);
    EXPECT_EQ(table.count, 4);
}

TEST_F(EventFiles, ACodeFromAFileNamesAFileOnlyAsFourSafeCharacters) {
    // Separators, a drive colon, a dot, a space and a control character each spoil a code. The
    // last literal is split because "\x01abc" would be read as one long hex escape.
    const char* hostile[] = {"..\\x",
                             "../x",
                             "a/bc",
                             "C:\\a",
                             "ab c",
                             "a.bc",
                             ("\x01"
                              "abc")};
    for (const char* code : hostile) {
        const uint32_t c = tess::bytes::MakeFourCC(code[0], code[1], code[2], code[3]);
        EXPECT_FALSE(IsSafeEventCode(c)) << code;
        EXPECT_EQ(EventFilePathForCode(c), "") << code;
    }
    EXPECT_FALSE(IsSafeEventCode(0));
    // Letters of both cases, digits and the underscore pass, and the code's case is kept in the
    // path.
    EXPECT_EQ(EventFilePathForCode(Code("Ab_9")), "EVENTS\\Ab_9.evt");

    // A listed file that points one folder up, where such a file waits: refused.
    Write("UPUP.EVT", Event(Code("..\\x")));
    // This file exists where the code would lead, so the refusal below cannot come from a missing
    // file; the check of the reason's wording confirms that.
    std::ofstream("x.evt", std::ios::binary)
        .write(reinterpret_cast<const char*>(Event(Code("..\\x")).bytes.data()), 1196);
    std::string reason;
    EXPECT_EQ(AddEventFromFile(table, 0, LongName, reason), -1);
    EXPECT_NE(reason.find("safe"), std::string::npos) << reason;
    EXPECT_EQ(table.count, 1);
}

TEST_F(EventFiles, WhatTheWindowsCannotShowIsRefused) {
    struct Case {
        const char* what;
        void (*change)(ScenarioEvent&);
        bool accepted;
    };
    // Condition kinds 15 and 30 lie in gaps between the offered kinds, and 35 is the first action
    // kind past the known ones. An action's kind counts only while its slot is used, so 200 passes
    // in an unused slot. Marker numbers above 10 are refused, but those below 1 are accepted and
    // raised.
    const Case cases[] = {
        {"as written", [](ScenarioEvent&) {}, true},
        {"condition kind 15", [](ScenarioEvent& e) { e.SetU16(event_field::ConditionKind, 15); },
         false},
        {"condition kind 30", [](ScenarioEvent& e) { e.SetU16(event_field::ConditionKind, 30); },
         false},
        {"condition kind 65535",
         [](ScenarioEvent& e) { e.SetU16(event_field::ConditionKind, 65535); }, false},
        {"used action of kind 35",
         [](ScenarioEvent& e) { e.SetU16(ScenarioEvent::Slot(0, action_field::Kind), 35); }, false},
        {"used action of kind 65535",
         [](ScenarioEvent& e) {
             e.bytes[ScenarioEvent::Slot(3, action_field::Used)] = 1;
             e.SetU16(ScenarioEvent::Slot(3, action_field::Kind), 65535);
         },
         false},
        {"unused action of kind 200",
         [](ScenarioEvent& e) { e.SetU16(ScenarioEvent::Slot(2, action_field::Kind), 200); }, true},
        {"marker 10", [](ScenarioEvent& e) { e.SetI16(event_field::AreaSize, 10); }, true},
        {"marker 11", [](ScenarioEvent& e) { e.SetI16(event_field::AreaSize, 11); }, false},
        {"marker -3", [](ScenarioEvent& e) { e.SetI16(event_field::AreaSize, -3); }, true},
    };
    for (const Case& c : cases) {
        ScenarioEvent e = Event(Code("KIND"));
        c.change(e);
        Write("KIND.EVT", e);
        // A new table for each case keeps the expected count at 2 or 1, whatever the earlier cases
        // added.
        EventTable t;
        t.count = 1;
        std::string reason;
        // Without a lookup the name key stays as the event's name, hence "Wins" below.
        const int n = AddEventFromFile(t, 0, nullptr, reason);
        EXPECT_EQ(n >= 0, c.accepted) << c.what << ": " << reason;
        EXPECT_EQ(t.count, c.accepted ? 2 : 1) << c.what;
        if (c.accepted) {
            EXPECT_GE(t.events[1].I16(event_field::AreaSize), 1) << c.what;
            EXPECT_EQ(t.events[1].Text(event_field::Name, EventNameSize), "Wins") << c.what;
        }
    }
    // A file of another length than one event.
    const ScenarioEvent e = Event(Code("SIZE"));
    // An empty file, one byte too few and one too many: the length must match exactly, and a
    // longer file is not read as far as it fits.
    for (const size_t size : {size_t{0}, ScenarioEventSize - 1, ScenarioEventSize + 1}) {
        std::vector<uint8_t> bytes(e.bytes.begin(), e.bytes.end());
        bytes.resize(size);
        Write("SIZE.EVT", bytes);
        ScenarioEvent read;
        std::string reason;
        EXPECT_FALSE(ReadEventFile("EVENTS\\SIZE.EVT", read, reason)) << size;
    }
}

TEST_F(EventFiles, TheTableTakes127EventsAndRefusesThe128th) {
    Write("FULL.EVT", Event(Code("FULL")));
    // Adding the same file again makes a new event each time, so one file fills the table. Record
    // 0 takes one place, which is why 127 events bring the count to 128.
    for (int i = 1; i <= MaxScenarioEvents; ++i) ASSERT_EQ(Add(0), i);
    EXPECT_EQ(table.count, EventCapacity);
    std::string reason;
    EXPECT_EQ(AddEventFromFile(table, 0, LongName, reason), -1);
    EXPECT_EQ(table.count, EventCapacity);
}

TEST_F(EventFiles, DeletingMovesTheLaterEventsAndTheirMarkersDown) {
    // Five events with distinct amounts; markers for all but event 3.
    std::array<int, EventCapacity> places{};
    // These pointers are only addresses to compare, with no MapSprite behind them, so deleting
    // must move or return a marker without ever looking into it.
    const auto marker = [&](int n) { return reinterpret_cast<MapSprite*>(&places[n]); };
    EventMarkerTable markers{};
    for (int n = 1; n <= 5; ++n) {
        // The amount holds the event's first number, so a record can still be recognised after it
        // has moved.
        table.events[static_cast<size_t>(n)] = Event(Code("EVNT"), 1, n);
        table.events[static_cast<size_t>(n)].bytes[event_field::Used] = 1;
        if (n != 3) markers[static_cast<size_t>(n)] = marker(n);
    }
    table.count = 6;

    // The return value is the deleted event's marker, handed back to the caller; null means that
    // there was none, or that no event was deleted.
    EXPECT_EQ(DeleteEventRecord(table, markers, 3), nullptr);  // event 3 had no marker
    EXPECT_EQ(table.count, 5);
    const int amounts[] = {1, 2, 4, 5};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(table.events[static_cast<size_t>(n)].I16(event_field::Amount), amounts[n - 1]);
        // The amount also names the marker that belongs to the event: record 3 now holds former
        // event 4, so it must carry marker 4.
        EXPECT_EQ(markers[static_cast<size_t>(n)], marker(amounts[n - 1])) << n;
    }
    // The place left free at the end is emptied in both tables; otherwise the last event and its
    // marker would be there twice.
    EXPECT_EQ(markers[5], nullptr);
    EXPECT_EQ(table.events[5], ScenarioEvent{});

    EXPECT_EQ(DeleteEventRecord(table, markers, 1), marker(1));
    EXPECT_EQ(markers[1], marker(2));
    // Not an event: nothing happens.
    EXPECT_EQ(DeleteEventRecord(table, markers, 0), nullptr);
    // With a count of 4 the events are 1 to 3, so index 4 is the first one past them.
    EXPECT_EQ(DeleteEventRecord(table, markers, 4), nullptr);
    EXPECT_EQ(table.count, 4);
    // Index 1 is deleted three times because the next event moves into it after each call; n only
    // counts the rounds.
    for (int n = 3; n >= 1; --n) DeleteEventRecord(table, markers, 1);
    EXPECT_EQ(table.count, 1);
    // CountEvents goes by the used records and finds none, while the table's own count stays at 1
    // for record 0.
    EXPECT_EQ(CountEvents(table), 0);  // record 0 was never used in this table
    for (MapSprite* m : markers) EXPECT_EQ(m, nullptr);
}

}  // namespace
