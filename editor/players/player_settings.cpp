// The player settings dialog (window 120) of one slot and the personality list (window 338) it
// opens.
#include <algorithm>
#include <string>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/mode/editor_state.h"
#include "editor/players/personality_list.h"
#include "editor/players/player_rules.h"
#include "editor/players/players_page.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "scenario/list/scenario_list.h"
#include "world/sides/side_records.h"

namespace ps = player_settings;
namespace pw = personality_window;

namespace {

// The dialog and the personality list share these positions. players_page.cpp opens the dialog
// with the same numbers, so it leaves by the way it came in.
constexpr int32_t DialogX = 150;
constexpr int32_t DialogHiddenY = 600;
constexpr int32_t DialogShownY = 452;
// The list takes the same place as the settings dialog, which opens at depth 400 over its backdrop
// at 300.
constexpr int32_t ListDepth = 500;
constexpr int32_t SettingsSlideMs = 400;

void PlaySound(int slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

// Replaces a missing text with an empty one, so the captions below can pass the result on
// unchecked.
const char* Text(InterfaceSystem& ui, TextRef ref) {
    const char* text = ui.GetInterfaceText(ref.group, ref.item);
    return text != nullptr ? text : "";
}

// The window events here are not tied to a player slot, so the dialog and the list find theirs
// through selectedPlayerSlot, which OpenPlayerSettings sets. Null means that no valid slot is
// selected or that it has no record.
SideRecord* SelectedSide() {
    const int16_t slot = GetEditorState().selectedPlayerSlot;
    if (slot < 0 || slot >= PlayerSlotCount) return nullptr;
    return GetSideRecord(slot);
}

EditorAISlot* SelectedAISlot() {
    const int16_t slot = GetEditorState().selectedPlayerSlot;
    if (slot < 0 || slot >= PlayerSlotCount) return nullptr;
    return &GetEditorState().aiSlots[static_cast<size_t>(slot)];
}

std::string SlotFileName(const EditorAISlot& ai) {
    // A field without a NUL is read to its end and no further.
    const auto end = std::find(ai.aiFile.begin(), ai.aiFile.end(), '\0');
    return std::string(ai.aiFile.begin(), end);
}

void SetSlotFileName(EditorAISlot& ai, const std::string& name) {
    // Clearing the whole field first removes the tail of a longer earlier name and leaves the NUL
    // that ends the new one. The strict size test keeps room for that NUL; a name that fails it
    // leaves the field empty.
    ai.aiFile.fill('\0');
    // Only names that fit whole reach here: the list leaves longer ones out.
    if (name.size() < ai.aiFile.size()) std::copy(name.begin(), name.end(), ai.aiFile.begin());
}

void ShowLock(uint8_t lock, int32_t picture) {
    // Changes the file behind a catalogue picture and does not mark a window for redrawing; the
    // callers do that.
    if (Display* display = GetDisplay()) display->SetPictureFile(picture, LockPictureFile(lock));
}

// The list's filter: the file opens, and its personality plays any race or the slot's race.
bool IsPersonalityForSideRace(const std::string& path) {
    // The scan hands over only a path, so the race to compare with comes from the selected slot.
    // With no side selected every file is refused.
    const SideRecord* side = SelectedSide();
    PersonalityHead head;
    return side != nullptr && ReadPersonalityHeadFile(path, head) &&
           PersonalityFitsRace(head.race, side->race);
}

void CaptionCycleButton(InterfaceSystem& ui, const SideRecord& side, int32_t button) {
    const int32_t w = ps::Window;
    switch (button) {
        case ps::Race:
            ui.SetButtonText(w, button, 0, Text(ui, RaceNameText(side.race)));
            break;
        case ps::Resources:
            ui.SetButtonText(w, button, 0, Text(ui, {35, side.startingLevel}));
            break;
        case ps::Team:
            // The team is shown by a strip of frames rather than by text: team 3 moves the picture
            // by 3 * 20 = 60.
            ui.SetControlPictureOffset(w, ps::TeamStrip, 0, side.team * ps::TeamFrameWidth, 0);
            break;
        case ps::Skill:
            ui.SetButtonText(w, button, 0, Text(ui, {214, side.aiLevel}));
            break;
        default:
            break;
    }
    ui.MarkWindowDirty(w);
}

void CloseSettings(InterfaceSystem& ui) {
    // The two switches do nothing when clicked; their values reach the record only here, and they
    // must be read while the window still exists. The other fields were already written at each
    // click.
    SideRecord* side = SelectedSide();
    if (side != nullptr) {
        side->editorE = ui.GetCheckValue(ps::Window, ps::SwitchA, 0) != 0 ? 1 : 0;
        side->editorF = ui.GetCheckValue(ps::Window, ps::SwitchB, 0) != 0 ? 1 : 0;
    }
    // The dialog slides away and is released when it arrives; the editor does not wait for it.
    ui.SlideWindow(ps::Window, DialogX, DialogHiddenY, SettingsSlideMs, true);
    PlaySound(SlotSlider);
    // The race may have changed in the dialog, and the page's row shows its name.
    RefreshPlayerRow();
    ui.CloseWindow(ps::Backdrop);
    // OpenPlayerSettings raised this flag; the dialog counts as closed from here on, even while it
    // is still sliding.
    GetEditorState().subDialogOpen = 0;
}

void OpenPersonalityList(InterfaceSystem& ui) {
    EditorState& s = GetEditorState();
    const EditorAISlot* ai = SelectedAISlot();
    if (ai == nullptr) return;
    // personalityRows holds the file name behind each list row after the first, so it has to be
    // filled in step with the list and starts empty here.
    s.personalityRows.clear();
    const int32_t w = pw::Window;
    // When the window does not open, the rows stay empty and nothing else has changed.
    if (!ui.OpenWindow(w, DialogX, DialogHiddenY, ListDepth, HandlePersonalityListWindow)) return;
    ui.SlideWindow(w, DialogX, DialogShownY, SettingsSlideMs, false);
    PlaySound(SlotSlider);
    for (const int32_t button : {pw::Take, pw::Cancel})
        ui.SetControlState(w, button, 0, state::Normal);
    ui.SetListState(w, pw::List, 0, state::Normal);
    ui.SetScrollBarState(w, pw::ScrollBar, 0, state::Normal);
    ui.ClearList(w, pw::List, 0);
    // Row 0 stands for no personality and has no entry in personalityRows.
    ui.AddListItem(w, pw::List, 0, GetString(pw::NoneRow, nullptr, 0));

    FileList files;
    files.Scan(FolderCustomAI, "*.ai", IsPersonalityForSideRace, 1);
    std::vector<std::string> paths;
    for (int i = 0; i < files.Count(); ++i) paths.push_back(files.GetPath(i));
    const std::string current = SlotFileName(*ai);
    // Row 0 stays selected when the slot names no file or when its file is not among those listed.
    int32_t selected = 0;
    for (const PersonalityEntry& entry : CollectPersonalities(paths)) {
        // Only the shown text is cut; the file name kept for the row stays whole, so two rows that
        // look alike still lead to their own files.
        const std::string row = entry.displayName.substr(0, pw::RowLength);
        ui.AddListItem(w, pw::List, 0, row.c_str());
        s.personalityRows.push_back(entry.fileName);
        // The size is taken after the push, which makes it the list row: the first personality
        // gives 1, since row 0 is taken.
        if (!current.empty() && entry.fileName == current)
            selected = static_cast<int32_t>(s.personalityRows.size());
    }
    ui.SetControlValue(w, pw::List, 0, selected);
    ui.ScrollListToSelection(w, pw::List, 0);
    ui.MarkWindowDirty(w);
}

void ClosePersonalityList(InterfaceSystem& ui) {
    ui.CloseWindow(pw::Window);
    GetEditorState().personalityRows.clear();
}

// Stores the chosen row in the slot, then lets ShowSlotPersonality bring the dialog into line. The
// selection is read before the list closes, because closing it releases the window's controls and
// empties the rows.
void TakePersonality(InterfaceSystem& ui) {
    EditorAISlot* ai = SelectedAISlot();
    const std::vector<std::string>& rows = GetEditorState().personalityRows;
    const int32_t row = ui.GetControlValue(pw::Window, pw::List, 0);
    std::string chosen;
    // List row 3 is rows[2]. Row 0, or a row outside the list, leaves the choice empty, which
    // means no personality.
    if (row >= 1 && static_cast<size_t>(row) <= rows.size())
        chosen = rows[static_cast<size_t>(row - 1)];
    // rows refers to the vector that this call clears, so the name must have been copied out by
    // now.
    ClosePersonalityList(ui);
    if (ai == nullptr) return;
    SetSlotFileName(*ai, chosen);
    // No personality: the race is free again.
    if (SideRecord* side = SelectedSide(); side != nullptr && chosen.empty()) side->editorA = 0;
    LogPrintf(StartupLog(), "Editor: player %d's personality is %s.\n",
              GetEditorState().selectedPlayerSlot + 1,
              chosen.empty() ? "the standard one" : chosen.c_str());
    // Comes last because it reads back both the file name and the race lock written above.
    ShowSlotPersonality(GetEditorState().selectedPlayerSlot);
}

}  // namespace

// Brings the race lock, the personality button and the race controls into line with the slot's
// stored file name. It changes the record as well as the screen: a named personality sets editorA
// even when there is no interface.
bool ShowSlotPersonality(int slot) {
    if (slot < 0 || slot >= PlayerSlotCount) return false;
    InterfaceSystem* ui = GetInterfaceSystem();
    SideRecord* side = GetSideRecord(slot);
    const std::string file = SlotFileName(GetEditorState().aiSlots[static_cast<size_t>(slot)]);
    std::string name;
    // Found and named differ when the file is missing: the button then shows the caption for no
    // personality, while the race controls are disabled all the same.
    const bool found = !file.empty() && FindSlotPersonalityName(file, name);
    // A slot that names a personality keeps its race, whether or not this machine has the file:
    // the scenario carries the name, and a machine that has the file plays it.
    const bool named = !file.empty();
    if (side != nullptr && named) side->editorA = 1;
    if (ui != nullptr) {
        const int32_t w = ps::Window;
        const std::string caption =
            found ? FormatText(GetString(pw::NamedCaption, nullptr, 0), {TextArg(name)})
                  : std::string(GetString(pw::NoneCaption, nullptr, 0));
        ui->SetButtonText(w, ps::Personality, 0, caption.c_str());
        const int32_t raceState = named ? state::Disabled : state::Normal;
        ui->SetControlState(w, ps::Race, 0, raceState);
        ui->SetControlState(w, ps::RaceLock, 0, raceState);
        ui->MarkWindowDirty(w);
    }
    // Drawn after editorA may have been set above, so that the picture shows the new lock.
    if (side != nullptr) ShowLock(side->editorA, ps::RaceLockPicture);
    return found;
}

int32_t HandlePlayerSettingsWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || event == nullptr) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    SideRecord* side = SelectedSide();
    if (event->code != ev::Click || ui == nullptr || side == nullptr) return 0;
    const int32_t button = event->controlId;
    // The slot pointer cannot be null here: a side was found, which already requires a slot number
    // within range.
    const bool named = !SlotFileName(*SelectedAISlot()).empty();
    // SideLockOfButton fills this in when the control is a lock.
    int32_t picture = 0;
    if (button == ps::Close) {
        CloseSettings(*ui);
    } else if (button == ps::Personality) {
        OpenPersonalityList(*ui);
    } else if (uint8_t* lock = SideLockOfButton(*side, button, picture)) {
        // A personality fixes the race: its lock stays set while one is chosen.
        if (button == ps::RaceLock && named) return 0;
        *lock = *lock != 0 ? 0 : 1;
        ShowLock(*lock, picture);
        ui->MarkWindowDirty(ps::Window);
    } else if (!(button == ps::Race && named) && CycleSideField(*side, button)) {
        CaptionCycleButton(*ui, *side, button);
    }
    return 0;
}

// Only Take and Cancel act. Clicks on the rows need no handling, since TakePersonality asks the
// list for its selection when Take is pressed.
int32_t HandlePersonalityListWindow(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || event->code != ev::Click || ui == nullptr) return 1;
    if (event->controlId == pw::Take) {
        PlaySound(SlotInterfaceClick);
        TakePersonality(*ui);
    } else if (event->controlId == pw::Cancel) {
        PlaySound(SlotInterfaceClick);
        ClosePersonalityList(*ui);
    }
    return 1;
}
