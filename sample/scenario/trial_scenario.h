// The scripted sample scenario "Trial": a message after ten seconds, a crossing near side 0's
// start that greets whoever walks in, a short cut-scene of a named captain with a spoken line, a
// shrine that gives a riddle or a kill quest, and a one-minute countdown after which side 0
// wins. Besides its events it brings the files they read: the cut-scene in "NIS", the victory
// texts, the event names, and one item of "Items.rsq".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenario/events/event_table.h"

namespace samplescenario {

inline constexpr const char* TrialName = "Trial";
// The named captain of side 0 who plays the cut-scene, and his cell.
inline constexpr const char* TrialCaptain = "Captain Brand";
inline constexpr int TrialCaptainX = 10, TrialCaptainY = 13;
// The quest shrine (neutral) and its cell.
inline constexpr int TrialShrineX = 24, TrialShrineY = 18;
// The crossing: the event area's centre and side length in cells.
inline constexpr int TrialAreaX = 10, TrialAreaY = 19, TrialAreaSize = 3;
// Seconds: the timer message, the cut-scene's start, the countdown to side 0's victory.
inline constexpr int TrialMessageSeconds = 10;
inline constexpr int TrialCutSceneSeconds = 2;
inline constexpr int TrialCountdownMinutes = 1;
// The countdown raises this event flag when it runs out.
inline constexpr int TrialVictoryFlag = 1;
// Names the events use: page keys of "Tutorial.cfg", the cut-scene file, the spoken line of
// "GameSpeech.rsq" (without ".wav") and the item of "Items.rsq".
inline constexpr const char* TrialWelcomePage = "TrialWelcome";
inline constexpr const char* TrialCrossingPage = "TrialCrossing";
inline constexpr const char* TrialCutScene = "TrialIntro";
inline constexpr const char* TrialLine = "TrialHail";
inline constexpr const char* TrialItem = "TrialRing";

// The events of the scenario's table, event 0 (the default victory) first.
std::vector<ScenarioEvent> TrialEvents();
// The 9,768 bytes of "NIS\TrialIntro".
std::vector<uint8_t> TrialCutSceneBytes();
// The 164-byte record of the item "TrialRing".
std::vector<uint8_t> TrialItemBytes();
// "English\Victory.cfg": the texts of the victory conditions.
std::string VictoryCfgText();
// "English\Events.txt": the names of the events by key.
std::string EventsTxtText();

}  // namespace samplescenario
