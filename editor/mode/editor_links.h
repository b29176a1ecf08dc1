// What the editor asks of the front end beside it (the loading screen and the main menu): the
// program installs these at start-up, since rooms of one floor do not include each other.
#pragma once

#include <cstdint>

struct EditorFrontEndLinks {
    // One step of the loading screen's progress; null: nothing.
    void (*setLoadingProgress)(int16_t percent) = nullptr;
    void (*hideLoadingScreen)() = nullptr;
    // Enters the main menu; null: nothing.
    void (*enterMainMenu)() = nullptr;
};
EditorFrontEndLinks& GetEditorFrontEndLinks();
