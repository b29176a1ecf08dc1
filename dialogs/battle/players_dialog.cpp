/*
 * Lets the player give part of a resource stock to another side. A press is turned into an item
 * number by ItemAtPoint, and OnButtonDown stores it as the amount, resource or recipient, or calls
 * SendGift when the summary line was hit. The three choices start at -1 and are shared by
 * SendGift, SummaryLine and Draw, which outlines them. A gift that went through clears them and
 * sets closeOnRelease, so the dialog closes on the next button release and not during the press.
 */
#include "dialogs/battle/players_dialog.h"

#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/sides/refusal_texts.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

constexpr int16_t GiftAmounts[6] = {50, 100, 200, 300, 400, 500};
// A resource row's place in the side record's stocks (gold, metal, crystal, stone).
constexpr int StockOfRow[4] = {ResourceGold, ResourceMetal, ResourceStone, ResourceCrystal};
constexpr int32_t FirstResourceName = 250;
constexpr uint8_t PlayersOutline[3] = {210, 180, 100};
constexpr int SideRows = 6;
constexpr int32_t NoItem = -1, SummaryItem = 16;

// The side is used as an index without a check, so callers pass a listed side or a recipient
// chosen from the listed ones. The name is cut to SideNameSize characters.
std::string SideName(int side) {
    return GetSidesState().resources.names[static_cast<size_t>(side)].substr(0, SideNameSize);
}

}  // namespace

// The payload is three 16-bit values at offsets 0, 2 and 4. Resource row 2, amount 300 and
// recipient 4 are stored as 2, 300, 4; the row travels, not the stock index that StockOfRow gives
// for it.
std::array<uint8_t, ResourceGiftSize> EncodeResourceGift(int16_t resourceRow, int16_t amount,
                                                         int16_t recipient) {
    std::array<uint8_t, ResourceGiftSize> p{};
    tess::bytes::StoreU16(p.data(), static_cast<uint16_t>(resourceRow));
    tess::bytes::StoreU16(p.data() + 2, static_cast<uint16_t>(amount));
    tess::bytes::StoreU16(p.data() + 4, static_cast<uint16_t>(recipient));
    return p;
}

// The range test comes first, so the side queries are not reached with an index outside 0 to 5.
// The local side can pass too: Draw lists it, while ItemAtPoint refuses it as a recipient.
bool IsListedSide(int side) {
    return side >= 0 && side < SideRows && IsSidePresent(side) && !IsSideOut(side);
}

// The base constructor has already chosen a default place because x is -1; this dialog then
// overwrites it from its own table, for example (624, 95) on a 1024-wide screen.
PlayersDialog::PlayersDialog() : PopupDialog(400, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = PlayersDialogKind;
    frameAnim = DialogAnimation("EMDA");
    closeAnim = DialogAnimation("EMDC");
    shieldAnim = DialogAnimation("ESHD");
    nextRefresh = tess::clock::TimeGetTime() + 1000;
}

// Works in dialog coordinates. The amount and resource tests are strict on both sides, so the
// border pixels between rows belong to no item: amount row 0 takes dy 130 to 155, row 1 takes 157
// to 182, and 156 hits nothing.
int PlayersDialog::ItemAtPoint(int32_t px, int32_t py) const {
    const int32_t dx = px - x, dy = py - y;
    for (int i = 0; i < 6; ++i) {
        if (dx > 48 && dx < 96 && dy > 129 + 27 * i && dy < 156 + 27 * i) return i;
    }
    for (int j = 0; j < 4; ++j) {
        if (dx > 119 && dx < 172 && dy > 121 + 46 * j && dy < 167 + 46 * j) return 6 + j;
    }
    for (int k = 0; k < SideRows; ++k) {
        // A side that is not listed, or is the local one, leaves its row dead, so a recipient
        // picked here can be neither.
        if (dx >= 201 && dx < 340 && dy > 107 + 35 * k && dy < 142 + 35 * k && IsListedSide(k) &&
            k != LocalSide()) {
            return 10 + k;
        }
    }
    if (dx >= 66 && dx < 320 && dy >= 328 && dy < 361) return SummaryItem;
    return NoItem;
}

// Checks the choices and the stock before anything is sent. With 60 in stock and an amount of 100
// the player hears the shortage text for that resource and the choices stay.
bool PlayersDialog::SendGift() {
    // A gift that cannot go sends nothing and keeps the choices, but says why.
    if (amountRow < 0 || resourceRow < 0 || recipient < 0) {
        SayRefusal(GiftUnchosenText);
        return false;
    }
    const int side = LocalSide();
    const int16_t amount = GiftAmounts[amountRow];
    const int stock = StockOfRow[resourceRow];
    const int16_t before = GetSideResourceStock(side, stock);
    if (before < amount) {
        SayRefusal(ShortOfResourceText[stock]);
        return false;
    }
    // Every machine holds every side's stocks: the gift goes to all of them and each one moves
    // it from this side to the recipient, this machine too.
    const auto payload = EncodeResourceGift(resourceRow, amount, recipient);
    SendDialogMessage(ResourceGiftMessage, payload.data(), payload.size(), false);
    // Success is judged by the local stock having dropped right after the send. With 500 before
    // and a gift of 200, reading 300 passes; reading 500 again means the gift was not taken, and
    // the choices are kept.
    if (GetSideResourceStock(side, stock) >= before) return false;
    sentNote = 1;
    // Clearing the choices empties SummaryLine, which leaves its place free for the sent note that
    // Draw puts at the same point.
    amountRow = resourceRow = recipient = -1;
    Invalidate();
    return true;
}

// Builds the line from whatever is chosen so far, so a partial choice shows a partial line, and no
// choice gives an empty string that Draw skips.
std::string PlayersDialog::SummaryLine() const {
    std::string line;
    if (amountRow >= 0) line += std::to_string(GiftAmounts[amountRow]);
    if (resourceRow >= 0) {
        line += " " + DialogString(FirstResourceName + resourceRow) + " -> ";
    }
    if (recipient >= 0) line += SideName(recipient);
    return line;
}

bool PlayersDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    // The hover item is left as it was while the pointer is over the close button, whose look Move
    // has already handled.
    if (!close.Over(*this, event->x, event->y)) {
        const int16_t item = static_cast<int16_t>(ItemAtPoint(event->x, event->y));
        if (item != hoverItem) {
            hoverItem = item;
            Invalidate();
        }
    }
    return false;
}

bool PlayersDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    // Marks the button as held although the close button was not hit. CloseButton::Move then does
    // not highlight it when the pointer is dragged over it, since pointerDown is set without
    // armed.
    close.pointerDown = 1;
    const int item = ItemAtPoint(event->x, event->y);
    if (item == NoItem) return true;
    // Item numbers are split by range: 0 to 5 amounts, 6 to 9 resources, 10 to 15 sides. Item 8
    // becomes resource row 2 and item 13 becomes side 3. A new choice also removes the sent note.
    if (item < 6) {
        amountRow = static_cast<int16_t>(item);
        sentNote = -1;
    } else if (item < 10) {
        resourceRow = static_cast<int16_t>(item - 6);
        sentNote = -1;
    } else if (item < SummaryItem) {
        recipient = static_cast<int16_t>(item - 10);
        sentNote = -1;
    } else if (SendGift()) {
        close.armed = close.pointerDown = 0;
        // The dialog has to outlive this handler, which still uses its members below; OnButtonUp
        // does the closing, wherever the pointer is by then.
        closeOnRelease = 1;
    }
    Invalidate();
    changed = 1;
    panelcalls::RefreshCommandPanel(1);
    return true;
}

bool PlayersDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (closeOnRelease || (close.armed && close.Over(*this, event->x, event->y))) {
        closeOnRelease = close.armed = 0;
        // This destroys the dialog, so the flags are reset before it and no member is touched
        // after it.
        CloseActiveDialog();
        return true;
    }
    close.armed = close.pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool PlayersDialog::OnTick(InterfaceEvent* event) {
    return event ? SharedDialogTick(*this, *event, nextRefresh) : false;
}

bool PlayersDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool PlayersDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    // The hand-over cursor follows the same hit test as the clicks, so a dead row shows the inside
    // cursor.
    const bool live =
        close.Over(*this, event->x, event->y) || ItemAtPoint(event->x, event->y) != NoItem;
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void PlayersDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    // From here on the clip rectangle is the part shared with the dialog, and negative arguments
    // have been replaced.
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    for (int k = 0; k < SideRows; ++k) {
        if (!IsListedSide(k)) continue;
        const SideRecord* record = GetSideRecord(k);
        DrawFrame(shieldAnim, record != nullptr ? record->colour : 0, x + 208, y + 114 + 35 * k, cx,
                  cy, cw, ch);
    }
    Display* d = GetDisplay();
    if (d == nullptr) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(19, x + 192, y + 61, DialogString(295).c_str());
    d->DrawTextLeft(19, x + 60, y + 81, DialogString(296).c_str());
    d->DrawTextLeft(19, x + 209, y + 81, DialogString(297).c_str());
    d->DrawTextLeft(19, x + 295, y + 81, DialogString(298).c_str());
    for (int k = 0; k < SideRows; ++k) {
        if (!IsListedSide(k)) continue;
        const int32_t top = y + 117 + 35 * k;
        // The name is kept inside its box; the dialog's own clip is put back after it.
        int32_t bx = x + 234, by = top, bw = 80, bh = 20;
        Display::ClipRectToBounds(cx, cy, cw, ch, bx, by, bw, bh);
        if (bw > 0 && bh > 0) {
            d->SetClipRect(bx, by, bw, bh);
            d->DrawTextLeft(2, x + 238, top + 1, SideName(k).c_str());
            d->SetClipRect(cx, cy, cw, ch);
        }
        const SideRecord* record = GetSideRecord(k);
        const int team = record != nullptr ? record->team : 0;
        // The temporary string lives until the end of the full call, so its c_str() is valid while
        // the text is drawn. Team 0 is shown as a dash.
        d->DrawTextLeft(2, x + 322, top + 1, team == 0 ? "-" : std::to_string(team).c_str());
    }
    if (amountRow >= 0) {
        d->DrawRectOutlineRGB(0, x + 48, y + 128 + 27 * amountRow, 48, 27, PlayersOutline[0],
                              PlayersOutline[1], PlayersOutline[2]);
    }
    if (resourceRow >= 0) {
        d->DrawRectOutlineRGB(0, x + 119, y + 120 + 46 * resourceRow, 52, 46, PlayersOutline[0],
                              PlayersOutline[1], PlayersOutline[2]);
    }
    if (recipient >= 0) {
        d->DrawRectOutlineRGB(0, x + 205, y + 111 + 35 * recipient, 31, 26, PlayersOutline[0],
                              PlayersOutline[1], PlayersOutline[2]);
    }
    const std::string line = SummaryLine();
    if (!line.empty()) d->DrawTextCentered(2, x + 192, y + 338, line.c_str());
    if (sentNote != -1) d->DrawTextCentered(2, x + 192, y + 338, DialogString(299).c_str());
    d->SetClipRect(0, 0, 0, 0);
}

// Does not replace an open dialog, unlike ShowBattleMessageDialog. A null result from the slot
// means the new dialog was installed.
bool OpenPlayersDialog() {
    MapView* view = GetMapView();
    if (view == nullptr || GetMapCursorObject(view) != nullptr) return false;
    return SetMapCursorObject(view, std::make_unique<PlayersDialog>()) == nullptr;
}
