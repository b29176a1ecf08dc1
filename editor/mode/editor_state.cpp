/*
 * Keeps the single editor record in a function-local static, built on first use.
 */
#include "editor/mode/editor_state.h"

namespace {

EditorState& Storage() {
    static EditorState state;
    return state;
}

}  // namespace

EditorState& GetEditorState() {
    return Storage();
}

void ResetEditorState() {
    Storage() = EditorState{};
}
