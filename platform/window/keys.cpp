/*
 * Translates SDL key codes to Windows virtual-key codes, and typed text between UTF-8 and
 * Windows-1252. The key half is two independent lookups on the same SDL code, one for the virtual
 * key and one for the extended flag, so a caller that wants both asks twice. The text half decodes
 * or encodes code points and goes through one constant table for the bytes where Windows-1252 and
 * Unicode differ. No function keeps state, so results depend on the argument alone and calls may
 * come in any order.
 */
#include "platform/window/keys.h"

#include <SDL_keycode.h>

#include "platform/window/window.h"

namespace tess::window {

// Runs of keys that are consecutive in both numberings are handled by offset, the rest one by one
// in the switch. Several SDL keys may share one result, so the translation cannot be reversed.
uint32_t VirtualKeyFromSdlKey(int32_t key) {
    // SDL's letter codes are the lower-case ASCII values, while virtual keys use the upper-case
    // ones: 'c' is SDLK_a + 2 and gives 'A' + 2, 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(key - SDLK_F1);
    // F13 to F24 need a range of their own because SDL does not number them directly after F12.
    // SDLK_F15 gives 0x7C + 2 = 0x7E.
    if (key >= SDLK_F13 && key <= SDLK_F24) return 0x7C + static_cast<uint32_t>(key - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so only 1 to 9 can use the offset and 0 has its own case
    // below. Keypad 5 gives VK_NUMPAD0 + 1 + 4.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_CLEAR:
            return VK_CLEAR;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        // Keypad Enter shares VK_RETURN with the main key; only IsExtendedSdlKey tells the two
        // apart.
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_LSHIFT:
        // Right Shift is not in the extended list either, so after translation nothing here
        // separates it from the left one.
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LGUI:
            return VK_LWIN;
        case SDLK_RGUI:
            return VK_RWIN;
        case SDLK_APPLICATION:
            return VK_APPS;
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_PERIOD:
            return VK_DECIMAL;
        case SDLK_KP_DIVIDE:
            return VK_DIVIDE;
        case SDLK_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDLK_SCROLLLOCK:
            return VK_SCROLL;
        case SDLK_SEMICOLON:
            return VK_OEM_1;
        case SDLK_EQUALS:
            return VK_OEM_PLUS;
        case SDLK_COMMA:
            return VK_OEM_COMMA;
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        case SDLK_SLASH:
            return VK_OEM_2;
        case SDLK_BACKQUOTE:
            return VK_OEM_3;
        case SDLK_LEFTBRACKET:
            return VK_OEM_4;
        case SDLK_BACKSLASH:
            return VK_OEM_5;
        case SDLK_RIGHTBRACKET:
            return VK_OEM_6;
        case SDLK_QUOTE:
            return VK_OEM_7;
        default:
            return 0;
    }
}

// Takes the SDL code, not the virtual key, because the virtual key has already lost the difference
// between left and right Control or the two Enter keys. Unlisted and unknown keys give false.
bool IsExtendedSdlKey(int32_t key) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_UP:
        case SDLK_RIGHT:
        case SDLK_DOWN:
        case SDLK_INSERT:
        case SDLK_DELETE:
        case SDLK_HOME:
        case SDLK_END:
        case SDLK_PAGEUP:
        case SDLK_PAGEDOWN:
        case SDLK_RCTRL:
        case SDLK_RALT:
        case SDLK_KP_ENTER:
        case SDLK_KP_DIVIDE:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_PRINTSCREEN:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_APPLICATION:
            return true;
        default:
            return false;
    }
}

namespace {

// Unicode code points of bytes 0x80..0x9F of Windows-1252; 0 where the code page has none.
constexpr uint16_t HighControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Appends one code point as one to three bytes. There is no four-byte form, so cp must stay below
// 0x10000; the largest value its caller passes is 0xFFFD. The euro sign 0x20AC takes the last
// branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// ASCII and 0xA0 to 0xFF have the same value in both sets. Everything else is searched for in the
// table, where the index gives the byte: 0x0178 stands at index 31 and returns 0x9F. The code
// points 0x80 to 0x9F are not in the table and give -1.
int UnicodeToWindows1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (HighControlBlock[i] != 0 && HighControlBlock[i] == cp) return 0x80 + i;
    }
    return -1;
}

// The lead byte gives the length and the top bits, and each continuation byte adds six more: C3 A9
// starts with 3, becomes (3 << 6) | 0x29 = 0xE9 and is written as the single byte E9.
std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        uint32_t cp = 0;
        size_t length = 0;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            length = 4;
        } else {
            ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        // Keeps the reads of utf8[i + k] below inside the text.
        if (i + length > utf8.size()) break;
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            // Only the lead is skipped, so the byte that broke the sequence is looked at again as
            // a possible start: C3 41 still yields 'A'.
            ++i;
            continue;
        }
        // Overlong forms would let a byte sequence pose as another character.
        static constexpr uint32_t MinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The replacement value has no Windows-1252 byte, so the whole sequence is dropped. C1 81
        // decodes to 0x41, below the 0x80 that two bytes require, and does not become 'A'.
        if (cp < MinForLength[length]) cp = 0xFFFFFFFF;
        i += length;
        const int b = UnicodeToWindows1252(cp);
        if (b >= 0) out += static_cast<char>(b);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, widening it directly would turn byte E9 into 0xFFFFFFE9 instead of
        // 0xE9.
        const auto b = static_cast<uint8_t>(ch);
        uint32_t cp = b;
        if (b >= 0x80 && b < 0xA0) {
            cp = HighControlBlock[b - 0x80];
            // U+FFFD does not survive the way back: Utf8ToWindows1252 drops it.
            if (cp == 0) cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace tess::window
