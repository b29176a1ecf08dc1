/*
 * Owns the one FrameState, made at first use and swapped whole by the reset.
 */
#include "frame/frame_state.h"

#include "frame/archives/archive_manager.h"
#include "frame/settings/ini_file.h"

// Defined here because freeing the unique_ptr members needs the full ArchiveManager and IniFile,
// which the header only declares.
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

IniFile* GetGameIni() {
    return GetFrameState().gameIni.get();
}

void SetSoundStatusFlag(uint8_t value) {
    GetFrameState().soundStatus.store(value);
}

uint8_t GetSoundStatusFlag() {
    return GetFrameState().soundStatus.load();
}

uint8_t TakeSoundStatusFlag() {
    // One atomic step, so a value stored by another thread cannot fall between the read and the
    // clearing and be lost.
    return GetFrameState().soundStatus.exchange(0);
}
