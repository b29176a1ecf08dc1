// The drawn parts of the screen's rows: the unit's figure, its level as stars and, on the army
// page, the shading of rows that are taken, cannot be paid or cannot be used. The interface's
// paint hook calls these on whichever thread composes the screen, under the display lock; they
// only read the screen's state and draw animation frames the main thread loaded before.

#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/interface_system.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {

using namespace heroscreen;
namespace ur = unit_record;
// Loading and drawing must name the same action, because DrawUnitFigure tests whether exactly this
// one is loaded.
constexpr int32_t FigureAction = 8;
constexpr int32_t RowWidth = 96;
constexpr int32_t RowHeight = 118;
// Source x of the second shade in ShadePicture; the frames are 132 apart, though a row shows 96
// pixels of one.
constexpr int32_t ShadeFrameWidth = 132;
constexpr int32_t StarSize = 14;
constexpr int32_t MaxStars = 7;
// Star offsets from the row's top left corner, in the order the stars appear: the fifth star (k =
// 4) lies at x + 68, y + 5. Both tables need MaxStars entries.
constexpr int32_t StarX[MaxStars] = {77, 77, 77, 77, 68, 68, 51};
constexpr int32_t StarY[MaxStars] = {15, 31, 47, 63, 5, 76, 76};
constexpr int32_t NumberFont = 1;

// Draws the figure, then its stars over it. A picked unit leaves its row and is centred on the
// pointer: at pointer (300, 200) its corner is 300 - 48 = 252 and 200 - 59 = 141. It also carries
// its combat value at the bottom edge.
void DrawUnit(InterfaceGraphics& g, const UnitRecord& r, uint32_t code, int32_t x, int32_t y,
              bool picked) {
    const HeroScreenState& s = GetHeroScreenState();
    if (picked) {
        x = s.pointerX - RowWidth / 2;
        y = s.pointerY - RowHeight / 2;
    }
    DrawUnitFigure(code, x + 2, y + 2, 1);
    const int32_t level = r.I16(ur::Rank);
    // Levels above 7 still draw seven stars, and levels of 0 or less draw none.
    for (int32_t k = 0; k < MaxStars && k < level; ++k)
        g.DrawPicture(StarPicture, 0, 0, StarSize, StarSize, x + StarX[k], y + StarY[k]);
    if (picked) {
        g.DrawPicture(NumberPicture, 0, 0, 32, 20, x, y + RowHeight - 20);
        g.DrawText(NumberFont, x + 16, y + RowHeight - 18,
                   FormatText("%d", {r.I16(ur::CombatValue)}).c_str(), 1);
    }
}

// A negative type marks no unit and becomes code 0, which both loading and drawing skip.
uint32_t CodeOfType(int32_t type) {
    return type >= 0 ? GetArmyCode(type) : 0;
}

}  // namespace

void LoadUnitFigure(uint32_t code) {
    AnimationManager* animations = GetAnimationManager();
    if (!animations || code == 0) return;
    // FindAnimation answers 0xFFFF when the code has no animation.
    const uint16_t slot = animations->FindAnimation(code);
    if (slot != 0xFFFF) animations->LoadAnimationAction(slot, FigureAction);
}

void DrawUnitFigure(uint32_t code, int32_t x, int32_t y, int32_t column) {
    AnimationManager* animations = GetAnimationManager();
    if (!animations || code == 0) return;
    const uint16_t slot = animations->FindAnimation(code);
    // Nothing is loaded while painting: a figure that LoadUnitFigure has not prepared is left out.
    // These returns come before the lock is taken, so each LockDisplay(1) meets its
    // LockDisplay(0).
    if (slot == 0xFFFF || !animations->LoadedPicture(slot, FigureAction)) return;
    // The composing thread holds the display lock already; taking it again (it counts) keeps
    // a figure drawn from anywhere else from meeting a presentation half-way.
    Display* display = GetDisplay();
    if (display) display->LockDisplay(1);
    animations->DrawAnimationFrame(slot, FigureAction, -1, 0, column, x, y, -1, -1, -1, -1, -1, -1,
                                   -1);
    if (display) display->LockDisplay(0);
}

// Prepares the figures of both rows, with the lower row taken from the purchase offers on the army
// page and from the lower row's records otherwise. It has to run again after the page or the units
// change, or the new figures stay undrawn.
void LoadRowFigures() {
    const HeroScreenState& s = GetHeroScreenState();
    for (int32_t i = 0; i < HeroScreenRows; ++i) {
        UnitRecord r;
        if (RetinueRowRecord(i, r)) LoadUnitFigure(s.hero.retinue[static_cast<size_t>(i)].unitCode);
        if (s.armyPage)
            LoadUnitFigure(
                CodeOfType(GetRetinueState().purchase.offeredType[static_cast<size_t>(i)]));
        else if (LowerRowRecord(i, r))
            LoadUnitFigure(CodeOfType(r.I16(ur::ArmyTypeIndex)));
    }
}

// The record holds the row index at [1] and the row's screen position at [2] and [3].
void DrawRetinueRowUnits(const int32_t* record) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const HeroScreenState& s = GetHeroScreenState();
    if (!ui || !record || !s.open) return;
    const int32_t row = record[1];
    if (row < 0 || row >= HeroScreenRows) return;
    InterfaceGraphics& g = ui->Graphics();
    const int32_t x = record[2], y = record[3];
    const size_t i = static_cast<size_t>(row);
    // An unavailable slot gets the shade alone, whatever unit its record may hold.
    if (!s.slotAvailable[i]) {
        g.DrawPicture(ShadePicture, 0, 0, RowWidth, RowHeight, x, y);
        return;
    }
    UnitRecord r;
    if (!RetinueRowRecord(row, r)) return;
    DrawUnit(g, r, s.hero.retinue[i].unitCode, x, y, s.pickedRetinue == row);
    if (!s.armyPage) return;
    // A selected row takes the first shade even if it is also unaffordable. The shade stays at the
    // row's own place, since DrawUnit moves only its copies of x and y.
    if (GetRetinueState().selection[i])
        g.DrawPicture(ShadePicture, 0, 0, RowWidth, RowHeight, x, y);
    else if (!s.retinueAffordable[i])
        g.DrawPicture(ShadePicture, ShadeFrameWidth, 0, RowWidth, RowHeight, x, y);
}

void DrawCandidateRowUnits(const int32_t* record) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const HeroScreenState& s = GetHeroScreenState();
    if (!ui || !record || !s.open) return;
    const int32_t row = record[1];
    if (row < 0 || row >= HeroScreenRows) return;
    InterfaceGraphics& g = ui->Graphics();
    const int32_t x = record[2], y = record[3];
    const size_t i = static_cast<size_t>(row);
    if (s.armyPage) {
        const int32_t type = GetRetinueState().purchase.offeredType[i];
        // A negative offered type is an empty offer. Offers show a figure without stars and do not
        // follow the pointer.
        if (type < 0) return;
        DrawUnitFigure(CodeOfType(type), x + 2, y + 2, 1);
        if (!s.offerAffordable[i])
            g.DrawPicture(OfferShadePicture, 0, 0, RowWidth, RowHeight, x, y);
        return;
    }
    UnitRecord r;
    if (!LowerRowRecord(row, r)) return;
    // The figure's code is looked up from the record's army type here, while retinue rows use the
    // unitCode stored with the hero.
    DrawUnit(g, r, CodeOfType(r.I16(ur::ArmyTypeIndex)), x, y, s.pickedLower == row);
}
