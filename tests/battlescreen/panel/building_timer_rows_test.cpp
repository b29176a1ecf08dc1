// What a building's info page shows below its header for each state of its timers: the ruin's
// rise on a fighting building and on a permanent one, and the quest timer's icons.
#include <gtest/gtest.h>

#include "battlescreen/panel/info_pages.h"
#include "scenario/battle/battle_world.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"

namespace {

// Far enough above 0 that a time 5000 before it is still a valid unsigned value.
constexpr uint32_t Now = 100000;

// One row holds the building's state first and then the rows expected for it; a 0 or an empty
// string means that the part does not show.
struct Case {
    const char* name;
    const char* code;
    int16_t attack;  // above 0: a fighting building
    int16_t rate1;   // its second yield value
    uint8_t ruined;
    uint32_t restoreTime;
    uint8_t quest, offered, waiting;
    uint32_t questTimer;
    // What shows.
    BuildingTimerRows::Kind kind;
    // Stays 0 when the line is put together from the yield itself; the test then looks for the
    // value in the text.
    int lineText;
    bool starred;
    int timeText, secondsLeft;
    int iconX;
    const char* iconText;
};

// An attack above 0 leads to the yield rows. Without one, the quest flag leads to the quest icons,
// and the two temple codes to the permanent rows; the same BQST building without its flag shows
// nothing.
TEST(BuildingTimerRows, EachTimerStateShowsItsRows) {
    using K = BuildingTimerRows::Kind;
    const Case cases[] = {
        {"yield", "BTWR", 5, 7, 0, 0, 0, 0, 0, 0, K::Yield, 0, false, 0, 0, 0, ""},
        {"yield in ruins", "BTWR", 5, 7, 1, Now + 42500, 0, 0, 0, 0, K::Yield, 0, true, 273, 42, 0,
         ""},
        {"no yield", "BTWR", 5, 0, 0, 0, 0, 0, 0, 0, K::Yield, 272, false, 0, 0, 0, ""},
        {"no yield in ruins", "BTWR", 5, 0, 1, Now + 3000, 0, 0, 0, 0, K::Yield, 272, false, 273, 3,
         0, ""},
        {"temple standing", "BTCE", 0, 0, 0, 0, 0, 0, 0, 0, K::Permanent, 275, false, 0, 0, 0, ""},
        {"temple in ruins", "BTEL", 0, 0, 1, Now + 61000, 0, 0, 0, 0, K::Permanent, 274, false, 276,
         61, 0, ""},
        {"quest offered", "BQST", 0, 0, 0, 0, 1, 1, 0, Now + 9000, K::Quest, 0, false, 0, 0, 296,
         ""},
        {"quest waiting", "BQST", 0, 0, 0, 0, 1, 0, 1, Now + 9999, K::Quest, 0, false, 0, 0, 278,
         "9"},
        // A wait already over shows 0, never a negative count.
        {"quest wait over", "BQST", 0, 0, 0, 0, 1, 0, 1, Now - 5000, K::Quest, 0, false, 0, 0, 278,
         "0"},
        {"quest wait ends now", "BQST", 0, 0, 0, 0, 1, 0, 1, Now, K::Quest, 0, false, 0, 0, 260,
         ""},
        {"quest idle", "BQST", 0, 0, 0, 0, 1, 0, 0, 0, K::Quest, 0, false, 0, 0, 260, ""},
        {"plain building", "BQST", 0, 0, 0, 0, 0, 0, 0, 0, K::None, 0, false, 0, 0, 0, ""},
    };
    ResetBattleState();
    world_test::WorldBuilder world{64};
    for (const char* code : {"BTWR", "BTCE", "BTEL", "BQST"}) world.AddBuildingType(code, 2, 2);
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* b = world.AddBuilding(c.code, 1, x, 2);
        // Each case gets a new building, so no state carries over. The step of 3 leaves a free
        // column between the 2 by 2 buildings, and the twelfth stands at x 35, well inside the 64
        // cells.
        x += 3;
        ASSERT_NE(b, nullptr);
        b->SetRecI16(building_record::TowerAttack, c.attack);
        // All four values are cleared first, so only the second one can make a yield: 7 shows in
        // the line, 0 selects the text for no yield.
        for (int i = 0; i < 4; ++i) b->SetRate(i, 0);
        b->SetRate(1, c.rate1);
        b->ruined = c.ruined;
        b->restoreTime = c.restoreTime;
        b->questFlag = c.quest;
        b->questOffered = c.offered;
        b->questWaiting = c.waiting;
        // A timer equal to the current time already counts as idle (icon 260) even with the
        // waiting flag set, while one in the past still shows the waiting icon with "0".
        b->questTimer = c.questTimer;
        const BuildingTimerRows rows = GetBuildingTimerRows(b, Now);
        EXPECT_EQ(rows.kind, c.kind);
        EXPECT_EQ(rows.lineText, c.lineText);
        if (c.kind == K::Yield && c.lineText == 0) {
            EXPECT_NE(rows.line.find(": 7"), std::string::npos) << rows.line;
        }
        // The star needs both a yield and a ruin; a ruin without yield shows its remaining time
        // but no star.
        EXPECT_EQ(rows.line.ends_with(" (*)"), c.starred) << rows.line;
        EXPECT_EQ(rows.timeText, c.timeText);
        // Whole seconds, rounded down: 42500 left gives 42.
        EXPECT_EQ(rows.secondsLeft, c.secondsLeft);
        EXPECT_EQ(rows.iconX, c.iconX);
        // The offered quest's icon is the wide one; rows without an icon keep the width of 18 as
        // well.
        EXPECT_EQ(rows.iconWidth, c.iconX == 296 ? 29 : 18);
        EXPECT_EQ(rows.iconText, c.iconText);
    }
}

}  // namespace
