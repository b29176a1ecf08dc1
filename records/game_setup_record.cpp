/*
 * Keeps a pointer to the current record and falls back to a static one while it is null; the
 * queries use that lookup.
 */
#include "records/game_setup_record.h"

namespace {

GameSetupRecord*& Current() {
    static GameSetupRecord* current = nullptr;
    return current;
}

}  // namespace

GameSetupRecord& GetGameSetupRecord() {
    static GameSetupRecord defaults;
    GameSetupRecord* current = Current();
    return current ? *current : defaults;
}

void SetCurrentGameSetupRecord(GameSetupRecord* record) {
    // Only the pointer is kept: the record must outlive its time as current.
    Current() = record;
}

bool IsGameSetupOpen() {
    return GetGameSetupRecord().setupOpen != 0;
}

bool IsComputerSlot(int slot) {
    // The range test runs first, so -1 or 6 never indexes the array.
    return slot >= 0 && slot < SetupSlotCount &&
           GetGameSetupRecord().slotKind[slot] == SlotComputer;
}
