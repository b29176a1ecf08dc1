/*
 * Runs the main menu and the credits as frame loops: each frame rebuilds the button list, reads
 * input, acts on the buttons that fired, then draws. The title blocks come from a text bitmap, and
 * the same row-by-row count that numbers them also gives, at compile time, the four blocks of the
 * hidden click sequence. SetUpTitleScreen must run before the title is drawn or updated, and it
 * runs again after each sub-screen. UpdateTitleScreen then marks blocks near the mouse or the
 * moving light, and that mark drives the lightning. Web addresses go to a detached process, so the
 * game never waits for a browser.
 */
#include "puzzle/game/menus.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/game_loop.h"
#include "puzzle/game/screens.h"
#include "puzzle/game/tutorial.h"
#include "puzzle/game/world_draw.h"
#include "puzzle/io/data_files.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/sim/camera.h"
#include "puzzle/sim/random.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/soft_body.h"
#include "puzzle/sim/sound.h"

const char* const SdlWebAddress = "http://www.libsdl.org/";
const char* const SoundWebAddress = "http://zvuky.example.org/";

namespace {

// The bitmap's last set column is 30, so blocks stand at x 2.01 to 60.01; a view centred on 30
// with distance 32 spans -2 to 62 and holds the whole name.
constexpr Camera TitleCamera{30.0f, 2.0f, 32.0f};
constexpr float BlockGravity = 0.001f;
// Blocks stand 2 units apart, so a radius of 3 lights the neighbours too, and a click need not hit
// a block exactly.
constexpr float HoverDistance = 3.0f;
constexpr float SweepReach = 6.0f;
constexpr float SweepStart = -4.0f;
// The light runs far past the name on purpose of timing: at 0.75 per 20 ms step it is beyond the
// last column after about 1.9 seconds, and the rest of the roughly 14-second cycle passes with no
// block lit by it.
constexpr float SweepEnd = 512.0f;
constexpr float SweepSpeed = 0.75f;
constexpr float MenuGrey = 0.75f;

// The game's name in blocks: "Pelmoran", a tall P and l and lower-case letters, one column of
// space between letters.
constexpr const char* TitleRowsText[TitleRows] = {
    "",
    ".###.....#",
    ".#.#.....#",
    ".#.#.###.#.#####.###.##.###.###",
    ".###.#.#.#.#.#.#.#.#.#....#.#.#",
    ".#...###.#.#.#.#.#.#.#..###.#.#",
    ".#...#...#.#.#.#.#.#.#..#.#.#.#",
    ".#...###.#.#.#.#.###.#..###.#.#",
};

// The rows are shorter than TitleColumns, so the walk looks for the terminator before text[column]
// is read. A column past the end of a row is an unset cell, never a read beyond the string.
constexpr bool CellSet(int row, int column) {
    if (row < 0 || row >= TitleRows || column < 0 || column >= TitleColumns) return false;
    const char* text = TitleRowsText[row];
    for (int k = 0; k < column; ++k)
        if (text[k] == '\0') return false;
    return text[column] == '#';
}

// The index a block gets, counting set cells row by row.
constexpr int TitleBlockIndex(int row, int column) {
    // Must count in the same order as the loops of SetUpTitleScreen, since the result is used as
    // an index into its blocks. Row 1 sets columns 1, 2, 3 and 9, so cell (1, 1) gives 0 and (1,
    // 9) gives 3. An unset cell gives -1.
    int index = 0;
    for (int i = 0; i < TitleRows; ++i)
        for (int j = 0; j < TitleColumns; ++j) {
            if (i == row && j == column) return CellSet(i, j) ? index : -1;
            if (CellSet(i, j)) ++index;
        }
    return -1;
}

// Fires once: takes a button's activated flag.
bool MenuFired(int index) {
    WidgetModule& m = Widgets();
    // The list is refilled from count 0 in each frame, so an index at or past count may hold an
    // entry of an earlier screen.
    if (index < 0 || index >= m.count) return false;
    Widget& w = m.list[size_t(index)];
    if (!w.activated) return false;
    w.activated = 0;
    return true;
}

void MenuButton(const char* caption, int width, int y, int hotKey) {
    AddWidget(caption, "", WidgetButton, width, 1, CentreWidget, y, 16, 1, 1, 1, hotKey, 0,
              WidgetNormal, 0, nullptr, 0, 0, 0, 0, 0, nullptr, -1);
}

}  // namespace

// The top of the l, the top of the P, the foot of the n's right stem, the foot of the m's
// middle stem.
constexpr int AccessSequenceValues[AccessSteps] = {TitleBlockIndex(1, 9), TitleBlockIndex(1, 1),
                                                   TitleBlockIndex(7, 30), TitleBlockIndex(7, 13)};
// An edit of the bitmap that empties one of the four cells turns its index into -1 and stops the
// build here.
static_assert(AccessSequenceValues[0] >= 0 && AccessSequenceValues[1] >= 0 &&
              AccessSequenceValues[2] >= 0 && AccessSequenceValues[3] >= 0);
const int AccessSequence[AccessSteps] = {AccessSequenceValues[0], AccessSequenceValues[1],
                                         AccessSequenceValues[2], AccessSequenceValues[3]};

bool TitleBitmapCell(int row, int column) {
    return CellSet(row, column);
}

TitleScreenState& TitleScreen() {
    // Built on the first call and kept until the program ends, so values from the last visit
    // remain until SetUpTitleScreen replaces them.
    static TitleScreenState state;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Title screen

void SetUpTitleScreen() {
    TitleScreenState& t = TitleScreen();
    t.sweep = SweepStart;
    // Restarting the clock keeps the time spent in a sub-screen from being replayed as a backlog
    // of animation steps.
    t.lastStep = Driver().ticks();
    t.sequenceStep = 0;
    // UpdateTitleScreen sets this shared material's gravity to 0 for the hidden mode. The value
    // holds while a sub-screen runs and is put back on the return to the menu.
    Sim().materials[BlockMaterial].gravity = BlockGravity;
    t.noGravity = 0;
    t.blockCount = 0;
    for (int i = 0; i < TitleRows; ++i)
        for (int j = 0; j < TitleColumns; ++j) {
            // Skipping a set cell would shift the index of each later block away from
            // TitleBlockIndex. The limit cannot cause that with these sizes: 8 rows of 64 columns
            // are exactly MaxTitleBlocks.
            if (!CellSet(i, j) || t.blockCount >= MaxTitleBlocks) continue;
            TitleBlock& block = t.blocks[t.blockCount++];
            // The array outlives a visit, so a fresh block drops the old slot, hover mark and
            // lightning state.
            block = TitleBlock{};
            // Bitmap rows run downwards and world y upwards, hence 7 - i: row 7 lands at y 1 and
            // row 1 at y 13. The spacing of 2 matches sprites of half-size 1, so neighbours touch.
            block.position = {2.0f * j + 0.01f, 2.0f * (7 - i) + 1.0f, 0.0f};
        }
    if (!Video().openGL) {
        // The software renderer keeps the title as the saved background and only adds the
        // lightning in each frame.
        BeginView(0, 0, 640, 480);
        ClearFrame();
        DrawBackground(SlotTitleBackground);
        DrawTitleBlocks();
        SaveBackground();
    }
}

void DrawTitleBlocks() {
    // Sprites are projected with the simulation's camera, which is shared with the play field, so
    // it is set before drawing.
    Sim().camera = TitleCamera;
    const TitleScreenState& t = TitleScreen();
    for (int i = 0; i < t.blockCount; ++i)
        DrawBlockSprite(t.blocks[i].position, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                        t.blocks[i].slot, 1.0f);
}

void UpdateTitleScreen() {
    // Set here as well because the software renderer does not redraw the blocks in each frame, yet
    // the lightning needs this camera.
    Sim().camera = TitleCamera;
    TitleScreenState& t = TitleScreen();
    const InputState& input = Input();
    const bool click = input.mouse[MouseLeftReleased] != 0;
    const float mx = static_cast<float>(input.mouse[MouseX]);
    const float my = static_cast<float>(input.mouse[MouseY]);
    // Undoes the projection for the 640 by 480 view: the centre (320, 240) is the camera's own
    // point, and at distance 32 ten pixels make one unit. Both axes divide by 320 to keep the
    // scale equal, and y is flipped because screen y grows downwards.
    const float wx = TitleCamera.x + TitleCamera.distance * (mx - 320.0f) / 320.0f;
    const float wy = TitleCamera.y + TitleCamera.distance * (240.0f - my) / 320.0f;

    bool used = false;
    for (int i = 0; i < t.blockCount; ++i) {
        TitleBlock& block = t.blocks[i];
        block.hovered = 0;
        const float dx = block.position.x - wx, dy = block.position.y - wy;
        if (dx * dx + dy * dy < HoverDistance * HoverDistance) {
            block.hovered = 1;
            // One click takes one step of the sequence at most.
            if (click && !used && t.sequenceStep < AccessSteps &&
                i == AccessSequence[t.sequenceStep]) {
                block.slot = AccessBlockSlot;
                ++t.sequenceStep;
                used = true;
                if (t.sequenceStep == AccessSteps) {
                    Sim().materials[BlockMaterial].gravity = 0.0f;
                    t.noGravity = 1;
                    PlaySound(SoundLevelUp, 1.0f);
                } else {
                    PlaySound(SoundPoints, 1.0f);
                }
            }
        }
        // Measures x alone, so whole columns light up. It can add the mark but does not clear one
        // set by the mouse.
        const float fromSweep = block.position.x - t.sweep;
        if (fromSweep > -SweepReach && fromSweep < SweepReach) block.hovered = 1;
    }
    // A click that did not advance the sequence starts it over and restores the slots of all four
    // blocks. After the sequence is complete this still applies to the slots and the counter, but
    // noGravity and the gravity stay as they are.
    if (click && !used) {
        for (int index : AccessSequence)
            if (index >= 0 && index < t.blockCount) t.blocks[index].slot = TitleBlockSlot;
        t.sequenceStep = 0;
    }

    DrawTitleLightning();

    const uint32_t now = Driver().ticks();
    // Unsigned subtraction stays right when the tick counter wraps, and the upper bound rejects a
    // lastStep that is ahead of now. Adding 20 instead of storing now keeps the remainder: 33 ms
    // late leaves 13 for the next frame. At most one step runs per frame.
    if (now - t.lastStep >= 21 && now - t.lastStep < 0x80000000u) {
        t.lastStep += 20;
        t.sweep += SweepSpeed;
        if (t.sweep > SweepEnd) t.sweep = SweepStart;
        for (int i = 0; i < t.blockCount; ++i) {
            TitleBlock& block = t.blocks[i];
            if (!block.hovered) continue;
            // The four points form a ring: the start moves on by one and the point there, the
            // oldest, is replaced, so the shape changes one corner at a time.
            block.lightningStart = (block.lightningStart + 1) % 4;
            block.lightningTexture = SlotLightning + PuzzleRandom() % 4;
            const float x = static_cast<float>(PuzzleRandom() % 256 - 128) / 140.0f;
            const float y = static_cast<float>(PuzzleRandom() % 256 - 128) / 140.0f;
            block.lightningPoints[block.lightningStart] = {x, y, 0.0f};
        }
    }
}

void DrawTitleLightning() {
    const TitleScreenState& t = TitleScreen();
    for (int i = 0; i < t.blockCount; ++i) {
        const TitleBlock& block = t.blocks[i];
        if (!block.hovered) continue;
        // Three segments join the four points in ring order from the start. With start 2 they run
        // 2-3, 3-0 and 0-1, and the gap 1-2 moves along as the start does.
        for (int j = 0; j < 3; ++j) {
            const Vec3 p0 = block.position + block.lightningPoints[(block.lightningStart + j) % 4];
            const Vec3 p1 =
                block.position + block.lightningPoints[(block.lightningStart + j + 1) % 4];
            DrawLightningSegment(p0, p1, block.lightningTexture);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Main menu

void RunMainMenu() {
    PuzzleFiles& files = Files();
    // The results can be ignored because the readers fill in defaults for a missing or rejected
    // file.
    ReadScoreFile(files.scores);
    ReadSettingsFile(files.settings);
    ReadColourFile(files.colours);
    GenerateTextures();
    SetUpPhysics();
    if (!Video().openGL) AllocateFrameBuffers();
    // Comes after the textures and frame buffers, since with the software renderer it already
    // draws and saves a picture.
    SetUpTitleScreen();
    ResetWidgets();

    WidgetModule& m = Widgets();
    while (!m.list[0].activated && !Video().quit) {
        BeginView(0, 0, 640, 480);
        // Buttons get their index from the order in which they are added, and the MenuFired
        // numbers below depend on it. The spacer takes index 3, so the score button is 4; index 0
        // is the leave button that the loop condition tests.
        m.count = 0;
        MenuButton("Pryc", 4, 370, SDLK_ESCAPE);
        MenuButton("Titulky", 7, 354, SDLK_c);
        MenuButton("Moznost", 7, 338, SDLK_o);
        AddSpacerWidget();
        MenuButton("Nejv. score", 11, 322, SDLK_h);
        MenuButton("Tutorial", 8, 306, SDLK_t);
        MenuButton("Zacit hru ", 10, 290, SDLK_s);
        Driver().readInput(false);
        UpdateWidgets();

        if (MenuFired(1)) {
            RunCreditsScreen();
            SetUpTitleScreen();
        } else if (MenuFired(2)) {
            RunOptionsScreen();
            SetUpTitleScreen();
        } else if (MenuFired(4)) {
            // ScoreRanks, 10, is one past the last rank and means that there is no new entry to
            // name.
            RunHighScoreScreen(ChooseScoreTable, ScoreRanks, 0);
            SetUpTitleScreen();
        } else if (MenuFired(5)) {
            RunTutorial();
            SetUpTitleScreen();
        } else if (MenuFired(6)) {
            RunNewGameScreen();
            SetUpTitleScreen();
        }

        if (Video().openGL) {
            ClearFrame();
            DrawBackground(SlotTitleBackground);
            DrawTitleBlocks();
        } else {
            RestoreBackground();
        }
        // Draws the lightning as well as moving it, so it must follow the background and blocks
        // and precede the texts and buttons.
        UpdateTitleScreen();
        ScreenText("Pelmoran verze 1.16", TextCentreOnScreen, 254, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        if (TitleScreen().noGravity)
            ScreenText("Mod bez gravitace   ", TextCentreOnScreen, 242, 12, MenuGrey, MenuGrey,
                       MenuGrey, 1.0f);
        ScreenText("(c) Tym Pelmoranu", TextCentreOnScreen, 428, 10, MenuGrey, MenuGrey, MenuGrey,
                   1.0f);
        ScreenText("pelmoran.example.org", TextCentreOnScreen, 440, 10, MenuGrey, MenuGrey,
                   MenuGrey, 1.0f);
        DrawWidgets();
        DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
        Driver().endFrame();
    }

    // The loop ends here both for the leave button and for a quit request, including one made
    // inside a sub-screen, so the files are written in either case.
    m.list[0].activated = 0;
    WriteColourFile(files.colours);
    WriteSettingsFile(files.settings);
    WriteScoreFile(files.scores);
}

// ---------------------------------------------------------------------------------------------
// Credits

void RunCreditsScreen() {
    ResetWidgets();
    WidgetModule& m = Widgets();
    constexpr float White = 1.0f;
    while (!m.list[0].activated && !Video().quit) {
        BeginView(0, 0, 640, 480);
        m.count = 0;
        AddWidget("Back", "", WidgetButton, 4, 1, 0, 0, 16, 1, 1, 1, SDLK_ESCAPE, 0, WidgetNormal,
                  0, nullptr, 0, 0, 0, 0, 0, nullptr, -1);
        // Sits at y 436, the row of the last credits line, whose run of spaces leaves room for
        // this button.
        AddWidget("SDL", "", WidgetButton, 3, 1, 208, 436, 12, 0, 1, 0, 0, 0, WidgetNormal, 0,
                  nullptr, 0, 0, 0, 0, 0, nullptr, -1);
        AddWidget("zvuky.example.org", "", WidgetButton, 19, 1, 40, 236, 12, 1, 1, 1, 0, 0,
                  WidgetNormal, 0, nullptr, 0, 0, 0, 0, 0, nullptr, -1);
        Driver().readInput(false);
        UpdateWidgets();
        if (MenuFired(1)) OpenWebPage(SdlWebAddress);
        if (MenuFired(2)) OpenWebPage(SoundWebAddress);

        ClearFrame(true);
        DrawBackground(SlotTitleBackground);
        const auto heading = [](const char* text, int y) {
            ScreenText(text, 40, y, 12, MenuGrey, MenuGrey, MenuGrey, 1.0f);
        };
        const auto name = [](const char* text, int y) {
            ScreenText(text, 40, y, 12, White, White, White, 1.0f);
        };
        ScreenText("Titulky", TextCentreOnScreen, 32, 20, White, White, White, 1.0f);
        heading("Navrh//Programovani", 92);
        name("Vyvojovy tym Pelmoranu", 116);
        name("fyzika, pravidla, menu", 128);
        name("kresleni a zvuk", 140);
        heading("Art", 164);
        name("Obrazky kresli program hry", 188);
        heading("Zvuky", 212);
        heading("Testnovani  ", 260);
        name("Automaticke testy", 284);
        name("okna pod Xvfb", 296);
        name("skriptovany vstup", 308);
        heading("Neoficialni testovani  ", 332);
        name("Vsichni hraci", 356);
        heading("Dekujem", 380);
        name("Vsem, kdo hraji", 404);
        name("Hra pouziva      , nadhera ", 436);
        DrawWidgets();
        DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
        Driver().endFrame();
    }
    // The back button shares list entry 0 with the main menu's leave button, so its press must not
    // remain there when the menu tests its loop condition.
    ResetWidgets();
}

void OpenWebPage(const char* address) {
    if (address == nullptr) return;
    // SDL's window call needs the video subsystem, so the window is minimised only while that is
    // running.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WM_IconifyWindow();
    if (Driver().openAddress != nullptr) Driver().openAddress(address);
}

void LaunchWebBrowser(const char* address) {
    if (address == nullptr) return;
    // The argument vector is ready before the fork; the address is one argument, never a shell
    // command line.
    char program[] = "xdg-open";
    // execvp takes pointers to non-const characters, hence the writable program name and the cast.
    // The null pointer ends the list.
    char* const argv[] = {program, const_cast<char*>(address), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        // The child starts the opener in a grandchild and ends at once, so the game waits for
        // nothing and no finished process is left behind.
        const pid_t grandchild = ::fork();
        // execvp returns only on failure. _exit then ends the copy without running the game's exit
        // handlers or flushing its duplicated output buffers.
        if (grandchild == 0) {
            ::execvp(program, argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // A failed fork gives -1, which waitpid would take as any child, so only a real process id is
    // waited for. The status is not looked at, so a browser that fails to start goes unreported.
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}
