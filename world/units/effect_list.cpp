/*
 * Keeps a unit's active effects in a doubly linked list that owns its heap records, and saves and
 * restores them. AddEffect builds a record and appends it after dropping a matching one; expiry,
 * replacement and clearing all lead to EffectList_Remove, which unlinks the record, ends its
 * visual and frees it. Visuals are pooled sprites the list does not own, so they are reached
 * through LiveVisual, which compares serials. Stat code asks by modifier (word 0) and gets a
 * strength (word 1). On load the sprites must exist before the records, because a visual is found
 * again by its serial.
 */
#include "world/units/effect_list.h"

#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

namespace {

// The record's visual, while its sprite still is the one the record was given.
MapSprite* LiveVisual(const EffectRecord& record) {
    if (record.visual == nullptr || record.visual->serial != record.visualSerial) return nullptr;
    return record.visual;
}

void SetEffectSound(Unit* owner, bool on) {
    if (owner != nullptr && owner->sprite != nullptr) {
        MarkSpriteSoundEvent(owner->sprite, on ? 1 : 0, 10);
    }
}

// Ends a visual: it leaves its parent and plays out on its next step.
void FinishVisual(EffectRecord& record) {
    MapSprite* visual = LiveVisual(record);
    // Dropped whether or not the sprite is still ours, so the record also forgets one that was
    // reused.
    record.visual = nullptr;
    if (visual == nullptr) return;
    if (record.owner != nullptr && record.owner->sprite != nullptr) {
        record.owner->sprite->DetachChildSprite(visual);
    }
    visual->detached = 1;
    visual->hiddenWithParent = 0;
    // Only a sprite of this class may be cast to EffectSprite; other visuals are just detached.
    if (visual->spriteClass == SpriteClassEffect) {
        auto* effect = static_cast<EffectSprite*>(visual);
        effect->endTime = 0;
        effect->frame = effect->frameCount;
    }
}

// The record must be in this list: a null prev is taken to mean it is the head, so a stray record
// would overwrite head or tail. EffectList_Remove checks membership first.
void Unlink(EffectList& list, EffectRecord* record) {
    if (record->prev != nullptr) {
        record->prev->next = record->next;
    } else {
        list.head = record->next;
    }
    if (record->next != nullptr) {
        record->next->prev = record->prev;
    } else {
        list.tail = record->prev;
    }
    record->next = record->prev = nullptr;
}

// Compares addresses only and does not read through the record.
bool Contains(const EffectList& list, const EffectRecord* record) {
    for (const EffectRecord* r = list.head; r != nullptr; r = r->next) {
        if (r == record) return true;
    }
    return false;
}

// Searches the direct children of the owner's sprite before walking the map rows. The save writes
// -1 for no visual, so that value matches nothing.
MapSprite* FindSpriteBySerial(const Unit* owner, int32_t serial) {
    if (serial == -1) return nullptr;
    if (owner != nullptr && owner->sprite != nullptr) {
        for (MapSprite* c = owner->sprite->childHead; c != nullptr; c = c->nextSibling) {
            if (c->serial == serial) return c;
        }
    }
    const SpriteManager* manager = GetSpriteManager();
    if (manager == nullptr) return nullptr;
    for (int row = 0; row < manager->GetRowCount(); ++row) {
        for (MapSprite* s = manager->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->serial == serial) return s;
        }
    }
    return nullptr;
}

}  // namespace

EffectList::~EffectList() {
    EffectList_Clear(*this);
}

int EffectList::Count() const {
    int n = 0;
    for (const EffectRecord* r = head; r != nullptr; r = r->next) ++n;
    return n;
}

void EffectRecord_Init(EffectRecord& record, const int32_t words[EffectDataWords], uint32_t endTime,
                       Unit* owner, MapSprite* visual, uint16_t kind) {
    record = EffectRecord{};
    record.owner = owner;
    for (int i = 0; i < EffectDataWords; ++i) record.words[i] = words[i];
    record.endTime = endTime;
    record.visual = visual;
    record.visualSerial = visual != nullptr ? visual->serial : -1;
    record.kind = kind;
}

bool EffectList_Add(EffectList& list, EffectRecord* record) {
    if (record == nullptr) return false;
    for (EffectRecord* r = list.head; r != nullptr; r = r->next) {
        // Kind and word 0 together identify an effect. With kind 3 and word 0 = 7 in the list, a
        // new 3/7 replaces it whatever its strength or end time, while 3/8 or 4/7 stands beside
        // it. The loop must stop after the removal because r has been freed.
        if (r->kind == record->kind && r->words[0] == record->words[0]) {
            EffectList_Remove(list, r);
            break;
        }
    }
    record->next = nullptr;
    record->prev = list.tail;
    if (list.tail != nullptr) {
        list.tail->next = record;
    } else {
        list.head = record;
    }
    list.tail = record;
    return true;
}

bool AddEffect(Unit* owner, const int32_t words[EffectDataWords], uint32_t endTime,
               MapSprite* visual, uint16_t kind) {
    if (owner == nullptr) return false;
    auto* record = new EffectRecord;
    EffectRecord_Init(*record, words, endTime, owner, visual, kind);
    EffectList_Add(owner->effects, record);
    // Switched on after the add, so the sound is also on when the new record replaced an old one.
    SetEffectSound(owner, true);
    return true;
}

void EffectList_Remove(EffectList& list, EffectRecord* record) {
    if (record == nullptr || !Contains(list, record)) return;
    Unlink(list, record);
    FinishVisual(*record);
    delete record;
}

// Goes through EffectList_Remove so that the visuals end too. The head is found at once by the
// membership walk, so clearing stays linear.
void EffectList_Clear(EffectList& list) {
    while (list.head != nullptr) EffectList_Remove(list, list.head);
}

bool EffectList_Expire(EffectList& list, uint32_t now) {
    bool removed = false;
    for (EffectRecord* r = list.head; r != nullptr;) {
        // Read before the removal, which frees r.
        EffectRecord* next = r->next;
        if (r->endTime <= now) {
            SetEffectSound(r->owner, false);
            EffectList_Remove(list, r);
            removed = true;
        }
        r = next;
    }
    // Each expired record switched the sound off, so it comes back on while others remain. With
    // end times 100 and 200 at now = 100, the first goes and the second restores the sound.
    if (removed && list.head != nullptr) SetEffectSound(list.head->owner, true);
    return removed;
}

const int32_t* EffectList_FindStrongest(const EffectList& list, int modifier) {
    const EffectRecord* best = nullptr;
    for (const EffectRecord* r = list.head; r != nullptr; r = r->next) {
        if (r->words[0] != modifier) continue;
        // Strictly greater, so the first of equals stays: strengths 3, 5, 5 give the second
        // record. The returned words lie inside the record and are valid only until it is removed.
        if (best == nullptr || r->words[1] > best->words[1]) best = r;
    }
    return best != nullptr ? best->words : nullptr;
}

const EffectRecord* EffectList_FindKind(const EffectList& list, uint16_t kind) {
    for (const EffectRecord* r = list.head; r != nullptr; r = r->next) {
        if (r->kind == kind) return r;
    }
    return nullptr;
}

// Only the drawing is affected: end times are left alone, so an effect can still expire while
// hidden.
void EffectList_SuspendVisuals(EffectList& list) {
    for (EffectRecord* r = list.head; r != nullptr; r = r->next) {
        if (MapSprite* v = LiveVisual(*r)) {
            v->hiddenWithParent = 1;
            v->InvalidateSprite();
        }
    }
}

void EffectList_ResumeVisuals(EffectList& list) {
    for (EffectRecord* r = list.head; r != nullptr; r = r->next) {
        if (MapSprite* v = LiveVisual(*r)) {
            v->hiddenWithParent = 0;
            v->InvalidateSprite();
        }
    }
}

// Tag and size take 8 bytes, the six words 24, then end time, spare, kind, spare and visual serial
// 4 each, 52 in all. The size field counts the header too.
void WriteEffectChunkBytes(const EffectRecord& record, uint8_t out[EffectChunkSize]) {
    ByteWriter w;
    w.U32(FourCC("SSPC"));
    w.U32(static_cast<uint32_t>(EffectChunkSize));
    for (int32_t word : record.words) w.I32(word);
    w.U32(record.endTime);
    w.U32(record.spare1);
    w.U32(record.kind);
    w.U32(record.spare2);
    const MapSprite* visual = LiveVisual(record);
    // The serial of a reused sprite must not be saved, or loading would tie the record to a
    // stranger.
    w.I32(visual != nullptr ? visual->serial : -1);
    for (size_t i = 0; i < EffectChunkSize; ++i) out[i] = w.Buffer()[i];
}

bool WriteEffectChunk(const EffectRecord& record, SavedGameStream& stream) {
    uint8_t bytes[EffectChunkSize];
    WriteEffectChunkBytes(record, bytes);
    return stream.Write(bytes, sizeof bytes);
}

bool ReadEffectChunkBody(const uint8_t* body, size_t size, EffectChunkBody& out,
                         std::string* error) {
    if (body == nullptr || size != EffectChunkBodySize) {
        if (error != nullptr) {
            *error = "SSPC: body of " + std::to_string(size) + " bytes, not " +
                     std::to_string(EffectChunkBodySize);
        }
        return false;
    }
    ByteReader r(body, size, "SSPC");
    for (int32_t& word : out.words) word = r.I32("data word");
    out.endTime = r.U32("end time");
    // The spares are read only to reach the next field; a restored record has them at 0.
    r.U32("spare");
    out.kind = r.U32("kind");
    r.U32("spare");
    out.visualId = r.I32("visual id");
    // Stored in 32 bits but held in 16, so a larger kind is refused rather than cut off. Offset 32
    // is the 24 bytes of words plus end time and spare. By now out is partly or wholly filled, so
    // use it only on true.
    if (out.kind > 0xFFFF) {
        if (error != nullptr) {
            *error = "SSPC: field 'kind' at offset 32: " + std::to_string(out.kind);
        }
        return false;
    }
    return r.Ok();
}

bool RestoreEffectRecord(Unit* unit, const EffectChunkBody& body) {
    if (unit == nullptr || body.kind > 0xFFFF) return false;
    // A serial that is not found gives null, and the effect is restored without a visual.
    MapSprite* visual = FindSpriteBySerial(unit, body.visualId);
    return AddEffect(unit, body.words, body.endTime, visual, static_cast<uint16_t>(body.kind));
}

bool SaveEffectChunks(const Unit& unit, SavedGameStream& stream) {
    // Written head to tail, so adding the chunks back in order keeps the order that decides ties
    // in EffectList_FindStrongest. A failed write leaves the earlier chunks in the stream.
    for (const EffectRecord* r = unit.effects.head; r != nullptr; r = r->next) {
        if (!WriteEffectChunk(*r, stream)) return false;
    }
    return true;
}

// --- What the units' stat routines and the combat code ask of the effects ---------------------

void ClearEffectList(Unit* unit) {
    if (unit != nullptr) EffectList_Clear(unit->effects);
}

int FindStrongestEffect(const Unit* unit, int modifier) {
    if (unit == nullptr) return 0;
    const int32_t* words = EffectList_FindStrongest(unit->effects, modifier);
    // A record of strength 0 gives the same answer as no record.
    return words != nullptr ? words[1] : 0;
}

StrongestEffect FindStrongestEffectRecord(const Unit* unit, int modifier) {
    StrongestEffect out;
    if (unit == nullptr) return out;
    if (const int32_t* words = EffectList_FindStrongest(unit->effects, modifier)) {
        out.strength = words[1];
        for (int i = 0; i < 3; ++i) out.values[i] = words[2 + i];
    }
    return out;
}

void PauseActiveEffects(Unit* unit, bool paused) {
    if (unit == nullptr) return;
    if (paused) {
        EffectList_SuspendVisuals(unit->effects);
    } else {
        EffectList_ResumeVisuals(unit->effects);
    }
}
