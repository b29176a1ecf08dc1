/*
 * Builds a table of three events: one left as InitNewEvent makes it, one that starts heavy rain
 * and one that ends it, both set off by time alone.
 */
#include "sample/scenario/sample_rain.h"

#include <algorithm>
#include <string>

namespace samplescenario {

namespace {

// Action kinds of the weather: start (strength in A, storm when C is 1) and end.
constexpr uint16_t ActionStartWeather = 15;
constexpr uint16_t ActionEndWeather = 16;
constexpr int16_t HeavyRain = 2;

ScenarioEvent TimedWeather(const char* name, int seconds, uint16_t kind, int16_t strength) {
    ScenarioEvent e;
    // Fills in the defaults, so it has to come before the fields set below.
    InitNewEvent(e);
    e.SetI16(event_field::Player, 0);
    const std::string text = name;
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 20),
                e.bytes.begin() + event_field::Name);
    e.SetU16(event_field::ConditionKind, 0);
    // Stored in 16 bits, so a time can't exceed 32767 seconds.
    e.SetI16(event_field::Time, static_cast<int16_t>(seconds));
    e.bytes[event_field::WaitsForCondition] = 0;
    e.bytes[ScenarioEvent::Slot(0, action_field::Used)] = 1;
    e.SetI16(ScenarioEvent::Slot(0, action_field::Mode), 1);
    e.SetU16(ScenarioEvent::Slot(0, action_field::Kind), kind);
    e.SetI16(ScenarioEvent::Slot(0, action_field::ParamA), strength);
    return e;
}

}  // namespace

std::vector<ScenarioEvent> RainEvents() {
    std::vector<ScenarioEvent> events(1);
    InitNewEvent(events[0]);
    // Starting at 5 and ending at 25 gives 20 seconds of rain; the end event passes strength 0.
    events.push_back(TimedWeather("Rain", RainStartSeconds, ActionStartWeather, HeavyRain));
    events.push_back(TimedWeather("Dry", RainEndSeconds, ActionEndWeather, 0));
    return events;
}

}  // namespace samplescenario
