#include "frontend/setup/sample_road.h"

#include <cstdlib>

#include "frame/system/logs.h"
#include "frame/system/startup_message_box.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/scenario_choice_files.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/roster/hero_roster.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/files/scenario_file.h"
#include "scenario/list/scenario_list.h"

namespace {

constexpr int32_t RoadRandomMapTitle = 287;
constexpr int TechnologyPicker = 1;
constexpr int ShroudPicker = 2;
constexpr int FogPicker = 3;

// Map size line of a random map's name (64 or 128 cells), -1 for a scenario.
int RandomMapSizeLine(const std::string& map) {
    if (map == "Random64") return 0;
    if (map == "Random128") return 1;
    return -1;
}

// The list row whose file is `map` (no folder, no extension); -1 when none. Row 0 is the random
// map.
int32_t ScenarioRowOfFile(const std::string& map) {
    const ScenarioList& list = GetScenarioList();
    for (int32_t row = 1; row < list.Count(); ++row) {
        const std::string file = GetFileNameFromPath(list.Entries()[static_cast<size_t>(row)].name);
        if (tess::bytes::EqualsNoCase(file, map)) return row;
    }
    return -1;
}

int32_t RandomMapRow() {
    return GetScenarioList().FindTitle(GetString(RoadRandomMapTitle, nullptr, 0));
}

// A failure before Start: the reason is logged and the set-up, when open, is left for the menu.
bool RoadRefuse(const std::string& map, const std::string& why) {
    LogPrintf(StartupLog(), "The sample battle %s cannot start: %s\n", map.c_str(), why.c_str());
    ShowStartupMessageBox("The battle cannot start.\n" + why, "Tessarund II");
    if (IsGameSetupOpen()) {
        LeaveSetupForMainMenu();
    } else {
        EnterMainMenu();
    }
    return false;
}

// The first slot the local player may take: an open one that the computer does not keep.
int FirstOpenSlot(int after) {
    const GameSetupState& s = GetGameSetupState();
    for (int slot = after + 1; slot < s.playerCount && slot < SetupSlotCount; ++slot) {
        if (s.slotKind[slot] == SlotOpen && !s.slots[slot].computerOnly) return slot;
    }
    return -1;
}

// The local player takes a slot as the panel's player menu gives it (its name line), or by
// asking for it where the scenario fixes the slot's kind.
void TakeOwnSlot(int slot) {
    if (GetGameSetupState().slots[slot].levelLocked) {
        HandleSlotPanelClick(slotctl::Player, slot, 0, 0);
    } else {
        OnSlotKindChosen(0, slot);
    }
}

// Makes `slot` a computer player: at the level the scenario locks, else at the sample's level
// from the player menu.
bool MakeComputerSlot(int slot) {
    const GameSetupState& s = GetGameSetupState();
    if (s.slotKind[slot] == SlotComputer) return true;
    if (s.slots[slot].levelLocked) {
        HandleSlotPanelClick(slotctl::Player, slot, 0, 0);
    } else {
        const int32_t line = PlayerMenuLineOfLevel(slot, SampleComputerLevel);
        if (line < 0) return false;
        OnSlotKindChosen(line, slot);
    }
    return IsComputerSlot(slot);
}

void ChooseRace(int slot, int race) {
    if (!GetGameSetupState().slots[slot].raceLocked) OnRaceChosen(race, slot);
}

// The rules the sample battles are played with: fog of war, the shroud and the highest
// technology limit, each through its picker; a picker the map has locked keeps the map's value,
// as it does for a person.
void ChooseSampleRules() {
    if (PickerEnabled(FogPicker)) OnPickerChosen(FogPicker, SampleFogLine);
    if (PickerEnabled(ShroudPicker)) OnPickerChosen(ShroudPicker, SampleShroudLine);
    const auto technology = static_cast<int32_t>(PickerLines(TechnologyPicker).size());
    if (technology > 0 && PickerEnabled(TechnologyPicker))
        OnPickerChosen(TechnologyPicker, technology - 1);
}

}  // namespace

bool TakeSampleMapRoad() {
    const char* map = std::getenv(SampleMapVariable);
    if (map == nullptr) return false;
    RunSampleRoad(*map ? std::string(map) : std::string(DefaultSampleMap));
    return true;
}

bool RunSampleRoad(const std::string& map) {
    LogPrintf(StartupLog(), "Starting the sample battle %s.\n", map.c_str());
    const int sizeLine = RandomMapSizeLine(map);
    if (sizeLine < 0 && !IsSafeScenarioName(map)) {
        return RoadRefuse(
            map, map + ".SCN: the name is not a plain scenario name of 1 to 31 characters");
    }

    // The battle is played by the hero the roster would open on, when the user has one.
    HeroRecordBytes hero{};
    ReadPreselectedHero(hero);
    const bool hasHero = hero[HeroNameOffset] != 0;
    if (hasHero) {
        GetCurrentHeroRecord() = hero;
        StoreLocalHeroIdentity(hero);
    }
    PrepareLocalRosterSession(NewGameSessionName);
    if (!EnterGameSetup(GetRosterState().session, hasHero ? &GetCurrentHeroRecord() : nullptr,
                        false) ||
        !IsGameSetupOpen()) {
        return RoadRefuse(map, "the skirmish set-up did not open");
    }

    GameSetupState& s = GetGameSetupState();
    if (sizeLine >= 0) {
        OnRandomMapChosen(optctl::MapSize, sizeLine);
        ProposeScenarioRow(RandomMapRow());
        if (!s.randomMapChosen || s.randomMap.size != sizeLine)
            return RoadRefuse(map, "the set-up did not take the random map");
    } else {
        const int32_t row = ScenarioRowOfFile(map);
        if (row < 0) return RoadRefuse(map, map + ".SCN is not in the scenario list");
        ProposeScenarioRow(row);
        if (s.randomMapChosen || !s.transfer.loaded ||
            !tess::bytes::EqualsNoCase(s.scenarioFile, map))
            return RoadRefuse(map, "the set-up did not load " + map + ".SCN");
    }
    ChooseSampleRules();

    // The set-up may have given the player a slot the scenario keeps for a person.
    if (s.localSetupSlot < 0) {
        const int own = FirstOpenSlot(-1);
        if (own < 0) return RoadRefuse(map, "the scenario has no slot for a person");
        TakeOwnSlot(own);
    }
    const int own = s.localSetupSlot;
    if (own < 0) return RoadRefuse(map, "the set-up gave the player no slot");
    // A hero plays its own race, which taking the slot chose; without one the sample race.
    if (!hasHero) ChooseRace(own, SampleHumanRace);
    const int computer = own == 1 ? FirstOpenSlot(own) : 1;
    if (computer < 0 || computer >= s.playerCount || !MakeComputerSlot(computer))
        return RoadRefuse(map, "no slot for the computer player");
    ChooseRace(computer, SampleComputerRace);

    // Start is usable only when the slots allow it; pressing it goes where the button's click
    // goes.
    if (!CanStartSetupGame()) return RoadRefuse(map, "the set-up's slots do not allow a start");
    LogPrintf(
        StartupLog(),
        "The sample battle's set-up: %s, side %d the player, side %d the computer at level %d.\n",
        s.scenarioTitle.c_str(), own, computer, GetSlotComputerLevel(computer));
    InterfaceEvent click;
    click.code = ev::Click;
    click.controlId = slotctl::Start;
    GameSetupPage(&click);
    // A battle that failed to start went back to the menu with its reason.
    return !IsGameSetupOpen() && GetBattleState().gameInProgress != 0;
}
