// The tutorial's scenario, which the main menu's tutorial choice starts: a small two-side map
// in the install folder's "Tutorial" folder, stored in the plain (not inverted) form. Its events
// lead the player through a first evening, one page at a time: the first two pages wait until
// the player has closed them, each later page waits until the player has done what the page
// before asked (chosen a unit, walked to the fountain, raised a barracks, trained an archer in
// it, felled an orc, closed the page after it, taken a mine). A deed is kept from the moment it
// is done: one done before its page asked for it brings that page in its turn.
#pragma once

#include <cstdint>
#include <vector>

#include "scenario/events/event_table.h"

namespace samplescenario {

inline constexpr const char* TutorialFile = "Tutorial.scn";
// The player's swordsman, peasant and knight stand in row 21 from this column on, three cells
// apart, west of the view's right part where the pages stand; the fountain they are sent to
// stands west of them, and the square around it of the given side counts as arrived.
inline constexpr int TutorialTroopsX = 9;
inline constexpr int TutorialFountainX = 6, TutorialFountainY = 19;
inline constexpr int TutorialFountainArea = 5;

// What a page waits for before it comes.
enum class TutorialStep {
    Start,         // the battle has begun
    PageClosed,    // the page before was closed
    OneSelected,   // exactly one of the player's units is chosen
    AtFountain,    // a unit of the player's stepped into the square around the fountain
    BarracksUp,    // the player's barracks stands
    ArcherReady,   // the player has an archer
    FirstOrcDown,  // the player's side has killed its first orc
    MineTaken,     // the player's side has taken a building, the mine the page before showed
};

// The pages in the order they come, by their key in "Tutorial.cfg" ("[<name>_TEXT]"), what
// each says and what it waits for.
struct TutorialPage {
    const char* name;
    const char* text;
    TutorialStep after;
};
inline constexpr TutorialPage TutorialPages[] = {
    {"TutorialWelcome",
     "Welcome, Sirian. Pages like this one tell you what to do next. Read each page, then press "
     "Esc or click the X button at its foot to go on.",
     TutorialStep::Start},
    {"TutorialScroll",
     "Look around the field: hold an arrow key, or push the pointer against an edge of the "
     "screen. Your keep stands at the upper left of the field; below it wait your swordsman "
     "and your peasant. Close this page when you have seen them.",
     TutorialStep::PageClosed},
    {"TutorialSelect",
     "Click your swordsman with the left button to choose him. The panel below then shows "
     "him.",
     TutorialStep::PageClosed},
    {"TutorialMove",
     "Good. Now click the ground beside the fountain, west of your men, with the right button: "
     "the one you chose walks there.",
     TutorialStep::OneSelected},
    {"TutorialBuild",
     "You are there. Now build: choose your peasant, click the Human Barracks on the panel "
     "below and click open ground near your keep. The peasant raises it; gold, metal and stone "
     "pay for it.",
     TutorialStep::AtFountain},
    {"TutorialTrain",
     "Your barracks stands. Click it and train an archer with the archer button on the panel "
     "below.",
     TutorialStep::BarracksUp},
    {"TutorialAttack",
     "Your archer is ready. The orcs camp at the lower right of the field. Choose your men, "
     "then click an orc with the right button to attack it.",
     TutorialStep::ArcherReady},
    {"TutorialDone",
     "Well done: the first orc has fallen. You can build, train and fight. Close this page to "
     "learn how your side gathers gold.",
     TutorialStep::FirstOrcDown},
    {"TutorialMine",
     "Gold comes from mines. Click your keep, then Hold on the panel below: in a while the keep "
     "takes the mines near it, as the gold mine in the middle of the field. A hero's Hold takes "
     "the mines and towers around him.",
     TutorialStep::PageClosed},
    {"TutorialMineTaken",
     "The mine is yours: its gold now fills your treasury. Drive the orcs from the field to win "
     "the battle.",
     TutorialStep::MineTaken},
};

std::vector<uint8_t> TutorialScenarioFile();
// The events of the scenario's table, event 0 (the default victory) first.
std::vector<ScenarioEvent> TutorialEvents();

}  // namespace samplescenario
