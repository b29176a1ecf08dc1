// Tile bitmaps: file checks, palette sets, the memory budget and loading from the archive.

#include "map/terrain/tile_bitmaps.h"

#include <algorithm>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/pixel_ops.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"

namespace {

using tess::bytes::ByteReader;

// A member larger than the biggest allowed bitmap is refused before it is read.
constexpr int64_t MaxTileMemberSize = static_cast<int64_t>(TileBitmapHeaderSize) +
                                      TileBitmapColoursSize +
                                      int64_t{MaxTileBitmapWidth} * MaxTileBitmapHeight + 4096;

// Goes back to the field before failing, so that the failure is raised at the field's own offset
// and not where reading has got to.
void Fail(ByteReader& r, size_t offset, const char* field, const std::string& what) {
    r.Seek(offset, field);
    r.Fail(field, what);
}

}  // namespace

int32_t TileFrameHeight(uint8_t footprint) {
    return (footprint == 1 || footprint == 3) ? 480 : 240;
}

int32_t TileNeededWidth(const TileDefinition& tile) {
    return (tile.footprint == 1 || tile.footprint == 2) ? 640 : 320;
}

// Frames are stacked downwards, so the height grows with their number: a common-cycle tile of
// footprint 1 needs 480 * 4 = 1920 rows. A frame count of 0 is taken as one frame.
int32_t TileNeededHeight(const TileDefinition& tile) {
    int frames = 1;
    if (tile.animated != 0) frames = tile.frameCount == TileAnimationFrames ? 4 : tile.frameCount;
    return TileFrameHeight(tile.footprint) * std::max(frames, 1);
}

// Checks the header fully before copying pixels. The result has its top row first and no row
// padding, so a pixel lies at y * width + x as DrawTile expects. On failure `error` is set and
// `bitmap` is left untouched.
bool ReadTileBitmapFile(const uint8_t* data, size_t size, const std::string& member,
                        const TileDefinition& tile, TileBitmap& bitmap,
                        std::array<uint8_t, TileBitmapColoursSize>& colours, std::string& error) {
    ByteReader r(data, size, "Terrain.rsq:" + member);
    const uint8_t b = r.U8("signature");
    const uint8_t m = r.U8("signature");
    if (r.Ok() && (b != 'B' || m != 'M')) Fail(r, 0, "signature", "is not \"BM\"");
    const uint32_t fileSize = r.U32("file size");
    // After the 2 signature bytes and the 4 of the file size, this skip leads to the width at
    // offset 18; the height follows at 22 and the bit count at 28, the offsets the failures below
    // name.
    r.Skip(12, "header");
    const int32_t width = r.I32("width");
    const int32_t height = r.I32("height");
    r.U16("planes");
    const uint16_t bits = r.U16("bit count");
    r.Skip(TileBitmapHeaderSize - 30, "header");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // Widened before the sign change, because the lowest 32-bit value has no positive 32-bit
    // counterpart. The products below are formed before the ranges are checked and still fit in 64
    // bits.
    const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
    // Rows of the file are padded to four bytes.
    const int64_t stride = (int64_t{width} + 3) & ~int64_t{3};
    const int64_t pixelBytes = stride * rows;
    const int64_t needed = int64_t{TileBitmapHeaderSize} + TileBitmapColoursSize + pixelBytes;
    if (bits != 8) {
        Fail(r, 28, "bit count", "must be 8, is " + std::to_string(bits));
    } else if (width < 1 || width > MaxTileBitmapWidth) {
        Fail(r, 18, "width",
             std::to_string(width) + " is outside 1 to " + std::to_string(MaxTileBitmapWidth));
    } else if (rows < 1 || rows > MaxTileBitmapHeight) {
        Fail(r, 22, "height",
             std::to_string(height) + " is outside 1 to " + std::to_string(MaxTileBitmapHeight) +
                 " rows");
    } else if (width < TileNeededWidth(tile) || rows < TileNeededHeight(tile)) {
        Fail(r, 18, "width",
             "the bitmap of " + std::to_string(width) + " x " + std::to_string(rows) +
                 " is smaller than the tile's " + std::to_string(TileNeededWidth(tile)) + " x " +
                 std::to_string(TileNeededHeight(tile)));
    } else if (int64_t{fileSize} < needed || fileSize > size) {
        Fail(r, 2, "file size",
             std::to_string(fileSize) + " does not cover the " + std::to_string(needed) +
                 " bytes of header, colours and pixels within the member's " +
                 std::to_string(size));
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    r.Bytes(colours.data(), colours.size(), "colours");
    TileBitmap out;
    out.width = width;
    out.height = static_cast<int32_t>(rows);
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
    // Pixels are read straight from memory, past the reader's own checks. This relies on the test
    // above that header, colours and padded rows fit in the stated file size, and that size in the
    // member.
    const uint8_t* first = data + TileBitmapHeaderSize + TileBitmapColoursSize;
    for (int64_t y = 0; y < rows; ++y) {
        // Bottom-up files store the top row last; a negative height stores it first.
        const int64_t fileRow = height < 0 ? y : rows - 1 - y;
        std::copy_n(first + fileRow * stride, width,
                    out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    bitmap = std::move(out);
    return true;
}

void BuildShadedPalettes(const uint8_t* colours, bool is555, ShadedPaletteSet& set) {
    uint16_t* p = set.colours.data();
    for (int i = 0; i < 256; ++i) {
        // Colours are stored blue, green, red and a fourth byte that is not used.
        const uint8_t blue = colours[i * 4], green = colours[i * 4 + 1], red = colours[i * 4 + 2];
        const uint16_t plain = PackDisplayColour(red, green, blue, is555);
        uint16_t c[ShadedPaletteCount];
        for (uint16_t& v : c) v = plain;
        // Entry 0 stays plain. The steps on an entry build on each other, so their order matters:
        // entry 7 is darkened and tinted like entry 3 and only then greyed. DrawTile counts on 6
        // and 7 being the grey ones.
        DarkenPixel(c[1], 6, is555);
        TintPixel(c[2], PixelTint::Lighten, 6, is555);
        DarkenPixel(c[3], 5, is555);
        TintPixel(c[3], PixelTint::Blue, 3, is555);
        DarkenPixel(c[4], 7, is555);
        TintPixel(c[4], PixelTint::Red, 3, is555);
        DarkenPixel(c[5], 6, is555);
        TintPixel(c[5], PixelTint::Red, 2, is555);
        TintPixel(c[5], PixelTint::Blue, 2, is555);
        GreyPixel(c[6], is555);
        DarkenPixel(c[7], 5, is555);
        TintPixel(c[7], PixelTint::Blue, 3, is555);
        GreyPixel(c[7], is555);
        for (int k = 0; k < ShadedPaletteCount; ++k) p[k * 256 + i] = c[k];
    }
    set.built = 1;
}

// Must pick the set by the same rule as ConvertTileBitmap, which fills it. The result is null
// until a bitmap of the slot or its group has been converted.
const ShadedPaletteSet* GetTilePaletteSet(const MapView* view, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return nullptr;
    if (view->ownPalette[slot] != 0) return view->ownPaletteSets[slot].get();
    return view->sharedPaletteSets[view->paletteGroup[slot] & 7].get();
}

bool ConvertTileBitmap(MapView* view, const uint8_t* data, size_t size, const std::string& member,
                       bool applyBudget, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return false;
    TileBitmap bitmap;
    std::array<uint8_t, TileBitmapColoursSize> colours{};
    std::string error;
    // The file is checked before any room is made, so a bad one costs no other tile its bitmap.
    if (!ReadTileBitmapFile(data, size, member, view->tiles[slot], bitmap, colours, error)) {
        SetMapViewError(error);
        return false;
    }
    const int64_t needed = static_cast<int64_t>(bitmap.pixels.size());
    if (applyBudget) {
        // Each pass throws out one bitmap, until the new one fits or none is left. A bitmap bigger
        // than the whole budget thus empties the store before it is refused.
        while (int64_t{view->bitmapBytesInUse} + needed > view->bitmapBudget) {
            int oldest = -1;
            for (int i = 0; i < view->tileCount && i < MaxTileSlots; ++i) {
                if (view->tiles[i].bitmapLoaded == 0 || view->tileBitmaps[i] == nullptr) continue;
                // The strict comparison leaves the lowest slot chosen among equal ages.
                if (oldest < 0 || view->tiles[i].bitmapAge > view->tiles[oldest].bitmapAge) {
                    oldest = i;
                }
            }
            if (oldest < 0) {
                SetMapViewError("Terrain.rsq:" + member + ": the bitmap of " +
                                std::to_string(needed) + " bytes does not fit the tile budget of " +
                                std::to_string(view->bitmapBudget) + " bytes");
                return false;
            }
            // The size has to be taken off the count while the bitmap still exists. Its palette
            // set stays, so a later reload finds it built.
            view->bitmapBytesInUse -=
                static_cast<int32_t>(view->tileBitmaps[oldest]->pixels.size());
            view->tileBitmaps[oldest].reset();
            view->tiles[oldest].bitmapLoaded = 0;
        }
    }
    std::unique_ptr<ShadedPaletteSet>& set =
        view->ownPalette[slot] != 0 ? view->ownPaletteSets[slot]
                                    : view->sharedPaletteSets[view->paletteGroup[slot] & 7];
    if (set == nullptr) set = std::make_unique<ShadedPaletteSet>();
    // A group's palettes come from the first of its bitmaps that is loaded.
    if (set->built == 0) BuildShadedPalettes(colours.data(), view->pixelFormat555 != 0, *set);
    view->tileBitmaps[slot] = std::make_unique<TileBitmap>(std::move(bitmap));
    // Bytes are counted even when the budget is not applied. The loaded flag is not set here;
    // LoadTileBitmap does that from the result, and until then GetTileBitmap returns null.
    view->bitmapBytesInUse += static_cast<int32_t>(needed);
    return true;
}

bool LoadTileBitmap(MapView* view, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return false;
    TileDefinition& tile = view->tiles[slot];
    if (tile.bitmapLoaded != 0 && view->tileBitmaps[slot] != nullptr) {
        // DrawTile comes through here for each tile it draws, so tiles in use stay young and are
        // the last to be thrown out.
        tile.bitmapAge = 0;
        return true;
    }
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr) return false;
    const std::string member = tess::bytes::FourCCText(tile.code) + ".BMP";
    const int handle = archives->OpenArchiveEntry("Terrain.rsq", member);
    if (handle < 0) {
        SetMapViewError("Terrain.rsq: tile bitmap '" + member + "' is missing");
        return false;
    }
    const int64_t size = archives->GetArchiveEntrySize(handle);
    bool ok = false;
    // The size is checked before the buffer is allocated, which also keeps the 32-bit cast below
    // from cutting it short.
    if (size < 0 || size > MaxTileMemberSize) {
        SetMapViewError("Terrain.rsq:" + member + ": a member of " + std::to_string(size) +
                        " bytes is no tile bitmap");
    } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        const int64_t got =
            archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (got != size) {
            SetMapViewError("Terrain.rsq:" + member + ": short read");
        } else {
            ok = ConvertTileBitmap(view, bytes.data(), bytes.size(), member, true, slot);
        }
    }
    // All outcomes after a successful open meet here, so the handle is closed on failure too. The
    // flag and the bitmap are then brought into line; after a failure the flag is 0 and the next
    // draw tries the archive again.
    archives->CloseArchiveEntry(handle);
    tile.bitmapLoaded = ok ? 1 : 0;
    tile.bitmapAge = 0;
    if (!ok) view->tileBitmaps[slot].reset();
    return ok;
}

// The pointer belongs to the view and lasts until the slot's bitmap is thrown out or replaced,
// which loading another tile can cause.
const TileBitmap* GetTileBitmap(const MapView* view, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return nullptr;
    if (view->tiles[slot].bitmapLoaded == 0) return nullptr;
    return view->tileBitmaps[slot].get();
}
