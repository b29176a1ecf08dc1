// The ability commands of the hot keys.

#include "battlescreen/keys/hotkey_commands.h"

#include <algorithm>

#include "audio/sound/positional_sound.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "heroes/abilities/abilities.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_entry_points.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

using tess::bytes::FourCC;

// Turns a hot key into an ability command and carries it out for the local player. RunHotkeyForKey
// matches the key against the hot key table and passes a matching index to ExecuteHotkeyCommand,
// which asks the table of caster commands first and its own switch second. Casters and buildings
// are looked for in the selection before the sprite rows are scanned. The bool that comes back
// decides whether the search for the key goes on, so a command that returns false leaves the later
// commands on the same key their turn, even if it has acted.
Unit* ToUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Mana 0 asks for nothing.
bool HasManaFor(const Unit* unit, int mana) {
    return mana == 0 || HasMana(unit, mana);
}

// One caster search of a command: a code, and whether it looks at the selection only.
struct CasterSearch {
    // Null ends the list of searches, so a row may fill fewer than three.
    const char* code = nullptr;
    bool selectionOnly = false;
};

using PlainAbility = bool (*)(Unit*, int);
using SummonAbility = bool (*)(Unit*, int, int, int, int32_t);

// A row sets either plain or summon. A row with neither marks a number that CasterCommand does not
// serve and that the switch in ExecuteHotkeyCommand takes.
struct AbilityCommand {
    CasterSearch searches[3];
    int mana = 0;
    // Handed unchanged to the ability as its second argument.
    int flag = 0;
    PlainAbility plain = nullptr;
    SummonAbility summon = nullptr;
    const char* limitCode = nullptr;  // summons: the code the unit limit is checked for
};

// The commands that find a caster, check its mana (and a summon's unit limit) and cast.
const AbilityCommand* CasterCommand(int n) {
    // The position of a row is its command number, so the empty rows must stay to keep the later
    // numbers right. The searches of a row run from left to right: command 12 first wants a
    // selected AWJX, then an AWKX selected or in view, and at last an AWJX in view.
    static const AbilityCommand Commands[] = {
        /* 0 */ {{{"AHGW"}, {"AEDX"}}, 40, 1, CastHealGroup},
        /* 1 */ {{{"AONX"}, {"AWNX"}}, 40, 1, CastCallLightning},
        /* 2 */ {{{"AHGR"}, {"AMMX"}}, 40, 1, CastRingOfFire},
        /* 3 */ {{{"AENX"}}, 50, 1, CastNecroRingOfIce},
        /* 4 */ {{{"AHGB"}, {"AAHA"}}, 40, 1, UseAbilityEZ15},
        /* 5 */ {{{"AKNX"}, {"AMMX"}}, 35, 1, CastPillarOfFire},
        /* 6 */ {{{"AKNX"}}, 45, 0, nullptr, CastRaiseZombie, "AUBX"},
        /* 7 */ {{{"AKNX"}}, 40, 0, CastDarkstorm},
        /* 8 */ {{{"AENX"}}, 25, 1, CastWhiteWard},
        /* 9 */ {{{"AONX"}, {"AWNX"}}, 50, 1, CastLightDarkness},
        /* 10 */ {{{"AHGB"}}, 20, 1, CastHandOfIce},
        /* 11 */ {{{"AHGW"}, {"AEDX"}}, 30, 1, CastCure},
        /* 12 */ {{{"AWJX", true}, {"AWKX"}, {"AWJX"}}, 20, 1, CastEntangle},
        /* 13 */ {},
        /* 14 */ {{{"AONX"}, {"AMMX"}}, 30, 0, CastBerserker},
        /* 15 */ {},
        /* 16 */ {},
        /* 17 */ {{{"AEGX"}, {"ASSC"}}, 20, 1, UseAbilityASSC},
        /* 18 */ {{{"AHGR"}}, 30, 1, CastResistFire},
        /* 19 */ {},
        /* 20 */ {},
        /* 21 */ {{{"AADE"}}, 40, 0, nullptr, CastSummonImp, "AAIM"},
        /* 22 */ {{{"AVGX"}}, 100, 0, nullptr, CastDaemongate, "AADE"},
        /* 23 */ {{{"AVGX"}}, 30, 0, CastBanish},
        /* 24 */ {{{"AABX"}}, 40, 0, CastEarthpower},
        /* 25 */ {},
        /* 26 */ {},
        /* 27 */ {{{"ADOX"}}, 30, 1, CastDoomstones},
        /* 28 */ {{{"ADOX"}}, 100, 0, nullptr, CastStonecall, "AAEE"},
        /* 29 */ {{{"AUGX"}}, 40, 0, nullptr, SummonAABA, "AABA"},
        /* 30 */ {{{"AFGX"}}, 40, 1, CastScare},
    };
    // Catches a row added or dropped, but not two rows that changed places.
    static_assert(std::size(Commands) == HotKeyCount);
    // Indexes without a check; ExecuteHotkeyCommand has already refused an n outside the table.
    const AbilityCommand& c = Commands[n];
    return (c.plain != nullptr || c.summon != nullptr) ? &c : nullptr;
}

// The caster pays only for a cast that happened: an ability that reports false (it does not
// exist yet, or declined) costs nothing.
bool Cast(Unit* caster, const AbilityCommand& c) {
    if (!HasMana(caster, c.mana)) return false;
    // The limit is asked for the summoned code, not the caster's: command 6 is cast by AKNX but
    // checked for AUBX. It comes before the summon, so a full side neither summons nor pays.
    if (c.limitCode != nullptr && !CheckUnitLimit(caster->owner, FourCC(c.limitCode))) {
        return false;
    }
    const MapSprite* s = caster->GetSprite();
    // A summon is given the caster's own cell as its place, or cell 0, 0 when the caster has no
    // sprite.
    const bool cast = c.summon != nullptr
                          ? c.summon(caster, c.flag, s ? s->cellX : 0, s ? s->cellY : 0, -1)
                          : c.plain(caster, c.flag);
    if (!cast) return false;
    SpendMana(caster, c.mana);
    BroadcastUnitMana(caster);
    return true;
}

// The first search that finds a caster settles the command. If that caster's cast then fails, the
// remaining searches are not tried and the result is false.
bool RunCasterCommand(const AbilityCommand& c) {
    for (const CasterSearch& search : c.searches) {
        if (search.code == nullptr) break;
        if (Unit* caster = FindCasterUnit(FourCC(search.code), c.mana, search.selectionOnly)) {
            return Cast(caster, c);
        }
    }
    return false;
}

// Invisibility goes on every selected unit that can take it; only when none could is a caster
// searched for.
bool RunInvisibility() {
    constexpr int Mana = 35;
    const uint32_t swm = FourCC("ASWM");
    const uint32_t kgx = FourCC("AKGX");
    int castOn = 0;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        Unit* u = ToUnit(o);
        // Mana is tested per unit, so in a mixed selection those with less than 35 are passed over
        // while the others still cast.
        if (u == nullptr || (u->Code() != swm && u->Code() != kgx) || !HasMana(u, Mana)) continue;
        if (CastInvisibility(u, 0)) {
            SpendMana(u, Mana);
            BroadcastUnitMana(u);
            ++castOn;
        }
    }
    // Casting on the selection reports false, so RunHotkeyForKey goes on to later commands bound
    // to the same key; the single caster found below reports true.
    if (castOn > 0) return false;
    // AKGX is preferred to AWSM's counterpart ASWM: the second search runs only when the first
    // finds no AKGX with enough mana, selected or in view.
    Unit* caster = FindCasterUnit(kgx, Mana, false);
    if (caster == nullptr) caster = FindCasterUnit(swm, Mana, false);
    if (caster == nullptr || !CastInvisibility(caster, 0)) return false;
    SpendMana(caster, Mana);
    BroadcastUnitMana(caster);
    return true;
}

// The two building commands: an owned code, a building, and the crystal they cost.
void RunBuildingCommand(const char* ownedCode, const char* buildingCode, int crystal,
                        void (*action)(Building*)) {
    // The tests run from the owned code over the building to the crystal, and the first two fail
    // silently. The announcement is therefore heard only by a player who could use the command but
    // for the crystal. The stock is compared here, not reduced.
    const int side = LocalSide();
    if (!PlayerOwnsCode(side, FourCC(ownedCode))) return;
    Building* building = FindOwnBuilding(FourCC(buildingCode), true);
    if (building == nullptr) return;
    const SideRecord* record = GetSideRecord(side);
    if (record == nullptr || record->stocks[ResourceCrystal] < crystal) {
        PlayAnnouncement(20);
        return;
    }
    action(building);
}

// The gatherers: at most one gathering a second per command; a found unit reports true.
bool RunGathering(int which, const char* code, bool (*gather)(Unit*, int)) {
    Unit* unit = FindCasterUnit(FourCC(code), 0, false);
    if (unit == nullptr) return false;
    BattleKeyboardState& k = GetBattleScreenState().keyboard;
    const uint32_t now = tess::clock::TimeGetTime();
    // The press is swallowed but still reports true, so the key does not fall through to a later
    // command. After a gathering at 5000 ms, a press at 5999 is swallowed and one at 6000 gathers
    // again. The gatherPassed mark lets the first gathering through whatever time is stored.
    if (k.gatherPassed[which] && now - k.gatherTimes[which] < 1000) return true;
    // The second starts before the gathering runs, and the result of gather is not looked at, so
    // an attempt that failed also holds back the next one.
    k.gatherPassed[which] = 1;
    k.gatherTimes[which] = now;
    gather(unit, 0);
    return true;
}

struct ViewBox {
    int left, top, right, bottom;  // cells, bounds included
};

// The last column is origin plus width minus 1, because the bounds are included: origin 10, width
// 20 and right 3 give 32. The bottom edge is not widened.
ViewBox ViewCells(int up, int left, int right) {
    const MapView* view = GetMapView();
    const int x = GetViewOriginX(view, 0);
    const int y = GetViewOriginY(view, 0);
    return {x - left, y - up, x + GetViewCellsWide(view) - 1 + right,
            y + GetViewCellsHigh(view) - 1};
}

// The figures of a sprite class in a box of cells, row by row, each row in x order; the first
// that `accept` takes.
template <typename Accept>
MapSprite* FindInRows(const ViewBox& box, uint8_t spriteClass, Accept accept) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return nullptr;
    // Rows are cut to those that exist, since a widened or whole-map box reaches beyond them.
    // Columns need no cut, as they are only compared.
    const int top = std::max(box.top, 0);
    const int bottom = std::min(box.bottom, static_cast<int>(sprites->GetRowCount()) - 1);
    for (int row = top; row <= bottom; ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            // Ends the row early, which relies on the row list being sorted by cellX; in an
            // unsorted row figures would be missed.
            if (s->cellX > box.right) break;
            if (s->cellX < box.left || s->spriteClass != spriteClass) continue;
            if (accept(s)) return s;
        }
    }
    return nullptr;
}

}  // namespace

Unit* FindCasterUnit(uint32_t code, int mana, bool selectionOnly) {
    // The selection pass takes a unit by code and mana alone; the owner is compared only in the
    // view pass.
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        Unit* u = ToUnit(o);
        if (u != nullptr && u->Code() == code && HasManaFor(u, mana)) return u;
    }
    if (selectionOnly) return nullptr;
    const int side = LocalSide();
    MapSprite* found = FindInRows(ViewCells(0, 0, 0), SpriteClassUnit, [&](MapSprite* s) {
        Unit* u = ToUnit(s->owner);
        return s->code == code && u != nullptr && u->owner == side && HasManaFor(u, mana);
    });
    return found != nullptr ? ToUnit(found->owner) : nullptr;
}

Building* FindOwnBuilding(uint32_t code, bool wholeMap) {
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        Building* b = AsBuilding(o);
        if (b != nullptr && b->Code() == code) return b;
    }
    const int side = LocalSide();
    // The whole-map box is simply larger than needed; FindInRows cuts its bottom to the last row.
    const ViewBox box = wholeMap ? ViewBox{0, 0, 0x7FFF, 0x7FFF} : ViewCells(4, 4, 3);
    MapSprite* found = FindInRows(box, SpriteClassBuilding, [&](MapSprite* s) {
        const Building* b = AsBuilding(s->owner);
        return s->code == code && b != nullptr && b->owner == side;
    });
    return found != nullptr ? AsBuilding(found->owner) : nullptr;
}

bool ExecuteHotkeyCommand(int n) {
    // The range test must come before CasterCommand, which uses n as an index.
    if (!IsBattleLogicActive() || n < 0 || n >= HotKeyCount) return false;
    if (const AbilityCommand* c = CasterCommand(n)) return RunCasterCommand(*c);
    switch (n) {
        case 13:
            return RunInvisibility();
        case 15:
            DrinkDwarvenBrew(-1);
            return false;
        case 16:
            MarkSelectedUnits(-1);
            return false;
        case 19:
            RunBuildingCommand("PHOL", "BPCA", 200, SendBuildingAreaEffect);
            return false;
        case 20:
            RunBuildingCommand("PELC", "BPHE", 400, CastMajorHealingFromBuilding);
            return false;
        case 25:
            // Without PZOM the command reports false, so another command on the same key can still
            // run.
            if (!PlayerOwnsCode(LocalSide(), FourCC("PZOM"))) return false;
            return RunGathering(0, "AUBX", GatherFromCorpses);
        case 26:
            return RunGathering(1, "AAGX", GatherFromDebris);
        default:
            return false;
    }
}

bool RunHotkeyForKey(int32_t key) {
    const auto& hotKeys = GetBattleScreenState().keyboard.hotKeys;
    for (int n = 0; n < HotKeyCount; ++n) {
        // Several commands may share a key. With the default letters Z belongs to 6, 25 and 26:
        // when 6 finds no caster or its cast fails, 25 is tried, and then 26.
        if (hotKeys[n] == key && ExecuteHotkeyCommand(n)) return true;
    }
    return false;
}
