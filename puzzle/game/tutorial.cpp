/*
 * Runs a scripted tutorial in which one step counter selects the text and arrow, decides when the
 * physics runs and pushes the piece about. RunTutorial sets up the scene, repeats RunTutorialFrame
 * until it returns false, then restores the colour count. A frame reads input, plays the steps
 * that are due through TutorialStep and draws the result. The scene lives in the shared Sim()
 * state and replaces what was there. The step ranges in Lessons, TutorialPlays and
 * SteerTutorialPiece depend on each other and must be changed together.
 */
#include "puzzle/game/tutorial.h"

#include <SDL_keysym.h>

#include <cmath>
#include <numbers>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/world_draw.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int TutorialDropTimer = 350;

// One text with its range of steps, both ends included. anchorY is a height in the well, not a
// screen row. lines has room for six, so lineCount must not exceed that.
struct Lesson {
    int first;
    int last;
    float anchorY;
    int lineCount;
    ControlLine lines[6];
    bool arrow;
    Vec3 from;
    Vec3 to;
};

constexpr int Endless = 0x7FFFFFFF;

// The ranges join without gap or overlap, as 249 and 250 do. In a gap no text would show, and in
// an overlap only the earlier entry.
const Lesson Lessons[] = {
    {0,
     249,
     15.0f,
     3,
     {{"  Ovladate tu  "}, {"cast ktera je"}, {"ohranicena zelene"}},
     true,
     {10.0f, 16.0f, 0.0f},
     {10.0f, 18.99f, 0.0f}},
    {250,
     499,
     15.0f,
     4,
     {{"  Muzete s ni  "},
      {"pohybovat do stran "},
      {"pomoci /s ", ControlLeft},
      {"-a- /s ", ControlRight}},
     false,
     {},
     {}},
    {500,
     749,
     15.0f,
     3,
     {{" nahoru a dolu "}, {"pomoci /s -a-  ", ControlUp}, {"   /s  ", ControlDown}},
     false,
     {},
     {}},
    {750,
     999,
     15.0f,
     3,
     {{"  muzete rotovat  "},
      {"  a to pomoci "},
      {"   /s -a- /s  ", ControlRotateLeft, ControlRotateRight}},
     false,
     {},
     {}},
    {1000,
     1249,
     15.0f,
     3,
     {{"gravitace bude vzdy"}, {" tahnout bloky "}, {"  smerem dolu  "}},
     false,
     {},
     {}},
    {1250,
     1499,
     11.0f,
     4,
     {{"Manevrujte s bloky"}, {"tak, ze se 3 bloky"}, {"stejne barvy budou "}, {"   dotykat  "}},
     true,
     {8.0f, 6.0f, 0.0f},
     {7.0f, 2.0f, 0.0f}},
    {1500, 1749, 11.0f, 2, {{" potom se bloky "}, {"zenergizuji"}}, false, {}, {}},
    {1750,
     1999,
     11.0f,
     4,
     {{"jeden zenergizovany"}, {"blok muze zenergiz."}, {"dalsi bloky stejne "}, {"   barvy  "}},
     true,
     {13.0f, 6.0f, 0.0f},
     {15.0f, 2.0f, 0.0f}},
    {2000,
     2249,
     11.0f,
     5,
     {{"  Blok se vymaze  "},
      {" a prida bonus k "},
      {"  vasim bodum a "},
      {"prida vam cas do"},
      {"bonus. sloupce"}},
     true,
     {8.0f, 6.0f, 0.0f},
     {4.0f, 6.0f, 0.0f}},
    {2250,
     2699,
     11.0f,
     6,
     {{"bonus se zvysuje o "},
      {" 25 za kazdy blok."},
      {"Na nulu se vymaze"},
      {" bonusovy sloupec "},
      {" a bonus se zresetuje                "},
      {"e                "}},
     true,
     {20.0f, 1.0f, 0.0f},
     {23.0f, 0.0f, 0.0f}},
    {2700,
     3049,
     11.0f,
     3,
     {{"dokud nedojde cas"}, {"   (pokles) tak"}, {" se muzete pohybovat "}},
     true,
     {16.0f, 1.0f, 0.0f},
     {19.0f, 0.0f, 0.0f}},
    {3050,
     3299,
     11.0f,
     3,
     {{" muzete zrychlit "}, {"pad pomoci tlacitka "}, {"    /s    ", ControlDrop}},
     false,
     {},
     {}},
    {3300,
     3599,
     11.0f,
     4,
     {{"Pokles ukazuje cas "}, {"ktery mate do toho"}, {"  nez se objevi  "}, {"  dalsi blok  "}},
     true,
     {16.0f, 16.0f, 0.0f},
     {19.0f, 17.578125f, 0.0f}},
    {3600,
     3899,
     12.0f,
     4,
     {{"zde se ukazuje"}, {"   dalsi blok  "}, {"ktery se po chvili"}, {"   zobrazi   "}},
     true,
     {5.0f, 12.0f, 0.0f},
     {3.0f, 14.0f, 0.0f}},
    {3900,
     4199,
     4.5f,
     3,
     {{"  tento radek "}, {" ukazuje prubeh "}, {"    urovne    "}},
     true,
     {10.0f, 2.0f, 0.0f},
     {10.0f, -1.0f, 0.0f}},
    {4200,
     4499,
     12.0f,
     5,
     {{"v kazde urovni"},
      {"  mate stale  "},
      {"   mensi cas k   "},
      {"pohybovani vasich"},
      {"   bloku  "}},
     true,
     {16.0f, 12.0f, 0.0f},
     {19.0f, 13.671875f, 0.0f}},
    {4500,
     9999,
     12.0f,
     5,
     {{" timto konci tento"},
      {"tutorial.Pouzijte"},
      {"znalosti ktere mate"},
      {"  pro co nejlepsi "},
      {"vysledek.Hodne stesti"}},
     false,
     {},
     {}},
    {10000,
     Endless,
     12.0f,
     3,
     {{"  Jsi jeste tady? "}, {"  jit hrat hru  "}, {" zmacknete tlacitko t"}},
     false,
     {},
     {}},
};

bool In(int c, int first, int last) {
    return c >= first && c <= last;
}

bool TutorialAnyKeyWentDown(const InputState& input) {
    for (int k = 0; k < KeyCount; ++k)
        if (input.keys[size_t(k)] && !input.previousKeys[size_t(k)]) return true;
    return false;
}

// Places a piece of the next-piece record at a point.
void PlacePiece(int shape, int c0, int c1, int c2, int rotation, Vec3 at) {
    // The piece goes through the shared next-piece record, from which SpawnPiece takes it, so
    // whatever that record held is lost.
    NextPiece& next = Sim().game.next;
    next.shape = shape;
    next.colours[0] = c0;
    next.colours[1] = c1;
    next.colours[2] = c2;
    next.rotation = rotation;
    SpawnPiece(at);
}

}  // namespace

TutorialState& Tutorial() {
    static TutorialState state;
    return state;
}

// Play runs in steps 250 to 1499, 1750 to 1969 and 2550 to 3300; in the others the pieces stand
// still while the text explains.
bool TutorialPlays(int c) {
    return c >= 250 && c < 3301 && !In(c, 1500, 1749) && !In(c, 1970, 2549);
}

void SetUpTutorial() {
    TutorialState& t = Tutorial();
    SimState& sim = Sim();
    GameState& game = sim.game;
    // Must be read before the next line overwrites it; EndTutorial puts it back.
    t.savedColourCount = game.colourCount;
    game.colourCount = MinColourCount;
    game.gameType = Files().settings.gameType;
    ClearWorld();
    ClearFloatingTexts();

    game.dropPeriod = TutorialDropTimer;
    game.periodStep = 64;
    game.score = 0;
    game.shownScore = 0;
    game.comboTimer = 0;
    game.combo = RestingCombo;
    game.gameOver = 0;
    game.paused = 0;
    game.bestCombo = RestingCombo;
    game.blocksCleared = 0;
    game.level = 1;
    game.bannerTimer = 0;
    game.dropRequest = 0;
    game.room = 1;

    SetUpPhysics();  // the tutorial always has gravity
    sim.camera = GameCamera;
    SetStandardWell();

    PlacePiece(ShapeLine, 1, 0, 0, 1, {7.0f, 1.0f, 0.0f});
    PlacePiece(ShapeLine, 0, 2, 3, 1, {13.0f, 1.0f, 0.0f});
    PlacePiece(ShapeCorner, 4, 1, 0, 1, SpawnPosition);  // the piece in hand
    // Has to follow the last PlacePiece, which overwrites this record.
    game.next = NextPiece{ShapeCorner, {1, 4, 2}, 3};
    game.dropTimer = TutorialDropTimer;

    // The clock starts at the present time, so the first frame does not make up for time before
    // the tutorial.
    t.clock.due = Driver().ticks();
    if (!Video().openGL) {
        // The software renderer keeps the title background behind the tutorial's well.
        BeginView(0, 0, 640, 480);
        ClearFrame();
        DrawBackground(SlotTitleBackground);
        DrawWell();
        // Saved once, as the frames of the software renderer only restore this picture.
        SaveBackground();
    }
    t.counter = 0;
    t.arrowPhase = 0.0f;
    ResetWidgets();
}

void TutorialStep() {
    TutorialState& t = Tutorial();
    GameState& game = Sim().game;
    // One swing of the arrow takes about 63 steps, 6.28 / 0.1.
    t.arrowPhase += 0.1f;
    if (t.arrowPhase > TwoPi) t.arrowPhase -= TwoPi;
    ++t.counter;
    // The piece list goes with the blocks, so nothing steers a block that is gone.
    if (t.counter == TutorialWellEmptied) ClearWorld();
    if (game.shownScore < game.score) {
        game.shownScore += game.score - game.shownScore > 1000 ? 100 : 25;
        PlaySound(SoundPoints, 1.0f);
    }
    if (TutorialPlays(t.counter)) {
        // The timer is refilled before the tick can run it out. From step 2700, where the lesson
        // on the remaining time begins, it is left to run.
        if (t.counter < 2700) game.dropTimer = TutorialDropTimer;  // no new piece yet
        PuzzleTick();
        SteerTutorialPiece();
    } else {
        // Outside play the texts already shown still rise and fade, instead of hanging on.
        UpdateFloatingTexts();
    }
}

// Plays the part of the player by adding to the velocity of the pieces' particles. The pushes add
// up from step to step, so the length of a range sets the speed gained.
void SteerTutorialPiece() {
    SimState& sim = Sim();
    const int c = Tutorial().counter;
    for (int k = 0; k < sim.pieceCount; ++k) {
        const int index = sim.pieceList[k];
        if (index < 0 || index >= sim.bodyCount) continue;
        const Body& body = sim.bodies[index];
        for (int p = 0; p < body.particleCount; ++p) {
            Vec3& v = sim.particles[body.particles[p]].velocity;
            if (In(c, 250, 999)) v.y += 0.001f;
            // Left for 25 steps, right for 50, left for 25: -0.05 + 0.10 - 0.05 = 0, so the pushes
            // cancel out. The vertical pushes of 500 to 599 and the spins of 750 to 849 follow the
            // same pattern.
            if (In(c, 250, 274) || In(c, 325, 349)) v.x -= 0.002f;
            if (In(c, 275, 324)) v.x += 0.002f;
            if (In(c, 500, 524) || In(c, 575, 599)) v.y -= 0.002f;
            if (In(c, 525, 574)) v.y += 0.002f;
            if (In(c, 1190, 1249)) v.y += 0.002f;
            if (In(c, 1250, 1429)) v.y += 0.001f;
            if (In(c, 1430, 1464)) v.x -= 0.002f;
            if (In(c, 1750, 1774)) v.y += 0.002f;
            if (In(c, 1750, 1819)) v.x += 0.002f;
        }
        if (In(c, 750, 774) || In(c, 825, 849) || In(c, 1775, 1809))
            SpinBody(index, ZAxis, -0.002f);
        if (In(c, 775, 824)) SpinBody(index, ZAxis, 0.002f);
    }
    // The request is set after the tick of step 3298, so the tick of 3299 is the one to find it.
    // It is then cleared, before play ends with 3300.
    if (sim.pieceCount > 0) sim.game.dropRequest = c == 3298 ? 1 : 0;
}

void DrawLesson() {
    const TutorialState& t = Tutorial();
    for (const Lesson& lesson : Lessons) {
        if (t.counter < lesson.first || t.counter > lesson.last) continue;
        // Turns the height into a screen row, with 10.5 at the middle row 240. An anchorY of 15
        // gives 240 - 84.7, cut to 155.
        const int top = static_cast<int>(240.0f + 320.0f * (10.5f - lesson.anchorY) / 17.0f);
        DrawControlLines(lesson.lines, lesson.lineCount, top, Files().settings.keys);
        if (lesson.arrow) {
            // k swings between -0.04 and 0.04 and moves both ends by that share of the span, so
            // the arrow's length pulses between 0.92 and 1.08 of the given one.
            const float k = 0.04f * std::cos(t.arrowPhase);
            const Vec3 span = lesson.to - lesson.from;
            DrawBeam(lesson.from - k * span, lesson.to + k * span, 1.0f + k, SlotArrow, DrawOpaque,
                     1.0f, 1.0f, 1.0f, 1.0f);
        }
        return;
    }
}

bool RunTutorialFrame() {
    TutorialState& t = Tutorial();
    WidgetModule& m = Widgets();
    if (m.list[0].activated || Video().quit) return false;
    GameState& game = Sim().game;

    BeginView(0, 0, 640, 480);
    m.count = 0;
    AddWidget("Pryc", "", WidgetButton, 4, 1, 0, 0, 16, 1, 1, 1, SDLK_ESCAPE, 0, WidgetNormal, 0,
              nullptr, 0, 0, 0, 0, 0, nullptr, -1);
    AddWidget("Pauza", "", WidgetToggle, 5, 1, 560, 0, 16, 1, 1, 1, SDLK_p, 0, WidgetNormal, 0,
              &game.paused, 0, 0, 0, 0, 0, ToggleValue, -1);
    Driver().readInput(true);
    UpdateWidgets();
    // A key press late in the tutorial sets the flag of the leave button, so both ways out take
    // the same path.
    if (t.counter >= TutorialKeyLeaves && TutorialAnyKeyWentDown(Input())) m.list[0].activated = 1;

    // One frame may play several steps. While paused, due steps are still taken from the clock but
    // not played, so none pile up for the moment play goes on.
    for (int steps = 0; TakeStep(t.clock, Driver().ticks(), steps); ++steps)
        if (!game.paused) TutorialStep();

    if (Video().openGL) {
        ClearFrame(true);
        DrawBackground(SlotGameBackground);
        DrawWell();
    } else {
        RestoreBackground();
    }
    DrawPlayField();  // also while paused: the scene stays in view
    DrawFloatingTexts();
    DrawLesson();
    SidePanelLook look;
    look.nextBlockY = 68;
    look.scorePattern = "88888888";
    look.scoreSize = 24;
    look.difficultyLabel = DifficultyFor(MinColourCount).label;
    look.showGameType = false;
    DrawSidePanel(look);
    DrawWidgets();
    DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
    Driver().endFrame();
    return !m.list[0].activated && !Video().quit;
}

// The reset drops the press that ended the tutorial. Of the game state only the colour count is
// restored; the rest stays as the tutorial left it.
void EndTutorial() {
    ResetWidgets();
    Sim().game.colourCount = Tutorial().savedColourCount;
}

void RunTutorial() {
    SetUpTutorial();
    while (RunTutorialFrame()) {
    }
    EndTutorial();
}
