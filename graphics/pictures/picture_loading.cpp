// Loading catalogue pictures from their archives, their surfaces, locks and colour keys.
#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "frame/archives/archive_manager.h"
#include "graphics/display/display.h"
#include "graphics/pictures/picture_formats.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "platform/bytes/bytes.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// How often a lock is tried again while the surface is busy. A memory surface stays busy until
// its holder unlocks it, which may be this very thread, so the wait has an end.
constexpr int LoadBusyRetries = 200;

// An open archive member that closes itself.
class MemberReader {
public:
    // A null manager leaves handle_ at -1, as a failed open leaves it negative, so IsOpen must be
    // asked before the other calls, which use archives_ untested.
    MemberReader(ArchiveManager* archives, const PictureRecord& record) : archives_(archives) {
        if (archives_) handle_ = archives_->OpenArchiveEntry(record.archiveName, record.fileName);
    }
    ~MemberReader() {
        if (archives_ && handle_ >= 0) archives_->CloseArchiveEntry(handle_);
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    bool IsOpen() const { return handle_ >= 0; }
    int64_t Size() const { return archives_->GetArchiveEntrySize(handle_); }
    // Reads exactly `count` bytes; false when the member holds fewer.
    bool ReadExactly(void* buffer, size_t count) {
        if (count == 0) return true;
        // The archive call takes a 32-bit count; a larger one would be cut by the cast,
        // 0x100000001 to 1.
        if (count > 0xFFFFFFFFu) return false;
        return archives_->ReadArchiveEntry(handle_, buffer, static_cast<uint32_t>(count)) ==
               static_cast<int64_t>(count);
    }

    // Makes `block` `total` bytes long and reads the member's next bytes into it from offset
    // `from` on; the error to report when that fails (no memory, or a short picture file), else 0.
    uint32_t ReadBlock(std::vector<uint8_t>& block, size_t total, size_t from) {
        // The length comes from the picture file, so running out of memory is turned into an error
        // code for the caller to report. `total` must not be below `from`, as the read length is
        // their difference.
        try {
            block.resize(total);
        } catch (const std::bad_alloc&) {
            return DisplayErrorNoMemory;
        }
        return ReadExactly(block.data() + from, total - from) ? 0 : DisplayErrorPictureFile;
    }

private:
    ArchiveManager* archives_;
    int handle_ = -1;
};

bool EndsWithNoCase(const std::string& name, const char* ending) {
    // The last three characters, fewer when the name is shorter.
    const size_t n = std::min<size_t>(3, name.size());
    // `ending` must have three characters to match: "menu.bmp" is cut to "bmp" and equals "BMP",
    // while a two-letter name cannot.
    return tess::bytes::EqualsNoCase(std::string_view(name).substr(name.size() - n), ending);
}

}  // namespace

// Picture 0 is the screen, whose surface is the back buffer or the primary one. For the others
// null means a bad number, nothing loaded, or a paletted picture, which has data but no surface.
Surface* Display::GetPictureSurface(int32_t picture) {
    if (picture == 0) {
        return screenTargetIsBackBuffer_ ? backBuffer_.get() : GetPrimarySurface();
    }
    if (!pictureTables_ || !IsPictureNumber(picture)) return nullptr;
    PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(picture)];
    return slot.loaded ? slot.surface.get() : nullptr;
}

// Gives the block from its header on, as Kpl8PaletteColour expects, not the first index. The
// pointer is good only until the slot's data is replaced or unloaded.
const uint8_t* Display::GetPalettedPictureData(int32_t picture) const {
    if (!pictureTables_ || picture <= 0 || !IsPictureNumber(picture)) return nullptr;
    const PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(picture)];
    if (!slot.loaded || slot.kind != PictureKindPaletted) return nullptr;
    return slot.data.data();
}

// Works in two steps: ReadPicture builds the picture in `prepared` without touching the slot, then
// InstallPicture moves it there. A failed read therefore leaves a picture that was already loaded
// in place.
bool Display::LoadPicture(int32_t picture) {
    Tables();
    if (picture <= 0 || !IsPictureNumber(picture)) {
        SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
        return false;
    }
    // Reading and decoding take no display lock, so that the render thread keeps presenting
    // meanwhile; the cache mutex keeps picture loads to one at a time.
    PreparedPicture prepared;
    pictureCacheMutex_.Lock();
    const bool ok = ReadPicture(picture, prepared);
    pictureCacheMutex_.Unlock();
    if (!ok) return false;
    // The cache mutex was released first so that the two are taken in the order display, then
    // cache, as in SetPictureFile. Waiting for the display mutex with the cache mutex held could
    // leave both threads waiting for each other.
    displayMutex_.Lock();
    pictureCacheMutex_.Lock();
    InstallPicture(picture, prepared);
    pictureCacheMutex_.Unlock();
    displayMutex_.Unlock();
    return true;
}

// Chooses by the file name: none gives a blank surface of the catalogue's size, BMP and KPS go to
// their loaders, anything else is an error. LoadPicture holds the cache mutex meanwhile, under
// which SetPictureFile changes the name.
bool Display::ReadPicture(int32_t picture, PreparedPicture& out) {
    const PictureRecord& record = Tables().catalogue.pictures[static_cast<size_t>(picture)];
    if (record.fileName.empty()) {
        if (!CreatePictureSurface(picture, record.width, record.height, out)) return false;
        out.kind = PictureKindBlank;
        out.size = int64_t{out.width} * out.height * 2;
        return true;
    }
    if (EndsWithNoCase(record.fileName, "BMP")) return LoadBmpPicture(picture, out);
    if (EndsWithNoCase(record.fileName, "KPS")) return LoadPalettedPicture(picture, out);
    SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
    return false;
}

// LoadPicture calls this with both mutexes held. It moves the prepared surface or block into the
// slot, adds its size to pictureBytesInUse_ and puts the real sides into the record, where
// GetPictureSize finds them.
void Display::InstallPicture(int32_t picture, PreparedPicture& prepared) {
    PictureTables& t = Tables();
    PictureRecord& record = t.catalogue.pictures[static_cast<size_t>(picture)];
    PictureSlot& slot = t.slots[static_cast<size_t>(picture)];
    // What the slot held goes first, so that it is neither counted twice nor chosen to make room.
    UnloadPictureLocked(picture);
    MakeRoomInPictureCache(prepared.size);
    record.width = prepared.width;
    record.height = prepared.height;
    slot.kind = prepared.kind;
    slot.surface = std::move(prepared.surface);
    slot.data = std::move(prepared.data);
    slot.pitch = prepared.pitch;
    slot.idleCount = 0;
    slot.locked = 0;
    slot.pixels = nullptr;
    // Must be set before the colour key: GetPictureSurface gives null for a slot that is not
    // loaded, and the key would then reach the slot but not the surface.
    slot.loaded = 1;
    // A paletted picture has no surface to take a key, so its record's mark is passed over. The
    // key 31, 0, 31 is magenta in five-bit parts.
    if (slot.kind != PictureKindPaletted && record.colourKeyed) {
        SetPictureColorKeyRGB(picture, 31, 0, 31);
    }
    slot.size = prepared.size;
    pictureBytesInUse_ += slot.size;
}

bool Display::CreatePictureSurface(int32_t picture, int32_t width, int32_t height,
                                   PreparedPicture& out) {
    // Every memory kind is ordinary memory here: the surface is made once, whatever the kind.
    std::unique_ptr<Surface> surface;
    // A blank picture brings its sides straight from the catalogue, so they are tested here. A BMP
    // with a zero side passes BmpBlockHoldsPixels and is refused here too.
    if (device_ && width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide) {
        try {
            surface = device_->CreateSurface(width, height);
        } catch (const std::bad_alloc&) {
            surface.reset();
        }
    }
    if (!surface) {
        SetError(DisplayErrorSurface, static_cast<uint32_t>(picture));
        return false;
    }
    out.width = width;
    out.height = height;
    out.pitch = surface->Pitch();
    out.surface = std::move(surface);
    return true;
}

// Reads the header, checks the member's size against it, then reads palettes and indices into one
// block that keeps the file's layout. No surface is made.
bool Display::LoadPalettedPicture(int32_t picture, PreparedPicture& out) {
    const PictureRecord& record = Tables().catalogue.pictures[static_cast<size_t>(picture)];
    if (!archives_) {
        SetError(DisplayErrorNoArchives, static_cast<uint32_t>(picture));
        return false;
    }
    std::vector<uint8_t> block;
    int32_t width = 0;
    int32_t height = 0;
    {
        MemberReader member(archives_, record);
        if (!member.IsOpen()) {
            SetError(archives_->GetArchiveError(), archives_->GetArchiveErrorDetail());
            return false;
        }
        uint8_t header[Kpl8HeaderSize];
        if (!member.ReadExactly(header, sizeof header) ||
            !ParseKpl8Header(header, sizeof header, width, height) || width > MaxPictureSide ||
            height > MaxPictureSide) {
            SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
            return false;
        }
        // The member must hold the palettes and every index before the block is made.
        const size_t total = Kpl8FileSize(width, height);
        // A picture of 640 x 480 needs 20 + 16,384 + 307,200 = 323,604 bytes. A longer member is
        // accepted and its rest is not read.
        if (member.Size() < static_cast<int64_t>(total)) {
            SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
            return false;
        }
        if (const uint32_t failure = member.ReadBlock(block, total, Kpl8HeaderSize)) {
            SetError(failure, static_cast<uint32_t>(picture));
            return false;
        }
        // ReadBlock filled only the part after the header. The header is put back in front because
        // Kpl8PaletteColour counts its offsets from the start of the file.
        std::memcpy(block.data(), header, sizeof header);
    }
    if (IsPixelFormat555()) {
        // Converts the 8,192 colours of the 32 palettes once, in place, so that Kpl8PaletteColour
        // gives display colours without asking for the format.
        for (size_t i = 0; i < Kpl8PaletteBytes / 2; ++i) {
            uint8_t* c = block.data() + Kpl8HeaderSize + i * 2;
            tess::bytes::StoreU16(c, Convert565To555(tess::bytes::LoadU16(c)));
        }
    }
    out.kind = PictureKindPaletted;
    out.width = width;
    out.height = height;
    // One byte an index and no row padding, so the pitch is the width. The size below counts the
    // indices only, not the palettes.
    out.pitch = width;
    out.size = int64_t{width} * height;
    out.data = std::move(block);
    return true;
}

// Reads and checks the file before the surface is made, so that a bad file costs no surface. The
// member is closed at the end of the inner block, before decoding starts.
bool Display::LoadBmpPicture(int32_t picture, PreparedPicture& out) {
    const PictureRecord& record = Tables().catalogue.pictures[static_cast<size_t>(picture)];
    if (!archives_) {
        SetError(DisplayErrorNoArchives, static_cast<uint32_t>(picture));
        return false;
    }
    BmpHeader header;
    std::vector<uint8_t> block;
    {
        MemberReader member(archives_, record);
        if (!member.IsOpen()) {
            SetError(archives_->GetArchiveError(), archives_->GetArchiveErrorDetail());
            return false;
        }
        uint8_t bytes[BmpHeaderSize];
        if (!member.ReadExactly(bytes, 2) || bytes[0] != 'B' || bytes[1] != 'M' ||
            !member.ReadExactly(bytes + 2, BmpHeaderSize - 2) ||
            !ParseBmpHeader(bytes, sizeof bytes, header, nullptr)) {
            SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
            return false;
        }
        // The block the header announces must lie inside the member and hold every row of the
        // picture; the sides must be within the limit.
        if (header.fileSize < BmpHeaderSize || member.Size() < int64_t{header.fileSize} ||
            !BmpBlockHoldsPixels(header, header.fileSize - BmpHeaderSize)) {
            SetError(DisplayErrorPictureFile, static_cast<uint32_t>(picture));
            return false;
        }
        // Reads the announced length, not the member's: a file size of 15,054 gives a block of
        // 15,000 bytes, just what 100 x 50 pixels of 24 bits need. The header is left out, hence
        // offset 0.
        if (const uint32_t failure = member.ReadBlock(block, header.fileSize - BmpHeaderSize, 0)) {
            SetError(failure, static_cast<uint32_t>(picture));
            return false;
        }
    }
    // Cannot overflow, as BmpBlockHoldsPixels has limited the height to -4096..4096.
    const int32_t height = header.height < 0 ? -header.height : header.height;
    if (!CreatePictureSurface(picture, header.width, height, out)) return false;
    Surface::LockInfo info;
    if (out.surface->Lock(nullptr, info) != SurfaceResult::Ok) {
        out.surface.reset();
        SetError(DisplayErrorNotLocked, static_cast<uint32_t>(picture));
        return false;
    }
    DecodeBmpPixels(header, block.data(), block.size(), IsPixelFormat555(), info.bits, info.pitch);
    out.surface->Unlock();
    out.kind = PictureKindBmp;
    out.size = int64_t{out.width} * out.height * 2;
    return true;
}

// Gives the address of the pixels and marks the slot until UnlockPicture; a second lock is refused
// even for another rectangle. On null `pitch` is not written.
uint8_t* Display::LockPicture(int32_t picture, const DisplayRect* rect, int32_t* pitch) {
    PictureTables& t = Tables();
    if (!IsPictureNumber(picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return nullptr;
    }
    PictureSlot& slot = t.slots[static_cast<size_t>(picture)];
    Surface* surface = GetPictureSurface(picture);
    if (picture != 0 && !slot.loaded) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return nullptr;
    }
    if (slot.locked) {
        SetError(DisplayErrorAlreadyLocked, static_cast<uint32_t>(picture));
        return nullptr;
    }
    if (!surface) {
        // 8-bit pictures are read through their block, never locked.
        SetError(DisplayErrorNotLocked, static_cast<uint32_t>(picture));
        return nullptr;
    }
    tess::display::Rect area{};
    if (rect) area = {rect->x, rect->y, rect->width, rect->height};
    Surface::LockInfo info;
    int busy = 0;
    for (;;) {
        const SurfaceResult result = surface->Lock(rect ? &area : nullptr, info);
        if (result == SurfaceResult::Ok) break;
        // A lost surface is tried again whenever RestorePicture succeeds. A busy one ends at the
        // 200th busy answer, that is after 199 further tries. Neither is tried again once closing_
        // is set.
        const bool retry =
            !closing_.load() && ((result == SurfaceResult::Lost && RestorePicture(picture)) ||
                                 (result == SurfaceResult::Busy && ++busy < LoadBusyRetries));
        if (!retry) {
            SetError(DisplayErrorNotLocked, static_cast<uint32_t>(picture));
            return nullptr;
        }
        if (result == SurfaceResult::Busy) std::this_thread::yield();
        // RestorePicture may have loaded the picture anew and put another surface in the slot, so
        // the old pointer must not be used again.
        surface = GetPictureSurface(picture);
        if (!surface) {
            SetError(DisplayErrorNotLocked, static_cast<uint32_t>(picture));
            return nullptr;
        }
    }
    slot.locked = 1;
    slot.pixels = info.bits;
    slot.pitch = info.pitch;
    slot.lockedWithRect = rect ? 1 : 0;
    if (rect) slot.lockRect = *rect;
    if (pitch) *pitch = info.pitch;
    return info.bits;
}

void Display::UnlockPicture(int32_t picture) {
    if (!pictureTables_ || !IsPictureNumber(picture)) return;
    PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(picture)];
    if ((picture != 0 && !slot.loaded) || !slot.locked) return;
    if (Surface* surface = GetPictureSurface(picture)) surface->Unlock();
    slot.locked = 0;
    slot.pixels = nullptr;
}

bool Display::RestorePicture(int32_t picture) {
    Surface* surface = GetPictureSurface(picture);
    if (!surface || surface->Restore() != SurfaceResult::Ok) return false;
    if (picture == 0 || !pictureTables_) return true;
    // The contents are gone with the surface: load the picture anew (the new surface replaces
    // the old one in the slot, under the display mutex).
    if (picture >= 1 && picture <= pictureTables_->pictureCount + 1 &&
        pictureTables_->slots[static_cast<size_t>(picture)].loaded) {
        return LoadPicture(picture);
    }
    return true;
}

void Display::SetPictureColorKeyRGB(int32_t picture, uint8_t r, uint8_t g, uint8_t b) {
    const ColourKeyRGB key{r, g, b};
    SetPictureColorKey(picture, &key);
}

// A null key switches keying off; the slot keeps its old colour, but GetPictureColorKey no longer
// gives it. Without a surface the key is still stored in the slot.
void Display::SetPictureColorKey(int32_t picture, const ColourKeyRGB* key) {
    PictureTables& t = Tables();
    if (!IsPictureNumber(picture)) return;
    PictureSlot& slot = t.slots[static_cast<size_t>(picture)];
    Surface* surface = GetPictureSurface(picture);
    if (!key) {
        slot.colourKeySet = 0;
        if (surface) surface->ClearColorKey();
        return;
    }
    // Each part keeps its low five bits: 31 stays 31, 255 becomes 31 and 32 becomes 0.
    slot.colourKeyRgb = {static_cast<uint8_t>(key->r & 31), static_cast<uint8_t>(key->g & 31),
                         static_cast<uint8_t>(key->b & 31), 0};
    slot.colourKey = ColourKeyFromRgb5(key->r, key->g, key->b, IsPixelFormat555());
    slot.colourKeySet = 1;
    if (surface) surface->SetColorKey(slot.colourKey);
}

// Without a key of its own, or with a bad number, the answer is magenta in the display's format.
uint16_t Display::GetPictureColorKey(int32_t picture) const {
    if (pictureTables_ && IsPictureNumber(picture)) {
        const PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(picture)];
        if (slot.colourKeySet) return slot.colourKey;
    }
    return MagentaKey(IsPixelFormat555());
}

bool Display::SetPictureFile(int32_t picture, const char* fileName) {
    PictureTables& t = Tables();
    if (picture <= 0 || !IsPictureNumber(picture)) return false;
    std::string name = fileName ? fileName : "";
    if (name.size() > PictureNameFieldSize - 1) name.resize(PictureNameFieldSize - 1);
    // A load on another thread reads the name under the cache mutex.
    displayMutex_.Lock();
    pictureCacheMutex_.Lock();
    t.catalogue.pictures[static_cast<size_t>(picture)].fileName = name;
    // The picture made from the former name is dropped, so that the next load reads the new file.
    UnloadPictureLocked(picture);
    pictureCacheMutex_.Unlock();
    displayMutex_.Unlock();
    return true;
}

bool Display::GetPictureSize(int32_t picture, int32_t* width, int32_t* height) {
    int32_t w = 0;
    int32_t h = 0;
    // The record is read only after this call, because the catalogue's sides may differ from the
    // file's until InstallPicture has stored the real ones. On failure both results are 0.
    const bool ok = EnsurePictureLoaded(picture);
    if (ok) {
        if (picture == 0) {
            if (Surface* s = GetPictureSurface(0)) {
                w = s->Width();
                h = s->Height();
            }
        } else {
            const PictureRecord& r =
                pictureTables_->catalogue.pictures[static_cast<size_t>(picture)];
            w = r.width;
            h = r.height;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
    return ok;
}
