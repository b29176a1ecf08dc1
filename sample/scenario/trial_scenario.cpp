#include "sample/scenario/trial_scenario.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "records/item_record.h"
#include "scenario/cutscenes/cut_scene.h"

namespace samplescenario {

namespace {

using tess::bytes::StoreU32;

// Action kinds the Trial uses.
constexpr uint16_t ActionVictory = 3;
constexpr uint16_t ActionSpeech = 7;
constexpr uint16_t ActionNamedUnit = 20;
constexpr uint16_t ActionMessage = 21;
constexpr uint16_t ActionCutScene = 26;
constexpr uint16_t ActionCountdown = 27;

void PutText(ScenarioEvent& e, size_t at, size_t size, const std::string& text) {
    std::fill_n(e.bytes.begin() + static_cast<std::ptrdiff_t>(at), size, uint8_t{0});
    std::copy_n(text.begin(), std::min(text.size(), size - 1),
                e.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A new event of side 0 with its name.
ScenarioEvent NewEvent(const std::string& name) {
    ScenarioEvent e;
    InitNewEvent(e);
    e.SetI16(event_field::Player, 0);
    PutText(e, event_field::Name, 21, name);
    return e;
}

// A timer event: due at `seconds`, fired once.
ScenarioEvent TimerEvent(const std::string& name, int seconds) {
    ScenarioEvent e = NewEvent(name);
    e.SetU16(event_field::ConditionKind, 0);
    e.SetI16(event_field::Time, static_cast<int16_t>(seconds));
    e.bytes[event_field::WaitsForCondition] = 0;
    return e;
}

void Action(ScenarioEvent& e, int slot, uint16_t kind, const std::string& text = "",
            int16_t paramA = 0, int16_t paramB = 0, int32_t paramC = 0) {
    e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Mode), 1);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Side), 0);
    e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), kind);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamA), paramA);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamB), paramB);
    e.SetI32(ScenarioEvent::Slot(slot, action_field::ParamC), paramC);
    PutText(e, ScenarioEvent::Slot(slot, action_field::Text), action_field::TextSize, text);
}

void PutFileText(std::vector<uint8_t>& bytes, size_t at, size_t size, const std::string& text) {
    std::copy_n(text.begin(), std::min(text.size(), size - 1), bytes.begin() + at);
}

}  // namespace

std::vector<ScenarioEvent> TrialEvents() {
    std::vector<ScenarioEvent> events;
    ScenarioEvent victory;
    InitNewEvent(victory);
    events.push_back(victory);

    // A message (with the attention sound) once the battle has run ten seconds.
    ScenarioEvent welcome = TimerEvent("Welcome", TrialMessageSeconds);
    Action(welcome, 0, ActionMessage, TrialWelcomePage, 0, 0, 1);
    events.push_back(welcome);

    // Side 0's units that walk into the crossing get its message. An event fired through its
    // condition is done when its fire count reaches the limit: 1 + 1 firing = 2.
    ScenarioEvent crossing = NewEvent("Crossing");
    crossing.SetU16(event_field::ConditionKind, 1);
    crossing.SetI32(event_field::Code, -1);
    crossing.SetI16(event_field::AreaSize, TrialAreaSize);
    crossing.SetI32(event_field::AreaX, TrialAreaX);
    crossing.SetI32(event_field::AreaY, TrialAreaY);
    crossing.SetI16(event_field::FireLimit, 2);
    crossing.bytes[event_field::WaitsForCondition] = 1;
    Action(crossing, 0, ActionMessage, TrialCrossingPage, 0, 0, 1);
    events.push_back(crossing);

    // The captain's cut-scene, with his hail spoken from the game speech at full volume.
    ScenarioEvent intro = TimerEvent("Intro", TrialCutSceneSeconds);
    Action(intro, 0, ActionCutScene, TrialCutScene);
    Action(intro, 1, ActionSpeech, TrialLine, 1);
    events.push_back(intro);

    // The countdown starts at once; when it runs out it raises the victory flag. The captain
    // joins side 0 at the same time: a game makes the units of the scenario file from their
    // types, which gives them no names, so a named unit comes from an event.
    ScenarioEvent countdown = TimerEvent("Countdown", 0);
    Action(countdown, 0, ActionCountdown, "", TrialVictoryFlag, TrialCountdownMinutes);
    Action(countdown, 1, ActionNamedUnit, TrialCaptain, 0, 0,
           static_cast<int32_t>(tess::bytes::FourCC("AHSX")));
    countdown.SetI32(ScenarioEvent::Slot(1, action_field::CellX), TrialCaptainX);
    countdown.SetI32(ScenarioEvent::Slot(1, action_field::CellY), TrialCaptainY);
    events.push_back(countdown);

    // Side 0 wins as soon as the flag is up.
    ScenarioEvent triumph = TimerEvent("Triumph", 0);
    triumph.SetI16(event_field::FlagMask, static_cast<int16_t>(1 << TrialVictoryFlag));
    Action(triumph, 0, ActionVictory);
    events.push_back(triumph);
    return events;
}

std::vector<uint8_t> TrialCutSceneBytes() {
    std::vector<uint8_t> bytes(CutSceneFileSize, 0);
    PutFileText(bytes, 0, 25, TrialCaptain);
    StoreU32(bytes.data() + 9748, 1);  // track 0 takes part
    struct Step {
        int32_t kind;
        const char* target;
        const char* trigger;
        uint32_t time;
        int32_t x;
    };
    const std::string line = std::string(TrialLine) + ".wav";
    // The captain faces the viewer, speaks his line, turns toward the crossing while he speaks
    // and the scene ends with the line (at once when the line is not found as a loose file or
    // in the campaign speech).
    const Step steps[] = {
        {4, "", "First Event", 0, 4},
        {6, line.c_str(), "First Event", 0, 0},
        {4, "", line.c_str(), 500, 5},
        {13, "", line.c_str(), CutSceneEndMarker, 0},
    };
    int count = 0;
    for (const Step& s : steps) {
        uint8_t* p = bytes.data() + 148 + CutSceneEventSize * static_cast<size_t>(count);
        StoreU32(p, 1);
        StoreU32(p + 4, static_cast<uint32_t>(s.kind));
        std::copy_n(s.target, std::min<size_t>(std::char_traits<char>::length(s.target), 19),
                    p + 8);
        std::copy_n(s.trigger, std::min<size_t>(std::char_traits<char>::length(s.trigger), 19),
                    p + 28);
        StoreU32(p + 48, s.time);
        StoreU32(p + 56, static_cast<uint32_t>(s.x));
        ++count;
    }
    StoreU32(bytes.data() + 128, static_cast<uint32_t>(count));
    return bytes;
}

std::vector<uint8_t> TrialItemBytes() {
    // A ring of strength: one bonus part of +2.
    ItemRecord ring;
    ring.partType = {1, -1, -1};
    ring.bonus = {2, 0, 0};
    ring.value = 120;
    ring.kind = 5;
    ring.kindCopy = 5;
    ring.name = "Ring of the Trial";
    ring.slotInUse = 1;
    tess::bytes::ByteWriter w;
    WriteItemRecord(w, ring);
    return w.Take();
}

std::string VictoryCfgText() {
    return "/ The victory texts of the conditions, shown when a scenario has no description.\n\n"
           "[Victory01_Text00] Destroy every building of your enemies.\n"
           "[Victory01_Text01] Your own buildings must stand.\n"
           "[Victory02_Text00] Defeat every unit of your enemies.\n"
           "[Victory03_Text00] Defeat the heroes of your enemies.\n"
           "[Victory03_Text01] Keep your own hero alive.\n"
           "[Victory04_Text00] Destroy more buildings than any other side.\n"
           "[Victory05_Text00] Defeat more units than any other side.\n"
           "[Victory06_Text00] Destroy the keeps of your enemies.\n"
           "[Victory07_Text00] Be the first to raise your keep to its last level.\n"
           "[Victory08_Text00] Be the first to gather the resources asked for.\n"
           "[Victory12_Text00] Hold the special buildings of the map.\n";
}

std::string EventsTxtText() {
    return "/ Names of scenario events by key, as \"<key> <text>\" lines.\n\n"
           "<Wins> <Victory when a side is gone>\n"
           "<Lose> <Defeat without units>\n"
           "<Mesg> <A message after a while>\n"
           "<Welcome> <Welcome>\n"
           "<Crossing> <The crossing>\n"
           "<Intro> <The captain's hail>\n"
           "<Countdown> <One minute>\n"
           "<Triumph> <Side 0 holds the field>\n";
}

}  // namespace samplescenario
