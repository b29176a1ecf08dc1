// The building page's buying buttons (population room, throttle, gold), and the entries of a
// product list.
#include "battlescreen/buttons/building_actions.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/command_messages.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/world/screen_message_recorder.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/buildings/product_lists.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"

// The local side's population room and the messages posted are the test's own (the unit actions'
// test records the posts).
int populationRoom = 0;
int LocalPopulationRoom() {
    return populationRoom;
}
// The posts are collected in a vector that another test file defines, so this struct must keep the
// same fields in the same order and types as the one there.
struct Posted {
    uint32_t to;
    int16_t code;
    std::vector<uint8_t> bytes;
};
extern std::vector<Posted> posted;
std::vector<int32_t> announcements;
// Every call is kept in order and answered with success, so a test can compare the whole list of
// events.
bool PlayAnnouncement(int32_t event) {
    announcements.push_back(event);
    return true;
}

namespace {

using tess::bytes::FourCC;
using tess::bytes::LoadU16;

void IgnoreMarks(int32_t, int32_t, int32_t, int32_t) {}

class BuyingUnits : public ::testing::Test {
protected:
    // The hook and the width are set before the panel is created, and the building is selected
    // only once the panel exists.
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        SetPanelInvalidateHook(IgnoreMarks);
        SetResolutionWidth(800);
        ASSERT_TRUE(CreateControlPanel());
        // The stamps outlive a test. Without this, a press made less than three seconds ago by an
        // earlier test would swallow the first press here.
        GetBuildingActionStamps() = BuildingActionStamps{};
        posted.clear();
        announcements.clear();
        world.AddBuildingType("BPDU", 2, 2);
        building = world.AddBuilding("BPDU", 0, 10, 10);
        ASSERT_NE(building, nullptr);
        ASSERT_TRUE(building->SelectObject(0));
        ControlPanel* panel = GetControlPanel();
        // This is written after the selection, since choosing a building gives the panel its own
        // page of icons, which would replace a value set earlier.
        panel->icons[7] = 20;  // the peasants
    }
    void TearDown() override {
        FreeControlPanel();
        SetPanelInvalidateHook(nullptr);
    }
    static void SetGold(int gold) {
        GetSideRecord(0)->stocks[ResourceGold] = static_cast<int16_t>(gold);
    }
    // Each unit bought is its own request, so ten peasants count as 10 here.
    int Requests() const {
        int n = 0;
        for (const Posted& p : posted) n += p.code == NetCodeObjectRequest ? 1 : 0;
        return n;
    }
    // Reads the first spending message only. Its gold amount is the 16-bit word at offset 2, and 0
    // means that no such message was posted.
    int GoldCharged() const {
        for (const Posted& p : posted) {
            if (p.code == NetCodeSpendResources) return LoadU16(p.bytes.data() + 2);
        }
        return 0;
    }

    world_test::WorldBuilder world;
    Building* building = nullptr;
};

// A peasant costs 25 gold: 12 room is capped to 10 units for 250, and 5 room gives 5 units for
// 125. With 200 gold the capped ten are too dear, and the press is refused whole rather than cut
// to the 8 that could be paid for.
TEST_F(BuyingUnits, PeasantsUpToTheRoomAndTheCapForTheirGold) {
    struct Case {
        int room, gold, requests, charged;
        std::vector<int32_t> announced;
        size_t said;  // message lines
    };
    const Case cases[] = {
        {12, 300, 10, 250, {}, 0},  // capped at 10
        {5, 300, 5, 125, {}, 0},
        {12, 200, 0, 0, {17}, 1},  // gold short: the announcement and why, nothing sent
        {0, 300, 0, 0, {}, 0},     // no room: nothing at all (the button is disabled then)
    };
    world_test::ScreenMessageRecorder messages;
    for (const Case& c : cases) {
        world_test::ScreenMessageRecorder::Calls().clear();
        SCOPED_TRACE(testing::Message() << c.room << " room, " << c.gold << " gold");
        // The cases run well within three seconds of each other, so the throttle has to be cleared
        // before each press.
        GetBuildingActionStamps() = BuildingActionStamps{};
        posted.clear();
        announcements.clear();
        populationRoom = c.room;
        SetGold(c.gold);
        BuyUnitsAtBuilding(7);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(GoldCharged(), c.charged);
        EXPECT_EQ(announcements, c.announced);
        ASSERT_EQ(world_test::ScreenMessageRecorder::Calls().size(), c.said);
        if (c.said != 0) EXPECT_EQ(world_test::ScreenMessageRecorder::Calls()[0].text, "971");
        for (const Posted& p : posted) {
            if (p.code != NetCodeObjectRequest) continue;
            EXPECT_EQ(p.bytes.size(), ObjectRequestSize);
            EXPECT_EQ(tess::bytes::LoadU32(p.bytes.data() + 8), FourCC("ABBX"));
        }
    }
}

TEST_F(BuyingUnits, ASecondPressWithinThreeSecondsSendsNothingEvenAfterAFailure) {
    populationRoom = 12;
    SetGold(100);
    BuyUnitsAtBuilding(7);
    EXPECT_EQ(announcements, (std::vector<int32_t>{17}));
    // This would pay for all ten peasants at 25 each, so only the throttle is left to stop the
    // second press.
    SetGold(1000);
    BuyUnitsAtBuilding(7);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(announcements.size(), 1u);
}

TEST_F(BuyingUnits, TheCrystalButtonsSayTheCrystalIsShort) {
    world_test::ScreenMessageRecorder messages;
    // This is below the price of either button. Both presses get as far as the crystal check, so
    // the first does not throttle the second.
    GetSideRecord(0)->stocks[ResourceCrystal] = 100;
    UseMajorHealingButton(0);
    UseAreaEffectButton(0);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(announcements, (std::vector<int32_t>{20, 20}));
    ASSERT_EQ(world_test::ScreenMessageRecorder::Calls().size(), 2u);
    for (const auto& call : world_test::ScreenMessageRecorder::Calls()) EXPECT_EQ(call.text, "973");
}

// The first letter picks the kind: A gives 0, P gives 1, R gives 2 and B gives 3. An unknown
// letter leaves the slot absent, with kind and code 0.
TEST(ProductLists, EntriesByTheCodesFirstLetter) {
    struct Case {
        const char* code;
        uint8_t present, kind;
    };
    const Case cases[] = {{"AUIX", 1, 0}, {"BPDU", 1, 3}, {"PSLH", 1, 1},
                          {"RABC", 1, 2}, {"XABC", 0, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        ProductListRecord record;
        // The slot starts out filled, so a rejected code passes only if the call clears what was
        // there before.
        record.present[4] = 1;
        record.codes[4] = 123;
        const uint32_t code = c.code[0] != 0 ? FourCC(c.code) : 0;
        AddProductEntry(code, 4, 0, FourCC("BPDU"), record);
        EXPECT_EQ(record.present[4], c.present) << c.code;
        EXPECT_EQ(record.kinds[4], c.kind) << c.code;
        EXPECT_EQ(record.codes[4], c.present ? code : 0u) << c.code;
    }
}

}  // namespace
