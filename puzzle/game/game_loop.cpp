/*
 * Runs play frame by frame: RunGame starts a game, calls RunGameFrame until it returns false, then
 * enters the score and either starts again or returns. What outlives a frame sits in shared
 * objects: GameLoop() holds phase, clock and hint counter, Sim().game the game, Widgets() the
 * buttons. A frame rebuilds the buttons, reads input through Driver(), lets the buttons change the
 * phase, runs the due steps and then draws the result. StartGame must come before the first frame,
 * because it sets the clock and phase and, for the software renderer, saves the background that
 * later frames restore.
 */
#include "puzzle/game/game_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/menus.h"
#include "puzzle/game/screens.h"
#include "puzzle/game/world_draw.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/io/screenshot.h"
#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

// ---------------------------------------------------------------------------------------------
// Screen driver

namespace {

// A plain function matches the driver's pointer type even where SDL declares its own functions
// with a special calling convention.
uint32_t SdlTicks() {
    return SDL_GetTicks();
}

void ReadSdlInput(bool joystick) {
    // Events go first: SDL brings its key and mouse state up to date only while events are pumped.
    PollEvents();
    ReadKeyboard();
    ReadMouse();
    if (joystick) ReadJoystick();
}

ScreenDriver RealDriver() {
    ScreenDriver driver;
    driver.ticks = SdlTicks;
    driver.readInput = ReadSdlInput;
    driver.endFrame = EndFrame;
    driver.openAddress = LaunchWebBrowser;
    driver.textObserver = nullptr;
    return driver;
}

}  // namespace

ScreenDriver& Driver() {
    // Built on first use, so a screen can draw text or read the clock without any set-up call.
    static ScreenDriver driver = RealDriver();
    return driver;
}

void UseRealScreenDriver() {
    Driver() = RealDriver();
}

void ScreenText(const char* format, int x, int y, int size, float red, float green, float blue,
                float alpha, std::initializer_list<TextArg> args) {
    // The string must outlive the DrawText call below, which receives only a pointer to its
    // characters.
    const std::string line =
        FormatText(format, std::span<const TextArg>(args.begin(), args.size()));
    // The observer gets x and y with their placement bits still in them, not the final pixel
    // position.
    if (Driver().textObserver != nullptr) Driver().textObserver(line.c_str(), x, y);
    DrawText("/s", x, y, size, red, green, blue, alpha, line.c_str());
}

void DrawControlLines(const ControlLine* lines, int count, int top, const KeyBindings& keys) {
    // An unused control is -1 and gives an empty name, so both values can be passed for a line
    // with one "/s" or none.
    const auto name = [&keys](int control) {
        return control >= 0 && control < ControlCount ? KeyName(keys[size_t(control)]) : "";
    };
    for (int i = 0; i < count; ++i)
        ScreenText(lines[i].text, TextCentreOnScreen, top + 12 * i, 12, 1.0f, 1.0f, 1.0f, 1.0f,
                   {name(lines[i].control1), name(lines[i].control2)});
}

// ---------------------------------------------------------------------------------------------
// Step clock and small rules

bool TakeStep(StepClock& clock, uint32_t now, int stepsThisFrame) {
    // Steps left over stay in the clock, because due moves only when a step is taken. With due at
    // 1000 and now at 1065, three steps run (due 1020, 1040, 1060) and the last 5 ms wait for a
    // later frame. A difference above 0x80000000 means that due lies ahead of now, and no step
    // runs.
    if (stepsThisFrame >= MaxStepsPerFrame) return false;
    // Unsigned difference: right across the wrap of the 32-bit millisecond clock.
    if (now - clock.due <= StepMilliseconds || now - clock.due > 0x80000000u) return false;
    clock.due += StepMilliseconds;
    return true;
}

void CatchUpShownScore(GameState& game) {
    if (game.shownScore >= game.score) return;
    // Widened to 64 bits so that the difference of two ints cannot overflow.
    const int64_t ahead = int64_t(game.score) - int64_t(game.shownScore);
    // The rise shrinks with the distance: 1500 points behind takes five steps of 100, then, at
    // exactly 1000 behind, goes on in steps of 25. Each larger rise is under its own threshold, so
    // it cannot pass the score.
    int rise = 25;
    if (ahead > 1000000)
        rise = 100000;
    else if (ahead > 100000)
        rise = 10000;
    else if (ahead > 10000)
        rise = 1000;
    else if (ahead > 1000)
        rise = 100;
    game.shownScore += rise;
    PlaySound(SoundPoints, 1.0f);
}

float BannerAlpha(int bannerTimer) {
    // A tent with its peak of 2 at timer 100, cut off at 1: timer 175 gives 25 / 50 = 0.5, timer
    // 100 gives 2 and so 1, timer 25 gives 0.5 again. Timers above 200 come out negative and are
    // clamped to 0.
    const float a = static_cast<float>(100 - std::abs(100 - bannerTimer)) / 50.0f;
    return std::clamp(a, 0.0f, 1.0f);
}

int InsertHighScore(ScoreTable& table, int level, int score, int bestCombo) {
    // Climbs from the last rank while the score is at least the entry above, which relies on the
    // table being sorted from high to low. With entries 900, 500, 500 at the bottom, a score of
    // 500 stops just below the 900.
    int rank = ScoreRanks;
    while (rank > 0 && score >= table.scores[size_t(rank - 1)]) --rank;
    if (rank >= ScoreRanks) return ScoreRanks;
    // Runs from the bottom up so that each entry is copied before it is overwritten; the last one
    // drops out. For rank 9 the loop does nothing and the last entry is simply replaced.
    for (int r = ScoreRanks - 2; r >= rank; --r) {
        table.names[size_t(r + 1)] = table.names[size_t(r)];
        table.levels[size_t(r + 1)] = table.levels[size_t(r)];
        table.scores[size_t(r + 1)] = table.scores[size_t(r)];
        table.bonuses[size_t(r + 1)] = table.bonuses[size_t(r)];
    }
    table.levels[size_t(rank)] = level;
    table.scores[size_t(rank)] = score;
    table.bonuses[size_t(rank)] = bestCombo;
    return rank;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

constexpr float Grey = 0.75f;

// A number of the side panel: the dim pattern of eights, then the value over it.
void PanelNumber(const char* pattern, int value, int x, int y, int size) {
    // The position is combined by bits, so x must stay within the low 16 bits. Both texts end at
    // the same x, which puts the value's digits over the rightmost eights.
    const int placement = TextRightAligned | TextDigits | x;
    ScreenText(pattern, placement, y, size, 0.0f, 0.125f, 0.0f, 1.0f);
    ScreenText("/i", placement, y, size, 0.0f, 1.0f, 0.0f, 1.0f, {value});
}

// first and last are hint counter values, both included. lineCount matters because rows left out
// of the initializer have a null text and must not be drawn.
struct HintPage {
    int first;
    int last;
    int lineCount;
    ControlLine lines[4];
};

// The byte 0xFA stands in the hint as it always has; the font has no picture for it.
const HintPage HintPages[] = {
    {0, 399, 3, {{"  Ovladate tu  "}, {"cast ktera je"}, {"ohranicena zelene"}}},
    {400,
     799,
     4,
     {{"  Muzete s ni  "},
      {"pohybovat do stran "},
      {"pomoci /s ", ControlLeft},
      {"-a- /s ", ControlRight}}},
    {800,
     1199,
     3,
     {{" nahoru a dolu "}, {" \xFAp,oci /s -a- ", ControlUp}, {"   /s  ", ControlDown}}},
    {1200,
     1599,
     3,
     {{"  ,uzete rotovat  "},
      {"  a to pomoci "},
      {"   /s -a- /s  ", ControlRotateLeft, ControlRotateRight}}},
    {1600,
     1999,
     4,
     {{"Manevrujte s bloky"}, {"tak, ze se 3 bloky"}, {"stejne barvy budou"}, {"   dotykat  "}}},
    {2000, 2399, 3, {{"  preskocit na "}, {"  dalsi muzete "}, {"pomoci /s ", ControlDrop}}},
    {2400, 2799, 2, {{"Spustte tutorial"}, {"pro dalsi informace "}}},
};

// Belongs to the counter range from ReminderShowFirst to ReminderShowLast, well after the last
// page above.
const ControlLine ReminderLines[3] = {
    {" Zmacknete "},
    {"  /s ci /s ", ControlRotateLeft, ControlRotateRight},
    {"pro rotaci bloku"},
};

constexpr int HintTop = 155;

}  // namespace

void DrawSidePanel(const SidePanelLook& look) {
    const GameState& game = Sim().game;
    ScreenText("Dalsi blok", TextCentred | 113, look.nextBlockY, 12, 1.0f, 1.0f, 1.0f, 1.0f);
    ScreenText("Pokles", TextCentred | 508, 440, 12, 1.0f, 1.0f, 1.0f, 1.0f);
    ScreenText("Bonus", TextCentred | 583, 440, 12, 1.0f, 1.0f, 1.05f, 1.0f);
    if (look.showGameType)
        ScreenText(game.gameType == GameTypeUltra ? "Ultra mod " : "Normal mod ",
                   TextRightAligned | 192, 428, 12, Grey, Grey, Grey, 1.0f);
    ScreenText(look.difficultyLabel, TextRightAligned | 192, 440, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    PanelNumber("888", game.level, 192, 460, 16);
    ScreenText(" Body ", TextCentred | 96, 256, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    // Shows the score that is still catching up, not game.score, so the number climbs over several
    // steps after points are won.
    PanelNumber(look.scorePattern, game.shownScore, 192, 272, look.scoreSize);
    ScreenText("Bonus", TextCentred | 96, 296, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    PanelNumber("88888", game.combo, 192, 312, 24);
    ScreenText("Velky bonus", TextCentred | 96, 336, 12, 1.0f, 1.0f, 1.0f, 1.0f);
    PanelNumber("88888", game.bestCombo, 192, 348, 16);
}

void DrawPlayField() {
    DrawGameBars();
    RebuildSteeredMarks();
    DrawBodies();
    DrawJoints();
    DrawBodyLightning();
    DrawNextPiece({-1.0f, 15.0f, 0.0f});
}

void DrawHints(int hintCounter, int rotated, const KeyBindings& keys) {
    // The page ranges follow each other without overlap, so the first match is the only one. From
    // 2800 to 4050 neither a page nor the reminder shows.
    for (const HintPage& page : HintPages) {
        if (hintCounter >= page.first && hintCounter <= page.last) {
            DrawControlLines(page.lines, page.lineCount, HintTop, keys);
            return;
        }
    }
    if (hintCounter >= ReminderShowFirst && hintCounter <= ReminderShowLast && !rotated)
        DrawControlLines(ReminderLines, 3, HintTop, keys);
}

void DrawBanners(int phase, bool noGravity) {
    GameState& game = Sim().game;
    if (game.gameOver) {
        // The step loop keeps counting the timer down, and this lifts it back to 100 in every
        // frame. That also keeps it within the limit of 150 below which RunGameFrame accepts a key
        // to leave.
        game.bannerTimer = std::max(game.bannerTimer, 100);  // the banner stays once shown
        const float a = BannerAlpha(game.bannerTimer);
        ScreenText("KONEC HRY", TextCentreOnScreen, 232, 24, 1.0f, 1.0f, 1.0f, a);
        ScreenText("  Zmacknete klavesu  ", TextCentreOnScreen, 256, 10, 1.0f, 1.0f, 1.0f, a);
    } else if (game.bannerTimer > 0 && !game.paused) {
        const float a = BannerAlpha(game.bannerTimer);
        ScreenText("Level /i", TextCentreOnScreen, 232, 24, 1.0f, 1.0f, 1.0f, a, {game.level});
        // Level 1 has no bonus line; level 4, for example, shows 3000.
        if (game.level != 1)
            ScreenText("Bonus  /i   bodu ", TextCentreOnScreen, 256, 16, 1.0f, 1.0f, 1.0f, a,
                       {(game.level - 1) * 1000});
        if (noGravity)
            ScreenText("Bez gravitace", TextCentreOnScreen, 272, 12, Grey, Grey, Grey, a);
    } else if (game.paused) {
        // Shown at full strength: the banner timer has usually run out by the time of a pause.
        if (phase == PhasePlaying)
            ScreenText("PAUZA ", TextCentreOnScreen, 240, 16, 0.0f, 1.0f, 0.0f, 1.0f);
        else if (phase == PhaseQuitQuestion)
            ScreenText("Konec hry?", TextCentreOnScreen, 224, 16, 1.0f, 1.0f, 0.0f, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// The game

GameLoopState& GameLoop() {
    // One state serves all games of the program, so fields that StartGame leaves alone, such as
    // rotated, carry over into a restarted game.
    static GameLoopState state;
    return state;
}

namespace {

bool KeyWentDown(const InputState& input, int key) {
    // True only in the frame where the key goes from up to down; a held key does not count again.
    // Key numbers outside the table count as not pressed.
    return key >= 0 && key < KeyCount && input.keys[size_t(key)] &&
           !input.previousKeys[size_t(key)];
}

bool AnyKeyWentDown(const InputState& input) {
    for (int k = 0; k < KeyCount; ++k)
        if (KeyWentDown(input, k)) return true;
    return false;
}

// The first play shows the hints; the score file marks that a game was played before.
void MarkFirstPlay(GameLoopState& loop) {
    // Only the file's existence is tested. Since the first game creates it, a restart in the same
    // run already skips the hint pages. If it cannot be created, the counter keeps its value and
    // the hints can appear again next time.
    if (std::FILE* file = std::fopen(ScoreFileName, "rb")) {
        std::fclose(file);
        loop.hintCounter = HintsSkipped;
        return;
    }
    if (std::FILE* file = std::fopen(ScoreFileName, "wb")) {
        std::fputc(1, file);
        std::fclose(file);
    }
}

void AddGameWidgets(int phase) {
    // The list is rebuilt in every frame, and other code knows the widgets by index: 0 leaves, 1
    // pauses, 2 is the spacer, 3 and 4 answer the quit question. Keep this order, because Fired
    // and the captured widget depend on it.
    Widgets().count = 0;
    const int state = phase == PhaseQuitQuestion ? WidgetInert : WidgetNormal;
    AddWidget("Pryc", "", WidgetButton, 4, 1, 0, 0, 16, 1, 1, 1, SDLK_ESCAPE, 0, state, 0, nullptr,
              0, 0, 0, 0, 0, nullptr, -1);
    // Bound straight to the game's paused flag, so pausing happens inside UpdateWidgets and needs
    // no Fired check.
    AddWidget("Pauza", "", WidgetToggle, 5, 1, 560, 0, 16, 1, 1, 1, SDLK_p, 0, state, 0,
              &Sim().game.paused, 0, 0, 0, 0, 0, ToggleValue, -1);
    AddSpacerWidget();
    if (phase == PhaseQuitQuestion) {
        AddWidget("Ano", "", WidgetButton, 3, 1, 272, 240, 16, 1, 1, 1, SDLK_y, 0, WidgetNormal, 0,
                  nullptr, 0, 0, 0, 0, 0, nullptr, -1);
        AddWidget("Ne", "", WidgetButton, 2, 1, 336, 240, 16, 1, 1, 1, SDLK_n, 0, WidgetNormal, 0,
                  nullptr, 0, 0, 0, 0, 0, nullptr, -1);
    }
}

// Takes a button's activated flag.
bool Fired(int index) {
    WidgetModule& m = Widgets();
    // Without the question the list has three widgets, and entries 3 and 4 may still hold buttons
    // from an earlier frame; their flags must not be read.
    if (index >= m.count) return false;
    Widget& w = m.list[size_t(index)];
    if (!w.activated) return false;
    w.activated = 0;
    return true;
}

void DrawGameBackground() {
    if (Video().openGL) {
        ClearFrame();
        DrawBackground(SlotGameBackground);
        DrawWell();
    } else {
        RestoreBackground();
    }
}

}  // namespace

void StartGame() {
    GameLoopState& loop = GameLoop();
    MarkFirstPlay(loop);
    const GameSettings& settings = Files().settings;
    GameState& game = Sim().game;
    game.gameType = settings.gameType;
    game.colourCount = settings.colourCount;
    game.dropRequest = 0;
    game.room = 1;
    StartPuzzleGame(static_cast<uint32_t>(std::time(nullptr)));
    // Taken after the world is set up, so the time spent on that is not caught up as steps.
    loop.clock.due = Driver().ticks();
    // The previous game ended in PhaseLeaving, and RunGameFrame would return at once if that were
    // kept.
    loop.phase = PhasePlaying;
    // The software renderer draws background and well once and saves them; DrawGameBackground then
    // restores the copy in each frame.
    if (!Video().openGL) {
        BeginView(0, 0, 640, 480);
        ClearFrame();
        DrawBackground(SlotGameBackground);
        DrawWell();
        SaveBackground();
    }
    ResetWidgets();
}

bool RunGameFrame() {
    GameLoopState& loop = GameLoop();
    if (loop.phase == PhaseLeaving || Video().quit) return false;
    SimState& sim = Sim();
    GameState& game = sim.game;
    const GameSettings& settings = Files().settings;
    const InputState& input = Input();

    BeginView(0, 0, 640, 480);
    AddGameWidgets(loop.phase);
    Driver().readInput(true);
    UpdateWidgets();

    // Once the game-over banner has fully faded in, any key acts as a press of the leave button.
    // This comes after UpdateWidgets so that the flag is there for Fired just below.
    if (game.gameOver && game.bannerTimer <= 150 && AnyKeyWentDown(input))
        Widgets().list[0].activated = 1;
    if (Fired(0)) {
        if (game.gameOver) {
            loop.phase = PhaseLeaving;
        } else {
            // The pause stops the game under the question. The answer buttons join the list in the
            // next frame, so Fired(3) and Fired(4) find nothing in this one.
            game.paused = 1;
            loop.phase = PhaseQuitQuestion;
        }
    }
    if (Fired(3)) loop.phase = PhaseLeaving;
    if (Fired(4)) {
        loop.phase = PhasePlaying;
        game.paused = 0;
    }

    // Read once per frame: all steps of the frame steer with the same controls.
    const PieceControls controls = ReadPieceControls(input, settings.keys, settings.joys);
    // The clock is read anew for each step, so time spent in the steps themselves counts too.
    for (int steps = 0; TakeStep(loop.clock, Driver().ticks(), steps); ++steps) {
        if (game.bannerTimer > 0) --game.bannerTimer;
        CatchUpShownScore(game);
        // Only the simulation stops here; steps are still taken during a pause. Otherwise a
        // ten-second pause would leave about 500 steps to catch up. With levelDelay set, play also
        // waits for the banner to end: a timer of 200 holds it for 200 steps, or 4 seconds.
        if (!game.gameOver && !game.paused && (game.bannerTimer == 0 || !settings.levelDelay)) {
            PuzzleTick();
            SteerPiece(controls);
        }
    }

    DrawGameBackground();
    if (!game.paused) DrawPlayField();
    DrawFloatingTexts();

    // Only a rotation inside this window counts: one at counter 3000 suppresses the reminder, one
    // made during the hint pages does not.
    if (loop.hintCounter >= ReminderWatchFirst && loop.hintCounter <= ReminderWatchLast &&
        (controls.rotateLeft || controls.rotateRight))
        loop.rotated = 1;
    DrawHints(loop.hintCounter, loop.rotated, settings.keys);
    // Counts drawn frames, not 20 ms steps, so how long a hint stays depends on the frame rate. It
    // stands still during a pause and stops one past the last reminder frame.
    if (!game.paused && loop.hintCounter < HintCounterEnd) ++loop.hintCounter;

    const bool noGravity = TitleScreen().noGravity != 0;
    DrawBanners(loop.phase, noGravity);
    SidePanelLook look;
    look.difficultyLabel = DifficultyFor(game.colourCount).label;
    DrawSidePanel(look);
    DrawWidgets();
    // Taken after the widgets but before the cursor is drawn and the frame is ended.
    if (KeyWentDown(input, SDLK_F8)) SaveScreenshot();
    DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
    Driver().endFrame();
    return loop.phase != PhaseLeaving && !Video().quit;
}

void RunGame() {
    GameLoopState& loop = GameLoop();
    loop.hintCounter = 0;
    loop.rotated = 0;
    // Each pass is one whole game. Hint counter and rotated flag are reset before the loop, not
    // for each restart.
    while (true) {
        StartGame();
        while (RunGameFrame()) {
        }
        ResetWidgets();
        // A game without gravity is a game of its own: no high score.
        if (TitleScreen().noGravity) return;

        GameState& game = Sim().game;
        const int table =
            std::clamp(ScoreTableIndex(game.gameType, game.colourCount), 0, ScoreTableCount - 1);
        // Runs however the game ended, so a game left through the quit question can place too. A
        // rank of 10, for a score that did not place, is passed on to the high-score screen.
        const int rank =
            InsertHighScore(Files().scores[size_t(table)], game.level, game.score, game.bestCombo);
        RunHighScoreScreen(table, rank, 1);
        // Index 1 here is in the list the high-score screen left behind, not the pause toggle, so
        // the flag must be read before ResetWidgets clears it. On a restart, StartGame does the
        // clearing.
        if (Widgets().list[1].activated && !Video().quit) continue;  // "Restart"
        ResetWidgets();
        return;
    }
}
