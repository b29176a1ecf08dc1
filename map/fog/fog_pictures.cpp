// The fog pictures ("fog1" to "fogB" in "GamePicts.rsq"), the shading and shroud ramp tables,
// and the drawing of fog and shroud pieces and overlays over the battle view.

#include <algorithm>
#include <cstring>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "map/fog/fog_of_war.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "world/objects/object_map_links.h"

namespace {

// The order matters: a slot's index is the `picture` number that BuildFogPieceTable writes into
// the pieces, so moving a name here changes which shape every piece using that number draws.
constexpr const char* PictureNames[FogPictureCount] = {
    "fog1", "fog2", "fog3", "fog4", "fog5", "fog6", "fog7", "fog8", "fog9", "fogA", "fogB"};
constexpr size_t BitmapHeaderSize = 54;
constexpr size_t BitmapColoursSize = 1024;
// Comes to 54 + 1024 + 6912 + 4096 = 12086 bytes. The extra 4096 leaves room for trailing bytes,
// while LoadFogPicture still refuses an oversized entry before allocating memory for it.
constexpr size_t MaxFogMemberSize =
    BitmapHeaderSize + BitmapColoursSize + size_t{FogBlockPixelWidth} * FogBlockPixelHeight + 4096;

// Folds "no fog object" and "both switches clear" into one null result, so the drawing functions
// need a single test.
FogOfWar* PictureActiveFog() {
    FogOfWar* fog = GetFogOfWar();
    return fog != nullptr && fog->Active() ? fog : nullptr;
}

// Holds the display's back buffer for the view while the fog draws, unless the caller holds it.
class FogSurfaceLock {
public:
    explicit FogSurfaceLock(MapView* view) : view_(view) {
        // When the surface is already set, a caller holds the lock. `locked_` then stays false and
        // the destructor leaves the caller's surface alone, so nested use works.
        if (view == nullptr || view->surfacePixels != nullptr) return;
        Display* display = GetDisplay();
        if (display == nullptr) return;
        int32_t pitch = 0;
        uint8_t* pixels = display->LockPicture(0, nullptr, &pitch);
        if (pixels == nullptr) return;
        // The drawing code clips to the view and not to the screen, so a view reaching past the
        // screen would write outside the locked buffer. The lock is given back and `surfacePixels`
        // stays null, which the callers test for.
        if (view->viewX < 0 || view->viewY < 0 ||
            view->viewX + view->viewWidth > display->GetScreenWidth() ||
            view->viewY + view->viewHeight > display->GetScreenHeight()) {
            display->UnlockPicture(0);
            return;
        }
        locked_ = true;
        // The pitch counts bytes and a pixel takes two, so the offset is worked out on the byte
        // pointer before the cast. Pixel (0, 0) of the surface is then the view's own top left
        // corner.
        view->surfacePixels = reinterpret_cast<uint16_t*>(
            pixels + static_cast<ptrdiff_t>(view->viewY) * pitch + view->viewX * 2);
        view->surfacePitch = pitch;
    }
    ~FogSurfaceLock() {
        // Also covers a null view: `locked_` is set only after the view was found non-null, so
        // `view_` can be used below.
        if (!locked_) return;
        // The pointer is cleared before the unlock, so the view never keeps an address into a
        // buffer that is no longer held.
        view_->surfacePixels = nullptr;
        view_->surfacePitch = 0;
        if (Display* display = GetDisplay()) display->UnlockPicture(0);
    }
    // A copy would unlock the same buffer a second time.
    FogSurfaceLock(const FogSurfaceLock&) = delete;
    FogSurfaceLock& operator=(const FogSurfaceLock&) = delete;

private:
    MapView* view_;
    bool locked_ = false;
};

// The pitch is in bytes, so the row step is taken on a byte pointer; adding it to the 16-bit
// pointer would move twice as far.
uint16_t* Row(const MapView* view, int y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(view->surfacePixels) +
                                       static_cast<ptrdiff_t>(y) * view->surfacePitch);
}

// The view's own format wins; the display's is asked for only while there is no view.
bool Is555() {
    const MapView* v = GetMapView();
    return v != nullptr ? v->pixelFormat555 != 0 : IsPixelFormat555();
}

// Scales each channel through the ramp separately. Level 7 keeps a channel and lower levels darken
// it: a 5-bit 31 at level 3 becomes 31 * 7 / 16 = 13. A scaled value never exceeds its input, so
// it cannot spill into the neighbouring channel. In 555 the top bit comes out clear.
uint16_t ShroudScale(const FogOfWar& fog, uint16_t d, int level, bool is555) {
    const auto& ramp = fog.shroudRamp;
    if (is555) {
        const int r = (d >> 10) & 31, g = (d >> 5) & 31, b = d & 31;
        return static_cast<uint16_t>(ramp[r][level] << 10 | ramp[g][level] << 5 | ramp[b][level]);
    }
    // Green has six bits here, which is why the ramp has 64 rows and not 32.
    const int r = (d >> 11) & 31, g = (d >> 5) & 63, b = d & 31;
    return static_cast<uint16_t>(ramp[r][level] << 11 | ramp[g][level] << 5 | ramp[b][level]);
}

// Draws part of a piece's picture: `low` turns a destination pixel and a density 0..7 into the
// drawn colour.
template <typename Low>
bool DrawPiecePicture(FogOfWar& fog, int piece, int sx, int sy, int width, int height, int dx,
                      int dy, Low low) {
    MapView* view = GetMapView();
    if (view == nullptr || view->surfacePixels == nullptr) return false;
    if (piece < 0 || piece >= FogPieceCount) return false;
    const FogPiece& p = fog.pieces[piece];
    // Loads on demand, so a picture that was released or failed earlier is tried again here. The
    // reference below is taken after this call because loading may release other pictures; nothing
    // in the pixel loops loads.
    if (!LoadFogPicture(fog, p.picture)) return false;
    if (width <= 0 || height <= 0) return true;
    const FogPicture& pic = *fog.pictures[p.picture].picture;
    const int pw = static_cast<int>(pic.width), ph = static_cast<int>(pic.height);
    for (int j = 0; j < height; ++j) {
        const int y = dy + j;
        // Clipping is done per row and per pixel, on the view side and on the picture side, so
        // callers may pass rectangles that hang over either edge.
        if (y < 0 || y >= view->viewHeight) continue;
        // Mirroring flips the source coordinate and leaves the destination alone. With 72 rows,
        // `sy` 10 and `j` 0 read row 61, so a clipped part of a mirrored piece still shows the
        // matching part of the shape.
        const int row = p.mirrorY ? ph - 1 - (sy + j) : sy + j;
        if (row < 0 || row >= ph) continue;
        uint16_t* dst = Row(view, y);
        const uint8_t* src = pic.pixels.data() + static_cast<size_t>(row) * pw;
        for (int i = 0; i < width; ++i) {
            const int x = dx + i;
            if (x < 0 || x >= view->viewWidth) continue;
            const int column = p.mirrorX ? pw - 1 - (sx + i) : sx + i;
            if (column < 0 || column >= pw) continue;
            const uint8_t v = src[column];
            // Pixel values 0 to 7 are densities passed to `low`; values from 8 up are opaque
            // colours from the picture's palette and ignore `inverted`. Inverting turns density 2
            // into 5, which lets one picture serve a shape and its complement.
            dst[x] = v >= 8 ? pic.palette[v] : low(dst[x], p.inverted ? 7 - v : v);
        }
    }
    return true;
}

using PieceDrawer = bool (*)(int, int, int, int, int, int, int);

void DrawBlockPieces(const FogBlockTable& table, PieceDrawer draw, int bx, int by, int clipX,
                     int clipY, int width, int height) {
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    const int i = table.Index(bx, by);
    // Turns the block's map pixels into view pixels; the view origin counts cells of 32 x 24
    // pixels, so a block spans 3 x 3 cells. Block 4 with `clipX` 10 and origin 11 lands at 384 +
    // 10 - 352 = 42.
    const int x = bx * FogBlockPixelWidth + clipX - GetViewOriginX(view, 0) * 32;
    const int y = by * FogBlockPixelHeight + clipY - GetViewOriginY(view, 0) * 24;
    // Pieces are drawn over one another in table order. The limit of 4 is the size of the piece
    // array and holds even if a count is larger.
    for (int k = 0; k < table.counts[i] && k < 4; ++k) {
        draw(table.pieces[i][k], clipX, clipY, width, height, x, y);
    }
}

// Walks the blocks of a view rectangle (left, top, right, bottom) with each block's clip.
template <typename Visit>
void ForEachBlock(const MapView* view, int left, int top, int right, int bottom, Visit visit) {
    int width = right - left, height = bottom - top;
    left = std::max(left, 0);
    top = std::max(top, 0);
    width = std::min(width, GetViewPixelWidth(view));
    height = std::min(height, GetViewPixelHeight(view));
    if (width <= 0 || height <= 0) return;
    const int mx = left + GetViewOriginX(view, 0) * 32, my = top + GetViewOriginY(view, 0) * 24;
    // The last block is found from the exclusive right edge, so it can lie just past the
    // rectangle. From `mx` 0 with width 192, `bx1` is 2, but its clip is empty (`cx1` = 0) and the
    // test below skips it.
    const int bx0 = mx / FogBlockPixelWidth, bx1 = (mx + width) / FogBlockPixelWidth;
    const int by0 = my / FogBlockPixelHeight, by1 = (my + height) / FogBlockPixelHeight;
    for (int bx = bx0; bx <= bx1; ++bx) {
        const int bLeft = bx * FogBlockPixelWidth;
        const int cx0 = std::max(mx - bLeft, 0);
        const int cx1 = std::min(mx + width - bLeft, FogBlockPixelWidth);
        if (cx1 <= cx0) continue;
        for (int by = by0; by <= by1; ++by) {
            const int bTop = by * FogBlockPixelHeight;
            const int cy0 = std::max(my - bTop, 0);
            const int cy1 = std::min(my + height - bTop, FogBlockPixelHeight);
            if (cy1 <= cy0) continue;
            visit(bx, by, cx0, cy0, cx1 - cx0, cy1 - cy0);
        }
    }
}

}  // namespace

// The piece number encodes the drawing. Pieces 0 to 31 are four pictures in all eight combinations
// of the two mirrors and inversion: piece 13 is picture 1, mirrored in x, inverted. Pieces 32 to
// 43 use pictures 4 to 6 with the x mirror only, 44 to 55 use 7 to 9 with the y mirror only. Piece
// 38 is picture 5 mirrored in x, not inverted.
void BuildFogPieceTable(FogOfWar& fog) {
    for (int i = 0; i < FogPieceCount; ++i) {
        FogPiece& p = fog.pieces[i];
        if (i < 32) {
            p = {static_cast<uint8_t>(i / 8), static_cast<uint8_t>(i >> 2 & 1),
                 static_cast<uint8_t>(i >> 1 & 1), static_cast<uint8_t>(i & 1)};
        } else if (i < 44) {
            p = {static_cast<uint8_t>(4 + (i - 32) / 4), static_cast<uint8_t>((i - 32) >> 1 & 1), 0,
                 static_cast<uint8_t>(i & 1)};
        } else if (i < 56) {
            p = {static_cast<uint8_t>(7 + (i - 44) / 4), 0, static_cast<uint8_t>((i - 44) >> 1 & 1),
                 static_cast<uint8_t>(i & 1)};
        } else {
            // Pieces 56 and 57 share the last picture, 57 inverted; they are FogPieceHidden and
            // FogPieceClear, so their numbers must stay in step with those constants.
            p = {10, 0, 0, static_cast<uint8_t>(i == 57 ? 1 : 0)};
        }
    }
}

// Reads through to the end and tests the reader's state, so one exit reports the failure. `out` is
// written only after everything was read; on failure it is unchanged.
bool ReadFogBitmap(const uint8_t* data, size_t size, const std::string& member, bool is555,
                   FogPicture& out, std::string& error) {
    tess::bytes::ByteReader r(data, size, member);
    uint8_t sig[2] = {0, 0};
    r.Bytes(sig, 2, "signature");
    if (r.Ok() && (sig[0] != 'B' || sig[1] != 'M')) r.Fail("signature", "is not \"BM\"");
    const uint32_t fileSize = r.U32("file size");
    r.Seek(18, "width");
    const int32_t width = r.I32("width");
    const int32_t height = r.I32("height");
    r.Seek(28, "bits per pixel");
    const uint16_t bits = r.U16("bits per pixel");
    if (r.Ok() && bits != 8) r.Fail("bits per pixel", "must be 8");
    // A negative height, which marks a bitmap stored top row first, fails here too, so the row
    // loop below can rely on bottom-up order.
    if (r.Ok() && (width != FogBlockPixelWidth || height != FogBlockPixelHeight)) {
        r.Fail("width", "a fog picture must be 96 x 72");
    }
    const size_t pixelBytes = size_t{FogBlockPixelWidth} * FogBlockPixelHeight;
    // The stated size must fit in the bytes given and reach at least 54 + 1024 + 6912 = 7990.
    if (r.Ok() &&
        (fileSize > size || fileSize < BitmapHeaderSize + BitmapColoursSize + pixelBytes)) {
        r.Fail("file size", "does not cover the colours and every pixel");
    }
    r.Seek(BitmapHeaderSize, "colours");
    uint8_t colours[BitmapColoursSize];
    r.Bytes(colours, sizeof colours, "colours");
    std::vector<uint8_t> pixels(pixelBytes);
    // Rows are stored bottom row first.
    for (int row = FogBlockPixelHeight - 1; row >= 0 && r.Ok(); --row) {
        r.Bytes(pixels.data() + static_cast<size_t>(row) * FogBlockPixelWidth, FogBlockPixelWidth,
                "pixels");
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out.width = FogBlockPixelWidth;
    out.height = FogBlockPixelHeight;
    out.pixels = std::move(pixels);
    for (int i = 0; i < 256; ++i) {
        // The colour table stores blue, green, red and an unused byte per entry.
        const uint8_t b = colours[i * 4], g = colours[i * 4 + 1], red = colours[i * 4 + 2];
        // The palette is fixed to the pixel format at load time, so a change of format needs the
        // picture loaded again. Full red becomes 0xFC00 in 555, where the top bit is set, and
        // 0xF800 in 565.
        out.palette[i] =
            is555 ? static_cast<uint16_t>(0x8000 | (red & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3)
                  : static_cast<uint16_t>((red & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    }
    return true;
}

bool LoadFogPicture(FogOfWar& fog, int index) {
    if (index < 0 || index >= FogPictureCount) return false;
    FogPictureSlot& slot = fog.pictures[index];
    if (slot.loaded != 0 && slot.picture != nullptr) {
        // Use makes a picture young again, which keeps it from being the first released when room
        // is needed.
        slot.age = 0;
        return true;
    }
    ArchiveManager* archives = GetArchiveManager();
    MapView* view = GetMapView();
    if (archives == nullptr) return false;
    // Covers a slot that LoadFogPictures has not named yet.
    if (slot.name.empty()) slot.name = PictureNames[index];
    const std::string member = slot.name + ".BMP";
    const int handle = archives->OpenArchiveEntry("GamePicts.rsq", member);
    if (handle < 0) return false;
    const int64_t size = archives->GetArchiveEntrySize(handle);
    std::vector<uint8_t> bytes;
    bool ok = size > 0 && static_cast<size_t>(size) <= MaxFogMemberSize;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // A short read counts as a failure. The entry is closed below whether or not the read
        // succeeded.
        ok = archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(size)) == size;
    }
    archives->CloseArchiveEntry(handle);
    auto picture = std::make_unique<FogPicture>();
    std::string error;
    if (!ok || !ReadFogBitmap(bytes.data(), bytes.size(), "GamePicts.rsq:" + member, Is555(),
                              *picture, error)) {
        // The text is empty when the size or the read was at fault, so an earlier view error is
        // not overwritten with nothing.
        if (!error.empty()) SetMapViewError(error);
        return false;
    }
    const int32_t need = static_cast<int32_t>(picture->pixels.size());
    // A budget of zero or less turns the accounting off. FreeFogPictures tests the same condition,
    // so bytes are given back under the rule they were charged by.
    if (view != nullptr && view->bitmapBudget > 0) {
        // Room is made by releasing fog pictures, the oldest (then lowest) first.
        while (view->bitmapBytesInUse + need > view->bitmapBudget) {
            int victim = -1;
            for (int i = 0; i < FogPictureCount; ++i) {
                if (fog.pictures[i].loaded == 0) continue;
                // The strict comparison keeps the lowest index among equal ages.
                if (victim < 0 || fog.pictures[i].age > fog.pictures[victim].age) victim = i;
            }
            // With no fog picture left to release, the load fails and the newly read picture is
            // dropped.
            if (victim < 0) return false;
            view->bitmapBytesInUse -=
                static_cast<int32_t>(fog.pictures[victim].picture->pixels.size());
            fog.pictures[victim].loaded = 0;
            fog.pictures[victim].picture.reset();
        }
        view->bitmapBytesInUse += need;
    }
    slot.picture = std::move(picture);
    slot.loaded = 1;
    slot.age = 0;
    return true;
}

bool LoadFogPictures(FogOfWar& fog) {
    for (int i = 0; i < FogPictureCount; ++i) {
        fog.pictures[i].loaded = 0;
        fog.pictures[i].picture.reset();
        fog.pictures[i].name = PictureNames[i];
    }
    for (int i = 0; i < FogPictureCount; ++i) {
        // Stops at the first failure; the remaining slots already have their names and are loaded
        // when drawn.
        if (!LoadFogPicture(fog, i)) return false;
    }
    return true;
}

void BuildFogShadingTable(FogOfWar& fog, bool is555) {
    // Sixteenths of the brightness for levels 0 to 6; level 7 bypasses the table and keeps the
    // value exactly.
    static constexpr int Ramp[7] = {0, 2, 4, 7, 9, 12, 14};
    for (int v = 0; v < 64; ++v) {
        for (int level = 0; level < 8; ++level) {
            fog.shroudRamp[v][level] = static_cast<uint8_t>(level < 7 ? v * Ramp[level] / 16 : v);
        }
    }
    MapState& state = GetMapState();
    // The ramp above is refilled on each call, but an existing shading table is kept whatever its
    // format. It has to be released first, as FreeFogPictures does, for a new `is555` to take
    // effect.
    if (state.fogShading != nullptr) return;
    // Four entries for every 16-bit colour, found at colour * 4 + level: 512 KB, in exchange for
    // one lookup per pixel while drawing.
    auto table = std::make_unique<std::vector<uint16_t>>(size_t{65536} * 4);
    for (uint32_t c = 0; c < 65536; ++c) {
        int r, g, b;
        if (is555) {
            r = (c >> 10 & 31) << 3;
            g = (c >> 5 & 31) << 3;
            b = (c & 31) << 3;
        } else {
            r = (c >> 11 & 31) << 3;
            g = (c >> 5 & 63) << 2;
            b = (c & 31) << 3;
        }
        const int grey = (r + g + b) / 3;
        auto pack = [&](int rr, int gg, int bb) {
            return is555
                       ? static_cast<uint16_t>(0x8000 | (rr >> 3) << 10 | (gg >> 3) << 5 | bb >> 3)
                       : static_cast<uint16_t>((rr >> 3) << 11 | (gg >> 2) << 5 | bb >> 3);
        };
        uint16_t* e = table->data() + size_t{c} * 4;
        // The four levels run from grey to the colour itself. For 565 pure red, r is 248 and grey
        // is 82: level 0 has red 82, level 1 has (248 + 164) / 3 = 137, level 2 has (496 + 82) / 3
        // = 192. Level 3 stores the input bits, so it loses nothing to rounding.
        e[0] = pack(grey, grey, grey);
        e[1] = pack((r + 2 * grey) / 3, (g + 2 * grey) / 3, (b + 2 * grey) / 3);
        e[2] = pack((2 * r + grey) / 3, (2 * g + grey) / 3, (2 * b + grey) / 3);
        e[3] = static_cast<uint16_t>(c);
    }
    state.fogShading = std::move(table);
    state.fogShading555 = is555;
}

void FreeFogPictures() {
    MapState& state = GetMapState();
    if (FogOfWar* fog = GetFogOfWar()) {
        MapView* view = GetMapView();
        for (FogPictureSlot& slot : fog->pictures) {
            if (slot.loaded != 0 && slot.picture != nullptr && view != nullptr &&
                view->bitmapBudget > 0) {
                // Floors the count at zero, so it cannot go negative if the view's total is lower
                // than what the slots hold.
                view->bitmapBytesInUse = std::max<int32_t>(
                    0, view->bitmapBytesInUse - static_cast<int32_t>(slot.picture->pixels.size()));
            }
            slot.loaded = 0;
            slot.picture.reset();
        }
    }
    // Released even when there is no fog object, because the table belongs to the map state. Until
    // it is built again, FogShade returns colours unchanged and DrawFogBlocks draws nothing.
    state.fogShading.reset();
}

uint16_t FogShade(uint16_t colour, int level) {
    const auto& table = GetMapState().fogShading;
    if (table == nullptr) return colour;
    return (*table)[size_t{colour} * 4 + std::clamp(level, 0, 3)];
}

bool DrawFogBlocks(int piece, int sx, int sy, int width, int height, int dx, int dy) {
    FogOfWar* fog = PictureActiveFog();
    if (fog == nullptr || GetMapState().fogShading == nullptr) return false;
    const uint16_t* table = GetMapState().fogShading->data();
    return DrawPiecePicture(*fog, piece, sx, sy, width, height, dx, dy,
                            [table](uint16_t d, int v) { return table[size_t{d} * 4 + v / 2]; });
}

bool DrawShroudBlocks(int piece, int sx, int sy, int width, int height, int dx, int dy) {
    FogOfWar* fog = PictureActiveFog();
    if (fog == nullptr) return false;
    MapView* view = GetMapView();
    if (view == nullptr || view->surfacePixels == nullptr) return false;
    // A wholly hidden block is filled with black directly, so unexplored ground stays covered even
    // when the pictures cannot be loaded.
    if (piece == FogPieceHidden) {
        for (int j = std::max(dy, 0); j < std::min(dy + height, view->viewHeight); ++j) {
            uint16_t* row = Row(view, j);
            for (int i = std::max(dx, 0); i < std::min(dx + width, view->viewWidth); ++i)
                row[i] = 0;
        }
        return true;
    }
    const bool is555 = Is555();
    const FogOfWar& f = *fog;
    return DrawPiecePicture(*fog, piece, sx, sy, width, height, dx, dy,
                            [&f, is555](uint16_t d, int v) { return ShroudScale(f, d, v, is555); });
}

namespace {
void DrawFogOverlay(MapView* view, int left, int top, int right, int bottom) {
    // Relies on DrawFogRect having checked that a fog exists.
    FogOfWar& fog = *GetFogOfWar();
    ForEachBlock(view, left, top, right, bottom, [&](int bx, int by, int cx, int cy, int w, int h) {
        // The fog table is the smaller one (86 against 107 blocks a side), so this bound also
        // covers the shroud lookup below.
        if (bx >= FogBlocksSide || by >= FogBlocksSide) return;
        // The tables differ in side, so each needs its own index: block (2, 3) is 175 in the fog
        // table and 217 in the shroud table.
        const int fi = fog.fogBlocks.Index(bx, by), si = fog.shroudBlocks.Index(bx, by);
        const uint16_t firstFog = fog.fogBlocks.pieces[fi][0];
        // DrawShroudOverlay paints such a block black, so fog under it would be wasted work.
        if (fog.shroudOn != 0 && fog.shroudBlocks.pieces[si][0] == FogPieceHidden) return;
        if (firstFog == FogPieceHidden || firstFog == FogPieceClear) {
            // A block wholly fogged is greyed by the terrain drawing; a clear one needs nothing.
            return;
        }
        // When both layers have the same single piece, the shroud's piece shapes that edge alone
        // and its pixels are not shaded by the fog as well.
        if (fog.shroudOn != 0 && fog.shroudBlocks.counts[si] == 1 &&
            fog.fogBlocks.counts[fi] == 1 && fog.shroudBlocks.pieces[si][0] == firstFog) {
            return;
        }
        DrawBlockPieces(fog.fogBlocks, DrawFogBlocks, bx, by, cx, cy, w, h);
    });
}

void DrawShroudOverlay(MapView* view, int left, int top, int right, int bottom) {
    FogOfWar& fog = *GetFogOfWar();
    ForEachBlock(view, left, top, right, bottom, [&](int bx, int by, int cx, int cy, int w, int h) {
        if (bx >= ShroudBlocksSide || by >= ShroudBlocksSide) return;
        // A block explored all round has nothing to cover; all others, including wholly hidden
        // ones, are drawn.
        if (fog.shroudBlocks.pieces[fog.shroudBlocks.Index(bx, by)][0] == FogPieceClear) return;
        DrawBlockPieces(fog.shroudBlocks, DrawShroudBlocks, bx, by, cx, cy, w, h);
    });
}
}  // namespace

void DrawFogRect(const DirtyRect* rect) {
    MapView* view = GetMapView();
    if (PictureActiveFog() == nullptr || view == nullptr) return;
    FogSurfaceLock lock(view);
    // The lock's constructor cannot report failure, so a surface that is still null is the sign
    // that it did not get one.
    if (view->surfacePixels == nullptr) return;
    if (rect == nullptr) {
        DrawFogOverlay(view, 0, 0, GetViewPixelWidth(view), GetViewPixelHeight(view));
    } else {
        DrawFogOverlay(view, rect->left, rect->top, rect->right, rect->bottom);
    }
}

void DrawShroudRect(const DirtyRect* rect) {
    MapView* view = GetMapView();
    FogOfWar* fog = PictureActiveFog();
    // The separate `shroudOn` test is needed because an active fog may have just its fog switch
    // set.
    if (fog == nullptr || fog->shroudOn == 0 || view == nullptr) return;
    FogSurfaceLock lock(view);
    if (view->surfacePixels == nullptr) return;
    if (rect == nullptr) {
        DrawShroudOverlay(view, 0, 0, GetViewPixelWidth(view), GetViewPixelHeight(view));
    } else {
        DrawShroudOverlay(view, rect->left, rect->top, rect->right, rect->bottom);
    }
}
