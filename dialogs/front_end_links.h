// What the game's dialogs ask of the front end above them: the battle menu writes the options
// file after an option changed, and the tutorial's help starts the tutorial battle. The front end
// installs them at start-up; a null entry writes or starts nothing.
#pragma once

#include <cstdint>
#include <string>

struct DialogsFrontEndLinks {
    // Writes the program's options record to "Options.dat".
    bool (*writeOptionsFile)(uint8_t restartMusic) = nullptr;
    // The tutorial battle on its checked scenario (see frontend/setup/tutorial_battle.h).
    bool (*startTutorialBattle)(const std::string& scenarioPath, const uint8_t* settings,
                                const std::string& scenarioText,
                                const uint8_t* sideRecords) = nullptr;
};
DialogsFrontEndLinks& GetDialogsFrontEndLinks();
