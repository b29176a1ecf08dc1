/*
 * Trades one resource kind for another at a given percentage. Clicks pick a source, a target and
 * an amount, and UpdateTransmuteState enables the convert button once the three are set. Convert
 * has ComputeTransmuteAmount limit the amount to what the side holds and what the target's cap
 * leaves room for, then TransmuteResources sends a take and a give message. The stocks are not
 * changed here, the messages carry the change. The choices of the last conversion are kept for the
 * next dialog, and the two open functions differ in title and in whether a conversion closes the
 * dialog.
 */
#include "dialogs/battle/transmute_dialog.h"

#include <algorithm>
#include <memory>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_system.h"
#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/options_record.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

constexpr int16_t TakeMessage = 510;
constexpr int16_t GiveMessage = 509;
constexpr size_t ResourceMessageSize = 10;
// Kind k's place in the side record's stocks (gold, metal, crystal, stone).
constexpr int StockOf[4] = {0, 1, 3, 2};
constexpr int16_t Amounts[6] = {50, 100, 200, 300, 400, 500};
// The amount column's rows, from its top edge.
constexpr int32_t AmountRowTop[7] = {130, 158, 185, 212, 239, 266, 293};
constexpr int32_t FirstKindStringId = 119;
constexpr int32_t MarketTitleStringId = 116;
constexpr int16_t SummaryFont = 5;
constexpr uint8_t Outline[3] = {220, 180, 100};

// Shared by the dialogs opened one after another: the constructor reads it and Convert writes it,
// so choices dropped without converting are not remembered.
TransmuteChoice g_choice;

void PostResourceMessage(int16_t code, int side, int kind, int16_t amount) {
    // The side takes the first two bytes and four 16-bit amounts follow. An amount of 100 of kind
    // 2 goes to bytes 6 and 7 and the other slots stay 0; kind 3 ends at the last byte, so kind
    // must lie in 0 to 3.
    uint8_t p[ResourceMessageSize] = {};
    tess::bytes::StoreU16(p, static_cast<uint16_t>(side));
    // The messages carry gold, metal, stone, crystal: kind k at slot k.
    tess::bytes::StoreU16(p + 2 + 2 * kind, static_cast<uint16_t>(amount));
    SendDialogMessage(code, p, sizeof p, false);
}

std::string KindAmountText(int kind, int value) {
    const std::string format = DialogString(FirstKindStringId + kind).substr(0, 79);
    std::string out;
    // If the text's format cannot be filled in, the bare number is shown.
    if (!FormatText(out, format, {value})) out = std::to_string(value);
    return out;
}

}  // namespace

TransmuteChoice& GetTransmuteChoice() {
    return g_choice;
}

int16_t GetTransmuteHolding(int side, int kind) {
    if (kind < 0 || kind > 3) return 0;
    return GetSideResourceStock(side, StockOf[kind]);
}

// A missing cap table or an unknown kind gives 0, which ComputeTransmuteAmount takes as no room at
// all.
int16_t GetTransmuteCap(int side, int kind) {
    const int16_t* caps = GetResourceCaps(side);
    if (caps == nullptr || kind < 0 || kind > 3) return 0;
    return caps[StockOf[kind]];
}

// The holding is checked before the first message, so a refusal sends neither of them. The gain
// drops fractions: 50 at 75 percent gives 37. The target's cap is not checked here, so a caller
// has to limit the amount first, as ComputeTransmuteAmount does.
bool TransmuteResources(int side, int fromKind, int toKind, int16_t amount, int16_t percent) {
    if (fromKind < 0 || fromKind > 3 || toKind < 0 || toKind > 3 || amount < 0) return false;
    const int gain = amount * percent / 100;
    if (GetTransmuteHolding(side, fromKind) < amount) return false;
    PostResourceMessage(TakeMessage, side, fromKind, amount);
    PostResourceMessage(GiveMessage, side, toKind, static_cast<int16_t>(gain));
    return true;
}

TransmuteDialog::TransmuteDialog(const std::string& titleText, int16_t percentGiven,
                                 bool closeAfter)
    : PopupDialog(400, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = TransmuteDialogKind;
    frameAnim = DialogAnimation("EMDX");
    closeAnim = DialogAnimation("EMDC");
    title = titleText.substr(0, TransmuteTitleLimit);
    percent = percentGiven;
    closeAfterConvert = closeAfter ? 1 : 0;
    nextRefresh = tess::clock::TimeGetTime() + 1000;
    // Takes over the last choices but does not work out canConvert from them; the first refresh in
    // OnTick, a click on an option or a selection change does that.
    fromKind = g_choice.fromKind;
    toKind = g_choice.toKind;
    amountChoice = g_choice.amountChoice;
    amount = g_choice.amount;
}

bool TransmuteDialog::OverClose(int32_t px, int32_t py) const {
    return InsideRect(px, py, x + 179, y + 369, 30, 30);
}

// Until the choices are complete the button does not exist for hover, press or cursor.
bool TransmuteDialog::OverConvert(int32_t px, int32_t py) const {
    return canConvert != 0 && InsideRect(px, py, x + 127, y + 326, 130, 36);
}

// Packs three columns into one number: 0 to 3 is the source kind, 4 to 7 the target kind, 8 to 13
// the amount, -1 none. At 200 below the top, (200 - 120) / 46 gives row 1, so the source column
// returns 1 and the target column 5. In the amount column 190 lies between 185 and 212, which is
// row 2, code 10, an amount of 200.
int TransmuteDialog::TransmuteOptionAtPoint(int32_t px, int32_t py) const {
    const int32_t dx = px - x, dy = py - y;
    if (dy >= 120 && dy < 304) {
        const int row = (dy - 120) / 46;
        if (dx >= 143 && dx < 214) return row;
        if (dx >= 244 && dx < 326) return 4 + row;
    }
    if (dx >= 48 && dx <= 119) {
        for (int row = 0; row < 6; ++row) {
            if (dy >= AmountRowTop[row] && dy < AmountRowTop[row + 1]) return 8 + row;
        }
    }
    return -1;
}

void TransmuteDialog::UpdateTransmuteState() {
    const uint8_t next = fromKind >= 0 && toKind >= 0 && amountChoice >= 0 ? 1 : 0;
    // Asks for a redraw only when the button's state flips; a caller that changed a choice has to
    // redraw the outlines itself.
    if (next != canConvert) {
        canConvert = next;
        Invalidate();
    }
}

// The choice is cut first to the holding, then to the target's free room. Choosing 500 at 50
// percent while holding 300 takes 300 for a gain of 150; with the target at 900 of 1000 the room
// is 100, so the amount becomes 100 * 100 / 50 = 200. The division rounds down, so the gain does
// not pass the cap.
int16_t TransmuteDialog::ComputeTransmuteAmount() const {
    // Without a percentage nothing comes back: nothing is taken either.
    if (fromKind < 0 || toKind < 0 || amountChoice < 0 || percent <= 0) return 0;
    const int side = LocalSide();
    int taken = std::min<int>(amount, GetTransmuteHolding(side, fromKind));
    const int gain = taken * percent / 100;
    const int holding = GetTransmuteHolding(side, toKind);
    const int cap = GetTransmuteCap(side, toKind);
    if (holding + gain > cap) taken = (cap - holding) * 100 / percent;
    // Above the cap already: nothing is converted.
    return static_cast<int16_t>(std::max(taken, 0));
}

std::string TransmuteDialog::SummaryLine() const {
    if (fromKind < 0 || toKind < 0 || amountChoice < 0) return title;
    const int n = ComputeTransmuteAmount();
    // Shows the limited amounts, not the chosen one, and rounds the gain as TransmuteResources
    // does, so the line matches what a conversion would send.
    return KindAmountText(fromKind, n) + " -> " + KindAmountText(toKind, n * percent / 100);
}

void TransmuteDialog::Convert() {
    const int16_t n = ComputeTransmuteAmount();
    TransmuteResources(LocalSide(), fromKind, toKind, n, percent);
    // The amount chosen is stored rather than the limited n, so a small stock today does not
    // shrink the next dialog's choice.
    g_choice = TransmuteChoice{fromKind, toKind, amountChoice, amount};
    Invalidate();
    if (SoundSystem* sound = GetAudioState().sound.get()) {
        sound->PlaySoundFile("Bing.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             SoundSourceEffects);
    }
    // Comes last because the close destroys the dialog. Callers must not touch a member after
    // Convert when closeAfterConvert is set.
    if (closeAfterConvert) CloseActiveDialog();
}

bool TransmuteDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    if (leaveCloses && !Contains(event->x, event->y)) {
        CloseActiveDialog();
        return false;
    }
    // One value serves both buttons: 1 and 2 are close hovered and pressed, 3 and 4 convert
    // hovered and pressed, 0 is neither.
    uint8_t next = buttonLook;
    if (OverClose(event->x, event->y)) {
        if (pointerDown) {
            if (closeArmed) next = 2;
        } else {
            next = 1;
        }
    } else if (OverConvert(event->x, event->y)) {
        if (pointerDown) {
            if (convertArmed) next = 4;
        } else {
            next = 3;
        }
    } else if ((next == 1 && !closeArmed) || (next == 3 && !convertArmed)) {
        next = 0;
    } else if (next == 2 && closeArmed) {
        next = 1;
    } else if (next == 4 && convertArmed) {
        next = 3;
    }
    if (next != buttonLook) {
        buttonLook = next;
        Invalidate();
    }
    return false;
}

bool TransmuteDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (OverClose(event->x, event->y)) {
        closeArmed = pointerDown = 1;
        buttonLook = 2;
        Invalidate();
        return true;
    }
    if (OverConvert(event->x, event->y)) {
        convertArmed = pointerDown = 1;
        buttonLook = 4;
        Invalidate();
        return true;
    }
    if (!Contains(event->x, event->y)) return false;
    pointerDown = 1;
    const int option = TransmuteOptionAtPoint(event->x, event->y);
    if (option >= 0) {
        // Undoes the packing of TransmuteOptionAtPoint; the amount itself is stored along with its
        // row because the limits work on the number.
        if (option < 4) {
            fromKind = static_cast<int16_t>(option);
        } else if (option < 8) {
            toKind = static_cast<int16_t>(option - 4);
        } else {
            amountChoice = static_cast<int16_t>(option - 8);
            amount = Amounts[amountChoice];
        }
        panelcalls::RefreshCommandPanel(1);
        UpdateTransmuteState();
        // Needed even if canConvert did not change, since the outlines and the summary line follow
        // the choice.
        Invalidate();
    }
    return true;
}

bool TransmuteDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (closeArmed && OverClose(event->x, event->y)) {
        closeArmed = pointerDown = 0;
        CloseActiveDialog();
        return true;
    }
    if (convertArmed && OverConvert(event->x, event->y)) {
        // From the first conversion by button on, moving the pointer out of the dialog closes it.
        leaveCloses = 1;
        // Read before Convert, which may destroy the dialog; the flags are reset only if it is
        // still there.
        const bool closes = closeAfterConvert != 0;
        Convert();
        if (!closes) pointerDown = convertArmed = 0;
        return true;
    }
    pointerDown = closeArmed = convertArmed = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool TransmuteDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // The signed difference keeps working when the 32-bit clock wraps: a time of 5 against a
    // deadline 16 before the wrap gives 21, which is past due.
    if (static_cast<int32_t>(event->time - nextRefresh) > 0) {
        nextRefresh = event->time + 1000;
        UpdateTransmuteState();
    }
    return false;
}

bool TransmuteDialog::OnKey(InterfaceEvent* event) {
    if (!event) return false;
    if (event->controlId == key::Escape) {
        CloseActiveDialog();
        return true;
    }
    // canConvert is tested here because the key does not pass through OverConvert.
    if (event->controlId == key::Enter && canConvert) {
        Convert();
        return true;
    }
    return false;
}

bool TransmuteDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const bool live = OverClose(event->x, event->y) || OverConvert(event->x, event->y) ||
                      TransmuteOptionAtPoint(event->x, event->y) >= 0;
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void TransmuteDialog::OnSelectionChanged() {
    UpdateTransmuteState();
}

void TransmuteDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim,
              buttonLook == 1   ? 1
              : buttonLook == 2 ? 2
                                : 0,
              x + 179, y + 369, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(SummaryFont, x + 192, y + 76, SummaryLine().c_str());
    if (amountChoice >= 0) {
        d->DrawRectOutlineRGB(0, x + 56, y + 129 + 27 * amountChoice, 58, 28, Outline[0],
                              Outline[1], Outline[2]);
    }
    if (fromKind >= 0) {
        d->DrawRectOutlineRGB(0, x + 145, y + 120 + 46 * fromKind, 62, 46, Outline[0], Outline[1],
                              Outline[2]);
    }
    if (toKind >= 0) {
        d->DrawRectOutlineRGB(0, x + 253, y + 120 + 46 * toKind, 62, 46, Outline[0], Outline[1],
                              Outline[2]);
    }
    // The label is drawn in font 7 while converting is not possible and in font 6 under the
    // pointer; a pressed button moves it down by one pixel.
    int32_t labelFont = 5, labelY = 338;
    if (!canConvert) {
        labelFont = 7;
    } else if (buttonLook == 3) {
        labelFont = 6;
    } else if (buttonLook == 4) {
        labelFont = 6;
        labelY = 339;
    }
    d->DrawTextCentered(labelFont, x + 192, y + labelY, title.c_str());
    std::string percentText;
    FormatText(percentText, "%d %%", {static_cast<int>(percent)});
    d->DrawTextCentered(19, x + 300, y + 350, percentText.c_str());
    d->SetClipRect(0, 0, 0, 0);
}

namespace {

bool InstallTransmuteDialog(const std::string& title, int successPercent, bool closeAfter) {
    MapView* view = GetMapView();
    if (view == nullptr) return false;
    ClearMapCursorObject(view);
    // Clamped before the narrowing, so 40000 becomes 1000 instead of wrapping to a negative
    // number. At 0 the dialog still opens, but the amount it works out is 0.
    const int16_t percent = static_cast<int16_t>(std::clamp(successPercent, 0, 1000));
    return SetMapCursorObject(
               view, std::make_unique<TransmuteDialog>(title, percent, closeAfter)) == nullptr;
}

}  // namespace

// Good for one conversion, after which the dialog closes itself.
bool OpenTransmuteDialog(int successPercent) {
    return InstallTransmuteDialog("Transmute", successPercent, true);
}

// Stays open for further conversions until the close button, Escape or, once the button has
// converted, the pointer leaving ends it.
bool OpenMarketTransmuteDialog(int successPercent) {
    return InstallTransmuteDialog(DialogString(MarketTitleStringId), successPercent, false);
}
