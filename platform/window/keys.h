// Keyboard and text translation shared by the window backends.
//
// Key codes arrive as SDL key codes (plain integers here, so that no SDL header is needed) and
// leave as Windows virtual-key codes; typed text arrives as UTF-8 and leaves in the game's 8-bit
// code page, Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tess::window {

// The virtual-key code (VK_*) of an SDL key code, or 0 for a key the game has no code for.
// Letters give 'A'..'Z' and digits '0'..'9' whatever the shift state; both shift, control and
// alt keys give VK_SHIFT, VK_CONTROL and VK_MENU.
uint32_t VirtualKeyFromSdlKey(int32_t sdlKey);
// True for the keys Windows marks as extended in a key message's lParam (bit 24): the arrows,
// Insert, Delete, Home, End, Page Up/Down, right Control and Alt, keypad Enter and Divide.
bool IsExtendedSdlKey(int32_t sdlKey);

// The Windows-1252 byte of a Unicode code point, or -1 when the code page has none.
int UnicodeToWindows1252(uint32_t codePoint);
// UTF-8 text to Windows-1252; characters the code page lacks and malformed bytes are dropped.
std::string Utf8ToWindows1252(std::string_view utf8);
// Windows-1252 text to UTF-8 (the five unassigned bytes become U+FFFD).
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace tess::window
