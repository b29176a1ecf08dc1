/*
 * Holds the computer-player slot records in the editor state and converts them to and from the
 * bytes of a scenario chunk. On saving, PackHeldEditorAISlots gathers the held records and packs
 * them into a body. On loading, ReadScenarioEditorAISlots finds and unpacks the chunk without
 * touching the editor state, and the caller then installs the result with SetEditorAISlots.
 */
#include "editor/files/ai_slots.h"

#include <algorithm>
#include <string_view>

#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_setup_readers.h"

// Six slots of 42 bytes must fill the 252-byte body exactly. A changed record size stops the build
// instead of shifting every later slot.
static_assert(EditorAISlotSize * EditorPlayerSlots == SlotChunkBodySize);

namespace {

// The name's place within a slot: slot 1 starts at byte 42 of the body, so its name starts at byte
// 52.
constexpr size_t NameOffset = 10;
constexpr size_t ChunkHeaderBytes = 8;

}  // namespace

EditorAISlot GetEditorAISlot(int slot) {
    if (slot < 0 || slot >= EditorPlayerSlots) return EditorAISlot{};
    return GetEditorState().aiSlots[static_cast<size_t>(slot)];
}

void SetEditorAISlot(int slot, const EditorAISlot& record) {
    if (slot < 0 || slot >= EditorPlayerSlots) return;
    GetEditorState().aiSlots[static_cast<size_t>(slot)] = record;
}

ScenarioSlotBody PackHeldEditorAISlots() {
    EditorAISlots slots{};
    for (int i = 0; i < EditorPlayerSlots; ++i) slots[static_cast<size_t>(i)] = GetEditorAISlot(i);
    return PackEditorAISlots(slots);
}

void SetEditorAISlots(const EditorAISlots& slots) {
    for (int i = 0; i < EditorPlayerSlots; ++i) SetEditorAISlot(i, slots[static_cast<size_t>(i)]);
}

ScenarioSlotBody PackEditorAISlots(const EditorAISlots& slots) {
    ScenarioSlotBody body{};
    for (size_t i = 0; i < slots.size(); ++i) {
        uint8_t* at = body.data() + i * EditorAISlotSize;
        for (size_t v = 0; v < slots[i].reserved.size(); ++v) {
            // Words are stored low byte first, matching LoadU16 in UnpackEditorAISlots: 0x0102
            // becomes 02 01, and -1 becomes FF FF.
            const auto word = static_cast<uint16_t>(slots[i].reserved[v]);
            at[2 * v] = static_cast<uint8_t>(word & 0xFF);
            at[2 * v + 1] = static_cast<uint8_t>(word >> 8);
        }
        std::copy(slots[i].aiFile.begin(), slots[i].aiFile.end(), at + NameOffset);
    }
    return body;
}

EditorAISlots UnpackEditorAISlots(const ScenarioSlotBody& body) {
    EditorAISlots slots{};
    for (size_t i = 0; i < slots.size(); ++i) {
        const uint8_t* at = body.data() + i * EditorAISlotSize;
        for (size_t v = 0; v < slots[i].reserved.size(); ++v)
            slots[i].reserved[v] = static_cast<int16_t>(tess::bytes::LoadU16(at + 2 * v));
        const uint8_t* name = at + NameOffset;
        const uint8_t* end = std::find(name, name + EditorAIFileNameSize, uint8_t{0});
        const std::string_view text(reinterpret_cast<const char*>(name),
                                    static_cast<size_t>(end - name));
        // A refused name skips only the copy: the slot keeps its reserved words, and its name
        // stays all zeros from the initialisation above. An empty name is accepted as "none".
        if (end == name + EditorAIFileNameSize ||
            (!text.empty() && !IsSafePersonalityFileName(text)))
            continue;
        std::copy(text.begin(), text.end(), slots[i].aiFile.begin());
    }
    return slots;
}

bool ReadScenarioEditorAISlots(const std::vector<uint8_t>& file, EditorAISlots& out) {
    const std::vector<uint8_t> plain = PlainScenarioBytes(file);
    const size_t body = SetupSlotChunkOffset + ChunkHeaderBytes;
    // The length is checked before the tag is read, so a short file is refused without reading
    // past its end. `out` is assigned only after both checks.
    if (plain.size() < body + SlotChunkBodySize) return false;
    if (tess::bytes::LoadU32(plain.data() + SetupSlotChunkOffset) != tess::bytes::FourCC("SAIH"))
        return false;
    ScenarioSlotBody bytes{};
    std::copy_n(plain.begin() + static_cast<ptrdiff_t>(body), bytes.size(), bytes.begin());
    out = UnpackEditorAISlots(bytes);
    return true;
}
