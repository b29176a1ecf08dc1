/*
 * Shows the saved game as a popup over a battle and, on request, swaps the running battle for it.
 * The constructor pauses the game if it runs, reads the save's header once and copies its preview
 * into a display picture; Draw then works from that picture and the header's two text lines. A
 * release over the load text closes the dialog first and starts the load second, so the load is a
 * free function that needs nothing from the destroyed dialog. The destructor gives back the pause
 * and the preview picture.
 */
#include "dialogs/battle/load_game_dialog.h"

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/program_status.h"
#include "scenario/saved_games/saved_games.h"

namespace {

constexpr int32_t BlackoutPicture = 486;

// The preview into picture 126, row by row, in the display's pixel format.
void FillPreviewPicture(const SavedGameHeader& header) {
    Display* d = GetDisplay();
    if (d == nullptr || !d->EnsurePictureLoaded(SavedGamePreviewPicture)) return;
    tess::display::Surface* surface = d->GetPictureSurface(SavedGamePreviewPicture);
    int32_t pitch = 0;
    uint8_t* pixels = d->LockPicture(SavedGamePreviewPicture, nullptr, &pitch);
    if (pixels == nullptr) return;
    // A picture smaller than the preview takes what fits.
    const int32_t width = surface ? std::min(surface->Width(), PreviewWidth) : 0;
    // Without a surface both sizes are 0: the loops copy nothing, but the picture is still
    // unlocked below.
    const int32_t height = surface ? std::min(surface->Height(), PreviewHeight) : 0;
    const bool is555 = d->IsPixelFormat555();
    for (int32_t row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(row) * pitch);
        for (int32_t col = 0; col < width; ++col) {
            // The two sides step differently from row to row: the picture by pitch bytes, which
            // may exceed the visible width, the preview by PreviewWidth pixels. Row 2 starts at
            // byte 2 * pitch in one and at element 2 * PreviewWidth in the other.
            line[col] = PreviewPixelForDisplay(
                header.preview[static_cast<size_t>(row) * PreviewWidth + col], is555);
        }
    }
    d->UnlockPicture(SavedGamePreviewPicture);
}

}  // namespace

LoadGameDialog::LoadGameDialog(bool allow) : PopupDialog(400, 431, -1, -1) {
    kind = dialogkind::LoadGame;
    allowLoad = allow ? 1 : 0;
    // Speed 0 means the game already stands still. A toggle would then set it going, so both the
    // toggle and the flag are left alone and the destructor does not resume it.
    if (GetGameSpeed() != 0) {
        battlecalls::TogglePause(0);
        pausedGame = 1;
    }
    frameAnim = DialogAnimation("EMDL");
    closeAnim = DialogAnimation("EMDC");
    headerRead = ReadSavedGameHeader(header);
    FillPreviewPicture(header);
    static constexpr DialogPlace Places[4] = {{1025, 350}, {825, 195}, {625, 95}, {381, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    Invalidate();
}

LoadGameDialog::~LoadGameDialog() {
    if (pausedGame) battlecalls::TogglePause(0);
    if (Display* d = GetDisplay()) d->UnloadPicture(SavedGamePreviewPicture);
}

bool LoadGameDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    const int16_t item = OverLoadText(event->x, event->y) ? LoadItem : -1;
    // Redraws only when the pointer enters or leaves the load text, not on each move.
    if (item != hoverItem) {
        hoverItem = item;
        Invalidate();
    }
    return false;
}

bool LoadGameDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    if (OverLoadText(event->x, event->y)) {
        changed = 1;
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

bool LoadGameDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Release(*this, *event)) return true;
    if (OverLoadText(event->x, event->y)) {
        // With loading not allowed the release is still taken, and the dialog stays open.
        if (allowLoad) {
            // Member fields must not be read after this call. The destructor also undoes the pause
            // here, before the load stops the battle.
            CloseActiveDialog();  // destroys this dialog
            LoadSavedGameFromDialog();
        }
        return true;
    }
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool LoadGameDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool LoadGameDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const bool live = close.Over(*this, event->x, event->y) || OverLoadText(event->x, event->y);
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void LoadGameDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    // The hover font is 6, the normal one 5. OverLoadText tests 129 pixels from x + 129, whose
    // middle is x + 193, so text and rectangle must be moved together.
    d->DrawTextCentered(hoverItem == LoadItem ? 6 : 5, x + 193, y + 329, DialogString(306).c_str());
    // The summary's two lines: the hero and the battle, then the date.
    d->DrawTextCentered(2, x + 193, y + 261, header.summary.c_str());
    d->DrawTextCentered(2, x + 193, y + 281, header.date.c_str());
    d->DrawPicture(SavedGamePreviewPicture, 0, 0, PreviewWidth, PreviewHeight, 0, x + 72, y + 73);
    d->SetClipRect(0, 0, 0, 0);
}

bool OpenLoadGameDialog(bool allowLoading) {
    // A non-null result means the view did not take the dialog.
    return SetMapCursorObject(GetMapView(), std::make_unique<LoadGameDialog>(allowLoading)) ==
           nullptr;
}

void LoadSavedGameFromDialog() {
    Display* d = GetDisplay();
    if (d) d->FadeScreen(6, 1);
    // The battle is stopped and hidden before LoadGame replaces its state, and the same three
    // switches are set again afterwards whatever the result.
    battlecalls::SetBattleScreenStarted(0);
    SetGameState(0);
    battlecalls::SetBattleLogicActive(0);
    if (d) {
        d->SetBlackout(1);
        d->SetBlackoutPicture(BlackoutPicture);
    }
    const bool loaded = LoadGame(0, true);
    // Either battle runs on: the loaded one, or the one before when the file was refused.
    battlecalls::SetBattleScreenStarted(1);
    SetGameState(1);
    battlecalls::SetBattleLogicActive(1);
    if (d) d->SetBlackout(0);
    InvalidateMapView(GetMapView());
    // The refusal is reported last, when the blackout is lifted and the map is due for a redraw,
    // so that the message can be seen.
    if (!loaded) {
        SetScreenMessageText(GetSavedGameError().c_str(), -1);
        ShowScreenMessage(2, 3, -1, -1);
    }
}
