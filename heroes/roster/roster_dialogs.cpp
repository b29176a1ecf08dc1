// The roster's dialogs: the question when a hero has a saved game, the saved game's preview, the
// delete confirmation, the password dialog and the detail panel. While one of the first four is
// open the roster itself answers no event; closing it without leaving the roster gives the
// roster its events back.
#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/name_page.h"
#include "heroes/front_end_links.h"
#include "heroes/heroes_state.h"
#include "heroes/roster/hero_roster.h"
#include "heroes/roster/roster_saved_games.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"

namespace {

// The dialogs, the password window and the panel each have a depth above the roster's own 1000.
constexpr int32_t DialogDepth = 6000;
constexpr int32_t PasswordDepth = 5000;
constexpr int32_t PanelDepth = 33300;
constexpr int32_t BusyCursor = 5;
constexpr int32_t NormalCursor = 1;
constexpr int32_t ModeGroup = 234;
constexpr int32_t PanelGroup = 224;
// The front end's description line, emptied after a hero is deleted.
constexpr int32_t DialogFrontEndButtonsWindow = 209;
constexpr int32_t FrontEndDescription = 12034;

InterfaceSystem* DialogUi() {
    return GetInterfaceSystem();
}

void DialogWait(uint32_t ms) {
    tess::clock::CurrentClock().SleepMs(ms);
}

void SetCursor(int32_t cursor) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

// Unlike the roster's ShownNode, this never reloads the archive: a position outside the list
// simply gives null. The pointer holds until the list is reloaded or freed.
const HeroRosterNode* SelectedNode() {
    HeroesState& h = GetHeroesState();
    if (h.selectedPosition < 0 || h.selectedPosition >= static_cast<int>(h.roster.size()))
        return nullptr;
    return &h.roster[static_cast<size_t>(h.selectedPosition)];
}

// Back to the roster's own window after a dialog closed.
void ResumeRoster() {
    GetRosterState().active = 1;
}

// The typed password is dropped from the dialog and from memory as soon as it is used.
void ForgetTypedPassword() {
    RosterState& s = GetRosterState();
    // The characters are overwritten before clear(), because clear() only sets the length to 0 and
    // may leave the old text in the buffer.
    std::fill(s.typedPassword.begin(), s.typedPassword.end(), '\0');
    s.typedPassword.clear();
    // OpenPasswordDialog calls this before its window exists, hence the check. On the other paths
    // it has to run before the window closes, or the entry would keep its text.
    if (InterfaceSystem* ui = DialogUi(); ui && ui->IsWindowOpen(PasswordWindow))
        ui->SetEditText(PasswordWindow, rosterctl::PasswordEntry, 0, "");
}

// The stored 5-6-5 preview into picture 126, in the display's format.
void FillPreviewPicture(const RosterSavedGame& header) {
    Display* d = GetDisplay();
    if (!d || !d->EnsurePictureLoaded(RosterPreviewPicture)) return;
    const tess::display::Surface* surface = d->GetPictureSurface(RosterPreviewPicture);
    int32_t pitch = 0;
    uint8_t* pixels = d->LockPicture(RosterPreviewPicture, nullptr, &pitch);
    // A lock that succeeded must be released even when there is no surface to take the size from.
    if (!pixels || !surface) {
        if (pixels) d->UnlockPicture(RosterPreviewPicture);
        return;
    }
    // The smaller size in each direction is copied, so neither the picture nor the stored preview
    // is overrun. A smaller preview leaves the rest of the picture as it was.
    const int32_t width = std::min(surface->Width(), header.width);
    const int32_t height = std::min(surface->Height(), header.height);
    const bool is555 = d->IsPixelFormat555();
    for (int32_t row = 0; row < height; ++row) {
        // The two sides step differently: the picture's rows are `pitch` bytes apart, the
        // preview's rows header.width pixels. With a preview 200 wide and a picture 160 wide, row
        // 2 reads from index 400 and copies 160 pixels.
        auto* line = reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(row) * pitch);
        for (int32_t col = 0; col < width; ++col) {
            const uint16_t p =
                header.preview[static_cast<size_t>(row) * static_cast<size_t>(header.width) + col];
            line[col] = is555 ? Convert565To555(p) : p;
        }
    }
    d->UnlockPicture(RosterPreviewPicture);
}

// The window closes first, and only then are the header and the picture it shows released. Both
// ways out of the preview come through here.
void ClosePreviewWindow() {
    RosterState& s = GetRosterState();
    PlayPageSound(PageClickSound);
    DialogWait(200);
    if (InterfaceSystem* ui = DialogUi()) ui->CloseWindow(SavedGamePreviewWindow);
    s.preview.reset();
    if (Display* d = GetDisplay()) d->UnloadPicture(RosterPreviewPicture);
}

// Loads the shown hero's saved game in place of starting anew.
void LoadShownHeroGame() {
    RosterState& s = GetRosterState();
    const HeroRosterNode* node = SelectedNode();
    if (!node) return;
    // A copy, because FreeHeroRoster below destroys the node while the load still lies ahead.
    const HeroRecord hero = node->record;
    // Remembers the hero, so that the roster can find it again through FindPreselectedHero if
    // loading fails.
    WritePreselectedHero(hero.name);
    for (int32_t row = 0; row < 6; ++row)
        if (InterfaceSystem* ui = DialogUi())
            ui->SetControlState(DialogFrontEndButtonsWindow, 194, row, state::Disabled);
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    // load() takes no arguments, so the current hero record and the session have to be filled
    // before it is called.
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    s.heroInPlay = 1;
    StoreHeroIdentityForFrontEnd(GetCurrentHeroRecord());
    PrepareLocalRosterSession(LoadedGameSessionName);
    // Both modes are kept in locals because OpenHeroRoster replaces the RosterState that `s`
    // refers to.
    const int multiplayer = s.multiplayer;
    const int campaign = s.campaign;
    CloseRosterWindows();
    FreeHeroRoster();
    s.open = 0;
    const RosterSavedGames& games = GetRosterSavedGames();
    // On success the roster is already closed and nothing more is done. A load function that is
    // not installed counts as a failure.
    if (games.load != nullptr && games.load()) return;
    // The hero stays where it was: the roster comes back, the reason is in the log.
    LogLine(StartupLog(), "Hero roster: the saved game was not loaded: " +
                              (games.lastError != nullptr ? games.lastError() : std::string()));
    OpenHeroRoster(multiplayer, campaign);
}

}  // namespace

// Opened by the start button when the hero has a saved game. The roster stops answering before the
// window appears, and the question is made modal.
void OpenSavedGameQuestion() {
    InterfaceSystem* ui = DialogUi();
    if (!ui) return;
    GetRosterState().active = 0;
    ui->OpenWindow(SavedGameFoundWindow, 107, 132, DialogDepth, SavedGameQuestionHandler);
    ui->SetControlState(SavedGameFoundWindow, rosterctl::StartAnew, 0, state::Normal);
    ui->SetControlState(SavedGameFoundWindow, rosterctl::ContinueSaved, 0, state::Normal);
    ui->MakeTopWindowModal();
}

// Only the two buttons have an effect. Every path returns 1, also for ignored events.
int32_t SavedGameQuestionHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 1;
    if (event->controlId != rosterctl::StartAnew && event->controlId != rosterctl::ContinueSaved)
        return 1;
    const HeroRosterNode* node = SelectedNode();
    const std::string name = node ? node->record.name : std::string();
    PlayPageSound(PageClickSound);
    DialogWait(300);
    if (InterfaceSystem* ui = DialogUi()) ui->CloseWindow(SavedGameFoundWindow);
    if (event->controlId == rosterctl::StartAnew) {
        // The roster is active again before the start, so it stays usable if there is no hero to
        // start. Otherwise the password dialog or the handover clears the flag again.
        ResumeRoster();
        StartWithShownHero();
        return 1;
    }
    GetRosterState().active = 0;
    if (!node || !OpenSavedGamePreview()) ResumeRoster();
    return 1;
}

bool OpenSavedGamePreview() {
    RosterState& s = GetRosterState();
    InterfaceSystem* ui = DialogUi();
    // readHeader receives only the header to fill, so the hero whose file is meant must be named
    // beforehand.
    if (const HeroRosterNode* node = SelectedNode()) NameCurrentHero(node->record.name);
    s.preview = std::make_unique<RosterSavedGame>();
    // The header names the file's summary and date; a header that cannot be read opens nothing.
    const RosterSavedGames& games = GetRosterSavedGames();
    // A missing read function is treated like an unreadable header. The empty header is dropped
    // and the roster becomes active again here, so callers need not do it after a false result.
    if (games.readHeader == nullptr || !games.readHeader(*s.preview)) {
        s.preview.reset();
        LogLine(StartupLog(), "Hero roster: the saved game's header cannot be read");
        ResumeRoster();
        return false;
    }
    s.active = 0;
    // The picture is filled before the window opens, so the preview never appears with old pixels.
    // The header stays in s.preview until ClosePreviewWindow.
    FillPreviewPicture(*s.preview);
    if (ui) {
        ui->OpenWindow(SavedGamePreviewWindow, 207, 80, DialogDepth, SavedGamePreviewHandler);
        ui->SetControlText(SavedGamePreviewWindow, rosterctl::PreviewTexts, 0,
                           s.preview->summary.c_str());
        ui->SetControlText(SavedGamePreviewWindow, rosterctl::PreviewTexts, 1,
                           s.preview->date.c_str());
        ui->SetControlState(SavedGamePreviewWindow, rosterctl::LoadSaved, 0, state::Normal);
        ui->SetControlState(SavedGamePreviewWindow, rosterctl::ClosePreview, 0, state::Normal);
        ui->MakeTopWindowModal();
    }
    return true;
}

int32_t SavedGamePreviewHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 1;
    if (event->controlId == rosterctl::LoadSaved) {
        // The preview is closed before loading, because a successful load does not come back to
        // the roster and a failed one opens it anew.
        ClosePreviewWindow();
        LoadShownHeroGame();
    } else if (event->controlId == rosterctl::ClosePreview) {
        ClosePreviewWindow();
        ResumeRoster();
    }
    return 1;
}

void OpenDeleteConfirmation() {
    InterfaceSystem* ui = DialogUi();
    if (!ui) return;
    GetRosterState().active = 0;
    ui->OpenWindow(DeleteHeroWindow, 137, 57, DialogDepth, DeleteConfirmationHandler);
    // The window is hidden while its buttons are set and then revealed complete. The wait of 450
    // ms blocks until the method returns.
    ui->HideWindow(DeleteHeroWindow, 0, 0, false);
    ui->SetControlState(DeleteHeroWindow, rosterctl::Accept, 0, state::Normal);
    ui->SetControlState(DeleteHeroWindow, rosterctl::Cancel, 0, state::Normal);
    ui->RevealWindow(DeleteHeroWindow, 0, 0);
    DialogWait(450);
}

// Nothing is deleted here directly: accepting leads either to the password dialog or straight to
// DeleteShownHero. The roster stays inactive on both ways and becomes active only on cancel.
int32_t DeleteConfirmationHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = DialogUi();
    if (!event || !ui || event->code != ev::Click) return 1;
    if (event->controlId == rosterctl::Cancel) {
        ui->HideWindow(DeleteHeroWindow, 0, 0, true);
        DialogWait(450);
        ResumeRoster();
    } else if (event->controlId == rosterctl::Accept) {
        ui->HideWindow(DeleteHeroWindow, 0, 0, true);
        SetCursor(BusyCursor);
        DialogWait(100);
        const HeroRosterNode* node = SelectedNode();
        if (node && !node->record.password.empty()) {
            // The busy cursor is taken back because the player has to type now. On the other
            // branch DeleteShownHero restores it once the hero is deleted.
            SetCursor(NormalCursor);
            OpenPasswordDialog(true, false);
        } else {
            DeleteShownHero();
        }
    }
    return 1;
}

// Runs after the confirmation and, for a hero with a password, after the check. selectedPosition
// must still name the confirmed hero, since DeleteSelectedHero receives no argument.
void DeleteShownHero() {
    RosterState& s = GetRosterState();
    DeleteSelectedHero();
    SetCursor(NormalCursor);
    if (InterfaceSystem* ui = DialogUi())
        ui->SetControlText(DialogFrontEndButtonsWindow, FrontEndDescription, 0, "");
    // All buttons are enabled first; DrawShownHero then disables those that do not fit the new
    // list, such as both arrows when one hero is left.
    s.buttons.ResetHover();
    for (int32_t i = 0; i < static_cast<int32_t>(RosterButtons.size()); ++i) {
        s.buttons.ClearHighlight(i);
        s.buttons.Enable(i);
    }
    if (InterfaceSystem* ui = DialogUi())
        ui->SetControlText(RosterWindow, rosterctl::Description, 0, "");
    LoadRosterHeroes();
    // The old position may lie outside the shorter list: after deleting the last of three heroes,
    // position 2 no longer exists. The first hero is therefore shown.
    GetHeroesState().selectedPosition = 0;
    // With the last hero gone, creation opens and `active` stays 0.
    if (GetHeroesState().roster.empty() || !DrawShownHero()) {
        GiveWayToCreation();
        return;
    }
    s.active = 1;
}

// The flags decide what follows a correct password: delete, load or, with both false, start. Both
// are set on each opening, so a request cancelled earlier cannot take effect now.
void OpenPasswordDialog(bool deleteAfter, bool loadAfter) {
    RosterState& s = GetRosterState();
    InterfaceSystem* ui = DialogUi();
    s.active = 0;
    s.deleteAfterCheck = deleteAfter;
    s.loadAfterCheck = loadAfter;
    ForgetTypedPassword();
    if (!ui) return;
    ui->OpenWindow(PasswordWindow, 137, 57, PasswordDepth, PasswordDialogHandler);
    ui->SetControlState(PasswordWindow, rosterctl::Accept, 0, state::Normal);
    ui->SetControlState(PasswordWindow, rosterctl::Cancel, 0, state::Normal);
    // The entry is masked before it is enabled and focused, so no typed character appears in
    // clear.
    ui->SetEditMasked(PasswordWindow, rosterctl::PasswordEntry, 0, 1);
    ui->SetEditText(PasswordWindow, rosterctl::PasswordEntry, 0, "");
    ui->SetEditState(PasswordWindow, rosterctl::PasswordEntry, 0, state::Normal);
    ui->SetEditFocus(PasswordWindow, rosterctl::PasswordEntry, 0, 1);
    DialogWait(400);
}

int32_t PasswordDialogHandler(InterfaceEvent* event) {
    RosterState& s = GetRosterState();
    InterfaceSystem* ui = DialogUi();
    if (!event || !ui) return 1;
    if (event->code == ev::EntryKey && event->controlId == rosterctl::PasswordEntry) {
        const char* text = ui->GetControlText(PasswordWindow, rosterctl::PasswordEntry, 0);
        // The text is copied on each key event of the entry, so a click on Accept finds the latest
        // input. For Enter the copy comes first and the check second.
        s.typedPassword = text ? text : "";
        if (event->value == key::Enter) CheckTypedPassword();
    } else if (event->code == ev::Click && event->controlId == rosterctl::Accept) {
        CheckTypedPassword();
    } else if (event->code == ev::Click && event->controlId == rosterctl::Cancel) {
        // Must come before CloseWindow, because the entry can be emptied only while its window is
        // open.
        ForgetTypedPassword();
        Display* d = GetDisplay();
        if (d) d->BeginScreenUpdate();
        ui->CloseWindow(PasswordWindow);
        if (d) d->EndScreenUpdate();
        DialogWait(200);
        ResumeRoster();
    }
    return 1;
}

void CheckTypedPassword() {
    RosterState& s = GetRosterState();
    const HeroRosterNode* node = SelectedNode();
    // A wrong password, or no selected hero, only plays the error sound. The dialog, its text and
    // the flags stay, so the player can correct the input.
    if (!node || !PasswordMatches(s.typedPassword, node->record.password)) {
        PlayPageSound(SlotError);
        return;
    }
    ForgetTypedPassword();
    if (InterfaceSystem* ui = DialogUi()) ui->CloseWindow(PasswordWindow);
    DialogWait(800);
    // Each flag is cleared before its action runs, as the action may open another window or leave
    // the roster. Load is tested before delete.
    if (s.loadAfterCheck) {
        s.loadAfterCheck = 0;
        OpenSavedGamePreview();
    } else if (s.deleteAfterCheck) {
        s.deleteAfterCheck = 0;
        DeleteShownHero();
    } else {
        // Goes directly to the handover; StartWithShownHero would open this dialog again.
        HandOverShownHero();
    }
}

// The roster stays active beneath the panel, unlike with the dialogs. A second call while the
// panel is open does nothing.
void OpenHeroPanel() {
    InterfaceSystem* ui = DialogUi();
    const HeroRosterNode* node = SelectedNode();
    if (!ui || !node || ui->IsWindowOpen(HeroPanelWindow)) return;
    const HeroRecord& hero = node->record;
    std::string file = hero.name + "HeroPic_Panel.bmp";
    ArchiveManager* am = GetArchiveManager();
    // The same choice as for the roster's portrait: the hero's own picture if the archive has it,
    // else the numbered one, such as "HeroPic7_Panel.bmp".
    if (!am || !am->ArchiveHasEntry(PortraitArchive, file))
        file = "HeroPic" + std::to_string(hero.portrait) + "_Panel.bmp";
    if (Display* d = GetDisplay()) d->SetPictureFile(PanelPortraitPicture, file.c_str());
    constexpr int32_t W = HeroPanelWindow;
    ui->OpenWindow(W, 137, 57, PanelDepth, HeroPanelHandler);
    ui->SetControlText(W, rosterctl::PanelName, 0, hero.name.c_str());
    // The mode text goes to row 12 of the same control whose rows 0 to 3 receive race, class,
    // profession and level below.
    ui->SetControlText(W, rosterctl::PanelLines, 12,
                       PageText(ModeGroup, static_cast<int32_t>(hero.heroMode)));
    for (int32_t k = 0; k < 3; ++k)
        ui->SetControlText(W, rosterctl::PanelCaptions, k, PageText(PanelGroup, 4 + k));
    ui->SetControlText(W, rosterctl::PanelEmptyA, 0, "");
    ui->SetControlText(W, rosterctl::PanelEmptyB, 0, "");
    const std::string race = HeroRaceName(hero.race);
    const std::string lines[4] = {
        FormatText(PageText(PanelGroup, 0), {race}),
        FormatText(PageText(PanelGroup, 1), {HeroClassName(hero)}),
        FormatText(PageText(PanelGroup, 2), {HeroProfessionName(hero)}),
        FormatText(PageText(PanelGroup, 3), {std::to_string(hero.level)}),
    };
    for (int32_t row = 0; row < 4; ++row)
        ui->SetControlText(W, rosterctl::PanelLines, row, lines[row].c_str());
    // These tables give the order in which stored values are shown, not their values. Each index
    // occurs once, so a changed table must stay a full rearrangement or a value would be missing
    // or doubled.
    constexpr int SkillOrder[10] = {0, 1, 2, 5, 6, 4, 3, 8, 7, 9};
    constexpr int AttributeOrder[4] = {0, 2, 1, 3};
    constexpr int SchoolOrder[10] = {0, 1, 2, 3, 6, 7, 8, 4, 5, 9};
    // One row counter runs through all three lists: skills fill rows 0 to 9, attributes 10 to 13
    // and schools 14 to 23. Attribute 2 is shown in row 11, for example, and school 6 in row 18.
    // The order of the three loops is therefore part of the layout.
    int32_t row = 0;
    const auto put = [&](int16_t value) {
        ui->SetControlText(W, rosterctl::PanelValues, row++, std::to_string(value).c_str());
    };
    for (const int k : SkillOrder) put(hero.skills[static_cast<size_t>(k)].current);
    for (const int k : AttributeOrder) put(hero.attributes[static_cast<size_t>(k)].current);
    for (const int k : SchoolOrder) put(hero.schools[static_cast<size_t>(k)].current);
}

// Does nothing when the panel is not open, so the roster can call it before each click or wheel
// step without checking.
void CloseHeroPanel() {
    InterfaceSystem* ui = DialogUi();
    if (ui && ui->IsWindowOpen(HeroPanelWindow)) ui->CloseWindow(HeroPanelWindow);
}

// Pressing or releasing a mouse button on the panel closes it; other events leave it open.
int32_t HeroPanelHandler(InterfaceEvent* event) {
    if (!event) return 1;
    switch (event->code) {
        case ev::Press:
        case ev::Click:
        case ev::LeftDown:
        case ev::LeftUp:
        case ev::RightDown:
        case ev::RightUp:
            CloseHeroPanel();
            break;
        default:
            break;
    }
    return 1;
}
