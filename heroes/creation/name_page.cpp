/*
 * Runs the page where a new hero gets a name, password, portrait and mode, working on its own copy
 * of the hero record. The window's events enter through NamePageHandler, which passes clicks to
 * NameCommand, typing to EntryKey and mouse movement to NameHover. Accepting hands the copy to the
 * new hero code, and the result decides whether the page closes, stays or shows a message. The
 * active flag gates the page's events: it is cleared while a message is open and when the page is
 * left. Whether the hero is made in a game set-up is read from the shared creation state, which
 * OpenNameAndPortrait fills before the first refresh.
 */
#include "heroes/creation/name_page.h"

#include <memory>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/safe_file_name.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/creation/class_page.h"
#include "heroes/creation/new_hero.h"
#include "heroes/creation/race_page.h"
#include "heroes/hero_dialogs.h"
#include "interface/interface_system.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t NamePageW = NamePageWindow;
constexpr int32_t NameShownDepth = 1001;
constexpr int32_t MessageDepth = 30000;
constexpr int32_t NameHelpScreen = 3;
constexpr int32_t ModeGroup = 234;
constexpr int32_t ModeTextGroup = 235;
constexpr int32_t NameHoverGroup = 143;
constexpr int32_t ModeCount = 4;
constexpr int32_t ModeLines = 8;
constexpr int16_t ModeFont = 23;
constexpr int32_t ModeWidth = 125;
constexpr int32_t TopPlacement = 3;
constexpr size_t PortraitListLimit = 256;
constexpr size_t NameNameLimit = 19;
constexpr size_t NamePasswordLimit = 15;

// OpenNameAndPortrait replaces the object held here, so a reference from GetNamePageState must not
// be kept across an opening of the page.
std::unique_ptr<NamePageState>& NameHolder() {
    static std::unique_ptr<NamePageState> state = std::make_unique<NamePageState>();
    return state;
}

const char* NameText(int32_t group, int32_t n) {
    return PageText(group, n);
}

// A missing interface or a null text gives an empty string, so callers need to test only for
// empty. The limit counts bytes.
std::string EntryText(int32_t control, size_t limit) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* t = ui ? ui->GetControlText(NamePageW, control, 0) : nullptr;
    std::string text = t ? t : "";
    if (text.size() > limit) text.resize(limit);
    return text;
}

bool SetupCreation() {
    return GetHeroCreationState().setupCreation != 0;
}

void FocusName() {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetEditFocus(NamePageW, namecontrol::NameEntry, 0, 1);
}

// The description lines are all cleared first, or a shorter text would leave the tail of the
// longer one before it. Each mode owns two texts in a row: mode 2 takes texts 4 and 5. A mode out
// of range leaves the lines blank.
void ShowModeDescription(InterfaceSystem& ui, int32_t mode) {
    for (int32_t line = 0; line < ModeLines; ++line)
        ui.SetControlText(NamePageW, herocontrol::Description, line, "");
    if (mode < 0 || mode >= ModeCount) return;
    std::array<std::string_view, 8> pieces{};
    pieces[0] = NameText(ModeTextGroup, 2 * mode);
    pieces[1] = NameText(ModeTextGroup, 2 * mode + 1);
    LaidOutText lines;
    LayoutText(pieces, ModeFont, ModeWidth, ModeLines, false, lines);
    for (int32_t k = 0; k < ModeLines && !lines[static_cast<size_t>(k)].empty(); ++k)
        ui.SetControlText(NamePageW, herocontrol::Description, k,
                          lines[static_cast<size_t>(k)].c_str());
}

void ShowModeCaption(InterfaceSystem& ui, int32_t mode) {
    ui.SetButtonText(NamePageW, namecontrol::ModeButton, 0, NameText(ModeGroup, mode));
    ui.SetButtonTextAlign(NamePageW, namecontrol::ModeButton, 0, TopPlacement);
}

// The position wraps at both ends. Race 4 has two portraits, so a step of 1 from position 1
// reaches 2 and becomes 0, and a step of -1 from 0 becomes 1. The single correction is enough
// because the callers step by one.
void StepPortrait(int32_t step) {
    NamePageState& s = GetNamePageState();
    std::array<uint16_t, PortraitRowSize> row{};
    int count = 0;
    GetRacePortraits(s.hero.race, row, count);
    if (count <= 0) return;
    s.portraitPosition += step;
    if (s.portraitPosition >= count) s.portraitPosition = 0;
    if (s.portraitPosition < 0) s.portraitPosition = count - 1;
    s.hero.portrait = static_cast<int16_t>(row[static_cast<size_t>(s.portraitPosition)]);
    ShowNewHeroPortrait();
    // The step may come from a click on an arrow button, so the typing focus is given back to the
    // name.
    FocusName();
}

// When MoveHighlight reports false the text is left as it is, so repeated hover events on one
// button do not write it again.
void NameHoverButton(InterfaceSystem& ui, int32_t index, int slot) {
    if (!GetNamePageState().buttons.MoveHighlight(index, slot)) return;
    ui.SetLabelAlignment(NamePageW, herocontrol::InfoLine, 0, 1);
    ui.SetControlText(NamePageW, herocontrol::InfoLine, 0, NameText(NameHoverGroup, index));
}

// Both cases drop the highlight; the flag only picks the text to clear, the info line for the page
// area and the left label for control -1.
void EndHover(InterfaceSystem& ui, bool pageArea) {
    NamePageState& s = GetNamePageState();
    s.buttons.ClearHighlight(s.buttons.highlighted);
    s.buttons.ResetHover();
    if (pageArea)
        ui.SetControlText(NamePageW, herocontrol::InfoLine, 0, "");
    else
        ui.SetControlText(NamePageW, herocontrol::LeftLabel, 0, "");
}

void NameHover(InterfaceSystem& ui, const InterfaceEvent& e) {
    switch (e.controlId) {
        case herocontrol::Accept:
            NameHoverButton(ui, AcceptButton, HighlightRightSound);
            break;
        case herocontrol::Previous:
            NameHoverButton(ui, PreviousButton, HighlightLeftSound);
            break;
        case herocontrol::Next:
            NameHoverButton(ui, NextButton, HighlightRightSound);
            break;
        case herocontrol::Back:
            NameHoverButton(ui, BackButton, HighlightLeftSound);
            break;
        case herocontrol::PageArea:
            EndHover(ui, true);
            break;
        case -1:
            EndHover(ui, false);
            break;
        default:
            break;
    }
}

// A key taken by either entry: accept follows whether a name is typed, and the name is kept a
// safe file name.
void EntryKey(InterfaceSystem& ui, int32_t code) {
    NamePageState& s = GetNamePageState();
    if (code == key::F1) {
        ShowHeroScreenHelp(NameHelpScreen, 1);
        return;
    }
    // Read with a far higher limit than the 19 characters a name may have, so that a name too long
    // is noticed below. With 22 characters typed, the name has 22 and the safe copy at most 19,
    // they differ, and the entry is rewritten with the short one.
    std::string name = EntryText(namecontrol::NameEntry, 255);
    if (!name.empty()) {
        // The highlight and hover state are dropped before the button is enabled, so it starts
        // from its plain look.
        if (s.buttons.highlighted == AcceptButton) {
            s.buttons.ClearHighlight(AcceptButton);
            s.buttons.ResetHover();
        }
        s.buttons.Enable(AcceptButton);
    } else {
        s.buttons.Disable(AcceptButton);
    }
    std::string safe = name.substr(0, NameNameLimit);
    MakeSafeFileName(safe);
    // Written back only when something changed, so ordinary typing does not reset the entry's
    // text.
    if (safe != name) ui.SetEditText(NamePageW, namecontrol::NameEntry, 0, safe.c_str());
}

// The popup lists the modes in order, one to a line, so the line number is the mode. A line
// outside 0 to 3 leaves the mode unchanged.
void ModeChosen(int32_t line, int32_t, int32_t, int32_t) {
    if (line >= 0 && line < ModeCount) SetNewHeroMode(line);
}

// In a game set-up the hero is not stored here but goes on to the class page. Otherwise
// FinishNewHero decides: the page is left only when the hero was stored, and after the other
// results it stays open so that the player can change the name and accept again.
void AcceptHero() {
    NamePageState& s = GetNamePageState();
    const std::string name = EntryText(namecontrol::NameEntry, NameNameLimit);
    if (name.empty()) return;
    if (SetupCreation()) {
        FinishSetupHero(s.hero, name);
        s.active = 0;
        CloseNamePage();
        OpenClassChoice(s.hero, 1);
        return;
    }
    switch (FinishNewHero(s.hero, name, EntryText(namecontrol::PasswordEntry, NamePasswordLimit),
                          GetGameMode())) {
        case FinishResult::NameTaken:
            ShowNameTakenMessage();
            break;
        case FinishResult::StoreFailed:
            ShowStoreFailedMessage();
            break;
        // No message is shown; the page stays active.
        case FinishResult::BadName:
            break;
        case FinishResult::Stored:
            // The page is closed and made inactive before the next screen opens, so late events
            // for this window are ignored by NamePageHandler.
            CloseNamePage();
            DisableNamePageControls();
            s.active = 0;
            ContinueAfterNewHero();
            break;
    }
}

// Clearing the flag makes the page under the message ignore its events; NameTakenMessageHandler
// sets it again on OK. The message opens at depth 30000, against 1001 for the page.
void OpenMessage(int32_t text) {
    NamePageState& s = GetNamePageState();
    s.active = 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->OpenWindow(HeroMessageWindow, 100, 130, MessageDepth, NameTakenMessageHandler);
    ui->SetControlState(HeroMessageWindow, namecontrol::MessageOk, 0, state::Normal);
    ui->SetControlText(HeroMessageWindow, namecontrol::MessageText, 0,
                       NameText(HeroMessageGroup, text));
}

}  // namespace

NamePageState& GetNamePageState() {
    return *NameHolder();
}

// A portrait number is also its index in the list, because ListHeroPortraitFiles adds the files in
// number order without gaps. The fallback is checked against the list too, since the archive may
// hold fewer files than the race table names.
std::string PortraitFileFor(int32_t portrait, int16_t race) {
    const std::vector<std::string>& files = GetNamePageState().portraitFiles;
    if (portrait >= 0 && static_cast<size_t>(portrait) < files.size())
        return files[static_cast<size_t>(portrait)];
    std::array<uint16_t, PortraitRowSize> row{};
    int count = 0;
    GetRacePortraits(race, row, count);
    if (count > 0 && row[0] < files.size()) return files[row[0]];
    return {};
}

// The list's size is the next number to look for, which keeps index and file number equal. If
// HeroPic0 to HeroPic41 exist and HeroPic42 does not, the list ends with 42 names, even if higher
// numbers exist.
void ListHeroPortraitFiles() {
    NamePageState& s = GetNamePageState();
    s.portraitFiles.clear();
    ArchiveManager* am = GetArchiveManager();
    if (!am) return;
    while (s.portraitFiles.size() < PortraitListLimit) {
        const std::string name = "HeroPic" + std::to_string(s.portraitFiles.size()) + ".bmp";
        if (!am->ArchiveHasEntry(PortraitArchive, name)) break;
        s.portraitFiles.push_back(name);
    }
}

// The old page state is destroyed before the hero is copied, so the record passed in must not be
// the one inside that state. The window is opened and filled between the begin and end of a screen
// update, and both must stay paired.
void OpenNameAndPortrait(const HeroRecord& hero, int multiplayer, int setupCreation) {
    Display* d = GetDisplay();
    if (d) d->HideMouseCursor();
    NameHolder() = std::make_unique<NamePageState>();
    NamePageState& s = GetNamePageState();
    s.hero = hero;
    HeroCreationState& chain = GetHeroCreationState();
    chain.multiplayer = multiplayer != 0;
    chain.setupCreation = setupCreation != 0;
    std::array<uint16_t, PortraitRowSize> row{};
    int count = 0;
    GetRacePortraits(s.hero.race, row, count);
    s.portraitPosition = 0;
    // For a race out of range the row is all zeros, so the portrait becomes 0.
    s.hero.portrait = static_cast<int16_t>(row[0]);
    s.active = 1;
    if (d) d->BeginScreenUpdate();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(NamePageW, 0, 0, NameShownDepth, NamePageHandler);
        ui->SetControlState(NamePageW, herocontrol::PageArea, 0, state::Normal);
        // The password is a secret: the entry shows a mask, never the typed characters.
        ui->SetEditMasked(NamePageW, namecontrol::PasswordEntry, 0, 1);
    }
    // Must come before the refresh, which looks up the portrait's file name in this list.
    ListHeroPortraitFiles();
    RefreshNamePage();
    if (d) {
        d->EndScreenUpdate();
        d->ShowMouseCursor();
    }
    if (!setupCreation) ShowHeroScreenHelp(NameHelpScreen, 0);
}

// Puts the page in its starting state: empty entries, accept disabled, the name entry ready for
// typing. It discards what was typed, so it serves an opening and not a redraw while the player is
// at work.
void RefreshNamePage() {
    NamePageState& s = GetNamePageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    for (int32_t i = PreviousButton; i <= BackButton; ++i) {
        s.buttons.ClearHighlight(i);
        s.buttons.Enable(i);
    }
    if (SetupCreation()) {
        s.buttons.Disable(BackButton);
        s.buttons.Highlight(BackButton);
    }
    // The name entry is emptied below, and EntryKey enables accept once a name is typed.
    s.buttons.Disable(AcceptButton);
    s.buttons.Disable(PreviousButton);
    // Sets the two arrow buttons by the number of portraits, so it has to follow the changes to
    // the buttons above.
    ShowNewHeroPortrait();
    if (!ui) return;
    ui->MarkWindowDirty(NamePageW);
    ui->SetControlState(NamePageW, herocontrol::PageArea, 0, state::Normal);
    for (int32_t line = 0; line < ModeLines; ++line)
        ui->SetControlText(NamePageW, herocontrol::Description, line, "");
    if (SetupCreation()) {
        // The mode cannot be chosen in a game set-up, where the caption of mode 0 is shown without
        // a description.
        ui->SetControlState(NamePageW, namecontrol::ModeButton, 0, state::Disabled);
        ShowModeCaption(*ui, 0);
    } else {
        ui->SetControlState(NamePageW, namecontrol::ModeButton, 0, state::Normal);
        const int32_t mode = static_cast<int32_t>(s.hero.heroMode);
        ShowModeCaption(*ui, mode < ModeCount ? mode : 0);
        ShowModeDescription(*ui, mode);
    }
    // The name entry is given the focus last, so typing starts there and not in the password.
    ui->SetEditFocus(NamePageW, namecontrol::PasswordEntry, 0, 1);
    ui->SetEditFocus(NamePageW, namecontrol::NameEntry, 0, 1);
    const int16_t race = s.hero.race;
    ui->SetLabelAlignment(NamePageW, herocontrol::RaceLine, 0, 1);
    // The race names lie in two text groups: races 0 to 7 in group 132 and those from 8 on in
    // group 245, counted from 0 again. Race 9 is therefore text 1 of group 245.
    ui->SetControlText(NamePageW, herocontrol::RaceLine, 0,
                       race >= 0 && race < 8 ? NameText(132, race) : NameText(245, race - 8));
    ui->SetEditText(NamePageW, namecontrol::PasswordEntry, 0, "");
    ui->SetEditText(NamePageW, namecontrol::NameEntry, 0, "");
    ui->SetEditState(NamePageW, namecontrol::PasswordEntry, 0, state::Normal);
    ui->SetEditState(NamePageW, namecontrol::NameEntry, 0, state::Hover);
}

void ShowNewHeroPortrait() {
    NamePageState& s = GetNamePageState();
    const std::string file = PortraitFileFor(s.hero.portrait, s.hero.race);
    if (Display* d = GetDisplay()) d->SetPictureFile(HeroPagePicture, file.c_str());
    std::array<uint16_t, PortraitRowSize> row{};
    int count = 0;
    GetRacePortraits(s.hero.race, row, count);
    // The races in the table have at least two portraits, so the arrows are disabled here only for
    // a race out of range, whose count is 0.
    if (count > 1) {
        s.buttons.Enable(NextButton);
        s.buttons.Enable(PreviousButton);
    } else {
        s.buttons.Disable(NextButton);
        s.buttons.Disable(PreviousButton);
    }
    // The button states were just set again, so the highlight is put back on top of them; -1 means
    // that no button has it.
    if (s.buttons.highlighted >= 0 && s.buttons.highlighted < 4)
        s.buttons.Highlight(s.buttons.highlighted);
    // Comes last because Back is not offered in a game set-up, and the highlight step above could
    // otherwise show it.
    if (SetupCreation()) s.buttons.Hide(BackButton);
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->MarkWindowDirty(NamePageW);
}

// Events are dropped while the page is inactive, such as under a message. The result is 0 whether
// or not the event was used.
int32_t NamePageHandler(InterfaceEvent* event) {
    NamePageState& s = GetNamePageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || !s.active || event->code < 2 || event->code > 21) return 0;
    switch (event->code) {
        case ev::Click:
            NameCommand(event->controlId);
            break;
        case ev::Key:
            // A plain key event carries the key in the control number, while an entry's key event
            // carries it in the value.
            if (event->controlId == key::F1) ShowHeroScreenHelp(NameHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::EntryKey:
            EntryKey(*ui, event->value);
            break;
        case ev::Hover:
            NameHover(*ui, *event);
            break;
        case ev::WheelForward:
            // The wheel follows the state of the arrow buttons, so it cannot step when they are
            // disabled.
            if (s.buttons.IsEnabled(PreviousButton)) StepPortrait(-1);
            break;
        case ev::WheelBackward:
            if (s.buttons.IsEnabled(NextButton)) StepPortrait(1);
            break;
        default:
            break;
    }
    return 0;
}

void NameCommand(int32_t control) {
    NamePageState& s = GetNamePageState();
    switch (control) {
        case herocontrol::Next:
            PlayPageSound(PageClickSound);
            StepPortrait(1);
            break;
        case herocontrol::Previous:
            PlayPageSound(PageClickSound);
            StepPortrait(-1);
            break;
        case herocontrol::Back:
            // CancelNamePage ends the update begun here, so the two must stay together.
            if (Display* d = GetDisplay()) d->BeginScreenUpdate();
            FreeHeroRoster();
            PlayPageSound(PageClickSound);
            if (InterfaceSystem* ui = GetInterfaceSystem())
                ui->SetEditState(NamePageW, namecontrol::NameEntry, 0, state::Disabled);
            CloseNamePage();
            DisableNamePageControls();
            s.active = 0;
            CancelNamePage();
            break;
        case herocontrol::Accept:
            AcceptHero();
            break;
        case namecontrol::ModeButton: {
            InterfaceSystem* ui = GetInterfaceSystem();
            if (!ui) break;
            std::string lines;
            for (int32_t m = 0; m < ModeCount; ++m)
                lines += std::string(NameText(ModeGroup, m)) + "\n";
            ui->ShowTextPopup(lines.c_str(), 560, 210, ModeChosen, 0, 0, 0);
            break;
        }
        default:
            break;
    }
}

// The mode is kept in the hero record before the interface is looked up, so the choice holds even
// when nothing can be drawn. The range is checked by ModeChosen, not here.
void SetNewHeroMode(int32_t mode) {
    NamePageState& s = GetNamePageState();
    s.hero.heroMode = static_cast<uint32_t>(mode);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ShowModeCaption(*ui, mode);
    ShowModeDescription(*ui, mode);
}

void ShowNameTakenMessage() {
    OpenMessage(0);
}

void ShowStoreFailedMessage() {
    OpenMessage(1);
}

// OK closes the message and wakes the page again with what was typed still in place. Unlike the
// page's handler it returns 1 for every event.
int32_t NameTakenMessageHandler(InterfaceEvent* event) {
    if (event && event->code == ev::Click && event->controlId == namecontrol::MessageOk) {
        PlayPageSound(PageClickSound);
        if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(HeroMessageWindow);
        GetNamePageState().active = 1;
    }
    return 1;
}

void DisableNamePageControls() {
    NamePageState& s = GetNamePageState();
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetEditState(NamePageW, namecontrol::NameEntry, 0, state::Disabled);
    for (int32_t i = 0; i < 4; ++i) s.buttons.Disable(i);
}

void CloseNamePage() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(NamePageW);
}

// AcceptHero closes the page before ContinueAfterNewHero runs, and that function comes here again;
// the test makes the second close do nothing.
void CloseNamePageIfOpen() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui && ui->IsWindowOpen(NamePageW)) ui->CloseWindow(NamePageW);
}

// Ends a screen update it does not begin, so a caller must have begun one, as the Back command
// does.
void CancelNamePage() {
    CloseNamePage();
    FreeHeroRoster();
    if (Display* d = GetDisplay()) d->EndScreenUpdate();
    ReturnToMainMenu();
}
