/*
 * Turns a unit figure into saved-game chunks and puts part of that state back. SaveSprite drives
 * the saving: it writes the chunk header, the body built by WriteFigureBody, the attached child
 * effects and last the unit's own chunk. WriteScenarioRecord writes a shorter chunk with no
 * animation state. RestoreUnitSprite reads the same body by fixed offsets, so its seeks and the
 * writer's field order must change together.
 */
#include "world/sprites/unit_figure_save.h"

#include <cstring>

#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "world/objects/object_map_links.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// Builds the body strictly in offset order; the trailing numbers are byte offsets from the body's
// start. Zeros fill the gaps, so a new field has to take padding rather than shift what follows.
void WriteFigureBody(const UnitSprite& f, uint8_t out[FigureChunkBodySize]) {
    const Unit* unit = f.owner != nullptr && f.owner->kind == ObjectKindUnitValue
                           ? static_cast<const Unit*>(f.owner)
                           : nullptr;
    ByteWriter w;
    w.U32(f.code);
    // Without a unit the side is -1 and the record below is zeros, which keeps the later fields at
    // their offsets.
    w.I32(unit != nullptr ? unit->owner : -1);
    w.I32(f.pixelX);
    w.I32(f.pixelY);
    if (unit != nullptr) {
        w.Bytes(unit->record.bytes.data(), UnitRecordSize);
    } else {
        w.Zeros(UnitRecordSize);
    }
    // A critter is saved standing, not in the middle of a step.
    const bool walkingCritter = f.sequence == FigureWalking && IsCritterType(f.owner);
    // Frame and sequence are reset together, since a walking frame number means nothing in
    // sequence 0; the row is kept.
    w.I32(walkingCritter ? 0 : f.frame);
    w.I32(f.row);
    w.I32(walkingCritter ? 0 : f.sequence);
    w.I16(f.moveSightRadius);  // 144
    w.U8(f.sightValue3);
    w.Zeros(1);
    w.U16(f.spareSightWord);
    w.U16(f.sightValue2);
    w.U16(f.sightValue1);
    w.Zeros(2);
    w.U32(f.savedValue1);  // 156
    w.U32(f.savedValue2);
    w.U8(f.savedByte);  // 164
    w.U8(f.sequenceOverride);
    w.Zeros(2);
    w.I32(f.lastStep);  // 168
    w.I32(f.lastApplied);
    w.I16(f.moveTargetX);  // 176
    w.I16(f.moveTargetY);
    w.I16(f.unitSize);
    w.U16(f.soundCounter);
    w.U8(f.hasIdleAnimation);  // 184
    w.Zeros(3);
    w.I32(f.idleFrameCount);
    w.U32(f.nextIdleTime);
    w.U8(f.singleFacing);  // 196
    w.Zeros(3);
    w.I32(f.serial);  // 200
    w.U8(f.hiddenWithParent);
    w.U8(f.discovered);
    w.I16(f.orderFlashKind);
    w.U32(f.orderFlashEnd);  // 208
    w.U16(f.savedWord);
    w.U8(f.animating);
    w.Zeros(1);
    // Copies exactly 216 bytes, so the writes above must add up to that: the last one ends at 214
    // + 1 + 1.
    std::memcpy(out, w.Buffer().data(), FigureChunkBodySize);
}

// The size field counts the header: 8 + four 4-byte values + 1 flag byte + 3 padding = 28. An
// emitter chunk that follows has its own header and is not included in the 28.
bool WriteChildEffect(const MapSprite& child, SavedGameStream& stream) {
    ByteWriter w;
    w.U32(tess::bytes::FourCC("SDIE"));
    w.U32(static_cast<uint32_t>(ChildEffectChunkSize));
    w.I32(child.pixelX);
    w.I32(child.pixelY);
    w.U32(child.code);
    w.U32(static_cast<uint32_t>(child.serial));
    w.U8(GetEffectBasePaletteFlag(&child));
    w.Zeros(3);
    uint8_t playback[PlaybackRecordSize];
    const bool emitter = GetEffectEmitterPlayback(&child, playback);
    if (emitter) {
        w.U32(tess::bytes::FourCC("SEMC"));
        w.U32(static_cast<uint32_t>(EmitterChunkSize));
        w.Bytes(playback, PlaybackRecordSize);
    }
    return stream.Write(w.Buffer().data(), w.Buffer().size());
}

// A figure without a unit writes nothing at all, not even a header.
void UnitSprite::WriteScenarioRecord(SavedGameStream& stream) {
    const Unit* unit = owner != nullptr && owner->kind == ObjectKindUnitValue
                           ? static_cast<const Unit*>(owner)
                           : nullptr;
    if (unit == nullptr) return;
    ByteWriter w;
    w.U32(tess::bytes::FourCC("ARMH"));
    w.U32(static_cast<uint32_t>(ScenarioFigureChunkSize));
    w.U32(code);
    // The reader gives the unit to this owner: a unit of a side must not come back neutral.
    w.U32(static_cast<uint32_t>(unit->owner));
    w.I32(pixelX);
    w.I32(pixelY);
    w.Bytes(unit->record.bytes.data(), UnitRecordSize);
    stream.Write(w.Buffer().data(), w.Buffer().size());
}

// Stops with false at the first failed write, which leaves the chunks already written in the
// stream.
bool UnitSprite::SaveSprite(SavedGameStream& stream) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, tess::bytes::FourCC("SDSA"));
    tess::bytes::StoreU32(header + 4, static_cast<uint32_t>(FigureChunkSize));
    uint8_t body[FigureChunkBodySize];
    WriteFigureBody(*this, body);
    if (!stream.Write(header, sizeof header) || !stream.Write(body, sizeof body)) return false;
    for (MapSprite* child = childHead; child != nullptr; child = child->nextSibling) {
        // Detached children are skipped and do not count as a failure.
        if (child->detached == 0 && !WriteChildEffect(*child, stream)) return false;
    }
    if (owner == nullptr || owner->kind != ObjectKindUnitValue) return true;
    return SaveUnitChunk(*static_cast<const Unit*>(owner), stream);
}

bool RestoreUnitSprite(UnitSprite& f, const uint8_t* body, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "SDSA: " + why;
        return false;
    };
    if (body == nullptr || size != FigureChunkBodySize) {
        return fail("body of " + std::to_string(size) + " bytes, not " +
                    std::to_string(FigureChunkBodySize));
    }
    ByteReader r(body, size, "SDSA");
    // Skips code, side, position and the unit record (16 + 116 bytes); none of these are restored
    // here.
    r.Seek(132, "frame");
    const int32_t frame = r.I32("frame");
    const int32_t row = r.I32("row");
    int32_t sequence = r.I32("sequence");
    r.Seek(168, "last index");
    const int32_t lastStep = r.I32("last index");
    const int32_t lastApplied = r.I32("last applied");
    // Steps index a table of 45; frames and sequences index the animation set.
    if (row < 0 || row > 7) return fail("field 'row' at offset 136: " + std::to_string(row));
    if (sequence < 0 || sequence > 8) {
        return fail("field 'sequence' at offset 140: " + std::to_string(sequence));
    }
    if (frame < 0 || frame > 255)
        return fail("field 'frame' at offset 132: " + std::to_string(frame));
    // lastApplied may be -1, but lastStep must be a real table index.
    if (lastStep < 0 || lastStep >= SpriteStepCapacity || lastApplied < -1 ||
        lastApplied >= SpriteStepCapacity) {
        return fail("step indices at offset 168 out of the table");
    }
    // The checks above work on locals, so a refused body has changed nothing in the figure.
    f.frame = frame;
    f.row = row;
    f.sequence = sequence;
    r.Seek(144, "sight");
    f.moveSightRadius = r.I16("movement sight");
    f.sightValue3 = r.U8("sight value 3");
    r.Skip(1, "spare");
    f.spareSightWord = r.U16("spare sight word");
    f.sightValue2 = r.U16("sight value 2");
    f.sightValue1 = r.U16("sight value 1");
    r.Seek(156, "saved values");
    f.savedValue1 = r.U32("saved value 1");
    f.savedValue2 = r.U32("saved value 2");
    f.savedByte = r.U8("saved byte");
    f.lastApplied = lastApplied;
    f.lastStep = lastStep;
    // Jumps over offsets 176 to 203, so move target, size, idle values and serial keep what the
    // figure already has.
    r.Seek(204, "flags");
    f.hiddenWithParent = r.U8("hidden with parent");
    f.discovered = r.U8("discovered");
    f.orderFlashKind = r.I16("order flash");
    f.orderFlashEnd = r.U32("order flash end");
    f.savedWord = r.U16("saved word");
    // A figure saved in the middle of a gesture comes back standing.
    if (f.sequence == FigureGesture) {
        f.sequence = FigureStanding;
        f.frame = 0;
    }
    return r.Ok() || fail(r.Error());
}
