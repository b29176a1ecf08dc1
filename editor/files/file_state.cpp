/*
 * Keeps the file page's shared state, created on first use.
 */
#include "editor/files/file_state.h"

EditorFileState& GetEditorFileState() {
    static EditorFileState state;
    return state;
}

void ResetEditorFileState() {
    GetEditorFileState() = EditorFileState{};
}
