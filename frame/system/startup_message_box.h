// A message box that needs no window of the game: for a fatal start-up error, and for a battle
// that cannot start.
#pragma once

#include <string>

// Shows a message box with no owner window and an OK button through the program instance's
// window system (on standard error without a window system).
void ShowStartupMessageBox(const std::string& body, const std::string& caption);
