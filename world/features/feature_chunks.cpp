/*
 * Converts one SpriteChunk to a tagged byte record and back. The Kinds table ties each kind to its
 * tag and total size, and both directions lean on it: the writer takes the chunk header from it,
 * the reader recognises the tag and checks the size with it. The field order in WriteSpriteChunk
 * and ReadSpriteChunk must stay the same, so a change to one needs the same change in the other
 * and in the size constant. FeaturePassPause stands apart and computes an animation delay.
 */
#include "world/features/feature_chunks.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

struct KindInfo {
    SpriteChunkKind kind;
    const char* tag;
    // Bytes of the whole chunk, with the 8 bytes of tag and size: an effect has 8 + 4 * 4 + 1 + 3
    // = 28.
    size_t size;
};

constexpr KindInfo Kinds[] = {
    {SpriteChunkKind::FeatureRecord, "FTRH", FeatureRecordChunkSize},
    {SpriteChunkKind::ItemRecord, "ITMH", ItemRecordChunkSize},
    {SpriteChunkKind::SavedFeature, "SDSF", SavedFeatureChunkSize},
    {SpriteChunkKind::SavedItem, "SDSI", SavedItemChunkSize},
    {SpriteChunkKind::Effect, "SDIE", AttachedEffectChunkSize},
    {SpriteChunkKind::Emitter, "SEMC", AttachedEmitterChunkSize},
};

const KindInfo& Info(SpriteChunkKind kind) {
    for (const KindInfo& k : Kinds) {
        if (k.kind == kind) return k;
    }
    // Each enumerator has a row, so this is reached only by a value outside them. A new kind
    // without a row would be written under the first row's tag and size.
    return Kinds[0];
}

bool HasItem(SpriteChunkKind k) {
    return k == SpriteChunkKind::ItemRecord || k == SpriteChunkKind::SavedItem;
}
bool IsSaved(SpriteChunkKind k) {
    return k == SpriteChunkKind::SavedFeature || k == SpriteChunkKind::SavedItem;
}

}  // namespace

void WriteSpriteChunk(ByteWriter& w, const SpriteChunk& c) {
    const KindInfo& info = Info(c.kind);
    w.Bytes(info.tag, 4);
    w.U32(static_cast<uint32_t>(info.size));
    if (c.kind == SpriteChunkKind::Emitter) {
        c.playback.Write(w);
        return;
    }
    if (c.kind == SpriteChunkKind::Effect) {
        w.I32(c.pixelX);
        w.I32(c.pixelY);
        w.U32(c.code);
        w.U32(c.serial);
        w.U8(c.basePalette);
        // Fills up the word begun by the palette byte; the reader skips the same 3 bytes.
        w.Zeros(3);
        return;
    }
    // These six fields and the header make 32 bytes. An item record adds 672 (704), and the saved
    // fields add 16 (48 or 720).
    w.U32(c.code);
    w.U32(c.sequence);
    w.U32(c.row);
    w.U32(c.frame);
    w.I32(c.pixelX);
    w.I32(c.pixelY);
    if (HasItem(c.kind)) w.Bytes(c.item.data(), c.item.size());
    if (IsSaved(c.kind)) {
        w.U32(c.serial);
        w.U8(c.hiddenWithParent);
        w.U8(c.discovered);
        w.I16(c.orderFlashKind);
        w.U32(c.orderFlashEnd);
        w.U32(c.shotCounter);
    }
}

bool ReadSpriteChunk(const uint8_t* data, size_t size, SpriteChunk& out, size_t& used,
                     std::string& error) {
    ByteReader r(data, size, "sprite chunk");
    char tag[4] = {};
    r.Bytes(tag, 4, "tag");
    const uint32_t chunkSize = r.U32("size");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    const KindInfo* info = nullptr;
    for (const KindInfo& k : Kinds) {
        if (tag[0] == k.tag[0] && tag[1] == k.tag[1] && tag[2] == k.tag[2] && tag[3] == k.tag[3]) {
            info = &k;
        }
    }
    if (info == nullptr) {
        error = "sprite chunk: field 'tag' at offset 0: unknown chunk";
        return false;
    }
    // The buffer may run on past this chunk, so its length only has to reach the kind's size,
    // while the stored size must equal it.
    if (chunkSize != info->size || size < info->size) {
        error = std::string("sprite chunk ") + info->tag + ": field 'size' at offset 4: " +
                (chunkSize != info->size ? "not the size of its kind" : "bytes missing");
        return false;
    }
    // Filled apart from the caller's chunk, so that a failed read leaves out and used unchanged.
    SpriteChunk c;
    c.kind = info->kind;
    if (c.kind == SpriteChunkKind::Emitter) {
        c.playback.Read(r);
    } else if (c.kind == SpriteChunkKind::Effect) {
        c.pixelX = r.I32("pixel x");
        c.pixelY = r.I32("pixel y");
        c.code = r.U32("code");
        c.serial = r.U32("serial");
        c.basePalette = r.U8("base palette");
        r.Skip(3, "spare");
    } else {
        c.code = r.U32("code");
        c.sequence = r.U32("sequence");
        c.row = r.U32("row");
        c.frame = r.U32("frame");
        c.pixelX = r.I32("pixel x");
        c.pixelY = r.I32("pixel y");
        if (HasItem(c.kind)) r.Bytes(c.item.data(), c.item.size(), "item record");
        if (IsSaved(c.kind)) {
            c.serial = r.U32("serial");
            c.hiddenWithParent = r.U8("hidden with parent");
            c.discovered = r.U8("discovered");
            c.orderFlashKind = r.I16("order flash kind");
            c.orderFlashEnd = r.U32("order flash end");
            c.shotCounter = r.U32("shot counter");
        }
    }
    // One check covers all the field reads above. The offset test catches a field list that no
    // longer adds up to the kind's size.
    if (!r.Ok() || r.Offset() != info->size) {
        error = r.Ok() ? std::string("sprite chunk ") + info->tag + ": body does not fill it"
                       : r.Error();
        return false;
    }
    out = c;
    used = info->size;
    return true;
}

uint32_t FeaturePassPause(uint32_t value2, int32_t (*roll)(int16_t, int16_t, int32_t)) {
    if (value2 == 0) return 0;
    const uint32_t quarter = value2 / 4;
    if (quarter == 0 || roll == nullptr) return value2;
    // The die takes 16-bit sides: from 131072 on, a quarter would be 32768 or more and no longer
    // fit.
    const int16_t sides = static_cast<int16_t>(quarter > 32767 ? 32767 : quarter);
    // A value of 100 rolls 1d25, giving a pause of 101 to 125.
    return value2 + static_cast<uint32_t>(roll(1, sides, 0));
}
