// Every spell's record as posted on the machine that runs the caster, against rows written from
// the description of the spells (the caster's aura radius is 6 cells).
#include "heroes/spells/spell_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dialogs/battle/popup_dialog.h"
#include "heroes/spells/spell_casting.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "tests/heroes/spells/spell_test_support.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

using P3 = std::array<int, 3>;
// Stands in a row's a or b where the value is not fixed for that power, so the comparison is left
// out. Such values are bounded, where they are, in EdgesOfTheirValues.
constexpr int Skip = -999;
constexpr int Alone = -1;  // the caster alone as the target

// Filled by Record while a cast runs and emptied by Cast before the next one, so it only holds the
// records of the latest cast.
std::vector<SpellEffectRecord> g_posted;
// Stands in for the game's handler of spell effect messages. Each payload goes through the real
// reader first, so a record the reader refuses fails the test at once. ASSERT_TRUE returns from
// this function only, so the refused record is not kept and the caller's count of records comes
// out short as well.
void Record(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SpellEffectRecord r;
    std::string why;
    ASSERT_TRUE(ReadSpellEffectRecord(payload, size, r, &why)) << why;
    g_posted.push_back(r);
}

// Turns a row's text into the number held in the record. An empty string gives 0, the value
// expected where the record names no effect, and keeps FourCC from being handed fewer than four
// characters.
uint32_t C(const char* code) {
    return code[0] != 0 ? FourCC(code) : 0;
}

class SpellRoutines : public ::testing::Test {
protected:
    // The order matters: state left by an earlier test is cleared first, types are registered
    // before a unit or building of that type is added, and the counts are brought up to date last.
    void SetUp() override {
        ResetSpellsState();
        spelltest::ResetHeroBlocks();
        SetNetCodeHandler(NetCodeSpellEffect, Record);
        // The caster's own type AHSX, then the unit types that the creation rows expect, with a
        // few more of the same families.
        for (const char* code : {"AHSX", "AUIX", "AUBX", "AUJX", "AUXX", "AUMX", "AUGX", "AUAX",
                                 "AAEF", "AASP", "AEDX", "AWJX", "AAEA", "AAEE", "AAEW", "AAIX",
                                 "AAGX", "AVBX", "AAIM", "AAEY", "AVIX", "AADE", "AADR", "AHIX"}) {
            world.AddArmyType(code, 0);
        }
        world.AddBuildingType("BHQX", 1, 1);
        caster = world.AddUnit("AHSX", 0, 12, 12);
        caster->record.SetU8(unit_record::AuraRadius, 6);
        // Static, so the lambda below can read it without a capture and after SetUp has returned.
        static int room = 100;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return room; };
        world.AddBuilding("BHQX", 0, 25, 25);
        // Runs once the housing hook and the building are both in place, so that side 0's counts
        // can take them in.
        GetObjectRegistry()->UpdatePlayerCounts(0);
    }
    // The handler and the hook are global and outlive the fixture, so both are taken out again
    // before another test runs.
    void TearDown() override {
        // The transmute spells leave their dialog installed over the view.
        ClearMapCursorObject(GetMapView());
        SetNetCodeHandler(NetCodeSpellEffect, nullptr);
        GetRegistryHooks().buildingHousing = nullptr;
    }
    // The records a cast at a power posts, the plan's cell at (9, 14) and choice 2.
    std::vector<SpellEffectRecord> Cast(int spell, int power, uint32_t value = 0) {
        g_posted.clear();
        // The cell is packed into one word, x in the low half and y in the high half: 9 and 14
        // give 0x000E0009. The rows' checks of cellX and cellY rely on these numbers, and the rows
        // marked "choice 2" rely on the last word.
        const uint32_t params[4] = {0xFFFF, value, 9u | (14u << 16), 2};
        RunSpellRoutine(caster, spell, power, params);
        // Returned by value: the caller's records stay as they are when a later cast empties
        // g_posted.
        return g_posted;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own world. The
    // caster belongs to that world and must not be kept beyond it.
    world_test::WorldBuilder world;
    Unit* caster = nullptr;
};

// Spells that act on targets: who, what the records hold, how it shows.
struct TargetRow {
    int spell;
    // One entry for each of the powers 0 to 2, as in every P3 here. Alone expects a radius of 0
    // and the caster's id as the single target; other values expect that radius and no listed
    // target.
    P3 radius;
    // This and the three filters on the next line are compared only where the radius is not Alone.
    P3 sides;
    int objects, allowed, life;
    P3 kind;
    const char* cast;
    const char* target;
    const char* visual;
    int sound;
    // First word of the record's first effect slot. 0 means that the spell fills no slot, and
    // slotCount is then expected to be 0.
    int w0;
    // Second word of the same slot. It is signed: spell 35 expects -4, -6 and -8.
    P3 w1;
    // In seconds, while the record counts milliseconds: 90 here is compared as 90000.
    P3 seconds;
    P3 a;
    P3 b;
    // Compared bit for bit with the record's two flag masks. A row that leaves them out expects
    // both to be 0.
    uint32_t excluded = 0, required = 0;
    // -1 is what a record holds when the spell sets no colour. Only spells 73, 77 and 88 give
    // another value.
    int colour = -1;
};

// clang-format off
const TargetRow Targets[] = {
    {0, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ00", "", "EZ03", 2, 24, {1, 2, 3}, {30, 60, 90}, {0, 0, 0}, {0, 0, 0}},
    {1, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ00", "", "EZ04", 3, 23, {0, 0, 0}, {30, 60, 90}, {0, 0, 0}, {0, 0, 0}},
    {2, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ00", "", "EZ10", 1, 10, {2, 4, 6}, {30, 60, 90}, {0, 0, 0}, {0, 0, 0}},
    {3, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {2, 2, 2}, "EZ11", "", "", 11, 0, {0, 0, 0}, {0, 0, 0}, {50, 150, 250}, {0, 0, 0}},
    {4, {3, 6, 6}, {1, 1, 1}, 1, 1, 4, {3, 3, 20}, "EZ20", "EZ20", "", 15, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 50}, {0, 0, 0}},
    {5, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ20", "", "EBLS", 8, 7, {2, 4, 6}, {60, 120, 180}, {0, 0, 0}, {0, 0, 0}},
    {6, {6, 6, 6}, {1, 1, 1}, 1, 1, 4, {0, 0, 0}, "EZ20", "", "EZ22", 7, 6, {8, 10, 12}, {60, 120, 240}, {0, 0, 0}, {0, 0, 0}, 0x08000000},
    {7, {6, 6, 6}, {1, 1, 1}, 1, 1, 2, {2, 2, 2}, "EZ11", "EZ11", "", 11, 0, {0, 0, 0}, {0, 0, 0}, {50, 100, 200}, {0, 0, 0}},
    {8, {6, 6, 6}, {1, 1, 1}, 1, 1, 4, {0, 0, 0}, "EZ20", "", "EZ23", 12, 5, {2, 3, 4}, {60, 60, 60}, {0, 0, 0}, {0, 0, 0}, 0x4},
    {10, {255, 255, 255}, {1, 1, 1}, 1, 1, 2, {20, 20, 20}, "EZ11", "EZ11", "", 11, 0, {0, 0, 0}, {0, 0, 0}, {50, 150, 500}, {0, 0, 0}},
    {11, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ20", "", "EZ24", 13, 62, {1, 1, 1}, {120, 180, 240}, {0, 0, 0}, {0, 0, 0}},
    {12, {6, 6, 6}, {1, 1, 0}, 1, 0, 1, {5, 5, 5}, "EZ20", "EZ13", "", 14, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0x4004},
    {15, {6, 12, 18}, {2, 2, 2}, 1, 0, 4, {13, 13, 13}, "EZ19", "EZ25", "", 18, 0, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}, {0, 0, 0}, 0, 0x18FB},
    {18, {6, 6, 6}, {1, 1, 1}, 1, 1, 4, {0, 0, 0}, "EZ27", "", "EZ26", 20, 60, {1, 2, 3}, {60, 60, 60}, {0, 0, 0}, {0, 0, 0}, 0x44000},
    {19, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {4, 4, 4}, "EZ27", "", "", 21, 0, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {0, 0, 0}},
    {21, {7, 7, 7}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "EZ07", "", "", 23, 0, {0, 0, 0}, {0, 0, 0}, {80, 80, 80}, {2, 1, 0}},
    {23, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {16, 16, 16}, "", "", "", 27, 0, {0, 0, 0}, {0, 0, 0}, {20, 30, 40}, {3, 3, 3}},
    {24, {6, 6, 6}, {1, 1, 1}, 1, 0, 4, {17, 17, 17}, "EZ30", "EF01", "", 15, 0, {0, 0, 0}, {0, 0, 0}, {10, 15, 20}, {10, 20, 30}},
    {25, {6, 6, 6}, {1, 1, 1}, 1, 1, 2, {2, 2, 2}, "EF04", "EF04", "", 11, 0, {0, 0, 0}, {0, 0, 0}, {20, 50, 200}, {0, 0, 0}},
    {26, {6, 6, 6}, {1, 1, 1}, 1, 1, 4, {0, 0, 0}, "EZ29", "", "EZ28", 25, 80, {1, 1, 1}, {60, 120, 180}, {0, 0, 0}, {0, 0, 0}},
    {27, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "EZ06", "", "", 47, 0, {0, 0, 0}, {0, 0, 0}, {60, 60, 60}, {2, 1, 0}},
    {28, {6, 6, 6}, {1, 1, 1}, 1, 0, 4, {0, 0, 0}, "EZ31", "", "EZ33", 26, 23, {0, 0, 0}, {60, 120, 120}, {0, 0, 0}, {0, 0, 0}},
    {29, {6, 6, 6}, {1, 1, 1}, 1, 0, 4, {22, 22, 22}, "EZ30", "", "", 28, 1, {0, 2, 4}, {180, 180, 180}, {2, 2, 2}, {0, 0, 0}, 0x4000},
    {30, {3, 3, 3}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "EZ32", "", "", 35, 0, {0, 0, 0}, {0, 0, 0}, {160, 160, 160}, {2, 1, 0}},
    {32, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "", "EZ32", "", 9, 0, {0, 0, 0}, {0, 0, 0}, {100, 100, 175}, {2, 1, 1}},
    {34, {Alone, 6, 6}, {1, 1, 1}, 1, 1, 4, {2, 2, 20}, "EZ15", "EZ15", "", 15, 0, {0, 0, 0}, {0, 0, 0}, {50, 50, 100}, {0, 0, 0}, 0x6004},
    {35, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {0, 0, 0}, "EZ19", "", "EZ16", 40, 5, {-4, -6, -8}, {60, 60, 120}, {0, 0, 0}, {0, 0, 0}, 0x200000, 0x400000},
    {36, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "", "", "EZ17", 29, 1, {3, 6, 10}, {120, 120, 120}, {0, 0, 0}, {0, 0, 0}},
    {39, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "", "EZ09", "", 9, 0, {0, 0, 0}, {0, 0, 0}, {40, 60, 60}, {2, 2, 1}},
    {45, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EZ20", "", "EZ39", 43, 11, {2, 4, 6}, {120, 120, 180}, {0, 0, 0}, {0, 0, 0}},
    {55, {6, 6, 6}, {1, 1, 1}, 1, 0, 4, {12, 12, 12}, "EZ37", "", "", 34, 0, {0, 0, 0}, {60, 120, 120}, {2, 3, 4}, {2, 4, 6}, 0, 0x20000},
    {61, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {23, 23, 23}, "EZ37", "EZ37", "", 30, 0, {0, 0, 0}, {0, 0, 0}, {1, 3, 10}, {0, 0, 0}, 0, 0x2000},
    {63, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {12, 12, 12}, "EILU", "", "", 22, 0, {0, 0, 0}, {60, 120, 120}, {2, 3, 4}, {2, 4, 6}},
    {64, {6, 9, 12}, {2, 2, 2}, 1, 0, 4, {13, 13, 13}, "EILU", "EILE", "", 31, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0x4},
    {65, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {4, 4, 4}, "EZ19", "", "", 17, 0, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}},  // by day, no weather
    {66, {6, 9, 12}, {2, 2, 2}, 1, 0, 4, {13, 13, 13}, "EILU", "EILE", "", 43, 0, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {0, 0, 0}, 0x4},
    {69, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {14, 14, 14}, "EILU", "", "", 40, 0, {0, 0, 0}, {60, 120, 180}, {0, 0, 0}, {0, 0, 0}},
    {71, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {25, 25, 25}, "EILU", "EZ12", "", 29, 0, {0, 0, 0}, {0, 0, 0}, {6, 10, 14}, {0, 0, 0}, 0x4200},
    {72, {6, 6, 6}, {1, 1, 1}, 1, 0, 4, {26, 26, 26}, "EILU", "EILE", "", 42, 0, {0, 0, 0}, {0, 0, 0}, {Skip, Skip, Skip}, {5, 10, 15}, 0xC0204200, 0x30000000},
    {73, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "ERUC", "", "", 33, 24, {2, 3, 4}, {60, 120, 120}, {0, 0, 0}, {0, 0, 0}, 0, 0, 6},
    {74, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "ERUC", "", "", 13, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {75, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "ERUC", "", "EZ39", 42, 63, {25, 33, 50}, {120, 180, 240}, {0, 0, 0}, {0, 0, 0}},
    {76, {6, 6, 6}, {1, 1, 1}, 2, 0, 2, {2, 2, 2}, "ERUC", "EZ00", "", 24, 0, {0, 0, 0}, {0, 0, 0}, {200, 400, 800}, {0, 0, 0}},
    {77, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "ERUC", "", "", 36, 81, {5, 5, 5}, {60, 120, 180}, {0, 0, 0}, {0, 0, 0}, 0, 0, 7},
    {78, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {16, 16, 16}, "ERUC", "", "", 27, 0, {0, 0, 0}, {0, 0, 0}, {30, 50, 80}, {1, 1, 1}},
    {80, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "ERUC", "", "EZ40", 39, 82, {1, 1, 1}, {60, 120, 180}, {0, 0, 0}, {0, 0, 0}},
    {83, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {16, 16, 16}, "EISP", "", "", 27, 0, {0, 0, 0}, {0, 0, 0}, {20, 30, 40}, {4, 4, 4}},
    {84, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {4, 4, 4}, "EZ27", "", "", 21, 0, {0, 0, 0}, {0, 0, 0}, {1, 4, 4}, {0, 0, 0}},  // by day
    {85, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EISP", "", "EIAR", 2, 24, {2, 3, 4}, {60, 120, 120}, {0, 0, 0}, {0, 0, 0}},
    {86, {6, 12, 24}, {0, 0, 0}, 1, 1, 4, {29, 29, 29}, "EISP", "EISP", "", 40, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {87, {7, 7, 7}, {2, 2, 2}, 0, 0, 4, {19, 19, 19}, "EZ07", "", "", 23, 0, {0, 0, 0}, {0, 0, 0}, {80, 80, 80}, {2, 1, 0}},
    {88, {6, 6, 6}, {2, 2, 2}, 1, 0, 4, {0, 0, 0}, "EISP", "", "", 40, 5, {-6, -8, -10}, {60, 60, 120}, {0, 0, 0}, {0, 0, 0}, 0, 0, 7},
    {90, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, "EISP", "", "EMIF", 3, 23, {0, 0, 0}, {60, 60, 120}, {0, 0, 0}, {0, 0, 0}},
    {91, {Alone, Alone, Alone}, {0, 0, 0}, 0, 0, 0, {30, 30, 30}, "EISP", "", "EIFM", 36, 83, {6, 8, 10}, {120, 240, 360}, {0, 0, 0}, {0, 0, 0}},
    {92, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {16, 16, 16}, "EIST", "EIST", "", 9, 0, {0, 0, 0}, {0, 0, 0}, {100, 200, 300}, {4, 4, 4}},
    {93, {6, 6, 6}, {0, 0, 0}, 1, 0, 4, {31, 31, 31}, "ECHC", "ECHC", "", 20, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {Skip, Skip, Skip}},
    {94, {6, 6, 6}, {0, 0, 0}, 1, 0, 4, {31, 31, 31}, "ECHC", "ECHC", "", 20, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {Skip, Skip, Skip}},
    {95, {6, 6, 6}, {0, 0, 0}, 1, 0, 4, {31, 31, 31}, "ECHC", "ECHC", "", 20, 0, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {Skip, Skip, Skip}},
    {96, {6, 6, 6}, {0, 0, 0}, 1, 0, 4, {31, 31, 31}, "ECHC", "ECHC", "", 20, 0, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {Skip, Skip, Skip}},
    {97, {6, 6, 6}, {0, 0, 0}, 2, 0, 4, {31, 31, 31}, "ECHC", "ECHC", "", 20, 0, {0, 0, 0}, {0, 0, 0}, {Skip, Skip, Skip}, {Skip, Skip, Skip}},
    {100, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {32, 32, 32}, "ECHC", "", "", 36, 0, {0, 0, 0}, {0, 0, 0}, {Skip, Skip, Skip}, {0, 0, 0}},
    {101, {6, 6, 6}, {2, 2, 2}, 0, 0, 4, {16, 16, 16}, "ECHW", "ECHW", "", 9, 0, {0, 0, 0}, {0, 0, 0}, {50, 100, 150}, {4, 4, 4}},
    {102, {6, 12, 18}, {2, 2, 2}, 1, 0, 4, {34, 34, 34}, "EZ19", "EZ25", "", 18, 0, {0, 0, 0}, {0, 0, 0}, {50, 40, 33}, {0, 0, 0}, 0x4200},
};

// Spells that create: what, how many, with which experience, for how long, where.
struct CreateRow {
    int spell;
    int kind;
    // An empty code marks the two golem spells, 49 and 79, whose type depends on the power and is
    // worked out in the test.
    const char* code;
    std::array<int, 4> count;  // powers 0..3
    // What B() holds when the side has no living hero. With one, a share is taken off, as a later
    // test shows.
    std::array<int, 4> experience;
    // Three entries only, although count and experience have four; power 3 is read from the last
    // one.
    P3 seconds;
    const char* cast;
    const char* target;
    int sound;
    int c = 0;
};
// The fourth count and experience are read only for the spells that ArrivesAtPowerThree names. For
// the others they repeat the third or are plain fillers, and changing them changes no check. Rows
// of kind 7 have neither their counts nor their experience compared.
const CreateRow Creations[] = {
    {13, 6, "AUIX", {1, 1, 1, 1}, {0, 20, 40, 80}, {0, 0, 0}, "", "EZ08", 16},
    {14, 6, "AUBX", {1, 1, 1, 1}, {0, 20, 40, 80}, {0, 0, 0}, "", "EZ08", 16},
    {16, 7, "BMBP", {1, 1, 1, 1}, {0, 0, 0, 0}, {60, 120, 180}, "", "EZ05", 19},
    {17, 6, "AUJX", {1, 1, 1, 1}, {0, 20, 40, 80}, {0, 0, 0}, "", "EZ08", 16},
    {22, 6, "AUGX", {1, 1, 1, 1}, {40, 80, 160, 160}, {0, 0, 0}, "", "EZ08", 17},  // choice 2
    {31, 6, "AAEF", {1, 1, 1, 1}, {0, 40, 80, 80}, {0, 0, 0}, "", "EZ14", 32},
    {33, 6, "AASP", {1, 1, 1, 1}, {0, 10, 20, 20}, {0, 0, 0}, "", "EZ14", 5},
    {37, 6, "AEDX", {1, 1, 1, 1}, {0, 20, 40, 40}, {0, 0, 0}, "", "EZ18", 34},
    {38, 7, "BWBR", {1, 1, 1, 1}, {0, 0, 0, 0}, {600, 1200, 1800}, "", "EZ18", 28},
    {40, 6, "AWJX", {1, 1, 1, 1}, {0, 20, 40, 40}, {0, 0, 0}, "", "EZ18", 33},
    {42, 6, "AAEF", {1, 1, 1, 1}, {0, 80, 160, 160}, {0, 0, 0}, "", "EZ14", 32, 2},  // choice 2
    {46, 6, "AAIX", {1, 1, 1, 1}, {0, 10, 20, 20}, {0, 0, 0}, "", "EZ34", 5},
    {49, 7, "", {1, 1, 1, 1}, {0, 0, 0, 0}, {600, 720, 900}, "", "EZ35", 24},
    {51, 6, "AAGX", {1, 1, 1, 1}, {0, 10, 20, 20}, {0, 0, 0}, "", "EZ34", 5},
    {53, 6, "AVBX", {1, 2, 3, 4}, {0, 10, 20, 40}, {0, 0, 0}, "", "EZ34", 5},
    {54, 7, "BMCP", {1, 1, 1, 1}, {0, 0, 0, 0}, {60, 120, 180}, "", "EZ36", 42},
    {57, 6, "AAIM", {1, 1, 1, 1}, {0, 20, 40, 80}, {0, 0, 0}, "", "EZ34", 38},
    {58, 6, "AAEY", {1, 2, 3, 3}, {0, 20, 40, 40}, {30, 60, 90}, "", "EZ34", 37},
    {60, 6, "AVIX", {1, 2, 3, 4}, {20, 40, 80, 160}, {0, 0, 0}, "", "EZ34", 32},
    {62, 6, "AADE", {1, 1, 1, 1}, {40, 80, 160, 320}, {0, 0, 0}, "", "EZ35", 21},
    {67, 24, "AHIX", {4, 6, 8, 8}, {0, 0, 0, 0}, {120, 180, 240}, "", "EZ34", 42},  // race 0
    {68, 24, "AADR", {1, 1, 1, 1}, {0, 0, 0, 0}, {120, 180, 240}, "", "EZ34", 44},
    {70, 6, "AUXX", {1, 1, 1, 1}, {0, 20, 40, 40}, {0, 0, 0}, "", "EZ08", 16},
    {79, 7, "", {1, 1, 1, 1}, {0, 0, 0, 0}, {600, 720, 900}, "ERUC", "EZ35", 24},
    {82, 6, "AAEE", {1, 1, 1, 1}, {0, 40, 80, 80}, {0, 0, 0}, "ERUC", "EZ34", 32, 2},
    {89, 7, "BWIC", {1, 1, 1, 1}, {0, 0, 0, 0}, {600, 1200, 1800}, "", "EISP", 28},
};
// clang-format on

// Powers at which a summoning may arrive one level higher, beside a portal or circle.
bool ArrivesAtPowerThree(int spell) {
    // Spells listed here are cast at power 3 too, so their rows need a true fourth entry: spell 53
    // then expects 4 units with 40 experience, against 3 with 20 at power 2.
    for (int s : {13, 14, 17, 53, 57, 60, 62}) {
        if (s == spell) return true;
    }
    return false;
}

TEST_F(SpellRoutines, EverySpellPostsTheRecordItsRowGives) {
    // Marks each spell number as a row or a list below deals with it. The last loop of the test
    // then fails for any number left unmarked, so a newly added spell cannot slip by without an
    // expectation.
    std::array<bool, SpellCount> covered{};
    for (const TargetRow& row : Targets) {
        covered[row.spell] = true;
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(::testing::Message() << "spell " << row.spell << " power " << p);
            const auto posted = Cast(row.spell, p);
            // Ends the whole test when the count differs, because the line after it reads the
            // first element.
            ASSERT_EQ(posted.size(), 1u);
            const SpellEffectRecord& r = posted[0];
            EXPECT_EQ(r.casterId, caster->id);
            EXPECT_EQ(r.stage, 1);
            EXPECT_EQ(r.spell, row.spell);
            if (row.radius[p] == Alone) {
                EXPECT_EQ(r.radius, 0);
                ASSERT_EQ(r.targetCount, 1);
                // The record keeps target ids as signed 16-bit numbers, so the caster's id is
                // narrowed the same way before comparing.
                EXPECT_EQ(r.targetIds[0], static_cast<int16_t>(caster->id));
            } else {
                EXPECT_EQ(r.radius, row.radius[p]);
                EXPECT_EQ(r.targetCount, 0);
                EXPECT_EQ(r.sideFilter, row.sides[p]);
                EXPECT_EQ(r.objectFilter, row.objects);
                EXPECT_EQ(r.casterAllowed, row.allowed);
                EXPECT_EQ(r.lifeFilter, row.life);
            }
            EXPECT_EQ(r.kind, row.kind[p]);
            EXPECT_EQ(r.casterEffect, C(row.cast));
            EXPECT_EQ(r.targetEffect, C(row.target));
            EXPECT_EQ(r.visualCode, C(row.visual));
            EXPECT_EQ(r.sound, row.sound);
            EXPECT_EQ(r.slots[0][0], row.w0);
            EXPECT_EQ(r.slots[0][1], row.w1[p]);
            EXPECT_EQ(r.duration, static_cast<uint32_t>(row.seconds[p]) * 1000u);
            // A() and B() are unsigned 16-bit words, so the row's int is narrowed to match. Skip
            // has to be tested before that, since the narrowed -999 would be compared as 64537.
            if (row.a[p] != Skip) EXPECT_EQ(r.A(), static_cast<uint16_t>(row.a[p]));
            if (row.b[p] != Skip) EXPECT_EQ(r.B(), static_cast<uint16_t>(row.b[p]));
            EXPECT_EQ(r.excludedFlags, row.excluded);
            EXPECT_EQ(r.requiredFlags, row.required);
            EXPECT_EQ(r.colour, row.colour);
            // Spell 29 is the odd one. At power 0 its first slot still holds the word 1, with 0
            // beside it, yet slotCount is 0; at powers 1 and 2 it counts two slots. Every other
            // row with a nonzero w0 counts one.
            const bool slotted = row.w0 != 0 && !(row.spell == 29 && p == 0);
            EXPECT_EQ(r.slotCount, slotted ? (row.spell == 29 ? 2 : 1) : 0);
            // The 6 is the aura radius that SetUp writes into the caster's record. Change one and
            // the other must follow.
            if (row.kind[p] == 16) EXPECT_EQ(r.C(), 6) << "missiles fly within the aura";
        }
    }
    for (const CreateRow& row : Creations) {
        covered[row.spell] = true;
        // Power 3 is tried only where a summoning can reach it, otherwise the loop stops after
        // power 2.
        for (int p = 0; p < (ArrivesAtPowerThree(row.spell) ? 4 : 3); ++p) {
            SCOPED_TRACE(::testing::Message() << "spell " << row.spell << " power " << p);
            const auto posted = Cast(row.spell, p);
            ASSERT_EQ(posted.size(), 1u);
            const SpellEffectRecord& r = posted[0];
            EXPECT_EQ(r.kind, row.kind);
            // Used only when the row's code is empty: spell 49 at power 1 is expected to create
            // BWGS.
            const char* golem = p == 0 ? "BWGC" : p == 1 ? "BWGS" : "BWGI";
            EXPECT_EQ(r.typeCode, C(row.code[0] != 0 ? row.code : golem));
            EXPECT_EQ(r.targetEffect, C(row.target));
            EXPECT_EQ(r.casterEffect, C(row.cast));
            EXPECT_EQ(r.sound, row.sound);
            // Clamped because seconds has no entry for power 3; without it that power would read
            // past the array.
            EXPECT_EQ(r.duration, static_cast<uint32_t>(row.seconds[std::min(p, 2)]) * 1000u);
            EXPECT_EQ(r.cellX[0], 9);
            EXPECT_EQ(r.cellY[0], 14);
            // For kind 7, which creates a building, the count, experience and C() have no
            // expectation here.
            if (row.kind != 7) {
                EXPECT_EQ(r.A(), row.count[p]);
                // Read as signed, since the hero's share can take it below 0.
                EXPECT_EQ(static_cast<int16_t>(r.B()), row.experience[p]);
                EXPECT_EQ(r.C(), row.c);
                // Every unit's entry holds the place.
                for (int i = 0; i < row.count[p]; ++i) {
                    // At power 2 spell 53 creates three units, so entries 0 to 2 must each hold
                    // the cell, not just the first.
                    EXPECT_EQ(r.cellX[i], 9);
                    EXPECT_EQ(r.cellY[i], 14);
                }
            }
        }
    }
    // The item spells and the two dialog spells post no record.
    for (int spell : {43, 44, 47, 50, 52, 81, 99}) {
        covered[spell] = true;
        // One power is enough here, as the check is only that no record arrives.
        EXPECT_TRUE(Cast(spell, 1).empty()) << spell;
    }
    // Told apart below, and Drain Mana with the abilities.
    for (int spell : {9, 20, 41, 48, 56, 59, 98}) covered[spell] = true;
    // Names the spell number that neither table nor either list has marked.
    for (int spell = 0; spell < SpellCount; ++spell) EXPECT_TRUE(covered[spell]) << spell;
}

TEST_F(SpellRoutines, SpellsWithWorkOfTheirOwn) {
    // Sunshine: fine day, then the caster healed without a second sound.
    auto posted = Cast(9, 1);
    // The order of the two records is part of the check: the weather comes first and carries the
    // sound, the healing follows with sound 0.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].kind, 4);
    EXPECT_EQ(posted[0].A(), 0);
    EXPECT_EQ(posted[0].sound, 10);
    EXPECT_EQ(posted[1].kind, 2);
    EXPECT_EQ(posted[1].A(), 75);
    EXPECT_EQ(posted[1].sound, 0);
    EXPECT_EQ(posted[1].casterEffect, FourCC("EZ11"));
    EXPECT_EQ(posted[1].targetIds[0], static_cast<int16_t>(caster->id));
    // Change Weather takes the dialog's choice.
    posted = Cast(41, 0, 3);
    ASSERT_EQ(posted.size(), 1u);
    // The 3 was passed as the cast's value, the second parameter word, and comes back unchanged in
    // A().
    EXPECT_EQ(posted[0].A(), 3);
    // Call the Dead without corpses around posts nothing.
    EXPECT_TRUE(Cast(20, 2).empty());
    // Blink: the caster moves to a free cell within its aura.
    posted = Cast(56, 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, 18);
    EXPECT_EQ(posted[0].targetIds[0], static_cast<int16_t>(caster->id));
    // The caster stands at (12, 12), and each axis is checked on its own: cells 5 to 19 pass.
    EXPECT_LE(std::abs(posted[0].cellX[0] - 12), 7);
    EXPECT_LE(std::abs(posted[0].cellY[0] - 12), 7);
    // Life Ward while a death ward works: nothing.
    const int32_t ward[EffectDataWords] = {62, 1};
    // Word 0 is 62, the same word that spell 11's own row expects in its slot, and the words after
    // the 1 are zero. With this effect already on the caster, the cast that normally posts one
    // record posts none.
    AddEffect(caster, ward, 100000, nullptr, 11);
    EXPECT_TRUE(Cast(11, 0).empty());
    // Gem of Wisdom raises the side's chance bonus.
    Cast(74, 2);
    // The bonus lives in the shared spell state, not in the record, so it is read there. SetUp
    // resets that state, which keeps casts of other tests out of this number.
    EXPECT_EQ(GetSpellsState().chanceBonus[0], 40);
}

TEST_F(SpellRoutines, EdgesOfTheirValues) {
    // Without an aura the caster alone is cured, warded and armed.
    caster->record.SetU8(unit_record::AuraRadius, 0);
    // At power 1 each of these four has a radius of 6 in the table above. With an aura of 0 they
    // fall back to a radius of 0 and a single listed target.
    for (int spell : {4, 6, 26, 28}) {
        const auto posted = Cast(spell, 1);
        ASSERT_EQ(posted.size(), 1u) << spell;
        EXPECT_EQ(posted[0].radius, 0);
        EXPECT_EQ(posted[0].targetCount, 1) << spell;
    }
    // Morphs never change a stat by 0; Learn Spell at power 0 needs 95.
    for (int i = 0; i < 200; ++i) {
        for (int spell : {93, 94, 95, 96, 97}) {
            const auto posted = Cast(spell, i % 3);
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_NE(posted[0].B(), 0) << spell;
        }
        const auto posted = Cast(72, i % 3);
        // 19 is the highest transform index the record reader accepts; the byte test below shows
        // 20 being refused.
        EXPECT_LE(posted[0].A(), 19);
    }
    int learned = 0;
    // A() is 1 for a spell learned and 0 otherwise, so the sum counts successes. One in 17 makes
    // about 24 of 400, and the bounds of 1 to 59 leave wide room for chance.
    for (int i = 0; i < 400; ++i) learned += Cast(100, 0)[0].A();
    EXPECT_GT(learned, 0);
    EXPECT_LT(learned, 60) << "about one roll in 17";
}

// The summoned units' experience is what the creation adds on its own taken off: a living hero
// makes it negative for the spells that give none.
const Unit* g_hero = nullptr;
}  // namespace

// Takes the place of the game's function at link time, so it has to stand outside the unnamed
// namespace. It answers null until a test sets g_hero, which is why the creation rows see the full
// experience.
const Unit* GetSideHeroUnit(int) {
    return g_hero;
}
// A fixed bonus for any hero, so that the share can be worked out from GetLevelValueA(40) in the
// test below.
int GetHeroBonus(const Unit*, int) {
    return 40;
}

namespace {

// Casts the same summoning at two powers with a hero present and expects the row's experience less
// the hero's share.
TEST_F(SpellRoutines, ALivingHeroesShareOfTheExperienceIsTakenOff) {
    g_hero = caster;
    const int h = GetLevelValueA(40);
    // With a share of 0 the two checks below would pass even if nothing were taken off.
    ASSERT_GT(h, 0);
    auto posted = Cast(13, 0);
    ASSERT_EQ(posted.size(), 1u);
    // Row 13 gives 0 at power 0, so only the negative share is left; at power 3 the row's 80 is
    // reduced by the same amount.
    EXPECT_EQ(static_cast<int16_t>(posted[0].B()), -h);
    posted = Cast(13, 3);
    EXPECT_EQ(static_cast<int16_t>(posted[0].B()), 80 - h);
    // The pointer is global: left set, it would lower the experience that other tests expect and
    // outlive the unit it points to.
    g_hero = nullptr;
}

}  // namespace

namespace {

// Pins the layout that machines exchange: fields are written, looked up at fixed byte offsets,
// read back, and then spoiled one byte at a time.
TEST(SpellEffectRecordBytes, FieldsSitAtTheirOffsetsAndTheCheckRefusesWhatIsOutOfRange) {
    SpellEffectRecord r;
    r.casterId = 1200;
    r.side = 2;
    r.spell = 90;
    r.targetCount = 1;
    r.targetSides[0] = 2;
    r.slots[0][0] = 23;
    r.slots[1][5] = -7;
    // Four different bytes, so a swapped byte order or an offset off by one shows up.
    r.duration = 0x01020304;
    r.kind = 26;
    r.A() = 19;
    r.hostStamp = 0xCAFEBABE;
    r.noCasterY = -3;
    uint8_t b[SpellEffectRecordSize];
    WriteSpellEffectRecord(r, b);
    EXPECT_EQ(tess::bytes::LoadU32(b + 85), 23u);
    // Slots lie one after the other as six words of four bytes: the second slot's word 5 is at 85
    // + (6 + 5) * 4 = 129.
    EXPECT_EQ(static_cast<int32_t>(tess::bytes::LoadU32(b + 129)), -7);
    EXPECT_EQ(tess::bytes::LoadU32(b + 137), 0x01020304u);
    EXPECT_EQ(tess::bytes::LoadU16(b + 149), 26);
    EXPECT_EQ(tess::bytes::LoadU32(b + 301), 0xCAFEBABEu);
    EXPECT_EQ(static_cast<int32_t>(tess::bytes::LoadU32(b + 317)), -3);
    SpellEffectRecord back;
    std::string why;
    ASSERT_TRUE(ReadSpellEffectRecord(b, sizeof b, back, &why)) << why;
    EXPECT_EQ(back.slots[1][5], -7);
    EXPECT_EQ(back.hostStamp, 0xCAFEBABEu);

    // One byte to overwrite, the value the reader must refuse there, and the name shown if it does
    // not.
    struct Bad {
        size_t at;
        uint8_t value;
        const char* what;
    };
    const Bad bad[] = {{3, 2, "stage"},         {4, 3, "slots"},   {5, 25, "count"},
                       {6, 105, "spell"},       {149, 35, "kind"}, {153, 20, "transform index"},
                       {13, 7, "target's side"}};
    for (const Bad& c : bad) {
        // Each case starts from the valid bytes again; otherwise the first bad byte would make all
        // later cases pass.
        uint8_t copy[SpellEffectRecordSize];
        std::copy(b, b + sizeof b, copy);
        copy[c.at] = c.value;
        EXPECT_FALSE(ReadSpellEffectRecord(copy, sizeof copy, back, &why)) << c.what;
    }
    // The ability number is accepted although 105 was refused above. The bytes are then valid, so
    // the last check, with one byte less, can only be refused for its size.
    b[6] = AbilitySpellNumber;
    EXPECT_TRUE(ReadSpellEffectRecord(b, sizeof b, back, &why)) << "an ability's records";
    EXPECT_FALSE(ReadSpellEffectRecord(b, sizeof b - 1, back, &why));
}

}  // namespace
