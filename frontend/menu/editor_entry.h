// The way from the main menu into the scenario editor, which stands beside the front end: the
// program installs it at start-up.
#pragma once

struct EditorEntry {
    // Enters the editor; false when it could not start (it has said why). Null: no editor.
    bool (*start)() = nullptr;
};
EditorEntry& GetEditorEntry();
