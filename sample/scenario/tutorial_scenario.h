// The tutorial's scenario, which the main menu's tutorial choice starts: a small two-side map
// in the install folder's "Tutorial" folder, stored in the plain (not inverted) form. Its events
// lead the player through the first steps, one page at a time: each page waits until the player
// has closed it before the next one comes.
#pragma once

#include <cstdint>
#include <vector>

#include "scenario/events/event_table.h"

namespace samplescenario {

inline constexpr const char* TutorialFile = "Tutorial.scn";
// The pages in the order they come, by their key in "Tutorial.cfg" ("[<name>_TEXT]"), and what
// each says.
struct TutorialPage {
    const char* name;
    const char* text;
};
inline constexpr TutorialPage TutorialPages[] = {
    {"TutorialWelcome",
     "Welcome, Sirian. Pages like this one tell you what to do next. Read each page, then press "
     "Esc or click the button at its foot to go on."},
    {"TutorialScroll",
     "Look around the field: hold an arrow key, or push the pointer against an edge of the "
     "screen, and the view moves. Press Esc when you have seen your keep and your peasants."},
    {"TutorialSelect",
     "Click one of your peasants with the left button to choose it, then click open ground with "
     "the right button to send it there."},
};

std::vector<uint8_t> TutorialScenarioFile();
// The events of the scenario's table, event 0 (the default victory) first.
std::vector<ScenarioEvent> TutorialEvents();

}  // namespace samplescenario
