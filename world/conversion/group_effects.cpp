/*
 * Keeps one table of hold records for the whole program and finds the recorded objects again by id
 * and owner through the registry. AddGroupEffect fills a slot, UpdateGroupEffects polls each used
 * slot's caster, and ReleaseGroupEffect frees the slot and clears the held flags. No object
 * pointers are stored, so a held object that has gone is skipped at lookup. The chunk functions
 * write the whole table and read it back through a temporary one.
 */
#include "world/conversion/group_effects.h"

#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// Field order and widths are the saved layout: 4 bytes of head, 64 of ids, 32 of owners and 12 of
// caster data make the 112 of GroupEffectRecordSize. All 16 array places are written whatever the
// count, so the size never varies.
void GroupEffectRecord::Write(ByteWriter& w) const {
    w.U8(inUse);
    w.U8(0);
    w.U16(count);
    for (uint32_t id : heldIds) w.U32(id);
    for (int16_t owner : heldOwners) w.I16(owner);
    w.U32(casterId);
    w.I16(casterOwner);
    w.I16(casterX);
    w.I16(casterY);
    w.I16(radius);
}

// Must mirror Write field by field. It fills a local record, so a short or bad read leaves this
// one as it was.
bool GroupEffectRecord::Read(ByteReader& r) {
    GroupEffectRecord record;
    record.inUse = r.U8("in use");
    r.Skip(1, "spare");
    record.count = r.U16("held count");
    for (uint32_t& id : record.heldIds) id = r.U32("held id");
    for (int16_t& owner : record.heldOwners) owner = r.I16("held owner");
    record.casterId = r.U32("caster id");
    record.casterOwner = r.I16("caster owner");
    record.casterX = r.I16("caster x");
    record.casterY = r.I16("caster y");
    record.radius = r.I16("radius");
    if (!r.Ok()) return false;
    if (record.count > GroupEffectHeldCapacity) {
        r.Fail("held count", "more than 8 held objects");
        return false;
    }
    *this = record;
    return true;
}

GroupEffectTable& GetGroupEffectTable() {
    static GroupEffectTable table;
    return table;
}

void ResetGroupEffects() {
    for (GroupEffectRecord& slot : GetGroupEffectTable().slots) slot.inUse = 0;
}

// The stored copy is marked used whatever the record's own inUse says.
bool AddGroupEffect(const GroupEffectRecord& record) {
    for (GroupEffectRecord& slot : GetGroupEffectTable().slots) {
        if (slot.inUse) continue;
        slot = record;
        slot.inUse = 1;
        return true;
    }
    return false;
}

namespace {

// Null also when there is no registry; the callers treat that like an object that is gone.
WorldObject* Lookup(uint32_t id, int owner) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, owner) : nullptr;
}

}  // namespace

// Id and owner must both match, and the walk goes on after a match, so every slot of the caster is
// freed.
void ReleaseGroupEffect(uint32_t casterId, int casterOwner) {
    for (GroupEffectRecord& slot : GetGroupEffectTable().slots) {
        if (!slot.inUse || slot.casterId != casterId || slot.casterOwner != casterOwner) continue;
        slot.inUse = 0;
        for (int i = 0; i < slot.count && i < GroupEffectHeldCapacity; ++i) {
            if (WorldObject* held = Lookup(slot.heldIds[static_cast<size_t>(i)],
                                           slot.heldOwners[static_cast<size_t>(i)])) {
                SetUnitHeld(held, false);
            }
        }
    }
}

// The time argument is not used: the end is read from the caster's own state, a unit's action
// percent or a building's converting field. A caster of another kind ends only by death or by
// leaving the registry.
void UpdateGroupEffects(uint32_t) {
    for (GroupEffectRecord& slot : GetGroupEffectTable().slots) {
        if (!slot.inUse) continue;
        WorldObject* caster = Lookup(slot.casterId, slot.casterOwner);
        bool ended = caster == nullptr || caster->IsDead();
        if (!ended && caster->kind == ObjectKindUnitValue) {
            ended = GetActionPercent(static_cast<const Unit*>(caster)) == 0;
        } else if (!ended && caster->kind == ObjectKindBuildingValue) {
            ended = !IsBuildingConversionRunning(caster);
        }
        if (ended) ReleaseGroupEffect(slot.casterId, slot.casterOwner);
    }
}

bool IsCodeHeld(uint32_t code) {
    for (const GroupEffectRecord& slot : GetGroupEffectTable().slots) {
        if (!slot.inUse) continue;
        for (int i = 0; i < slot.count && i < GroupEffectHeldCapacity; ++i) {
            const WorldObject* held = Lookup(slot.heldIds[static_cast<size_t>(i)],
                                             slot.heldOwners[static_cast<size_t>(i)]);
            if (held != nullptr && held->sprite != nullptr && held->sprite->code == code)
                return true;
        }
    }
    return false;
}

// Does nothing for an object without a held flag, and an unchanged flag costs no redraw.
void SetUnitHeld(WorldObject* object, bool on) {
    uint8_t* flag = GetBuildingHeldFlag(object);
    if (flag == nullptr || *flag == (on ? 1 : 0)) return;
    *flag = on ? 1 : 0;
    if (object->sprite != nullptr) object->sprite->InvalidateSprite();
}

// The 64-bit signed arithmetic keeps the product from overflowing and lets a clock before the
// start come out as 1. From 1000 to 151000, a clock of 76000 gives 75000 * 100 / 150000 = 50.
int ConversionPercent(uint32_t start, uint32_t end, uint32_t now) {
    const int64_t span = static_cast<int64_t>(end) - start;
    // A conversion that takes no time is complete at once (never a division by zero).
    if (span <= 0) return 100;
    const int64_t p = (static_cast<int64_t>(now) - start) * 100 / span;
    return static_cast<int>(p < 1 ? 1 : (p > 100 ? 100 : p));
}

// The size field counts the 8 header bytes too: 8 + 10 * 112 = 1128.
void WriteGroupEffectChunk(ByteWriter& w) {
    w.Bytes("SGCL", 4);
    w.U32(static_cast<uint32_t>(GroupEffectChunkSize));
    for (const GroupEffectRecord& slot : GetGroupEffectTable().slots) slot.Write(w);
}

bool ReadGroupEffectChunk(const uint8_t* data, size_t size, std::string& error) {
    ByteReader r(data, size, "chunk SGCL");
    char tag[4] = {};
    r.Bytes(tag, 4, "tag");
    const uint32_t chunkSize = r.U32("size");
    if (r.Ok() && (tag[0] != 'S' || tag[1] != 'G' || tag[2] != 'C' || tag[3] != 'L')) {
        r.Fail("tag", "not SGCL");
    } else if (r.Ok() && chunkSize != GroupEffectChunkSize) {
        r.Fail("size", "not 1128");
    }
    GroupEffectTable table;
    for (GroupEffectRecord& slot : table.slots) {
        if (!r.Ok() || !slot.Read(r)) break;
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // Reached only after the header and all ten records have been read without an error.
    GetGroupEffectTable() = table;
    return true;
}
