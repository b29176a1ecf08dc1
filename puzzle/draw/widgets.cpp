/*
 * Keeps one shared list of widgets and turns mouse and key input into widget states, activated
 * flags and callbacks, then draws the result. UpdateWidgets first settles hovering, capture and
 * activation in one pass and runs the callbacks in a second, so a callback sees the states of the
 * whole list. An activated field stays activated, which makes EditTextField run once per frame:
 * the first run loads the bound value into the shared edit buffer, the later ones apply keys and
 * write the text back. Caret, anchor, selection and buffer belong to the module, so one field is
 * edited at a time.
 */
#include "puzzle/draw/widgets.h"

#include <SDL_keysym.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "puzzle/draw/text.h"
#include "puzzle/io/input.h"

WidgetModule& Widgets() {
    static WidgetModule module;
    return module;
}

namespace {

// Key 0 means no key, so it and codes beyond the table count as up instead of indexing the table.
bool Down(int key) {
    return key > 0 && key < KeyCount && Input().keys[size_t(key)] != 0;
}
bool WasDown(int key) {
    return key > 0 && key < KeyCount && Input().previousKeys[size_t(key)] != 0;
}
// True only in the frame the key goes down, by comparing this frame's key table with the previous
// one.
bool Pressed(int key) {
    return Down(key) && !WasDown(key);
}

// Text over 63 characters is cut and still terminated; null becomes an empty string.
void CopyText(char (&to)[WidgetTextSize], const char* from) {
    std::snprintf(to, sizeof to, "%s", from != nullptr ? from : "");
}

// std::clamp is undefined when high is below low, so an inverted range collapses to low: limits 5
// and 0 give 5.
int Clamp(int value, int low, int high) {
    return std::clamp(value, low, std::max(low, high));
}

void LimitCaretAndAnchor() {
    WidgetModule& m = Widgets();
    const int length = EditTextLength();
    m.caret = Clamp(m.caret, 0, length);
    m.anchor = Clamp(m.anchor, 0, length);
}

// The bound value of a field as text; "" when the field is bound to nothing of its type.
void FieldText(const Widget& w, char* out, size_t size) {
    out[0] = '\0';
    switch (FieldType(w.characterClasses)) {
        case FieldUnsigned:
            // The integer is shown through its unsigned bit pattern, so a stored -1 reads
            // 4294967295, matching what WriteBack stores for that text.
            if (w.value.integer != nullptr)
                std::snprintf(out, size, "%u", static_cast<unsigned>(*w.value.integer));
            break;
        case FieldSigned:
            if (w.value.integer != nullptr) std::snprintf(out, size, "%d", *w.value.integer);
            break;
        case FieldFloat:
            // Six significant digits: 0.1234567 becomes 0.123457, and 1000000 becomes 1e+06, which
            // strtof in WriteBack can read back.
            if (w.value.real != nullptr) std::snprintf(out, size, "%g", double(*w.value.real));
            break;
        default:
            if (w.value.text != nullptr && w.fieldLength > 0) {
                // The buffer holds fieldLength bytes with its terminator: never read past them.
                const size_t length =
                    std::min(strnlen(w.value.text, size_t(w.fieldLength) - 1), size - 1);
                std::memcpy(out, w.value.text, length);
                out[length] = '\0';
            }
            break;
    }
}

// Puts the edit buffer back into the bound value; numbers that do not parse leave it as it
// was, and a signed number is held between the field's minimum and maximum.
void WriteBack(const Widget& w) {
    const WidgetModule& m = Widgets();
    char* end = nullptr;
    errno = 0;
    switch (FieldType(w.characterClasses)) {
        case FieldUnsigned:
            if (w.value.integer != nullptr) {
                // strtoull saturates on overflow and the result is then cut to 32 bits, so a too
                // long number becomes 4294967295 instead of wrapping round.
                const unsigned long long value = std::strtoull(m.editBuffer, &end, 10);
                if (end != m.editBuffer)
                    *w.value.integer = static_cast<int>(
                        static_cast<uint32_t>(std::min<unsigned long long>(value, UINT32_MAX)));
            }
            break;
        case FieldSigned:
            if (w.value.integer != nullptr) {
                const long long value = std::strtoll(m.editBuffer, &end, 10);
                // The value is narrowed to int range before the cast; the field's own limits are
                // applied afterwards, even when nothing was parsed.
                if (end != m.editBuffer)
                    *w.value.integer =
                        static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
                *w.value.integer = Clamp(*w.value.integer, w.minimum, w.maximum);
            }
            break;
        case FieldFloat:
            if (w.value.real != nullptr) {
                const float value = std::strtof(m.editBuffer, &end);
                if (end != m.editBuffer) *w.value.real = value;
            }
            break;
        default:
            if (w.value.text != nullptr && w.fieldLength > 0) {
                // One byte of the bound buffer is reserved for the terminator, so longer text is
                // cut to fieldLength - 1 characters.
                const size_t length = strnlen(m.editBuffer, size_t(w.fieldLength) - 1);
                std::memcpy(w.value.text, m.editBuffer, length);
                w.value.text[length] = '\0';
            }
            break;
    }
}

void RemoveAt(int position) {
    WidgetModule& m = Widgets();
    const int length = EditTextLength();
    // A position at the end of the text is refused, which makes Delete there do nothing.
    if (position < 0 || position >= length) return;
    std::memmove(m.editBuffer + position, m.editBuffer + position + 1,
                 size_t(length - position));  // the terminator moves too
}

void DrawCharacter(char c, int x, int y, int size, float red, float green, float blue,
                   float alpha) {
    DrawText("/c", x, y, size, red, green, blue, alpha, c);
}

constexpr char BlockCharacter = 127;

}  // namespace

// Compares the whole bit set, not single bits: digits alone (2) is a number field, but digits with
// spaces (2 + 8 = 10) is text.
int FieldType(int characterClasses) {
    switch (characterClasses) {
        case FieldUnsigned:
        case FieldSigned:
        case FieldFloat:
            return characterClasses;
        default:
            return 0;
    }
}

int EditTextLength() {
    const WidgetModule& m = Widgets();
    return static_cast<int>(strnlen(m.editBuffer, EditBufferSize - 1));
}

int AddWidget(const char* caption, const char* secondText, int kind, int width, int height, int x,
              int y, int cellSize, float red, float green, float blue, int hotKey, int modifier,
              int state, int repeat, WidgetValue value, int characterClasses, int fieldLength,
              int radioValue, int minimum, int maximum, WidgetCallback callback, int parent) {
    WidgetModule& m = Widgets();
    if (m.count >= MaxWidgets) return -1;  // a screen adds at most 64
    // The slot is reused by index from frame to frame, so a screen must add its widgets in a
    // steady order for the kept activated flag to reach the same widget.
    Widget& w = m.list[size_t(m.count)];
    // The activated flag outlives the frame: a screen reads and clears it itself.
    const int activated = w.activated;
    w = Widget{};
    w.activated = activated;
    w.marker = -1;
    CopyText(w.caption, caption);
    CopyText(w.secondText, secondText);
    w.kind = kind;
    w.width = width;
    w.height = height;
    w.cellSize = cellSize;
    // Centres on a screen 640 wide: 10 cells of 16 are 160 pixels, so x is 320 - 80 = 240.
    w.x = x == CentreWidget ? 320 - width * cellSize / 2 : x;
    w.y = y;
    w.red = red;
    w.green = green;
    w.blue = blue;
    w.hotKey = hotKey;
    w.modifier = modifier;
    w.state = state;
    // A repeating widget loses its activated flag at the start of each update, which would end a
    // field's activation after one frame, so fields cannot repeat.
    w.repeat = characterClasses != 0 ? 0 : repeat;
    w.value = value;
    w.characterClasses = characterClasses;
    // A text field never holds more than its buffer or the edit buffer can.
    w.fieldLength = std::clamp(fieldLength, 0, EditTextLimit);
    w.radioValue = radioValue;
    w.minimum = minimum;
    w.maximum = maximum;
    w.callback = callback;
    w.parent = parent;
    return m.count++;
}

int AddSpacerWidget() {
    WidgetModule& m = Widgets();
    if (m.count >= MaxWidgets) return -1;
    Widget& w = m.list[size_t(m.count)];
    // Clears the activated flag too, unlike AddWidget. The marker stays 0 and the state inert, so
    // drawing and input both pass over the slot.
    w = Widget{};
    w.cellSize = 16;
    return m.count++;
}

void ResetWidgets() {
    WidgetModule& m = Widgets();
    // Flags are kept per index, so without this a new screen's widget would inherit the activation
    // of the old one in the same slot.
    for (Widget& w : m.list) w.activated = 0;
    m.captured = -1;
}

void UpdateWidgets() {
    WidgetModule& m = Widgets();
    const InputState& input = Input();
    const int mx = input.mouse[MouseX], my = input.mouse[MouseY];
    const bool leftDown = input.mouse[MouseLeftDown] != 0;
    const bool leftWasDown = input.previousMouse[MouseLeftDown] != 0;
    const bool leftReleased = input.mouse[MouseLeftReleased] != 0;
    const int count = std::clamp(m.count, 0, MaxWidgets);

    // While the button is down no earlier activation survives, so clicking elsewhere leaves a
    // field. Its text is not lost, because EditTextField has already written it back in the frames
    // before.
    if (leftDown) {
        for (Widget& w : m.list) w.activated = 0;
        m.editing = 0;
    }
    for (int i = 0; i < count; ++i) {
        Widget& w = m.list[size_t(i)];
        if (w.state == WidgetInert) continue;
        if (w.repeat) w.activated = 0;
        // Toggles and radio buttons take their lit state from the bound value on each update, so a
        // change made elsewhere shows without further calls.
        const bool on =
            (w.kind == WidgetToggle && w.value.integer != nullptr && *w.value.integer != 0) ||
            (w.kind == WidgetRadio && w.value.integer != nullptr &&
             *w.value.integer == w.radioValue);
        w.state = on ? WidgetPressed : WidgetNormal;

        const int cell = std::max(w.cellSize, 1);
        if (mx >= w.x && mx < w.x + w.width * cell && my >= w.y && my < w.y + w.height * cell) {
            // A one-row widget has its caption to the left of the text, so the caption's width is
            // taken off first. With x 100, five caption characters and cells of 16, a click at 212
            // gives (212 - 100 - 80) / 16 = 2. Clicks on the caption can give negative positions,
            // which LimitCaretAndAnchor raises to 0.
            const int offset =
                w.height == 1 ? static_cast<int>(strnlen(w.caption, WidgetTextSize)) * cell : 0;
            const int position = (mx - w.x - offset) / cell;
            // Capture normally needs a fresh press; a repeating widget also takes it when the
            // pointer slides on with the button held. The anchor marks where a drag selection
            // begins.
            if (leftDown && (!leftWasDown || w.repeat)) {
                m.captured = i;
                m.anchor = position;
            }
            // While another widget holds the capture, this one does not react to the pointer
            // passing over it.
            if (m.captured == i || m.captured == -1) {
                if (leftDown) {
                    w.state = WidgetPressed;
                    if (w.kind == WidgetField) {
                        m.caret = position;
                        LimitCaretAndAnchor();
                        RebuildSelection();
                    }
                } else {
                    w.state = std::max(w.state, WidgetHovered);
                }
            }
            // A click counts on release, and only over the widget that was pressed, so dragging
            // off cancels it. Repeating widgets fire in each frame while held.
            if ((leftReleased || (leftDown && w.repeat)) && m.captured == i) {
                w.activated = 1;
                m.caret = position;
            }
        }
        // Hot keys are off during editing, or typed letters would fire buttons. Editing ends in
        // the second pass, after this test, and by the next frame the Return that ended it is no
        // longer a fresh press.
        if (!m.editing && w.hotKey != 0 && Down(w.hotKey) && (!WasDown(w.hotKey) || w.repeat) &&
            (w.modifier == 0 || Down(w.modifier))) {
            for (Widget& other : m.list) other.activated = 0;
            w.activated = 1;
            m.caret = -1;  // a field entered by its hot key starts with the caret at its end
        }
        if (w.activated) w.state = WidgetPressed;
        // A parent shows the strongest state among itself and its children. It must stand before
        // them in the list, since its own turn in this loop would overwrite what they passed up.
        if (w.parent >= 0 && w.parent < count && m.list[size_t(w.parent)].state < w.state)
            m.list[size_t(w.parent)].state = w.state;
    }
    // Released only after the loop, because each widget's release test above still needs to know
    // who was captured.
    if (leftReleased) m.captured = -1;

    for (int i = 0; i < count; ++i) {
        Widget& w = m.list[size_t(i)];
        if (w.activated && w.callback != nullptr) {
            // Callbacks take no arguments and find their widget through this index.
            m.current = i;
            w.callback();
        }
        // With a callback the flag is used up, so a click acts once. Fields keep it so that their
        // editor runs again next frame, and widgets without a callback keep it for the screen to
        // read.
        if (w.kind != WidgetField && w.callback != nullptr) w.activated = 0;
    }
}

void DrawWidgets() {
    const WidgetModule& m = Widgets();
    const int count = std::clamp(m.count, 0, MaxWidgets);
    for (int i = 0; i < count; ++i) {
        const Widget& w = m.list[size_t(i)];
        if (w.marker != -1) continue;
        const int cell = w.cellSize;
        // Brightness rises with the state: inert 5/8, normal 6/8, hovered 7/8, pressed or on full.
        const float dim = float(w.state + 5) / 8.0f;
        const float r = w.red * dim, g = w.green * dim, b = w.blue * dim;

        // The caption, with the first letter of the hot key in the full colour.
        const int captionLength = static_cast<int>(strnlen(w.caption, WidgetTextSize));
        const char hot = w.state != WidgetInert ? KeyCharacter(w.hotKey) : 0;
        bool highlighted = false;
        for (int k = 0; k < std::min(captionLength, w.width); ++k) {
            const char c = w.caption[k];
            const bool bright =
                !highlighted && hot != 0 &&
                static_cast<char>(std::tolower(static_cast<unsigned char>(c))) == hot;
            highlighted = highlighted || bright;
            DrawCharacter(c, w.x + k * cell, w.y, cell, bright ? w.red : r, bright ? w.green : g,
                          bright ? w.blue : b, 1.0f);
        }
        if (w.kind != WidgetField) continue;

        // The field follows the caption on the same row when the widget is one cell high,
        // otherwise it starts on the row below.
        const int fx = w.height == 1 ? w.x + captionLength * cell : w.x;
        const int fy = w.height == 1 ? w.y : w.y + cell;
        const float back = float(w.state + 1) / 32.0f;
        for (int k = 0; k < w.fieldLength; ++k)
            DrawCharacter(BlockCharacter, fx + k * cell, fy, cell, w.red * back, w.green * back,
                          w.blue * back, 1.0f);
        const bool showSelection = w.activated || m.captured == i;
        // The edited field shows the raw buffer, so unfinished input such as a lone minus sign is
        // visible although the bound value has not taken it.
        if (w.activated) {
            DrawText("/s", fx, fy, cell, r, g, b, 1.0f, m.editBuffer);
        } else {
            char text[EditBufferSize];
            FieldText(w, text, sizeof text);
            DrawText("/s", fx, fy, cell, r, g, b, 1.0f, text);
        }
        if (showSelection) {
            for (int k = 0; k < std::min(w.width, EditBufferSize); ++k)
                if (m.selection[k])
                    DrawCharacter(BlockCharacter, fx + k * cell, fy, cell, r, g, b, 0.5f);
        }
        // The caret is -1 between a Tab that wraps to an earlier field and that field's first
        // editor run in the next frame.
        if (w.activated && m.caret >= 0) {
            if (m.overwrite)
                DrawCharacter(BlockCharacter, fx + m.caret * cell, fy, cell, r, g, b, 0.5f);
            else
                DrawCharacter('_', fx + m.caret * cell, fy, cell, r, g, b, 1.0f);
        }
    }
}

void SetRadioValue() {
    WidgetModule& m = Widgets();
    if (m.current < 0 || m.current >= MaxWidgets) return;
    const Widget& w = m.list[size_t(m.current)];
    // Radio buttons bound to the same integer exclude each other through this one write; the
    // others go dark at the next update.
    if (w.value.integer != nullptr) *w.value.integer = w.radioValue;
}

void ToggleValue() {
    WidgetModule& m = Widgets();
    if (m.current < 0 || m.current >= MaxWidgets) return;
    const Widget& w = m.list[size_t(m.current)];
    if (w.value.integer != nullptr) *w.value.integer = *w.value.integer == 0 ? 1 : 0;
}

void RebuildSelection() {
    WidgetModule& m = Widgets();
    std::memset(m.selection, 0, sizeof m.selection);
    // The mask covers the lower position up to but not including the higher, in either drag
    // direction: anchor 5 and caret 2 select 2, 3 and 4, and equal positions select nothing.
    const int low = Clamp(std::min(m.anchor, m.caret), 0, EditBufferSize);
    const int high = Clamp(std::max(m.anchor, m.caret), 0, EditBufferSize);
    for (int k = low; k < high; ++k) m.selection[k] = 1;
}

int KeyToChar(int held, int characterClasses) {
    WidgetModule& m = Widgets();
    // The tests below run in sequence and the last match wins, so with several keys in one frame
    // an editing code beats a character, and Tab beats Return.
    auto counts = [held](int key) { return Down(key) && (held || !WasDown(key)); };
    // Only the left shift key is looked at.
    const bool shift = Down(SDLK_LSHIFT);
    int result = -1;

    if (characterClasses & CharLetters)
        for (int k = SDLK_a; k <= SDLK_z; ++k)
            if (counts(k)) result = (shift ? 'A' : 'a') + (k - SDLK_a);
    if ((characterClasses & CharSpace) && counts(SDLK_SPACE)) result = ' ';

    // The full stop has no plain character here because it has a class of its own, CharFullStop.
    static constexpr struct {
        int key;
        char plain;
        char shifted;
    } Punctuation[] = {
        {SDLK_SLASH, '/', '?'},      {SDLK_SEMICOLON, ';', ':'}, {SDLK_MINUS, '-', '_'},
        {SDLK_EQUALS, '=', '+'},     {SDLK_PERIOD, 0, '>'},      {SDLK_COMMA, ',', '<'},
        {SDLK_BACKSLASH, '\\', '|'}, {SDLK_QUOTE, '\'', '"'},
    };
    // Digits, full stop and minus need shift to be up, so shift with a digit gives nothing in a
    // number field.
    if (!shift) {
        if (characterClasses & CharDigits)
            for (int k = SDLK_0; k <= SDLK_9; ++k)
                if (counts(k)) result = '0' + (k - SDLK_0);
        if ((characterClasses & CharFullStop) && counts(SDLK_PERIOD)) result = '.';
        if ((characterClasses & CharMinus) && counts(SDLK_MINUS)) result = '-';
        if (characterClasses & CharPunctuation)
            for (const auto& p : Punctuation)
                if (p.plain != 0 && counts(p.key)) result = p.plain;
    } else if (characterClasses & CharPunctuation) {
        // Indexed by digit in the US layout: shift and 5 gives the character at index 5, the
        // percent sign.
        static constexpr char ShiftedDigits[] = ")!@#$%^&*(";
        for (int k = SDLK_0; k <= SDLK_9; ++k)
            if (counts(k)) result = ShiftedDigits[k - SDLK_0];
        for (const auto& p : Punctuation)
            if (counts(p.key)) result = p.shifted;
    }

    if (counts(SDLK_KP_PERIOD) || counts(SDLK_DELETE)) result = EditDelete;
    if (counts(SDLK_BACKSPACE)) result = EditBackspace;
    if (Pressed(SDLK_RETURN) || Pressed(SDLK_ESCAPE)) result = EditEnd;
    if (Pressed(SDLK_TAB)) result = EditNextField;

    if (counts(SDLK_INSERT)) m.overwrite = m.overwrite ? 0 : 1;
    const int length = EditTextLength();
    bool moved = false;
    if (counts(SDLK_HOME)) {
        m.caret = 0;
        moved = true;
    }
    if (counts(SDLK_END)) {
        m.caret = length;
        moved = true;
    }
    if (counts(SDLK_LEFT)) {
        if (m.caret > 0) --m.caret;
        moved = true;
    }
    if (counts(SDLK_RIGHT)) {
        if (m.caret < length) ++m.caret;
        moved = true;
    }
    if (moved && !shift) m.anchor = m.caret;  // shift extends the selection instead
    // The mask is rebuilt on each call, so DeleteSelection, which reads only the mask, works on
    // the current caret and anchor.
    LimitCaretAndAnchor();
    RebuildSelection();
    return result;
}

void InsertChar(char c) {
    WidgetModule& m = Widgets();
    if (m.caret < 0 || m.caret >= EditTextLimit) return;
    if (!m.overwrite)  // positions caret to 191 move up one; the character at 192 is lost
        std::memmove(m.editBuffer + m.caret + 1, m.editBuffer + m.caret,
                     size_t(EditTextLimit - m.caret));
    // In overwrite mode at the end of the text this replaces the terminator; the text stays
    // terminated because the bytes after it are zero.
    m.editBuffer[m.caret] = c;
    ++m.caret;
    // The anchor moves along so that typing does not leave a selection behind.
    ++m.anchor;
}

bool DeleteSelection() {
    WidgetModule& m = Widgets();
    bool any = false;
    int first = -1;
    int kept = 0;
    // Closes the gaps in place: abcdef with positions 2 and 3 selected becomes abef, and the freed
    // tail is filled with zeros. A caret behind the selection's start moves back to it, here from
    // 4 to 2.
    for (int k = 0; k < EditTextLimit; ++k) {
        if (m.selection[k]) {
            any = true;
            if (first < 0) first = k;
        } else {
            m.editBuffer[kept++] = m.editBuffer[k];
        }
    }
    for (int k = kept; k < EditTextLimit; ++k) m.editBuffer[k] = '\0';
    if (first >= 0 && first < m.caret) m.caret = first;
    std::memset(m.selection, 0, sizeof m.selection);
    m.anchor = m.caret;
    return any;
}

void EditTextField() {
    WidgetModule& m = Widgets();
    if (m.current < 0 || m.current >= std::min(m.count, MaxWidgets)) return;
    Widget& w = m.list[size_t(m.current)];
    if (w.kind != WidgetField) return;

    if (!m.editing) {
        // Zeroing the whole buffer supplies the terminator that the copy below leaves out, and the
        // zero tail that overwriting relies on.
        std::memset(m.editBuffer, 0, sizeof m.editBuffer);
        char text[EditBufferSize];
        FieldText(w, text, EditTextLimit + 1);
        std::memcpy(m.editBuffer, text, std::strlen(text));
        if (m.caret == -1) {  // entered by its hot key: the caret goes to the end
            m.caret = EditTextLength();
            m.anchor = m.caret;
        }
        // A click may lie beyond the newly loaded text, so the caret and anchor are fitted to it
        // before the mask is built.
        LimitCaretAndAnchor();
        RebuildSelection();
        m.editing = 1;
        return;  // no key is taken in the frame the editing starts
    }

    const int key = KeyToChar(0, w.characterClasses);
    m.caret = Clamp(m.caret, 0, EditTextLength());
    // Editing codes are 9 to 12 and no key is -1, so anything above 31 is a character to insert.
    if (key > 31) {
        // Typing replaces the selection, and removing it first makes room in a full field. A
        // fieldLength of 8 then admits at most 7 characters.
        DeleteSelection();
        if (EditTextLength() < w.fieldLength - 1) InsertChar(static_cast<char>(key));
    } else if (key == EditDelete) {
        if (!DeleteSelection()) RemoveAt(m.caret);
    } else if (key == EditBackspace) {
        if (!DeleteSelection() && m.caret > 0) {
            RemoveAt(m.caret - 1);
            --m.caret;
            --m.anchor;
        }
    } else if (key == EditNextField) {
        const int count = std::min(m.count, MaxWidgets);
        // The search wraps round and its last step is the current field, so a lone field is simply
        // opened again. A field later in the list starts editing in this same update, an earlier
        // one in the next.
        for (int step = 1; step <= count; ++step) {
            const int next = (m.current + step) % count;
            if (m.list[size_t(next)].kind != WidgetField) continue;
            w.activated = 0;
            m.list[size_t(next)].activated = 1;
            m.editing = 0;
            m.caret = -1;
            break;
        }
    }
    // Escape ends editing just as Return does; the text is written back in both cases.
    if (Pressed(SDLK_RETURN) || Pressed(SDLK_ESCAPE)) {
        w.activated = 0;
        m.editing = 0;
    }
    // Must come before another field's editor runs, because that reloads the shared buffer.
    WriteBack(w);
}
