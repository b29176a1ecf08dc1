// Any bytes as a saved object registry chunk ("SDIS" and its body), read by the registry's chunk
// reader: it may refuse them; a registry it takes hands out ids within each side's range, and
// saving it and reading it back gives the same chunk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/world/memory_stream.h"
#include "world/objects/object_registry.h"

namespace {

std::vector<uint8_t> Saved(const ObjectRegistry& registry) {
    MemoryStream out;
    if (!registry.SaveRegistryChunk(out)) __builtin_trap();
    return out.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ObjectRegistry* registry = new ObjectRegistry();
    MemoryStream in;
    in.bytes.assign(data, data + size);
    if (!registry->LoadRegistryChunk(in)) return 0;

    const std::vector<uint8_t> saved = Saved(*registry);
    MemoryStream again;
    again.bytes = saved;
    if (!registry->LoadRegistryChunk(again) || Saved(*registry) != saved) __builtin_trap();

    for (int side = 0; side < SideCount; ++side) {
        const int32_t id = registry->AllocObjectId(side);
        if (id != -1 && SideOfObjectId(id) != side) __builtin_trap();
        registry->GetObjectById(id, side);
        registry->GetDeadObjectValue(id);
    }
    registry->RecountNextIds();
    for (int side = 0; side < SideCount; ++side) {
        const int32_t id = registry->AllocObjectId(side);
        if (id != -1 && SideOfObjectId(id) != side) __builtin_trap();
    }
    return 0;
}
