/*
 * Holds the program-wide status values in one static object, created on first use and reached
 * through Status(). The getters and setters take no lock.
 */
#include "records/program_status.h"

namespace {

struct ProgramStatus {
    uint32_t gameState = 1;
    int heroFacesArchive = -1;
    platform::session::SessionGuid applicationGuid{};
    SoundDoneHook soundDone = nullptr;
};

ProgramStatus& Status() {
    static ProgramStatus status;
    return status;
}

}  // namespace

uint32_t GetGameState() {
    return Status().gameState;
}

void SetGameState(int8_t value) {
    // The value is sign-extended before it becomes unsigned, so -1 is stored as 0xFFFFFFFF, not
    // 255.
    Status().gameState = static_cast<uint32_t>(static_cast<int32_t>(value));
}

int GetHeroFacesArchive() {
    return Status().heroFacesArchive;
}

void SetHeroFacesArchive(int slot) {
    Status().heroFacesArchive = slot;
}

const platform::session::SessionGuid& GetApplicationGuid() {
    return Status().applicationGuid;
}

void SetApplicationGuid(const platform::session::SessionGuid& guid) {
    Status().applicationGuid = guid;
}

void SetSoundDoneHook(SoundDoneHook hook) {
    Status().soundDone = hook;
}

SoundDoneHook GetSoundDoneHook() {
    return Status().soundDone;
}

// Assigning a fresh object restores every default at once, which also drops the installed sound
// hook.
void ResetProgramStatus() {
    Status() = ProgramStatus{};
}
