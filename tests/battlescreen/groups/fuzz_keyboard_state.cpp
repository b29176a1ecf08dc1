// Any bytes as a saved keyboard block: read or refused, never a crash; what is read is within
// the ranges the keyboard uses as indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battlescreen/groups/keyboard_state_chunk.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SavedKeyboardState state;
    int cleared = 0;
    std::string error;
    if (!ReadKeyboardStateChunk(data, size, state, cleared, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (size < KeyboardStateChunkSize || state.alertCyclePos >= AlertPointCount) std::abort();
    for (int16_t spell : state.functionKeySpells) {
        if (spell < -1 || spell > HighestStoredSpell) std::abort();
    }
    for (const UnitGroup& g : state.groups) {
        for (int i = 0; i < UnitGroupCapacity; ++i) {
            if (g.ids[i] < -1 || g.ids[i] >= ObjectIdCount) std::abort();
            if (g.owners[i] < 0 || g.owners[i] >= SideCount) std::abort();
        }
    }
    return 0;
}
