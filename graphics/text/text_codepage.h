// The game's texts are bytes in the Windows-1252 code page; outline fonts look glyphs up by
// Unicode code point.
#pragma once

#include <cstdint>

// The Unicode code point of a Windows-1252 byte. Bytes 0x00-0x7F and 0xA0-0xFF keep their value;
// 0x80-0x9F map to the code page's punctuation and letters (0x80 is the euro sign, U+20AC). The
// five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their value.
uint32_t Windows1252ToUnicode(uint8_t byte);
