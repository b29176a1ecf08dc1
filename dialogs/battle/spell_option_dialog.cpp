/*
 * Shows four icon cells and reports the picked index through a plain function pointer.
 * OpenSpellOptionDialog builds the texts and icon selectors for one block and puts the dialog in
 * the map view's slot. A press on an enabled cell just marks the choice; the release passes it to
 * Finish, which closes the dialog and then calls back. The close button takes the same path with
 * -1.
 */
#include "dialogs/battle/spell_option_dialog.h"

#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/spells/spell_book_actions.h"
#include "heroes/spells/spell_book_texts.h"
#include "heroes/spells/spell_casting.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"

namespace {

constexpr size_t TitleLimit = 79;
constexpr int32_t CellSize = 91;
// Read in pairs with CellY: cells 0 and 1 form the top row, 2 and 3 the bottom one. Cells start 99
// apart and are 91 wide, which leaves gaps of 8 that belong to no cell.
constexpr int32_t CellX[4] = {59, 158, 59, 158};
constexpr int32_t CellY[4] = {68, 68, 167, 167};
constexpr int16_t TitleFont = 5, OptionFont = 2;

// An index outside the spell texts gives an empty title instead of a read past the end.
std::string SpellNameText(int spell) {
    if (spell < 0 || spell >= static_cast<int>(GetSpellTexts().spells.size())) return {};
    return GetSpellTexts().spells[static_cast<size_t>(spell)].name;
}

}  // namespace

SpellOptionDialog::SpellOptionDialog(const std::string& titleText, const SpellOptionChoices& block,
                                     void (*onChosen)(int), int16_t offsetX, int16_t offsetY)
    : PopupDialog(320, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 90}, {400, 10}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = SpellOptionDialogKind;
    frameAnim = DialogAnimation("EMD4");
    closeAnim = DialogAnimation("EMDC");
    nextRefresh = tess::clock::TimeGetTime() + 1000;
    title = titleText.substr(0, TitleLimit);
    // The block is copied, texts included, so the caller's own may go out of scope while the
    // dialog is open.
    options = block;
    callback = onChosen;
    iconOffsetX = offsetX;
    iconOffsetY = offsetY;
    for (size_t i = 0; i < iconAnims.size(); ++i) iconAnims[i] = FindAnimation(options.icons[i]);
}

// Disabled cells are passed over, so they get no hover text, no press and no live cursor. A point
// 160 right and 170 down from the corner falls in cell 3, which starts at 158, 167.
int SpellOptionDialog::CellAt(int32_t px, int32_t py) const {
    for (int i = 0; i < 4; ++i) {
        if (options.enabled[static_cast<size_t>(i)] != 0 &&
            InsideRect(px, py, x + CellX[i], y + CellY[i], CellSize, CellSize)) {
            return i;
        }
    }
    return -1;
}

// The index comes by value, so it outlives the member option that OnButtonUp passes in. Callers
// must return afterwards without touching the dialog.
void SpellOptionDialog::Finish(int index) {
    // The dialog is destroyed by the close: what the callback needs is taken first.
    void (*const tell)(int) = callback;
    CloseActiveDialog();
    if (tell != nullptr) tell(index);
}

bool SpellOptionDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    // changed is set together with closeOnRelease on a cell press, so this catches a pointer
    // dragged out of the dialog before the release: the choice is given up.
    if (changed && !Contains(event->x, event->y)) {
        Finish(-1);
        return false;
    }
    close.Move(*this, *event);
    // Follows the pointer while the button is held as well, which lets the choice still move to
    // another cell before the release.
    const int16_t next = close.Over(*this, event->x, event->y)
                             ? int16_t{-1}
                             : static_cast<int16_t>(CellAt(event->x, event->y));
    if (next != option) {
        option = next;
        Invalidate();
    }
    return false;
}

bool SpellOptionDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    pointerDown = 1;
    const int cell = CellAt(event->x, event->y);
    // Nothing is reported yet: the release does that, and it reports the option current at that
    // time.
    if (cell >= 0) {
        option = static_cast<int16_t>(cell);
        changed = 1;
        panelcalls::RefreshCommandPanel(1);
        closeOnRelease = 1;
    }
    return true;
}

bool SpellOptionDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (closeOnRelease) {
        close.armed = 0;
        pointerDown = 0;
        // Pressing cell 0, dragging to cell 3 and releasing there reports 3; releasing inside the
        // dialog but off the cells reports -1, like giving up.
        Finish(option);
        return true;
    }
    if (close.armed && close.Over(*this, event->x, event->y)) {
        Finish(-1);
        return true;
    }
    close.armed = close.pointerDown = 0;
    pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool SpellOptionDialog::OnTick(InterfaceEvent* event) {
    return event ? SharedDialogTick(*this, *event, nextRefresh) : false;
}

bool SpellOptionDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool SpellOptionDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const bool live = close.Over(*this, event->x, event->y) || CellAt(event->x, event->y) >= 0;
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void SpellOptionDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(TitleFont, x + 153, y + 283, title.c_str());
    for (size_t i = 0; i < 4; ++i) {
        // An icon whose animation was not found is skipped, but its cell can still be chosen and
        // shows its text.
        if (iconAnims[i] == NoAnimationSlotFound) continue;
        DrawAnimationFrame(iconAnims[i], options.sequence[i], options.row[i], options.frame[i],
                           x + CellX[i] + iconOffsetX, y + CellY[i] + iconOffsetY);
    }
    if (option >= 0 && option < 4) {
        d->DrawTextCentered(OptionFont, x + 153, y + 312,
                            options.texts[static_cast<size_t>(option)].c_str());
    }
    d->SetClipRect(0, 0, 0, 0);
}

bool OpenSpellOptionDialog(int block, void (*callback)(int)) {
    MapView* view = GetMapView();
    // Refused before the slot is touched, so the dialog now open stays when the block is unknown.
    if (view == nullptr || block < SpellOptionWeather || block > SpellOptionItems) return false;
    const SpellTexts& texts = GetSpellTexts();
    SpellOptionChoices options;
    std::string title;
    int16_t offset = 0;
    for (size_t i = 0; i < 4; ++i) {
        options.icons[i] = SpellOptionCode(block, static_cast<int>(i));
        options.enabled[i] = 1;
        switch (block) {
            case SpellOptionWeather:
                options.frame[i] = static_cast<int16_t>(i);
                options.texts[i] = texts.options[i];
                break;
            case SpellOptionElementals:
            case SpellOptionChampions:
                options.sequence[i] = 8;
                options.frame[i] = 3;
                // The option texts lie four to a block: elementals, block 1, read entries 4 to 7
                // and champions, block 2, entries 8 to 11.
                options.texts[i] = texts.options[4 * static_cast<size_t>(block) + i];
                break;
            default:
                // The offered item's kind picks the row of its icon. No text is set for items, so
                // the line under the title stays empty.
                options.row[i] = static_cast<int16_t>(GetSpellItemOffer().items[i].kind);
                options.frame[i] = 5;
                break;
        }
    }
    switch (block) {
        case SpellOptionWeather:
            title = SpellNameText(41);
            break;
        case SpellOptionElementals:
            title = SpellNameText(42);
            break;
        case SpellOptionChampions:
            title = SpellNameText(22);
            break;
        default:
            // Items have no fixed spell of their own here: the title is the name of the pending
            // cast's spell, so that cast must be recorded before the dialog opens.
            title = SpellNameText(GetPendingSpellCast().spell);
            offset = 20;
            break;
    }
    // The slot has to be free before the new dialog is set; a non-null result from the set counts
    // as failure.
    ClearMapCursorObject(view);
    return SetMapCursorObject(view, std::make_unique<SpellOptionDialog>(title, options, callback,
                                                                        offset, offset)) == nullptr;
}
