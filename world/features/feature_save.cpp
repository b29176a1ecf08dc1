// Features and ground items in saved games: their placement record, then their attached effects.

#include "scenario/not_yet_built.h"
#include "world/features/feature_chunks.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/unit_figure_save.h"

// SaveSprite copies the whole ground item record into the chunk's item array, so the two sizes
// must agree or the copy would not fit the array exactly.
static_assert(GroundItemRecordSize == ChunkItemRecordSize);

namespace {

// Takes the placement and the saved-only fields together; the item bytes stay zero until
// ItemSprite::SaveSprite fills them.
SpriteChunk SavedPlacement(const MapSprite& s, SpriteChunkKind kind) {
    SpriteChunk c;
    c.kind = kind;
    c.code = s.code;
    c.sequence = static_cast<uint32_t>(s.sequence);
    c.row = static_cast<uint32_t>(s.row);
    c.frame = static_cast<uint32_t>(s.frame);
    c.pixelX = s.pixelX;
    c.pixelY = s.pixelY;
    c.serial = static_cast<uint32_t>(s.serial);
    c.hiddenWithParent = s.hiddenWithParent;
    c.discovered = s.discovered;
    c.orderFlashKind = s.orderFlashKind;
    c.orderFlashEnd = s.orderFlashEnd;
    c.shotCounter = s.shotCounter;
    return c;
}

// Writes the sprite's own chunk before those of its children and stops at the first failed write,
// so what was already written stays in the stream.
bool WriteWithChildren(const MapSprite& s, const SpriteChunk& chunk, SavedGameStream& stream) {
    tess::bytes::ByteWriter w;
    WriteSpriteChunk(w, chunk);
    if (!stream.Write(w.Buffer().data(), w.Size())) return false;
    for (MapSprite* child = s.childHead; child != nullptr; child = child->nextSibling) {
        // A detached child is passed over, but the walk goes on to its siblings.
        if (child->detached == 0 && !WriteChildEffect(*child, stream)) return false;
    }
    return true;
}

}  // namespace

bool FeatureSprite::SaveSprite(SavedGameStream& stream) {
    return WriteWithChildren(*this, SavedPlacement(*this, SpriteChunkKind::SavedFeature), stream);
}

bool ItemSprite::SaveSprite(SavedGameStream& stream) {
    SpriteChunk chunk = SavedPlacement(*this, SpriteChunkKind::SavedItem);
    // The kind is tested before the cast; without a ground item as owner the chunk still has its
    // full size, with a zeroed record.
    if (owner != nullptr && owner->kind == ObjectKindGroundItem) {
        const auto* item = static_cast<const GroundItem*>(owner);
        std::copy(item->record.bytes.begin(), item->record.bytes.end(), chunk.item.begin());
    }
    return WriteWithChildren(*this, chunk, stream);
}
