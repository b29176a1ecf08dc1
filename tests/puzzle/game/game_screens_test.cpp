// The menu screens under scripted input: the new-game choices, the high-score tables with their
// selectors and the name entry after a game, the combo rating, key and joystick binding on the
// options screen, and the colour editor's sliders.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include "puzzle/game/screens.h"
#include "tests/puzzle/game/game_support.h"

namespace {

using PuzzleGameScreens = GameScreenTest;

const DrawnLine* LineAt(int x, int y) {
    for (const DrawnLine& l : Script::Current().lastLines)
        if (l.x == x && l.y == y) return &l;
    return nullptr;
}

}  // namespace

TEST_F(PuzzleGameScreens, NewGameHotKeysChooseDifficultyAndType) {
    GameSettings& settings = Files().settings;
    ASSERT_EQ(settings.colourCount, 6);
    Script::Current().next = Frames(Then(Tap(SDLK_x), Then(Tap(SDLK_u), Tap(SDLK_ESCAPE))));
    RunNewGameScreen();
    EXPECT_EQ(settings.colourCount, 8);
    EXPECT_EQ(settings.gameType, GameTypeUltra);
    EXPECT_FALSE(Video().quit);
    EXPECT_TRUE(Script::Current().Shown("Obtiznost "));
    // Kept for the next start.
    ASSERT_TRUE(WriteSettingsFile(settings));
    GameSettings read;
    ASSERT_TRUE(ReadSettingsFile(read));
    EXPECT_EQ(read.colourCount, 8);
    EXPECT_EQ(read.gameType, GameTypeUltra);
}

TEST_F(PuzzleGameScreens, HighScoresFromTheMenuFollowTheSettingsAndTheSelectors) {
    Files().scores[6].scores[0] = 777777;
    Files().scores[1].scores[0] = 123456;
    std::vector<std::string> headings;
    auto frames = Frames(Then(Idle(1), Then(Tap(SDLK_h), Then(Tap(SDLK_u), Tap(SDLK_ESCAPE)))));
    Script::Current().next = [&] {
        const DrawnLine* heading = LineAt(40, 106);
        const DrawnLine* top = LineAt(TextRightAligned | 472, 160);
        if (heading != nullptr && top != nullptr)
            headings.push_back(heading->text + " " + LineAt(40, 90)->text + top->text);
        return frames();
    };
    RunHighScoreScreen(ChooseScoreTable, ScoreRanks, 0);
    ASSERT_GE(headings.size(), 3u);
    // Medium, Normal from the settings: table 1; then Hard and Ultra: table 6.
    EXPECT_EQ(headings.front(), "Stredni-nej. score Normal mod 123,456");
    EXPECT_EQ(headings.back(), "Tezky-nej. score Ultra mod 777,777");
    // Choosing on this screen leaves the settings alone.
    EXPECT_EQ(Files().settings.colourCount, 6);
    EXPECT_EQ(Widgets().list[0].activated, 0);  // reset on the way out
}

TEST_F(PuzzleGameScreens, NewHighScoreStartsWithTheLastNameSelected) {
    GameSettings& settings = Files().settings;
    settings.playerName = MakePlayerName("Karel");
    ScoreTable& table = Files().scores[2];
    table.names[3] = MakePlayerName("Stary");
    Sim().game.colourCount = 7;
    Sim().game.bestCombo = 100;

    std::vector<std::string> names;
    auto frames =
        Frames(Then(Idle(1), Then(Tap(SDLK_z), Then(Tap(SDLK_RETURN), Tap(SDLK_ESCAPE)))));
    Script::Current().next = [&] {
        names.push_back(table.names[3].data());
        return frames();
    };
    RunHighScoreScreen(2, 3, 1);
    // The field shows the offered name at once; one letter replaces all of it.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[1], "Karel");
    EXPECT_STREQ(table.names[3].data(), "z");
    EXPECT_STREQ(settings.playerName.data(), "z");
    EXPECT_TRUE(Script::Current().Shown("Mas vysoke score!    "));
    EXPECT_TRUE(Script::Current().Shown("   Dobre  "));
    // After a game the flags stay for the game loop: " Ok ", not "Restart".
    EXPECT_EQ(Widgets().list[0].activated, 1);
    EXPECT_EQ(Widgets().list[1].activated, 0);
}

TEST(PuzzleGameScreenRules, ComboRatings) {
    const struct {
        int bestCombo, colours;
        const char* title;
        bool lines;
    } cases[] = {
        {100, 6, "   Dobre  ", false},
        {100 + 25 * 60, 6, "   Skvele  ", false},
        {100 + 25 * 59, 6, "   Dobre  ", false},
        {100 + 25 * 119, 8, "   Elitni  ", false},
        {3100, 8, "Brimvak combo", true},
        {100 + 25 * 659, 8, "Brimvak combo", true},
        {100 + 25 * 660, 8, "Zeltorin combo!!!", true},
        {100 + 25 * 4 * 80, 5, "   Mega   ", false},
    };
    for (const auto& c : cases) {
        const ComboRating r = RateCombo(c.bestCombo, c.colours);
        EXPECT_STREQ(r.title, c.title) << c.bestCombo << " " << c.colours;
        EXPECT_EQ(r.lines != nullptr, c.lines) << c.bestCombo;
    }
}

TEST_F(PuzzleGameScreens, OptionsBindKeysAndJoystickButtons) {
    GameSettings& settings = Files().settings;
    const int32_t oldRight = settings.keys[ControlRight];
    std::vector<ScriptFrame> frames;
    // "Vlevo": click its button, press A.
    frames = Then(Click(330, 100), Tap(SDLK_a));
    // "Vpravo": click, then an unnamed key ends the wait without a change.
    frames = Then(frames, Then(Click(330, 116), Tap(SDLK_F1)));
    // "Rot. vlevo" of the joystick: click, then joystick button 2 (pressed in the next frame).
    frames = Then(frames, Then(Click(490, 165), Idle(2)));
    // The level-delay toggle.
    frames = Then(frames, Then(Click(50, 292), Idle(1)));
    frames = Then(frames, Tap(SDLK_ESCAPE));
    auto list = Frames(frames);
    // Frames 4 and 5 click "Vpravo", 6 presses F1; 8 and 9 click the joystick button and 10
    // holds joystick button 2.
    size_t index = 0;
    bool waitingBeforeF1 = false, waitingAfterF1 = true;
    Script::Current().next = [&] {
        Input().joystick.fill(0);
        if (index == 10) Input().joystick[JoyButton0 + 2] = 1;
        if (index == 6) waitingBeforeF1 = Widgets().list[2].activated != 0;
        if (index == 7) waitingAfterF1 = Widgets().list[2].activated != 0;
        ++index;
        return list();
    };
    RunOptionsScreen();
    EXPECT_EQ(settings.keys[ControlLeft], SDLK_a);
    EXPECT_EQ(settings.keys[ControlRight], oldRight);
    EXPECT_TRUE(waitingBeforeF1);
    EXPECT_FALSE(waitingAfterF1);
    EXPECT_EQ(settings.joys[ControlRotateLeft], 2);
    EXPECT_EQ(settings.levelDelay, 0);
    // The screen shows the names of the bound keys and the joystick button numbers.
    const DrawnLine* left = LineAt(320, 96);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text, "A");
    ASSERT_NE(LineAt(320, 112), nullptr);
    EXPECT_EQ(LineAt(320, 112)->text, "Prava");
    ASSERT_NE(LineAt(480, 160), nullptr);
    EXPECT_EQ(LineAt(480, 160)->text, "Tlac.  2");
}

TEST(PuzzleGameScreenRules, CaptureTakesTheLastNamedKeyDown) {
    InitKeyNames();
    InputState input;
    int32_t binding = SDLK_LEFT;
    EXPECT_FALSE(CaptureKey(input, binding));
    input.keys[SDLK_F1] = 1;
    EXPECT_TRUE(CaptureKey(input, binding));
    EXPECT_EQ(binding, SDLK_LEFT);
    input.keys[SDLK_b] = 1;
    input.keys[SDLK_KP8] = 1;  // no name: never a binding
    input.keys[SDLK_SPACE] = 1;
    EXPECT_TRUE(CaptureKey(input, binding));
    EXPECT_EQ(binding, SDLK_b);
}

TEST_F(PuzzleGameScreens, ColourEditorSlidersAndDefaults) {
    BlockColours& colours = Files().colours;
    // Colour 3 chosen by its hot key; red dragged to the right end, green to the middle, blue to
    // the left end; then colour 1 back to its default after changing it.
    std::vector<ScriptFrame> frames = Tap(SDLK_3);
    frames = Then(frames, {ScriptFrame{{}, 319, 80, true}, ScriptFrame{{}, 192, 140, true},
                           ScriptFrame{{}, 64, 200, true}, ScriptFrame{{}, 64, 200, false}});
    frames = Then(frames, Tap(SDLK_1));
    frames = Then(frames, {ScriptFrame{{}, 100, 80, true}, ScriptFrame{{}, 100, 80, false}});
    std::vector<uint32_t> afterDrag;
    frames = Then(frames, Idle(1));
    frames = Then(frames, Then(Tap(SDLK_d), Tap(SDLK_ESCAPE)));
    auto list = Frames(frames);
    size_t index = 0;
    Script::Current().next = [&] {
        if (index == 10) afterDrag.push_back(colours[0]);
        ++index;
        return list();
    };
    RunColourEditor();
    EXPECT_EQ(colours[2] >> 8, 0xFF8000u);                          // 255, 128, 0
    EXPECT_EQ(colours[2] & 0xFF, DefaultBlockColours()[2] & 0xFF);  // alpha untouched
    ASSERT_EQ(afterDrag.size(), 1u);
    EXPECT_EQ(ColourComponent(afterDrag[0], 0), 32);  // 36 rounds down to 32
    EXPECT_EQ(colours[0], DefaultBlockColours()[0]);
    EXPECT_EQ(SliderValue(247), 240);
    EXPECT_EQ(SliderValue(248), 255);
    EXPECT_EQ(SliderValue(15), 0);
}
