/*
 * Owns the one FrameTextsState, made at first use and swapped whole by the reset.
 */
#include "frame/frame_texts_state.h"

#include "frame/settings/ini_file.h"

FrameTextsState::FrameTextsState() = default;
FrameTextsState::~FrameTextsState() = default;

namespace {
std::unique_ptr<FrameTextsState>& StateHolder() {
    static std::unique_ptr<FrameTextsState> state = std::make_unique<FrameTextsState>();
    return state;
}
}  // namespace

FrameTextsState& GetFrameTextsState() { return *StateHolder(); }

void ResetFrameTextsState() {
    // Freed before the new state is made, so the old "Game.ini" has saved itself by then.
    StateHolder().reset();
    StateHolder() = std::make_unique<FrameTextsState>();
}

IniFile* GetGameIni() { return GetFrameTextsState().gameIni.get(); }
