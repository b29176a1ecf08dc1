/*
 * Draws the spell book and turns pointer and key input into page changes, key bindings and casts.
 * The handlers change school, hoverRow and closeLook and ask for a redraw, and Draw reads them
 * back together with the record copied at construction. A click on a row rolls the cast at once in
 * CastFromSpellBook and leaves the closing to the button's release, while a digit removes the book
 * first and then hands the spell to BeginSpellCast. The caster is kept as an id and looked up
 * again for drawing and for a click's cast. Timed ticks animate the selected tab and recheck which
 * spells the mana still covers.
 */
#include "dialogs/battle/spell_book_dialog.h"

#include <algorithm>
#include <string>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_key_calls.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/spells/spell_book_texts.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/clock/clock.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Counts tab animation steps from 0 to 9 and outlives the book, so a new book's first mana recheck
// can come after fewer than ten steps.
uint32_t g_tickCounter = 0;

// Null when there is no registry, the id finds nothing or the object found is not a unit. Draw and
// CastFromSpellBook both stop on null.
Unit* CasterOf(const SpellBookDialog& book) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    WorldObject* o = registry->GetObjectById(book.record.casterId, LocalSide());
    return o != nullptr && o->GetKind() == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

bool OverClose(const SpellBookDialog& d, int32_t px, int32_t py) {
    return InsideRect(px, py, d.x + 282, d.y + 370, 30, 30);
}

bool InListBand(const SpellBookDialog& d, int32_t px, int32_t py) {
    return InsideRect(px, py, d.x + 86, d.y + 141, 200, 200);
}

// Both indices are checked before the table is read; a side or spell outside it simply has no
// bonus.
int LevelBonus(int spell) {
    const int side = LocalSide();
    if (side < 0 || side >= SpellSideCount || spell < 0 || spell >= SpellCount) return 0;
    return GetSpellsState().levelBonus[side][spell];
}

}  // namespace

// Handed out by reference because tab clicks and school keys write to it; the value lasts from one
// book to the next.
int32_t& LastSpellSchool() {
    static int32_t school = 0;
    return school;
}

Unit* LocalLivingHero() {
    const Unit* hero = GetSideHeroUnit(LocalSide());
    return hero != nullptr && hero->GetHitPoints() > 0 ? const_cast<Unit*>(hero) : nullptr;
}

SpellBookDialog::SpellBookDialog(const SpellBookRecord& r)
    : PopupDialog(SpellBookWidth, SpellBookHeight, -1, -1) {
    static constexpr DialogPlace Places[4] = {{500, 290}, {340, 190}, {212, 96}, {100, 16}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    frameAnim = DialogAnimation("EMDS");
    closeAnim = DialogAnimation("EMDC");
    tabs = DialogAnimation("EMDZ");
    icons = DialogAnimation("EMDI");
    kind = dialogkind::SpellBook;
    // school indexes the tab flags and the school names, so the remembered value is held to the
    // eleven tabs, 0 to 10.
    school = static_cast<uint16_t>(std::clamp(LastSpellSchool(), 0, 10));
    nextTabTime = tess::clock::TimeGetTime() + 100;
    record = r;
    // Must follow the copy of the record, since it writes the castable flags into it;
    // FillSpellBookRecord leaves them at zero.
    RefreshCastableSpells();
    openTime = tess::clock::TimeGetTime();
}

// Tabs are 27 pixels wide and start 45 apart, and the 18 pixels between them belong to no tab.
// With px 150 right of the book's edge, dx is 92, the remainder 2 lies inside a tab and 92 / 45
// gives tab 2. A school that is not available gives -1 like a gap.
int SpellBookDialog::SchoolTabAtPoint(int32_t px, int32_t py) const {
    const int dx = px - x - 58, dy = py - y;
    if (dy < 78 || dy >= 108 || dx < 0 || dx >= 480 || dx % 45 >= 27) return -1;
    const int tab = dx / 45;
    return tab < 11 && record.schoolAvailable[tab] ? tab : -1;
}

// Rows are 19 pixels high. On school 3, whose first spell is 23, a point 180 below the book's top
// gives 39 / 19 = row 2, spell 25. A row whose spell is unknown or too dear gives -1, so a click
// there casts nothing. The last page ends at 93 + 9 = 102, the last index of the flag arrays.
int SpellBookDialog::SpellRowAtPoint(int32_t px, int32_t py) const {
    if (!InsideRect(px, py, x + 86, y + 141, 200, 19 * RowCount())) return -1;
    const int row = (py - y - 141) / 19;
    const int spell = BaseSpell() + row;
    return record.spellKnown[spell] && record.spellCastable[spell] ? row : -1;
}

// Rewrites the flags from the side's present mana and tells whether one of them changed, so that
// OnTick redraws just when needed. Without a living hero no spell is castable. Whether a spell is
// known plays no part here; readers test that flag separately.
bool SpellBookDialog::RefreshCastableSpells() {
    bool changed = false;
    const Unit* hero = LocalLivingHero();
    const int mana = hero != nullptr ? GetSideMana(hero->owner) : 0;
    for (int spell = 0; spell < SpellCount; ++spell) {
        const uint8_t castable = hero != nullptr && SpellManaCost(spell) <= mana ? 1 : 0;
        if (record.spellCastable[spell] != castable) changed = true;
        record.spellCastable[spell] = castable;
    }
    return changed;
}

bool SpellBookDialog::OnPointerMove(InterfaceEvent* event) {
    if (event == nullptr || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    const int32_t px = event->x, py = event->y;
    // leaveCloses is set by a click on a tab. The close destroys this dialog, so the handler
    // returns without reading another member.
    if (leaveCloses && !Contains(px, py)) {
        CloseActiveDialog();
        return false;
    }
    if (OverClose(*this, px, py)) {
        // closeLook is 0 at rest, 1 under the pointer and 2 pressed. A press that began elsewhere
        // does not light the button when the pointer is dragged over it.
        if (pointerDown) {
            if (closeArmed && closeLook != 2) {
                closeLook = 2;
                Invalidate();
            }
        } else if (closeLook != 1) {
            closeLook = 1;
            Invalidate();
        }
        return false;
    }
    // Off the button a plain hover goes back to rest, but an armed press falls to 1 and stays
    // armed: coming back shows it pressed again and a release there still closes.
    if (!closeArmed && closeLook == 1) {
        closeLook = 0;
        Invalidate();
    } else if (closeArmed && closeLook == 2) {
        closeLook = 1;
        Invalidate();
    }
    // The band is 200 high and ten rows fill 190, so the last 10 pixels, or everything below row 2
    // on school 0, clear the hover. Outside the band hoverRow is kept, and with it the description
    // and the spell that F1 to F8 would bind.
    if (InListBand(*this, px, py)) {
        const int row = (py - y - 141) / 19;
        if (row < RowCount() && row != hoverRow) {
            hoverRow = static_cast<int16_t>(row);
            Invalidate();
        } else if (row >= RowCount() && hoverRow >= 0) {
            hoverRow = -1;
            Invalidate();
        }
    }
    return false;
}

bool SpellBookDialog::OnButtonDown(InterfaceEvent* event) {
    if (event == nullptr || battlecalls::IsDragSelecting()) return false;
    if (OverClose(*this, event->x, event->y)) {
        closeArmed = pointerDown = 1;
        closeLook = 2;
        Invalidate();
        return true;
    }
    if (!Contains(event->x, event->y)) return false;
    pointerDown = 1;
    const int tab = SchoolTabAtPoint(event->x, event->y);
    if (tab >= 0) {
        leaveCloses = 1;
        LastSpellSchool() = tab;
        school = static_cast<uint16_t>(tab);
        // The hovered row belonged to the page just left; kept, it would describe another spell on
        // the new page.
        hoverRow = -1;
        Invalidate();
        return true;
    }
    const int row = SpellRowAtPoint(event->x, event->y);
    // The cast may already have removed this book from the slot, so nothing of it may be read
    // after the call.
    if (row >= 0) CastFromSpellBook(*this, row);
    return true;
}

bool SpellBookDialog::OnButtonUp(InterfaceEvent* event) {
    if (event == nullptr) return false;
    // Set by a cast made on the press. It is tested before the drag check, so the release that
    // ends a casting click closes the book even while a drag selection runs.
    if (closeOnRelease) {
        closeArmed = pointerDown = closeLook = 0;
        // With a targeting cursor running the panel keeps its page.
        if (cursorModeEntered) {
            ClearMapCursorObject(GetMapView());
        } else {
            CloseActiveDialog();
        }
        return true;
    }
    if (battlecalls::IsDragSelecting()) return false;
    // Closing takes both a press and a release on the button; a release elsewhere falls through
    // and disarms it.
    if (OverClose(*this, event->x, event->y) && closeArmed) {
        closeArmed = pointerDown = closeLook = 0;
        CloseActiveDialog();
        return true;
    }
    pointerDown = closeArmed = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool SpellBookDialog::OnTick(InterfaceEvent* event) {
    if (event == nullptr) return false;
    DialogTooltipCheck(*this, *event);
    if (event->time < nextTabTime) return false;
    // Runs the selected tab through frames 1 to 16 and back to 1. Frame 0 is left out because Draw
    // uses it for schools that are not available.
    tabFrame = static_cast<uint16_t>(tabFrame >= 16 ? 1 : tabFrame + 1);
    nextTabTime = event->time + 100;
    if (MapView* view = GetMapView())
        AddDirtyRect(view, x + 58 + 45 * school, y + 78, 27, 30, true);
    // Ten steps of at least 100 ms make the mana recheck come about once a second; the full redraw
    // follows only if a flag changed.
    g_tickCounter = (g_tickCounter + 1) % 10;
    if (g_tickCounter == 0 && RefreshCastableSpells()) Invalidate();
    return false;
}

bool SpellBookDialog::OnKey(InterfaceEvent* event) {
    if (event == nullptr) return false;
    const int32_t k = event->controlId;
    if (k >= key::F1 && k < key::F1 + 8) {
        // Binding needs a hovered row with a known spell, but not enough mana for it.
        if (hoverRow < 0 || !record.spellKnown[BaseSpell() + hoverRow]) return false;
        keycalls::BindSpellToFunctionKey(k - key::F1, static_cast<int16_t>(BaseSpell() + hoverRow));
        Invalidate();
        return true;
    }
    if (k == key::Escape) {
        CloseActiveDialog();
        return true;
    }
    // Commands 2 to 12 stand for schools 0 to 10. The key of an unavailable school is still taken,
    // without turning the page.
    for (int i = 0; i <= 10; ++i) {
        if (k != static_cast<int32_t>(keycalls::CommandKey(2 + i))) continue;
        if (record.schoolAvailable[i]) {
            LastSpellSchool() = i;
            school = static_cast<uint16_t>(i);
            hoverRow = -1;
            Invalidate();
        }
        return true;
    }
    // The digit that opened the book must not cast at once.
    if (tess::clock::TimeGetTime() <= openTime + SpellBookDigitDelay) return false;
    if (k < '0' || k > '9') return false;
    // The digits follow the rows: 1 is row 0, 9 is row 8 and 0 is row 9. On school 0, with three
    // rows, 4 and above are swallowed.
    const int row = k == '0' ? 9 : k - '1';
    if (row >= RowCount()) return true;
    Unit* hero = LocalLivingHero();
    // Hero and spell are put in locals here because the book's members cannot be read once the
    // slot is cleared.
    const int spell = BaseSpell() + row;
    if (hero == nullptr || !record.spellKnown[spell]) return true;
    hoverRow = static_cast<int16_t>(row);
    ClearMapCursorObject(GetMapView());  // the book is gone from here on
    BeginSpellCast(hero, spell);
    return true;
}

bool SpellBookDialog::UpdateCursor(InterfaceEvent* event) {
    if (event == nullptr || !Contains(event->x, event->y)) return false;
    int32_t cursor = DialogCursorInside;
    if (OverClose(*this, event->x, event->y)) {
        cursor = DialogCursorLive;
    } else if (InsideRect(event->x, event->y, x + 86, y + 141, 400, 200)) {
        cursor = DialogCursorCaptured;
    } else if (SchoolTabAtPoint(event->x, event->y) >= 0) {
        cursor = DialogCursorLive;
    }
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
    return true;
}

// Without a living hero the book has nobody to cast for and leaves the slot. Otherwise it redraws
// if the mana differs from the number Draw last put on screen.
void SpellBookDialog::OnSelectionChanged() {
    const Unit* hero = LocalLivingHero();
    if (hero == nullptr) {
        ClearMapCursorObject(GetMapView());
        return;
    }
    if (GetSideMana(hero->owner) != manaShown) Invalidate();
}

void SpellBookDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    const Unit* caster = CasterOf(*this);
    if (caster == nullptr || !ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, closeLook, x + 282, y + 370, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (d == nullptr) return;
    const SpellTexts& texts = GetSpellTexts();
    int skill = GetHeroSkillValue(caster, school);
    // A hovered spell adds its own bonus, so the skill number at the bottom changes with the row,
    // and the chance worked out further down includes the bonus too.
    if (hoverRow >= 0) skill += LevelBonus(BaseSpell() + hoverRow);
    const int side = caster->owner;
    int mana = 0, maxMana = 0;
    if (!GetHeroBlockMana(side, mana, maxMana)) mana = maxMana = 0;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(5, x + 151, y + 369, FormatText("%d/%d", {mana, maxMana}).c_str());
    d->DrawTextCentered(5, x + 437, y + 369, FormatText("%d", {skill}).c_str());
    manaShown = static_cast<uint16_t>(mana);
    if (hoverRow < 0) d->DrawTextCentered(9, x + 401, y + 151, texts.plural[school].c_str());
    d->SetClipRect(0, 0, 0, 0);
    d->SetClipRect(cx, cy, cw, ch);
    for (int i = 0; i < 11; ++i) {
        const int frame = !record.schoolAvailable[i] ? 0 : (i == school ? tabFrame : 1);
        // One sheet: a row per school, a frame per look.
        DrawAnimationFrame(tabs, 0, i, frame, x + 58 + 45 * i, y + 78);
    }
    for (int r = 0; r < RowCount(); ++r) {
        const int spell = BaseSpell() + r;
        const bool known = record.spellKnown[spell] != 0;
        const bool usable = known && record.spellCastable[spell];
        // The icon sheet holds two rows per school, known spells first: school 3 uses row 6 for
        // known and row 7 for unknown, with the frame picked by the spell's place on the page.
        DrawAnimationFrame(icons, 0, 2 * school + (known ? 0 : 1), r, x + 88, y + 145 + 19 * r);
        const int font = usable ? (r == hoverRow ? 10 : 9) : 11;
        d->DrawTextLeft(font, x + 104, y + 147 + 19 * r, texts.spells[spell].name.c_str());
    }
    if (hoverRow >= 0) {
        const int spell = BaseSpell() + hoverRow;
        const SpellText& text = texts.spells[spell];
        d->DrawTextCentered(11, x + 401, y + 150,
                            FormatText(texts.costFormat, {SpellManaCost(spell)}).c_str());
        for (int i = 0; i < SpellDescriptionLines; ++i) {
            d->DrawTextCentered(11, x + 401, y + 175 + 18 * i, text.lines[i].c_str());
        }
        if (record.spellKnown[spell]) {
            // A spell without a cost row counts with a modifier of 0. The side's one-shot bonus is
            // included for as long as no cast has used it up.
            const SpellCost* row = GetSpellCost(spell);
            const int chance = GetLevelValueF((row != nullptr ? row->chanceModifier : 0) + skill) +
                               GetSpellsState().chanceBonus[side];
            d->DrawTextCentered(11, x + 401, y + 265,
                                FormatText(texts.successFormat, {chance}).c_str());
        }
        const int fkey = keycalls::SpellFunctionKey(static_cast<int16_t>(spell));
        if (fkey >= 1 && fkey <= 8) {
            d->DrawTextCentered(11, x + 401, y + 295, FormatText(texts.keyFormat, {fkey}).c_str());
        }
    }
    d->SetClipRect(0, 0, 0, 0);
    if (hintShown) DrawHintPanel(*this, cx, cy, cw, ch);
}

void CastFromSpellBook(SpellBookDialog& book, int row) {
    Unit* caster = CasterOf(book);
    if (caster == nullptr) return;
    const int spell = book.BaseSpell() + row;
    const int side = caster->owner;
    if (side < 0 || side >= SpellSideCount) return;
    SpellsState& spells = GetSpellsState();
    // The one-shot bonus is used up by this cast whatever the roll gives.
    const int chance = SpellCastChance(caster, spell) + spells.chanceBonus[side];
    spells.chanceBonus[side] = 0;
    const int power = SpellPowerForRoll(caster, spell, chance, RollDice(1, 100, 0));
    // Has to be set before the slot is cleared below, after which the book is gone.
    book.closeOnRelease = 1;
    const bool choice = spell == 22 || spell == 41 || spell == 42 || spell == 43 || spell == 47 ||
                        spell == 50 || spell == 52 || spell == 81;
    // A choice dialog takes the book's place in the map view's slot.
    if (choice) ClearMapCursorObject(GetMapView());
    // StartSpellCast gets the address of the book's flag so that OnButtonUp can tell which way to
    // close. For a choice spell the book no longer exists, so null goes instead of a dangling
    // pointer.
    StartSpellCast(caster, spell, power, choice ? nullptr : &book.cursorModeEntered);
}
