// The title screen and the main menu: the title blocks, the hidden mode without gravity, the
// sweep, the way into every screen and back, the files written on leaving, and the credits'
// web pages handed to the desktop.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "puzzle/game/menus.h"
#include "puzzle/sim/soft_body.h"
#include "tests/puzzle/game/game_support.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

using PuzzleGameMenus = GameScreenTest;

// Where a title block shows on the 640 by 480 screen (title camera 30, 2, 32).
std::pair<int, int> ScreenOf(const TitleBlock& block) {
    return {int(320 + 320 * (block.position.x - 30) / 32),
            int(240 - 320 * (block.position.y - 2) / 32)};
}

void ClickAt(int x, int y) {
    ApplyFrame(ScriptFrame{{}, x, y, true});
    UpdateTitleScreen();
    ApplyFrame(ScriptFrame{{}, x, y, false});
    UpdateTitleScreen();
}

}  // namespace

TEST_F(PuzzleGameMenus, TitleBlocksSpellTheNameOnScreen) {
    SetUpTitleScreen();
    const TitleScreenState& t = TitleScreen();
    int cells = 0;
    for (int i = 0; i < TitleRows; ++i)
        for (int j = 0; j < TitleColumns; ++j) cells += TitleBitmapCell(i, j) ? 1 : 0;
    EXPECT_EQ(t.blockCount, cells);
    EXPECT_GT(cells, 60);
    for (int i = 0; i < t.blockCount; ++i) {
        const auto [x, y] = ScreenOf(t.blocks[i]);
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 630);
        EXPECT_GT(y, 80);
        EXPECT_LT(y, 290);  // above the menu
        EXPECT_EQ(t.blocks[i].slot, TitleBlockSlot);
    }
    const std::set<int> sequence(std::begin(AccessSequence), std::end(AccessSequence));
    EXPECT_EQ(sequence.size(), size_t(AccessSteps));
    for (int index : AccessSequence) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, t.blockCount);
    }
}

TEST_F(PuzzleGameMenus, FourClicksSwitchGravityOffAndAStrayClickStartsOver) {
    ListenToSounds();
    SetUpTitleScreen();
    TitleScreenState& t = TitleScreen();
    const auto click = [&](int step) {
        const auto [x, y] = ScreenOf(t.blocks[AccessSequence[step]]);
        ClickAt(x, y);
    };
    click(0);
    click(1);
    EXPECT_EQ(t.sequenceStep, 2);
    EXPECT_EQ(t.blocks[AccessSequence[1]].slot, AccessBlockSlot);
    EXPECT_EQ(ChannelsPlaying(SoundPoints), 1);
    ClickAt(320, 400);  // anywhere else
    EXPECT_EQ(t.sequenceStep, 0);
    EXPECT_EQ(t.blocks[AccessSequence[0]].slot, TitleBlockSlot);
    EXPECT_EQ(t.blocks[AccessSequence[1]].slot, TitleBlockSlot);
    click(1);  // out of order: starts over too
    EXPECT_EQ(t.sequenceStep, 0);

    for (int step = 0; step < 3; ++step) click(step);
    EXPECT_EQ(ChannelsPlaying(SoundLevelUp), 0);
    EXPECT_EQ(t.noGravity, 0);
    click(3);
    EXPECT_EQ(t.noGravity, 1);
    EXPECT_EQ(Sim().materials[BlockMaterial].gravity, 0.0f);
    EXPECT_EQ(ChannelsPlaying(SoundLevelUp), 1);
    // A later stray click resets the blocks but not the mode; the next set-up ends the mode.
    ClickAt(320, 400);
    EXPECT_EQ(t.noGravity, 1);
    EXPECT_EQ(t.blocks[AccessSequence[3]].slot, TitleBlockSlot);
    SetUpTitleScreen();
    EXPECT_EQ(t.noGravity, 0);
    EXPECT_FLOAT_EQ(Sim().materials[BlockMaterial].gravity, 0.001f);
}

TEST_F(PuzzleGameMenus, SweepCrossesTheTitleInAbout14Seconds) {
    SetUpTitleScreen();
    TitleScreenState& t = TitleScreen();
    ApplyFrame(ScriptFrame{});
    int steps = 0;
    bool lit = false;
    do {
        Script::Current().now += 21;  // one animation step a frame
        UpdateTitleScreen();
        ++steps;
        for (int i = 0; i < t.blockCount; ++i) lit = lit || t.blocks[i].hovered;
    } while (t.sweep != -4.0f && steps < 2000);
    // 688 steps of 0.75 carry it from -4 to 512; the next one starts it over.
    EXPECT_EQ(steps, 689);
    EXPECT_TRUE(lit);
}

TEST_F(PuzzleGameMenus, LeavingWritesAllThreeFiles) {
    Script::Current().next = Frames(Tap(SDLK_ESCAPE));
    RunMainMenu();
    EXPECT_FALSE(Video().quit);
    EXPECT_EQ(std::filesystem::file_size(ColourFileName), ColourFileSize);
    EXPECT_EQ(std::filesystem::file_size(SettingsFileName), SettingsFileSize);
    EXPECT_EQ(std::filesystem::file_size(ScoreFileName), ScoreFileSize);
}

TEST_F(PuzzleGameMenus, EveryScreenIsReachedFromTheMenuAndLeftWithEscape) {
    std::vector<ScriptFrame> frames = Idle(2);
    // Credits, with a click on the "SDL" button; options; high scores; tutorial; new game.
    frames = Then(frames, Then(Tap(SDLK_c), Then(Click(215, 440), Tap(SDLK_ESCAPE))));
    for (int key : {SDLK_o, SDLK_h, SDLK_t, SDLK_s})
        frames = Then(frames, Then(Tap(key), Then(Idle(2), Tap(SDLK_ESCAPE))));
    frames = Then(frames, Tap(SDLK_ESCAPE));
    auto list = Frames(frames);
    std::set<std::string> seen;
    Script::Current().next = [&] {
        for (const DrawnLine& line : Script::Current().lastLines) seen.insert(line.text);
        return list();
    };
    RunMainMenu();
    EXPECT_FALSE(Video().quit) << "the script ran out before the player left";
    // Every frame was used but the last: the release of the Escape that left.
    EXPECT_EQ(Script::Current().frames, int(frames.size()) - 1);
    for (const char* text :
         {"Pelmoran verze 1.16", "Titulky", "Navrh/Programovani", "Upravit ovladani  ",
          "Stredni-nej. score", "  Ovladate tu  ", "Obtiznost "})
        EXPECT_EQ(seen.count(text), 1u) << text;
    ASSERT_EQ(Script::Current().addresses.size(), 1u);
    EXPECT_EQ(Script::Current().addresses[0], SdlWebAddress);
    EXPECT_TRUE(std::filesystem::exists(ScoreFileName));
}

TEST_F(PuzzleGameMenus, WebPagesGoToTheOpenerAsOneArgumentWithoutAShell) {
    // A stand-in "xdg-open" early on the path writes down the arguments it was given.
    const std::filesystem::path opener = folder_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \""
                          << (folder_ / "got").string() << ".tmp\" && mv \""
                          << (folder_ / "got").string() << ".tmp\" \"" << (folder_ / "got").string()
                          << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (folder_.string() + ":" + savedPath).c_str(), 1);
    const std::string address = "http://x.example/a b;touch " + (folder_ / "pwned").string();
    LaunchWebBrowser(address.c_str());
    ::setenv("PATH", savedPath.c_str(), 1);

    const std::filesystem::path got = folder_ / "got";
    for (int i = 0; i < 250 && !std::filesystem::exists(got); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(got);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1|" + address);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
}
