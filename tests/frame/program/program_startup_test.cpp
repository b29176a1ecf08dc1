// The start-up stages, their log, the fatal start-up errors and the shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "frontend/options/option_defaults.h"
#include "frontend/options/options_writer.h"
#include "graphics/display/display.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "records/options_record.h"
#include "tests/frame/program/program_test_fixture.h"

namespace {

using programtest::Dashes;
using programtest::ProgramEnvironment;
namespace fs = std::filesystem;

// Every line that a first start on the sample content writes, in order.
std::vector<std::string> ExpectedStartLines() {
    // The test compares this list with the whole log, so a line added, dropped or moved in any
    // start-up stage must be changed here too. It holds for the command line "nosound", a desktop
    // 1024 pixels wide, a user folder without option files and an install folder without the
    // videos.
    return {
        "Starting Vornhalt Tessarund II",
        "Parsing the command line: <nosound>",
        "Initializing string library",
        "Testing game resolution (x-res = 1024)",
        Dashes(),
        "Initializing files & directories",
        "Opening GAME.INI file",
        "Opening ADVANCEDOPTIONS.DAT file",
        "   File not found - create it...",
        "Opening OPTIONS.DAT file",
        "   File not found - create it...",
        "Checking hero data file",
        "Files have been successfully initialized",
        Dashes(),
        "Initializing Comms System",
        "Comms System been successfully initialized",
        Dashes(),
        "Initializing Resources",
        "Adding GlobalPict.rsq",
        "Adding Terrain.rsq",
        "Adding GameSpeech.rsq",
        "Adding SoundFX.rsq",
        "Adding GamePicts.rsq",
        "Adding Text.rsq",
        "Adding HeroFaces.rsq",
        "Adding Quest.rsq",
        "Resources have been successfully initialized",
        Dashes(),
        "Initializing the graphics system",
        "   Selected graphics mode 800x600x16",
        "      Main Window has been created",
        "      Initializing sound system",
        "      Opening channels",
        "      Checking for 3d provider",
        "      Initializing music system",
        "      Sound system complete",
        "   Read in RSG file",
        "   Initialize DirectDraw",
        "   Creating DirectDraw Object",
        "   Get Exclusive mode",
        "   Set Display mode",
        "   Create Primary Surface",
        "   Create Back Buffer",
        "   This surface is a 565 surface",
        "   Initialize DirectDraw Gamma",
        "   DirectDraw has been successfully opened",
        "Setting gamma levels",
        Dashes(),
        "Initializing the interface system",
        "Using the following language directory: <English\\>",
        "Interface system successfully initialized",
        Dashes(),
        "Initializing the font system",
        "Font system successfully initialized",
        "Initial file caching",
        "Defining font families",
        "Performing state initialization",
        "Enter through main menu...",
        "   Play video first",
        "   Did not find KPL.bik anywhere",
    };
}

std::vector<std::string> ExpectedShutdownLines() {
    // The same lines are expected after a full run and after a shutdown with nothing created, so
    // no line may depend on whether its system exists.
    return {
        Dashes(),
        "Closing game down",
        "Stop Music",
        "Stop page flipping",
        "Close video system",
        "Kill timers",
        "Free up display systems",
        "Close sound systems",
        "Close interface system",
        "Close graphics system",
        "Close resource system",
        "Close comms system",
        "Close database systems",
        "Game Successfully shut down!",
        Dashes(),
    };
}

// Follows one process from the first start to the end: start, main window and timer, close button,
// message loop, shutdown. The log is compared twice, once after the start and once as a whole,
// which shows that the run between them writes nothing.
TEST(FrameProgramStartup, FirstRunLogsEveryStageInOrderAndShutsDownInOrder) {
    ProgramEnvironment env;
    ASSERT_EQ(env.Start("nosound"), 0);
    EXPECT_EQ(env.LogLines(), ExpectedStartLines());

    // What the first start made in the user's folder.
    for (const char* name : {"Game.ini", "AdvancedOptions.dat", "Options.dat", "HeroData.rsq"})
        EXPECT_TRUE(fs::exists(env.UserFolder() / name)) << name;
    // The file made from the defaults has the full size of a record, not just the fields that were
    // set.
    EXPECT_EQ(fs::file_size(env.UserFolder() / "Options.dat"), OptionsRecordSize);

    // The program runs: the main window exists, the timer is started, the tick follows.
    Display* display = GetDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(env.Windows().IsWindow(display->GetMainWindow()));
    EXPECT_TRUE(env.Windows().IsFullScreen(display->GetMainWindow()));
    EXPECT_TRUE(display->IsRenderThreadRunning());
    EXPECT_EQ(env.Timers().Count(), 1);
    EXPECT_EQ(GetGameState(), 1u);

    // The close button ends the loop with the quit message's code.
    env.Windows().PushClose();
    // The close request is only queued by PushClose; the loop handles it, destroys the window and
    // returns at the quit message.
    EXPECT_EQ(RunMessageLoop(), 0);
    // Checked before ShutdownGame, since the display pointer must not be used once the shutdown
    // has freed the display.
    EXPECT_FALSE(env.Windows().IsWindow(display->GetMainWindow()));
    EXPECT_EQ(ShutdownGame(), 0);

    // The shutdown appends to the log of the start, so the expected text is both lists, one after
    // the other.
    std::vector<std::string> expected = ExpectedStartLines();
    for (const std::string& line : ExpectedShutdownLines()) expected.push_back(line);
    EXPECT_EQ(env.LogLines(), expected);

    // Everything is freed: timer, display, archives, string table, object-id mutex.
    EXPECT_EQ(env.Timers().Count(), 0);
    EXPECT_EQ(GetDisplay(), nullptr);
    EXPECT_FALSE(DisplayExists());
    EXPECT_EQ(GetArchiveManager(), nullptr);
    // A lookup after the table is freed gives an empty string instead of failing.
    EXPECT_EQ(GetString(451, nullptr, 0), std::string());
    EXPECT_EQ(GetObjectIdMutex(), nullptr);
}

// Stage 2 makes the program's session through the message layer on the transport main chose;
// the background pump hands what it receives to the dispatcher, and the shutdown frees it.
TEST(FrameProgramStartup, TheNetworkSessionLivesFromStageTwoToTheShutdown) {
    // A start without a command line, so sound is not switched off here; the session is taken once
    // and used until the shutdown, after which only GetNetSession may be asked.
    ProgramEnvironment env;
    ASSERT_EQ(env.Start(), 0);
    NetSession* session = GetNetSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetNetLastError(), NetErrorNone);
    EXPECT_TRUE(session->IsOffline()) << "a single-player start opens no connection";
    EXPECT_FALSE(session->IsLobbyLaunched());

    // Once a network game has a connection, the pump runs it with the dispatcher as handler.
    NetConnectionRecord record;
    session->InitNetConnection(&record, 0);
    ASSERT_TRUE(session->IsConnectionInitialised());
    ASSERT_FALSE(session->IsOffline());
    BackgroundPump();
    // The handler is read after the pump has run, because it is the pump that hands the dispatcher
    // to the reliable layer.
    EXPECT_EQ(GetMessagesState().reliable.Handler(), &DispatchNetMessage);

    EXPECT_EQ(ShutdownGame(), 0);
    EXPECT_EQ(GetNetSession(), nullptr);
}

TEST(FrameProgramStartup, WithoutANetworkTransportTheStartEndsAtTheCommsSystem) {
    ProgramEnvironment env;
    // Must be cleared before RunWinMain, as stage 2 takes the transport from the instance.
    env.Instance().transports = nullptr;
    EXPECT_EQ(env.RunWinMain(), StartupFailedExitCode);
    std::vector<std::string> lines = env.LogLines();
    // Guards the index size() - 2 below, which would wrap around on a shorter log.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Initializing Comms System");
    EXPECT_EQ(lines.back(), "The comms system could not be created");
    EXPECT_EQ(GetNetSession(), nullptr);
    // The comms system comes before the graphics system in the start order, so no display has been
    // made yet.
    EXPECT_EQ(GetDisplay(), nullptr);
}

// Both starts share one environment, and so one user folder and one log. That is why the counts
// below cover the two runs together.
TEST(FrameProgramStartup, SecondRunKeepsTheUsersFiles) {
    ProgramEnvironment env;
    ASSERT_EQ(env.Start(), 0);
    ShutdownGame();

    // The first run's Game.ini saves itself when it goes (the menu marked its help as seen):
    // let it go before the user edits the file, as the end of a real process would.
    GetFrameState().gameIni.reset();
    // The user changes a copied file; a second start must leave it alone.
    const fs::path ini = env.UserFolder() / "Game.ini";
    {
        std::ofstream out(ini, std::ios::trunc);
        out << "[Mine]\nKey=Value\n";
    }
    // Starts from the options of the first run and changes three fields, each of which has its own
    // visible effect after the second start.
    OptionsRecord changed = GetProgramOptions().options;
    // The stored speed is one lower than the game speed: 4 in the file gives 5 from GetGameSpeed.
    changed.gameSpeed = 4;
    // Two skips are enough for the start to leave the videos out and log that it goes straight to
    // the menu.
    changed.introViews = 2;
    changed.tooltipLevel = 1;
    ASSERT_TRUE(SaveOptionsFile((env.UserFolder() / "Options.dat").string(), changed));

    ResetProgramState();
    // Set after the reset, so that the reset cannot undo it.
    SetProgramInstance(&env.Instance());
    ASSERT_EQ(env.Start(), 0);
    ShutdownGame();

    // The menu may add its own sections (the screen help seen); the user's stay.
    const std::string kept = [&] {
        std::ifstream in(ini);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(kept.find("[Mine]"), std::string::npos) << kept;
    // The options were read: the speed comes from them, and at two skips the videos are skipped.
    EXPECT_EQ(GetGameSpeed(), 5);
    EXPECT_EQ(GetTooltipLevel(), 1);
    std::vector<std::string> lines = env.LogLines();
    // The two lines are those of AdvancedOptions.dat and Options.dat in the first run; a second
    // run that made them again would bring the count to 4.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   File not found - create it..."), 2)
        << "only the first start creates the option files";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   Skip video and go straight there"),
              lines.end());
}

// The switch applies to one run: the options in memory lose their sound settings, while the file
// must stay the same byte for byte.
TEST(FrameProgramStartup, SimpleSoundClearsTheSoundOptionsInMemoryOnly) {
    ProgramEnvironment env;
    OptionsRecord saved = MakeDefaultOptions(500, "");
    // Each field that the switch clears is given a set value first, so that the clearing can be
    // seen.
    saved.use3DSound = 1;
    saved.eaxOn = 1;
    saved.eaxProviderFound = 1;
    saved.terrainAmbience = 1;
    saved.soundProvider = "Provider";
    saved.gameSpeed = 4;
    fs::create_directories(env.UserFolder());
    const std::string path = (env.UserFolder() / "Options.dat").string();
    // Saved before the start, so the start reads this record instead of creating a default one.
    ASSERT_TRUE(SaveOptionsFile(path, saved));
    std::ifstream before(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named file instead of reading the stream.
    const std::string file((std::istreambuf_iterator<char>(before)),
                           std::istreambuf_iterator<char>());

    ASSERT_EQ(env.Start("nosound simplesound"), 0);
    // A copy of the saved record with only the five sound fields cleared. Comparing whole records
    // also shows that the other settings, such as the game speed, came through unchanged.
    OptionsRecord expected = saved;
    expected.use3DSound = expected.eaxOn = expected.eaxProviderFound = 0;
    expected.terrainAmbience = 0;
    expected.soundProvider.clear();
    EXPECT_EQ(GetProgramOptions().options, expected);
    EXPECT_EQ(GetGameSpeed(), 5);
    ShutdownGame();
    // Read after the shutdown, so that a write on the way out would be noticed as well.
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
        file)
        << "the file keeps the player's settings";
}

TEST(FrameProgramStartup, ScreenWidthTest) {
    struct Case {
        int width;
        bool passes;
    };
    // The two sides of the limit: 800 is the smallest width that passes, and 799 the largest that
    // fails.
    for (const Case c : {Case{800, true}, Case{799, false}}) {
        SCOPED_TRACE(c.width);
        // Made anew for each width, so the message boxes and the log hold the lines of this case
        // alone.
        ProgramEnvironment env;
        tess::window::NullWindowSystem::Desktop desktop;
        desktop.width = c.width;
        desktop.workArea = {0, 0, c.width, 600};
        env.Windows().SetDesktop(desktop);
        // Stage 1 is called directly here, without Start, so the test sets the command line
        // itself.
        GetProgramState().commandLine.clear();
        EXPECT_EQ(StartupStage1(), c.passes ? 0 : -1);
        if (c.passes) {
            EXPECT_TRUE(env.Windows().MessageBoxes().empty());
            // The rest of the loop checks the message of a refused screen, which a passing width
            // must not produce.
            continue;
        }
        ASSERT_EQ(env.Windows().MessageBoxes().size(), 1u);
        EXPECT_EQ(env.Windows().MessageBoxes()[0].caption, "Screen resolution too low");
        EXPECT_EQ(env.Windows().MessageBoxes()[0].text,
                  "Vornhalt Tessarund II needs a screen at least 800 pixels wide.\n"
                  "Please choose a higher resolution and start the game again.");
        std::vector<std::string> lines = env.LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Displaying Res-too-low message");
        // The string table is freed on the way out.
        EXPECT_EQ(GetString(486, nullptr, 0), std::string());
    }
}

// Each fatal start-up error ends the program with its message and a failure status, and the
// start-up log ends with the step that failed.
TEST(FrameProgramStartup, FatalStartupErrorsEndWithTheirMessageAndAFailureStatus) {
    // A null pointer switches a part of the case off: no removeFile leaves the install folder
    // complete, no text means the message of MissingStringTableText, and no lastLogLine leaves the
    // end of the log unchecked.
    struct Case {
        const char* name;
        const char* removeFile;  // relative to the install folder
        int desktopWidth;
        const char* caption;
        const char* text;
        const char* lastLogLine;
    };
    // The archive cases cover a file in the install folder and one in the language folder. The
    // latter is named in the message with its folder, "English\GameSpeech.rsq", although the log
    // of a good start says only "Adding GameSpeech.rsq".
    const Case cases[] = {
        {"missing string table", "English/GAME.TXT", 1024, "Vornhalt Tessarund II", nullptr,
         "The string table English\\GAME.TXT could not be read"},
        {"narrow screen", nullptr, 640, "Screen resolution too low",
         "Vornhalt Tessarund II needs a screen at least 800 pixels wide.\n"
         "Please choose a higher resolution and start the game again.",
         "Displaying Res-too-low message"},
        {"missing archive", "Quest.rsq", 1024, "Vornhalt Tessarund II cannot start",
         "The archive Quest.rsq could not be opened. Please check that the game is installed "
         "completely.",
         nullptr},
        {"missing language archive", "English/GameSpeech.rsq", 1024,
         "Vornhalt Tessarund II cannot start",
         "The archive English\\GameSpeech.rsq could not be opened. Please check that the game is "
         "installed completely.",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramEnvironment env;
        if (c.removeFile) {
            // Asserted, because a wrong path in the table would otherwise leave the file in place
            // and test an ordinary start.
            ASSERT_TRUE(fs::remove(env.Install() / c.removeFile));
        }
        tess::window::NullWindowSystem::Desktop desktop;
        desktop.width = c.desktopWidth;
        desktop.workArea = {0, 0, c.desktopWidth, 480};
        // The desktop has to be in place before RunWinMain, because the width is tested early in
        // the start.
        env.Windows().SetDesktop(desktop);

        EXPECT_EQ(env.RunWinMain(), StartupFailedExitCode);
        // One error gives exactly one box, however many levels the failure passes on its way out
        // of the program.
        ASSERT_EQ(env.Windows().MessageBoxes().size(), 1u);
        const auto& box = env.Windows().MessageBoxes()[0];
        EXPECT_EQ(box.caption, c.caption);
        if (c.text) {
            EXPECT_EQ(box.text, c.text);
        } else {
            // With the string table unreadable the message cannot come from it, so it is compared
            // with the text the program supplies itself.
            EXPECT_EQ(box.text, MissingStringTableText());
            EXPECT_NE(box.text.find("English\\GAME.TXT"), std::string::npos);
        }

        std::vector<std::string> lines = env.LogLines();
        ASSERT_FALSE(lines.empty());
        if (c.lastLogLine) {
            EXPECT_EQ(lines.back(), c.lastLogLine);
        }
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "Closing game down"), lines.end())
            << "a failed start-up writes no shutdown lines";
        // Nothing is left running.
        EXPECT_EQ(GetDisplay(), nullptr);
        EXPECT_EQ(env.Timers().Count(), 0);
    }
}

// HeroFaces.rsq is the seventh of the eight archives. The log must end with the line that
// announces it and one line that names it as failed, so Quest.rsq is not tried and the graphics
// stage does not begin.
TEST(FrameProgramStartup, MissingArchiveIsNamedInTheLogAndTheLaterStagesDoNotRun) {
    ProgramEnvironment env;
    fs::remove(env.Install() / "HeroFaces.rsq");
    EXPECT_EQ(env.RunWinMain(), StartupFailedExitCode);
    std::vector<std::string> lines = env.LogLines();
    auto adding = std::find(lines.begin(), lines.end(), "Adding HeroFaces.rsq");
    ASSERT_NE(adding, lines.end());
    // Needed before the next line, which reads the element after the found one; at the end of the
    // log that would be undefined.
    ASSERT_NE(adding + 1, lines.end());
    EXPECT_NE((adding + 1)->find("HeroFaces.rsq"), std::string::npos) << *(adding + 1);
    // The error is the last line: nothing is logged after it.
    EXPECT_EQ(adding + 2, lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Initializing the graphics system"),
              lines.end());
}

TEST(FrameProgramStartup, SecondInstanceEndsWithoutAMessage) {
    ProgramEnvironment env;
    // Another window of the same class and title exists already.
    tess::window::WindowDesc other;
    // Class name and title must both match those the program uses for its own window, or the start
    // would not take this window for a running game.
    other.className = "VTQClass";
    other.title = "Vornhalt Tessarund II";
    other.proc = [](tess::window::WindowHandle, uint32_t, tess::window::WParam,
                    tess::window::LParam) -> tess::window::LResult { return 0; };
    const tess::window::WindowHandle first = env.Windows().CreateMainWindow(other);
    ASSERT_NE(first, 0u);

    // The exit status is that of the other failed starts, but the reason appears only in the log
    // and not in a box.
    EXPECT_EQ(env.RunWinMain(), StartupFailedExitCode);
    EXPECT_TRUE(env.Windows().MessageBoxes().empty());
    std::vector<std::string> lines = env.LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   Error opening up main window"),
              lines.end());
    // This window belongs to the test and not to the program, so the test destroys it.
    env.Windows().DestroyWindow(first);
}

// FatalStartupError only fills the pending box, and ShowPendingMessageBox shows it later. The test
// takes the two steps apart and looks at the box between them.
TEST(FrameProgramStartup, FatalStartupErrorFillsThePendingBox) {
    ProgramEnvironment env;
    GetProgramState().commandLine.clear();
    ASSERT_EQ(StartupStage1(), 0);
    // A reference into the program state, so each later call of FatalStartupError can be seen
    // through it.
    PendingMessageBox& box = GetProgramState().pendingBox;

    // Codes without a text mark the box pending but leave it empty: nothing is shown.
    for (int16_t code : {int16_t{0}, int16_t{8}}) {
        FatalStartupError(code, nullptr);
        EXPECT_TRUE(box.pending);
        EXPECT_TRUE(box.caption.empty());
        ShowPendingMessageBox();
        EXPECT_TRUE(env.Windows().MessageBoxes().empty());
    }

    // The last error raised is the one shown.
    FatalStartupError(1, "Terrain.rsq");
    // Replaces the text for Terrain.rsq, which has not been shown yet.
    FatalStartupError(6, nullptr);
    EXPECT_EQ(box.caption, "Vornhalt Tessarund II cannot start");
    EXPECT_EQ(box.body, "The fonts could not be loaded: the file Font.ini is missing or damaged.");
    ShowPendingMessageBox();
    // Two errors were raised but there is one box, as the pending box holds a single message.
    ASSERT_EQ(env.Windows().MessageBoxes().size(), 1u);
    EXPECT_EQ(env.Windows().MessageBoxes()[0].caption, "Vornhalt Tessarund II cannot start");
}

TEST(FrameProgramStartup, StartupVideosAreLookedForInTheVideoFolder) {
    ProgramEnvironment env;
    fs::create_directories(env.Install() / "Video");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the start looks for it. Its content makes the player fail after the file has been found,
    // which the last log line shows.
    std::ofstream(env.Install() / "Video" / "kpl.BIK") << "not a real video";
    ASSERT_EQ(env.Start(), 0);
    std::vector<std::string> lines = env.LogLines();
    // A start writes far more than three lines, so stepping back from the end stays within the
    // log.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    // The file is found whatever the case of its name; a video that does not start leads
    // straight to the menu.
    EXPECT_EQ(tail, (std::vector<std::string>{"   Play video first",
                                              "   Playing KPL.bik from <VIDEO\\KPL.bik>",
                                              "   Playing has failed to start"}));

    // The logo's end looks for the intro; without it the menu opens.
    OnIntroVideoEnd(1);
    // Read again, because lines holds the log as it was before the callback.
    lines = env.LogLines();
    EXPECT_EQ(lines[lines.size() - 2], "Callback after intro video (finished=1)");
    EXPECT_EQ(lines.back(), "   Failed to find VTQ2Intro.bik anywhere");
}

// The argument of FinishIntroVideos tells whether the videos ran to their end: 1 leaves the count
// at 0, and 0 raises it to 1. The file is loaded after each call, so the test sees what was really
// written and not only the options in memory.
TEST(FrameProgramStartup, SkippingTheIntroIsCountedInTheOptionsFile) {
    ProgramEnvironment env;
    ASSERT_EQ(env.Start(), 0);
    const std::string options = (env.UserFolder() / "Options.dat").string();
    OptionsRecord record;

    // Watched to the end: the file is left alone.
    FinishIntroVideos(1);
    ASSERT_TRUE(LoadOptionsFile(options, record));
    EXPECT_EQ(record.introViews, 0);

    // Skipped: one more skip, written at once.
    FinishIntroVideos(0);
    ASSERT_TRUE(LoadOptionsFile(options, record));
    EXPECT_EQ(record.introViews, 1);
    // Memory and file must agree, or a later save of the options would put the old count back.
    EXPECT_EQ(GetProgramOptions().options.introViews, 1);
}

// Every shutdown step has to accept that its system was never created. The result is still 0, and
// the log holds the shutdown lines and nothing else.
TEST(FrameProgramStartup, ShutdownWithNothingCreatedWritesEveryLine) {
    ProgramEnvironment env;
    EXPECT_EQ(ShutdownGame(), 0);
    EXPECT_EQ(env.LogLines(), ExpectedShutdownLines());
}

}  // namespace
