// The scenario choice's dealings with files and with the rest of the set-up: which file a title
// names, its header and rules, the preview, and leaving the set-up when a file fails.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenario/files/scenario_setup_readers.h"

struct ScenarioHeader;

// The file name (no folder, no extension) that a title names: the list entry's when the title is
// listed, else the title itself. Empty when the result may not be a file name.
std::string ScenarioFileNameOfTitle(const std::string& title);
// Reads the header of the scenario a title names from the scenario folders (the user's first).
bool ReadScenarioHeaderOfTitle(const std::string& title, ScenarioHeader& out);
// Takes the header's rules as the rules in force (the fixed line-up's values forced in).
void TakeScenarioRules(const ScenarioHeader& header);
// The title label: the title, and a scenario's size in a multiplayer game.
void ShowScenarioTitle();
// The preview of a random map: a black picture.
void ShowBlankScenarioPreview();
// The preview of a scenario file: its 128 x 128 pixels, or, for a scenario without a preview, the
// hidden-map picture.
void ShowScenarioPreview(const std::array<uint16_t, ScenarioPreviewPixels>* pixels);
// The preview picture goes back to the catalogue's blank picture (the set-up closes).
void ForgetScenarioPreview();
// The players of the session that answer a proposal (1 in a single-player game).
int SetupSessionPlayerCount();
// Ends the set-up for the main menu: the session, the panels and the page close.
void LeaveSetupForMainMenu();
// The same from inside a message handler, where the session may not be replaced yet: the set-up
// ends behind a notice whose button leads to the main menu.
void LeaveSetupAfterFileFailure();
