// Start-up stage 2: every program-wide object, once, in a fixed order, then the first screen.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "ai/scripts/unit_ai_scripts.h"
#include "audio/video/video_files.h"
#include "audio/video/video_player.h"
#include "dialogs/battle/battle_menus.h"
#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/settings/ini_file.h"
#include "frame/settings/rankings.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/options/option_defaults.h"
#include "frontend/options/options_writer.h"
#include "graphics/display/display.h"
#include "graphics/text/outline_font.h"
#include "heroes/battle_start/hero_start.h"
#include "heroes/items/item_piles.h"
#include "heroes/sheet/talent_table.h"
#include "heroes/spells/spell_book_texts.h"
#include "heroes/spells/spell_casting.h"
#include "map/messages/map_overlays.h"
#include "map/sites/map_sites.h"
#include "map/weather/weather.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "program/entry.h"
#include "program/entry_services.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "program/window_procedure.h"
#include "records/options_record.h"
#include "world/handlers/world_handlers.h"
#include "world/heroes/hero_block.h"

namespace {

// The identifier under which the game's network sessions find each other; the same on every
// machine.
constexpr platform::session::SessionGuid ApplicationGuid = {{0x5B, 0x1E, 0x7A, 0x43, 0xC2, 0x09,
                                                             0x4D, 0x8F, 0xA6, 0x31, 0x0E, 0x9B,
                                                             0x72, 0xD4, 0x58, 0x26}};

inline constexpr int MaxLobbyPlayers = 6;

struct StartupArchive {
    const char* logLine;
    const char* name;  // "%s" stands for the language folder
    bool matchByBaseName;
};

constexpr StartupArchive StartupArchives[] = {
    {"Adding GlobalPict.rsq", "GlobalPict.rsq", false},
    {"Adding Terrain.rsq", "Terrain.rsq", false},
    {"Adding GameSpeech.rsq", "%sGameSpeech.rsq", false},
    {"Adding SoundFX.rsq", "SoundFX.rsq", false},
    {"Adding GamePicts.rsq", "GamePicts.rsq", true},
    {"Adding Text.rsq", "%sText.rsq", true},
    {"Adding HeroFaces.rsq", "HeroFaces.rsq", false},
    {"Adding Quest.rsq", "Quest.rsq", false},
};

// The pairs of fonts and the smaller fonts that stand in for them.
constexpr int16_t FontFallbacks[][2] = {{1, 5}, {3, 7}, {5, 2}, {8, 6}, {6, 2}, {7, 2}, {13, 14}};

LogFile& Log() {
    return StartupLog();
}

// A user folder that cannot be written, reported again once the window can show it.
std::string& UnwritableUserFolder() {
    static std::string folder;
    return folder;
}

// Whether a file can be made in the folder: the one test that also holds for a folder on a
// read-only file system, or a path that is no folder at all.
bool CanWriteInFolder(const std::string& folder) {
    const std::string probe = tess::files::ResolvePath(folder) + "/.write-check-" +
                              std::to_string(static_cast<long>(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string UnwritableFolderText(const std::string& folder) {
    return "the folder " + tess::files::ResolvePath(folder) +
           " cannot be written: options, heroes and saved games will not be kept";
}

// Why the sound start-up failed, for the report of the window creation that it ends.
std::string& SoundFailure() {
    static std::string reason;
    return reason;
}

// A start-up step that ends the program says why: in the start-up log, on standard error, and in
// a message box (unless the step showed one already, which stays as it is). `logged` is set when
// the step wrote its own reason to the log and showed what it had to.
void ReportStartupFailure(std::string reason, bool logged = false) {
    std::fprintf(stderr, "tessarund: %s\n", reason.c_str());
    if (logged) return;
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    LogPrintf(Log(), "%s", reason.c_str());
    ProgramState& state = GetProgramState();
    PendingMessageBox& box = state.pendingBox;
    if (!box.pending || box.body.empty()) {
        if (!GetProgramInstance() || !GetProgramInstance()->windows)
            return;  // standard error was enough
        char caption[80];
        box.caption = GetString(451, caption, sizeof caption);
        box.body = reason.substr(0, PendingMessageBox::MaxBodyChars);
        box.pending = true;
    }
    ShowPendingMessageBox();
}

// Copies `from` to `to` only when `to` does not exist yet.
void CopyWhenMissing(const std::string& from, const std::string& to) {
    if (!tess::files::Exists(to)) tess::files::CopyFile(from, to, true);
}

// Steps 3 to 8: the user folders and the settings files.
void InitialiseFiles() {
    ProgramState& state = GetProgramState();
    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing files & directories");
    CreateUserFolders(1);
    // The game goes on without saving, but says so.
    UnwritableUserFolder().clear();
    if (!CanWriteInFolder(GetUserFolder())) {
        UnwritableUserFolder() = GetUserFolder();
        const std::string text = UnwritableFolderText(GetUserFolder());
        LogPrintf(Log(), "%s", text.c_str());
        std::fprintf(stderr, "tessarund: %s\n", text.c_str());
    }

    LogPrintf(Log(), "Opening GAME.INI file");
    const std::string iniPath = FindGameFile("Game.ini", FolderUserRoot, true);
    CopyWhenMissing("Data\\Game.ini", iniPath);
    auto ini = std::make_unique<IniFile>();
    // A missing or unreadable file leaves the object empty: its readers use their defaults.
    ini->Parse(iniPath, true, false, true, false);
    GetFrameState().gameIni = std::move(ini);

    // A file that is missing or shorter than its record gets the defaults.
    LogPrintf(Log(), "Opening ADVANCEDOPTIONS.DAT file");
    if (!ReadAdvancedOptionsOrDefaults()) LogPrintf(Log(), "   File not found - create it...");
    LogPrintf(Log(), "Opening OPTIONS.DAT file");
    if (!ReadOptionsOrDefaults()) LogPrintf(Log(), "   File not found - create it...");

    const ProgramOptions& options = GetProgramOptions();

    state.introSkipCountAtStart = options.options.introViews;
    SetGameSpeed(static_cast<int16_t>(options.options.gameSpeed + 1));
    SetTooltipLevel(options.options.tooltipLevel);

    LogPrintf(Log(), "Checking hero data file");
    CopyWhenMissing(GetInstallFolder() + "\\Data\\Data.rsq", GetUserFolder() + "\\HeroData.rsq");
    LogPrintf(Log(), "Files have been successfully initialized");
}

// Steps 9 and 10. False when the session cannot be made.
bool InitialiseComms() {
    SetApplicationGuid(ApplicationGuid);
    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing Comms System");
    // The session reaches other machines through the transport that main chose; it opens no
    // socket until a network game begins.
    platform::session::SessionOptions transport;
    transport.transports = GetProgramInstance() ? GetProgramInstance()->transports : nullptr;
    if (!transport.transports || !CreateNetSession(GetApplicationGuid(), transport)) {
        // Every later network step and the lobby test need the session.
        ReportStartupFailure("the comms system could not be created");
        return false;
    }
    CommandLineState& switches = GetFrameState().commandLine;
    if (switches.commsLogEnabled) {
        LogPrintf(Log(), "Comms System logging is active");
        CreateMultiplayerLog();
        if (!GetMultiplayerLog()) switches.commsLogEnabled = 0;
    }
    LogPrintf(Log(), "Comms System been successfully initialized");
    return true;
}

// Steps 11 and 12. False when the program must end.
bool InitialiseResources() {
    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing Resources");
    FrameState& frame = GetFrameState();
    frame.archiveManager = std::make_unique<ArchiveManager>();
    if (!frame.archiveManager->InitArchiveManager()) {
        ReportStartupFailure("the archive manager could not start: " +
                             frame.archiveManager->GetArchiveErrorText());
        return false;
    }

    const std::string& language = GetLanguageFolder();
    for (const StartupArchive& archive : StartupArchives) {
        LogPrintf(Log(), "%s", archive.logLine);
        const std::string name = FormatText(archive.name, {TextArg(language)});
        const int slot = frame.archiveManager->OpenArchive(name, false, archive.matchByBaseName);
        if (slot < 0) {
            FatalStartupError(1, name.c_str());
            ReportStartupFailure(frame.archiveManager->GetArchiveErrorText());
            return false;
        }
        if (std::string_view(archive.name) == "HeroFaces.rsq") SetHeroFacesArchive(slot);
    }
    LogPrintf(Log(), "Resources have been successfully initialized");
    return true;
}

// Step 13 and 14.
bool InitialiseGraphics() {
    ProgramState& state = GetProgramState();
    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing the graphics system");
    Display* display = CreateDisplay();
    if (!display) {
        ReportStartupFailure("the display could not be created");
        return false;
    }
    SoundFailure().clear();
    if (!display->InitDisplay("Vor4Gfx.rsg", 1, GetArchiveManager(), GetPictureCacheLimit(),
                              GetProgramInstance(), MainWindowProc, "IDI_TESSARUND", "VTQClass",
                              "Vornhalt Tessarund II", state.showCommand, 40, 0,
                              OnMainWindowCreated)) {
        std::string reason = SoundFailure();
        if (reason.empty()) reason = display->CatalogueErrorText();
        // A window that was not made has been reported by the display itself (a second
        // instance ends quietly, a screen too small has its own message).
        const bool noWindow = reason.empty() && display->ErrorCode() == DisplayErrorNoWindow;
        if (reason.empty())
            reason = "the display could not start (error " + std::to_string(display->ErrorCode()) +
                     ", " + std::to_string(display->ErrorSubCode()) + ")";
        ReportStartupFailure(reason, noWindow);
        return false;
    }

    if (!UnwritableUserFolder().empty()) {
        ShowStartupMessageBox(UnwritableFolderText(UnwritableUserFolder()),
                              "Vornhalt Tessarund II");
    }

    LogPrintf(Log(), "Setting gamma levels");
    const uint16_t level = BrightnessGammaLevel(GetProgramOptions().options.brightness);
    display->SetGammaLevels(level, level, level, 0);
    return true;
}

// Steps 15 to 18.
bool InitialiseInterfaceAndFonts() {
    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing the interface system");
    if (!CreateInterfaceSystem()) {
        ReportStartupFailure("the interface system could not be created");
        return false;
    }
    InterfaceSystem* interface = GetInterfaceSystem();
    const std::string& language = GetLanguageFolder();
    LogPrintf(Log(), "Using the following language directory: <%s>", language.c_str());
    SetInterfaceLanguageFolder(interface, language);
    if (!InitInterfaceSystem(interface, "Vor4Int.rsf", GetDisplay(), InterfacePaintHook)) {
        FatalStartupError(5, nullptr);
        std::string reason = "the interface file Vor4Int.rsf could not be read (error " +
                             std::to_string(interface->ErrorCode()) + ")";
        if (!interface->ErrorDetail().empty()) reason += ": " + interface->ErrorDetail();
        ReportStartupFailure(reason);
        return false;
    }
    SetBackgroundCallback(interface, BackgroundPump);
    LogPrintf(Log(), "Interface system successfully initialized");

    LogIndent(Log(), 3);
    LogPrintf(Log(), "Initializing the font system");
    if (!LoadFontSystem(language + "Font.ini")) {
        FatalStartupError(6, nullptr);
        ReportStartupFailure("the font settings " + language + "Font.ini could not be loaded");
        return false;
    }
    LogPrintf(Log(), "Font system successfully initialized");

    LogPrintf(Log(), "Initial file caching");
    Display* display = GetDisplay();
    display->EnsurePictureLoaded(3);
    display->SetMouseCursor(2);
    InitInterfaceSoundSlots();
    LoadMenuSounds(0);
    LoadSpellTexts();
    LoadNamesCfg();

    LogPrintf(Log(), "Defining font families");
    for (const auto& pair : FontFallbacks) DefineFontFallback(interface, pair[0], pair[1]);
    return true;
}

// Step 19 and 20.
bool InitialiseState() {
    ProgramState& state = GetProgramState();
    LogPrintf(Log(), "Performing state initialization");
    SetSystemKeysEnabled(0);
    GetDisplay()->SetFrameCallback(FrameCallback);
    InitVideoSystem();
    BuildTrajectoryTables();
    InstallWorldHandlers();
    InstallHeroStartHandlers();
    InstallSpellHandlers();
    InstallItemPileHandlers();
    InstallWeatherHandlers();
    InstallChatHandler();
    InstallSiteHandlers();
    ResetGameClock();
    LoadOptionsDialogTexts();
    LoadSpecialityNames();
    LoadAIScriptList();

    tess::clock::TimerService* timers =
        GetProgramInstance() ? GetProgramInstance()->timers : nullptr;
    state.timerEventId = timers ? timers->StartPeriodic(25, TimerCallback, nullptr) : 0;
    if (state.timerEventId == 0) {
        // Without the tick nothing of the game would run.
        ReportStartupFailure("the 25 ms timer could not be started");
        return false;
    }
    return true;
}

// Step 21: a lobby launched the program. 0, or -1 when the program must end.
int EnterThroughLobby(NetSession* session) {
    LogPrintf(Log(), "Enter through lobby...");
    LobbyLaunchRecord launch;
    if (session->ConnectFromLobby(&launch, DispatchNetMessage, MaxLobbyPlayers) != 0) return -1;
    HeroRecordBytes hero{};
    ReadPreselectedHero(hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    current = hero;
    tess::bytes::ByteReader reader(current.data() + HeroNameOffset, 32, "hero record");
    LoadGlobalRankings(reader.Text(32, "name"));
    SetGameMode(1);
    SetNetworkGameFlag(1);
    OpenScreen(0, FrontEndScreenHandler);
    PlayMusicTrack(0);
    EnterGameSetup(SetupSessionInfoFromLaunch(launch), &current, true);
    return 0;
}

// Starts a start-up video full screen at 640 x 480; false, with the reason in `why`, when it did
// not start.
bool PlayStartupVideo(const std::string& path, int32_t y, VideoEndCallback onEnd,
                      std::string& why) {
    std::unique_ptr<VideoPlayer> player(VideoInit(path, StartupVideoFlags, nullptr));
    if (!player) return false;
    SetVideoPictureSize(player.get(), 640, 480);
    SetVideoEndCallback(player.get(), onEnd);
    if (!VideoPlay(player.get(), 0, y, 0, -1, 0)) {  // not started: still ours
        why = player->errorText;
        return false;
    }
    player.release();  // the video system deletes it when it ends
    return true;
}

void LogoVideoEnded(uint8_t finished) {
    OnIntroVideoEnd(static_cast<int8_t>(finished));
}

// Step 22: the main menu, after the logo and intro videos unless they were skipped twice.
void EnterThroughMainMenu() {
    LogPrintf(Log(), "Enter through main menu...");
    if (GetProgramOptions().options.introViews >= 2) {
        LogPrintf(Log(), "   Skip video and go straight there");
        EnterMainMenu(1, 0);
        return;
    }
    LogPrintf(Log(), "   Play video first");
    std::string path;
    if (!FindVideoFile("KPL.bik", path)) {
        LogPrintf(Log(), "   Did not find KPL.bik anywhere");
        EnterMainMenu(1, 0);
        return;
    }
    LogPrintf(Log(), "   Playing KPL.bik from <%s>", path.c_str());
    // A video that does not start would never call its end callback: the menu opens at once.
    std::string why;
    if (!PlayStartupVideo(path, 0, LogoVideoEnded, why)) {
        LogPrintf(Log(), "   Playing has failed to start");
        std::fprintf(stderr, "tessarund: %s\n", why.c_str());
        EnterMainMenu(1, 0);
        return;
    }
    LogPrintf(Log(), "   Playing has started successfully");
}

}  // namespace

int StartupStage2() {
    ProgramState& state = GetProgramState();
    GetRankingsSettings() = RankingsSettings{};
    state.loop.backgroundSteps = 0;
    ClearHeroSpecialityTable();
    SetGameState(1);

    SetMemoryBudget();
    InitialiseFiles();
    if (!InitialiseComms()) return -1;
    if (!InitialiseResources()) return -1;
    if (!InitialiseGraphics()) return -1;
    if (!InitialiseInterfaceAndFonts()) return -1;
    if (!InitialiseState()) return -1;

    NetSession* session = GetNetSession();
    if (session && session->IsLobbyLaunched()) return EnterThroughLobby(session);
    EnterThroughMainMenu();
    return 0;
}

int OnMainWindowCreated(uint32_t) {
    LogIndent(Log(), 1);
    LogPrintf(Log(), "Main Window has been created");
    LogPrintf(Log(), "Initializing sound system");
    if (!CreateSoundSystem(16, GetFrameState().commandLine.soundEnabled)) {
        FatalStartupError(2, nullptr);
        SoundFailure() = "the sound system could not be created";
        LogPrintf(Log(), "Failed!");
        LogIndent(Log(), 2);
        return -1;
    }
    SoundSystem* sound = GetSoundSystem();
    LogPrintf(Log(), "Opening channels");
    // A sound system made with sound switched off has no output to open (it refuses every
    // request): the game runs silent instead of not at all.
    const bool soundEnabled = GetFrameState().commandLine.soundEnabled != 0;
    if (soundEnabled && OpenSoundOutput(sound, 1, -1, ForwardSoundDone) != 0) {
        if (sound) ShutdownSoundSystem(sound);
        DeleteSoundSystem();
        FatalStartupError(4, nullptr);
        SoundFailure() = "the sound output could not be opened";
        LogPrintf(Log(), "Failed!");
        LogIndent(Log(), 2);
        return -1;
    }

    const OptionsRecord& options = GetProgramOptions().options;
    LogPrintf(Log(), "Checking for 3d provider");
    if (options.use3DSound == 1 && !options.soundProvider.empty()) {
        LogPrintf(Log(), "Using provider: <%s>", options.soundProvider.c_str());
        Select3DProvider(sound, options.soundProvider);
        LogPrintf(Log(), "Checking for EAX");
        if (options.eaxOn == 0) {
            LogPrintf(Log(), "Setting EAX off");
            SetEaxEnvironment(sound, -1);
        } else {
            LogPrintf(Log(), "Setting EAX on");
        }
        SetEaxEnabled(sound, options.eaxOn);
    }

    LogPrintf(Log(), "Initializing music system");
    InitMusic();
    LogPrintf(Log(), "Sound system complete");
    LogIndent(Log(), 2);
    return 0;
}

void OnIntroVideoEnd(int8_t finished) {
    LogPrintf(Log(), "Callback after intro video (finished=%d)", static_cast<int>(finished));
    std::string path;
    if (!FindVideoFile("VTQ2Intro.bik", path)) {
        LogPrintf(Log(), "   Failed to find VTQ2Intro.bik anywhere");
        EnterMainMenu(1, 0);
        return;
    }
    LogPrintf(Log(), "   Found VTQ2Intro.bik in <%s>", path.c_str());
    std::string why;
    if (!PlayStartupVideo(path, 80, FinishIntroVideos, why)) {
        LogPrintf(Log(), "   Failed to play VTQ2Intro.bik");
        std::fprintf(stderr, "tessarund: %s\n", why.c_str());
        FinishIntroVideos(1);
        return;
    }
    LogPrintf(Log(), "   Successfully playing VTQ2Intro.bik");
}

void FinishIntroVideos(uint8_t finished) {
    ProgramState& state = GetProgramState();
    OptionsRecord& options = GetProgramOptions().options;
    uint16_t count = state.introSkipCountAtStart;
    if (finished == 0) {
        // Skipped: one more skip is counted.
        count = static_cast<uint16_t>(options.introViews + 1);
        state.introSkipCountAtStart = count;
    }
    if (count != options.introViews) {
        options.introViews = count;
        SaveOptionsFile(FindGameFile("Options.dat", FolderUserRoot, true), options);
    }
    EnterMainMenu(1, 0);
}
