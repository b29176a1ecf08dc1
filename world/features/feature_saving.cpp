// What features and ground items write: their record into scenario and map-piece files ("FTRH",
// "ITMH"), and into saved games their sprite ("SDSF", "SDSI") followed by each attached effect
// that still rides on them ("SDIE", and "SEMC" for an effect with an emitter).

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "world/effects/emission.h"
#include "world/features/feature_chunks.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

// Fills only what the scenario records need. The saved-game fields keep their defaults, and
// WriteSpriteChunk does not write them for the two record kinds.
SpriteChunk Placement(const MapSprite& s, SpriteChunkKind kind) {
    SpriteChunk c;
    c.kind = kind;
    c.code = s.code;
    c.sequence = static_cast<uint32_t>(s.sequence);
    c.row = static_cast<uint32_t>(s.row);
    c.frame = static_cast<uint32_t>(s.frame);
    c.pixelX = s.pixelX;
    c.pixelY = s.pixelY;
    return c;
}

// Adds the fields that only the SavedFeature and SavedItem layouts carry, on top of those from
// Placement.
void AddSavedFields(const MapSprite& s, SpriteChunk& c) {
    c.serial = static_cast<uint32_t>(s.serial);
    c.hiddenWithParent = s.hiddenWithParent;
    c.discovered = s.discovered;
    c.orderFlashKind = s.orderFlashKind;
    c.orderFlashEnd = s.orderFlashEnd;
    c.shotCounter = s.shotCounter;
}

// A sprite whose owner is missing or is no ground item leaves the item bytes zero; the chunk keeps
// its fixed size either way.
void AddItemRecord(const MapSprite& s, SpriteChunk& c) {
    const WorldObject* o = s.owner;
    if (o == nullptr || o->kind != ObjectKindGroundItem) return;
    const GroundItemRecord& r = static_cast<const GroundItem*>(o)->record;
    std::copy(r.bytes.begin(), r.bytes.end(), c.item.begin());
}

// Builds the chunk in memory first and hands it to the stream in a single write.
bool WriteChunk(SavedGameStream& stream, const SpriteChunk& c) {
    ByteWriter w;
    WriteSpriteChunk(w, c);
    return stream.Write(w.Buffer().data(), w.Buffer().size());
}

// Every child effect that is not detached: its chunk, then its emitter's when it has one.
bool WriteAttachedEffects(const MapSprite& parent, SavedGameStream& stream) {
    for (const MapSprite* child = parent.childHead; child != nullptr; child = child->nextSibling) {
        // Detached effects no longer ride on the parent, and children of another class have no
        // chunk kind here; both are skipped without ending the walk.
        if (child->detached != 0 || child->spriteClass != SpriteClassEffect) continue;
        SpriteChunk effect;
        effect.kind = SpriteChunkKind::Effect;
        effect.pixelX = child->pixelX;
        effect.pixelY = child->pixelY;
        // Only the fields of the effect layout are set. Sequence, row and frame are not part of
        // that chunk, so they are not saved for an effect.
        effect.code = child->code;
        effect.serial = static_cast<uint32_t>(child->serial);
        effect.basePalette = GetEffectBasePaletteFlag(child);
        if (!WriteChunk(stream, effect)) return false;
        uint8_t bytes[PlaybackRecordSize];
        // An effect without an emitter is complete with its one chunk, so the walk moves on to the
        // next sibling.
        if (!GetEffectEmitterPlayback(child, bytes)) continue;
        SpriteChunk emitter;
        // The emitter chunk holds the playback record alone, with no serial or position from the
        // chunk's other fields; it has to follow its effect's chunk directly to be matched with
        // it.
        emitter.kind = SpriteChunkKind::Emitter;
        ByteReader r(bytes, sizeof bytes, "emitter");
        // The raw playback bytes are parsed into the record so that WriteSpriteChunk can write
        // them in its own layout; a failed parse ends the save like a failed write.
        if (!emitter.playback.Read(r) || !WriteChunk(stream, emitter)) return false;
    }
    return true;
}

// The common path of both SaveSprite methods. The attached effects are written only when the
// sprite's own chunk went out.
bool SaveWithEffects(const MapSprite& s, SpriteChunkKind kind, SavedGameStream& stream) {
    SpriteChunk c = Placement(s, kind);
    AddSavedFields(s, c);
    if (kind == SpriteChunkKind::SavedItem) AddItemRecord(s, c);
    return WriteChunk(stream, c) && WriteAttachedEffects(s, stream);
}

}  // namespace

bool FeatureSprite::SaveSprite(SavedGameStream& stream) {
    return SaveWithEffects(*this, SpriteChunkKind::SavedFeature, stream);
}

// The scenario record is the bare placement; attached effects are not written with it.
void FeatureSprite::WriteScenarioRecord(SavedGameStream& stream) {
    WriteChunk(stream, Placement(*this, SpriteChunkKind::FeatureRecord));
}

bool ItemSprite::SaveSprite(SavedGameStream& stream) {
    return SaveWithEffects(*this, SpriteChunkKind::SavedItem, stream);
}

void ItemSprite::WriteScenarioRecord(SavedGameStream& stream) {
    SpriteChunk c = Placement(*this, SpriteChunkKind::ItemRecord);
    // Needed before the write, since the ItemRecord layout includes the item bytes.
    AddItemRecord(*this, c);
    WriteChunk(stream, c);
}
