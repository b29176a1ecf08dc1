// Message 503 from another machine, whatever its bytes: the reader and its check either refuse
// the payload with a reason or give a record that writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/spell_effect_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpellEffectRecord record;
    std::string why;
    if (!ReadSpellEffectRecord(data, size, record, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    uint8_t back[SpellEffectRecordSize];
    WriteSpellEffectRecord(record, back);
    if (std::memcmp(back, data, SpellEffectRecordSize) != 0) std::abort();
    if (record.targetCount > SpellEffectTargets || record.slotCount > 2) std::abort();
    return 0;
}
