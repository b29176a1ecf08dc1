// The records of the interface: the event handed to screen and window callbacks, the tables read
// from the interface file (control definitions, windows with their control instances, screens,
// text groups) and the run-time fields of a placed control.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class InterfaceSystem;

// --- events ------------------------------------------------------------------------------------

// Ten 32-bit fields, filled afresh for every call; a callback must not keep the pointer.
struct InterfaceEvent {
    uint32_t code = 0;
    int32_t controlId = 0;
    int32_t instance = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t relativeX = 0;
    int32_t relativeY = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    int32_t value = 0;
};

// Event codes. Several numbers mean one thing to the screen and another to a window.
namespace ev {
inline constexpr uint32_t Press = 1;         // screen: press on the backdrop; window: button
inline constexpr uint32_t Click = 2;         // screen: release after a backdrop press
inline constexpr uint32_t HeldMove = 3;      // move while a backdrop press or hot area is held
inline constexpr uint32_t HeldTick = 4;      // tick while a backdrop press or hot area is held
inline constexpr uint32_t Key = 5;           // control id = key code
inline constexpr uint32_t ScrollValue = 6;   // value = new scroll value
inline constexpr uint32_t ListSelect = 7;    // a row became the selection
inline constexpr uint32_t ListActivate = 8;  // double click or right press on a list
inline constexpr uint32_t Tick = 9;
inline constexpr uint32_t Move = 10;
inline constexpr uint32_t LeftDown = 11;
inline constexpr uint32_t LeftUp = 12;
inline constexpr uint32_t RightDown = 13;
inline constexpr uint32_t RightUp = 14;
inline constexpr uint32_t EntryKey = 15;     // value = key code, flags 1 after Enter
inline constexpr uint32_t CheckClick = 16;   // value = check value
inline constexpr uint32_t OptionClick = 17;  // control id = option group, value = instance
inline constexpr uint32_t Hover = 18;        // ids -1: hover ended
inline constexpr uint32_t DoubleClick = 19;
inline constexpr uint32_t WheelForward = 20;
inline constexpr uint32_t WheelBackward = 21;
inline constexpr uint32_t HoverDisabled = 22;
}  // namespace ev

// Event flags.
inline constexpr uint32_t EventLeft = 1;
inline constexpr uint32_t EventRight = 2;
inline constexpr uint32_t EventCtrl = 4;
inline constexpr uint32_t EventShift = 8;
inline constexpr uint32_t EventAlt = 16;

// Key codes of events 5 and 15 beyond the typed characters.
namespace key {
inline constexpr int32_t Backspace = 8;
inline constexpr int32_t Tab = 9;
inline constexpr int32_t ShiftTab = 11;
inline constexpr int32_t Enter = 13;
inline constexpr int32_t ShiftEnter = -1;
inline constexpr int32_t CtrlEnter = -2;
inline constexpr int32_t Escape = 27;
inline constexpr int32_t Space = 32;
inline constexpr int32_t Up = 256;
inline constexpr int32_t Down = 257;
inline constexpr int32_t Left = 258;
inline constexpr int32_t Right = 259;
inline constexpr int32_t PageUp = 260;
inline constexpr int32_t PageDown = 261;
inline constexpr int32_t Insert = 262;
inline constexpr int32_t Delete = 263;
inline constexpr int32_t Home = 264;
inline constexpr int32_t End = 265;
inline constexpr int32_t F1 = 266;  // to F12 = 277
inline constexpr int32_t CtrlDigit0 = 300;
inline constexpr int32_t CtrlTab = 310;
inline constexpr int32_t CtrlShiftTab = 311;
inline constexpr int32_t CtrlAltLetterA = 401;
inline constexpr int32_t AltDigit0 = 448;
inline constexpr int32_t AltLetterA = 465;
inline constexpr int32_t Keypad0 = 500;
inline constexpr int32_t CtrlAltDigit0 = 700;
}  // namespace key

// Screen and window callbacks; the result is ignored.
using InterfaceCallback = std::function<int32_t(InterfaceEvent*)>;
using ScreenHandler = int32_t (*)(InterfaceEvent* event);
using WindowHandler = int32_t (*)(InterfaceEvent* event);
// The paint callback: twelve signed words (paint id, instance or row, position, geometry, clip).
using InterfacePaintCallback = int32_t (*)(const int32_t* record);
using BackgroundCallback = void (*)();
inline constexpr int PaintRecordWords = 12;

// --- control kinds, sub-kinds and states -------------------------------------------------------

namespace kind {
inline constexpr int32_t Button = 0;
inline constexpr int32_t TextEntry = 1;
inline constexpr int32_t ScrollBar = 2;
inline constexpr int32_t List = 3;
inline constexpr int32_t Label = 4;
inline constexpr int32_t Gauge = 5;
inline constexpr int32_t Shape = 6;
inline constexpr int32_t Picture = 7;
}  // namespace kind

namespace style {
inline constexpr int32_t OptionButton = 0;
inline constexpr int32_t CheckBox = 1;
inline constexpr int32_t PictureButton = 2;
inline constexpr int32_t StripButton = 3;
inline constexpr int32_t TextButton = 4;
inline constexpr int32_t HotArea = 5;
inline constexpr int32_t SingleLine = 6;
inline constexpr int32_t MultiLine = 7;
inline constexpr int32_t Vertical = 8;
inline constexpr int32_t Horizontal = 9;
inline constexpr int32_t TextRows = 10;
inline constexpr int32_t OwnerRows = 11;
inline constexpr int32_t ShapeDot = 17;
inline constexpr int32_t ShapeOutline = 18;
inline constexpr int32_t ShapeFilled = 19;
inline constexpr int32_t ShapeBevel = 20;
inline constexpr int32_t ShapeGradient = 21;
inline constexpr int32_t PlainPicture = 22;
inline constexpr int32_t AnimatedPicture = 23;
inline constexpr int32_t OwnerDrawn = 25;
inline constexpr int32_t GaugeVertical = 30;
inline constexpr int32_t GaugeHorizontal = 31;
inline constexpr int32_t ListPicture = 27;
inline constexpr int32_t ListColour = 28;
}  // namespace style

namespace state {
inline constexpr int32_t Unreachable = -1;
inline constexpr int32_t Normal = 0;
inline constexpr int32_t Hover = 1;  // keyboard focus for a text entry
inline constexpr int32_t Pressed = 2;
inline constexpr int32_t Disabled = 3;
inline constexpr int32_t TrackAfterHeld = 4;
inline constexpr int32_t TrackBeforeHeld = 5;
inline constexpr int32_t ThumbHeld = 6;
inline constexpr int32_t IncreaseHeld = 7;
inline constexpr int32_t DecreaseHeld = 8;
inline constexpr int32_t AtMinimum = 10;
inline constexpr int32_t AtMaximum = 11;
}  // namespace state

// A colour word of the file: red in the lowest byte, then green, blue and a spare byte.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
inline Colour ColourFromWord(int32_t word) {
    const auto w = static_cast<uint32_t>(word);
    return Colour{static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                  static_cast<uint8_t>(w >> 16)};
}
inline int32_t ColourWord(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<int32_t>(r | (g << 8) | (b << 16));
}
// (255, 0, 255) stands for "no colour": nothing is drawn with it.
inline bool IsNoColour(Colour c) {
    return c.r == 255 && c.g == 0 && c.b == 255;
}

// --- the tables of the interface file ----------------------------------------------------------

// One kind of control; any number of windows place instances of it. Fields that several kinds
// keep at the same place of the record share a member (named after the first kind's use); the
// accessors below name them for the other kinds.
struct ControlDefinition {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t subKind = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Offset 52: button/scroll bar/gauge/picture picture, entry background colour, list row
    // font, label text group, shape first colour. SetControlColour replaces it.
    int32_t primary = 0;
    // Offset 56: entry frame colour, list selected-row font, shape second colour.
    int32_t secondary = 0;
    // Offset 60: entry cursor colour, shape third colour.
    int32_t tertiary = 0;
    // Offsets 88-100, four words read per kind: button fonts (normal, hover and pressed,
    // disabled), scroll bar minimum, maximum, page step and keyboard flag (byte), label text
    // index and font, picture source x, y, width and height. The accessors below name them.
    std::array<int32_t, 4> kindWords{};
    int32_t font = 0;                   // 104: entry and gauge font
    int32_t listBackgroundPicture = 0;  // 124
    int32_t gaugeStyle = 0;             // 140: vertical or horizontal
    int32_t entrySpinId = 0;            // 144: the entry's spin control
    int32_t gaugeTextX = 0;             // 144
    int32_t gaugeTextY = 0;             // 148
    int32_t gaugeBarX = 0;              // 152
    int32_t gaugeBarY = 0;              // 156
    int32_t listBackgroundColour = 0;   // 160
    int32_t listFrameColour = 0;        // 164
    int32_t listSelectionColour = 0;    // 168
    int32_t listScrollBarId = 0;        // 176
    int32_t entryMaxLength = 0;         // 180
    int32_t entryMinimum = 0;           // 188
    int32_t entryMaximum = 0;           // 192
    int32_t captionGroup = 0;           // 196: button
    int32_t listBackgroundStyle = 0;    // 212
    int32_t listLineCount = 0;          // 216: kept; the text pop-up stores its line count there
    int32_t rowHeight = 0;              // 220: list
    int32_t captionIndex = 0;           // 232: button
    int32_t tooltipGroup = 0;           // 236: button
    int32_t tooltipIndex = 0;           // 272: button
    int32_t frameColumn = 0;            // 280: button frame column; option group of option buttons
    int8_t hotKey = 0;                  // button, offset 276
    uint8_t listHasScrollBar = 0;       // 172
    uint8_t numeric = 0;                // entry, 184
    uint8_t hasSpin = 0;                // entry, 185
    uint8_t readOnly = 0;               // entry, 186

    // Derived when loading.
    const char* caption = nullptr;  // button
    const char* tooltip = nullptr;  // button
    std::string labelText;          // label
    std::string defaultText;        // text entry, at most 79 characters
    int32_t visibleRows = 0;        // list

    // Named views of the shared members.
    int32_t ButtonFontNormal() const { return kindWords[0]; }
    int32_t ButtonFontActive() const { return kindWords[1]; }
    int32_t ButtonFontDisabled() const { return kindWords[2]; }
    int32_t ScrollMin() const { return kindWords[0]; }
    int32_t ScrollMax() const { return kindWords[1]; }
    int32_t ScrollStep() const { return kindWords[2]; }
    bool ScrollKeys() const { return (kindWords[3] & 0xFF) != 0; }
    void SetScrollRange(int32_t minimum, int32_t maximum, int32_t step) {
        kindWords[0] = minimum;
        kindWords[1] = maximum;
        kindWords[2] = step;
    }
    int32_t LabelTextIndex() const { return kindWords[0]; }
    int32_t LabelFont() const { return kindWords[1]; }
    int32_t PictureSourceX() const { return kindWords[0]; }
    int32_t PictureSourceY() const { return kindWords[1]; }
    int32_t PictureSourceWidth() const { return kindWords[2]; }
    int32_t PictureSourceHeight() const { return kindWords[3]; }
    int32_t EntryFrameColour() const { return secondary; }
    int32_t EntryCursorColour() const { return tertiary; }
    int32_t ListSelectedFont() const { return secondary; }
    int32_t ShapeSecondColour() const { return secondary; }
    int32_t ShapeThirdColour() const { return tertiary; }
    int32_t OptionGroup() const { return frameColumn; }
    int32_t RowHeight() const { return rowHeight; }
    bool ListHasScroll() const { return listHasScrollBar != 0; }
};

// One placed control of a window, with its run-time fields.
struct ControlInstance {
    // From the file.
    int32_t controlId = 0;
    int32_t instance = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t tooltipGroup = 0;
    int32_t tooltipIndex = 0;
    ControlDefinition* def = nullptr;
    // A scroll bar placed a second time in one window keeps its range here, apart from the other
    // instance's: the lobby's player and game rows are two instances of one bar.
    std::shared_ptr<ControlDefinition> ownDefinition;
    const char* tooltip = nullptr;

    // Run time.
    int32_t layer = -1;
    uint8_t shown = 0;
    uint8_t reacts = 0;
    uint8_t masked = 0;
    // A text entry's whole text is selected (typing replaces it).
    uint8_t selected = 0;
    int32_t state = 0;
    int32_t value = 0;
    int32_t optionGroup = 0;
    bool hasBuffer = false;
    std::string buffer;
    bool hasRows = false;
    std::vector<std::string> rows;  // a list's rows, at most 1024 of 39 characters
    int32_t placement = 0;          // caption placement, label font override, list scroll offset
    InterfaceSystem* interface = nullptr;
    ControlInstance* partner = nullptr;
    int32_t windowId = -1;  // the window that holds this control

    int32_t Kind() const { return def ? def->kind : -1; }
    int32_t Style() const { return def ? def->subKind : -1; }
    int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }
};

using WindowCallback = InterfaceCallback;

struct InterfaceWindow {
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    uint8_t moveEvents = 0;
    uint8_t timerEvents = 0;
    uint8_t spare = 0;
    uint8_t keyEvents = 0;
    std::vector<ControlInstance> controls;  // allocated once when loading; never resized
    uint8_t shown = 0;
    uint8_t tooltipsAllowed = 0;
    WindowCallback callback;
};

struct ScreenDefinition {
    int32_t id = 0;
    int32_t backgroundKind = 0;  // 0 picture, 1 animated, 2 colour, 3 none, 4 black, 5 gradient
    std::array<int32_t, 4> pictures{};
    int32_t colours[3] = {0, 0, 0};
    uint8_t moveEvents = 0;
    uint8_t timerEvents = 0;
    uint8_t spare = 0;
    uint8_t keyEvents = 0;
    int32_t definitionId = 0;
    const ControlDefinition* definition = nullptr;
};

inline constexpr int TextsPerGroup = 8;
struct InterfaceTextGroup {
    uint16_t count = 0;
    std::array<const char*, TextsPerGroup> texts{};
};

// Error codes of the interface.
inline constexpr int32_t InterfaceErrorNotOpened = 6001;
inline constexpr int32_t InterfaceErrorNoMemory = 6002;
inline constexpr int32_t InterfaceErrorNoDisplay = 6003;
inline constexpr int32_t InterfaceErrorNoFileName = 6004;
inline constexpr int32_t InterfaceErrorBadFile = 6005;
inline constexpr int32_t InterfaceErrorNoScreen = 6006;
inline constexpr int32_t InterfaceErrorTexts = 6007;
