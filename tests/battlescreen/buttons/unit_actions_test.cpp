// The messages of the command buttons: every payload byte for byte, the transformation's split
// into group messages by what the side can pay, and the throttles on the system clock.
#include "battlescreen/buttons/unit_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/command_messages.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "tests/world/world_builder.h"
#include "world/buildings/production_costs.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

// What was posted (the test's body replaces the library's).
struct Posted {
    uint32_t to;
    int16_t code;
    // A copy of the payload as it was when posted.
    std::vector<uint8_t> bytes;
};
std::vector<Posted> posted;
int SendNetMessage(uint32_t to, int16_t code, const void* data, size_t size,
                   void (*)(const uint8_t*, size_t), bool, bool, bool) {
    const auto* p = static_cast<const uint8_t*>(data);
    // The bytes are copied during the call, so the record holds even if the sender reuses or drops
    // its buffer afterwards.
    posted.push_back({to, code, std::vector<uint8_t>(p, p + size)});
    return 0;
}

// Owned codes and the sounds at a point are the test's own as well.
std::vector<uint32_t> ownedCodes;
// The player number is ignored: a code in the list counts as owned by every side.
int PlayerOwnsCode(int, uint32_t code) {
    for (const uint32_t c : ownedCodes) {
        if (c == code) return 1;
    }
    return 0;
}
std::vector<std::string> pointSounds;
// Only the name is kept, since the tests count sounds and do not check where they play.
void PlaySoundAtPoint(const std::string& name, int32_t, int32_t) {
    pointSounds.push_back(name);
}

namespace {

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using world_test::WorldBuilder;

// The message codes in the order of posting, so one comparison checks the kinds, their number and
// their sequence.
std::vector<int16_t> Codes() {
    std::vector<int16_t> codes;
    for (const Posted& p : posted) codes.push_back(p.code);
    return codes;
}

bool ZeroOutside(const std::vector<uint8_t>& bytes,
                 std::initializer_list<std::pair<int, int>> used) {
    // Each range is a start and a size, not a start and an end: {43, 4} covers bytes 43 to 46. A
    // byte outside all ranges must be 0, which catches fields written at a wrong offset as well as
    // bytes left unset.
    for (size_t i = 0; i < bytes.size(); ++i) {
        bool inside = false;
        for (const auto& [from, size] : used)
            inside |= static_cast<int>(i) >= from && static_cast<int>(i) < from + size;
        if (!inside && bytes[i] != 0) return false;
    }
    return true;
}

TEST(CommandMessages, PayloadsByteForByte) {
    uint8_t m250[ObjectRequestSize];
    WriteObjectRequest(m250, 2, FourCC("ABBX"), 300, 17);
    const std::vector<uint8_t> b250(m250, m250 + sizeof m250);
    // The request opens with four bytes of 0xFF, followed by the caller's values.
    EXPECT_EQ(LoadU32(m250), 0xFFFFFFFFu);
    EXPECT_EQ(LoadU32(m250 + 4), 2u);
    EXPECT_EQ(LoadU32(m250 + 8), FourCC("ABBX"));
    EXPECT_EQ(LoadU16(m250 + 12), 300);
    EXPECT_EQ(LoadU16(m250 + 14), 17);
    EXPECT_EQ(LoadU16(m250 + 43), 0xFFFF);
    EXPECT_EQ(LoadU16(m250 + 45), 0xFFFF);
    EXPECT_EQ(m250[56], 0xFF);
    // The first range spans three 32-bit values and two 16-bit ones, 3 * 4 + 2 * 2 = 16 bytes. The
    // other two are the 0xFF fields checked above.
    EXPECT_TRUE(ZeroOutside(b250, {{0, 16}, {43, 4}, {56, 1}}));

    uint8_t m500[TransformUnitSize];
    WriteTransformUnit(m500, 0x1234, 3, FourCC("AUJX"), 40, 41, {1, 2, 3, 4});
    // Numbers are stored low byte first, so 0x1234 becomes 0x34, 0x12. The fifth byte is the 3
    // passed in plus 0x10, and the four prices close the message as 16-bit words.
    const std::vector<uint8_t> want500 = {0x34, 0x12, 0xFF, 0xFF, 0x13, 'A', 'U', 'J', 'X', 40,
                                          41,   1,    0,    2,    0,    3,   0,   4,   0};
    EXPECT_EQ(std::vector<uint8_t>(m500, m500 + sizeof m500), want500);

    uint8_t m501[TransformUnitSize];
    WriteRaiseAtBuilding(m501, 0x0102, 5, 9, 10);
    // The message has the size of the one above but another layout: the 5 stands at byte 2, before
    // the two 0xFF bytes and not after them. The code is fixed to AUIX, and the prices stay 0.
    const std::vector<uint8_t> want501 = {0x02, 0x01, 5, 0xFF, 0xFF, 'A', 'U', 'I', 'X', 9,
                                          10,   0,    0, 0,    0,    0,   0,   0,   0};
    EXPECT_EQ(std::vector<uint8_t>(m501, m501 + sizeof m501), want501);

    // A member is an id and its x and y. The message does not keep them together but stores all
    // ids first, then, further on, all x and all y.
    GroupMember members[2] = {{7, 1, 2}, {8, 3, 4}};
    uint8_t m502[TransformGroupSize];
    WriteTransformGroup(m502, members, 2, 5, FourCC("AUKX"), {10, 20, 30, 40});
    EXPECT_EQ(LoadU16(m502), 7);
    EXPECT_EQ(LoadU16(m502 + 2), 8);
    EXPECT_EQ(LoadU16(m502 + 4), 0);
    // Sixteen ids of two bytes fill bytes 0 to 31, and these sixteen words follow up to byte 63.
    // Unused ids are 0, while these words are 0xFFFF.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(LoadU16(m502 + 32 + 2 * i), 0xFFFF);
    // For owner 5 and two members this is 5 + 16 = 21. The five upper bits have room for the full
    // sixteen members.
    EXPECT_EQ(m502[64], 5 | (2 << 3));  // owner in bits 0-2, count in 3-7
    EXPECT_EQ(LoadU32(m502 + 65), FourCC("AUKX"));
    // The x values take one byte for each of the sixteen places, 69 to 84, so the y values begin
    // at 85. The place after the last member is 0.
    EXPECT_EQ(m502[69], 1);
    EXPECT_EQ(m502[70], 3);
    EXPECT_EQ(m502[71], 0);
    EXPECT_EQ(m502[85], 2);
    EXPECT_EQ(m502[86], 4);
    // The price passed in is for one unit and the message carries the total: 10 for each of two
    // units gives 20.
    EXPECT_EQ(LoadU16(m502 + 101), 20);  // gold, metal, crystal, stone times the count
    EXPECT_EQ(LoadU16(m502 + 103), 40);
    EXPECT_EQ(LoadU16(m502 + 105), 60);
    EXPECT_EQ(LoadU16(m502 + 107), 80);

    ListedUnit units[2] = {{11, 1}, {12, 0x01020304}};
    uint8_t list[TimedConditionListSize];
    // The size is fixed whatever the count: 2 bytes of count, 32 ids of 2 bytes up to 66, and 32
    // values of 4 bytes up to 194.
    EXPECT_EQ(WriteUnitList(list, NetCodeBrew, units, 2, 0), 194u);
    EXPECT_EQ(LoadU16(list), 2);
    EXPECT_EQ(LoadU16(list + 2), 11);
    EXPECT_EQ(LoadU16(list + 4), 12);
    EXPECT_EQ(LoadU32(list + 66), 1u);
    EXPECT_EQ(LoadU32(list + 70), 0x01020304u);
    EXPECT_TRUE(ZeroOutside(std::vector<uint8_t>(list, list + 194), {{0, 6}, {66, 8}}));
    // This kind of list has one more byte at the end for the last argument. The brew list above
    // has no place for it, hence 194 against 195.
    EXPECT_EQ(WriteUnitList(list, NetCodeTimedCondition, units, 2, 2), 195u);
    EXPECT_EQ(list[194], 2);
}

TEST(CommandMessages, EffectRecords) {
    // A target is an id, an owner and its x and y. In the record these lie in separate lists with
    // 24 places each.
    SacrificeTarget targets[2] = {{21, 0, 5, 6}, {22, 0, 7, 8}};
    uint8_t bytes[SpellEffectRecordSize];
    WriteSpellEffectRecord(SacrificeRecord(0, targets, 2, true), bytes);
    EXPECT_EQ(LoadU16(bytes), 0xFFFF);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(LoadU16(bytes + 37), 21);
    EXPECT_EQ(LoadU16(bytes + 39), 22);
    EXPECT_EQ(LoadU32(bytes + 141), 0u);
    EXPECT_EQ(LoadU32(bytes + 145), FourCC("EZ08"));
    EXPECT_EQ(LoadU16(bytes + 149), 27);
    EXPECT_EQ(LoadU16(bytes + 151), 0xFFFF);
    EXPECT_EQ(LoadU16(bytes + 153), 1);
    EXPECT_EQ(LoadU16(bytes + 155), 1);
    EXPECT_EQ(LoadU16(bytes + 201), 5);
    // The x values start at 201 and take 24 * 2 = 48 bytes, so the y values start at 249 and the
    // second target's 8 is at 251.
    EXPECT_EQ(LoadU16(bytes + 251), 8);
    EXPECT_EQ(LoadU32(bytes + 297), FourCC("AADE"));

    // The buffer still holds the previous record, so the writer has to overwrite the old values
    // for these checks to pass.
    WriteSpellEffectRecord(BuildingEffectRecord(300, 2, 3), bytes);
    EXPECT_EQ(LoadU16(bytes), 300);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(LoadU32(bytes + 141), FourCC("EZ19"));
    EXPECT_EQ(LoadU16(bytes + 149), 4);
    EXPECT_EQ(LoadU16(bytes + 153), 3);

    WriteSpellEffectRecord(AreaEffectRecord(301, 1), bytes);
    const std::vector<uint8_t> head(bytes + 3, bytes + 13);
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 0, 0, 0xFF, 9, 15, 2, 1, 0, 4}));
    EXPECT_EQ(LoadU16(bytes + 149), 16);
    EXPECT_EQ(LoadU16(bytes + 153), 50);
    EXPECT_EQ(LoadU16(bytes + 155), 4);
    EXPECT_EQ(LoadU16(bytes + 157), 15);
    EXPECT_EQ(LoadU32(bytes + 297), FourCC("EMM2"));
    // The number is 0x08000000, a single bit in the highest of the four bytes.
    EXPECT_EQ(LoadU32(bytes + 309), 134217728u);
}

class UnitActions : public ::testing::Test {
protected:
    // The worlds are new for each test, but the posts, owned codes, sounds and press stamps are
    // global. A stamp left by an earlier test would make the first press here look like a second
    // one.
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        posted.clear();
        ownedCodes.clear();
        pointSounds.clear();
        GetUnitActionStamps() = UnitActionStamps{};
        world.AddArmyType("AUIX", 0);
    }
    // n units of a code for side 0, all selected.
    std::vector<Unit*> Select(const char* code, int n) {
        std::vector<Unit*> units;
        for (int i = 0; i < n; ++i) {
            // The units stand eight to a row from (2, 2): the ninth goes to (2, 3), and the last
            // of thirty to (7, 5).
            units.push_back(world.AddUnit(code, 0, 2 + i % 8, 2 + i / 8));
            // The first unit replaces the old selection, the rest are added to it.
            if (i == 0) {
                EXPECT_TRUE(units.back()->SelectObject(0));
            } else {
                EXPECT_TRUE(units.back()->ToggleSelection(0));
            }
        }
        return units;
    }
    // Stocks are 16 bits wide, so the amounts passed in must stay within 32767.
    static void SetStocks(int gold, int metal, int crystal, int stone) {
        SideRecord* side = GetSideRecord(0);
        side->stocks[ResourceGold] = static_cast<int16_t>(gold);
        side->stocks[ResourceMetal] = static_cast<int16_t>(metal);
        side->stocks[ResourceCrystal] = static_cast<int16_t>(crystal);
        side->stocks[ResourceStone] = static_cast<int16_t>(stone);
    }
    WorldBuilder world;
};

// The price is 10 metal a unit. With 100 metal, 17 units give one message for 10, and with 1000
// the same 17 are split into 16 and 1. What is left over from a larger selection still goes out as
// a group message, even for a single unit.
TEST_F(UnitActions, TransformationTakesWhatTheSideCanPayForInGroupsOfSixteen) {
    struct Case {
        int units, metal;
        std::vector<int> counts;  // units per message 502
    };
    const Case cases[] = {
        {17, 100, {10}},       // money for 10: the walk stops, no second message
        {32, 1000, {16, 16}},  // two full messages
        {17, 1000, {16, 1}},
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The units of earlier cases stay in the world, so they must be deselected or they would
        // be counted in this case too.
        ClearSelection();
        posted.clear();
        Select("AUIX", c.units);
        ASSERT_EQ(CountSelection(), c.units);
        SetStocks(0, c.metal, 0, 0);
        TransformSelectedUnits(0, FourCC("AUJX"), 0, 10, 0, 0);
        std::vector<int> counts;
        for (const Posted& p : posted) {
            ASSERT_EQ(p.code, NetCodeTransformGroup);
            ASSERT_EQ(p.bytes.size(), TransformGroupSize);
            // The count is in the five upper bits of the byte, above the owner, and the metal
            // charged must be ten times that count.
            counts.push_back(p.bytes[64] >> 3);
            EXPECT_EQ(LoadU16(p.bytes.data() + 103), (p.bytes[64] >> 3) * 10) << "metal";
        }
        EXPECT_EQ(counts, c.counts);
    }
}

// The merge button orders each group of four to combine while the side can pay for the groups
// ordered so far; the price is taken when a group meets, not at the click.
TEST_F(UnitActions, MergeOrdersTheGroupsTheSideCanPayForAndTakesNothingYet) {
    world.AddArmyType("AEBX", 0);
    ownedCodes.push_back(FourCC("PWSP"));
    ProductionCost cost;
    // The price is looked up and not written out, so the cases keep their meaning if the cost
    // table changes.
    GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), 0, cost);
    const int price = cost.costs[ResourceCrystal];
    // With a price of 0 every group could be paid for, and the cases would no longer differ.
    ASSERT_GT(price, 0);
    const struct {
        int crystal, combining;
    } cases[] = {{2 * price, 8}, {2 * price - 1, 4}, {price - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crystal);
        ClearSelection();
        posted.clear();
        // Nine units make two groups of four with one left over. Twice the price orders 8 of them,
        // one crystal less orders only the first 4, and less than one price orders none.
        std::vector<Unit*> units = Select("AEBX", 9);
        SetStocks(0, 0, c.crystal, 0);
        MergeSelectedUnits(0);
        int combining = 0;
        for (const Unit* u : units) {
            // A unit left out may have no order at all, so the head of its list is checked for
            // null first.
            if (u->orders.head != nullptr && u->orders.head->type == OrderCombine) ++combining;
        }
        EXPECT_EQ(combining, c.combining);
        // The stock is compared with the starting amount, because ordering must neither take
        // crystal here nor post a spending message below.
        EXPECT_EQ(GetSideRecord(0)->stocks[ResourceCrystal], c.crystal);
        for (const Posted& p : posted) EXPECT_NE(p.code, NetCodeSpendResources);
    }
}

TEST_F(UnitActions, OneUnitIsTransformedAloneUnlessItIsInside) {
    std::vector<Unit*> units = Select("AUIX", 1);
    SetStocks(0, 100, 0, 0);
    TransformSelectedUnits(0, FourCC("AUJX"), 0, 10, 0, 0);
    // A selection of one uses the single-unit message, not a group message with a count of 1.
    ASSERT_EQ(Codes(), (std::vector<int16_t>{NetCodeTransformUnit}));
    EXPECT_EQ(LoadU16(posted[0].bytes.data()), units[0]->id);
    posted.clear();
    // Nothing else has changed since the order that worked, and the metal is still there, so being
    // inside is what stops it.
    units[0]->inside = 1;
    TransformSelectedUnits(0, FourCC("AUJX"), 0, 10, 0, 0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(UnitActions, SacrificeIsThrottledForThreeSeconds) {
    // Three units cost 3 * 5 = 15 crystal, and the payment is posted before the effect.
    Select("AUIX", 3);
    SacrificeSelection(0);
    EXPECT_EQ(Codes(), (std::vector<int16_t>{NetCodeSpendResources, NetCodeSpellEffect}));
    // 510: 5 crystal per unit for the local player.
    EXPECT_EQ(LoadU16(posted[0].bytes.data()), 0);
    // The four amounts follow each other at offsets 2, 4, 6 and 8. Adding them up checks the whole
    // charge without relying on which of the places is the crystal.
    int16_t total = 0;
    for (int k = 0; k < 4; ++k)
        total = static_cast<int16_t>(total + LoadU16(posted[0].bytes.data() + 2 + 2 * k));
    EXPECT_EQ(total, 15);
    EXPECT_EQ(posted[1].bytes[5], 3) << "one target per selected unit";
    SacrificeSelection(0);
    EXPECT_EQ(posted.size(), 2u) << "a second press within three seconds sends nothing";
}

TEST_F(UnitActions, SacrificeTakesAtMostTwentyFourUnits) {
    // Six more than a record can hold, so both the number of targets and the charge must stop at
    // 24: 120 crystal and not 150.
    Select("AUIX", 30);
    SacrificeSelection(0);
    ASSERT_EQ(Codes(), (std::vector<int16_t>{NetCodeSpendResources, NetCodeSpellEffect}));
    EXPECT_EQ(posted[1].bytes[5], 24);
    int crystal = 0;
    for (int k = 0; k < 4; ++k) crystal += LoadU16(posted[0].bytes.data() + 2 + 2 * k);
    EXPECT_EQ(crystal, 24 * 5);
    // The owners stay in their 24 bytes: the id list begins untouched at 37.
    std::string why;
    SpellEffectRecord back;
    // Reading the record back makes the reader's own checks run on a completely full one.
    EXPECT_TRUE(ReadSpellEffectRecord(posted[1].bytes.data(), posted[1].bytes.size(), back, &why))
        << why;
}

TEST_F(UnitActions, BrewNeedsGoldAndItsSoundIsThrottled) {
    // Only the units able to have a ward drink: three of the four.
    std::vector<Unit*> units = Select("AUIX", 4);
    // The price follows the units that can drink, not the selection: three at 20 gold need 60.
    for (int i = 0; i < 3; ++i) units[static_cast<size_t>(i)]->wardAbility = 1;
    DrinkDwarvenBrew(-1);
    EXPECT_TRUE(posted.empty()) << "without PDRU nothing happens";
    ownedCodes = {FourCC("PDRU")};
    // One gold short for all three, although it would pay for two. The brew is refused whole and
    // not given to fewer units.
    SetStocks(59, 0, 0, 0);
    DrinkDwarvenBrew(-1);
    EXPECT_TRUE(posted.empty()) << "20 gold per unit";
    SetStocks(60, 0, 0, 0);
    DrinkDwarvenBrew(-1);
    // The second order goes out at once, so the throttle holds back the sound only and not the
    // message.
    DrinkDwarvenBrew(-1);
    EXPECT_EQ(Codes(), (std::vector<int16_t>{NetCodeBrew, NetCodeBrew}));
    EXPECT_EQ(posted[0].bytes.size(), UnitListSize);
    EXPECT_EQ(LoadU16(posted[0].bytes.data()), 3);
    EXPECT_EQ(pointSounds, (std::vector<std::string>{"DwarvenBrew.wav"})) << "one sound a second";
}

// The search goes on from the selected builder through the side's list, passes units that are not
// idle and starts again at the front after the last. With nothing selected it begins at the first
// object.
TEST_F(UnitActions, NextIdleBuilderWrapsOnlyFromASelectedBuilder) {
    // Heroes can construct; the first one is the first object of side 0's list.
    std::vector<Unit*> builders;
    for (int i = 0; i < 3; ++i) {
        builders.push_back(world.AddUnit("AUIX", 0, 3 + 2 * i, 3));
        builders.back()->record.SetU8(unit_record::HeroFlag, 1);
        // The state is set by hand, since only units in exactly this state count as idle.
        builders.back()->state = ObjectStateIdle;
    }
    builders[1]->state = ObjectStateIdle + 1;  // busy
    ClearSelection();
    SelectNextIdleBuilder(-1);
    EXPECT_TRUE(builders[0]->IsSelected()) << "a fresh search looks at the list's first object";
    SelectNextIdleBuilder(-1);
    EXPECT_TRUE(builders[2]->IsSelected()) << "the busy one is passed by";
    SelectNextIdleBuilder(-1);
    EXPECT_TRUE(builders[0]->IsSelected()) << "from a selected builder the search wraps";
    // Each find replaces the selection, so the builders chosen earlier are no longer in it.
    EXPECT_EQ(CountSelection(), 1);
}

// The stamp is passed by reference and takes the time of each pass. A zero stamp lies far enough
// back to let the first call through.
TEST_F(UnitActions, ThrottlePassesOncePerPeriod) {
    uint32_t stamp = 0;
    EXPECT_TRUE(PassThrottle(stamp, 1000));
    EXPECT_NE(stamp, 0u);
    EXPECT_FALSE(PassThrottle(stamp, 1000));
    // Moving the stamp back by one period has the same effect as waiting that long, so the test
    // needs no sleep.
    stamp -= 1000;
    EXPECT_TRUE(PassThrottle(stamp, 1000));
}

TEST_F(UnitActions, TransformationSourcesAndHotkeyIcons) {
    struct Case {
        const char* target;
        const char* source;
    };
    // AUIX and AUJX each lead to more than one target, so the way back is looked up from the
    // target. The last code is not a known target and falls back to AUIX.
    const Case cases[] = {{"AEAX", "AEBX"}, {"AUAX", "AULX"}, {"AUJX", "AUIX"}, {"AUKX", "AUIX"},
                          {"AULX", "AUJX"}, {"AUMX", "AUJX"}, {"AUXX", "AUKX"}, {"ABCD", "AUIX"}};
    for (const Case& c : cases)
        EXPECT_EQ(TransformSourceOf(FourCC(c.target)), FourCC(c.source)) << c.target;
    EXPECT_EQ(TransformTargetOfIcon(46), FourCC("AUJX"));
    EXPECT_EQ(TransformTargetOfIcon(55), FourCC("AUAX"));
    // An icon that stands for no transformation gives 0 as its code.
    EXPECT_EQ(TransformTargetOfIcon(2), 0u);
    EXPECT_EQ(HotkeyCommandOfIcon(49), 11);
    EXPECT_EQ(HotkeyCommandOfIcon(30), 13);
    // Here the answer for no match is -1 and not 0 as above, so a caller must test the two lookups
    // differently.
    EXPECT_EQ(HotkeyCommandOfIcon(76), -1);
}

}  // namespace
