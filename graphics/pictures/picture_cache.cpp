// The picture cache: pictures load on first use and purgeable ones leave again, lowest release
// priority and longest idle first, when a new picture would pass the limit.
//
// A frame draws pictures under the display mutex, so a picture is freed or put in its slot only
// under that mutex; the cache mutex comes second and also keeps loads to one at a time. Every
// thread takes the two in that order.
#include "graphics/display/display.h"
#include "graphics/pictures/picture_tables.h"

namespace {

// Release bonus by priority 0..4: priority 0 is dropped first, 4 last.
constexpr int32_t ReleaseBonus[5] = {5, 2, 0, -2, -5};

int32_t BonusOf(int32_t priority) {
    // Priorities outside 0..4 count as the nearest one.
    if (priority < 0) priority = 0;
    if (priority > 4) priority = 4;
    return ReleaseBonus[priority];
}

}  // namespace

bool Display::EnsurePictureLoaded(int32_t picture) {
    if (picture == 0) return true;  // the screen is always there
    if (!IsPictureNumber(picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    if (pictureTables_->slots[static_cast<size_t>(picture)].loaded) return true;
    // Read and decode under the cache mutex alone (another thread may have loaded the picture
    // while this one waited for it); then evict and install under the display mutex and the
    // cache mutex, in that order, as every thread takes them.
    PreparedPicture prepared;
    pictureCacheMutex_.Lock();
    const bool already = pictureTables_->slots[static_cast<size_t>(picture)].loaded != 0;
    const bool ok = already || ReadPicture(picture, prepared);
    pictureCacheMutex_.Unlock();
    if (already || !ok) return ok;
    displayMutex_.Lock();
    pictureCacheMutex_.Lock();
    if (!pictureTables_->slots[static_cast<size_t>(picture)].loaded) {
        InstallPicture(picture, prepared);
    }
    pictureCacheMutex_.Unlock();
    displayMutex_.Unlock();
    return true;
}

bool Display::UnloadPicture(int32_t picture) {
    // The render thread may be drawing the picture: it goes only between frames.
    displayMutex_.Lock();
    pictureCacheMutex_.Lock();
    UnloadPictureLocked(picture);
    pictureCacheMutex_.Unlock();
    displayMutex_.Unlock();
    return true;
}

void Display::UnloadPictureLocked(int32_t picture) {
    if (picture <= 0 || !IsPictureNumber(picture)) return;
    PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(picture)];
    if (!slot.loaded) return;
    if (slot.kind == PictureKindPaletted) {
        std::vector<uint8_t>().swap(slot.data);
    } else {
        if (slot.locked && slot.surface) slot.surface->Unlock();
        slot.surface.reset();
    }
    slot.loaded = 0;
    slot.locked = 0;
    slot.pixels = nullptr;
    pictureBytesInUse_ -= slot.size;
    slot.size = 0;
}

void Display::MakeRoomInPictureCache(int64_t bytes) {
    if (!pictureTables_ || pictureTables_->pictureCount < 1) return;
    if (!OnMainThread()) return;
    displayMutex_.Lock();
    pictureCacheMutex_.Lock();
    auto& slots = pictureTables_->slots;
    const auto& records = pictureTables_->catalogue.pictures;
    while (pictureBytesInUse_ + bytes > cacheLimit_) {
        int32_t chosen = 0;
        int64_t best = -20;  // only scores above -20 are dropped
        for (int32_t p = 1; p <= pictureTables_->pictureCount; ++p) {
            const PictureSlot& slot = slots[static_cast<size_t>(p)];
            const PictureRecord& record = records[static_cast<size_t>(p)];
            // A locked picture is in use right now: it stays.
            if (!record.purgeable || !slot.loaded || slot.locked) continue;
            const int64_t score = int64_t{BonusOf(record.releasePriority)} + slot.idleCount;
            if (score > best) {
                best = score;
                chosen = p;
            }
        }
        if (chosen == 0) break;  // the new picture goes over the limit
        UnloadPictureLocked(chosen);
    }
    pictureCacheMutex_.Unlock();
    displayMutex_.Unlock();
}

void Display::AgePictureCache(uint32_t) {
    if (!pictureTables_) return;
    for (int32_t p = 1; p <= pictureTables_->pictureCount; ++p) {
        PictureSlot& slot = pictureTables_->slots[static_cast<size_t>(p)];
        if (slot.loaded && pictureTables_->catalogue.pictures[static_cast<size_t>(p)].purgeable) {
            ++slot.idleCount;
        }
    }
}

void Display::TouchPicture(int32_t picture) {
    if (pictureTables_ && IsPictureNumber(picture)) {
        pictureTables_->slots[static_cast<size_t>(picture)].idleCount = 0;
    }
}
