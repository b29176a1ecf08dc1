// Immediate-mode widgets: every frame a screen adds its widgets to the list, calls
// UpdateWidgets after reading the input, reads the activated flags and calls DrawWidgets after
// drawing its background. Buttons, radio buttons, toggles, and text or number fields edited
// from the keyboard with a caret, a selection and an insert/overwrite mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int MaxWidgets = 64;
inline constexpr int WidgetTextSize = 64;
inline constexpr int EditBufferSize = 256;
inline constexpr int EditTextLimit = 192;   // characters kept in the edit buffer
inline constexpr int CentreWidget = 10000;  // an x that centres the widget on the screen

// Kinds.
inline constexpr int WidgetButton = 0;
inline constexpr int WidgetField = 1;
inline constexpr int WidgetRadio = 4;
inline constexpr int WidgetToggle = 5;

// States.
inline constexpr int WidgetInert = 0;
inline constexpr int WidgetNormal = 1;
inline constexpr int WidgetHovered = 2;
inline constexpr int WidgetPressed = 3;  // pressed, or on

// Character classes of fields (a bit set); three values also choose a number field.
inline constexpr int CharLetters = 1;
inline constexpr int CharDigits = 2;
inline constexpr int CharFullStop = 4;
inline constexpr int CharSpace = 8;
inline constexpr int CharMinus = 16;
inline constexpr int CharPunctuation = 32;
inline constexpr int FieldUnsigned = CharDigits;                          // 2
inline constexpr int FieldSigned = CharDigits | CharMinus;                // 18
inline constexpr int FieldFloat = CharDigits | CharFullStop | CharMinus;  // 22

// Editing codes of KeyToChar besides characters.
inline constexpr int EditDelete = 9;
inline constexpr int EditBackspace = 10;
inline constexpr int EditEnd = 11;  // Return or Escape
inline constexpr int EditNextField = 12;

using WidgetCallback = void (*)();

// The value a widget is bound to: an integer (toggles, radio buttons, number fields), a float
// (floating-point fields) or a character buffer (text fields).
struct WidgetValue {
    int* integer = nullptr;
    float* real = nullptr;
    char* text = nullptr;

    WidgetValue() = default;
    WidgetValue(std::nullptr_t) {}
    WidgetValue(int* value) : integer(value) {}
    WidgetValue(float* value) : real(value) {}
    WidgetValue(char* value) : text(value) {}
};

struct Widget {
    int marker = 0;  // -1 once added; only marked widgets are drawn
    char caption[WidgetTextSize] = {};
    char secondText[WidgetTextSize] = {};  // kept, never shown
    int kind = WidgetButton;
    int width = 0;  // in cells
    int height = 0;
    int x = 0;
    int y = 0;
    int cellSize = 16;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    int hotKey = 0;    // a key code, 0 none
    int modifier = 0;  // a key that must be held as well, 0 none
    int state = WidgetInert;
    int repeat = 0;  // fires in every frame while held
    int activated = 0;
    int characterClasses = 0;
    int fieldLength = 0;  // cells drawn; for text, the bound buffer's size with its terminator
    WidgetValue value;
    int radioValue = 0;
    int minimum = 0;
    int maximum = 0;
    WidgetCallback callback = nullptr;
    int parent = -1;
};

struct WidgetModule {
    std::array<Widget, MaxWidgets> list;
    int count = 0;
    int captured = -1;  // the widget the left button went down on
    int editing = 0;
    char editBuffer[EditBufferSize] = {};
    int caret = 0;
    int anchor = 0;
    uint8_t selection[EditBufferSize] = {};
    int overwrite = 0;
    int current = 0;  // the widget whose callback runs
};

WidgetModule& Widgets();

// Appends a widget (nothing when the list is full); returns its index or -1.
int AddWidget(const char* caption, const char* secondText, int kind, int width, int height, int x,
              int y, int cellSize, float red, float green, float blue, int hotKey, int modifier,
              int state, int repeat, WidgetValue value, int characterClasses, int fieldLength,
              int radioValue, int minimum, int maximum, WidgetCallback callback, int parent);
// An empty, inert widget that keeps the indices of the widgets after it.
int AddSpacerWidget();
// Clears every activated flag and the captured widget; screens call it on entry and exit.
void ResetWidgets();
void UpdateWidgets();
void DrawWidgets();

// Callbacks.
void SetRadioValue();
void ToggleValue();
void EditTextField();

// The field editor's steps.
// One character or editing code from the keys (pressed in this frame, or held when held is
// set) in the character classes, or -1; also moves the caret for Insert, Home, End and arrows.
int KeyToChar(int held, int characterClasses);
void InsertChar(char c);
// Removes the selected characters; true when any was selected.
bool DeleteSelection();
// Rebuilds the selection mask from the anchor and the caret.
void RebuildSelection();
// Length of the text in the edit buffer.
int EditTextLength();
// The field type that character classes choose: FieldUnsigned, FieldSigned, FieldFloat or 0
// for text.
int FieldType(int characterClasses);
