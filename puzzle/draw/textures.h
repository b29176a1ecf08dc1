// The puzzle's 512 texture slots: the font, the block pictures and the backgrounds read from
// files, and the textures made from formulas at start. Each slot keeps its texels in memory;
// with OpenGL they are uploaded to the slot's OpenGL texture, with the software renderer they
// are converted in place to the rasterizer's form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/io/hwconfig.h"

// Texels are 32-bit values whose bytes in memory run red, green, blue, alpha (the OpenGL RGBA
// order on this little-endian machine). After ConvertTextureTo565 alpha stays in the top byte
// and the low 16 bits hold RGB565.
inline constexpr uint32_t PackTexel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return red | green << 8 | blue << 16 | alpha << 24;
}
inline constexpr uint32_t TexelRed(uint32_t t) {
    return t & 0xFF;
}
inline constexpr uint32_t TexelGreen(uint32_t t) {
    return (t >> 8) & 0xFF;
}
inline constexpr uint32_t TexelBlue(uint32_t t) {
    return (t >> 16) & 0xFF;
}
inline constexpr uint32_t TexelAlpha(uint32_t t) {
    return t >> 24;
}
// A texel converted for the software renderer.
inline constexpr uint32_t To565Texel(uint32_t t) {
    return (t & 0xFF000000u) | (TexelRed(t) >> 3) << 11 | (TexelGreen(t) >> 2) << 5 |
           TexelBlue(t) >> 3;
}

struct TextureSlot {
    int32_t width = 0;  // a slot is in use when its width is not 0
    int32_t height = 0;
    std::vector<uint32_t> texels;  // width x height, rows from the top
};

// Slot numbers.
inline constexpr int SlotBlocks = 0;     // 0 to 7: "1.tga" in block colours 0 to 7
inline constexpr int SlotLightning = 8;  // 8 to 11
inline constexpr int SlotWellCell = 12;
inline constexpr int SlotGreyRamp = 13;
inline constexpr int SlotWhite = 14;
inline constexpr int SlotJoint = 15;
inline constexpr int SlotGreen = 16;
inline constexpr int SlotDigits = 17;
inline constexpr int SlotArrow = 18;
inline constexpr int SlotHitBlocks = 20;  // 20 to 27: "2.tga"
inline constexpr int SlotWildcard = 32;
inline constexpr int SlotBonus = 33;
inline constexpr int SlotGreyBlock = 34;        // and 54, 74: the three pictures at half brightness
inline constexpr int SlotLitBlocks = 40;        // 40 to 47: "3.tga"
inline constexpr int SlotTitleBackground = 80;  // 80 to 99
inline constexpr int SlotGameBackground = 100;  // 100 to 119
inline constexpr int SlotFont = 511;

inline constexpr int BackgroundTiles = 20;
inline constexpr int TileSide = 128;
inline constexpr int FontSide = 256;

struct TextureTable {
    std::array<TextureSlot, TextureSlotCount> slots;
};

TextureTable& Textures();
// The slot, or nullptr for a number outside 0 to 511.
TextureSlot* FindTexture(int slot);
// Sets a slot's size with a fresh buffer of the given texel value.
void ResizeTexture(int slot, int width, int height, uint32_t fill = 0);
// Frees every slot's texels (tests start from empty slots).
void ClearTextures();

bool TextureSlotInUse(int slot);

// OpenGL upload of a slot: clamping in both directions, linear filtering, 8-bit RGBA.
void UploadTexture(int slot);
// The same with the wrapping and filtering given (OpenGL enumerants).
void UploadTextureWith(int slot, int wrap, int filter);
// Converts a slot in place for the software renderer.
void ConvertTextureTo565(int slot);

// "font.bmp" into slot 511: the picture's red channel is the glyphs' coverage.
void LoadFont();
bool LoadFontFrom(const std::string& path);
// Cuts a 640 by 480 picture into the 20 tiles of the slots firstSlot to firstSlot + 19.
void LoadBackground(int firstSlot, const char* fileName);
bool LoadBackgroundFrom(int firstSlot, const std::string& path);
// Draws the 640 by 480 background from the 20 tiles that start at firstSlot.
void DrawBackground(int firstSlot);

// Makes every generated and tinted slot from formulas, the block pictures and the block
// colours of the colour file; called at start and again after the colour editor.
void GenerateTextures();

// Reads a block picture ("1.tga" and the others) into a slot, from the folder "texture" when
// that folder exists. False, with the slot unchanged, when it cannot be read.
bool ReadBlockPicture(int slot, const char* fileName);
