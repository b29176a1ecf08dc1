// The program-wide state of the frame, gathered in one place.
//
// Everything the frame keeps for the whole run lives in one FrameState reached through
// GetFrameState(). Tests call ResetFrameState() for a fresh state, as at program start.
#pragma once

#include <memory>

#include "frame/system/random_numbers.h"
#include "frame/system/user_folders.h"

class ArchiveManager;

struct FrameState {
    FrameState();
    ~FrameState();
    FrameState(const FrameState&) = delete;
    FrameState& operator=(const FrameState&) = delete;

    RandomState random;
    UserFolderState folders;
    // The one archive manager; made by the start-up, freed at shutdown.
    std::unique_ptr<ArchiveManager> archiveManager;
};

FrameState& GetFrameState();
// Replaces the state with a fresh one (an archive manager that exists is shut down and freed).
void ResetFrameState();
// The program-wide archive manager, or null before the start-up made it.
ArchiveManager* GetArchiveManager();
