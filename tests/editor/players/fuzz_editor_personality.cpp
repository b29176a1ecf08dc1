// Any bytes as the head of a personality file the player settings dialog lists, and as the
// computer-player slot records of a scenario the editor loads: the head's name stays inside its
// field, and a slot's name is kept only as a bare ".ai" name ending inside its field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/files/ai_slots.h"
#include "editor/players/personality_list.h"
#include "records/computer_heroes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PersonalityHead head;
    if (ReadPersonalityHead(data, size, head) && head.name.size() > PersonalityHeadNameSize)
        std::abort();
    ScenarioSlotBody body{};
    std::copy_n(data, std::min(size, body.size()), body.begin());
    for (const EditorAISlot& slot : UnpackEditorAISlots(body)) {
        const auto end = std::find(slot.aiFile.begin(), slot.aiFile.end(), '\0');
        if (end == slot.aiFile.end()) std::abort();
        const std::string_view name(slot.aiFile.data(),
                                    static_cast<size_t>(end - slot.aiFile.begin()));
        if (!name.empty() && !IsSafePersonalityFileName(name)) std::abort();
    }
    return 0;
}
