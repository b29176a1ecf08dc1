// The "SSPC" chunks of a saved unit, whatever their bytes: each 44-byte body is read and, when
// taken, added to a unit's effect list; the list is expired at a time from the input, written
// back chunk by chunk, and cleared. Nothing may leak or be read outside a body.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/bytes/bytes.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t now = tess::bytes::LoadU32(data);
    data += 4;
    size -= 4;
    Unit unit;
    for (size_t at = 0; at < size; at += EffectChunkBodySize) {
        const size_t n = size - at < EffectChunkBodySize ? size - at : EffectChunkBodySize;
        EffectChunkBody body;
        std::string why;
        if (!ReadEffectChunkBody(data + at, n, body, &why)) {
            if (why.empty()) std::abort();
            continue;
        }
        RestoreEffectRecord(&unit, body);
    }
    // Same kind and modifier replace each other, so no two records share both.
    for (const EffectRecord* a = unit.effects.head; a != nullptr; a = a->next) {
        for (const EffectRecord* b = a->next; b != nullptr; b = b->next) {
            if (a->kind == b->kind && a->words[0] == b->words[0]) std::abort();
        }
    }
    EffectList_Expire(unit.effects, now);
    for (const EffectRecord* r = unit.effects.head; r != nullptr; r = r->next) {
        if (r->endTime <= now) std::abort();
        uint8_t chunk[EffectChunkSize];
        WriteEffectChunkBytes(*r, chunk);
    }
    EffectList_Clear(unit.effects);
    return unit.effects.Empty() ? 0 : (std::abort(), 0);
}
