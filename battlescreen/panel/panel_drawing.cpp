/*
 * Paints the battle control panel into the back buffer, section by section, as the draw-now flags
 * ask. DrawControlPanel is the entry: it clips to the panel strip, puts the panel picture back
 * where needed, hands each flagged section to its own helper and ends with the info box, so that
 * the box lies on top. The helpers look up objects, heroes and sides afresh in each pass and keep
 * nothing of their own, though a side panel can drop its object and the portrait area can reset
 * its page. PanelWorldLock is the main thread's side of the bargain and holds the display lock
 * while that data changes. Offsets used here for figures and cells are repeated in the panel's hit
 * tests, so the two must move together.
 */
#include "battlescreen/panel/panel_drawing.h"

#include <algorithm>

#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/info_pages.h"
#include "battlescreen/panel/panel_minimap.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/fog/fog_of_war.h"
#include "map/view/map_view.h"
#include "records/game_mode.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/random_maps/random_map.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/combat_records.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

constexpr int32_t StripPicture = 102;
constexpr int32_t PanelButtonsLooks = 461;
constexpr uint8_t SaveGameDialogKind = 13;
constexpr int32_t PortraitValueFont = 2;
constexpr int32_t PortraitStatFont = 5;
// Portrait kinds of an animation set: the side panels' portrait, and the same darkened for an
// object seen through the fog.
constexpr int SidePanelPortrait = 3;
constexpr int FoggedSidePanelPortrait = 4;
// The most level stars that fit a side panel's width.
constexpr int MaxLevelStars = 7;

struct Rgb {
    uint8_t r, g, b;
};
// Indexed by a side's colour number, not by the side itself; ColourOfSide does the translation and
// the range check.
constexpr Rgb SideColours[8] = {{200, 0, 0},  {0, 0, 200},   {0, 200, 0},     {150, 0, 200},
                                {50, 50, 50}, {200, 150, 0}, {125, 125, 125}, {0, 0, 0}};

// A side without a record uses its own number as the colour. Anything outside 0 to 7 falls back to
// entry 0, so the table is never read past its ends.
Rgb ColourOfSide(int side) {
    const SideRecord* record = GetSideRecord(side);
    const int colour = record != nullptr ? record->colour : side;
    return SideColours[colour >= 0 && colour < 8 ? colour : 0];
}

// The panel picture under a screen rectangle: row 45 of the picture lies on the panel top.
void RestoreFromPanelPicture(Display& display, const ControlPanel& panel, const PanelRect& r,
                             bool keyed) {
    // The picture shares its x axis with the screen, so only y is converted. With pictureRow at
    // 45, a rectangle 10 pixels below the panel top is read from row 55.
    const int32_t sourceY = r.y - panel.panelTop + panel.pictureRow;
    if (keyed) {
        display.DrawPicture(panel.panelPicture, r.x, sourceY, r.width, r.height, PanelBackBuffer,
                            r.x, r.y);
    } else {
        display.CopyPicture(panel.panelPicture, r.x, sourceY, r.width, r.height, PanelBackBuffer,
                            r.x, r.y);
    }
}

void DrawObjectPortrait(const WorldObject* o, int kind, int x, int y) {
    AnimationManager* animations = GetAnimationManager();
    // An object without a sprite has no animation slot to draw from, so its portrait is left out
    // while the rest of the side panel is still painted.
    if (animations == nullptr || o->sprite == nullptr) return;
    animations->DrawAnimationFrame(o->sprite->animationSlot, 8, -1, 0, kind, x, y, 0, 0, 1600, 1200,
                                   -1, -1, 0);
}

// Paints the right panel (hover object, section 4) or the left one (pinned object, section 5). The
// panel holds an id and an owner rather than a pointer, and the object is looked up in each pass,
// so one that has been removed shows up as null here instead of as a dangling pointer.
void DrawSidePanel(Display& display, ControlPanel& panel, bool right) {
    PanelRect r;
    if (!panel.SectionScreenRect(right ? 4 : 5, r)) return;
    const int owner = right ? panel.rightOwner : panel.leftOwner;
    const uint32_t id = right ? panel.rightId : panel.leftId;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object =
        registry != nullptr && owner >= 0 ? registry->GetObjectById(id, owner) : nullptr;
    if (object == nullptr) {
        // The object is gone: the panel forgets it.
        if (right) {
            panel.SetPanelHoverObject(nullptr);
        } else {
            panel.SetPanelPinnedObject(nullptr);
        }
        return;
    }
    const Rgb c = ColourOfSide(object->owner);
    display.DrawRectOutlineRGB(PanelBackBuffer, r.x + 3, r.y + 3, r.width - 6, r.height - 6, c.r,
                               c.g, c.b);
    display.DrawRectOutlineRGB(PanelBackBuffer, r.x + 27, r.y + 109, 46, 8, c.r, c.g, c.b);
    // Without a sprite the fog tests read cell 0, 0. This does not show, since DrawObjectPortrait
    // draws nothing for such an object.
    const int cx = object->sprite != nullptr ? object->sprite->cellX : 0;
    const int cy = object->sprite != nullptr ? object->sprite->cellY : 0;
    const bool fogged = BattleFogSetting() && !IsCellVisible(cx, cy);
    int kind = SidePanelPortrait;
    // A building under fog gets the darkened portrait in both panels. For other objects only the
    // pinned panel darkens, and only when they belong to another side.
    if (object->GetKind() == ObjectKindBuildingValue) {
        if (fogged) kind = FoggedSidePanelPortrait;
    } else if (!right && object->owner != LocalSide() &&
               (fogged || (BattleShroudSetting() && !IsCellExplored(cx, cy)))) {
        // What the player pinned may have walked into the fog: it is shown as last seen.
        kind = FoggedSidePanelPortrait;
    }
    DrawObjectPortrait(object, kind, r.x + 5, r.y + 15);
    if (object->GetKind() == ObjectKindUnitValue) {
        const Unit* unit = static_cast<const Unit*>(object);
        if (!unit->IsHero() && !IsCritterType(unit)) {
            // The clamp keeps the row inside the panel: seven stars of 12 pixels from offset 5 end
            // at offset 89. Heroes and critters get no stars at all.
            const int stars = std::clamp(GetLevel(unit), 0, MaxLevelStars);
            for (int i = 0; i < stars; ++i) {
                display.CopyPicture(PanelPiecesPicture, 306, 96, 12, 12, PanelBackBuffer,
                                    r.x + 5 + 12 * i, r.y + 118);
            }
        }
    }
    const int hitPoints = object->GetHitPoints();
    const int full = object->GetMaxHitPoints(1);
    // A full value of 0 or less has no strip to show.
    if (full > 0 && hitPoints >= 0) {
        // The strip has 16 looks, 7 rows apart, from full (0) to empty (15). With 40 of 100 hit
        // points, 40 * 15 / 100 is 6, so k is 9 and the look is read from row 63. The clamp covers
        // hit points above the maximum.
        const int k = std::clamp(15 - hitPoints * 15 / full, 0, 15);
        display.CopyPicture(StripPicture, 97, 7 * k, 44, 7, PanelBackBuffer, r.x + 28, r.y + 110);
    }
    // The object is let go after it has been painted, so the pass that finds it dead still shows
    // it once. At exactly 0 hit points that is with the empty strip, and below 0 with no strip.
    if (hitPoints <= 0) {
        if (right) {
            panel.SetPanelHoverObject(nullptr);
        } else {
            panel.SetPanelPinnedObject(nullptr);
        }
    }
}

void DrawCommandGrid(Display& display, const ControlPanel& panel) {
    const PanelRect& g = panel.commandGrid;
    const int slot = panel.hoverButton;
    // The grid picture holds one 134 pixel wide look for each hovered slot, after a first look
    // with no slot lit. Slot 4 is therefore read from x 670, and the pressed versions lie 134 rows
    // lower.
    const int32_t sourceX = slot >= 0 && slot < CommandSlotCount ? (slot + 1) * 134 : 0;
    const int32_t sourceY = slot >= 0 && panel.pressedLook ? 134 : 0;
    display.CopyPicture(panel.buttonsPicture, sourceX, sourceY, 134, 134, PanelBackBuffer, g.x,
                        g.y);
    // The whole grid background was just copied, so each slot has to be drawn again on top of it,
    // including the empty ones.
    for (int s = 0; s < CommandSlotCount; ++s) {
        const int icon = panel.icons[s];
        if (icon < 1) {
            DrawCommandButton(panel, 0, s, true, false);
        } else if (!panel.enabled[s]) {
            DrawCommandButton(panel, icon, s, true, false);
        } else {
            DrawCommandButton(panel, icon, s, s == slot && panel.pressedLook != 0, true);
        }
    }
}

void DrawMinimapSection(ControlPanel& panel) {
    ControlPanelGlobals& globals = GetControlPanelGlobals();
    // Runs once, until panelShown is cleared elsewhere: it picks the starting layer set from the
    // fog and shroud settings and sets up the minimap. Later passes keep whatever step the panel
    // word then holds.
    if (!globals.panelShown) {
        const bool fog = BattleFogSetting();
        const bool shroud = BattleShroudSetting();
        panel.words[PanelWordMinimapStep] = fog && shroud ? 14 : fog ? 13 : shroud ? 12 : 15;
        InitPanelMinimap(panel.minimapRect.x, panel.minimapRect.y);
        globals.panelShown = 1;
    }
    // Six places are needed because step 14 fills them all, and MinimapLayersForStep does not
    // check the room it is given.
    MinimapLayer layers[6];
    const int count = MinimapLayersForStep(panel.words[PanelWordMinimapStep], layers);
    // A step with no layers also skips the view rectangle, leaving the minimap area as it was.
    if (count == 0) return;
    for (int i = 0; i < count; ++i) DrawMinimapLayer(layers[i]);
    DrawMinimapViewRect();
}

// The number of digits the panel shows of a value: 3 when its hundreds digit is not 0, else 2
// when its tens digit is not 0, else 1.
int PanelDigitCount(int value) {
    // Zeros inside a number still count: 205 gives 3, 42 gives 2, and both 7 and 0 give 1, so at
    // least one digit is always drawn.
    return value / 100 % 10 != 0 ? 3 : value / 10 % 10 != 0 ? 2 : 1;
}

}  // namespace

// The hero's four stats as its side's hero block holds them (stats 1 to 4), and the trading stat
// with its bonuses; 0 for a unit that is not a hero. The mode of the hero pages (1) reads the same.
namespace portrait_values {
namespace {

// The stat comes from the block of the hero's owner, not from the unit, so the null and hero tests
// must come before owner is used and any other unit reads as 0.
int HeroBlockStatOf(const Unit* hero, int stat) {
    return hero != nullptr && hero->IsHero() ? GetHeroBlockStat(hero->owner, stat) : 0;
}
int GetHeroStatA(const Unit* hero, int) {
    return HeroBlockStatOf(hero, 1);
}
int GetHeroStatC(const Unit* hero, int) {
    return HeroBlockStatOf(hero, 2);
}
int GetHeroStatD(const Unit* hero, int) {
    return HeroBlockStatOf(hero, 3);
}
int GetHeroStatE(const Unit* hero, int) {
    return HeroBlockStatOf(hero, 4);
}
int GetHeroStatF(const Unit* hero, int) {
    return hero != nullptr && hero->IsHero() ? GetHeroCostStat(hero->owner) : 0;
}

}  // namespace
}  // namespace portrait_values

namespace {

// Up to three digits of a value (its ones, tens and hundreds), right to left from the ones.
void DrawDigits(Display& display, int value, int32_t rightX, int32_t y, int32_t step,
                int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
    // The digit pictures lie side by side, step pixels apart, and the same step spaces them on
    // screen. For 205 with a step of 5, the 5 goes to rightX, the 0 to rightX - 5 and the 2 to
    // rightX - 10.
    const int ones = value % 10;
    const int tens = value / 10 % 10;
    const int hundreds = value / 100 % 10;
    const int digits[3] = {ones, tens, hundreds};
    const int n = PanelDigitCount(value);
    for (int i = 0; i < n; ++i) {
        display.CopyPicture(PanelPiecesPicture, sourceX + digits[i] * step, sourceY, width, height,
                            PanelBackBuffer, rightX - i * step, y);
    }
}

void DrawPortraitValue(Display& display, int font, int32_t x, int32_t y, const std::string& text) {
    display.DrawTextAligned(font, PanelBackBuffer, x, y, text.c_str(), 0, 0);
}

std::string PanelDecimal(int value) {
    return FormatText("%d", {value});
}

// Page 0: the portrait draining from the top as the hero loses health, the mana gauge and
// number, and the quest's countdown while the local player has a quest running.
void DrawPortraitPage(Display& display, const WorldObject* hero, int side, int32_t ax, int32_t ay) {
    const int hitPoints = hero != nullptr ? hero->GetHitPoints() : 0;
    if (hero == nullptr || hitPoints <= 0) {
        display.CopyPicture(HeroPortraitPicture, 208, 0, 104, 122, PanelBackBuffer, ax, ay);
    } else {
        // At least 1, so that the division below cannot be by zero.
        const int full = std::max<int>(const_cast<WorldObject*>(hero)->GetMaxHitPoints(1), 1);
        // k is the number of drained rows, counted from the top. At 50 of 100 hit points it is 61:
        // rows 0 to 60 come from the drained look at x 104 and the other 61 rows from the full
        // look at x 0. The two copies meet without overlap, and either is skipped when it would
        // have no rows.
        const int k = std::clamp(122 - hitPoints * 122 / full, 0, 122);
        if (k > 0)
            display.CopyPicture(HeroPortraitPicture, 104, 0, 104, k, PanelBackBuffer, ax, ay);
        if (k < 122) {
            display.CopyPicture(HeroPortraitPicture, 0, k, 104, 122 - k, PanelBackBuffer, ax,
                                ay + k);
        }
    }
    if (const PlayerHeroBlock* block = GetPlayerHeroBlock(side)) {
        const int mana = std::max<int>(block->mana, 0);
        // A maximum of 0 shows an empty gauge.
        const int f = block->maxMana > 0 ? std::clamp(mana * 20 / block->maxMana, 0, 20) : 0;
        // The gauge grows upward from a fixed bottom edge, so f is taken from both the source and
        // the target y. With 50 of 200 mana f is 5: rows 89 to 93 land on ay + 47 to ay + 51.
        if (f != 0) {
            display.CopyPicture(PanelPiecesPicture, 306, 94 - f, 17, f, PanelBackBuffer, ax + 85,
                                ay + 52 - f);
        }
        // The start moves right as the number gets longer, which keeps it centred: one digit
        // starts at ax + 91, two at ax + 94 and three at ax + 96, each further digit going 5
        // pixels to the left.
        DrawDigits(display, mana, ax + 89 + PanelDigitCount(mana) * 5 / 2, ay + 57, 5, 32 * 5, 33,
                   5, 7);
    }
    // Checked before the quest table is indexed, since the local side may lie outside it.
    if (side < 0 || side >= SideCount) return;
    const HeroQuestState& quest = GetWorldObjectsState().heroQuests[side];
    if (quest.running == 0) return;
    display.DrawPicture(PanelPiecesPicture, 260, 19, 18, 21, PanelBackBuffer, ax + 2, ay + 96);
    // The game clock wraps: the time left is the signed difference, and none once it has passed.
    const int left = std::max(static_cast<int32_t>(quest.endTime - GetGameClock()), 0) / 1000;
    // Here the left edge stays fixed instead: the ones digit starts at ax + 24, 30 or 36 for one,
    // two or three digits, so the leading digit is always at ax + 24.
    DrawDigits(display, left, ax + (3 * PanelDigitCount(left) + 9) * 2, ay + 103, 6, 184, 25, 6, 8);
}

// Page 1: the hero's four stats.
void DrawStatsPage(Display& display, const Unit* hero, int32_t ax, int32_t ay) {
    display.CopyPicture(HeroPortraitPicture, 312, 0, 104, 122, PanelBackBuffer, ax, ay);
    // The page's background is drawn even without a hero unit, so the previous page does not show
    // through.
    if (hero == nullptr) return;
    DrawPortraitValue(display, PortraitStatFont, ax + 84, ay + 13,
                      PanelDecimal(portrait_values::GetHeroStatC(hero, 1)));
    DrawPortraitValue(display, PortraitStatFont, ax + 35, ay + 40,
                      PanelDecimal(portrait_values::GetHeroStatA(hero, 1)));
    DrawPortraitValue(display, PortraitStatFont, ax + 84, ay + 61,
                      PanelDecimal(portrait_values::GetHeroStatD(hero, 1)));
    DrawPortraitValue(display, PortraitStatFont, ax + 35, ay + 88,
                      PanelDecimal(portrait_values::GetHeroStatE(hero, 1)));
}

// Page 2: ten values of the hero in two columns.
void DrawValuesPage(Display& display, const Unit* hero, int32_t ax, int32_t ay) {
    display.CopyPicture(HeroPortraitPicture, 416, 0, 104, 122, PanelBackBuffer, ax, ay);
    if (hero == nullptr) return;
    const int side = hero->owner;
    // Offsets from the portrait corner with the value shown there. Each point lies inside one box
    // of the hit test for page 2: the entry at 25, 24 falls in the box from 2 to 41 across and 15
    // to 34 down. The table is built after the null test because its values read the hero.
    const struct {
        int dx, dy, value;
    } values[] = {
        {25, 24, GetCombatValue(hero, 1)},
        {25, 44, GetHeroSkillBonus2(side)},
        {25, 64, GetSpeed(hero, 1)},
        {25, 84, GetAuraRadius(hero, 1)},
        {25, 104, GetHeroSkillBonus7(hero, 1)},
        {76, 24, GetHeroStatB(side)},
        {76, 44, GetUnitStat(hero, 1)},
        {76, 64, GetHeroBonus(hero, 1)},
        {76, 84, GetHoldAbilityLevel(hero)},
        {76, 104, portrait_values::GetHeroStatF(hero, 1)},
    };
    for (const auto& v : values) {
        DrawPortraitValue(display, PortraitValueFont, ax + v.dx, ay + v.dy, PanelDecimal(v.value));
    }
}

// Page 3: the hero's eleven skills, "-" for a skill it does not have, and the spell power bar.
void DrawSkillsPage(Display& display, const ControlPanel& panel, const Unit* hero, int side,
                    int32_t ax, int32_t ay) {
    display.CopyPicture(HeroPortraitPicture, 520, 0, 104, 122, PanelBackBuffer, ax, ay);
    if (hero != nullptr) {
        // Indexed by skill number: skill 0 heads the right column, skills 1 to 5 fill the left
        // one, and 6 to 10 continue on the right. The hit test's boxes follow these places.
        static constexpr int16_t Places[11][2] = {{78, 11}, {27, 30},  {27, 49}, {27, 68},
                                                  {27, 87}, {27, 106}, {78, 30}, {78, 49},
                                                  {78, 68}, {78, 87},  {78, 106}};
        for (int n = 0; n < 11; ++n) {
            const int skill = GetHeroSkillValue(hero, n);
            DrawPortraitValue(display, PortraitValueFont, ax + Places[n][0], ay + Places[n][1],
                              skill > 0 ? PanelDecimal(skill) : "-");
        }
    }
    if (side < 0 || side >= HeroBlockSides) return;
    const int power = GetHeroBlocksState().spellPowerLevel[static_cast<size_t>(side)];
    if (power != 0) {
        // The bar is revealed 14 pixels per level, so a power of 2 draws 28 pixels. It is placed
        // from the panel layout rather than from the portrait corner.
        display.DrawPicture(PanelPiecesPicture, 130, 128, 14 * power, 14, PanelBackBuffer,
                            panel.layout.h + 199, panel.layout.v + 570);
    }
}

void DrawPortraitArea(Display& display, ControlPanel& panel) {
    const int local = LocalSide();
    const WorldObject* hero = GetSideHeroObject(local);
    // The reset is stored in the panel, not just used for this pass, so the hit test sees the same
    // page that was painted.
    if (hero == nullptr) panel.words[PanelWordPortraitPage] = 0;
    const int32_t ax = panel.portraitRect.x;
    const int32_t ay = panel.portraitRect.y;
    // Pages 1 to 3 read unit data, so the cast is made only for an object of the unit kind;
    // otherwise they get null and show no figures. Page 0 needs only the plain object.
    const Unit* heroUnit = hero != nullptr && hero->GetKind() == ObjectKindUnitValue
                               ? static_cast<const Unit*>(hero)
                               : nullptr;
    switch (panel.words[PanelWordPortraitPage]) {
        case 0:
            DrawPortraitPage(display, hero, local, ax, ay);
            break;
        case 1:
            DrawStatsPage(display, heroUnit, ax, ay);
            break;
        case 2:
            DrawValuesPage(display, heroUnit, ax, ay);
            break;
        case 3:
            DrawSkillsPage(display, panel, heroUnit, local, ax, ay);
            break;
        default:
            break;
    }
}

void DrawPanelButtons(Display& display, const ControlPanel& panel) {
    const uint16_t mode = GetGameMode();
    // Each button has looks 41 pixels apart, the players button on row 0 and the save button on
    // row 41. The look at x 123 overrides the button's own: for players in game modes 2 and 3, for
    // save while its dialog is installed.
    const int32_t playersX = mode == 2 || mode == 3 ? 123 : 41 * panel.playersButtonLook;
    display.DrawPicture(PanelButtonsLooks, playersX, 0, 41, 41, PanelBackBuffer,
                        panel.playersButton.x, panel.playersButton.y);
    const int32_t saveX =
        FindInstalledDialog(SaveGameDialogKind) != nullptr ? 123 : 41 * panel.saveButtonLook;
    display.DrawPicture(PanelButtonsLooks, saveX, 41, 41, 41, PanelBackBuffer, panel.saveButton.x,
                        panel.saveButton.y);
}

}  // namespace

// The order within each list is the drawing order, so later layers cover earlier ones, and fog and
// shroud come last. The caller must give room for six entries; unknown steps write nothing and
// return 0.
int MinimapLayersForStep(int step, MinimapLayer* out) {
    using L = MinimapLayer;
    auto put = [out](std::initializer_list<L> layers) {
        int n = 0;
        for (const L layer : layers) out[n++] = layer;
        return n;
    };
    switch (step) {
        case 5:
            return put({L::MinimapStructures});
        case 6:
            return put({L::MinimapStructures, L::MinimapUnits});
        case 7:
            return put({L::MinimapStructures, L::MinimapFog});
        case 8:
            return put({L::MinimapStructures, L::MinimapShroud});
        case 9:
            return put({L::MinimapStructures, L::MinimapFog, L::MinimapShroud});
        case 10:
            return put({L::MinimapStructures, L::MinimapUnits, L::MinimapFog, L::MinimapShroud});
        case 11:
            return put({L::MinimapFeatures});
        case 12:
            return put({L::MinimapTerrain, L::MinimapStructures, L::MinimapUnits,
                        L::MinimapFeatures, L::MinimapShroud});
        case 13:
            return put({L::MinimapTerrain, L::MinimapStructures, L::MinimapUnits,
                        L::MinimapFeatures, L::MinimapFog});
        case 14:
            return put({L::MinimapTerrain, L::MinimapStructures, L::MinimapUnits,
                        L::MinimapFeatures, L::MinimapFog, L::MinimapShroud});
        case 15:
            return put(
                {L::MinimapTerrain, L::MinimapStructures, L::MinimapUnits, L::MinimapFeatures});
        default:
            return 0;
    }
}

void DrawCommandButton(const ControlPanel& panel, int icon, int slot, bool pressed, bool enabled) {
    Display* display = GetDisplay();
    if (display == nullptr || slot < 0 || slot >= CommandSlotCount) return;
    // Slots run left to right, three to a row, 43 pixels apart. Slot 5 is row 1, column 2, so it
    // is drawn 94 pixels right of and 51 below the grid's corner.
    const int r = slot / 3;
    const int c = slot % 3;
    const int32_t x = panel.commandGrid.x + 43 * c + 8;
    const int32_t y = panel.commandGrid.y + 43 * r + 8;
    if (icon < 1 || !enabled) {
        // The empty cell is cut from the pressed grid look without a hovered slot, which starts at
        // row 134; the extra 8 is the same margin as on screen. It goes first, so a disabled icon
        // is drawn over it.
        display->DrawPicture(panel.buttonsPicture, 43 * c + 8, 43 * r + 142, 38, 38,
                             PanelBackBuffer, x, y);
        if (icon < 1) return;
    }
    // Icons are numbered from 1, so icon 7 is read from x 192. The disabled row wins over the
    // pressed one, whatever the caller passes for pressed.
    const int32_t row = !enabled ? 64 : pressed ? 32 : 0;
    display->DrawPicture(panel.iconsPicture, (icon - 1) * 32, row, 32, 32, PanelBackBuffer, x, y);
}

void DrawControlPanel() {
    Display* display = GetDisplay();
    ControlPanel* panel = GetControlPanel();
    if (display == nullptr || panel == nullptr || display->IsBlackedOut()) return;
    // The random map's progress window covers the screen while the map is made; what the panel
    // was asked to draw waits until the window has gone.
    if (GetRandomMapState().progressWindowOpen != 0) return;
    // Limits the painting to the strip, so an oversized section or portrait cannot spill onto the
    // map.
    display->SetClipRect(panel->stripX, panel->stripY, panel->stripWidth, panel->stripHeight);
    if (panel->backgroundNow) {
        panel->backgroundNow = 0;
        RestoreFromPanelPicture(
            *display, *panel,
            PanelRect{static_cast<int16_t>(panel->stripX), static_cast<int16_t>(panel->stripY),
                      static_cast<int16_t>(panel->stripWidth),
                      static_cast<int16_t>(panel->stripHeight)},
            false);
    }
    // The picture under the info box is restored before any section is painted; done later, it
    // would wipe out what the sections have just drawn.
    if (panel->restoreNow[0] || panel->restoreNow[1]) DrawPanelInfoBox(panel, 0);

    PanelRect r;
    // While an area is set aside inside the info section, the background is not put back there, as
    // that would paint over it. The info page itself is still drawn further down.
    const bool videoInInfo = panel->excludedRect.width > 0 && panel->excludedRect.height > 0;
    if (panel->drawNow[3] && !videoInInfo && panel->SectionScreenRect(3, r)) {
        RestoreFromPanelPicture(*display, *panel, r, true);
    }
    if (panel->drawNow[4] && panel->SectionScreenRect(4, r)) {
        RestoreFromPanelPicture(*display, *panel, r, false);
    }
    if (panel->drawNow[5] && panel->SectionScreenRect(5, r)) {
        RestoreFromPanelPicture(*display, *panel, r, false);
    }

    // Flags are cleared only in here, so without a map view the requests stay raised for a later
    // pass. Each is cleared before its section is drawn, which means a request raised during the
    // drawing is not lost.
    if (GetMapView() != nullptr) {
        if (panel->drawNow[4]) {
            panel->drawNow[4] = 0;
            DrawSidePanel(*display, *panel, true);
        }
        if (panel->drawNow[5]) {
            panel->drawNow[5] = 0;
            DrawSidePanel(*display, *panel, false);
        }
        if (panel->drawNow[0]) {
            panel->drawNow[0] = 0;
            DrawCommandGrid(*display, *panel);
        }
        // The minimap also waits for the pass grid; until that exists its flag stays set.
        if (panel->drawNow[1] && GetPassGrid() != nullptr) {
            panel->drawNow[1] = 0;
            DrawMinimapSection(*panel);
        }
        if (panel->drawNow[2]) {
            panel->drawNow[2] = 0;
            DrawPortraitArea(*display, *panel);
        }
        if (panel->drawNow[3]) {
            panel->drawNow[3] = 0;
            DrawPanelInfoPage(panel);
            DrawPanelButtons(*display, *panel);
        }
    }
    // Drawn last so that no section covers the box.
    if (panel->restoreNow[0] || panel->infoShown) DrawPanelInfoBox(panel, 1);
}

PanelWorldLock::PanelWorldLock() {
    Display* display = GetDisplay();
    // Off the main thread no lock is taken and display_ stays null, which is how the destructor
    // knows that it has nothing to give back.
    if (display == nullptr || !display->OnMainThread()) return;
    display->AcquireDisplayLock();
    display_ = display;
}

// Releases through the display that was locked, not a fresh lookup, so every acquire is matched by
// one release on the same object.
PanelWorldLock::~PanelWorldLock() {
    if (display_ != nullptr) display_->ReleaseDisplayLock();
}
