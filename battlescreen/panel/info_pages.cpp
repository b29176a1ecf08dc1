/*
 * Draws the info page of the control panel for the current selection and works out the texts it
 * shows. DrawPanelInfoPage chooses the page by a state word and passes on the selection's head as
 * a unit or a building, while the group page reads the whole selection. The pages place everything
 * from the layout's h and the panel top, draw into the back buffer in order, so later pieces cover
 * earlier ones, and leave the panel's own state unchanged. For buildings, GetBuildingTimerRows
 * decides what is shown and the page only lays it out; for groups, PackSelectionGrid assigns cells
 * and DrawSelectionSlot paints them.
 */
#include "battlescreen/panel/info_pages.h"

#include <algorithm>

#include "audio/sound/audio_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frame/clock/game_clock.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/map_links.h"
#include "platform/bytes/bytes.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

using tess::bytes::FourCC;

constexpr int32_t TilesPicture = 102;
constexpr int32_t QueuePicture = 190;
constexpr int32_t ProgressPicture = 191;
constexpr int32_t DetailPicture = 392;
constexpr int32_t OwnPicture = 464;
constexpr int32_t TransportPicture = 475;
constexpr int32_t GarrisonPicture = 479;
constexpr int32_t ValueFont = 2;
constexpr int32_t NameFont = 5;
// Indexed by damage kind, so callers clamp to 0-7 first; kinds 5 to 7 share the icon of kind 3.
constexpr int DamageIconX[8] = {45, 62, 79, 96, 113, 96, 96, 96};

// An id without a string gives an empty text, so callers can format and draw the result without a
// null check.
std::string Text(int id) {
    const char* text = GetString(id, nullptr, 0);
    return text != nullptr ? text : "";
}

// Null and objects of another kind both give null, which lets callers test and cast in one step.
// The const is dropped because the drawing code calls unit methods that are not const.
Unit* AsUnit(const WorldObject* o) {
    return o != nullptr && o->GetKind() == ObjectKindUnitValue
               ? const_cast<Unit*>(static_cast<const Unit*>(o))
               : nullptr;
}

void Write(Display& d, int font, int x, int y, const std::string& text, int align = 0) {
    d.DrawTextAligned(font, PanelBackBuffer, x, y, text.c_str(), align, 0);
}

// A text clipped to a box, then the strip's clip again.
void WriteClipped(Display& d, const ControlPanel& panel, int x, int y, int w, int h,
                  const std::string& text) {
    d.SetClipRect(x, y, w, h);
    Write(d, NameFont, x, y, text);
    // Without this, everything the page draws after the name would be cut to the name's small box.
    d.SetClipRect(panel.stripX, panel.stripY, panel.stripWidth, panel.stripHeight);
}

void DrawPortrait(const WorldObject* o, int kind, int x, int y) {
    AnimationManager* animations = GetAnimationManager();
    if (animations == nullptr || o == nullptr || o->sprite == nullptr) return;
    animations->DrawAnimationFrame(o->sprite->animationSlot, 8, -1, 0, kind, x, y, 0, 0, 1600, 1200,
                                   -1, -1, 0);
}

// The full picture is drawn first and its unfinished upper part is then covered in black, so it
// fills from the bottom. At 25 percent the cover is 32 - 8 = 24 pixels high; at 100 it is 0 and no
// cover is drawn. The number is written at x + 18, the middle of the 36-pixel box.
void DrawProgressBox(Display& d, int p, int x, int y) {
    d.CopyPicture(ProgressPicture, 0, 0, 36, 36, PanelBackBuffer, x, y);
    const int height = 32 - p * 32 / 100;
    if (height > 0) d.FillRectRGB(PanelBackBuffer, x + 2, y + 2, 32, height, 0, 0, 0);
    Write(d, ValueFont, x + 18, y + 14, FormatText("%d%%", {p}), 1);
}

std::string HitPointsText(const WorldObject* o) {
    return FormatText("%d / %d",
                      {static_cast<int>(o->GetHitPoints()),
                       static_cast<int>(const_cast<WorldObject*>(o)->GetMaxHitPoints(1))});
}

// The attack of a status record pair: "-" without an attack, else the values and the damage icon
// 4 pixels after the text.
void DrawAttackRow(Display& d, WorldObject* o, int valueIndex, bool hasAttack, int x, int y,
                   int iconX, int iconY) {
    StatusRecord raw, current;
    o->FillStatusRecord(&raw, 0);
    o->FillStatusRecord(&current, 1);
    const int base = raw.values[valueIndex];
    const int now = current.values[valueIndex];
    // Value 2 also shows "-" when both its base and current numbers are 0, even if the unit has an
    // attack through value 0. Value 0 has no such test and shows "0" for a unit that attacks only
    // through value 2.
    if (!hasAttack || (valueIndex == 2 && base == 0 && now == 0)) {
        Write(d, ValueFont, x, y, "-");
        return;
    }
    const std::string text = FormatStatWithBonus(base, now);
    Write(d, ValueFont, x, y, text);
    if (valueIndex == 0) {
        const int kind = std::clamp<int>(current.values[1], 0, 7);
        d.CopyPicture(PanelPiecesPicture, DamageIconX[kind], 128, 17, 14, PanelBackBuffer,
                      iconX + d.GetTextWidth(ValueFont, text.c_str()), iconY);
    }
}

// Shows at most one icon, the first match in this order: condition bits 8, 4, 1 and 2, then
// poisoned, then diseased. A condition of 5 (bits 4 and 1) therefore gives the icon at 248, and a
// unit with none of them gets no icon.
void DrawConditionIcon(Display& d, const Unit* unit, int x, int y) {
    const uint16_t c = unit->Condition();
    int iconX = -1;
    if (c & 8) {
        iconX = 232;
    } else if (c & 4) {
        iconX = 248;
    } else if (c & 1) {
        iconX = 200;
    } else if (c & 2) {
        iconX = 216;
    } else if (unit->poisoned) {
        iconX = 280;
    } else if (unit->diseased) {
        iconX = 264;
    }
    if (iconX >= 0) d.DrawPicture(PanelPiecesPicture, iconX, 0, 16, 16, PanelBackBuffer, x, y);
}

std::vector<const WorldObject*> SelectedObjects() {
    std::vector<const WorldObject*> out;
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) out.push_back(o);
    return out;
}

// Packs the objects into the grid and paints each one once. Cells are 29 pixels apart, so in an
// 8-column grid cell 10 lies at x0 + 58, y0 + 29. Objects that found no cell are not drawn.
void DrawPacked(const std::vector<const WorldObject*>& objects, int columns, int rows,
                bool transport, int x0, int y0) {
    std::vector<int> cells(static_cast<size_t>(columns * rows), -1);
    PackSelectionGrid(objects.data(), static_cast<int>(objects.size()), columns, rows, transport,
                      cells.data());
    std::vector<bool> drawn(objects.size(), false);
    for (int cell = 0; cell < columns * rows; ++cell) {
        const int i = cells[static_cast<size_t>(cell)];
        // A 2 x 2 unit fills four cells with the same index. The first one met in row order is its
        // top left corner, which is where the slot is drawn; the others must be skipped.
        if (i < 0 || drawn[static_cast<size_t>(i)]) continue;
        drawn[static_cast<size_t>(i)] = true;
        DrawSelectionSlot(objects[static_cast<size_t>(i)], x0 + 29 * (cell % columns),
                          y0 + 29 * (cell / columns));
    }
}

// A carrier of the local side with something aboard gets the transport page and returns early.
// Other units get the portrait, six rows of values and, on the left, experience, mana or a carried
// count where they apply.
void DrawUnitPage(Display& d, ControlPanel& panel, Unit* unit) {
    const int h = panel.layout.h;
    const int t = panel.panelTop;
    const int b = h + 304;
    const bool own = unit->owner == LocalSide();
    if ((unit->flags & UnitFlagCarrier) != 0 && unit->carriedCount > 0 && own) {
        d.DrawPicture(TransportPicture, 0, 0, 309, 129, PanelBackBuffer, b + 3, t - 3);
        DrawPortrait(unit, 3, b + 9, t + 21);
        std::vector<const WorldObject*> passengers;
        if (ObjectRegistry* registry = GetObjectRegistry()) {
            for (const int16_t id : unit->carriedIds) {
                // Negative ids are empty places, and an id that no longer finds an object is
                // passed over, so the grid closes up around both.
                if (id < 0) continue;
                if (WorldObject* p = registry->GetObjectById(id, LocalSide())) {
                    passengers.push_back(p);
                }
            }
        }
        DrawPacked(passengers, 4, 2, true, b + 112, t + 46);
        WriteClipped(d, panel, h + 460, t + 30, 168, 20, unit->GetObjectName());
        Write(d, ValueFont, h + 546, t + 61, HitPointsText(unit));
        DrawConditionIcon(d, unit, b + 10, t + 6);
        return;
    }
    const bool video = panel.excludedRect.width > 0 && panel.excludedRect.height > 0;
    if (!video) {
        // Picture 464 is loaded by the tick and may still hold another unit's picture, hence the
        // comparison of names. Until they agree the animated portrait is drawn instead.
        if (unit->ownPortrait != 0 && unit->record.Name() == panel.ownPictureName) {
            // The unit's own picture fills the portrait's place (104 x 122) at anchor 1.
            d.CopyPicture(OwnPicture, 0, 0, 104, 122, PanelBackBuffer, panel.anchors[0].x - 52,
                          t + panel.anchors[0].y - 61);
        } else {
            DrawPortrait(unit, 0, panel.anchors[0].x, t + panel.anchors[0].y);
        }
    }
    const int p = GetActionPercent(unit);
    WriteClipped(d, panel, b + 145, t + 14, 168, 20, unit->GetObjectName());
    const int rows[6] = {t + 40, t + 54, t + 68, t + 82, t + 96, t + 110};
    auto row = [&](int r, int label, const std::string& value) {
        Write(d, ValueFont, b + 213, rows[r], Text(label), 2);
        Write(d, ValueFont, b + 224, rows[r], value);
    };
    row(0, 258, FormatStatWithBonus(GetCombatValue(unit, 0), GetCombatValue(unit, 1)));
    row(1, 259, HitPointsText(unit));
    // An action in progress replaces the last four rows with a caption and a progress box, so the
    // values below are read only when the percentage is 0.
    if (p == 0) {
        row(2, 260, FormatStatWithBonus(GetSpeed(unit, 0), GetSpeed(unit, 1)));
        StatusRecord raw;
        unit->FillStatusRecord(&raw, 0);
        const bool hasAttack = raw.values[0] != 0 || raw.values[2] != 0;
        Write(d, ValueFont, b + 213, rows[3], Text(261), 2);
        DrawAttackRow(d, unit, 0, hasAttack, b + 224, rows[3], b + 228, t + 80);
        Write(d, ValueFont, b + 213, rows[4], Text(262), 2);
        DrawAttackRow(d, unit, 2, hasAttack, b + 224, rows[4], b + 228, t + 94);
        // The side's bonus is added to the second argument only, so it appears as a bonus: a
        // radius of 5 with a bonus of 1 reads "5 +1". A unit without a sprite counts as radius 0.
        const int sight = unit->sprite != nullptr ? unit->sprite->sightRadius : 0;
        row(5, 263, FormatStatWithBonus(sight, sight + GetSideSightBonus(unit->owner)));
    } else {
        Write(d, ValueFont, b + 181, t + 85, FormatText(Text(264), {}));
        DrawProgressBox(d, p, b + 261, t + 75);
    }
    if (!unit->IsHero()) {
        const uint32_t code = unit->Code();
        // Tests two letters of the type code, bits 8-15 for 'T' and bits 24-31 for 'X'. Such
        // units, like critters, show no experience.
        const bool tx = ((code >> 8) & 0xFF) == 'T' && ((code >> 24) & 0xFF) == 'X';
        if (!IsCritterType(unit) && !tx) {
            const std::string xp =
                FormatText(Text(265), {static_cast<int>(GetExperienceValue(unit))});
            const int level = unit->Rank();
            // A ranked unit has its experience text 15 pixels higher to make room for the rank
            // picture below it. The pictures are 40 wide and start at x 45 for rank 1, then 85 for
            // rank 2.
            if (level > 0) {
                Write(d, ValueFont, b + 20, t + 81, xp, 1);
                d.CopyPicture(PanelPiecesPicture, 40 * level + 5, 142, 40, 32, PanelBackBuffer, b,
                              t + 91);
            } else {
                Write(d, ValueFont, b + 20, t + 96, xp, 1);
            }
        }
        // 65535 is the answer that stands for no mana bar, so the icon and the two numbers are
        // left out for it.
        if (GetManaBarLevel(unit) != 65535) {
            d.DrawPicture(PanelPiecesPicture, 170, 125, 16, 16, PanelBackBuffer, b + 20, t + 47);
            Write(d, ValueFont, b + 28, t + 67,
                  FormatText("%d/%d",
                             {static_cast<int>(unit->mana), static_cast<int>(unit->maxMana)}),
                  1);
        }
        if (code == FourCC("AOMX") || code == FourCC("ASCA")) {
            d.CopyPicture(PanelPiecesPicture, code == FourCC("AOMX") ? 186 : 218, 125, 16, 16,
                          PanelBackBuffer, b + 15, t + 47);
            Write(d, ValueFont, b + 23, t + 67,
                  FormatText("%d", {static_cast<int>(unit->carriedCount)}), 1);
        }
    }
    if (p == 0 && own) {
        // The script number picks a 16-pixel icon after skipping the first five: script 0 reads x
        // 80 and script 19, the highest after the clamp, reads x 384. The hot spots are already
        // screen positions, so the panel top is not added.
        const int script = std::clamp<int>(unit->aiScript, 0, 19);
        d.CopyPicture(PanelPiecesPicture, (script + 5) * 16, 40, 16, 16, PanelBackBuffer,
                      panel.hotSpots[0].x, panel.hotSpots[0].y);
    }
    DrawConditionIcon(d, unit, b + 10, t + 6);
}

// Up to 32 cells are filled, fewer objects when some are large. A negative group script draws no
// icon, which is why only the upper bound is clamped below.
void DrawGroupPage(Display& d, ControlPanel& panel) {
    const int t = panel.panelTop;
    DrawPacked(SelectedObjects(), 8, 4, false, panel.layout.h + 304, t + 12);
    const int32_t script = GetSelectionAIScript();
    if (script >= 0) {
        d.CopyPicture(PanelPiecesPicture, (std::min<int>(script, 19) + 5) * 16, 40, 16, 16,
                      PanelBackBuffer, panel.hotSpots[1].x, panel.hotSpots[1].y);
    }
}

void DrawDetailPage(Display& d, ControlPanel& panel, Unit* unit) {
    const int t = panel.panelTop;
    const int b = panel.layout.h + 304;
    d.DrawPicture(DetailPicture, 0, 0, 309, 129, PanelBackBuffer, b + 3, t - 3);
    Write(d, ValueFont, b + 108, t, Text(266), 1);
    ValueRecord current;
    unit->FillValueRecord(&current);
    // The rows show values 0, 2, 1, 3 and 4, while the labels simply count up from string 267 by
    // row. A change to this order therefore needs the label strings changed with it.
    static constexpr int Order[5] = {0, 2, 1, 3, 4};
    for (int r = 0; r < 5; ++r) {
        const int y = t + 18 + 23 * r;
        const int value = current.values[Order[r]];
        // Ratings outside the bars' range draw the nearest bar.
        d.CopyPicture(PanelPiecesPicture, 0, 108 + 6 * std::clamp(value, 0, 9), 45, 6,
                      PanelBackBuffer, b + 103, y + 2);
        Write(d, ValueFont, b + 63, y, Text(267 + r), 2);
        Write(d, ValueFont, b + 155, y, FormatStatWithBonus(value, value));
        // The word is chosen from the unclamped value, unlike the bar: a rating of 12 draws bar 9
        // but gets the text for values out of range.
        Write(d, ValueFont, b + 194, y, GetRatingText(value));
    }
}

// Shared by the garrison page and the fighting building's page. The caller supplies the damage
// kind because it comes from a different place in each: the strongest unit inside, or the
// building's own current record.
void DrawBuildingStats(Display& d, ControlPanel& panel, Building* b, int damageKind) {
    const int h = panel.layout.h;
    const int t = panel.panelTop;
    const int rows[5] = {t + 45, t + 63, t + 81, t + 99, t + 117};
    for (int r = 0; r < 5; ++r) Write(d, ValueFont, h + 544, rows[r], Text(258 + r), 2);
    Write(d, ValueFont, h + 552, rows[0],
          FormatStatWithBonus(b->GetBuildingStat(0), b->GetBuildingStat(1)));
    Write(d, ValueFont, h + 552, rows[1], b->Code() == FourCC("BMFL") ? "-" : HitPointsText(b));
    Write(d, ValueFont, h + 552, rows[2],
          FormatStatWithBonus(b->GetBuildingFireRate(0), b->GetBuildingFireRate(1)));
    StatusRecord raw, current;
    b->FillStatusRecord(&raw, 0);
    b->FillStatusRecord(&current, 1);
    const std::string attack = FormatStatWithBonus(raw.values[0], current.values[0]);
    Write(d, ValueFont, h + 552, rows[3], attack);
    // The icon follows the attack text, whose width varies, and starts 4 pixels after its end.
    d.CopyPicture(PanelPiecesPicture, DamageIconX[std::clamp(damageKind, 0, 7)], 128, 17, 14,
                  PanelBackBuffer, h + 556 + d.GetTextWidth(ValueFont, attack.c_str()), t + 97);
    Write(d, ValueFont, h + 552, rows[4], FormatStatWithBonus(raw.values[2], current.values[2]));
}

// Four pages are tried in turn and the first that applies returns: the garrison, the purchase
// queue, the stats of an armed building that is not training, and last the timer page. The first
// three need the local side as owner, so another side's building goes straight to the timer page.
void DrawBuildingPage(Display& d, ControlPanel& panel, Building* b) {
    const int h = panel.layout.h;
    const int v = panel.layout.v;
    const int t = panel.panelTop;
    const int bx = h + 304;
    const bool own = b->owner == LocalSide();
    if (b->GetGarrisonCapacity(0) > 0 && own) {
        d.DrawPicture(GarrisonPicture, 0, 0, 309, 129, PanelBackBuffer, bx + 3, t - 3);
        DrawPortrait(b, 3, bx + 9, t + 21);
        // The count is clamped because it bounds the loop over garrisonIds.
        const int count = std::clamp<int>(b->garrisonCount, 0, GarrisonSlots);
        ObjectRegistry* registry = GetObjectRegistry();
        // Starting below zero lets a unit with combat value 0 still supply the damage kind. On a
        // tie the earlier unit keeps it, and with no units the kind stays -1 and is raised to 0
        // for the stats.
        int damageKind = -1, best = -1;
        for (int i = 0; i < count && registry != nullptr; ++i) {
            WorldObject* u = registry->GetObjectById(b->garrisonIds[i], LocalSide());
            if (u == nullptr) continue;
            DrawSelectionSlot(u, bx + 112 + 29 * (i % 2), t + 46 + 29 * (i / 2));
            if (Unit* unit = AsUnit(u); unit != nullptr && GetCombatValue(unit, 0) > best) {
                StatusRecord r;
                unit->FillStatusRecord(&r, 1);
                best = GetCombatValue(unit, 0);
                damageKind = r.values[1];
            }
        }
        Write(d, NameFont, h + 460, t + 25, Text(126));
        DrawBuildingStats(d, panel, b, std::max(damageKind, 0));
        return;
    }
    if (own && b->HasPendingPurchase()) {
        d.CopyPicture(QueuePicture, 0, 0, 302, 78, PanelBackBuffer, h + 308, v + 502);
        // The list begins with the item in production and takes at most five waiting purchases
        // after it, while queued counts all of them. Seven waiting purchases give six tiles and "+
        // 2". Orders of other types share the list and are skipped.
        std::vector<uint32_t> codes{b->ProductionCode()};
        int queued = 0;
        for (const OrderNode* n = b->orders.head; n != nullptr; n = n->next) {
            if (n->type != OrderPurchase) continue;
            if (codes.size() < 6) codes.push_back(n->targetId);
            ++queued;
        }
        for (size_t k = 0; k < codes.size(); ++k) {
            const int x = h + 315 + 41 * static_cast<int>(k);
            const int y = v + 523;
            const uint32_t code = codes[k];
            if (code == ProductionWaiting) {
                // The waiting tile is animated: frames lie 32 pixels apart and the panel's frame
                // counter picks one, so counter 2 reads x 456.
                d.DrawPicture(TilesPicture, 392 + 32 * panel.frameCounter, 619, 32, 50,
                              PanelBackBuffer, x, y);
            } else if ((code & 0xFF) == 'A') {
                const uint16_t slot = FindAnimation(code);
                if (AnimationManager* animations = GetAnimationManager();
                    animations != nullptr && slot != NoAnimationSlotFound) {
                    animations->DrawAnimationFrame(slot, 8, -1, 0, 1, x, y, 0, 0, 1600, 1200, -1,
                                                   -1, 0);
                }
            } else {
                const int n = GetRacePowerupIndex(code);
                if (n >= 0) {
                    d.CopyPicture(PowerupsSmallPicture, 32 * n, 0, 32, 50, PanelBackBuffer, x, y);
                }
            }
        }
        if (1 + queued >= 6) {
            Write(d, NameFont, h + 562, v + 540, FormatText("+ %d", {1 + queued - 6}));
        }
        d.DrawRectOutlineRGB(PanelBackBuffer, h + 390, v + 478, 12, 12, 200, 200, 200);
        if (b->repeatProduction)
            d.FillRectRGB(PanelBackBuffer, h + 392, v + 480, 8, 8, 180, 180, 180);
        Write(d, ValueFont, h + 404, v + 479, Text(623));
        DrawProgressBox(d, std::clamp<int>(b->ProductionPercent(), 0, 100), h + 319, v + 464);
        return;
    }
    StatusRecord raw;
    b->FillStatusRecord(&raw, 0);
    const bool training = IsTraining(b);
    // A training building is kept out even when it has an attack, so that it reaches the timer
    // page with its progress box.
    if (own && raw.values[0] > 0 && !training) {
        DrawPortrait(b, 0, panel.anchors[3].x, t + panel.anchors[3].y);
        WriteClipped(d, panel, h + 460, t + 25, 168, 20, GetBuildingDisplayName(b));
        StatusRecord current;
        b->FillStatusRecord(&current, 1);
        DrawBuildingStats(d, panel, b, current.values[1]);
        return;
    }
    const uint32_t now = GetGameClock();
    const BuildingTimerRows rows = GetBuildingTimerRows(b, now);
    const bool video = panel.excludedRect.width > 0 && panel.excludedRect.height > 0;
    const bool last = rows.kind == BuildingTimerRows::Quest || rows.kind == BuildingTimerRows::Work;
    // The header; a character video in the info area takes the portrait's place on the two
    // pages that show it.
    if (!(last && video)) DrawPortrait(b, 0, panel.anchors[3].x, t + panel.anchors[3].y);
    WriteClipped(d, panel, h + 460, t + 35, 168, 20, GetBuildingDisplayName(b));
    Write(d, ValueFont, h + 496, t + 61, b->Code() == FourCC("BMFL") ? "-" : HitPointsText(b));
    if (!rows.line.empty()) Write(d, ValueFont, h + 484, t + 81, rows.line);
    // The time text is set only for a ruin, and secondsLeft fills its placeholder.
    if (rows.timeText != 0) {
        Write(d, ValueFont, h + 500, t + 99, FormatText(Text(rows.timeText), {rows.secondsLeft}));
    }
    switch (rows.kind) {
        case BuildingTimerRows::Yield:
            d.CopyPicture(PanelPiecesPicture, 202, 125, 16, 16, PanelBackBuffer, bx + 15, t + 47);
            // A negative count is shown as 0.
            Write(d, ValueFont, bx + 23, t + 67,
                  FormatText("%d", {static_cast<int>(std::max<int16_t>(b->garrisonCount, 0))}), 1);
            break;
        case BuildingTimerRows::Quest:
            d.DrawPicture(PanelPiecesPicture, rows.iconX, 19, rows.iconWidth, 21, PanelBackBuffer,
                          h + 496, t + 82);
            if (!rows.iconText.empty()) Write(d, ValueFont, h + 518, t + 85, rows.iconText);
            break;
        case BuildingTimerRows::Conversion:
            Write(d, ValueFont, h + 476, t + 102, FormatText(Text(264), {}));
            DrawProgressBox(d, rows.percent, h + 556, t + 92);
            break;
        case BuildingTimerRows::Work:
            d.CopyPicture(PanelPiecesPicture, 323, 74, 17, 17, PanelBackBuffer, h + 480, t + 89);
            DrawProgressBox(d, rows.percent, h + 510, t + 79);
            break;
        default:
            break;
    }
}

}  // namespace

// The tests run from strongest to weakest claim: CanFight, permanent, quest, conversion, then
// training, and the first that holds decides the kind. A null building, or one to which none
// applies, returns the default rows. Nothing is drawn here, so the result depends only on the
// building, the time passed in and the string table.
BuildingTimerRows GetBuildingTimerRows(const Building* b, uint32_t now) {
    BuildingTimerRows rows;
    if (b == nullptr) return rows;
    Building* building = const_cast<Building*>(b);
    // The first timer is a ruin's rise; the seconds it has left are shown as computed.
    const bool ruin = b->ruined != 0 && b->restoreTime != 0;
    // The unsigned difference is made signed before the division, so it stays right when the clock
    // wraps and turns negative once the time has passed. With 4500 milliseconds left it gives 4.
    if (ruin) rows.secondsLeft = static_cast<int32_t>(b->restoreTime - now) / 1000;
    if (CanFight(building)) {
        rows.kind = BuildingTimerRows::Yield;
        // The first rate above zero in the order 0, 1, 3, 2 is the one shown. Labels is indexed by
        // the rate's number and not by its place in Order, so rate 3 takes string 252.
        static constexpr int Order[4] = {0, 1, 3, 2};
        static constexpr int Labels[4] = {250, 251, 253, 252};
        rows.lineText = 272;
        rows.line = Text(272);
        for (const int i : Order) {
            if (b->Rate(i) > 0) {
                rows.line = FormatText("%s: %d", {Text(Labels[i]), static_cast<int>(b->Rate(i))});
                if (ruin) rows.line += " (*)";
                // lineText names the string that line came from; 0 says that the line was put
                // together and has no single string.
                rows.lineText = 0;
                break;
            }
        }
        if (ruin) rows.timeText = 273;
        return rows;
    }
    if (IsPermanentBuilding(b->Code())) {
        rows.kind = BuildingTimerRows::Permanent;
        rows.lineText = ruin ? 274 : 275;
        rows.line = Text(rows.lineText);
        if (ruin) rows.timeText = 276;
        return rows;
    }
    if (b->questFlag) {
        rows.kind = BuildingTimerRows::Quest;
        if (b->questOffered) {
            rows.iconX = 296;
            rows.iconWidth = 29;
        } else if (b->questWaiting && b->questTimer != now) {
            rows.iconX = 278;
            const int32_t left = static_cast<int32_t>(b->questTimer - now) / 1000;
            rows.iconText = FormatText("%ld", {static_cast<long>(std::max<int32_t>(left, 0))});
        } else {
            rows.iconX = 260;
        }
        return rows;
    }
    if (const int conversion = GetConversionPercent(building); conversion > 0) {
        rows.kind = BuildingTimerRows::Conversion;
        rows.percent = conversion;
        return rows;
    }
    if (IsTraining(building)) {
        rows.kind = BuildingTimerRows::Work;
        rows.percent = std::clamp<int>(b->workPercent, 0, 100);
    }
    return rows;
}

// The change is written after the base with its sign: 10 and 12 give "10 +2", 10 and 7 give "10
// -3". The minus comes from the number itself, so the last format has none, and equal values show
// the base alone.
std::string FormatStatWithBonus(int base, int current) {
    if (current == base) return FormatText("%d", {base});
    if (current > base) return FormatText("%d +%d", {base, current - base});
    return FormatText("%d %d", {base, current - base});
}

std::string GetRatingText(int value) {
    // Ratings 0 to 8 use strings 277 to 285; anything outside shares string 286.
    return Text(value >= 0 && value <= 8 ? 277 + value : 286);
}

// Fills out with one entry per cell, row by row: the index of the object covering it, or -1. The
// caller must provide columns * rows entries. Objects that are not units count as size 1, and an
// object without room is left out while the ones after it are still tried.
void PackSelectionGrid(const WorldObject* const* objects, int count, int columns, int rows,
                       bool transport, int* out) {
    const int cells = columns * rows;
    std::fill(out, out + cells, -1);
    auto size = [](const WorldObject* o) {
        const Unit* u = AsUnit(o);
        return u != nullptr ? static_cast<int>(u->record.U8(unit_record::Size)) : 1;
    };
    // The search position is kept across objects and passes and never moves back. In a 4 x 2 grid
    // a large unit takes cells 0, 1, 4 and 5, and the single ones after it go to 2, 3, 6 and 7.
    int index = 0;
    auto free = [&](int c) { return c >= 0 && c < cells && out[c] < 0; };
    // Large units (2 x 2), then tall units (two cells one above the other), then the rest.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < count; ++i) {
            const int s = size(objects[i]);
            // Transport grids also pack units above size 4 as 2 x 2 blocks; the group grid does so
            // only for size 4 exactly.
            const bool large = transport ? s >= 4 : s == 4;
            const bool fits = pass == 0 ? large : pass == 1 ? s == 2 : s <= 1;
            if (!fits) continue;
            for (int c = index; c < cells; ++c) {
                // The column test stops a block from wrapping: with 8 columns, cells 7 and 8 are
                // neighbours by number but lie on different rows. The bottom edge needs no test of
                // its own, because free rejects any cell past the grid.
                const bool room = pass == 0 ? c % columns + 1 < columns && free(c) && free(c + 1) &&
                                                  free(c + columns) && free(c + columns + 1)
                                  : pass == 1 ? free(c) && free(c + columns)
                                              : free(c);
                if (!room) continue;
                out[c] = i;
                if (pass == 0) out[c + 1] = out[c + columns] = out[c + columns + 1] = i;
                if (pass == 1) out[c + columns] = i;
                index = c + (pass == 0 ? 2 : 1);
                break;
            }
        }
    }
}

void DrawSelectionSlot(const WorldObject* object, int x, int y) {
    Display* d = GetDisplay();
    if (d == nullptr || object == nullptr) return;
    // At least 1, because the next line divides by it.
    const int full = std::max<int>(const_cast<WorldObject*>(object)->GetMaxHitPoints(1), 1);
    // Damage in eight steps, 0 for full hit points and 7 for none. With 50 of 100 points, 15 - 7 =
    // 8 is halved to 4.
    const int h = std::clamp(15 - object->GetHitPoints() * 15 / full, 0, 15) / 2;
    const Unit* unit = AsUnit(object);
    const int f = unit != nullptr && (unit->IsHero() || unit->Rank() >= 4) ? 1 : 0;
    const int size = unit != nullptr ? unit->record.U8(unit_record::Size) : 1;
    if (size >= 4) {
        // The eight damage steps lie in two columns of four, and heroes and units of rank 4 or
        // more use the next pair of columns. Step 5 with f = 1 reads column 6, x 336, and row 1, y
        // 547.
        d->CopyPicture(TilesPicture, 56 * (h / 4 + 2 * f + 3), 491 + 56 * (h % 4), 56, 56,
                       PanelBackBuffer, x, y);
    } else if (size == 2) {
        // The same arrangement with half the width: step 5 with f = 0 reads column 3, x 84, y 547.
        // The small tiles below instead keep all eight steps in a single column.
        d->CopyPicture(TilesPicture, 28 * (h / 4 + 2 * f + 2), 491 + 56 * (h % 4), 28, 56,
                       PanelBackBuffer, x, y);
    } else {
        d->CopyPicture(TilesPicture, 28 * f, 491 + 28 * h, 28, 28, PanelBackBuffer, x, y);
    }
    // The portrait goes on last, 3 pixels inside the tile, since the tile would cover it
    // otherwise.
    DrawPortrait(object, 5, x + 3, y + 3);
}

// An empty selection draws nothing. Page 3 accepts a unit or a building, while pages 5 and 8 check
// the head's type and draw nothing when it does not fit, so a page number that disagrees with the
// selection does no harm.
void DrawPanelInfoPage(ControlPanel* panel) {
    Display* d = GetDisplay();
    if (d == nullptr || panel == nullptr) return;
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return;
    switch (panel->words[PanelWordInfoPage]) {
        case 3:
            if (Unit* unit = AsUnit(head)) {
                DrawUnitPage(*d, *panel, unit);
            } else if (Building* b = AsBuilding(head)) {
                DrawBuildingPage(*d, *panel, b);
            }
            break;
        case 4:
            DrawGroupPage(*d, *panel);
            break;
        case 5:
            if (Building* b = AsBuilding(head)) DrawBuildingPage(*d, *panel, b);
            break;
        case 8:
            if (Unit* unit = AsUnit(head)) DrawDetailPage(*d, *panel, unit);
            break;
        default:
            break;
    }
}
