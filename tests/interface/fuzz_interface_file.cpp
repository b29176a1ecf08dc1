// Any bytes as an interface file (and the same bytes as its texts): refused or read, never a
// crash or a read beyond the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interface/file/interface_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InterfaceTables tables;
    InterfaceLoadError error;
    int32_t total = 0;
    if (!ParseInterfaceRecords(data, size, tables, total, error)) return 0;
    const std::string texts(reinterpret_cast<const char*>(data), size);
    if (total > 0 && !ApplyInterfaceTexts(texts, tables, error)) return 0;
    ResolveInterfaceReferences(tables);
    for (size_t g = 0; g < tables.groups.size(); ++g)
        for (int k = 0; k < TextsPerGroup; ++k)
            if (const char* t = InterfaceText(tables, static_cast<int32_t>(g), k)) (void)t[0];
    return 0;
}
