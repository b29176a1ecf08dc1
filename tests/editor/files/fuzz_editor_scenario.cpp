// Any bytes as a scenario file of the editor's load dialog, plain or in the inverted "ZV2A" form
// (the first input byte chooses, and the display format of the preview): the preview read by
// its chunk headers and the whole-file check that comes before a load. Both may refuse the
// file; neither may read past it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/files/preview_reader.h"
#include "scenario/files/scenario_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file = InvertScenarioBytes(file);
    std::array<uint16_t, ScenarioPreviewPixels> preview{};
    std::string reason;
    ReadEditorPreview(file, "fuzz.SCN", (data[0] & 2) != 0, preview, reason);
    CheckEditorScenario(file, "fuzz.SCN", reason);
    return 0;
}
