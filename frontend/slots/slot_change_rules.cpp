#include "frontend/slots/slot_change_rules.h"

#include "frontend/setup/setup_records.h"
#include "frontend/setup/setup_state.h"
#include "messages/dispatch/net_message.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t ColourLast = 7;
constexpr int32_t TeamLast = 4;
constexpr int32_t OptionLast = 4;
constexpr int32_t ComputerLevelLast = 7;

bool Within(int32_t v, int32_t first, int32_t last) {
    return v >= first && v <= last;
}

bool IsFieldValueInRange(const SlotChangeMessage& m) {
    switch (m.field) {
        case FieldKind:
            if (!Within(m.value, SlotOpen, SlotClosed)) return false;
            // A person's slot names the machine that holds it; no other kind has a holder.
            return m.value == SlotHuman ? Within(m.owner, 0, NetMaxPlayers - 1) : m.owner == -1;
        case FieldColour:
            return Within(m.value, 0, ColourLast);
        case FieldTeam:
            return Within(m.value, 0, TeamLast);
        case FieldRace:
            return Within(m.value, 0, RandomRace);
        case FieldOption:
            return Within(m.value, 0, OptionLast);
        case FieldReady:
            return Within(m.value, 0, 1);
        default:
            return false;
    }
}

// Whether another taken slot (a person or the computer) shows the colour.
bool IsColourTaken(int slot, int32_t colour) {
    const GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (i == slot || (s.slotKind[i] != SlotHuman && s.slotKind[i] != SlotComputer)) continue;
        if (s.slots[i].colour == colour) return true;
    }
    return false;
}

}  // namespace

bool IsSlotChangeInRange(const SlotChangeMessage& m) {
    if (!Within(m.slot, 0, SetupSlotCount - 1)) return false;
    if (m.computerLevel != -1 && !Within(m.computerLevel, 0, ComputerLevelLast)) return false;
    // The handler keeps the hero level of a change whose value is 1.
    if (m.value == 1 && !Within(m.heroLevel, 0, HeroMaxLevel)) return false;
    return IsFieldValueInRange(m);
}

bool MaySendSlotChange(int sender, int host, const SlotChangeMessage& m) {
    if (!IsSlotChangeInRange(m)) return false;
    const GameSetupState& s = GetGameSetupState();
    const int slot = m.slot;
    if (m.field == FieldColour && IsColourTaken(slot, m.value)) return false;
    if (sender == host) return true;
    // Anyone else speaks only for the person's slot its own machine holds.
    const SetupSlot& rec = s.slots[slot];
    if (s.slotKind[slot] != SlotHuman || rec.owner != sender) return false;
    // The computer level is the host's to set.
    if (m.computerLevel != -1 && m.computerLevel != s.computerLevel[slot]) return false;
    // A change that keeps a hero level keeps the level of the hero its player plays.
    if (m.value == 1 && m.heroLevel != s.playerHeroLevel[slot]) return false;
    switch (m.field) {
        case FieldKind:
            // Its player may only leave the slot.
            return m.value == SlotOpen && m.owner == -1;
        case FieldTeam:
            return s.teamsAssigned == 0 && rec.teamLocked == 0;
        case FieldRace:
            return rec.raceLocked == 0;
        case FieldOption:
            return rec.optionLocked == 0;
        case FieldReady:
            return true;
        case FieldColour:
            // The colour comes with the scenario's side; the page offers no way to change it.
            return false;
        default:
            return false;
    }
}
