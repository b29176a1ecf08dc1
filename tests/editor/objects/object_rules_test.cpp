// The rules of the editor's object tools without a world: the feature brush's variation, the
// place throttles and facings, the resource stock of new buildings, typed numbers in 16-bit
// fields, and what the values, name, orders and type windows store.
#include "editor/objects/object_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/objects/object_values.h"
#include "editor/objects/unit_orders.h"
#include "editor/unitpages/type_statistics.h"
#include "platform/bytes/bytes.h"

namespace {

namespace eu = editor_unit;
namespace eb = editor_building;

// A die that gives each of its values in turn, from 1 to its sides.
int32_t cycle = 0;
// Dice of different sizes share the one counter, so a second die rolled within a call goes on from
// where the first left it. The sides must not be zero, as they divide the counter.
int32_t CyclingDie(int32_t sides) {
    return cycle++ % sides + 1;
}

// Collects the rows that 200 calls give for one chosen row. The counter starts again at 0 for each
// case, so a result does not depend on the cases before it.
std::set<int32_t> PaintedRows(int category, int row) {
    std::set<int32_t> rows;
    cycle = 0;
    for (int i = 0; i < 200; ++i) rows.insert(VariedFeatureRow(category, row, CyclingDie));
    return rows;
}

TEST(EditorFeatureVariation, EachRowVariesWithinItsGroup) {
    // The twelve rows left of 0 to 17 once the pair 4, 13 and the four rows 5, 8, 14, 17 are taken
    // out. Any row of a group must give the same set, which is why rows 0 and 16 share this one.
    const std::set<int32_t> firstGroup = {0, 1, 2, 3, 6, 7, 9, 10, 11, 12, 15, 16};
    struct Case {
        int category;
        int row;
        std::set<int32_t> painted;
    } const cases[] = {
        {0, 4, {4, 13}},
        {0, 13, {4, 13}},
        {0, 0, firstGroup},
        {0, 16, firstGroup},
        {0, 8, {5, 8, 14, 17}},
        {0, 20, {18, 19, 20, 21, 22}},
        {0, 23, {23, 24, 25, 26, 27, 28}},
        {0, 35, {29, 30, 31, 32, 33, 34, 35}},
        {0, 38, {36, 37, 38}},
        {0, 39, {-1}},
        {1, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {2, 3, {3}},
    };
    // Comparing whole sets checks both ways: a row of the group that is not reached fails, and so
    // does a row from outside it. In category 0 the groups cover rows 0 to 38, and row 39 gives
    // -1.
    for (const Case& c : cases) {
        EXPECT_EQ(PaintedRows(c.category, c.row), c.painted)
            << "category " << c.category << " row " << c.row;
    }
}

// Fixed dice tie a single roll to a single row, which the sets above cannot show. The row passed
// in picks the group but not the result: 13 gives 4 here and 4 gives 13.
TEST(EditorFeatureVariation, TheDiceDecideWhichRowOfAPair) {
    // 1d2 - 1: 1 gives row 4, 0 gives row 13.
    EXPECT_EQ(VariedFeatureRow(0, 13, [](int32_t) { return 2; }), 4);
    EXPECT_EQ(VariedFeatureRow(0, 4, [](int32_t) { return 1; }), 13);
    // Category 1: a 12 of the first die becomes 12 to 15 by the second.
    EXPECT_EQ(VariedFeatureRow(1, 0, [](int32_t sides) { return sides; }), 15);
}

// The tick count is passed by reference. A placement sets it back to 0 and keeps no surplus, so
// 100 ticks with a gap of 2 allow one object, not fifty; a refusal leaves the count as it was, so
// waiting adds up.
TEST(EditorPlaceThrottle, OneObjectPerGapOfTicks) {
    struct Case {
        int32_t ticks;
        int32_t gap;
        bool placed;
    } const cases[] = {{0, 2, false}, {1, 2, false}, {2, 2, true},   {100, 2, true},
                       {2, 3, false}, {3, 3, true},  {1000, 3, true}};
    for (const Case& c : cases) {
        int32_t ticks = c.ticks;
        EXPECT_EQ(TakePlaceTicks(ticks, c.gap), c.placed) << c.ticks << " ticks, gap " << c.gap;
        EXPECT_EQ(ticks, c.placed ? 0 : c.ticks);
    }
}

// The counter is both input and output and carries the facing from one call to the next. The
// facings run from 2 to 6: from 5 the calls give 4, 3, 2, and the step below 2 goes to 6.
TEST(EditorUnitFacing, StepsDownAndWrapsToSix) {
    int32_t counter = 5;
    std::vector<int32_t> facings;
    for (int i = 0; i < 7; ++i) facings.push_back(NextUnitFacing(counter));
    EXPECT_EQ(facings, (std::vector<int32_t>{4, 3, 2, 6, 5, 4, 3}));
}

// The slot follows the letter in the code and the stock follows its digit: 0 gives 3000 at level
// 1, 1 gives 8000 at level 2, and 2 gives 15000 at level 4.
TEST(EditorBuildingResource, KindsThreeAndFourUseTheReversedSlots) {
    struct Case {
        const char* code;
        size_t slot;  // amount at 60 + 2 slot, level at 68 + 2 slot
        uint16_t amount;
        uint16_t level;
    } const cases[] = {
        {"BRG0", 0, 3000, 1},
        {"BRM1", 1, 8000, 2},
        {"BRS2", 3, 15000, 4},  // stone, kind 3: the slot at 66
        {"BRC0", 2, 3000, 1},   // crystal, kind 4: the slot at 64
    };
    for (const Case& c : cases) {
        BuildingTypeRecord type;
        type.SetU32(0, tess::bytes::FourCC(c.code));
        type.SetI16(42, 500);
        const BuildingRecord r = NewEditorBuildingRecord(type, 3);
        // All four slots are read, so a stock written to the wrong slot fails twice: its own slot
        // is empty and another is not. For BRS2 the amount is at 60 + 6 = 66 and the level at 68 +
        // 6 = 74.
        for (size_t slot = 0; slot < 4; ++slot) {
            const bool own = slot == c.slot;
            EXPECT_EQ(tess::bytes::LoadU16(r.bytes.data() + eb::Amounts + 2 * slot),
                      own ? c.amount : 0)
                << c.code << " slot " << slot;
            EXPECT_EQ(tess::bytes::LoadU16(r.bytes.data() + eb::Levels + 2 * slot),
                      own ? c.level : 0)
                << c.code << " slot " << slot;
        }
        EXPECT_EQ(tess::bytes::LoadU16(r.bytes.data() + eb::HitPoints), 500);
        EXPECT_EQ(tess::bytes::LoadU16(r.bytes.data() + eb::Owner), 6);
    }
    // A building that is no resource building has no stock.
    BuildingTypeRecord keep;
    keep.SetU32(0, tess::bytes::FourCC("BKHX"));
    const BuildingRecord r = NewEditorBuildingRecord(keep, 0);
    // Amounts and levels lie next to each other, four 16-bit words each, so this loop covers all
    // 16 bytes of the stock.
    for (size_t at = eb::Amounts; at < eb::Levels + 8; ++at) EXPECT_EQ(r.bytes[at], 0);
}

TEST(EditorNewUnitRecord, TakesTheTypesValuesAndTheEditorsMarks) {
    ArmyTypeRecord type;
    type.SetU32(0, tess::bytes::FourCC("AHSW"));
    for (size_t k = 0; k < 5; ++k) type.SetI16(30 + 2 * k, static_cast<int16_t>(10 + k));
    // The loop above has already put 13 at offset 36, as its fourth value. This must come after
    // it, or the hit points would be 13 and not 120.
    type.SetI16(36, 120);
    type.SetU16(52, 3);
    type.SetU16(90, 0x0201);
    const UnitRecord r = NewEditorUnitRecord(type, 7);
    EXPECT_EQ(r.I16(unit_record::ArmyTypeIndex), 7);
    EXPECT_EQ(r.I16(eu::OrderKind), 2);
    EXPECT_EQ(r.U8(eu::Created), 1);
    // The mark says that the values are still the type's own; StoreUnitValues clears it once the
    // designer stores others.
    EXPECT_EQ(r.U8(eu::ValuesUnedited), 1);
    EXPECT_EQ(r.U8(eu::Named), 0);
    EXPECT_EQ(r.I16(eu::FiveValues), 10);
    EXPECT_EQ(r.I16(eu::HitPoints), 120);
    EXPECT_EQ(r.I16(eu::PictureIndex), 3);
    EXPECT_EQ(static_cast<uint16_t>(r.I16(eu::ClassWord)), 0x0201);
    EXPECT_EQ(r.I16(eu::Owner), 6);
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so 12abc
// gives 12 and text without a number gives 0 before the range applies. Cut to 16 bits, 65536 would
// become 0 hit points; held to the range it is 32767.
TEST(EditorTypedValues, SaturateInTheirFieldAndHitPointsStayPositive) {
    struct Case {
        const char* text;
        TypedRange range;
        int16_t stored;
    } const cases[] = {
        {"120", SignedField, 120},
        {"  -7", SignedField, -7},
        {"40000", SignedField, 32767},
        {"-40000", SignedField, -32768},
        {"99999999999999999999", SignedField, 32767},
        {"12abc", SignedField, 12},
        {"abc", SignedField, 0},
        {"", SignedField, 0},
        {"0", HitPointField, 1},
        {"-5", HitPointField, 1},
        {"65536", HitPointField, 32767},
        {"9", PictureField, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedFieldValue(c.text, c.range), c.stored) << c.text;
}

TEST(EditorValuesWindow, StoresEveryEntryInItsFieldWithoutWrapping) {
    UnitRecord unit;
    unit.SetU8(eu::ValuesUnedited, 1);
    unit.SetI16(eu::ClassWord, 0x0105);
    std::string entries[12];
    for (int k = 0; k < 12; ++k) entries[k] = std::to_string(100 + k);
    entries[1] = "70000";  // speed: saturates
    entries[3] = "0";      // maximum hit points: at least 1
    // The current hit points come as text of their own, apart from the twelve entries, and are
    // held to at least 1 like the maximum: -3 is stored as 1.
    StoreUnitValues(unit, entries, "-3", 9, 3);
    EXPECT_EQ(unit.I16(eu::FiveValues), 100);
    EXPECT_EQ(unit.I16(eu::FiveValues + 2), 32767);
    EXPECT_EQ(unit.I16(eu::FiveValues + 6), 1);
    EXPECT_EQ(unit.I16(eu::FurtherValues), 105);
    EXPECT_EQ(unit.I16(eu::ThreeValues), 110);
    // The last entry goes four bytes after the one before it, not two, so the words here do not
    // simply follow the order of the entries.
    EXPECT_EQ(unit.I16(eu::ThreeValues + 4), 111);
    EXPECT_EQ(unit.I16(eu::HitPoints), 1);
    EXPECT_EQ(unit.I16(eu::PictureIndex), 4);
    // The class replaces the high byte alone: 0x0105 with class 3 becomes 0x0305, and the low byte
    // 05 stays.
    EXPECT_EQ(static_cast<uint16_t>(unit.I16(eu::ClassWord)), 0x0305);
    EXPECT_EQ(unit.I16(eu::AfterClassWord), 5);
    EXPECT_EQ(unit.U8(eu::ValuesUnedited), 0);

    BuildingRecord building;
    building.bytes[eb::ValuesUnedited] = 1;
    // The same entries go to other offsets in a building, so the two layouts must be kept apart:
    // entry 10 is at 44 and entry 11 at 48.
    StoreBuildingValues(building, entries, "100000", 2, 1);
    auto at = [&](size_t offset) {
        return static_cast<int16_t>(tess::bytes::LoadU16(building.bytes.data() + offset));
    };
    EXPECT_EQ(at(eb::Values), 100);
    EXPECT_EQ(at(30), 1);  // entry 3: the maximum hit points
    EXPECT_EQ(at(44), 110);
    EXPECT_EQ(at(48), 111);
    EXPECT_EQ(at(eb::HitPoints), 32767);
    EXPECT_EQ(at(eb::PictureIndex), 2);
    EXPECT_EQ(building.bytes[eb::ClassWord + 1], 1);
    EXPECT_EQ(building.bytes[eb::ValuesUnedited], 0);
}

TEST(EditorNameWindows, AnEmptyNameLeavesUnitsAndBuildingsUnnamed) {
    UnitRecord unit;
    StoreUnitName(unit, "Aldric the Long Named", "9", "1234");
    // The name is cut to 19 characters, and the rank typed as 9 is held to 7.
    EXPECT_EQ(unit.Name(), "Aldric the Long Nam");
    EXPECT_EQ(unit.U8(eu::Named), 1);
    EXPECT_EQ(unit.I16(unit_record::Rank), 7);
    EXPECT_EQ(tess::bytes::LoadU32(unit.bytes.data() + unit_record::Experience), 1234u);
    // Storing over a named record shows that the old letters and the mark are cleared, not just
    // left unset. The negative experience becomes 0 and does not wrap to a huge unsigned number.
    StoreUnitName(unit, "", "0", "-5");
    EXPECT_EQ(unit.Name(), "");
    EXPECT_EQ(unit.U8(eu::Named), 0);
    EXPECT_EQ(tess::bytes::LoadU32(unit.bytes.data() + unit_record::Experience), 0u);

    BuildingRecord building;
    StoreBuildingName(building, "Tower");
    EXPECT_EQ(building.bytes[eb::Named], 1);
    StoreBuildingName(building, "");
    EXPECT_EQ(building.bytes[eb::Named], 0);
    EXPECT_EQ(building.bytes[eb::Name], 0);
}

// A kind row of -1 means no choice and leaves the kind alone, while the name is stored as given.
// The names' rows are Defend Hero 0 and Scout 1.
TEST(EditorOrdersWindow, AnEmptyOrderNameChoosesNoRowAndStaysEmpty) {
    UnitRecord unit;
    unit.SetI16(eu::OrderKind, 2);
    EXPECT_EQ(OrderNameRow(unit), -1);
    // OK without a chosen name row keeps the name empty; no kind row keeps the kind.
    StoreUnitOrders(unit, -1, "");
    EXPECT_EQ(OrderNameOf(unit), "");
    EXPECT_EQ(unit.I16(eu::OrderKind), 2);
    StoreUnitOrders(unit, 4, "Scout");
    EXPECT_EQ(unit.I16(eu::OrderKind), 4);
    EXPECT_EQ(OrderNameRow(unit), 1);
    StoreUnitOrders(unit, 0, "Defend Hero");
    EXPECT_EQ(OrderNameRow(unit), 0);
}

TEST(EditorTypeStatistics, StoresTheDialogAndMarksTheTypeCustomised) {
    ArmyTypeRecord army;
    army.SetU8(4, 1);
    army.SetU16(90, 0x0233);
    std::string entries[TypeDialogEntries];
    // Entry k holds k + 1, so a stored number tells which entry it came from: 11 at offset 28 is
    // entry 10. After the tenth entry the offsets no longer rise in step with the entries.
    for (int k = 0; k < TypeDialogEntries; ++k) entries[k] = std::to_string(k + 1);
    entries[3] = "-20";  // hit points at 36
    entries[16] = "";    // an empty entry stores 0
    StoreArmyTypeDialog(army, entries, "A name far longer than the field", 3, 4);
    EXPECT_EQ(army.I16(30), 1);
    EXPECT_EQ(army.I16(36), 1);
    EXPECT_EQ(army.I16(48), 10);
    EXPECT_EQ(army.I16(28), 11);
    EXPECT_EQ(army.I16(94), 12);
    EXPECT_EQ(army.I16(100), 15);
    EXPECT_EQ(army.I16(50), 16);
    EXPECT_EQ(army.I16(54), 0);
    EXPECT_EQ(army.U16(52), 3);
    EXPECT_EQ(army.U16(90), 0x0433);
    // The field has 22 bytes and the name keeps 21 characters of it. The building's field below
    // has 21 bytes and keeps 20.
    EXPECT_EQ(army.Text(6, 22), "A name far longer tha");
    EXPECT_TRUE(IsCustomisedType(army.bytes.data()));

    BuildingTypeRecord building;
    building.SetU8(4, 1);
    StoreBuildingTypeDialog(building, entries, "A name far longer than the field", 0, 2);
    // Entry 0 is 1 as typed, while the 1 at offset 42 is the -20 raised to the least hit points
    // allowed.
    EXPECT_EQ(building.I16(36), 1);
    EXPECT_EQ(building.I16(42), 1);
    EXPECT_EQ(building.I16(26), 11);
    EXPECT_EQ(building.I16(56), 16);
    EXPECT_EQ(building.U8(97), 2);
    EXPECT_EQ(building.Text(5, 21), "A name far longer th");
    EXPECT_TRUE(IsCustomisedType(building.bytes.data()));
}

}  // namespace
