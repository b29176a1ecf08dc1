// The hero roster: where every kind of game begins. It shows the stored heroes one at a time
// (window 316), steps through them, creates, deletes and starts them, and opens a hero's own
// saved game. A hero with a password is started, loaded or deleted only after the password
// dialog; its entry is masked and the typed text is never written anywhere.
//
// The roster lists only heroes whose names may become file names (the hero-name path rule): a
// record with another name is left out, so no path is ever made from it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"
#include "records/setup_session_info.h"

struct RosterSavedGame;

inline constexpr int32_t RosterWindow = 316;
inline constexpr int32_t HeroPanelWindow = 296;
inline constexpr int32_t DeleteHeroWindow = 261;
inline constexpr int32_t PasswordWindow = 260;
inline constexpr int32_t SavedGameFoundWindow = 1;
inline constexpr int32_t SavedGamePreviewWindow = 2;
// The catalogue pictures of the saved game's preview and of the detail panel's portrait.
inline constexpr int32_t RosterPreviewPicture = 126;
inline constexpr int32_t PanelPortraitPicture = 324;
// The mask and rectangle of the drip over the portrait when the shown hero changes.
inline constexpr int32_t PortraitDripMask = 18;

namespace rosterctl {
inline constexpr int32_t StartButton = 311;
inline constexpr int32_t CreateButton = 309;
inline constexpr int32_t PreviousButton = 308;
inline constexpr int32_t NextButton = 307;
inline constexpr int32_t LoadButton = 306;
inline constexpr int32_t BackButton = 310;
inline constexpr int32_t Area = 312;
inline constexpr int32_t Name = 12045;
inline constexpr int32_t Rows = 12046;
inline constexpr int32_t ModeIcon = 21403;
inline constexpr int32_t Description = 12007;
// The dialogs.
inline constexpr int32_t StartAnew = 1;
inline constexpr int32_t ContinueSaved = 2;
inline constexpr int32_t LoadSaved = 3;
inline constexpr int32_t ClosePreview = 4;
inline constexpr int32_t PreviewTexts = 12041;
inline constexpr int32_t Accept = 299;
inline constexpr int32_t Cancel = 300;
inline constexpr int32_t PasswordEntry = 3019;
// The detail panel.
inline constexpr int32_t PanelName = 12055;
inline constexpr int32_t PanelLines = 12043;
inline constexpr int32_t PanelCaptions = 12044;
inline constexpr int32_t PanelValues = 12058;
inline constexpr int32_t PanelEmptyA = 12059;
inline constexpr int32_t PanelEmptyB = 12048;
}  // namespace rosterctl

// The roster's buttons by action: start, new hero, previous, next, load, back.
enum RosterAction : int32_t {
    StartAction = 0,
    CreateAction = 1,
    PreviousAction = 2,
    NextAction = 3,
    LoadAction = 4,
    BackAction = 5,
};
inline constexpr std::array<PageButtonLook, 6> RosterButtons = {{
    {rosterctl::StartButton, 21391, 21392, 132},
    {rosterctl::CreateButton, 21401, 21402, 156},
    {rosterctl::PreviousButton, 21399, 21400, 83},
    {rosterctl::NextButton, 21397, 21398, 83},
    {rosterctl::LoadButton, 21395, 21396, 156},
    {rosterctl::BackButton, 21393, 21394, 132},
}};

// The session a single-player game or the campaign is set up with (kind 4, host): "Single"
// when a game starts anew, ")Single" when a saved game is loaded.
inline constexpr const char* NewGameSessionName = "Single";
inline constexpr const char* LoadedGameSessionName = ")Single";

struct RosterState {
    uint8_t multiplayer = 0;
    uint8_t campaign = 0;
    uint8_t open = 0;    // the roster or one of its dialogs runs
    uint8_t active = 0;  // window 316 answers events
    uint8_t heroInPlay = 0;
    uint8_t deleteAfterCheck = 0;
    uint8_t loadAfterCheck = 0;
    std::string typedPassword;
    SetupSessionInfo session;
    // The saved game's header while its preview is open.
    std::unique_ptr<RosterSavedGame> preview;
    PageButtons buttons{RosterWindow, RosterButtons.data(),
                        static_cast<int32_t>(RosterButtons.size())};

    RosterState();
    ~RosterState();
};
RosterState& GetRosterState();
void ResetRosterState();

// From the main menu: campaign (0, 1), skirmish (0, 0), multiplayer (1, 0). Opens the roster,
// or hero creation when no hero is stored. True: one of them is open.
bool OpenHeroRoster(int multiplayer, int campaign);
// The hero-in-play flag: set when the roster opens and whenever it hands a hero to a game.
uint8_t GetRosterFlag();
void SetRosterFlag(uint8_t flag);

// Reads the hero archive into the roster, leaving out heroes whose names fail the hero-name
// path rule.
void LoadRosterHeroes();
// Shows the hero at the selected position; false when there is none to show.
bool DrawShownHero();
// Whether a hero's saved game exists and opens for reading.
bool HeroHasSavedGame(const std::string& heroName);
// What the roster's rows show for a hero's experience and for the next level's experience.
int32_t ShownExperience(int32_t experience);
std::string NextLevelExperienceText(int16_t level);
// The current hero's name becomes `name` (its saved game is named after it).
void NameCurrentHero(const std::string& name);
// The session of a single-player game or of the campaign: kind 4, host, the given name, and the
// local connection that sends nothing.
void PrepareLocalRosterSession(const char* sessionName);
// The names the roster shows: race, class and profession (the string table's "none" text while
// the class or the profession is not chosen).
std::string HeroRaceName(int16_t race);
std::string HeroClassName(const HeroRecord& hero);
std::string HeroProfessionName(const HeroRecord& hero);
// The typed password against the stored one, letters compared without regard to case (stored
// heroes rely on it).
bool PasswordMatches(const std::string& typed, const std::string& stored);

int32_t HeroRosterHandler(InterfaceEvent* event);
void RunRosterAction(int32_t action);
// Starts the game with the shown hero (through the password dialog when it has a password).
void StartWithShownHero();
// The start once the password is passed: the hero becomes the current hero and the game of the
// roster's mode opens.
void HandOverShownHero();
// The roster after its last hero was deleted or drawing failed: hero creation opens instead.
void GiveWayToCreation();
// Closes the roster's windows (the detail panel with them).
void CloseRosterWindows();

// The dialogs of the roster (roster_dialogs.cpp).
void OpenSavedGameQuestion();
int32_t SavedGameQuestionHandler(InterfaceEvent* event);
// False (nothing opens) when the current hero's saved game header cannot be read.
bool OpenSavedGamePreview();
int32_t SavedGamePreviewHandler(InterfaceEvent* event);
void OpenDeleteConfirmation();
int32_t DeleteConfirmationHandler(InterfaceEvent* event);
void DeleteShownHero();
void OpenPasswordDialog(bool deleteAfter, bool loadAfter);
int32_t PasswordDialogHandler(InterfaceEvent* event);
void CheckTypedPassword();
void OpenHeroPanel();
void CloseHeroPanel();
int32_t HeroPanelHandler(InterfaceEvent* event);
