/*
 * Builds three ready-made event records in memory and pairs each with its file name.
 * SampleEventFiles describes what happens as Action values, and EventFile lays them out, together
 * with the condition, in the fixed fields of a ScenarioEvent and returns its raw bytes. Nothing is
 * written to disk here.
 */
#include "sample/scenario/sample_event_files.h"

#include <algorithm>
#include <string>

#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"

namespace samplescenario {

namespace {

struct Action {
    int16_t subjectKind = 0;
    int16_t subjectIndex = 0;
    uint16_t kind = 0;
    int16_t amount = 0;
    int16_t second = 0;
    int32_t target = 0;
    std::string text;
    // No action here sets a cell, so -1 goes into both cell fields of each used slot.
    int32_t x = -1, y = -1;
};

// `code` becomes the record's four-character marker; `kind` is the condition's kind, separate from
// the action kinds in `actions`.
std::vector<uint8_t> EventFile(const char* code, const char* nameKey, int16_t player, uint16_t kind,
                               int16_t amount, int32_t target, const std::vector<Action>& actions) {
    ScenarioEvent e;
    e.SetI16(event_field::Player, player);
    e.SetU16(event_field::ConditionKind, kind);
    e.SetI16(event_field::Amount, amount);
    e.SetI32(event_field::Code, target);
    e.SetI16(event_field::AreaSize, 1);
    // At most four actions fit; further entries in the list are dropped without notice.
    for (size_t s = 0; s < actions.size() && s < 4; ++s) {
        const Action& a = actions[s];
        const int slot = static_cast<int>(s);
        e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
        e.SetI16(ScenarioEvent::Slot(slot, action_field::Mode), a.subjectKind);
        e.SetI16(ScenarioEvent::Slot(slot, action_field::Side), a.subjectIndex);
        e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), a.kind);
        e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamA), a.amount);
        e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamB), a.second);
        e.SetI32(ScenarioEvent::Slot(slot, action_field::ParamC), a.target);
        // Cut one byte short of the field, so the text never overwrites its last byte.
        std::copy_n(a.text.begin(), std::min<size_t>(a.text.size(), action_field::TextSize - 1),
                    e.bytes.begin() +
                        static_cast<ptrdiff_t>(ScenarioEvent::Slot(slot, action_field::Text)));
        e.SetI32(ScenarioEvent::Slot(slot, action_field::CellX), a.x);
        e.SetI32(ScenarioEvent::Slot(slot, action_field::CellY), a.y);
    }
    e.SetI32(event_field::Marker, static_cast<int32_t>(tess::bytes::FourCC(code)));
    e.SetI16(event_field::FireLimit, 1);
    // Condition kind 0 leaves the flag clear, as in MESG.EVT; the win and lose events pass kind 4
    // and set it.
    e.bytes[event_field::WaitsForCondition] = kind == 0 ? 0 : 1;
    std::copy_n(nameKey, std::min<size_t>(std::char_traits<char>::length(nameKey), 20),
                e.bytes.begin() + event_field::Name);
    return std::vector<uint8_t>(e.bytes.begin(), e.bytes.end());
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleEventFiles() {
    // Victory when the condition's side has no unit left (kind 4: units of any type, 0 alive);
    // defeat for the first side when it has none; a timed message, then a reinforcement.
    Action victory;
    victory.subjectKind = 3;
    victory.kind = 3;
    // Copied to keep subject kind 3. The 4 below is an action kind, unrelated to the condition
    // kind 4 that both events pass to EventFile.
    Action defeat = victory;
    defeat.kind = 4;
    Action message;
    message.subjectKind = 3;
    message.kind = 21;
    message.text = "Hold the crossing until help comes.";
    Action reinforcement;
    reinforcement.subjectKind = 3;
    reinforcement.kind = 5;
    reinforcement.amount = 2;
    reinforcement.target = -1;
    return {
        {"WINS.EVT", EventFile("WINS", "Wins", 1, 4, 0, -1, {victory})},
        {"LOSE.EVT", EventFile("LOSE", "Lose", 0, 4, 0, -1, {defeat})},
        {"MESG.EVT", EventFile("MESG", "Mesg", 6, 0, 0, 0, {message, reinforcement})},
    };
}

}  // namespace samplescenario
