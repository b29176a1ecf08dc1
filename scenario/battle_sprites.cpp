/*
 * Asks the animation manager for the sets a battle will draw, in two passes that run at different
 * times. Each pass is a chain of requests ordered by importance, and the first false from Preload
 * ends the whole chain, so whatever stands later is what a tight budget gives up.
 * PreloadBattleSprites covers the local side's race; PreloadMapSprites relies on that and skips
 * the local side. Both return quietly when there is no animation manager, and neither reports how
 * far it came.
 */
#include "scenario/battle_sprites.h"

#include <array>

#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/sprite_preload.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

constexpr int32_t PreloadedPictures[] = {102, 321, 475, 392};

constexpr const char* BattleSets[] = {
    "IDLG", "IMAP", "EMS0", "EMS1", "EMS2", "EMS3", "EMS4", "EMS5", "EDTH", "EDT1", "EDT2", "EDB0",
    "EDB1", "EDB2", "ERIX", "ERNX", "EMDI", "EF01", "EF02", "EF03", "EZ12", "EMX0", "EMX1", "EMA0"};

constexpr const char* MapSets[] = {"EMDP", "EMDG", "EMDS", "EMDD", "EMDR", "EZDW", "EMX1",
                                   "EMX0", "EF01", "EF02", "EF03", "EX01", "EX02", "EMD4"};

constexpr int SchoolCount = 10;
constexpr int SpellsPerSchool = 10;
// Byte offsets into the raw hero record. The level of school 2 is at 134 + 6 * 2 = 146; flag 4 of
// school 3 is at 5020 + 10 * 3 + 4 = 5054 and selects SpellSets[3][4], "EZ18".
constexpr size_t HeroRaceOffset = 36;
constexpr size_t SchoolLevelOffset = 134;  // signed 16-bit, every 6 bytes
constexpr size_t SpellFlagOffset = 5020;   // 10 bytes per school

// The effect set of each spell flag of the schools 0..7 (null: none). Schools 8 and 9 test the
// flags of school 7. School 4's fourth set is taken for its own flag 3.
constexpr std::array<std::array<const char*, SpellsPerSchool>, 8> SpellSets = {{
    {"EZ11", "EZ20", "EZ21", "EZ22", "EZ11", "EZ19", "EZ23", "EZ11", "EZ24", "EZ20"},
    {"EZ08", "EZ08", "EZ19", "EZ05", "EZ08", "EZ26", "EZ27", "EZ27", "EZ07", "EZ08"},
    {nullptr, "EZ30", "EF04", "EZ28", "EZ06", "EZ33", "EZ30", "EZ32", "EZ14", "EZ32"},
    {"EZ14", "EZ15", "EZ16", "EZ17", "EZ18", "EZ18", "EZ09", "EZ18", "EZ19", "EZ14"},
    {nullptr, nullptr, "EZ39", "EZ35", nullptr, "EZ20", "EZ35", nullptr, "EZ35", nullptr},
    {"EZ34", "EZ36", "EZ37", "EZ34", "EZ34", "EZ34", "EZ34", "EZ34", "EZ37", "EZ35"},
    {"EZ00", "EZ00", "EZ19", "EZ00", "EZ34", "EZ34", "EZ00", "EZ08", "EZ00", "EZ00"},
    {"EZ20", "EZ20", "EZ39", "EZ00", "EZ20", nullptr, "EZ35", "EZ40", nullptr, "EZ34"},
}};

// One preload: false when the pass must stop.
bool Preload(AnimationManager& manager, uint32_t code, uint16_t mask) {
    return PreloadAnimation(manager, code, mask);
}

bool Preload(AnimationManager& manager, const char* code, uint16_t mask) {
    return Preload(manager, FourCC(code), mask);
}

// False means that a request was refused, not that the race has no types: a race without any
// flagged type gives true, and the caller goes on.
bool PreloadArmies(AnimationManager& manager, int race) {
    for (int i = 0; i < GetArmyCount(); ++i) {
        if (GetArmyRaceFlag(i, race) != 0 && !Preload(manager, GetArmyCode(i), PreloadMaskUnit))
            return false;
    }
    return true;
}

bool PreloadBuildings(AnimationManager& manager, int race) {
    for (int i = 0; i < GetBuildingCount(); ++i) {
        if (GetBuildingRaceFlagA(i, race) != 0 &&
            !Preload(manager, GetBuildingCode(i), PreloadMaskBuilding))
            return false;
    }
    return true;
}

// Read as signed, so a stored level below zero counts as an unlearnt school in the tests for more
// than 0.
int16_t HeroI16(const HeroRecordBytes& hero, size_t offset) {
    return static_cast<int16_t>(tess::bytes::LoadU16(hero.data() + offset));
}

bool PreloadSpellEffects(AnimationManager& manager) {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    auto level = [&](int school) {
        return HeroI16(hero, SchoolLevelOffset + 6 * static_cast<size_t>(school));
    };
    bool any = false;
    for (int k = 0; k < SchoolCount; ++k) any = any || level(k) > 0;
    // A hero without any school needs no effects. That is success, so the caller still goes on to
    // the common map sets.
    if (!any) return true;
    // These sets go with any learnt school, so they are requested once, ahead of the sets of
    // single spells.
    for (const char* code : {"EZ04", "EZ03", "EZ10"})
        if (!Preload(manager, code, PreloadMaskOther)) return false;
    for (int k = 0; k < SchoolCount; ++k) {
        if (level(k) <= 0) continue;
        // SpellSets has 8 rows, so schools 7, 8 and 9 share row 7 and its flags. A hero who knows
        // only school 9 still gets the sets of row 7, and one who knows both 8 and 9 requests them
        // twice.
        const int flags = k < 7 ? k : 7;
        for (int j = 0; j < SpellsPerSchool; ++j) {
            const char* code = SpellSets[static_cast<size_t>(flags)][static_cast<size_t>(j)];
            if (code == nullptr || hero[SpellFlagOffset + 10 * static_cast<size_t>(flags) + j] == 0)
                continue;
            if (!Preload(manager, code, PreloadMaskOther)) return false;
        }
    }
    return true;
}

}  // namespace

uint32_t HeroFigureCode(int race) {
    static constexpr const char* Codes[12] = {"AHHX", "ADHX", "AUHX", "AHHX", "ABHX", "AOHX",
                                              "AEHX", "AWHX", "AKHX", "AHHX", "AHHX", "AHHX"};
    // The range test keeps the index inside the 12 codes. Races 0, 3, 9, 10 and 11 share "AHHX".
    if (race < 0 || race >= 12) return 0;
    return FourCC(Codes[race]);
}

void PreloadBattleSprites() {
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr) return;
    // The pictures go through the display and their result is not looked at, so they cannot end
    // the pass.
    if (Display* display = GetDisplay()) {
        for (int32_t picture : PreloadedPictures) display->EnsurePictureLoaded(picture);
    }
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    // The race is read unsigned: a stored -1 arrives as 65535, gives code 0, and the hero figure
    // is skipped while the pass goes on.
    const uint32_t heroCode = HeroFigureCode(tess::bytes::LoadU16(hero.data() + HeroRaceOffset));
    if (heroCode != 0 && !Preload(*manager, heroCode, PreloadMaskHero)) return;
    for (const char* code : BattleSets)
        if (!Preload(*manager, code, PreloadMaskOther)) return;
    const int side = LocalSide();
    // Without a local side there is no race to choose types by, so the pass ends with the common
    // sets.
    if (side < 0) return;
    const int race = GetSideRace(side);
    if (!PreloadArmies(*manager, race)) return;
    // The result can be dropped because nothing follows this last step.
    PreloadBuildings(*manager, race);
}

void PreloadMapSprites() {
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr) return;
    if (GetGameMode() == 2 && !Preload(*manager, "EMDV", PreloadMaskOther)) return;
    const SpriteManager* sprites = GetSpriteManager();
    const MapView* view = GetMapView();
    if (sprites != nullptr && view != nullptr) {
        const int32_t rows = GetMapHeight(view);
        for (int32_t row = 0; row < rows; ++row) {
            // The sprites of a row form a list through rowNext, which is only read here. Repeats
            // are not filtered out: ten figures of one set make ten requests.
            for (const MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                // The mask follows the sprite's class, matching the masks that PreloadArmies and
                // PreloadBuildings use for the same kinds of set.
                const uint16_t mask = s->spriteClass == SpriteClassUnit       ? PreloadMaskUnit
                                      : s->spriteClass == SpriteClassBuilding ? PreloadMaskBuilding
                                                                              : PreloadMaskOther;
                const uint32_t code = manager->GetAnimationCode(s->animationSlot);
                // A slot without a code is passed over; only a refused request stops the pass.
                if (code != 0 && !Preload(*manager, code, mask)) return;
            }
        }
    }
    const int local = LocalSide();
    constexpr int SideCount = 7;
    // All the armies come before any building, so that when space runs short the units of every
    // other side win over the buildings of the first. The loop covers sides 0 to 6, one more than
    // PlayableSides.
    for (int side = 0; side < SideCount; ++side) {
        if (side != local && IsSidePresent(side) && !PreloadArmies(*manager, GetSideRace(side)))
            return;
    }
    for (int side = 0; side < SideCount; ++side) {
        if (side != local && IsSidePresent(side) && !PreloadBuildings(*manager, GetSideRace(side)))
            return;
    }
    if (!PreloadSpellEffects(*manager)) return;
    if (GetGameMode() == 3 && !Preload(*manager, "EMDQ", PreloadMaskOther)) return;
    for (const char* code : MapSets)
        if (!Preload(*manager, code, PreloadMaskOther)) return;
}
