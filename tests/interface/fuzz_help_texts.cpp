// Any text as a tutorial hint and as a screen help entry: read, never a crash, words and entry
// texts within their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/battle/popup_dialog.h"
#include "dialogs/help/screen_help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const HintSpec hint = ParseHintSpec(text);
    if (hint.words.size() > HintTextCapacity) std::abort();
    const HelpEntry entry = ParseHelpEntry(text);
    if (entry.text.size() > text.size()) std::abort();
    const HelpBox box{227, 163, 350, static_cast<int16_t>(size % 200)};
    (void)NearestHelpCorner(box, entry.target);
    return 0;
}
