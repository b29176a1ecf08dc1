#include "frame/frame_state.h"

#include "frame/archives/archive_manager.h"
#include "frame/settings/ini_file.h"

FrameState::FrameState() = default;
FrameState::~FrameState() = default;

namespace {
std::unique_ptr<FrameState>& StateHolder() {
    static std::unique_ptr<FrameState> state = std::make_unique<FrameState>();
    return state;
}
}  // namespace

FrameState& GetFrameState() {
    return *StateHolder();
}

void ResetFrameState() {
    StateHolder().reset();
    StateHolder() = std::make_unique<FrameState>();
}

ArchiveManager* GetArchiveManager() {
    return GetFrameState().archiveManager.get();
}

IniFile* GetGameIni() { return GetFrameState().gameIni.get(); }
