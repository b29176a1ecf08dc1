/*
 * Runs the hero roster from opening to handover, with one RosterState and the hero list in
 * HeroesState as the shared data. OpenHeroRoster builds fresh state, reads the list and draws the
 * first hero; from then on HeroRosterHandler turns events into button actions, steps or dialogs,
 * but only while `active` is set. DrawShownHero is the single place where the rows, the portrait
 * and the enabled buttons are brought in line with selectedPosition, so it has to run after each
 * change of the position or the list. Leaving follows one order: `active` goes to 0, the next
 * screen opens, and `open` goes to 0 at the end. When there is no hero to draw, control passes to
 * hero creation.
 */
#include "heroes/roster/hero_roster.h"

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/creation/name_page.h"
#include "heroes/creation/new_hero.h"
#include "heroes/creation/race_page.h"
#include "heroes/front_end_links.h"
#include "heroes/hero_dialogs.h"
#include "heroes/heroes_state.h"
#include "heroes/roster/roster_saved_games.h"
#include "interface/interface_system.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "records/front_end_returns.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/setup_session_info.h"
#include "world/units/experience.h"

namespace {

constexpr int32_t W = RosterWindow;
// The window opens at this depth, is filled and presented once, and is then moved to ShownDepth.
constexpr int32_t OpenDepth = -1000;
constexpr int32_t ShownDepth = 1000;
constexpr int32_t HelpScreen = 1;
constexpr int32_t RowCount = 8;
constexpr int32_t DescriptionGroup = 128;
constexpr int32_t NoClassText = 294;
constexpr int32_t ExperienceShownLimit = 19000;
// The level from which no next-level experience is shown; see NextLevelExperienceText.
constexpr int16_t LastLevel = 50;
constexpr int32_t ModeIconHeight = 32;
// A picture offset used in both directions when the hero's mode is outside 1 to 3.
constexpr int32_t Hidden = 1000;
constexpr int ReloadAttempts = 10;
// The front end's side windows: their buttons go dark while the roster hands over.
constexpr int32_t FrontEndButtonsWindow = 209;
constexpr int32_t FrontEndButtons = 194;
constexpr int32_t FrontEndSideWindow = 210;

// Created on first use and replaced whole by OpenHeroRoster and ResetRosterState. A reference
// taken from GetRosterState before either call dangles afterwards, so values needed across them
// must be copied first.
std::unique_ptr<RosterState>& Holder() {
    static std::unique_ptr<RosterState> state = std::make_unique<RosterState>();
    return state;
}

InterfaceSystem* Ui() {
    return GetInterfaceSystem();
}

void Wait(uint32_t ms) {
    tess::clock::CurrentClock().SleepMs(ms);
}

const char* GroupText(int32_t group, int32_t entry) {
    return PageText(group, entry);
}

// The node of the selected position. A missing node while the index lists heroes means the
// archive changed under the roster: it is read again, at most ten times.
const HeroRosterNode* ShownNode() {
    // The pointer leads into the roster list and holds only until that list is reloaded or freed.
    // The reload leaves selectedPosition alone, so a position beyond the new list leads to further
    // reloads and finally to null.
    HeroesState& h = GetHeroesState();
    for (int attempt = 0;; ++attempt) {
        if (h.selectedPosition >= 0 && h.selectedPosition < static_cast<int>(h.roster.size()))
            return &h.roster[static_cast<size_t>(h.selectedPosition)];
        // Attempts 0 to 9 reload the list; attempt 10 only looks once more and then gives up.
        if (h.indexCopy.count == 0 || attempt >= ReloadAttempts) return nullptr;
        LoadRosterHeroes();
    }
}

// "%sHeroPic.bmp" when the portrait archive holds the hero's own picture, else the portrait of
// its number. The name has passed the hero-name path rule.
std::string PortraitFile(const HeroRecord& hero, const char* ownPattern, const char* numbered) {
    // For a hero named Anna with portrait 7, the roster page asks for "AnnaHeroPic.bmp" and falls
    // back to "HeroPic7.bmp". Without an archive manager the numbered picture is taken.
    const std::string own = hero.name + ownPattern;
    ArchiveManager* am = GetArchiveManager();
    if (am && am->ArchiveHasEntry(PortraitArchive, own)) return own;
    return std::string("HeroPic") + std::to_string(hero.portrait) + numbered;
}

void DisableFrontEndButtons() {
    if (InterfaceSystem* ui = Ui()) {
        for (int32_t row = 0; row < 6; ++row)
            ui->SetControlState(FrontEndButtonsWindow, FrontEndButtons, row, state::Disabled);
        ui->CloseWindow(FrontEndSideWindow);
    }
}

// Enables all six buttons, including those that do not fit the shown hero. DrawShownHero has to
// follow, because FollowPosition then disables the arrows and the load button where needed.
void ResetButtonLooks() {
    RosterState& s = GetRosterState();
    s.buttons.ResetHover();
    for (int32_t i = 0; i < static_cast<int32_t>(RosterButtons.size()); ++i) {
        s.buttons.ClearHighlight(i);
        s.buttons.Enable(i);
    }
}

// A negative action empties the description line.
void ShowDescription(int32_t action) {
    if (InterfaceSystem* ui = Ui())
        ui->SetControlText(W, rosterctl::Description, 0,
                           action < 0 ? "" : GroupText(DescriptionGroup, action));
}

// The arrows and the load button follow the position and the saved game.
void FollowPosition(const HeroRecord& hero) {
    // With three heroes, position 0 enables only the next arrow, position 1 both and position 2
    // only the previous one. With one hero both stay disabled.
    RosterState& s = GetRosterState();
    PageButtons& b = s.buttons;
    const int count = static_cast<int>(GetHeroesState().roster.size());
    const int at = GetHeroesState().selectedPosition;
    if (count <= 1) {
        b.Disable(PreviousAction);
        b.Disable(NextAction);
    } else if (at == 0) {
        b.Disable(PreviousAction);
        b.Enable(NextAction);
    } else if (at >= count - 1) {
        b.Enable(PreviousAction);
        b.Disable(NextAction);
    } else {
        b.Enable(PreviousAction);
        b.Enable(NextAction);
    }
    // Stepping onto the first or last hero can disable the arrow under the mouse. Its highlight
    // and description are then removed, and Disable runs again after ClearHighlight so that the
    // disabled look is the last one applied.
    if ((b.highlighted == PreviousAction || b.highlighted == NextAction) &&
        !b.IsEnabled(b.highlighted)) {
        b.ClearHighlight(b.highlighted);
        b.Disable(b.highlighted);
        b.ResetHover();
        ShowDescription(-1);
    }
    // Multiplayer never offers loading, even when the hero has a saved game.
    if (!s.multiplayer && HeroHasSavedGame(hero.name)) {
        b.Enable(LoadAction);
    } else {
        b.Disable(LoadAction);
    }
    // The calls above set button states without regard to the highlight, so a highlighted button
    // that is still enabled gets its highlight once more.
    if (b.highlighted >= 0 && b.highlighted < static_cast<int32_t>(RosterButtons.size()) &&
        b.IsEnabled(b.highlighted))
        b.Highlight(b.highlighted);
}

void Present() {
    if (Display* d = GetDisplay()) d->PresentFrame(1, 1, 1, 1);
}

// The drip over the portrait after the shown hero changed, then the whole screen once more.
void DripOverPortrait() {
    Display* d = GetDisplay();
    if (!d) return;
    // The render thread reads the drip's settings while it presents.
    d->LockDisplay(1);
    d->SetDripTransition(PortraitDripMask, 270, 140, 530, 410);
    d->LockDisplay(0);
    // The callback is installed for this one frame only. It must be removed before the second
    // PresentFrame, or that frame would run the transition again instead of showing the plain
    // screen.
    d->SetOverlayCallback(&Display::DripTransition);
    d->PresentFrame(1, 1, 1, 1);
    d->SetOverlayCallback(nullptr);
    d->SetSoftwareCursor(0);
    d->InvalidateScreen();
    d->PresentFrame(1, 1, 1, 1);
    d->SetSoftwareCursor(0);
}

// Serves both the arrow buttons and the mouse wheel, with delta -1 or 1. The click sounds before
// the limits are checked, so it is also heard when there is no further hero.
void Step(int delta) {
    RosterState& s = GetRosterState();
    if (Display* d = GetDisplay()) d->SetSoftwareCursor(1);
    PlayPageSound(PageClickSound);
    HeroesState& h = GetHeroesState();
    const int target = h.selectedPosition + delta;
    if (target < 0 || target >= static_cast<int>(h.roster.size())) return;
    // The wheel does not pass through a button, so the arrow's state is checked here for both ways
    // of stepping.
    if (!s.buttons.IsEnabled(delta < 0 ? PreviousAction : NextAction)) return;
    // The position changes before drawing because DrawShownHero reads it from HeroesState. If
    // nothing can be drawn, the roster gives way to creation and no transition runs.
    h.selectedPosition = target;
    if (!DrawShownHero()) {
        GiveWayToCreation();
        return;
    }
    DripOverPortrait();
}

void Hover(const InterfaceEvent& e) {
    RosterState& s = GetRosterState();
    for (int32_t i = 0; i < static_cast<int32_t>(RosterButtons.size()); ++i) {
        if (RosterButtons[static_cast<size_t>(i)].control != e.controlId) continue;
        // The buttons on the left answer with the left highlight sound.
        const bool left = i == PreviousAction || i == BackAction || i == CreateAction;
        // The description is rewritten only when MoveHighlight reports a change, not on each hover
        // event over the same button.
        if (s.buttons.MoveHighlight(i, left ? HighlightLeftSound : HighlightRightSound))
            ShowDescription(i);
        return;
    }
    // Reached when the mouse is over none of the roster's buttons: the old highlight ends and its
    // description goes with it.
    if (s.buttons.highlighted != -1) {
        s.buttons.EndHighlight();
        ShowDescription(-1);
    }
}

void ShowCursor() {
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
}

// Leaves the roster: its windows close and its list is freed.
void LeaveRoster() {
    RosterState& s = GetRosterState();
    // Cleared first, so that HeroRosterHandler ignores events while the windows close and the list
    // is freed.
    s.active = 0;
    CloseRosterWindows();
    FreeHeroRoster();
    s.open = 0;
}

}  // namespace

// Races 0 to 7 index group 132 directly; later races start again at entry 0 of group 245, so race
// 9 reads entry 1.
std::string HeroRaceName(int16_t race) {
    return race >= 0 && race < 8 ? GroupText(132, race) : GroupText(245, race - 8);
}

// Races 6 to 8 have class names of their own in group 222. A negative class means none is chosen.
std::string HeroClassName(const HeroRecord& hero) {
    if (hero.heroClass < 0) return GetString(NoClassText, nullptr, 0);
    return GroupText((hero.race >= 6 && hero.race <= 8) ? 222 : 91, hero.heroClass);
}

// Professions are split into blocks of eight, each with its own text group, and the entry counts
// from the start of the block. Profession 10 is entry 2 of group 9, or of group 219 for races 6 to
// 8; profession 16 is entry 0 of the last group.
std::string HeroProfessionName(const HeroRecord& hero) {
    const int16_t p = hero.profession;
    if (p < 0) return GetString(NoClassText, nullptr, 0);
    const bool special = (hero.race >= 6 && hero.race <= 8);
    if (p < 8) return GroupText(special ? 218 : 8, p);
    if (p < 16) return GroupText(special ? 219 : 9, p - 8);
    return GroupText(special ? 247 : 246, p - 16);
}

void NameCurrentHero(const std::string& name) {
    HeroRecordBytes& current = GetCurrentHeroRecord();
    // The whole field is zeroed first, so nothing of a longer earlier name remains. At most
    // NameSize - 1 bytes are then copied, which keeps a terminating zero and cuts a longer name.
    // The rest of the record is untouched.
    std::fill_n(current.begin() + HeroNameOffset, hero_offset::NameSize, uint8_t{0});
    std::copy_n(name.begin(), std::min(name.size(), hero_offset::NameSize - 1),
                current.begin() + HeroNameOffset);
}

void PrepareLocalRosterSession(const char* sessionName) {
    RosterState& s = GetRosterState();
    // Starts from an empty session so that no setting of an earlier game carries over.
    s.session = SetupSessionInfo{};
    s.session.connectionKind = ConnectionSinglePlayer;
    s.session.host = 1;
    s.session.sessionName = sessionName;
    if (NetSession* session = GetNetSession()) {
        NetConnectionRecord connection;
        connection.providerKind = 2;
        session->InitNetConnection(&connection, 1);
    }
}

RosterState::RosterState() = default;
RosterState::~RosterState() = default;

RosterState& GetRosterState() {
    return *Holder();
}
void ResetRosterState() {
    Holder() = std::make_unique<RosterState>();
}

uint8_t GetRosterFlag() {
    return GetRosterState().heroInPlay;
}
void SetRosterFlag(uint8_t flag) {
    GetRosterState().heroInPlay = flag;
}

// Leaves selectedPosition as it is, so callers that need a certain hero set it afterwards.
// Removing heroes here does not change indexCopy.count, which is why an empty list is recognised
// by roster.empty() and not by the index.
void LoadRosterHeroes() {
    LoadHeroRoster();
    auto& roster = GetHeroesState().roster;
    const auto unsafe = [](const HeroRosterNode& node) {
        std::string member;
        if (HeroMemberName(node.record.name, member)) return false;
        LogLine(StartupLog(), "Hero roster: a stored hero's name may not name a file; not listed");
        return true;
    };
    roster.erase(std::remove_if(roster.begin(), roster.end(), unsafe), roster.end());
}

// False also when the name fails the path rule, when no fileName function is installed or when it
// returns an empty name. The path is built only after the name has passed the rule.
bool HeroHasSavedGame(const std::string& heroName) {
    std::string member;
    if (!HeroMemberName(heroName, member)) return false;
    const RosterSavedGames& games = GetRosterSavedGames();
    const std::string file = games.fileName != nullptr ? games.fileName(heroName) : std::string();
    return !file.empty() && tess::files::CanOpenForReading(GetSavedGamesFolder() + "/" + file);
}

int32_t ShownExperience(int32_t experience) {
    return std::min(experience, ExperienceShownLimit);
}

// Level 48 shows the experience of level 49; level 49 would lead to 50 and shows "-". A level
// below -1 is raised to 0 before the lookup, and the sum is an int, so the highest int16_t level
// does not wrap.
std::string NextLevelExperienceText(int16_t level) {
    if (level + 1 >= LastLevel) return "-";
    return std::to_string(GetLevelExperience(static_cast<int16_t>(std::max<int>(level + 1, 0))));
}

bool PasswordMatches(const std::string& typed, const std::string& stored) {
    return tess::bytes::EqualsNoCase(typed, stored);
}

bool OpenHeroRoster(int multiplayer, int campaign) {
    // Fresh state drops the flags, typed password and preview of an earlier visit. The reference
    // `s` must be taken after this line.
    Holder() = std::make_unique<RosterState>();
    RosterState& s = GetRosterState();
    Display* d = GetDisplay();
    if (d) d->HideMouseCursor();
    s.multiplayer = multiplayer != 0;
    s.campaign = campaign != 0;
    s.open = 1;
    s.heroInPlay = 1;
    s.active = 0;
    LoadRosterHeroes();
    // Set before FindPreselectedHero, so the first hero is selected unless that call moves the
    // position.
    GetHeroesState().selectedPosition = 0;
    FindPreselectedHero();
    // With no hero listed, creation opens and window 316 is never created.
    if (GetHeroesState().roster.empty()) {
        ShowCursor();
        OpenRaceChoice(s.multiplayer, 0);
        s.open = 0;
        return true;
    }
    InterfaceSystem* ui = Ui();
    if (d) d->BeginScreenUpdate();
    if (ui) {
        ui->OpenWindow(W, 0, 0, OpenDepth, HeroRosterHandler);
        ui->SetControlState(W, rosterctl::Area, 0, state::Normal);
    }
    ResetButtonLooks();
    ShowDescription(-1);
    // `active` is still 0 here, so the window answers no event until it is completely drawn.
    const bool drawn = DrawShownHero();
    if (d) d->EndScreenUpdate();
    if (!drawn) {
        ShowCursor();
        GiveWayToCreation();
        return true;
    }
    s.active = 1;
    // The filled window is presented while still at OpenDepth and only then raised.
    Present();
    if (ui) ui->SetWindowDepth(W, ShownDepth);
    ShowCursor();
    ShowHeroScreenHelp(HelpScreen, 0);
    return true;
}

// Without an interface system the text is skipped, but the portrait and the button states still
// follow the hero. The node is fetched first, so on failure nothing on the screen has changed.
bool DrawShownHero() {
    InterfaceSystem* ui = Ui();
    const HeroRosterNode* node = ShownNode();
    if (!node) return false;
    const HeroRecord& hero = node->record;
    if (ui) {
        ui->SetLabelAlignment(W, rosterctl::Name, 0, 1);
        ui->SetControlText(W, rosterctl::Name, 0, hero.name.c_str());
        const std::string rows[RowCount] = {
            HeroRaceName(hero.race),
            std::to_string(hero.level),
            HeroClassName(hero),
            HeroProfessionName(hero),
            std::to_string(hero.battlesPlayed),
            std::to_string(hero.battlesWon),
            std::to_string(ShownExperience(hero.experience)),
            NextLevelExperienceText(hero.level),
        };
        for (int32_t row = 0; row < RowCount; ++row)
            ui->SetControlText(W, rosterctl::Rows, row, rows[row].c_str());
        // Modes 1, 2 and 3 shift the picture by 0, 32 and 64.
        if (hero.heroMode >= 1 && hero.heroMode <= 3) {
            ui->SetControlPictureOffset(W, rosterctl::ModeIcon, 0, 0,
                                        static_cast<int32_t>(hero.heroMode - 1) * ModeIconHeight);
        } else {
            ui->SetControlPictureOffset(W, rosterctl::ModeIcon, 0, Hidden, Hidden);
        }
    }
    if (Display* d = GetDisplay())
        d->SetPictureFile(HeroPagePicture, PortraitFile(hero, "HeroPic.bmp", ".bmp").c_str());
    FollowPosition(hero);
    if (ui) ui->MarkWindowDirty(W);
    return true;
}

int32_t HeroRosterHandler(InterfaceEvent* event) {
    RosterState& s = GetRosterState();
    InterfaceSystem* ui = Ui();
    // While a dialog is open `active` is 0, and this check is what keeps the roster beneath it
    // silent.
    if (!event || !ui || !s.active) return 0;
    switch (event->code) {
        case ev::Click:
            for (int32_t i = 0; i < static_cast<int32_t>(RosterButtons.size()); ++i) {
                if (RosterButtons[static_cast<size_t>(i)].control != event->controlId) continue;
                // The detail panel closes before the action runs, and the loop ends right after
                // it, since the action may have closed the roster.
                CloseHeroPanel();
                RunRosterAction(i);
                break;
            }
            break;
        case ev::RightDown:
            if (event->y >= 445) break;
            OpenHeroPanel();
            [[fallthrough]];
        case ev::Key:
            // The key does nothing without a listed hero, so the confirmation always has one to
            // refer to when it opens.
            if (event->controlId == key::Delete && GetHeroesState().indexCopy.count > 0 &&
                !GetHeroesState().roster.empty()) {
                OpenDeleteConfirmation();
            } else if (event->controlId == key::F1) {
                ShowHeroScreenHelp(HelpScreen, 1);
            }
            break;
        case ev::Hover:
            Hover(*event);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::LeftDown:
        case ev::LeftUp:
            CloseHeroPanel();
            break;
        case ev::WheelForward:
            CloseHeroPanel();
            Step(-1);
            break;
        case ev::WheelBackward:
            CloseHeroPanel();
            Step(1);
            break;
        default:
            break;
    }
    return 0;
}

void RunRosterAction(int32_t action) {
    RosterState& s = GetRosterState();
    switch (action) {
        case StartAction:
            PlayPageSound(PageClickSound);
            // A saved game leads to the question whether to continue it or start anew; in
            // multiplayer the hero starts directly.
            if (const HeroRosterNode* node = ShownNode();
                node && !s.multiplayer && HeroHasSavedGame(node->record.name)) {
                OpenSavedGameQuestion();
            } else {
                StartWithShownHero();
            }
            break;
        case CreateAction:
            PlayPageSound(PageClickSound);
            DisableFrontEndButtons();
            s.active = 0;
            CloseRosterWindows();
            OpenRaceChoice(s.multiplayer, 0);
            s.open = 0;
            break;
        case PreviousAction:
            Step(-1);
            break;
        case NextAction:
            Step(1);
            break;
        case LoadAction: {
            PlayPageSound(PageClickSound);
            Wait(200);
            const HeroRosterNode* node = ShownNode();
            if (!node) break;
            // The saved game is found through the current hero's name, so the name is set before
            // the preview or the password dialog opens.
            NameCurrentHero(node->record.name);
            if (node->record.password.empty()) {
                OpenSavedGamePreview();
            } else {
                // The second flag makes CheckTypedPassword open the preview instead of starting a
                // game.
                OpenPasswordDialog(false, true);
            }
            break;
        }
        case BackAction:
            PlayPageSound(PageClickSound);
            DisableFrontEndButtons();
            LeaveRoster();
            ReturnToMainMenu();
            break;
        default:
            break;
    }
}

// With a password this only opens the dialog, and CheckTypedPassword calls HandOverShownHero
// later. Calling this method again from there would ask for the password a second time.
void StartWithShownHero() {
    const HeroRosterNode* node = ShownNode();
    if (!node) return;
    if (!node->record.password.empty()) {
        StoreHeroIdentityForFrontEnd(GetCurrentHeroRecord());
        OpenPasswordDialog(false, false);
        return;
    }
    HandOverShownHero();
}

void HandOverShownHero() {
    RosterState& s = GetRosterState();
    const HeroRosterNode* node = ShownNode();
    if (!node) return;
    s.active = 0;
    DisableFrontEndButtons();
    // The record and the name are copied out while the node is valid, because each branch below
    // frees the roster list it points into.
    const std::vector<uint8_t> bytes = HeroRecordToBytes(node->record);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    const std::string name = node->record.name;
    s.heroInPlay = 1;
    StoreHeroIdentityForFrontEnd(GetCurrentHeroRecord());
    bool opened = false;
    // Campaign is tested before multiplayer, so it wins if both flags are set. The campaign and
    // the single game prepare a local session first, as both pass s.session to the screen they
    // open.
    if (s.campaign) {
        WritePreselectedHero(name);
        PrepareLocalRosterSession(NewGameSessionName);
        CloseRosterWindows();
        opened = OpenCampaignMapFromRoster(s.session, 0, 1);
        FreeHeroRoster();
    } else if (s.multiplayer) {
        WritePreselectedHero(name);
        CloseRosterWindows();
        opened = OpenMultiplayerSetup(0, 0);
        FreeHeroRoster();
    } else {
        PrepareLocalRosterSession(NewGameSessionName);
        CloseRosterWindows();
        // Success needs both the call's result and a setup screen that is really open; otherwise
        // the player returns to the main menu.
        opened = OpenGameSetup(s.session, &GetCurrentHeroRecord(), false) && IsGameSetupOpen();
        WritePreselectedHero(name);
        FreeHeroRoster();
    }
    s.open = 0;
    // A game whose screen cannot open yet leaves the player at the main menu.
    if (!opened) ReturnToMainMenu();
}

// The multiplayer flag is passed on so that creation continues in the same mode. Unlike
// LeaveRoster, this does not free the hero list.
void GiveWayToCreation() {
    RosterState& s = GetRosterState();
    s.active = 0;
    CloseRosterWindows();
    OpenRaceChoice(s.multiplayer, 0);
    s.open = 0;
}

void CloseRosterWindows() {
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    // The panel and the dialogs close before the roster window beneath them. Windows that are not
    // open are skipped, so this can be called from any of the roster's states.
    for (const int32_t w : {HeroPanelWindow, SavedGameFoundWindow, SavedGamePreviewWindow,
                            PasswordWindow, DeleteHeroWindow, W}) {
        if (ui->IsWindowOpen(w)) ui->CloseWindow(w);
    }
}
