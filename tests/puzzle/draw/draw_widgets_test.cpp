// Widgets under scripted input: capture, hot keys, repeat, radio buttons and toggles, the
// caption's hot-key letter, and the field editor.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/draw/widgets.h"
#include "tests/puzzle/draw/draw_support.h"

namespace {

void FreshWidgets() {
    Widgets() = WidgetModule{};
    ResetWidgets();
    InitKeyNames();
    Input() = InputState{};
}

int Button(const char* caption, int x, int y, int width, int hotKey,
           WidgetCallback callback = nullptr, int repeat = 0) {
    return AddWidget(caption, "", WidgetButton, width, 1, x, y, 16, 1, 1, 1, hotKey, 0,
                     WidgetNormal, repeat, nullptr, 0, 0, 0, 0, 0, callback, -1);
}

int Field(int x, int y, WidgetValue value, int classes, int length, int minimum = 0,
          int maximum = 0, int hotKey = 0) {
    return AddWidget("", "", WidgetField, length, 1, x, y, 12, 1, 1, 1, hotKey, 0, WidgetNormal, 0,
                     value, classes, length, 0, minimum, maximum, EditTextField, -1);
}

int calls = 0;
void CountCall() {
    ++calls;
}

}  // namespace

TEST(PuzzleDrawWidgets, OnlyTheCapturedButtonFires) {
    FreshWidgets();
    auto screen = [](std::initializer_list<int> keys, int mx, int my, bool left) {
        Widgets().count = 0;
        Button("Prvni", 0, 0, 5, 0);
        Button("Druhy", 0, 32, 5, 0);
        InputFrame(keys, mx, my, left);
        UpdateWidgets();
    };
    WidgetModule& m = Widgets();
    // Down on the first, up on the second: neither fires.
    screen({}, 10, 5, true);
    EXPECT_EQ(m.list[0].state, WidgetPressed);
    screen({}, 10, 40, true);
    EXPECT_EQ(m.list[1].state, WidgetNormal);  // not pressed: the first holds the capture
    screen({}, 10, 40, false);
    EXPECT_FALSE(m.list[0].activated);
    EXPECT_FALSE(m.list[1].activated);
    EXPECT_EQ(m.captured, -1);
    // Down and up on the second: it fires and keeps its flag for the screen to read.
    screen({}, 10, 40, true);
    screen({}, 10, 40, false);
    EXPECT_TRUE(m.list[1].activated);
    screen({}, 10, 40, false);
    EXPECT_TRUE(m.list[1].activated);
    EXPECT_EQ(m.list[1].state, WidgetPressed);
    ResetWidgets();
    EXPECT_FALSE(m.list[1].activated);
    // Hovering raises the state.
    screen({}, 10, 5, false);
    EXPECT_EQ(m.list[0].state, WidgetHovered);
}

TEST(PuzzleDrawWidgets, HotKeysFireOnceOrRepeatWhileHeld) {
    struct Case {
        int repeat;
        int expectedCalls;
    };
    for (const Case c : {Case{0, 1}, Case{1, 4}}) {
        SCOPED_TRACE(c.repeat);
        FreshWidgets();
        calls = 0;
        for (int frame = 0; frame < 4; ++frame) {
            Widgets().count = 0;
            Button("Rotace", 100, 100, 6, SDLK_r, CountCall, c.repeat);
            InputFrame({SDLK_r});
            UpdateWidgets();
            EXPECT_FALSE(Widgets().list[0].activated);  // a callback's widget loses its flag
        }
        EXPECT_EQ(calls, c.expectedCalls);
    }
    // A modifier must be held with the hot key.
    FreshWidgets();
    calls = 0;
    for (bool withShift : {false, true}) {
        Widgets().count = 0;
        AddWidget("Smaz", "", WidgetButton, 4, 1, 0, 0, 16, 1, 1, 1, SDLK_d, SDLK_LSHIFT,
                  WidgetNormal, 0, nullptr, 0, 0, 0, 0, 0, CountCall, -1);
        InputFrame({});
        UpdateWidgets();
        if (withShift)
            InputFrame({SDLK_d, SDLK_LSHIFT});
        else
            InputFrame({SDLK_d});
        UpdateWidgets();
        EXPECT_EQ(calls, withShift ? 1 : 0);
    }
}

TEST(PuzzleDrawWidgets, RadioButtonsAndTogglesFollowTheirValue) {
    FreshWidgets();
    int colours = 6, paused = 0;
    auto screen = [&](std::initializer_list<int> keys) {
        Widgets().count = 0;
        AddWidget("Easy", "", WidgetRadio, 4, 1, 40, 128, 20, 1, 1, 1, SDLK_e, 0, WidgetNormal, 0,
                  &colours, 0, 0, 5, 0, 0, SetRadioValue, -1);
        AddWidget("Expert", "", WidgetRadio, 6, 1, 40, 188, 20, 1, 1, 1, SDLK_x, 0, WidgetNormal, 0,
                  &colours, 0, 0, 8, 0, 0, SetRadioValue, -1);
        AddWidget("Pauza", "", WidgetToggle, 5, 1, 560, 0, 16, 1, 1, 1, SDLK_p, 0, WidgetNormal, 0,
                  &paused, 0, 0, 0, 0, 0, ToggleValue, -1);
        InputFrame(keys);
        UpdateWidgets();
    };
    screen({SDLK_x});
    EXPECT_EQ(colours, 8);
    screen({});
    EXPECT_EQ(Widgets().list[0].state, WidgetNormal);
    EXPECT_EQ(Widgets().list[1].state, WidgetPressed);
    screen({SDLK_e});
    EXPECT_EQ(colours, 5);
    screen({SDLK_p});
    EXPECT_EQ(paused, 1);
    screen({SDLK_p});  // held: no second toggle
    EXPECT_EQ(paused, 1);
    screen({});
    EXPECT_EQ(Widgets().list[2].state, WidgetPressed);
    screen({SDLK_p});
    EXPECT_EQ(paused, 0);
}

TEST(PuzzleDrawWidgets, CaptionShowsTheFirstHotKeyLetterUndimmed) {
    struct Case {
        const char* caption;
        int hotKey;
        int bright;  // index of the undimmed character, -1 none
    };
    const Case cases[] = {
        {"Zacit hru ", SDLK_s, -1}, {"Nejv. score", SDLK_h, -1}, {"Moznost", SDLK_o, 1},
        {"Titulky", SDLK_c, -1},    {"Pryc", SDLK_ESCAPE, -1},   {"Tutorial", SDLK_t, 0},
    };
    UseSoftwareScreen();
    ResizeTexture(SlotFont, 256, 256, PackTexel(255, 255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        FreshWidgets();
        AddWidget(c.caption, "", WidgetButton, int(std::strlen(c.caption)), 1, CentreWidget, 290,
                  16, 1, 1, 1, c.hotKey, 0, WidgetNormal, 0, nullptr, 0, 0, 0, 0, 0, nullptr, -1);
        QuadRecorder recorder;
        DrawWidgets();
        ASSERT_EQ(recorder.quads().size(), std::strlen(c.caption));
        for (size_t k = 0; k < recorder.quads().size(); ++k) {
            const float red = recorder.quads()[k].quad.red[0];
            EXPECT_FLOAT_EQ(red, int(k) == c.bright ? 1.0f : 0.75f) << k;
        }
        // Centred: x = 320 - width x cell / 2.
        EXPECT_NEAR(QuadLeft(recorder.quads()[0].quad),
                    320.0f - float(std::strlen(c.caption)) * 8.0f, 1e-3);
    }
}

TEST(PuzzleDrawWidgets, AtMostSixtyFourWidgets) {
    FreshWidgets();
    for (int i = 0; i < MaxWidgets; ++i) EXPECT_EQ(Button("x", 0, 0, 1, 0), i);
    EXPECT_EQ(Button("x", 0, 0, 1, 0), -1);
    EXPECT_EQ(AddSpacerWidget(), -1);
    EXPECT_EQ(Widgets().count, MaxWidgets);
}

namespace {

// A screen with the fields given, run for one frame with the keys held down.
struct FieldScreen {
    std::function<void()> add;
    void Frame(std::initializer_list<int> keys, int mx = 630, int my = 470, bool left = false) {
        Widgets().count = 0;
        add();
        InputFrame(keys, mx, my, left);
        UpdateWidgets();
    }
    // Presses and lets go of each key in turn.
    void Type(std::initializer_list<int> keys, std::initializer_list<int> held = {}) {
        for (int key : keys) {
            std::vector<int> down(held);
            down.push_back(key);
            Widgets().count = 0;
            add();
            uint8_t state[KeyCount] = {};
            for (int k : down) state[k] = 1;
            ApplyKeyboardState(Input(), state, KeyCount);
            ApplyMouseState(Input(), 630, 470, 0, 640, 480);
            UpdateWidgets();
            Frame(held);
        }
    }
};

}  // namespace

TEST(PuzzleDrawWidgets, SignedNumberFieldIsHeldToItsRange) {
    FreshWidgets();
    int value = 7;
    FieldScreen screen{[&] { Field(100, 100, &value, FieldSigned, 6, 0, 4096, SDLK_v); }};
    screen.Type({SDLK_v});  // the hot key starts the editing with the caret at the end
    EXPECT_EQ(Widgets().editing, 1);
    EXPECT_EQ(Widgets().caret, 1);
    screen.Type({SDLK_BACKSPACE, SDLK_5, SDLK_0, SDLK_0, SDLK_0});
    EXPECT_EQ(value, 4096);
    EXPECT_STREQ(Widgets().editBuffer, "5000");
    screen.Type({SDLK_HOME, SDLK_MINUS});
    EXPECT_EQ(value, 0);                 // -5000 is held at the minimum
    screen.Type({SDLK_a, SDLK_RETURN});  // letters are not taken; Return ends the editing
    EXPECT_STREQ(Widgets().editBuffer, "-5000");
    EXPECT_FALSE(Widgets().list[0].activated);
    EXPECT_EQ(Widgets().editing, 0);
}

TEST(PuzzleDrawWidgets, TextFieldTypingSelectionAndOverwrite) {
    FreshWidgets();
    char name[16] = "Noname";
    FieldScreen screen{[&] { Field(88, 160, name, 63, 16); }};
    // Clicking the field starts its editing; the click's cell becomes the caret.
    screen.Frame({}, 88 + 12 * 2 + 3, 165, true);
    screen.Frame({}, 88 + 12 * 2 + 3, 165, false);
    ASSERT_TRUE(Widgets().list[0].activated);
    EXPECT_EQ(Widgets().caret, 2);
    EXPECT_STREQ(Widgets().editBuffer, "Noname");
    // Home, then shift with the right arrow selects "No"; typing replaces the selection.
    screen.Type({SDLK_HOME});
    screen.Type({SDLK_RIGHT, SDLK_RIGHT}, {SDLK_LSHIFT});
    EXPECT_EQ(Widgets().caret, 2);
    EXPECT_EQ(Widgets().anchor, 0);
    screen.Type({SDLK_x}, {SDLK_LSHIFT});
    EXPECT_STREQ(name, "Xname");
    // Overwrite mode replaces the character at the caret.
    screen.Type({SDLK_INSERT, SDLK_y});
    EXPECT_STREQ(name, "Xyame");
    // Delete removes the character at the caret, backspace the one before it.
    screen.Type({SDLK_INSERT, SDLK_DELETE, SDLK_BACKSPACE});
    EXPECT_STREQ(name, "Xme");
    // A field of 16 bytes takes 15 characters and no more.
    screen.Type({SDLK_END});
    for (int i = 0; i < 20; ++i) screen.Type({SDLK_z});
    const std::string full = "Xme" + std::string(12, 'z');
    EXPECT_EQ(name, full);
    // Escape ends the editing and keeps what was typed.
    screen.Type({SDLK_ESCAPE});
    EXPECT_FALSE(Widgets().list[0].activated);
    EXPECT_EQ(name, full);
}

TEST(PuzzleDrawWidgets, TabMovesTheEditingToTheNextField) {
    FreshWidgets();
    char first[8] = "abc";
    int second = 12;
    float third = 1.5f;
    FieldScreen screen{[&] {
        Field(0, 100, first, CharLetters, 8, 0, 0, SDLK_F1);
        Button("Ok", 0, 0, 2, 0);
        Field(0, 120, &second, FieldUnsigned, 5);
        Field(0, 140, &third, FieldFloat, 8);
    }};
    screen.Type({SDLK_F1});
    ASSERT_TRUE(Widgets().list[0].activated);
    screen.Type({SDLK_TAB});
    EXPECT_FALSE(Widgets().list[0].activated);
    ASSERT_TRUE(Widgets().list[2].activated);
    EXPECT_STREQ(Widgets().editBuffer, "12");
    screen.Type({SDLK_3});
    EXPECT_EQ(second, 123);
    screen.Type({SDLK_TAB, SDLK_2});
    ASSERT_TRUE(Widgets().list[3].activated);
    EXPECT_FLOAT_EQ(third, 1.52f);
    screen.Type({SDLK_TAB});  // wraps round to the first field
    EXPECT_TRUE(Widgets().list[0].activated);
    EXPECT_STREQ(Widgets().editBuffer, "abc");
}

TEST(PuzzleDrawWidgets, InsertingIntoAFullEditBufferLosesOnlyTheLastCharacter) {
    FreshWidgets();
    WidgetModule& m = Widgets();
    std::memset(m.editBuffer, 'a', EditTextLimit);
    m.caret = 0;
    m.anchor = 0;
    InsertChar('b');
    EXPECT_EQ(m.editBuffer[0], 'b');
    EXPECT_EQ(EditTextLength(), EditTextLimit + 1);
    m.caret = EditTextLimit;
    InsertChar('c');  // nothing at the limit
    EXPECT_EQ(m.editBuffer[EditTextLimit], 'a');
    m.caret = 5;
    m.anchor = 2;
    RebuildSelection();
    EXPECT_TRUE(DeleteSelection());
    EXPECT_EQ(m.caret, 2);
    EXPECT_EQ(m.anchor, 2);
    EXPECT_FALSE(DeleteSelection());
}
