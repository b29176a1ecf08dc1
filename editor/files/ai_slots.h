// The editor's six computer-player slot records as a scenario file carries them: the body of
// chunk "SAIH", 42 bytes a slot in slot order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/mode/editor_state.h"
#include "scenario/files/scenario_load.h"

using EditorAISlots = std::array<EditorAISlot, EditorPlayerSlots>;

// A copy of one slot's record (an empty record for a slot outside 0-5), and its replacement (a
// slot outside 0-5 changes nothing).
EditorAISlot GetEditorAISlot(int slot);
void SetEditorAISlot(int slot, const EditorAISlot& record);
// The six held records as the scenario's "SAIH" body, and the held records replaced by a body.
ScenarioSlotBody PackHeldEditorAISlots();
void SetEditorAISlots(const EditorAISlots& slots);

ScenarioSlotBody PackEditorAISlots(const EditorAISlots& slots);
// The records of a chunk body. A personality name that does not end inside its field, or that is
// not a bare ".ai" file name, is cleared: the editor would look it up as a file.
EditorAISlots UnpackEditorAISlots(const ScenarioSlotBody& body);
// The slot records of a scenario file of either form, when its slot chunk stands where the
// editor writes it; false (out unchanged) otherwise.
bool ReadScenarioEditorAISlots(const std::vector<uint8_t>& file, EditorAISlots& out);
