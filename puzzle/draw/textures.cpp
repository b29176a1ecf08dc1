/*
 * Fills the texture slots from picture files or from shading functions and hands them to the
 * renderer in use. The texels live in one shared table; FinishTexture then either uploads a slot
 * to OpenGL or converts it in place for the software renderer. Tinting and other changes therefore
 * have to come before that step. Backgrounds are cut into tiles on loading and put together again
 * by DrawBackground.
 */
#include "puzzle/draw/textures.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "puzzle/draw/image_readers.h"
#include "puzzle/draw/quad_draw.h"
#include "puzzle/io/data_files.h"
#include "puzzle/sim/random.h"

// OpenGL reads the texels as bytes red, green, blue, alpha: the packing relies on this order.
static_assert(std::endian::native == std::endian::little);

#ifndef GL_CLAMP_TO_EDGE
// Headers that stop at OpenGL 1.1 lack this constant.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

// The table is created on first use, so it exists for whichever caller comes first.
TextureTable& Textures() {
    static TextureTable table;
    return table;
}

// Gives null for a slot outside the table, so a slot number from elsewhere needs a check before
// use.
TextureSlot* FindTexture(int slot) {
    if (slot < 0 || slot >= TextureSlotCount) return nullptr;
    return &Textures().slots[size_t(slot)];
}

// The size kept may be smaller than the size asked for, because both sides are clamped. The old
// texels are overwritten as a whole.
void ResizeTexture(int slot, int width, int height, uint32_t fill) {
    TextureSlot* t = FindTexture(slot);
    if (t == nullptr) return;
    t->width = std::clamp(width, 0, MaxPictureSide);
    t->height = std::clamp(height, 0, MaxPictureSide);
    t->texels.assign(size_t(t->width) * size_t(t->height), fill);
}

// Only this table is reset; textures already handed to OpenGL stay there.
void ClearTextures() {
    for (TextureSlot& t : Textures().slots) t = TextureSlot{};
}

bool TextureSlotInUse(int slot) {
    const TextureSlot* t = FindTexture(slot);
    return t != nullptr && t->width != 0;
}

// Does nothing with the software renderer or for an empty slot. The texture stays bound
// afterwards.
void UploadTextureWith(int slot, int wrap, int filter) {
    const TextureSlot* t = FindTexture(slot);
    if (t == nullptr || t->width <= 0 || t->height <= 0 || !Video().openGL) return;
    // glTexImage2D reads width times height texels without knowing the vector's length, so a short
    // one must not get that far.
    if (t->texels.size() < size_t(t->width) * size_t(t->height)) return;
    glBindTexture(GL_TEXTURE_2D, Video().textureNames[size_t(slot)]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The minifying filter has to be set: OpenGL's default expects mipmaps, and none are supplied
    // here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // OpenGL makes its own copy, so the slot's texels may change afterwards without effect until
    // the next upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->texels.data());
}

// Clamping takes the edge texels, never a border colour, so tiles meet without seams.
void UploadTexture(int slot) {
    UploadTextureWith(slot, GL_CLAMP_TO_EDGE, GL_LINEAR);
}

// The texels are replaced and nothing records it, so this must run once per fill; a second pass
// would take converted texels for red, green, blue and alpha.
void ConvertTextureTo565(int slot) {
    TextureSlot* t = FindTexture(slot);
    if (t == nullptr) return;
    for (uint32_t& texel : t->texels) texel = To565Texel(texel);
}

namespace {

// Makes a freshly filled slot ready for the renderer in use.
void FinishTexture(int slot, int wrap = GL_CLAMP_TO_EDGE, int filter = GL_LINEAR) {
    // The wrap and filter apply to OpenGL alone; the software path has no use for them.
    if (Video().openGL)
        UploadTextureWith(slot, wrap, filter);
    else
        ConvertTextureTo565(slot);
}

void Complain(const std::string& text) {
    std::fprintf(stderr, "pelmoran: %s\n", text.c_str());
}

// stat follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads and decodes a picture; false for a missing file, and with a complaint for a bad one.
bool ReadPicture(const std::string& path, bool tga, Picture& picture) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadPictureFile(path, bytes, &error)) {
        if (!error.empty()) Complain(error);
        return false;
    }
    // The caller's flag picks the decoder; the file's extension plays no part.
    const bool ok =
        tga ? DecodeTga(bytes, path, picture, error) : DecodeBmp24(bytes, path, picture, error);
    if (!ok) Complain(error);
    return ok;
}

// Size and texels are replaced together, which keeps their lengths in step. The slot still needs
// FinishTexture.
void PutPicture(int slot, const Picture& picture) {
    TextureSlot* t = FindTexture(slot);
    if (t == nullptr) return;
    t->width = picture.width;
    t->height = picture.height;
    t->texels = picture.texels;
}

// Multiplies a slot's colour by a block colour (red in the top byte), keeping alpha.
void TintTexture(int slot, uint32_t colour) {
    TextureSlot* t = FindTexture(slot);
    if (t == nullptr) return;
    // The lowest byte of the colour is ignored. Dividing by 256 darkens a little even at full
    // tint: 255 * 255 / 256 gives 254. Tints add up, so a slot is tinted once per fresh picture.
    const uint32_t red = colour >> 24, green = (colour >> 16) & 0xFF, blue = (colour >> 8) & 0xFF;
    for (uint32_t& texel : t->texels)
        texel = PackTexel(TexelRed(texel) * red / 256, TexelGreen(texel) * green / 256,
                          TexelBlue(texel) * blue / 256, TexelAlpha(texel));
}

// Calls shade(row, column) for each texel. The slot must exist and the size must lie within
// MaxPictureSide: the loops use the size asked for, while ResizeTexture clamps it.
template <typename Shade>
void MakeTexture(int slot, int width, int height, Shade shade) {
    ResizeTexture(slot, width, height);
    TextureSlot& t = *FindTexture(slot);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            t.texels[size_t(row) * size_t(width) + size_t(column)] = shade(row, column);
}

// Draws a white bolt, column by column, around a centre row that wanders at random. It takes 33
// random numbers per column, so adding or dropping a call shifts what later users of PuzzleRandom
// get.
void MakeLightning(int slot) {
    constexpr int Width = 256, Height = 32;
    ResizeTexture(slot, Width, Height);
    TextureSlot& t = *FindTexture(slot);
    int centre = 16;
    for (int x = 0; x < Width; ++x) {
        for (int y = 0; y < Height; ++y) {
            // Alpha falls with the distance from the centre. On the centre row a random part of 1
            // gives (1 - 0 + 3) * 63 = 252; five rows away even a 3 leaves just 63, and from six
            // rows on nothing shows.
            const int alpha =
                std::clamp((PuzzleRandom() % 4 - std::abs(y - centre) + 3) * 63, 0, 255);
            t.texels[size_t(y) * Width + size_t(x)] = PackTexel(255, 255, 255, uint32_t(alpha));
        }
        const int r = PuzzleRandom() % 5;
        // The centre moves by up to two rows and stays within 8 to 24, so the bolt's glow never
        // reaches the top or bottom row of the texture.
        centre = centre + r - 2 >= 8 ? centre + r - 2 : 8;
        centre = std::min(centre, 24);
    }
}

// A bevelled cell: the top and left edges get 36, the bottom and right edges 24 and the inside 48.
// Comparing a with b splits the corners along the diagonals, so each edge ends in a mitre.
uint32_t WellCellShade(int i, int j) {
    const int a = std::abs(64 - i), b = std::abs(64 - j);
    int grey = (i < 10 && b < a) ? 36 : 48;
    if (j < 10 && a < b) grey = grey / 2 + grey / 4;
    if (i > 117 && b < a) grey /= 2;
    if (j > 117 && a < b) grey /= 2;
    return PackTexel(uint32_t(grey), uint32_t(grey), uint32_t(grey), 255);
}

// Grey rises from 0 in row 0 to 128 in row 64 and falls to 2 in row 127; the column does not
// matter.
uint32_t RampShade(int i, int) {
    const uint32_t level = uint32_t(i <= 64 ? 2 * i : 256 - 2 * i);
    return PackTexel(level, level, level, 255);
}

// Seven-segment digits in 16 by 16 cells.
enum Segment {
    // One bit per bar, so that a digit is the sum of its bars.
    TopLeft = 1,
    TopRight = 2,
    BottomLeft = 4,
    BottomRight = 8,
    Top = 16,
    Middle = 32,
    Bottom = 64
};
// Indexed by the digit's value; the entry for 1, for example, holds the two right-hand bars.
constexpr int DigitSegments[10] = {
    TopLeft | TopRight | BottomLeft | BottomRight | Top | Bottom,
    TopRight | BottomRight,
    TopRight | BottomLeft | Top | Middle | Bottom,
    TopRight | BottomRight | Top | Middle | Bottom,
    TopLeft | TopRight | BottomRight | Middle,
    TopLeft | BottomRight | Top | Middle | Bottom,
    TopLeft | BottomLeft | BottomRight | Top | Middle | Bottom,
    TopRight | BottomRight | Top,
    TopLeft | TopRight | BottomLeft | BottomRight | Top | Middle | Bottom,
    TopLeft | TopRight | BottomRight | Top | Middle,
};

// A vertical bar: columns c-1 to c+1 of rows r0 to r0+4, with one-texel tips above and below.
bool InVerticalBar(int column, int row, int centreColumn, int firstRow) {
    if (row >= firstRow && row <= firstRow + 4) return std::abs(column - centreColumn) <= 1;
    return column == centreColumn && (row == firstRow - 1 || row == firstRow + 5);
}

// A horizontal bar over rows r0 to r0+2: four texels wide in its outer rows, six in its middle.
bool InHorizontalBar(int column, int row, int firstRow) {
    if (row == firstRow + 1) return column >= 5 && column <= 10;
    if (row == firstRow || row == firstRow + 2) return column >= 6 && column <= 9;
    return false;
}

bool SegmentLit(int segments, int column, int row) {
    // With their tips the upper bars take rows 1 to 7 and the lower ones rows 8 to 14, so stacked
    // bars touch without overlapping.
    return ((segments & TopLeft) && InVerticalBar(column, row, 4, 2)) ||
           ((segments & TopRight) && InVerticalBar(column, row, 12, 2)) ||
           ((segments & BottomLeft) && InVerticalBar(column, row, 4, 9)) ||
           ((segments & BottomRight) && InVerticalBar(column, row, 12, 9)) ||
           ((segments & Top) && InHorizontalBar(column, row, 0)) ||
           ((segments & Middle) && InHorizontalBar(column, row, 6)) ||
           ((segments & Bottom) && InHorizontalBar(column, row, 13));
}

uint32_t DigitShade(int row, int column) {
    const int digit = column / 16;
    // The texture has 16 cells for ten digits. The test comes before the table access, and the
    // last six cells stay transparent.
    const bool lit = digit < 10 && SegmentLit(DigitSegments[digit], column % 16, row);
    // Unlit texels are white as well, so filtering across a bar's edge changes the alpha and not
    // the colour.
    return PackTexel(255, 255, 255, lit ? 255 : 0);
}

// A green arrow with a grey outline, pointing towards higher columns; i is the row and j the
// column.
uint32_t ArrowShade(int i, int j) {
    const int a = std::abs(i - 32);
    bool opaque, grey;
    if (j > 95) {  // the head
        // The head narrows by one texel per column, from a < 32 at column 96 to the middle row
        // alone at 127. In column 110 it covers a up to 17, of which 15 to 17 are grey outline.
        opaque = a < 128 - j;
        grey = (j < 100 && a > 8) || a > 124 - j;
    } else {  // the shaft
        opaque = a < 12;
        grey = j < 4 || a > 8;
    }
    if (!opaque) return 0;
    return grey ? PackTexel(128, 128, 128, 255) : PackTexel(0, 255, 0, 255);
}

// The four corners of a 128 by 128 block cut at 45 degrees (j row, k column).
bool InCutCorner(int j, int k) {
    return j + k < 16 || 128 - j + k < 16 || 256 - j - k < 16 || 128 + j - k < 16;
}

// A hollow frame 16 texels wide with its corners cut; the inside is transparent.
uint32_t WildcardShade(int j, int k) {
    const bool border = j < 16 || k < 16 || j > 111 || k > 111;
    const uint32_t alpha = border && !InCutCorner(j, k) ? 192 : 0;
    return PackTexel(224, 224, 224, alpha);
}

// A cell of the plus sign on the 16 by 16 grid of 8 by 8 texel cells.
bool InnerPlusCell(int row, int column) {
    return ((column == 7 || column == 8) && row >= 4 && row <= 11) ||
           ((row == 7 || row == 8) && column >= 4 && column <= 11);
}

// A translucent block with a plus sign cut out of it. Cells that touch the plus, also diagonally,
// get alpha 96 as a soft rim, and the rest 192.
uint32_t BonusShade(int j, int k) {
    const int row = j / 8, column = k / 8;
    uint32_t alpha = 192;
    if (InnerPlusCell(row, column)) {
        alpha = 0;
    } else {
        // The alpha test ends the outer loop once a neighbour is found, as break leaves just the
        // inner one. Cells outside the grid, such as row -1, are harmless because InnerPlusCell
        // only compares numbers.
        for (int dr = -1; dr <= 1 && alpha == 192; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (InnerPlusCell(row + dr, column + dc)) {
                    alpha = 96;
                    break;
                }
    }
    // This comes last so that the cut corners win over the other alphas.
    if (InCutCorner(j, k)) alpha = 0;
    return PackTexel(128, 64, 0, alpha);
}

}  // namespace

// Leaves the picture as decoded, ready for tinting; the caller has to finish the slot. On failure
// the slot keeps its texels.
bool ReadBlockPicture(int slot, const char* fileName) {
    if (FindTexture(slot) == nullptr) return false;
    // A "texture" folder, when there is one, holds the block pictures.
    const std::string path = IsFolder("texture") ? std::string("texture/") + fileName : fileName;
    Picture picture;
    if (!ReadPicture(path, true, picture)) return false;
    PutPicture(slot, picture);
    return true;
}

// The generated textures are rebuilt on each call, while block pictures are read from their files
// again. The renderer must be chosen beforehand, since it decides how slots are finished.
void GenerateTextures() {
    const BlockColours& colours = Files().colours;
    static constexpr const char* Pictures[3] = {"1.tga", "2.tga", "3.tga"};
    static constexpr int Firsts[3] = {SlotBlocks, SlotHitBlocks, SlotLitBlocks};
    static constexpr int Greys[3] = {SlotGreyBlock, SlotGreyBlock + 20, SlotGreyBlock + 40};
    for (int p = 0; p < 3; ++p) {
        // Read once and copied to every colour. A picture that cannot be read leaves its slots as
        // they were, never tinted twice.
        if (!ReadBlockPicture(Greys[p], Pictures[p])) continue;
        // A copy, taken before the grey slot itself is tinted and converted, so that the eight
        // colours start from the plain picture.
        const TextureSlot picture = *FindTexture(Greys[p]);
        for (int k = 0; k < 8; ++k) {
            const int slot = Firsts[p] + k;
            *FindTexture(slot) = picture;
            TintTexture(slot, colours[size_t(k)]);
            FinishTexture(slot);
        }
        // Half brightness in each channel: a texel of 200 becomes 100.
        TintTexture(Greys[p], 0x80808000u);
        FinishTexture(Greys[p]);
    }

    for (int slot = SlotLightning; slot < SlotLightning + 4; ++slot) {
        MakeLightning(slot);
        FinishTexture(slot);
    }
    MakeTexture(SlotWellCell, 128, 128, WellCellShade);
    MakeTexture(SlotGreyRamp, 128, 128, RampShade);
    ResizeTexture(SlotWhite, 32, 32, PackTexel(255, 255, 255, 255));
    ResizeTexture(SlotGreen, 32, 32, PackTexel(0, 224, 0, 255));
    // The software renderer copies the band's texels whole, so only its strong middle shows.
    const bool software = !Video().openGL;
    MakeTexture(SlotJoint, 128, 32, [software](int y, int) {
        // Alpha peaks at 224 in row 16 and drops by 14 per row. For the software renderer the cut
        // at 128 leaves rows 10 to 22, where alpha is at least 140.
        uint32_t alpha = uint32_t((16 - std::abs(y - 16)) * 14);
        if (software && alpha < 128) alpha = 0;
        return PackTexel(192, 192, 192, alpha);
    });
    MakeTexture(SlotDigits, 256, 16, DigitShade);
    MakeTexture(SlotArrow, 128, 64, ArrowShade);
    MakeTexture(SlotWildcard, 128, 128, WildcardShade);
    MakeTexture(SlotBonus, 128, 128, BonusShade);
    for (int slot : {SlotWellCell, SlotGreyRamp, SlotWhite, SlotJoint, SlotGreen, SlotDigits,
                     SlotArrow, SlotWildcard, SlotBonus})
        FinishTexture(slot);
}

// Returns whether the picture was usable. With OpenGL the slot is uploaded in either case, so a
// failed load also clears the font shown before.
bool LoadFontFrom(const std::string& path) {
    // A font that cannot be read leaves an empty (transparent) font rather than stale texels.
    ResizeTexture(SlotFont, FontSide, FontSide, PackTexel(255, 255, 255, 0));
    Picture picture;
    bool ok = ReadPicture(path, false, picture);
    if (ok && (picture.width != FontSide || picture.height != FontSide / 2)) {
        Complain(path + ": the font picture is " + std::to_string(picture.width) + " by " +
                 std::to_string(picture.height) + " pixels, not 256 by 128");
        ok = false;
    }
    if (ok) {
        // Picture and texture are equally wide, so a texel keeps its index and the glyphs fill the
        // upper half, where codes 0 to 127 lie.
        TextureSlot& t = *FindTexture(SlotFont);
        // White glyphs whose coverage is the picture's red channel; the lower half stays empty.
        for (size_t i = 0; i < picture.texels.size(); ++i)
            t.texels[i] = PackTexel(255, 255, 255, TexelRed(picture.texels[i]));
    }
    // The software renderer reads the font unconverted: its low 16 bits are already white.
    if (Video().openGL) UploadTexture(SlotFont);
    return ok;
}

// The result is dropped: without a usable font, text is simply invisible.
void LoadFont() {
    LoadFontFrom("font.bmp");
}

// The slots must have room for a whole set of tiles, or nothing is loaded. An unreadable file
// leaves them alone, whereas a file that is read but unusable turns them black.
bool LoadBackgroundFrom(int firstSlot, const std::string& path) {
    if (firstSlot < 0 || firstSlot + BackgroundTiles > TextureSlotCount) return false;
    Picture picture;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadPictureFile(path, bytes, &error)) {
        if (!error.empty()) Complain(error);
        return false;  // a missing picture leaves the slots as they are
    }
    bool ok = DecodeBmp24(bytes, path, picture, error);
    if (!ok) Complain(error);
    // A larger picture is accepted; only its top left 640 by 480 pixels are used.
    if (ok && (picture.width < 640 || picture.height < 480)) {
        Complain(path + ": the background is " + std::to_string(picture.width) + " by " +
                 std::to_string(picture.height) + " pixels, smaller than 640 by 480");
        ok = false;
    }
    for (int n = 0; n < BackgroundTiles; ++n) {
        const int slot = firstSlot + n;
        // A picture that cannot be used gives black tiles.
        ResizeTexture(slot, TileSide, TileSide, PackTexel(0, 0, 0, 255));
        if (ok) {
            const int column = n % 5, row = n / 5;
            // The last row of tiles starts at 480 - TileSide, so that it ends with the picture's
            // used area instead of running below it. It repeats some rows of the tiles above,
            // which DrawBackground skips.
            const int top = row < 3 ? TileSide * row : 480 - TileSide;
            TextureSlot& t = *FindTexture(slot);
            for (int y = 0; y < TileSide; ++y) {
                const uint32_t* from = picture.texels.data() +
                                       size_t(top + y) * size_t(picture.width) +
                                       size_t(TileSide * column);
                std::copy(from, from + TileSide, t.texels.begin() + ptrdiff_t(y) * TileSide);
            }
        }
        // The tiles are drawn at their own size, so the nearest texel shows the picture unblurred.
        FinishTexture(slot, GL_REPEAT, GL_NEAREST);
    }
    return ok;
}

// A null name leaves the slots as they are.
void LoadBackground(int firstSlot, const char* fileName) {
    if (fileName != nullptr) LoadBackgroundFrom(firstSlot, fileName);
}

// Uses the tile numbering of LoadBackgroundFrom: five to a row, from the top left. The tiles must
// have been loaded into the same slots.
void DrawBackground(int firstSlot) {
    for (int n = 0; n < BackgroundTiles; ++n) {
        const float column = float(n % 5), row = float(n / 5);
        const float x = TileSide * column;
        if (n < 15) {
            const float y = TileSide * row;
            DrawQuad(ScreenQuad(x, y, x + TileSide, y + TileSide, 0, 0, 1, 1, 1, 1, 1, 1),
                     firstSlot + n, DrawOpaque);
        } else {  // the bottom row shows the lower 96 rows of its tiles
            // The quad is 96 pixels high, and v from 0.25 skips the first 32 of the tile's 128
            // rows. Those are picture rows 352 to 383, already shown by the row above.
            DrawQuad(ScreenQuad(x, 384, x + TileSide, 480, 0, 0.25f, 1, 1, 1, 1, 1, 1),
                     firstSlot + n, DrawOpaque);
        }
    }
}
