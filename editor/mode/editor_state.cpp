#include "editor/mode/editor_state.h"

#include <cstring>

#include "platform/bytes/bytes.h"

namespace {

EditorState& Storage() {
    static EditorState state;
    return state;
}

}  // namespace

EditorState& GetEditorState() {
    return Storage();
}

void ResetEditorState() {
    Storage() = EditorState{};
}

void WriteEditorAISlot(const EditorAISlot& slot, uint8_t out[EditorAISlotSize]) {
    for (size_t i = 0; i < slot.reserved.size(); ++i)
        tess::bytes::StoreU16(out + 2 * i, static_cast<uint16_t>(slot.reserved[i]));
    std::memcpy(out + 10, slot.aiFile.data(), EditorAIFileNameSize);
    out[10 + EditorAIFileNameSize - 1] = 0;
}

EditorAISlot ReadEditorAISlot(const uint8_t in[EditorAISlotSize]) {
    EditorAISlot slot;
    for (size_t i = 0; i < slot.reserved.size(); ++i)
        slot.reserved[i] = static_cast<int16_t>(tess::bytes::LoadU16(in + 2 * i));
    std::memcpy(slot.aiFile.data(), in + 10, EditorAIFileNameSize);
    slot.aiFile.back() = 0;
    return slot;
}
