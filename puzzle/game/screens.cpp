/*
 * Runs four menu screens as blocking loops over one shared widget list. A frame adds its widgets,
 * reads input, lets UpdateWidgets set activated flags and bound values, acts on them, then draws
 * with the cursor last; the high-score screen adds its widgets once, before its loop. Code finds a
 * button by its index, which is the order of adding, so the two must be changed together.
 * Settings, scores and colours are changed in place through Files(), and nothing here writes them
 * to disk.
 */
#include "puzzle/game/screens.h"

#include <SDL_keysym.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/game_loop.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/screenshot.h"
#include "puzzle/sim/rules.h"
#include "puzzle/sim/sim_state.h"

namespace {

constexpr float ScreenGrey = 0.75f;

// Takes the press instead of just reading it: the flag is cleared, so one press gives true once.
// An index outside the current list gives false.
bool ScreenFired(int index) {
    WidgetModule& m = Widgets();
    if (index < 0 || index >= m.count) return false;
    Widget& w = m.list[size_t(index)];
    if (!w.activated) return false;
    w.activated = 0;
    return true;
}

bool FirstWidgetActivated() {
    return Widgets().list[0].activated != 0;
}

int Button(const char* caption, int x, int y, int width, int cell, int hotKey, float red = 1.0f,
           float green = 1.0f, float blue = 1.0f) {
    return AddWidget(caption, "", WidgetButton, width, 1, x, y, cell, red, green, blue, hotKey, 0,
                     WidgetNormal, 0, nullptr, 0, 0, 0, 0, 0, nullptr, -1);
}

int Radio(const char* caption, int x, int y, int width, int cell, int hotKey, int* bound,
          int value) {
    return AddWidget(caption, "", WidgetRadio, width, 1, x, y, cell, 1, 1, 1, hotKey, 0,
                     WidgetNormal, 0, bound, 0, 0, value, 0, 0, SetRadioValue, -1);
}

int Toggle(const char* caption, int x, int y, int width, int* bound) {
    return AddWidget(caption, "", WidgetToggle, width, 1, x, y, 16, 1, 1, 1, 0, 0, WidgetNormal, 0,
                     bound, 0, 0, 0, 0, 0, ToggleValue, -1);
}

void MenuBackground() {
    ClearFrame();
    DrawBackground(SlotTitleBackground);
}

// The cursor comes after the widgets so that it lies on top of them; a screen has to draw its own
// text before this call.
void EndScreenFrame() {
    DrawWidgets();
    DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
    Driver().endFrame();
}

// True only in the frame where the key goes from up to down, so holding it does not repeat the
// action. The range test comes first because key indexes both arrays.
bool KeyWentDown(int key) {
    const InputState& input = Input();
    return key >= 0 && key < KeyCount && input.keys[size_t(key)] &&
           !input.previousKeys[size_t(key)];
}

// A name of a score table, terminated within its field whatever the file held.
std::string NameText(const PlayerName& name) {
    return std::string(name.data(), strnlen(name.data(), name.size() - 1));
}

const char* const BrimvakLines[3] = {
    "Tajny mod   #8: Klikni na blok v start    ",
    "   menu pro ukonceni tajneho modu (zacni s  ",
    "   texkou na I)  ",
};
const char* const ZeltorinLines[3] = {
    "  Dnes je skvely den pro cele lidstvo, diky ",
    "tve akci jsi osvobodi planetu Zemi  ",
    "   Mesic, Iowu a narod lidoopu   ",
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// New game

void RunNewGameScreen() {
    // The loop condition reads widget 0 before the first frame has added one, so the reset has to
    // come first.
    ResetWidgets();
    GameSettings& settings = Files().settings;
    while (!FirstWidgetActivated() && !Video().quit) {
        BeginView(0, 0, 640, 480);
        // The list is refilled in the same order, which keeps the back button at index 0 and Start
        // at index 1.
        Widgets().count = 0;
        Button("Zpet", 0, 0, 4, 16, SDLK_ESCAPE);
        Button("Start", 560, 0, 10, 16, SDLK_s);
        Radio("Easy", 40, 128, 4, 20, SDLK_e, &settings.colourCount, 5);
        Radio("Medium", 40, 148, 6, 20, SDLK_m, &settings.colourCount, 6);
        Radio("Hard", 40, 168, 4, 20, SDLK_h, &settings.colourCount, 7);
        Radio("Expert", 40, 188, 6, 20, SDLK_x, &settings.colourCount, 8);
        Radio("Normal", 320, 128, 6, 16, SDLK_n, &settings.gameType, GameTypeNormal);
        Radio("Ultra", 320, 144, 5, 16, SDLK_u, &settings.gameType, GameTypeUltra);
        Driver().readInput(false);
        UpdateWidgets();
        // The flag is cleared before RunGame starts, so the same press does not start a second
        // game on return.
        if (ScreenFired(1)) RunGame();

        MenuBackground();
        ScreenText("Obtiznost ", 40, 96, 16, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText(" Typ hry ", 320, 96, 16, 1.0f, 1.0f, 1.0f, 1.0f);
        EndScreenFrame();
    }
    ResetWidgets();
}

// ---------------------------------------------------------------------------------------------
// High scores

ComboRating RateCombo(int bestCombo, int colourCount) {
    // The divisor falls from 4 with 5 colours to 1 with 8, so the same combo rates higher with
    // more colours. A combo 1000 above RestingCombo gives 1000 / 25 = 40: with 5 colours 40 / 4 =
    // 10 gets the lowest rating, with 8 colours 40 falls in the band below 60.
    const int divisor = 9 - std::clamp(colourCount, MinColourCount, MaxColourCount);
    const int c = ((bestCombo - RestingCombo) / 25) / divisor;
    if (c < 20) return {"   Dobre  ", nullptr};
    if (c < 40) return {"   Skvele  ", nullptr};
    if (c < 60) return {"   Super   ", nullptr};
    if (c < 80) return {"   Excelentni  ", nullptr};
    if (c < 100) return {"   Mega   ", nullptr};
    if (c < 120) return {"   Elitni  ", nullptr};
    if (c < 660) return {"Brimvak combo", BrimvakLines};
    return {"Zeltorin combo!!!", ZeltorinLines};
}

// Serves for browsing with selectors, for showing one table and for entering a name. The selectors
// are bound to the local table and ultra, so browsing does not change the player's settings.
void RunHighScoreScreen(int table, int row, int afterGame) {
    ResetWidgets();
    PuzzleFiles& files = Files();
    WidgetModule& m = Widgets();
    m.count = 0;
    Button(" Ok ", 0, 0, 4, 16, SDLK_ESCAPE);
    // Index 1 must be taken in both cases: the loop ends on widget 1, and without the spacer that
    // would be the Easy selector.
    if (afterGame)
        Button("Restart", 528, 0, 7, 16, SDLK_r);
    else
        AddSpacerWidget();

    const bool choose = table > ScoreTableCount - 1;
    if (choose) {
        // Tables 0 to 3 are Normal by difficulty, 4 to 7 Ultra. With 7 colours in Ultra this gives
        // 7 - 5 + 4 = 6.
        table = std::clamp(files.settings.colourCount, MinColourCount, MaxColourCount) -
                MinColourCount + (files.settings.gameType == GameTypeUltra ? 4 : 0);
    }
    table = std::clamp(table, 0, ScoreTableCount - 1);
    int ultra = table > 3 ? 1 : 0;
    if (choose) {
        // Chosen on the screen: difficulty and game type.
        Radio("Easy", 128, 32, 4, 16, SDLK_e, &table, 0);
        Radio("Medium", 240, 32, 6, 16, SDLK_m, &table, 1);
        Radio("Hard", 384, 32, 4, 16, SDLK_h, &table, 2);
        Radio("Expert", 496, 32, 6, 16, SDLK_x, &table, 3);
        Radio("Normal", 128, 64, 6, 16, SDLK_n, &ultra, 0);
        Radio("Ultra", 384, 64, 5, 16, SDLK_u, &ultra, 1);
    }
    const bool entering = row >= 0 && row < ScoreRanks;
    if (entering) {
        ScoreTable& scores = files.scores[size_t(table)];
        // The field sits where this rank's name would be drawn, so the drawing loop below leaves
        // that name out.
        const int field = AddWidget("", "", WidgetField, 16, 1, 88, 160 + 12 * row, 12, 1, 1, 1, 0,
                                    0, WidgetNormal, 0, scores.names[size_t(row)].data(), 63, 15, 0,
                                    0, 4096, EditTextField, -1);
        // The entry starts at once with the last player's name, all of it selected, so typing
        // replaces it and Return keeps it.
        std::memset(m.editBuffer, 0, sizeof m.editBuffer);
        const std::string name = NameText(files.settings.playerName);
        // At most 14 characters go into the buffer just zeroed, so a terminator follows them.
        std::memcpy(m.editBuffer, name.data(), std::min<size_t>(name.size(), 14));
        // The entry holds the offered name from the start, also if no frame runs.
        scores.names[size_t(row)] = MakePlayerName(m.editBuffer);
        m.anchor = 0;
        m.caret = EditTextLength();
        std::memset(m.selection, 0, sizeof m.selection);
        for (int k = 0; k < 15; ++k) m.selection[k] = 1;
        if (field >= 0) m.list[size_t(field)].activated = 1;
        m.editing = 1;
    }

    while (!m.list[0].activated && !m.list[1].activated && !Video().quit) {
        BeginView(0, 0, 640, 480);
        // The difficulty radios work with 0 to 3, so the Ultra offset is taken off before
        // UpdateWidgets and put back after it. Table 6 becomes 2, which matches Hard, and with
        // ultra set it is 6 again for drawing.
        table &= 3;
        Driver().readInput(false);
        UpdateWidgets();
        if (ultra) table += 4;

        MenuBackground();
        const ScoreTable& scores = files.scores[size_t(table)];
        ScreenText(table < 4 ? "Normal mod " : "Ultra mod ", 40, 90, 16, ScreenGrey, ScreenGrey,
                   0.0f, 1.0f);
        static const char* const Headings[4] = {"Lehky-nej. score", "Stredni-nej. score",
                                                "Tezky-nej. score", "Expert-nej. score "};
        ScreenText(Headings[table % 4], 40, 106, 16, ScreenGrey, ScreenGrey, 0.0f, 1.0f);
        ScreenText("Jmeno", 40, 128, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText("Level", TextRightAligned | 326, 128, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText(" Body ", TextRightAligned | 472, 128, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText("Bonus", TextRightAligned | 580, 128, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        for (int r = 0; r < ScoreRanks; ++r) {
            const int y = 160 + 12 * r;
            ScreenText("/i.", 40, y, 12, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f, {r + 1});
            if (!(entering && r == row)) {
                const std::string name = NameText(scores.names[size_t(r)]);
                ScreenText("/s", 88, y, 12, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f,
                           {name.c_str()});
            }
            ScreenText("/i", TextRightAligned | 326, y, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {scores.levels[size_t(r)]});
            ScreenText("/j", TextRightAligned | 472, y, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {scores.scores[size_t(r)]});
            ScreenText("/j", TextRightAligned | 580, y, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {scores.bonuses[size_t(r)]});
        }
        if (afterGame) {
            const GameState& game = Sim().game;
            ScreenText("Tve score ", 40, 336, 12, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f);
            ScreenText("/i", TextRightAligned | 326, 336, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {game.level});
            ScreenText("/j", TextRightAligned | 472, 336, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {game.score});
            ScreenText("/j", TextRightAligned | 580, 336, 12, ScreenGrey, ScreenGrey, ScreenGrey,
                       1.0f, {game.bestCombo});
            ScreenText("Nej. combo:", 40, 352, 12, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f);
            const ComboRating rating = RateCombo(game.bestCombo, game.colourCount);
            ScreenText(rating.title, 172, 352, 12, 1.0f, 1.0f, 1.0f, 1.0f);
            if (rating.lines != nullptr)
                for (int k = 0; k < 3; ++k)
                    ScreenText(rating.lines[k], 40, 372 + 12 * k, 12, ScreenGrey, ScreenGrey, 0.0f,
                               1.0f);
        }
        if (entering) ScreenText("Mas vysoke score!    ", 40, 408, 16, 1.0f, 1.0f, 1.0f, 1.0f);
        // The same steps as EndScreenFrame, written out because the screenshot has to fit between
        // the cursor and endFrame.
        DrawWidgets();
        DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
        if (KeyWentDown(SDLK_F8)) SaveScreenshot();
        Driver().endFrame();
    }

    // table is a full index here: a frame that takes off the Ultra offset also puts it back, and
    // without a frame it was never taken off.
    if (entering) {
        // Offered again next time.
        const std::string name = NameText(files.scores[size_t(table)].names[size_t(row)]);
        files.settings.playerName = MakePlayerName(name.c_str());
    }
    // After a game the game loop reads the "Restart" flag first.
    if (!afterGame) ResetWidgets();
}

// ---------------------------------------------------------------------------------------------
// Options

bool CaptureKey(const InputState& input, int32_t& binding) {
    bool any = false;
    for (int k = 0; k < KeyCount; ++k) {
        if (!input.keys[size_t(k)]) continue;
        any = true;
        // A key without a name could not be shown on its button, so it leaves the binding alone.
        // The scan goes on after a hit, which is why the highest key code wins.
        if (KeyName(k)[0] != '\0') binding = k;
    }
    return any;
}

bool CaptureJoystickButton(const InputState& input, int32_t& binding) {
    for (int b = 0; b < JoystickButtons; ++b) {
        // What is stored is the button's own number, not its index in the input array. The scan
        // stops at the first hit, so the lowest pressed button wins.
        if (input.joystick[size_t(JoyButton0 + b)]) {
            binding = b;
            return true;
        }
    }
    return false;
}

void RunOptionsScreen() {
    ResetWidgets();
    GameSettings& settings = Files().settings;
    WidgetModule& m = Widgets();
    char blocks[9];
    // Eight characters of code 127 are the caption of the binding buttons; the binding itself is
    // drawn over them later.
    std::memset(blocks, 127, 8);
    blocks[8] = '\0';
    static const char* const Labels[ControlCount] = {
        "Vlevo    ", "Vpravo    ", "Nahoru ", "Dolu     ", "Rot. vlevo ", "Rot. vpravo ", "Pokles"};
    // Indexes follow the calls below: back 0, keys 1 to 7, joystick buttons 8 to 10, toggles 11
    // and 12, colour editor 13. A widget added in between shifts those after it.
    constexpr int FirstKeyButton = 1, FirstJoyButton = 8, JoyControls = 3;
    constexpr int FirstJoyControl = ControlRotateLeft;
    while (!m.list[0].activated && !Video().quit) {
        BeginView(0, 0, 640, 480);
        m.count = 0;
        Button("Zpet", 0, 0, 4, 16, SDLK_ESCAPE);
        for (int c = 0; c < ControlCount; ++c)
            Button(blocks, 320, 96 + 16 * c, 8, 16, 0, 0.5f, 0.5f, 0.5f);
        // 160 is 96 + 16 * 4, which puts these buttons on the rows of the two rotations and the
        // drop.
        for (int j = 0; j < JoyControls; ++j)
            Button(blocks, 480, 160 + 16 * j, 8, 16, 0, 0.5f, 0.5f, 0.5f);
        Toggle("Auto Pauza", 40, 272, 10, &settings.autoPause);
        Toggle("Zpo. urovne", 40, 288, 11, &settings.levelDelay);
        Button("Edit. barvy", 40, 320, 11, 16, 0);
        Driver().readInput(true);
        UpdateWidgets();

        // A key button waits, activated, for the next key; a click anywhere ends every wait.
        const InputState& input = Input();
        for (int c = 0; c < ControlCount; ++c) {
            // The activated flag is the whole state of the wait, so it is cleared only once a key
            // has been taken.
            Widget& w = m.list[size_t(FirstKeyButton + c)];
            if (w.activated && CaptureKey(input, settings.keys[size_t(c)])) w.activated = 0;
        }
        for (int j = 0; j < JoyControls; ++j) {
            Widget& w = m.list[size_t(FirstJoyButton + j)];
            if (w.activated &&
                CaptureJoystickButton(input, settings.joys[size_t(FirstJoyControl + j)]))
                w.activated = 0;
        }
        if (ScreenFired(13)) RunColourEditor();

        MenuBackground();
        // The widgets go before the text here, because key names and button numbers must lie on
        // top of the buttons.
        DrawWidgets();
        ScreenText("Upravit ovladani  ", 40, 64, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText("Klavesnice", 320, 64, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText("Joystick", 480, 64, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        ScreenText("Moznosti hry", 40, 240, 12, 1.0f, 1.0f, 1.0f, 1.0f);
        for (int c = 0; c < ControlCount; ++c) {
            const int y = 96 + 16 * c;
            ScreenText(Labels[c], 40, y, 16, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f);
            ScreenText("/s", 320, y, 16, 1.0f, 1.0f, 1.0f, 1.0f,
                       {KeyName(settings.keys[size_t(c)])});
        }
        for (int j = 0; j < JoyControls; ++j)
            ScreenText("Tlac.  /i", 480, 160 + 16 * j, 16, 1.0f, 1.0f, 1.0f, 1.0f,
                       {settings.joys[size_t(FirstJoyControl + j)]});
        DrawCursor(1.0f, 1.0f, 1.0f, 1.0f);
        Driver().endFrame();
    }
    ResetWidgets();
}

// ---------------------------------------------------------------------------------------------
// Colour editor

int SliderValue(int offset) {
    // Without the jump at 248 the steps of 16 would end at 240 and a full component could not be
    // reached. Offset 100 gives 100 / 16 * 16 = 96, 247 gives 240 and 248 gives 255; a negative
    // offset gives 0.
    if (offset > 247) return 255;
    return std::max(offset, 0) / 16 * 16;
}

int ColourComponent(uint32_t colour, int component) {
    return static_cast<int>((colour >> (24 - 8 * component)) & 0xFF);
}

uint32_t WithComponent(uint32_t colour, int component, int value) {
    // Replaces one byte and keeps the other three. Value 0x80 as component 2 of 0x11223344 is
    // shifted by 8 and gives 0x11228044. The clamp keeps a large value from spilling into the byte
    // above.
    const int shift = 24 - 8 * component;
    return (colour & ~(0xFFu << shift)) | (uint32_t(std::clamp(value, 0, 255)) << shift);
}

void RunColourEditor() {
    ResetWidgets();
    BlockColours& colours = Files().colours;
    WidgetModule& m = Widgets();
    int selected = 0;
    struct Slider {
        int x, y, w, h;
    };
    // A width of 256 makes one pixel one component value, so mouse offset and knob position need
    // no scaling.
    static constexpr Slider Sliders[3] = {
        {64, 64, 256, 32}, {64, 128, 256, 32}, {64, 192, 256, 32}};
    static const char* const Names[8] = {"Cis1", "Cis2", "Cis3", "Cis4",
                                         "Cis5", "Cis6", "Cis7", "Cis8"};
    while (!m.list[0].activated && !Video().quit) {
        BeginView(0, 0, 640, 480);
        m.count = 0;
        Button("Zpet", 0, 0, 4, 16, SDLK_ESCAPE);
        Button("Vychozi", 40, 400, 7, 16, SDLK_d);
        for (int k = 0; k < 8; ++k)
            AddWidget(Names[k], "", WidgetRadio, 4, 1, 40 + 64 * k, 320, 12, 1, 1, 1, SDLK_1 + k, 0,
                      WidgetNormal, 0, &selected, 0, 0, k, 0, 0, SetRadioValue, -1);
        Driver().readInput(false);
        UpdateWidgets();
        // The clamp protects the array index. The colour is looked up after UpdateWidgets, so one
        // picked in this frame is also the one edited and drawn.
        selected = std::clamp(selected, 0, 7);
        uint32_t& colour = colours[size_t(selected)];

        // Restores red, green and blue of the selected colour only; its lowest byte stays as it
        // is.
        if (ScreenFired(1)) {
            const uint32_t original = DefaultBlockColours()[size_t(selected)];
            for (int c = 0; c < 3; ++c)
                colour = WithComponent(colour, c, ColourComponent(original, c));
        }
        const InputState& input = Input();
        // The bounds are half open, so offsets run from 0 to 255. With the mouse at x 164 the
        // offset is 100 and the component becomes 96.
        if (input.mouse[MouseLeftDown]) {
            const int mx = input.mouse[MouseX], my = input.mouse[MouseY];
            for (int c = 0; c < 3; ++c) {
                const Slider& s = Sliders[c];
                if (mx >= s.x && mx < s.x + s.w && my >= s.y && my < s.y + s.h)
                    colour = WithComponent(colour, c, SliderValue(mx - s.x));
            }
        }

        MenuBackground();
        for (int c = 0; c < 3; ++c) {
            const Slider& s = Sliders[c];
            Quad ramp = ScreenQuad(float(s.x), float(s.y), float(s.x + s.w), float(s.y + s.h), 0, 0,
                                   1, 1, 0, 0, 0, 1);
            // Right corners (1 and 2) in the slider's pure colour.
            for (int corner : {1, 2}) {
                ramp.red[corner] = c == 0 ? 1.0f : 0.0f;
                ramp.green[corner] = c == 1 ? 1.0f : 0.0f;
                ramp.blue[corner] = c == 2 ? 1.0f : 0.0f;
            }
            DrawQuad(ramp, SlotWhite, DrawBlended);
            // The knob is centred on the component's value: 255 on a slider at x 64 puts it at
            // 319.
            const float knob = float(s.x + ColourComponent(colour, c));
            DrawQuad(ScreenQuad(knob - 4, float(s.y - 4), knob + 4, float(s.y + s.h + 4), 0, 0, 1,
                                1, ScreenGrey, ScreenGrey, ScreenGrey, 1),
                     SlotWhite, DrawBlended);
        }
        DrawQuad(
            ScreenQuad(400, 64, 528, 192, 0, 0, 1, 1, ColourComponent(colour, 0) / 255.0f,
                       ColourComponent(colour, 1) / 255.0f, ColourComponent(colour, 2) / 255.0f, 1),
            SlotWhite, DrawBlended);
        ScreenText("Cislo barvy ", 40, 288, 16, ScreenGrey, ScreenGrey, ScreenGrey, 1.0f);
        EndScreenFrame();
    }
    // Textures are rebuilt once on leaving, also after a quit or without a change, and not while a
    // slider moves.
    GenerateTextures();
    ResetWidgets();
}
