// The actions of fired events: the messages they post, byte for byte, and the preconditions
// under which they do nothing.

#include "scenario/events/event_actions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_event_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fires single event actions and compares what reaches the fake world with the expected bytes or
// calls. A test gives the action as a braced list in the order of these fields, Run writes it into
// slot 0 of event 1 and runs that slot, and the test then reads the fake's records. Trailing
// fields may be left out, so {16} is kind 16 with the rest at their defaults. Run empties only the
// posted messages; created units, sounds, hints and records for the host add up over a test unless
// it clears them.
struct ActionFields {
    int kind;
    int mode = 0;
    int side = 0;
    int paramA = 0;
    int paramB = 0;
    int32_t paramC = 0;
    const char* text = "";
    int32_t x = 0;
    int32_t y = 0;
};

class EventActions : public ::testing::Test, protected EventsTestBase {
protected:
    // Event 1 with the action in slot 0; fired for `player`.
    void Run(const ActionFields& f, int player = 0) {
        ScenarioEvent& e = GetEventTable().events[1];
        InitNewEvent(e);
        // The table has to reach past index 1 for event 1 to count as present.
        GetEventTable().count = 2;
        auto at = [](size_t field) { return ScenarioEvent::Slot(0, field); };
        e.bytes[at(action_field::Used)] = 1;
        e.SetI16(at(action_field::Mode), static_cast<int16_t>(f.mode));
        e.SetI16(at(action_field::Side), static_cast<int16_t>(f.side));
        e.SetU16(at(action_field::Kind), static_cast<uint16_t>(f.kind));
        e.SetI16(at(action_field::ParamA), static_cast<int16_t>(f.paramA));
        e.SetI16(at(action_field::ParamB), static_cast<int16_t>(f.paramB));
        e.SetI32(at(action_field::ParamC), f.paramC);
        // The extra byte copies the terminator along with the text.
        std::memcpy(e.bytes.data() + at(action_field::Text), f.text, std::strlen(f.text) + 1);
        e.SetI32(at(action_field::CellX), f.x);
        e.SetI32(at(action_field::CellY), f.y);
        // Payloads then sees only what this one action posted.
        world.posted.clear();
        RunActionSlot(player, 1, 0);
    }
    // The payloads of one message code in posting order; messages with other codes are ignored.
    std::vector<Bytes> Payloads(int16_t code) const {
        std::vector<Bytes> out;
        for (const auto& m : world.posted) {
            if (m.code == code) out.push_back(m.payload);
        }
        return out;
    }
};

TEST_F(EventActions, MessagesCarryTheirPayloadsByteForByte) {
    // An empty payloads list means that the action must post nothing under that code.
    struct Case {
        const char* name;
        ActionFields action;
        int16_t code;
        std::vector<Bytes> payloads;
    };
    // Payload numbers are little-endian. In the first row 300 is 0x012C, and paramC 2 puts 2C 01
    // in the third of four 16-bit amounts behind the side. Index 4 fits none of them, so the
    // message still goes out with zeros. A negative value keeps its sign in full width: -1 fills
    // four bytes with FF and -2 becomes FE FF. The reveal asks for radius 50 and sends 30.
    const Case cases[] = {
        {"resources for one side", {1, 1, 2, 300, 0, 2}, 451, {{2, 0, 0, 0, 0, 0, 0x2C, 1, 0, 0}}},
        {"resources of an index out of range add nothing",
         {1, 3, 4, 300, 0, 4},
         451,
         {{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"a feature", {12, 0, 0, 0, 0, 42, "", 7, 9}, 454, {{3, 0, 7, 0, 0, 0, 9, 0, 0, 0}}},
        {"an unknown feature", {12, 0, 0, 0, 0, 41}, 454, {}},
        {"rain", {15, 0, 0, 2, 0, 0}, 456, {{0, 2, 0}}},
        {"the weather ends", {16}, 457, {{1}}},
        {"towards night", {17, 0, 0, 5, 0, 1}, 458, {{0, 5, 0}}},
        {"the view moves",
         {23, 0, 0, 0, 0, 1, "", 10, -1},
         461,
         {{10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 3, 0}}},
        {"a reveal's radius kept to what peers accept",
         {25, -1, -1, 50, 0, 0, "", 4, 5},
         462,
         {{4, 0, 0, 0, 5, 0, 0, 0, 30, 0, 0, 0, 3, 0}}},
        {"a reveal for another player", {25, 0, 1, 10}, 462, {}},
        {"a computer side's level", {30, 0, 0, 6, 2}, 601, {{2, 0, 6, 0}}},
        {"a side counter shown", {31, 0, 0, 0, 4}, 602, {{4, 0, 1, 0, 0, 0}}},
        {"a side counter raised", {34, 0, 0, -2, 4}, 602, {{4, 0, 2, 0, 0xFE, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.action, 3);
        EXPECT_EQ(Payloads(c.code), c.payloads);
    }
}

TEST_F(EventActions, AMessageToThePlayerIsCutAndAReplyNamesItsSlot) {
    Run({21, 0, 0, 0, 0, 1, "A message longer than twenty-nine characters"}, 2);
    // Stops here if the count is wrong, as the next line reads the first element.
    ASSERT_EQ(Payloads(459).size(), 1u);
    Bytes p = Payloads(459)[0];
    ASSERT_EQ(p.size(), 45u);
    Bytes expected(45, 0);
    expected[0] = 0;
    std::fill_n(expected.begin() + 1, 8, 0xFF);
    expected[9] = 1;
    expected[11] = 21;
    const char* text = "A message longer than twenty-";
    // The text starts at byte 13 and keeps 29 characters, so byte 42 stays zero as its terminator
    // and the player follows at 43.
    std::memcpy(expected.data() + 13, text, 29);
    expected[43] = 2;
    EXPECT_EQ(p, expected);
    Run({22, 0, 0, 0, 0, 0, "Ready?"}, 2);
    p = Payloads(459)[0];
    EXPECT_EQ(p[0], 1);
    // A reply holds two 32-bit numbers, 0 and 1, matching slot 0 and event 1 that Run uses, where
    // a plain message has eight bytes of FF.
    EXPECT_EQ(Bytes(p.begin() + 1, p.begin() + 9), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(EventActions, TargetSidesOfExperienceAndUnits) {
    // A value of -1 means that the side has no hero, so only sides 0 and 2 have one. With side 0
    // excluded, a single message for side 2 remains.
    world.heroHitPoints = {10, -1, 5, -1, -1, -1, -1};
    Run({14, 2, 0, 25});  // every side but 0 that has a hero
    ASSERT_EQ(Payloads(455).size(), 1u);
    EXPECT_EQ(Payloads(455)[0], (Bytes{2, 0, 25, 0, 1, 0, 0}));

    world.eliminated[1] = true;
    Run({5, 1, 1, 3, 0, 0});  // the one side named is out: nothing, though others are present
    EXPECT_TRUE(world.created.empty());
    Run({5, 0, 0, 2, 0, 0});
    EXPECT_EQ(world.created.size(), 2u);  // side 0 only: side 1 is out, the rest absent
    world.freeCells = 0;
    Run({5, 0, 0, 2, 0, 0});
    // Still the 2 units from before: with no free cell nothing is created.
    EXPECT_EQ(world.created.size(), 2u);
}

TEST_F(EventActions, DamageInASquare) {
    int a = 0, b = 0, c = 0;
    world.inCells = {{&a, 1, true}, {&b, 0, false}, {&c, 6, true}};
    Run({0, 0, 0, 30, 0, 0, "", 5, 5});  // radius 0: no rows
    EXPECT_TRUE(world.cellQueries.empty());
    Run({0, 2, 0, 30, 2, 0, "", 1, 5});
    ASSERT_EQ(world.cellQueries.size(), 1u);
    // The square around (1, 5) with radius 2 would begin at column -1 and is held at 0, while the
    // rows begin at 5 - 2 = 3.
    EXPECT_EQ(world.cellQueries[0], (std::array<int, 4>{0, 3, 4, 6}));
    // Mode 2 with side 0 means every side but 0, which spares b. The object of owner 6 is not
    // damaged either, so only a takes the 30 points.
    EXPECT_EQ(world.damaged, (std::vector<std::pair<void*, int>>{{&a, 30}}));
}

TEST_F(EventActions, PreconditionsThatLeaveTheWorldAlone) {
    // The same action runs twice, and only the world's mode differs: in mode 1 the feature stays,
    // in mode 0 it is removed.
    world.mode = 1;
    Run({13, 0, 0, 0, 0, 42});
    EXPECT_EQ(world.removedFeatures, 0);
    world.mode = 0;
    Run({13, 0, 0, 0, 0, 42});
    EXPECT_EQ(world.removedFeatures, 1);

    int unit = 0;
    world.namedObjects = {{&unit, 1, true, false, 10}};
    // The name "Null" stands for no unit, so nothing is highlighted even though the world has a
    // named object.
    Run({24, 0, 0, 0, 0, 0, "Null"});
    EXPECT_TRUE(world.highlighted.empty());
    Run({24, 0, 0, 1, 0, 0, "Mira"});  // owned by paramA's side
    EXPECT_TRUE(world.sounds.empty());
    Run({24, 0, 0, 2, 0, 0, "Mira"});
    EXPECT_EQ(world.highlighted.size(), 1u);
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"goodselect.wav"}));

    world.effects = false;
    Run({15, 0, 0, 1});
    EXPECT_TRUE(Payloads(456).empty());
    world.eliminated[2] = true;
    Run({3, 0, 2});
    Run({4, 0, 0});
    // The one outcome, false, comes from the kind 4 action. Kind 3 names side 2, which is out, and
    // adds none.
    EXPECT_EQ(world.outcomes, (std::vector<bool>{false}));
}

TEST_F(EventActions, RemovingANamedUnitSkipsHeroesAndTheDead) {
    int hero = 0, dead = 0, first = 0, second = 0;
    world.namedObjects = {{&hero, 0, true, true, 50},
                          {&dead, 0, true, false, 0},
                          {&first, 1, true, false, 5},
                          {&second, 2, true, false, 5}};
    Run({28, 0, 0, 0, 0, 0, "Mira"});
    // The search passes over the hero and the unit with 0 hit points, takes the first one left and
    // stops there, so the second stays on the map.
    EXPECT_EQ(world.takenOff, (std::vector<void*>{&first}));
}

TEST_F(EventActions, SpeechHintsAndCutScenesTakeOnlyBareNames) {
    Run({7, 0, 0, 0, 3, 0, "..\\x"});
    Run({7, 0, 0, 0, 3, 0, "DATA\\Note"});
    Run({7, 0, 0, 0, 1, 0, "Welcome"}, 4);  // another player's machine plays it
    // A leading data folder is accepted in any case and written back as "Data\\", while a name
    // that climbs out with "..\\" plays nothing. The line for player 4 is not played here but sent
    // as a message.
    EXPECT_EQ(world.speeches, (std::vector<std::string>{"Data\\Note.wav"}));
    EXPECT_EQ(Payloads(453), (std::vector<Bytes>{{0, 0, 4, 0, 1, 0}}));

    world.textFiles["Data\\Hint1.txt"] = "From the file";
    world.keyedTexts["[Hint2_TEXT]"] = "From the table";
    Run({29, 0, 0, 0, 0, 1, "Hint1"});
    Run({29, 0, 0, 0, 0, 0, "Hint2"});
    Run({29, 0, 0, 0, 0, 0, "..\\Hint1"});
    // With paramC 1 the hint is read from a text file, and with 0 it is looked up under its name
    // in brackets with _TEXT added. The name with "..\\" shows nothing.
    EXPECT_EQ(world.hints, (std::vector<std::string>{"From the file", "From the table"}));
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"Bing.wav"}));

    Run({26, 0, 0, 0, 0, 0, ""});
    Run({26, 0, 0, 0, 0, 0, "Intro"});
    // The empty name starts no scene, so only Intro is recorded.
    EXPECT_EQ(world.cutScenes, (std::vector<std::string>{"Intro"}));
}

TEST_F(EventActions, TheEffectRecordGoesToTheHost) {
    Run({6, 0, 0, 0, 0, 3, "", 12, 34}, 2);
    ASSERT_EQ(world.toHost.size(), 1u);
    const Bytes& r = world.toHost[0].payload;
    ASSERT_EQ(r.size(), 321u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 13),
              (Bytes{0xFF, 0xFF, 2, 1, 0, 1, 63, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(r.begin() + 141, r.begin() + 145), (Bytes{'E', 'Z', '0', '0'}));
    EXPECT_EQ(Bytes(r.begin() + 151, r.begin() + 153), (Bytes{0xFF, 0xFF}));
    // The last 8 of the 321 bytes are the cell, x at 313 and y at 317, each as a 32-bit number.
    EXPECT_EQ(Bytes(r.begin() + 313, r.end()), (Bytes{12, 0, 0, 0, 34, 0, 0, 0}));
    // Run does not empty this list, so it is cleared by hand; otherwise the first record would
    // still be there for the check below.
    world.toHost.clear();
    Run({6, 0, 0, 0, 0, 6});
    EXPECT_TRUE(world.toHost.empty());
}

}  // namespace
