/*
 * Runs the six rows of the players page and opens the settings dialog for one of them. The side
 * records hold the truth: a click changes the record first, then ShowSlotRow repaints the row from
 * it, and the start marker and minimap follow where they are affected. PlayersPageHandler receives
 * the page's events and passes them on by control and slot. OpenPlayerSettings stores its slot in
 * the editor state, where RefreshPlayerRow and the dialog's own handlers look for it afterwards.
 */
#include "editor/players/players_page.h"

#include <array>
#include <string>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/editor_state.h"
#include "editor/players/player_rules.h"
#include "frame/system/logs.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "world/sides/side_records.h"

namespace pp = players_page;
namespace ps = player_settings;

namespace {

// The dialog slides in from below the bar to its place over it.
constexpr int32_t PlayersDialogX = 150;
// The bar starts at 448 and is 152 high, so 600 is just below its lower edge.
constexpr int32_t PlayersDialogHiddenY = 600;
constexpr int32_t PlayersDialogShownY = 452;
constexpr int32_t DialogDepth = 400;
// The same height as the top of the editor bar.
constexpr int32_t BackdropY = 448;
constexpr int32_t PlayersBackdropDepth = 300;
constexpr int32_t PlayersSlideMs = 400;
// Caption placement of a button: at the top left.
constexpr int32_t CaptionTopLeft = 2;

const char* PlayersText(InterfaceSystem& ui, TextRef ref) {
    const char* text = ui.GetInterfaceText(ref.group, ref.item);
    return text != nullptr ? text : "";
}

// Only the value 1 counts as playing; a slot without a record does not play.
bool IsPlaying(int slot) {
    const SideRecord* side = GetSideRecord(slot);
    return side != nullptr && side->present == 1;
}

void PlayersPlaySliderSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotSlider), 0, 0);
}

void RedrawMapAndMinimap() {
    // This only raises a flag on the view; the map is not drawn here.
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
    // The minimap's editor layer shows the start markers.
    RedrawMarkerMinimap();
}

// The row of one slot as its record has it.
void ShowSlotRow(InterfaceSystem& ui, int slot) {
    const SideRecord* side = GetSideRecord(slot);
    if (side == nullptr) return;
    const int32_t w = pp::Window;
    const bool plays = side->present == 1;
    const int32_t buttons = plays ? state::Normal : state::Disabled;
    // The check box stays usable for an absent slot, since it is the way to make that slot play;
    // only the two buttons are disabled.
    ui.SetControlState(w, pp::Plays, slot, state::Normal);
    ui.SetControlValue(w, pp::Plays, slot, plays ? 1 : 0);
    ui.SetControlState(w, pp::RaceButton, slot, buttons);
    ui.SetControlState(w, pp::ColourButton, slot, buttons);
    const TextRef caption =
        plays ? RaceNameText(side->race) : TextRef{pp::AbsentGroup, pp::AbsentItem};
    ui.SetButtonText(w, pp::RaceButton, slot, PlayersText(ui, caption));
    // Frames 0-5 are the colours, and frame 6 serves an absent slot or a colour out of range.
    // Colour 2 moves the swatch by 2 * 25 = 50, no colour by 150.
    const int32_t frame = plays && side->colour < ColourCount ? side->colour : NoColour;
    ui.SetControlPictureOffset(w, pp::Swatch, slot, frame * pp::SwatchFrameWidth, 0);
    ui.MarkWindowDirty(w);
}

// A check box of the page toggled: the slot starts or stops playing when the slots stay
// contiguous; otherwise the box is set back. 1 when it was set back.
int32_t ToggleSlot(InterfaceSystem& ui, int slot, bool play) {
    // All six states are gathered because the rule depends on the slots before and after this one.
    std::array<bool, PlayerSlotCount> playing{};
    for (int i = 0; i < PlayerSlotCount; ++i) playing[static_cast<size_t>(i)] = IsPlaying(i);
    SideRecord* side = GetSideRecord(slot);
    if (side == nullptr) return 0;
    // The record already agrees with the box, so the marker and the map are left alone.
    if (playing[static_cast<size_t>(slot)] == play) return 0;
    if (!MayPlayerSlotPlay(playing, slot, play)) {
        // The box has already changed on the screen when the event arrives, so a refused change
        // must write the opposite value back. The record was not touched.
        ui.SetControlValueRedraw(pp::Window, pp::Plays, slot, play ? 0 : 1);
        return 1;
    }
    // The record has to change before ShowSlotRow, which reads its state from there.
    side->present = play ? 1 : 0;
    LogPrintf(StartupLog(),
              play ? "Editor: player %d plays.\n" : "Editor: player %d does not play.\n", slot + 1);
    ShowSlotRow(ui, slot);
    if (play) {
        // The marker comes back at the start cell the slot kept while it did not play.
        SetStartPosition(side->startX, side->startY, true, slot);
    } else {
        DropEditorMarker(GetEditorState().startMarkers[static_cast<size_t>(slot)]);
    }
    RedrawMapAndMinimap();
    return 0;
}

void NextColour(InterfaceSystem& ui, int slot) {
    SideRecord* side = GetSideRecord(slot);
    if (side == nullptr || side->present != 1) return;
    // Colour 5 steps to 0, and so does the word 6 of a side without a colour.
    side->colour = NextCycleValue(side->colour, ColourCount);
    ShowSlotRow(ui, slot);
    // The start cell stays the same; the marker is set again because the side's colour has just
    // changed, so the record must be updated before this call.
    SetStartPosition(side->startX, side->startY, true, slot);
    // The side's units and buildings change colour on the minimap too.
    UpdateMinimapBuildingSightings();
    DrawMinimapBuildingMarkers(0);
    DrawMinimapUnitMarkers();
    // The redraw comes after the minimap's building and unit markers have been brought up to date.
    RedrawMapAndMinimap();
}

}  // namespace

void ShowPlayersPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    for (int slot = 0; slot < PlayerSlotCount; ++slot) ShowSlotRow(*ui, slot);
}

// Gives 1 for a null event, while a modal box is open, or when ToggleSlot set a check box back;
// otherwise 0.
int32_t PlayersPageHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || event == nullptr) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return 0;
    // The controls of the six rows share their ids and differ by instance, which is the slot
    // number.
    const int slot = event->instance;
    if (slot < 0 || slot >= PlayerSlotCount) return 0;
    // Check boxes report CheckClick with their new state as the value, whereas the buttons report
    // Click.
    if (event->code == ev::CheckClick && event->controlId == pp::Plays) {
        return ToggleSlot(*ui, slot, event->value != 0);
    }
    if (event->code != ev::Click) return 0;
    if (event->controlId == pp::ColourButton) {
        NextColour(*ui, slot);
    } else if (event->controlId == pp::RaceButton && IsPlaying(slot)) {
        OpenPlayerSettings(slot);
    }
    return 0;
}

void OpenPlayerSettings(int slot) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || slot < 0 || slot >= PlayerSlotCount) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    SideRecord* side = GetSideRecord(slot);
    if (ui == nullptr || side == nullptr) return;
    // Stays set until CloseSettings clears it.
    s.subDialogOpen = 1;
    // Must be set before the dialog is filled: RefreshPlayerRow below and the dialog's handlers
    // work on this slot.
    s.selectedPlayerSlot = static_cast<int16_t>(slot);
    const int32_t w = ps::Window;
    // A dialog closed a moment ago may still be sliding away.
    if (ui->IsWindowOpen(w)) ui->CloseWindow(w);
    ui->OpenWindow(w, PlayersDialogX, PlayersDialogHiddenY, DialogDepth,
                   HandlePlayerSettingsWindow);
    // The last argument is false because the window has to stay open when it arrives;
    // CloseSettings passes true to have it released.
    ui->SlideWindow(w, PlayersDialogX, PlayersDialogShownY, PlayersSlideMs, false);
    // The backdrop has no callback of its own, and CloseSettings closes it.
    ui->OpenWindow(ps::Backdrop, 0, BackdropY, PlayersBackdropDepth, nullptr);
    PlayersPlaySliderSound();
    for (const int32_t button : {ps::Race, ps::Resources, ps::Team, ps::Skill, ps::Close}) {
        ui->SetControlState(w, button, 0, state::Normal);
        if (button != ps::Close) ui->SetButtonTextAlign(w, button, 0, CaptionTopLeft);
    }
    for (const int32_t control : {ps::RaceLock, ps::ResourcesLock, ps::TeamLock, ps::SkillLock,
                                  ps::SwitchA, ps::SwitchB, ps::Personality}) {
        ui->SetControlState(w, control, 0, state::Normal);
    }
    ui->SetButtonTextAlign(w, ps::Personality, 0, CaptionTopLeft);
    // Must follow the loops above, which set the race button and its lock to normal, because a
    // slot with a personality has both disabled here. It may also set editorA, which the lock
    // picture below reads.
    ShowSlotPersonality(slot);
    // Any value other than 0 shows as checked, and CloseSettings writes the boxes back to these
    // same two bytes as 0 or 1.
    ui->SetControlValue(w, ps::SwitchA, 0, side->editorE != 0 ? 1 : 0);
    ui->SetControlValue(w, ps::SwitchB, 0, side->editorF != 0 ? 1 : 0);
    RefreshPlayerRow();
    // Team 2 moves the strip by 2 * 20 = 40.
    ui->SetControlPictureOffset(w, ps::TeamStrip, 0, side->team * ps::TeamFrameWidth, 0);
    ui->SetButtonText(w, ps::Race, 0, PlayersText(*ui, RaceNameText(side->race)));
    ui->SetButtonText(w, ps::Resources, 0, PlayersText(*ui, {35, side->startingLevel}));
    ui->SetButtonText(w, ps::Skill, 0, PlayersText(*ui, {214, side->aiLevel}));
    // The lock files belong to catalogue pictures, not to a slot, so they still show the
    // previously opened slot until they are set again.
    if (Display* display = GetDisplay()) {
        display->SetPictureFile(ps::ResourcesLockPicture, LockPictureFile(side->editorC));
        display->SetPictureFile(ps::TeamLockPicture, LockPictureFile(side->editorB));
        display->SetPictureFile(ps::SkillLockPicture, LockPictureFile(side->editorD));
        display->SetPictureFile(ps::RaceLockPicture, LockPictureFile(side->editorA));
    }
    ui->MarkWindowDirty(w);
}

// Repaints the page's row from the record of the slot last opened in the settings dialog. The
// range check matters because the slot comes from the editor state and not from the caller.
void RefreshPlayerRow() {
    const EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0 || ui == nullptr) return;
    if (s.selectedPlayerSlot < 0 || s.selectedPlayerSlot >= PlayerSlotCount) return;
    ShowSlotRow(*ui, s.selectedPlayerSlot);
}
