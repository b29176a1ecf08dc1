// The spells' routines: every spell is a row of one table (who is targeted, what the effect
// records hold, how long they last, which effects and sound show it) read by one routine that
// posts the spell's record as message 503; only the spells whose work differs have code of their
// own.
#include "heroes/spells/spell_routines.h"

#include <algorithm>
#include <initializer_list>

#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "heroes/abilities/abilities.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle_screen.h"
#include "heroes/hero_dialogs.h"
#include "heroes/spells/item_spells.h"
#include "heroes/spells/spell_casting.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/free_cell.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"
#include "worldmessages/effect_bounds.h"

using tess::bytes::FourCC;

namespace {

// A value by power level 0, 1, 2 (a higher power reads the last).
struct PV {
    // Held by power and read through operator[], which does the clamping; reading v directly skips
    // it.
    int32_t v[3];
    // Not explicit on purpose: it lets a table row write a plain number, as in .a = 4, for a value
    // that is the same at every power.
    constexpr PV(int32_t a = 0) : v{a, a, a} {}
    constexpr PV(int32_t a, int32_t b, int32_t c) : v{a, b, c} {}
    // Power 3 reads v[2] and a negative power reads v[0], so callers may index with an unclamped
    // power.
    int32_t operator[](int p) const { return v[std::clamp(p, 0, 2)]; }
};

// Who a record targets: R is the caster's aura radius, at most 19.
enum class Area : uint8_t {
    None,            // no target search (weather, placements, summons)
    Caster,          // the caster alone
    Aura,            // radius R
    AuraOrCaster,    // radius R, the caster alone when R is 0
    Cure,            // R / 2 at power 0, R above; the caster alone when that is 0
    CasterThenAura,  // the caster alone at power 0, radius R above
    Fixed,           // a radius of its own
    AuraTimesP1,     // (P + 1) x R
    AuraDoubling,    // R, 2R, 4R
    Scare,           // R + R x P / 2
    WholeMap,        // radius 255
};

// What a row's spell does besides the common record.
enum class Special : uint8_t {
    None,
    Summon,      // kind 6 (or 24 for illusions): units at the planned cell
    Place,       // kind 7: a building at the picked cell
    HealBonus,   // A + 50 with the side's healing flag
    Sunshine,    // two records
    LifeWard,    // nothing while a death ward works
    CallDead,    // corpses within R become skeletons
    Champion,    // summon by the dialog's choice
    Elemental,   // summon by the dialog's choice
    Weather,     // A is the dialog's choice
    Acquire,     // message 260, then the record
    Blink,       // a free cell within R
    HomePortal,  // a free cell by the side's start
    LightDark,   // A by the time of day and the weather
    Storm,       // A by the time of day and the power
    Mutate,      // A from the illusion skill
    Transform,   // A from dice
    GemWisdom,   // the side's chance bonus as well
    Morph,       // B from dice, never 0
    MorphTower,  // A and B from dice
    LearnSpell,  // A from a roll
    Elsewhere,   // built with the abilities and the item spells
};

// One spell's data. The table fills it with designated initializers, which must follow the order
// of declaration, so moving a field here breaks the rows that name it. A field left out keeps the
// default given here.
struct SpellRow {
    // Lookups use the position in Rows, not this number, so a row must stand at the index it
    // names. The assertion after the table compares only the number of rows.
    uint8_t spell = 0;
    Area area = Area::None;
    // Read only with Area::Fixed.
    uint8_t fixedRadius = 0;
    // By power, since a spell may widen its choice: spell 12 takes friends at power 0 and 1 and
    // all sides at 2.
    PV sides = SidesAll;
    uint8_t objects = ObjectsAll;
    uint8_t casterAllowed = 0;
    uint8_t life = LifeAny;
    // Both masks are copied into the record unchanged.
    uint32_t excluded = 0;
    uint32_t required = 0;
    // How many of slot0 and slot1 count at each power. Spell 29 has {0, 2, 2}: no slot at power 0,
    // both from power 1 on.
    PV slots = 0;
    // Six words, each with its own value by power. Spell 1 writes {23, 0, {30, 40, 50}, 0, {6, 8,
    // 10}}, which at power 1 becomes 23, 0, 40, 0, 8, 0.
    PV slot0[6] = {};
    PV slot1[6] = {};
    // RecordOfRow turns this into milliseconds.
    PV seconds = 0;
    // Four-letter codes here and below; a null pointer becomes code 0 in the record.
    const char* visual = nullptr;
    const char* cast = nullptr;
    const char* onTarget = nullptr;
    uint8_t sound = 0;
    // The kind may change with the power: spell 4 is kind 3 at power 0 and 1 and kind 20 at 2.
    // Summon and Place rows leave it 0 because BuildSpellEffects sets theirs.
    PV kind = 0;
    // Starting values of the record's A, B and C. The special's code may replace them, and for
    // kind 16 C is replaced by the caster's aura radius.
    PV a = 0;
    PV b = 0;
    PV c = 0;
    int16_t colour = -1;
    const char* type = nullptr;
    Special special = Special::None;
    // Also decides what power 3 does: a count that differs between power 0 and 2 gains one more
    // unit, a constant one stays as it is.
    PV count = 0;           // summons: units at power 0..2
    PV t = 0;               // summons: the experience they end with
    int32_t t3 = -1;        // T at power 3 (beside a portal or circle), -1 as at power 2
    bool pgax = false;      // + 20 experience with "PGAX"
    bool illusion = false;  // kind 24
};

// Short names that keep each table row on one line: F and E go into sides, U and B into objects.
constexpr uint8_t F = SidesFriends, E = SidesEnemies, U = ObjectsUnits, B = ObjectsBuildings;
constexpr uint8_t Alive = LifeAlive, Hurt = LifeHurt, Dead = LifeDead;

// clang-format off
const SpellRow Rows[] = {
    {.spell = 0, .area = Area::Caster, .slots = 1, .slot0 = {24, {1, 2, 3}}, .seconds = {30, 60, 90}, .visual = "EZ03", .cast = "EZ00", .sound = 2},
    {.spell = 1, .area = Area::Caster, .slots = 1, .slot0 = {23, 0, {30, 40, 50}, 0, {6, 8, 10}}, .seconds = {30, 60, 90}, .visual = "EZ04", .cast = "EZ00", .sound = 3},
    {.spell = 2, .area = Area::Caster, .slots = 1, .slot0 = {10, {2, 4, 6}}, .seconds = {30, 60, 90}, .visual = "EZ10", .cast = "EZ00", .sound = 1},
    {.spell = 3, .area = Area::Caster, .cast = "EZ11", .sound = 11, .kind = 2, .a = {50, 150, 250}, .special = Special::HealBonus},
    {.spell = 4, .area = Area::Cure, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .cast = "EZ20", .onTarget = "EZ20", .sound = 15, .kind = {3, 3, 20}, .a = {0, 0, 50}},
    {.spell = 5, .area = Area::Caster, .slots = 1, .slot0 = {7, {2, 4, 6}}, .seconds = {60, 120, 180}, .visual = "EBLS", .cast = "EZ20", .sound = 8},
    {.spell = 6, .area = Area::AuraOrCaster, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .excluded = 0x08000000, .slots = 1, .slot0 = {6, {8, 10, 12}}, .seconds = {60, 120, 240}, .visual = "EZ22", .cast = "EZ20", .sound = 7},
    {.spell = 7, .area = Area::Aura, .sides = F, .objects = U, .casterAllowed = 1, .life = Hurt, .cast = "EZ11", .onTarget = "EZ11", .sound = 11, .kind = 2, .a = {50, 100, 200}, .special = Special::HealBonus},
    {.spell = 8, .area = Area::Aura, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .excluded = 0x4, .slots = 1, .slot0 = {5, {2, 3, 4}}, .seconds = 60, .visual = "EZ23", .cast = "EZ20", .sound = 12},
    {.spell = 9, .cast = "EZ19", .sound = 10, .kind = 4, .special = Special::Sunshine},
    {.spell = 10, .area = Area::WholeMap, .sides = F, .objects = U, .casterAllowed = 1, .life = Hurt, .cast = "EZ11", .onTarget = "EZ11", .sound = 11, .kind = 20, .a = {50, 150, 500}, .special = Special::HealBonus},
    {.spell = 11, .area = Area::Caster, .slots = 1, .slot0 = {62, 1}, .seconds = {120, 180, 240}, .visual = "EZ24", .cast = "EZ20", .sound = 13, .special = Special::LifeWard},
    {.spell = 12, .area = Area::Aura, .sides = {F, F, SidesAll}, .objects = U, .life = Dead, .excluded = 0x4004, .cast = "EZ20", .onTarget = "EZ13", .sound = 14, .kind = 5},
    {.spell = 13, .onTarget = "EZ08", .sound = 16, .type = "AUIX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .t3 = 80},
    {.spell = 14, .onTarget = "EZ08", .sound = 16, .type = "AUBX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .t3 = 80},
    {.spell = 15, .area = Area::AuraTimesP1, .sides = E, .objects = U, .life = Alive, .required = 0x18FB, .cast = "EZ19", .onTarget = "EZ25", .sound = 18, .kind = 13, .a = 4},
    {.spell = 16, .seconds = {60, 120, 180}, .onTarget = "EZ05", .sound = 19, .type = "BMBP", .special = Special::Place},
    {.spell = 17, .onTarget = "EZ08", .sound = 16, .type = "AUJX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .t3 = 80},
    {.spell = 18, .area = Area::Aura, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .excluded = 0x44000, .slots = 1, .slot0 = {60, {1, 2, 3}}, .seconds = 60, .visual = "EZ26", .cast = "EZ27", .sound = 20},
    {.spell = 19, .cast = "EZ27", .sound = 21, .kind = 4, .a = 3},
    {.spell = 20, .cast = "EZ27", .onTarget = "EZ08", .sound = 22, .kind = 21, .type = "AUIX", .special = Special::CallDead, .t = {0, 20, 40}},
    {.spell = 21, .area = Area::Fixed, .fixedRadius = 7, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "EZ07", .sound = 23, .kind = 19, .a = 80, .b = {2, 1, 0}, .c = 4},
    {.spell = 22, .onTarget = "EZ08", .sound = 17, .special = Special::Champion, .count = 1, .t = {40, 80, 160}},
    {.spell = 23, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .sound = 27, .kind = 16, .a = {20, 30, 40}, .b = 3, .type = "EMF0"},
    {.spell = 24, .area = Area::Aura, .sides = F, .objects = U, .life = Alive, .cast = "EZ30", .onTarget = "EF01", .sound = 15, .kind = 17, .a = {10, 15, 20}, .b = {10, 20, 30}},
    {.spell = 25, .area = Area::Aura, .sides = F, .objects = U, .casterAllowed = 1, .life = Hurt, .cast = "EF04", .onTarget = "EF04", .sound = 11, .kind = 2, .a = {20, 50, 200}},
    {.spell = 26, .area = Area::AuraOrCaster, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .slots = 1, .slot0 = {80, 1}, .seconds = {60, 120, 180}, .visual = "EZ28", .cast = "EZ29", .sound = 25},
    {.spell = 27, .area = Area::Fixed, .fixedRadius = 6, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "EZ06", .sound = 47, .kind = 19, .a = 60, .b = {2, 1, 0}, .c = 3},
    {.spell = 28, .area = Area::AuraOrCaster, .sides = F, .objects = U, .life = Alive, .slots = 1, .slot0 = {23, 0, {20, 25, 30}, 3, {5, 5, 8}}, .seconds = {60, 120, 120}, .visual = "EZ33", .cast = "EZ31", .sound = 26},
    {.spell = 29, .area = Area::Aura, .sides = F, .objects = U, .life = Alive, .excluded = 0x4000, .slots = {0, 2, 2}, .slot0 = {1, {0, 2, 4}}, .slot1 = {5, {0, 1, 2}}, .seconds = 180, .cast = "EZ30", .sound = 28, .kind = 22, .a = 2},
    {.spell = 30, .area = Area::Fixed, .fixedRadius = 3, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "EZ32", .sound = 35, .kind = 19, .a = 160, .b = {2, 1, 0}, .c = 3},
    {.spell = 31, .onTarget = "EZ14", .sound = 32, .type = "AAEF", .special = Special::Summon, .count = 1, .t = {0, 40, 80}, .pgax = true},
    {.spell = 32, .area = Area::Aura, .sides = E, .objects = ObjectsAll, .life = Alive, .onTarget = "EZ32", .sound = 9, .kind = 19, .a = {100, 100, 175}, .b = {2, 1, 1}, .c = 3},
    {.spell = 33, .onTarget = "EZ14", .sound = 5, .type = "AASP", .special = Special::Summon, .count = 1, .t = {0, 10, 20}, .pgax = true},
    {.spell = 34, .area = Area::CasterThenAura, .sides = F, .objects = U, .casterAllowed = 1, .life = Alive, .excluded = 0x6004, .cast = "EZ15", .onTarget = "EZ15", .sound = 15, .kind = {2, 2, 20}, .a = {50, 50, 100}},
    {.spell = 35, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .excluded = 0x200000, .required = 0x400000, .slots = 1, .slot0 = {5, {-4, -6, -8}}, .seconds = {60, 60, 120}, .visual = "EZ16", .cast = "EZ19", .sound = 40},
    {.spell = 36, .area = Area::Caster, .slots = 1, .slot0 = {1, {3, 6, 10}}, .seconds = 120, .visual = "EZ17", .sound = 29},
    {.spell = 37, .onTarget = "EZ18", .sound = 34, .type = "AEDX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .pgax = true},
    {.spell = 38, .seconds = {600, 1200, 1800}, .onTarget = "EZ18", .sound = 28, .type = "BWBR", .special = Special::Place},
    {.spell = 39, .area = Area::Aura, .sides = E, .objects = ObjectsAll, .life = Alive, .onTarget = "EZ09", .sound = 9, .kind = 19, .a = {40, 60, 60}, .b = {2, 2, 1}, .c = 4},
    {.spell = 40, .onTarget = "EZ18", .sound = 33, .type = "AWJX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .pgax = true},
    {.spell = 41, .cast = "EZ19", .sound = 17, .kind = 4, .special = Special::Weather},
    {.spell = 42, .onTarget = "EZ14", .sound = 32, .c = 2, .special = Special::Elemental, .count = 1, .t = {0, 80, 160}, .pgax = true},
    {.spell = 43, .special = Special::Elsewhere},
    {.spell = 44, .special = Special::Elsewhere},
    {.spell = 45, .area = Area::Caster, .slots = 1, .slot0 = {11, {2, 4, 6}}, .seconds = {120, 120, 180}, .visual = "EZ39", .cast = "EZ20", .sound = 43},
    {.spell = 46, .onTarget = "EZ34", .sound = 5, .type = "AAIX", .special = Special::Summon, .count = 1, .t = {0, 10, 20}, .pgax = true},
    {.spell = 47, .special = Special::Elsewhere},
    {.spell = 48, .cast = "EZ20", .sound = 46, .special = Special::Acquire},
    {.spell = 49, .seconds = {600, 720, 900}, .onTarget = "EZ35", .sound = 24, .special = Special::Place},
    {.spell = 50, .special = Special::Elsewhere},
    {.spell = 51, .onTarget = "EZ34", .sound = 5, .type = "AAGX", .special = Special::Summon, .count = 1, .t = {0, 10, 20}, .pgax = true},
    {.spell = 52, .special = Special::Elsewhere},
    {.spell = 53, .onTarget = "EZ34", .sound = 5, .type = "AVBX", .special = Special::Summon, .count = {1, 2, 3}, .t = {0, 10, 20}, .t3 = 40, .pgax = true},
    {.spell = 54, .seconds = {60, 120, 180}, .onTarget = "EZ36", .sound = 42, .type = "BMCP", .special = Special::Place},
    {.spell = 55, .area = Area::Aura, .sides = F, .objects = U, .life = Alive, .required = 0x20000, .seconds = {60, 120, 120}, .cast = "EZ37", .sound = 34, .kind = 12, .a = {2, 3, 4}, .b = {2, 4, 6}, .c = {1, 2, 3}},
    {.spell = 56, .onTarget = "EZ34", .sound = 39, .kind = 18, .special = Special::Blink},
    {.spell = 57, .onTarget = "EZ34", .sound = 38, .type = "AAIM", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .t3 = 80, .pgax = true},
    {.spell = 58, .seconds = {30, 60, 90}, .onTarget = "EZ34", .sound = 37, .type = "AAEY", .special = Special::Summon, .count = {1, 2, 3}, .t = {0, 20, 40}, .pgax = true},
    {.spell = 59, .onTarget = "EZ34", .sound = 38, .kind = 18, .special = Special::HomePortal},
    {.spell = 60, .onTarget = "EZ34", .sound = 32, .type = "AVIX", .special = Special::Summon, .count = {1, 2, 3}, .t = {20, 40, 80}, .t3 = 160, .pgax = true},
    {.spell = 61, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .required = 0x2000, .cast = "EZ37", .onTarget = "EZ37", .sound = 30, .kind = 23, .a = {1, 3, 10}},
    {.spell = 62, .onTarget = "EZ35", .sound = 21, .type = "AADE", .special = Special::Summon, .count = 1, .t = {40, 80, 160}, .t3 = 320, .pgax = true},
    {.spell = 63, .area = Area::Caster, .seconds = {60, 120, 120}, .cast = "EILU", .sound = 22, .kind = 12, .a = {2, 3, 4}, .b = {2, 4, 6}, .c = {1, 2, 2}},
    {.spell = 64, .area = Area::Scare, .sides = E, .objects = U, .life = Alive, .excluded = 0x4, .cast = "EILU", .onTarget = "EILE", .sound = 31, .kind = 13, .a = 0},
    {.spell = 65, .cast = "EZ19", .sound = 17, .kind = 4, .special = Special::LightDark},
    {.spell = 66, .area = Area::Scare, .sides = E, .objects = U, .life = Alive, .excluded = 0x4, .cast = "EILU", .onTarget = "EILE", .sound = 43, .kind = 13, .a = 3},
    {.spell = 67, .seconds = {120, 180, 240}, .onTarget = "EZ34", .sound = 42, .special = Special::Summon, .count = {4, 6, 8}, .illusion = true},
    {.spell = 68, .seconds = {120, 180, 240}, .onTarget = "EZ34", .sound = 44, .type = "AADR", .special = Special::Summon, .count = 1, .illusion = true},
    {.spell = 69, .area = Area::Caster, .seconds = {60, 120, 180}, .cast = "EILU", .sound = 40, .kind = 14},
    {.spell = 70, .onTarget = "EZ08", .sound = 16, .type = "AUXX", .special = Special::Summon, .count = 1, .t = {0, 20, 40}, .pgax = true},
    {.spell = 71, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .excluded = 0x4200, .cast = "EILU", .onTarget = "EZ12", .sound = 29, .kind = 25, .special = Special::Mutate},
    {.spell = 72, .area = Area::Aura, .sides = F, .objects = U, .life = Alive, .excluded = 0xC0204200, .required = 0x30000000, .cast = "EILU", .onTarget = "EILE", .sound = 42, .kind = 26, .b = {5, 10, 15}, .special = Special::Transform},
    {.spell = 73, .area = Area::Caster, .slots = 1, .slot0 = {24, {2, 3, 4}}, .seconds = {60, 120, 120}, .cast = "ERUC", .sound = 33, .colour = 6},
    {.spell = 74, .cast = "ERUC", .sound = 13, .special = Special::GemWisdom},
    {.spell = 75, .area = Area::Caster, .slots = 1, .slot0 = {63, {25, 33, 50}}, .seconds = {120, 180, 240}, .visual = "EZ39", .cast = "ERUC", .sound = 42},
    {.spell = 76, .area = Area::Aura, .sides = F, .objects = B, .life = Hurt, .cast = "ERUC", .onTarget = "EZ00", .sound = 24, .kind = 2, .a = {200, 400, 800}},
    {.spell = 77, .area = Area::Caster, .slots = 1, .slot0 = {81, 5}, .seconds = {60, 120, 180}, .cast = "ERUC", .sound = 36, .colour = 7},
    {.spell = 78, .area = Area::Aura, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "ERUC", .sound = 27, .kind = 16, .a = {30, 50, 80}, .b = 1, .type = "EMC0"},
    {.spell = 79, .seconds = {600, 720, 900}, .cast = "ERUC", .onTarget = "EZ35", .sound = 24, .special = Special::Place},
    {.spell = 80, .area = Area::Caster, .slots = 1, .slot0 = {82, 1}, .seconds = {60, 120, 180}, .visual = "EZ40", .cast = "ERUC", .sound = 39},
    {.spell = 81, .special = Special::Elsewhere},
    {.spell = 82, .cast = "ERUC", .onTarget = "EZ34", .sound = 32, .c = 2, .type = "AAEE", .special = Special::Summon, .count = 1, .t = {0, 40, 80}, .pgax = true},
    {.spell = 83, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .cast = "EISP", .sound = 27, .kind = 16, .a = {20, 30, 40}, .b = 4, .type = "EMIS"},
    {.spell = 84, .cast = "EZ27", .sound = 21, .kind = 4, .special = Special::Storm},
    {.spell = 85, .area = Area::Caster, .slots = 1, .slot0 = {24, {2, 3, 4}}, .seconds = {60, 120, 120}, .visual = "EIAR", .cast = "EISP", .sound = 2},
    {.spell = 86, .area = Area::AuraDoubling, .sides = SidesAll, .objects = U, .casterAllowed = 1, .life = Alive, .cast = "EISP", .onTarget = "EISP", .sound = 40, .kind = 29},
    {.spell = 87, .area = Area::Fixed, .fixedRadius = 7, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "EZ07", .sound = 23, .kind = 19, .a = 80, .b = {2, 1, 0}, .c = 4},
    {.spell = 88, .area = Area::Aura, .sides = E, .objects = U, .life = Alive, .slots = 1, .slot0 = {5, {-6, -8, -10}}, .seconds = {60, 60, 120}, .cast = "EISP", .sound = 40, .colour = 7},
    {.spell = 89, .seconds = {600, 1200, 1800}, .onTarget = "EISP", .sound = 28, .type = "BWIC", .special = Special::Place},
    {.spell = 90, .area = Area::Caster, .slots = 1, .slot0 = {23, 0, {40, 60, 60}, 1, 12, static_cast<int32_t>(FourCC("EMIF"))}, .seconds = {60, 60, 120}, .visual = "EMIF", .cast = "EISP", .sound = 3},
    {.spell = 91, .area = Area::Caster, .slots = 1, .slot0 = {83, {6, 8, 10}}, .seconds = {120, 240, 360}, .visual = "EIFM", .cast = "EISP", .sound = 36, .kind = 30, .a = 0},
    {.spell = 92, .area = Area::Aura, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "EIST", .onTarget = "EIST", .sound = 9, .kind = 16, .a = {100, 200, 300}, .b = 4, .type = "EMM2"},
    {.spell = 93, .area = Area::Aura, .sides = SidesAll, .objects = U, .life = Alive, .cast = "ECHC", .onTarget = "ECHC", .sound = 20, .kind = 31, .a = 0, .special = Special::Morph},
    {.spell = 94, .area = Area::Aura, .sides = SidesAll, .objects = U, .life = Alive, .cast = "ECHC", .onTarget = "ECHC", .sound = 20, .kind = 31, .a = 1, .special = Special::Morph},
    {.spell = 95, .area = Area::Aura, .sides = SidesAll, .objects = U, .life = Alive, .cast = "ECHC", .onTarget = "ECHC", .sound = 20, .kind = 31, .a = 2, .special = Special::Morph},
    {.spell = 96, .area = Area::Aura, .sides = SidesAll, .objects = U, .life = Alive, .cast = "ECHC", .onTarget = "ECHC", .sound = 20, .kind = 31, .a = 3, .special = Special::Morph},
    {.spell = 97, .area = Area::Aura, .sides = SidesAll, .objects = B, .life = Alive, .cast = "ECHC", .onTarget = "ECHC", .sound = 20, .kind = 31, .c = 1, .special = Special::MorphTower},
    {.spell = 98, .special = Special::Elsewhere},  // the ability 103
    {.spell = 99, .special = Special::Elsewhere},
    {.spell = 100, .cast = "ECHC", .sound = 36, .kind = 32, .special = Special::LearnSpell},
    {.spell = 101, .area = Area::Aura, .sides = E, .objects = ObjectsAll, .life = Alive, .cast = "ECHW", .onTarget = "ECHW", .sound = 9, .kind = 16, .a = {50, 100, 150}, .b = 4, .type = "EMM4"},
    {.spell = 102, .area = Area::AuraTimesP1, .sides = E, .objects = U, .life = Alive, .excluded = 0x4200, .cast = "EZ19", .onTarget = "EZ25", .sound = 18, .kind = 34, .a = {50, 40, 33}},
};
// clang-format on
static_assert(sizeof Rows / sizeof Rows[0] == SpellCount);

// Indexed by the race in the side's record, 0..11. A side without a record or with a race outside
// that range gets "AUBX" instead, so SpellGivesEffect accepts these twelve codes and "AUBX".
const char* const IllusionByRace[12] = {"AHIX", "ADSX", "AUIX", "ABIX", "AMIX", "AOIX",
                                        "AEIX", "AWIX", "AKIX", "AFIX", "AAIX", "AVBX"};

// Null gives 0, so a row may simply leave out an effect or type it does not have.
uint32_t Code(const char* c) {
    return c != nullptr ? FourCC(c) : 0;
}

// The upper limit also bounds the radii derived from it: four times 19 is 76, which still fits the
// record's byte and stays apart from 255, the whole map.
int AuraOf(const Unit* caster) {
    return std::clamp(GetAuraRadius(caster, 1), 0, 19);
}

// Radius 0 with one listed target replaces the area search. The cell of entry 0 is not touched;
// MoveCasterNear fills it in afterwards where the spell needs one.
void ListCaster(SpellEffectRecord& r, const Unit* caster) {
    r.radius = 0;
    r.targetCount = 1;
    r.targetSides[0] = static_cast<uint8_t>(caster->owner);
    r.targetIds[0] = static_cast<int16_t>(caster->id);
}

// The same cell in the first n entries of the lists (no target object there).
void ListCell(SpellEffectRecord& r, int side, int x, int y, int n) {
    // Holds the loop within the record's fixed arrays whatever count is asked for.
    n = std::clamp(n, 0, SpellEffectTargets);
    r.targetCount = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        r.targetSides[i] = static_cast<uint8_t>(side);
        r.targetIds[i] = -1;
        r.cellX[i] = static_cast<int16_t>(x);
        r.cellY[i] = static_cast<int16_t>(y);
    }
}

// Gives the record either a radius to search or the caster as its one listed target. Area::None
// leaves both as they were, for the specials that fill in their own list or need no target.
void SetArea(SpellEffectRecord& r, const SpellRow& row, const Unit* caster, int p) {
    const int R = AuraOf(caster);
    int radius = 0;
    bool casterWhenZero = false;
    switch (row.area) {
        case Area::None:
            return;
        case Area::Caster:
            ListCaster(r, caster);
            return;
        case Area::Aura:
            radius = R;
            break;
        case Area::AuraOrCaster:
            radius = R;
            casterWhenZero = true;
            break;
        case Area::Cure:
            // Whole-number halving: R = 5 gives 2, and R = 1 gives 0, which then falls back to the
            // caster alone.
            radius = p == 0 ? R / 2 : R;
            casterWhenZero = true;
            break;
        case Area::CasterThenAura:
            // Returns before the radius is set, so power 0 lists the caster even when the aura is
            // large.
            if (p == 0) {
                ListCaster(r, caster);
                return;
            }
            radius = R;
            break;
        case Area::Fixed:
            radius = row.fixedRadius;
            break;
        case Area::AuraTimesP1:
            // The callers clamp p to 0..3, so the factor runs from 1 to 4: R = 5 at power 2
            // searches 15 cells.
            radius = (p + 1) * R;
            break;
        case Area::AuraDoubling:
            // The clamp stops the doubling at 4R, so power 3 reaches no farther than power 2: R =
            // 3 gives 3, 6, 12 and 12.
            radius = R << std::clamp(p, 0, 2);
            break;
        case Area::Scare:
            // The product is halved after the multiplication and rounds down: R = 5 gives 5 + 5 /
            // 2 = 7 at power 1 and 5 + 15 / 2 = 12 at power 3.
            radius = R + R * p / 2;
            break;
        case Area::WholeMap:
            radius = 255;
            break;
    }
    // Only AuraOrCaster and Cure ask for this fallback; for the other areas a radius of 0 goes
    // into the record as it is.
    if (radius == 0 && casterWhenZero) {
        ListCaster(r, caster);
        return;
    }
    r.radius = static_cast<uint8_t>(std::min(radius, 255));
}

// The fields every record of a row carries, before its area and its special work.
SpellEffectRecord RecordOfRow(const SpellRow& row, uint32_t casterId, int side, int spell, int p) {
    SpellEffectRecord r;
    r.casterId = static_cast<uint16_t>(casterId);
    r.side = static_cast<uint8_t>(side);
    r.spell = static_cast<uint8_t>(spell);
    r.sound = row.sound;
    r.sideFilter = static_cast<uint8_t>(row.sides[p]);
    r.objectFilter = row.objects;
    r.casterAllowed = row.casterAllowed;
    r.lifeFilter = row.life;
    r.excludedFlags = row.excluded;
    r.requiredFlags = row.required;
    r.slotCount = static_cast<uint8_t>(row.slots[p]);
    // Both slots are written even when slotCount is lower; the count tells how many of them apply.
    for (int w = 0; w < 6; ++w) {
        r.slots[0][w] = row.slot0[w][p];
        r.slots[1][w] = row.slot1[w][p];
    }
    r.visualCode = Code(row.visual);
    // Seconds to milliseconds: 90 becomes 90000. A row without seconds gives 0.
    r.duration = static_cast<uint32_t>(row.seconds[p]) * 1000u;
    r.casterEffect = Code(row.cast);
    r.targetEffect = Code(row.onTarget);
    r.kind = static_cast<uint16_t>(row.kind[p]);
    r.colour = row.colour;
    r.A() = static_cast<uint16_t>(row.a[p]);
    r.B() = static_cast<uint16_t>(row.b[p]);
    r.C() = static_cast<uint16_t>(row.c[p]);
    r.typeCode = Code(row.type);
    return r;
}

// A side without a hero unit counts as one whose hero is dead.
bool HeroAlive(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    return hero != nullptr && hero->GetHitPoints() > 0;
}

// What a summoned unit's creation adds by itself is taken off, so that it ends with T; carried
// as a signed 16-bit value (a negative B stays negative).
int16_t SummonExperience(const SpellRow& row, const Unit* caster, int p) {
    // Power 3 uses t3 where the row has one; otherwise t[3] reads the value for power 2.
    int t = p >= 3 && row.t3 >= 0 ? row.t3 : row.t[p];
    if (row.pgax && PlayerOwnsCode(caster->owner, FourCC("PGAX")) != 0) t += 20;
    const Unit* hero = GetSideHeroUnit(caster->owner);
    // A dead or missing hero takes nothing off, so T goes out whole.
    const int h = HeroAlive(caster->owner) ? GetLevelValueA(GetHeroBonus(hero, 1)) : 0;
    // The record keeps 16 bits, so the difference is held within that range instead of wrapping.
    // It may be negative: T = 0 with a hero bonus of 25 gives -25.
    return SaturateToInt16(t - h);
}

// Rolls again until the result differs from 0. The die must have some other outcome: one side with
// a bonus of -1 would loop for ever. The callers pass at least five sides.
int RollNonZero(int sides, int bonus) {
    int v = 0;
    do {
        v = RollDice(1, static_cast<int16_t>(sides), bonus);
    } while (v == 0);
    return v;
}

void Post(const SpellEffectRecord& r) {
    PostSpellEffect(r);
}

// Fills the record's target list with corpse cells and returns how many there are, at most
// SpellEffectTargets. Without a sprite manager or a caster sprite it returns 0 and leaves the list
// alone.
int CorpsesNear(const Unit* caster, int R, SpellEffectRecord& r) {
    const SpriteManager* m = GetSpriteManager();
    if (m == nullptr || caster->sprite == nullptr) return 0;
    const int cx = caster->sprite->cellX, cy = caster->sprite->cellY;
    int n = 0;
    // The band of rows only shortens the walk, and the distance test below decides. Its ends are
    // cut to the map: with cy = 3 and R = 5 it starts at row 0, not -6, and ends at row 12 if the
    // map has it.
    const int first = std::max(cy - R - 4, 0);
    const int last = std::min(cy + R + 4, m->GetRowCount() - 1);
    for (int row = first; row <= last && n < SpellEffectTargets; ++row) {
        for (MapSprite* s = m->GetRowSprites(row); s != nullptr && n < SpellEffectTargets;
             s = s->rowNext) {
            // Sprites with these three codes are what counts as a corpse.
            if (s->code != FourCC("EDTH") && s->code != FourCC("EDT1") &&
                s->code != FourCC("EDT2")) {
                continue;
            }
            const int dx = s->cellX - cx, dy = s->cellY - cy;
            // Compares squares, so no root is needed and the rim counts: with R = 5 an offset of
            // (3, 4) gives 25 and is in, (4, 4) gives 32 and is out.
            if (dx * dx + dy * dy > R * R) continue;
            // The side is the caster's, whoever the dead belonged to, and the id -1 says the entry
            // names a cell rather than an object.
            r.targetSides[n] = static_cast<uint8_t>(caster->owner);
            r.targetIds[n] = -1;
            r.cellX[n] = s->cellX;
            r.cellY[n] = s->cellY;
            ++n;
        }
    }
    r.targetCount = static_cast<uint8_t>(n);
    return n;
}

// The caster's footprint's nearest free cell to (x, y), into entry 0 with the caster.
bool MoveCasterNear(SpellEffectRecord& r, const Unit* caster, int x, int y) {
    // When no cell is free the record stays untouched and the caller drops the cast. Otherwise
    // entry 0 holds both the caster and the cell to move to.
    const FreeCellResult cell = FindFreeCell(x, y, 0, nullptr, 0, false, 1);
    if (!cell.Found()) return false;
    ListCaster(r, caster);
    r.cellX[0] = cell.x;
    r.cellY[0] = cell.y;
    return true;
}

// Collects up to eight living objects of sides not allied with the caster and sends them as
// message 260. It succeeds even when none is near, so the spell's own record still follows.
bool Acquire(const Unit* caster, int p) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || caster->sprite == nullptr) return false;
    // The reach depends on the power alone, 5, 7 or 10 cells; the aura radius plays no part.
    const int radius = p == 0 ? 5 : p == 1 ? 7 : 10;
    const int cx = caster->sprite->cellX, cy = caster->sprite->cellY;
    // Byte 0 is the side, byte 1 the count, byte 2 stays 0, and the ids follow as two bytes each
    // from byte 3. Eight ids end at 3 + 16 = 19, so the limit of eight in the loops and this size
    // belong together.
    uint8_t payload[19] = {};
    payload[0] = static_cast<uint8_t>(caster->owner);
    int n = 0;
    for (int side = 0; side < SideCount && n < 8; ++side) {
        if (side == caster->owner || GetWorldObjectsState().alliance[caster->owner][side]) continue;
        // Lower side numbers come first, then the order of each side's list. With more than eight
        // in reach the later ones are left out, however close they stand.
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr && n < 8; o = o->sideNext) {
            // An object without a sprite has no cell to measure from.
            if (o->sprite == nullptr || o->IsDead()) continue;
            const int dx = o->sprite->cellX - cx, dy = o->sprite->cellY - cy;
            if (dx * dx + dy * dy > radius * radius) continue;
            tess::bytes::StoreU16(payload + 3 + 2 * n, static_cast<uint16_t>(o->id));
            ++n;
        }
    }
    payload[1] = static_cast<uint8_t>(n);
    SendNetMessage(0, 260, payload, sizeof payload, DispatchNetMessage, false, false, true);
    return true;
}

// False both when no dialog function is set and when the dialog function itself returns false.
bool OpenHeroTransmute(int successPercent) {
    const HeroDialogs& dialogs = GetHeroDialogs();
    return dialogs.openTransmute != nullptr && dialogs.openTransmute(successPercent);
}

}  // namespace

// Whether a record of this kind and type code can come from the spell at some power. It repeats
// the choices BuildSpellEffects makes, so a new unit, building or kind there must be added here
// too.
bool SpellGivesEffect(int spell, int kind, uint32_t typeCode) {
    if (spell < 0 || spell >= SpellCount) return false;
    const SpellRow& row = Rows[spell];
    const auto oneOf = [typeCode](std::initializer_list<const char*> codes) {
        for (const char* c : codes) {
            if (typeCode == FourCC(c)) return true;
        }
        return false;
    };
    switch (row.special) {
        case Special::Elsewhere:
            return false;
        case Special::Sunshine:
            // The spell posts two records: the weather one of kind 4 and the healing one of kind
            // 2.
            return kind == 4 || kind == 2;
        case Special::Champion:
            return kind == 6 && oneOf({"AUXX", "AUMX", "AUGX", "AUAX"});
        case Special::Elemental:
            return kind == 6 && oneOf({"AAEA", "AAEE", "AAEF", "AAEW"});
        case Special::Summon:
            // Illusions go out as kind 24 and real units as kind 6, so one cannot stand in for the
            // other.
            if (kind != (row.illusion ? 24 : 6)) return false;
            if (row.type != nullptr) return typeCode == FourCC(row.type);
            // A row without a type takes its unit from the caster's race. The side is not known
            // here, so the code of any race will do.
            for (const char* c : IllusionByRace) {
                if (typeCode == FourCC(c)) return true;
            }
            return typeCode == FourCC("AUBX");
        case Special::Place:
            if (kind != 7) return false;
            // Rows without a type pick one of these three buildings by power. The power is not
            // known here, so all three are accepted.
            return row.type != nullptr ? typeCode == FourCC(row.type)
                                       : oneOf({"BWGC", "BWGS", "BWGI"});
        default:
            break;
    }
    // Every power is tried because the kind may depend on it: spell 4 answers yes to kinds 3 and
    // 20. Power 3 needs no turn of its own, as it reads the values of power 2.
    for (int p = 0; p < 3; ++p) {
        if (row.kind[p] != kind) continue;
        // What a raising of the dead makes is the row's own unit.
        return kind != 21 || typeCode == Code(row.type);
    }
    return false;
}

namespace {

// The amount k (A..E) of a record may lie anywhere from `low` to `high`.
void AmountRange(SpellRecordBounds& out, int k, int low, int high) {
    // Both ends belong to the range, and k counts from 0 for A to 4 for E.
    out.lowest[k] = low;
    out.highest[k] = high;
}

// A morph's change: one die of `sides` less (sides / 2 + 1), times `scale`.
void MorphRange(SpellRecordBounds& out, int k, int sides, int scale) {
    // Seven sides give -3..3 and thirteen give -6..6; with scale 10, seventeen sides give -80..80.
    // The ends match the rolls in BuildSpellEffects.
    AmountRange(out, k, -(sides / 2) * scale, (sides - sides / 2 - 1) * scale);
}

// The experience of a summoning: T (+ 20 with "PGAX") less what the hero's level adds, which may
// change while the cast travels; a hero of no level adds nothing.
void SummonExperienceRange(SpellRecordBounds& out, const SpellRow& row, const Unit* caster, int p) {
    int t = p >= 3 && row.t3 >= 0 ? row.t3 : row.t[p];
    if (row.pgax && PlayerOwnsCode(caster->owner, FourCC("PGAX")) != 0) t += 20;
    const Unit* hero = GetSideHeroUnit(caster->owner);
    // Unlike SummonExperience this does not ask whether the hero lives, since the range covers
    // both cases: the low end has the bonus taken off, the high end does not.
    const int h = hero != nullptr ? std::max(GetLevelValueA(GetHeroBonus(hero, 1)), 0) : 0;
    // With T = 60 and a bonus of 25, B may lie anywhere from 35 to 60.
    AmountRange(out, 1, std::min<int>(t, SaturateToInt16(t - h)), t);
}

}  // namespace

// Works out, without rolling dice or sending anything, what a record of this spell may hold for
// this caster and power: the fixed fields in out.record, a range for each amount and the number of
// cells. It mirrors BuildSpellEffects case by case, so a change to a special there needs the same
// change here. The result is false when the spell cannot come from the caster or the kind differs
// from the one asked about.
bool SpellRecordBoundsAt(const WorldObject* caster, const SpellEffectRecord& asked, int power,
                         SpellRecordBounds& out) {
    // Starts from fresh bounds, so nothing is left over from an earlier call.
    out = SpellRecordBounds{};
    const int spell = asked.spell;
    if (caster == nullptr || spell < 0 || spell >= SpellCount) return false;
    const SpellRow& row = Rows[spell];
    const int p = std::clamp(power, 0, 3);
    SpellEffectRecord& r = out.record;
    out.heroMana = SpellManaCost(spell);
    // The object's kind is tested before the cast to Unit; any other caster leaves the pointer
    // null and takes the path for plain objects.
    const Unit* unit =
        caster->kind == ObjectKindUnitValue ? static_cast<const Unit*>(caster) : nullptr;
    if (unit == nullptr) {
        std::vector<SpellEffectRecord> records;
        if (!BuildObjectSpellEffects(caster, spell, p, records)) return false;
        // BuildObjectSpellEffects puts exactly one record in the list when it succeeds, so front()
        // is there to read.
        r = records.front();
    } else {
        r = RecordOfRow(row, caster->id, caster->owner, spell, p);
        SetArea(r, row, unit, p);
        // The same replacement BuildSpellEffects makes. It must come before the ranges are copied
        // from the amounts just below.
        if (row.kind[p] == 16) r.C() = static_cast<uint16_t>(AuraOf(unit));
    }
    for (int k = 0; k < 5; ++k) {
        // Each amount starts as a range of one value, the row's own, and the specials below widen
        // or move it. The cast to int16_t makes amounts stored as unsigned words compare as signed
        // ones.
        out.lowest[k] = out.highest[k] = static_cast<int16_t>(r.params[k]);
    }
    if (unit != nullptr) {
        const int side = caster->owner;
        switch (row.special) {
            case Special::None:
            case Special::LifeWard:
            case Special::Acquire:
            case Special::GemWisdom:
                break;
            case Special::Elsewhere:
                return false;
            case Special::HealBonus:
                // The bonus moves the single allowed value: spell 3 at power 1 goes from 150 to
                // 200.
                if (GetPlayerFlagTable(2, side) != 0) AmountRange(out, 0, r.A() + 50, r.A() + 50);
                break;
            case Special::Sunshine:
                // The spell posts two records, so the kind asked about tells which of them to
                // describe.
                if (asked.kind == 2) {
                    r.kind = 2;
                    const int a = (p == 0   ? 50
                                   : p == 1 ? 75
                                            : 100) +
                                  (GetPlayerFlagTable(2, side) != 0 ? 50 : 0);
                    AmountRange(out, 0, a, a);
                    // The healing record shows its own effect, is silent and lists the caster
                    // alone, just as BuildSpellEffects makes it.
                    r.casterEffect = FourCC("EZ11");
                    r.sound = 0;
                    ListCaster(r, unit);
                } else {
                    AmountRange(out, 0, 0, 0);
                }
                break;
            case Special::Summon:
            case Special::Champion:
            case Special::Elemental: {
                // The same rule as in BuildSpellEffects: {1, 2, 3} gives 4 units at power 3 and
                // {4, 6, 8} gives 9, while a constant 1 stays 1.
                const bool growing = row.count[2] != row.count[0];
                const int units = p >= 3 ? row.count[2] + (growing ? 1 : 0) : row.count[p];
                // The type code keeps the row's value, 0 where the row names none. Which units are
                // possible is answered by SpellGivesEffect.
                r.kind = row.illusion ? 24 : 6;
                AmountRange(out, 0, units, units);
                if (row.illusion) {
                    AmountRange(out, 1, 0, 0);
                } else {
                    SummonExperienceRange(out, row, unit, p);
                }
                // Every unit has a list entry with its own cell, so there are as many cells as
                // units.
                out.cells = units;
                break;
            }
            case Special::Place:
                r.kind = 7;
                out.cells = 1;
                break;
            case Special::CallDead:
                // How many corpses lie near is not counted again: one up to a full list is
                // allowed. D must be the caster's aura radius.
                AmountRange(out, 0, 1, SpellEffectTargets);
                SummonExperienceRange(out, row, unit, p);
                AmountRange(out, 3, AuraOf(unit), AuraOf(unit));
                out.cells = SpellEffectTargets;
                break;
            case Special::Weather:
            case Special::LightDark:
                // Covers the four values either spell can give, so the choice made, the hour and
                // the weather are not asked for here.
                AmountRange(out, 0, 0, 3);
                break;
            case Special::Blink:
            case Special::HomePortal:
                // The caster is the one target; the cell it moves to is found only when the record
                // is built.
                ListCaster(r, unit);
                break;
            case Special::Storm:
                // Power 0 gives 1 by day or 3 by night, the higher powers 4 or 5.
                AmountRange(out, 0, p == 0 ? 1 : 4, p == 0 ? 3 : 5);
                break;
            case Special::Mutate: {
                const int a = GetHeroSkillValue(unit, 7) + 4 * p - 4;
                AmountRange(out, 0, a, a);
                break;
            }
            case Special::Transform:
                // These are the limits BuildSpellEffects clamps its roll to.
                AmountRange(out, 0, 0, 19);
                break;
            case Special::Morph: {
                static const int Sides[4][3] = {
                    {7, 13, 17}, {7, 11, 15}, {7, 11, 17}, {11, 21, 41}};
                const int a = row.a[0];
                // The row's A picks the line of sides and stays fixed for the spell. This table
                // must hold the same numbers as the one in BuildSpellEffects.
                MorphRange(out, 1, Sides[a][std::min(p, 2)], a == 2 ? 10 : 1);
                break;
            }
            case Special::MorphTower: {
                static const int Sides[4][3] = {{7, 13, 17}, {5, 7, 9}, {21, 41, 61}, {21, 31, 41}};
                // Here A itself is rolled, so the range of B depends on the A of the record asked
                // about. It comes from outside, hence the check for 0..3 before it indexes the
                // table.
                const int a = static_cast<int16_t>(asked.A());
                AmountRange(out, 0, 0, 3);
                if (a >= 0 && a <= 3) MorphRange(out, 1, Sides[a][std::min(p, 2)], a == 2 ? 10 : 1);
                break;
            }
            case Special::LearnSpell:
                AmountRange(out, 0, 0, 1);
                break;
        }
    }
    // Compared last because the cases above may set the kind, for instance to 6, 7 or 24.
    return r.kind == asked.kind;
}

// A level bonus is enough by itself, even for a hero without the school. Otherwise school 0 is
// open to every side and the others need some skill in the side's hero block.
bool SideHeroMayCast(int side, int spell) {
    if (spell < 0 || spell >= SpellCount) return false;
    // A technology may grant a spell; the first spells belong to no school.
    if (GetSideSpellCount(side, spell) > 0) return true;
    const int school = SpellSchool(spell);
    return school == 0 || GetHeroBlockSkill(side, school) > 0;
}

// A result of 1 means that the dialog opened, with a chance of 50, 70 or 90 percent by power; what
// the player does in it comes later.
int CastTransmute(Unit* caster, int power) {
    if (caster == nullptr || !IsUnitRunLocally(caster)) return 0;
    if (!OpenHeroTransmute(power <= 0 ? 50 : power == 1 ? 70 : 90)) return 0;
    // Reached only when the dialog opened, so a refused cast leaves the command panel as it was.
    RefreshHeroCommandPanel(1);
    return 1;
}

int CastMorphResources(Unit* caster, int power) {
    if (caster == nullptr || !IsUnitRunLocally(caster)) return 0;
    // The die adds -10..10 to the base, so power 1 opens the dialog with 50 to 70 percent.
    const int percent = (power <= 0 ? 50 : power == 1 ? 60 : 70) + RollDice(1, 21, -11);
    if (!OpenHeroTransmute(percent)) return 0;
    RefreshHeroCommandPanel(1);
    return 1;
}

// Writes the record into a buffer of fixed size and sends it as one message. Nothing is changed on
// the spot by this function itself.
void PostSpellEffect(const SpellEffectRecord& r) {
    uint8_t payload[SpellEffectRecordSize];
    WriteSpellEffectRecord(r, payload);
    // 1 is the host; the host itself runs the record here only.
    SendNetMessage(1, NetCodeSpellEffect, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

// Turns a cast into the records to post. False leaves the list empty and means there is nothing to
// post. It must run once for each cast: besides rolling dice it can send message 260 (Acquire) or
// set the side's chance bonus (GemWisdom).
bool BuildSpellEffects(Unit* caster, int spell, int power, const uint32_t params[4],
                       std::vector<SpellEffectRecord>& out) {
    out.clear();
    if (caster == nullptr || spell < 0 || spell >= SpellCount) return false;
    const SpellRow& row = Rows[spell];
    const int p = std::clamp(power, 0, 3);
    const int side = caster->owner;
    const int R = AuraOf(caster);
    // Undoes the packing of the target words: 327692 gives x = 12 and y = 5.
    const int planX = static_cast<int>(params[2] & 0xFFFF),
              planY = static_cast<int>(params[2] >> 16);

    SpellEffectRecord r = RecordOfRow(row, caster->id, side, spell, p);
    // The row's area goes in first so that the specials below can replace it with cells, corpses
    // or the caster.
    SetArea(r, row, caster, p);
    if (row.kind[p] == 16) r.C() = static_cast<uint16_t>(R);

    switch (row.special) {
        case Special::None:
            break;
        case Special::Elsewhere:
            return false;
        case Special::HealBonus:
            if (GetPlayerFlagTable(2, side) != 0) r.A() = static_cast<uint16_t>(r.A() + 50);
            break;
        case Special::Sunshine: {
            r.A() = 0;
            // The weather record goes out as it stands and the healing record is a copy of it. The
            // copy is changed after the push, so the first record is not affected.
            out.push_back(r);
            SpellEffectRecord heal = r;
            heal.kind = 2;
            heal.A() = static_cast<uint16_t>(p == 0 ? 50 : p == 1 ? 75 : 100);
            if (GetPlayerFlagTable(2, side) != 0) heal.A() = static_cast<uint16_t>(heal.A() + 50);
            heal.casterEffect = FourCC("EZ11");
            // Silent, so that the spell is heard once and not once for each record.
            heal.sound = 0;
            ListCaster(heal, caster);
            out.push_back(heal);
            return true;
        }
        case Special::LifeWard:
            // 62 is also the first word of this row's own slot.
            if (FindStrongestEffect(caster, 62) > 0) return false;
            break;
        case Special::Summon:
        case Special::Champion:
        case Special::Elemental: {
            uint32_t code = r.typeCode;
            // The choice comes out of the cast's target words, so it is cut to 3 before it indexes
            // a table of four.
            const int choice = static_cast<int>(std::min<uint32_t>(params[3], 3));
            if (row.special == Special::Champion) {
                // The order is that of the dialog's choices 0..3. The same codes are listed in
                // SpellGivesEffect.
                const char* const c[4] = {"AUXX", "AUMX", "AUGX", "AUAX"};
                code = FourCC(c[choice]);
            } else if (row.special == Special::Elemental) {
                const char* const c[4] = {"AAEA", "AAEE", "AAEF", "AAEW"};
                code = FourCC(c[choice]);
            } else if (row.illusion && row.type == nullptr) {
                const SideRecord* record = GetSideRecord(side);
                const int race = record != nullptr ? record->race : -1;
                code = FourCC(race >= 0 && race < 12 ? IllusionByRace[race] : "AUBX");
            }
            // Asked before anything is posted: a side at its unit limit gets no record at all.
            if (!CheckUnitLimit(side, code)) return false;
            // "P + 1 units" grows with the power; "one unit" stays one.
            const bool growing = row.count[2] != row.count[0];
            // Power 3 continues the growth by one: {1, 2, 3} gives 4. A row with the same count at
            // every power keeps it.
            const int units = p >= 3 ? row.count[2] + (growing ? 1 : 0) : row.count[p];
            r.kind = row.illusion ? 24 : 6;
            r.typeCode = code;
            r.A() = static_cast<uint16_t>(units);
            // Illusions carry no experience. For real units a negative value survives the cast to
            // uint16_t as long as it is read back as a signed 16-bit number.
            r.B() = static_cast<uint16_t>(row.illusion ? 0 : SummonExperience(row, caster, p));
            // Each unit's place is read from its own entry: every entry gets the cell.
            ListCell(r, side, planX, planY, units);
            break;
        }
        case Special::Place: {
            // Used only by the rows without a type, spells 49 and 79, where the power picks the
            // building.
            const char* golem = p == 0 ? "BWGC" : p == 1 ? "BWGS" : "BWGI";
            r.kind = 7;
            r.typeCode = row.type != nullptr ? Code(row.type) : FourCC(golem);
            ListCell(r, side, planX, planY, 1);
            break;
        }
        case Special::CallDead: {
            // The corpses are counted first, which also fills the target list, and the unit limit
            // is asked about only when there are some. Either failure drops the cast before a
            // record is made.
            if (CorpsesNear(caster, R, r) == 0 || !CheckUnitLimit(side, 0)) return false;
            r.A() = r.targetCount;
            r.B() = static_cast<uint16_t>(SummonExperience(row, caster, p));
            // The radius travels in D because the record holds the corpses as a list and not as a
            // search area.
            r.D() = static_cast<uint16_t>(R);
            break;
        }
        case Special::Weather:
            // The weather chosen travels in word 1, unlike the unit choices in word 3; anything
            // above 3 is read as 3.
            r.A() = static_cast<uint16_t>(std::min<uint32_t>(params[1], 3));
            break;
        case Special::Acquire:
            // The message goes out while the records are still being built, so it is sent before
            // the spell's own record.
            if (!Acquire(caster, p)) return false;
            break;
        case Special::Blink:
        case Special::HomePortal: {
            if (caster->sprite == nullptr) return false;
            // The caster's own cell is the fallback: it stays the goal when the blink range is
            // empty or the side has no record.
            int x = caster->sprite->cellX, y = caster->sprite->cellY;
            if (row.special == Special::Blink) {
                const MapView* view = GetMapView();
                const int w = view != nullptr ? GetMapWidth(view) : 0;
                const int h = view != nullptr ? view->mapHeight : 0;
                // Draws from a square around the caster, kept one cell off the map's edge. With a
                // width of 100, x = 3 and R = 5 the range is 1..8.
                const int x0 = std::max(1, x - R), x1 = std::min(w - 2, x + R);
                const int y0 = std::max(1, y - R), y1 = std::min(h - 2, y + R);
                // The roll starts at 1, so the bonus x0 - 1 shifts it to x0..x1. Without a map the
                // width is 0, x1 becomes -2 and no roll is made.
                if (x1 >= x0) x = RollDice(1, static_cast<int16_t>(x1 - x0 + 1), x0 - 1);
                if (y1 >= y0) y = RollDice(1, static_cast<int16_t>(y1 - y0 + 1), y0 - 1);
            } else if (const SideRecord* record = GetSideRecord(side)) {
                x = record->startX;
                y = record->startY;
            }
            // The wanted cell may be taken, so the nearest free one is used; if there is none the
            // cast posts nothing.
            if (!MoveCasterNear(r, caster, x, y)) return false;
            break;
        }
        case Special::LightDark:
            // Active weather adds 1 to a base of 0 at night and 2 by day.
            r.A() = static_cast<uint16_t>(IsNightTime() ? (IsWeatherActive() ? 1 : 0)
                                                        : (IsWeatherActive() ? 3 : 2));
            break;
        case Special::Storm:
            r.A() = static_cast<uint16_t>(IsNightTime() ? (p == 0 ? 3 : 5) : (p == 0 ? 1 : 4));
            break;
        case Special::Mutate:
            r.A() = static_cast<uint16_t>(GetHeroSkillValue(caster, 7) + 4 * p - 4);
            break;
        case Special::Transform:
            r.A() = static_cast<uint16_t>(
                std::clamp(RollDice(2, static_cast<int16_t>(9 + std::min(p, 2)), -2), 0, 19));
            break;
        case Special::GemWisdom:
            // Replaces the side's bonus instead of adding to it, so a second cast does not pile
            // up. It is set on the machine that builds the record.
            GetSpellsState().chanceBonus[side] = static_cast<int16_t>(p == 0   ? 20
                                                                      : p == 1 ? 30
                                                                               : 40);
            break;
        case Special::Morph: {
            static const int Sides[4][3] = {{7, 13, 17}, {7, 11, 15}, {7, 11, 17}, {11, 21, 41}};
            const int s = Sides[row.a[0]][std::min(p, 2)];
            // With 13 sides the bonus is -(6 + 1) = -7, so the roll gives -6..6, and 0 is rolled
            // again.
            int b = RollNonZero(s, -(s / 2 + 1));
            // Scaled after the roll, which keeps the result different from 0 and gives steps of
            // ten.
            if (row.a[0] == 2) b *= 10;
            r.B() = static_cast<uint16_t>(b);
            break;
        }
        case Special::MorphTower: {
            static const int Sides[4][3] = {{7, 13, 17}, {5, 7, 9}, {21, 41, 61}, {21, 31, 41}};
            // A is drawn from 0..3 first because it selects both the die for B and whether B is
            // multiplied by ten.
            const int a = RollDice(1, 4, -1);
            const int s = Sides[a][std::min(p, 2)];
            int b = RollNonZero(s, -(s / 2 + 1));
            if (a == 2) b *= 10;
            r.A() = static_cast<uint16_t>(a);
            r.B() = static_cast<uint16_t>(b);
            break;
        }
        case Special::LearnSpell: {
            const int need = p == 0 ? 95 : p == 1 ? 75 : 50;
            // The roll must reach the threshold, so 95 leaves 6 chances in 100, 75 leaves 26 and
            // 50 leaves 51. A tells the outcome, and the record is posted either way.
            r.A() = RollDice(1, 100, 0) >= need ? 1 : 0;
            break;
        }
    }
    // Specials that broke out of the switch end here with one record; Sunshine has already
    // returned with its two.
    out.push_back(r);
    return true;
}

// The way for casters that may not be units, such as buildings. On success the list holds one
// record; on failure it is empty.
bool BuildObjectSpellEffects(const WorldObject* caster, int spell, int power,
                             std::vector<SpellEffectRecord>& out) {
    out.clear();
    if (caster == nullptr || spell < 0 || spell >= SpellCount) return false;
    const SpellRow& row = Rows[spell];
    // Without a unit's aura or cell to list, only a spell that searches its own radius can come
    // from any object.
    if (row.area != Area::WholeMap && row.area != Area::Fixed) return false;
    // The other specials need a unit's aura, cell or choice. The healing bonus needs only the
    // side, so it is allowed.
    if (row.special != Special::None && row.special != Special::HealBonus) return false;
    const int p = std::clamp(power, 0, 3);
    const int side = caster->owner;
    SpellEffectRecord r = RecordOfRow(row, caster->id, side, spell, p);
    // SetArea is not used because it takes a Unit to work out the aura; these two areas do not
    // depend on it.
    r.radius = row.area == Area::WholeMap ? 255 : row.fixedRadius;
    if (row.special == Special::HealBonus && GetPlayerFlagTable(2, side) != 0) {
        r.A() = static_cast<uint16_t>(r.A() + 50);
    }
    out.push_back(r);
    return true;
}

// Returns 1 when the spell did its work or posted its records, otherwise 0. A caster run on
// another machine gives 0, which keeps the machines from each posting the same cast.
int RunSpellRoutine(Unit* caster, int spell, int power, const uint32_t parameters[4]) {
    if (caster == nullptr || !IsUnitRunLocally(caster)) return 0;
    // Each row marked Elsewhere needs a case here, since BuildSpellEffects refuses those rows.
    // Numbers 103 and 104 lie past the end of the table and exist only as cases.
    switch (spell) {
        case 98:
        case 103:
            return UseAbilityEZ15(caster, power) ? 1 : 0;
        case 104:
            return UseAbilityASSC(caster, power) ? 1 : 0;
        case 44:
            return CastTransmute(caster, power);
        case 99:
            return CastMorphResources(caster, power);
        case 43:
        case 47:
        case 50:
        case 52:
            return CastItemSpell(caster, power);
        case 81:
            return MakeSpellItem(caster, power);
        default:
            break;
    }
    std::vector<SpellEffectRecord> records;
    if (!BuildSpellEffects(caster, spell, power, parameters, records)) return 0;
    // Posted in the order they were built, so Sunshine's weather goes out before its healing.
    for (const SpellEffectRecord& r : records) Post(r);
    return 1;
}
