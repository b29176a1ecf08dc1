// The editor's scenario rules page (window 190) and its game switches window (305): they show and
// change the scenario's rules block that a save writes into the scenario's header.
#pragma once

#include <cstdint>

struct InterfaceEvent;

// Shows the block on the page (when page 6 opens): captions, locks and the number.
void ShowScenarioRulesPage();
int32_t HandleScenarioRulesWindow(InterfaceEvent* event);
// Opens the switches window; modal until its close button.
void OpenScenarioSwitches();
int32_t HandleScenarioSwitchesWindow(InterfaceEvent* event);
