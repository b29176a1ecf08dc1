// The loading screen's progress as the rooms that build a battle report it: the map view, the
// scenarios and the battle's start. The front end's loading screen installs it at start-up.
#pragma once

#include <cstdint>

struct LoadingProgress {
    // One progress step (0-100); null: nothing.
    void (*setProgress)(int16_t percent) = nullptr;
    // Keeps the online session and the loading screen alive during a long step; null: nothing.
    void (*pumpOnline)() = nullptr;
    // A side finished loading (or left); null: nothing.
    void (*markPlayerLoaded)(int side) = nullptr;
};
LoadingProgress& GetLoadingProgress();

// Through the installed entries.
void ReportLoadingProgress(int16_t percent);
void KeepOnlineDuringLoad();
void ReportPlayerLoaded(int side);
