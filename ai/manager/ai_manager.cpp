// The AI manager: creation and release of the computer players, their turn order, the damage
// tallies, the shared value and distance tables, and the personalities named by the set-up.

#include "ai/manager/ai_manager.h"

#include <cmath>

#include "ai/abilities/abilities.h"
#include "ai/abilities/screen_requests.h"
#include "ai/ai_state.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/races/race_players.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/sectors/sector_graph.h"
#include "frame/system/user_folders.h"
#include "interface/campaign_map_links.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/files/files.h"
#include "records/computer_heroes.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"

AIManager::AIManager() = default;
AIManager::~AIManager() = default;

namespace {
// Computer players run where the game logic runs: on the host of a network game, and on the
// one machine of a game without a session.
bool RunsGameLogic() {
    return GetNetSession() == nullptr || IsNetHost();
}

// A side that is absent, not run by the computer or of a race outside 0 to 11 gets no player, and
// whatever the slot held stays. Callers therefore empty the slot or check it beforehand.
bool CreatePlayerInSlot(AIManager& manager, int slot) {
    const SideRecord* record = GetSideRecord(slot);
    if (record == nullptr || record->present == 0 || !IsSideComputerControlled(slot)) return false;
    const int race = static_cast<int16_t>(record->race);
    if (race < 0 || race > 11) return false;
    manager.players[static_cast<size_t>(slot)] = CreateRacePlayer(race, slot);
    return manager.players[static_cast<size_t>(slot)] != nullptr;
}
}  // namespace

AIManager* GetAIManager() {
    return GetAIState().manager.get();
}

// The slots are emptied before the test for game logic, so a machine that only takes part in a
// network game ends up with no computer players. The value tables are built on all machines, but
// only if DeleteAIPlayers has cleared their flag or they were never built.
void CreateAIPlayers(AIManager& manager) {
    if (!GetAIState().valueTablesBuilt) BuildAIValueTables();
    for (auto& player : manager.players) player.reset();
    if (!RunsGameLogic()) return;
    for (int slot = 0; slot < AIPlayerSlots; ++slot) CreatePlayerInSlot(manager, slot);
    BuildDistanceTable();
}

AIManager* CreateAIManager(bool personalities) {
    AIState& state = GetAIState();
    if (state.manager != nullptr) DeleteAIPlayers(*state.manager);
    state.manager = std::make_unique<AIManager>();
    CreateAIPlayers(*state.manager);
    // LoadAIPersonalities finds the players through GetAIManager, so the new manager must already
    // be in the state.
    if (personalities) LoadAIPersonalities();
    return state.manager.get();
}

// An empty path stands for no personality file: the slot has no hero settings, names no file, or
// the name fails the file name check. The name comes from the set-up, so it is checked before it
// is looked up in the folder.
std::string PersonalityPathForSlot(int slot) {
    if (slot < 0 || slot >= ComputerHeroSlotCount) return {};
    const std::string& name = GetComputerHeroSettings()[static_cast<size_t>(slot)].personalityFile;
    if (name.empty() || !tess::files::IsSafeFileName(name)) return {};
    return FindGameFile(name, FolderCustomAI, false);
}

// Adds a computer player to a battle already running. A slot that has a player is left alone, so
// its state is not lost, and only the new player's personality is loaded.
void CreateAIPlayerForSlot(int slot) {
    AIManager* manager = GetAIManager();
    if (manager == nullptr || slot < 0 || slot >= AIPlayerSlots) return;
    if (manager->Player(slot) != nullptr || !RunsGameLogic()) return;
    CreatePlayerInSlot(*manager, slot);
    BuildDistanceTable();
    if (AIPlayer* player = manager->Player(slot)) {
        SetAIPersonality(*player, PersonalityPathForSlot(slot));
    }
}

// The players go before the settings they read. Clearing the flag makes the next CreateAIPlayers
// compute the value tables again from the type records of that time.
void DeleteAIPlayers(AIManager& manager) {
    for (auto& player : manager.players) player.reset();
    FreeAllAISettings();
    GetAIState().valueTablesBuilt = 0;
}

// The old manager is released before the new one is made, so the two never exist together;
// CreateAIManager lets the old one go only when the new one replaces it.
AIManager* RecreateAIManager() {
    AIState& state = GetAIState();
    if (state.manager != nullptr) DeleteAIPlayers(*state.manager);
    state.manager.reset();
    state.manager = std::make_unique<AIManager>();
    CreateAIPlayers(*state.manager);
    LoadAIPersonalities();
    return state.manager.get();
}

void FreeAIManager() {
    AIState& state = GetAIState();
    if (state.manager != nullptr) DeleteAIPlayers(*state.manager);
    state.manager.reset();
    // The personalities live as long as the computer players of the battle.
    FreeAllAISettings();
    // The hits the unit AI remembers name objects of the battle that ends.
    ClearAttackedQueue();
    ResetAbilityPasses();
    // The next battle's players think in turn, refresh the strength map and search for homes
    // from the start, as in the program's first battle.
    state.nextThinkSlot = 0;
    // At 0 the first tick of the next battle updates the sector strengths before any player
    // thinks.
    state.strengthMapCounter = 0;
    state.lastHomeSearch = NoHomeSearchYet;
}

// Lets at most one computer player think per tick, so the cost of thinking is spread over the
// ticks. Nothing runs until the game's run state has reached 2.
void AIManagerTick() {
    AIState& state = GetAIState();
    AIManager* manager = state.manager.get();
    const AiScreenRequests& screen = GetAiScreenRequests();
    if (manager == nullptr || screen.gameRunState == nullptr || screen.gameRunState() < 2) return;
    // The strengths are refreshed on every fourth tick, the first included: ticks 1, 5, 9 and so
    // on.
    if (state.strengthMapCounter == 0) UpdateSectorStrength();
    state.strengthMapCounter = (state.strengthMapCounter + 1) % 4;
    // The double remainder also brings a negative slot into range: with six slots -1 becomes 5.
    const int start = ((state.nextThinkSlot % AIPlayerSlots) + AIPlayerSlots) % AIPlayerSlots;
    int slot = start;
    do {
        // Stepping on before the test puts the player who thought last at the end of the round.
        // With players in slots 1 and 4 and a start at 1, the search passes 2 and 3 and stops at
        // 4. A lone player is found again after a full round, and with none the loop ends at the
        // start.
        slot = (slot + 1) % AIPlayerSlots;
        state.nextThinkSlot = slot;
    } while (manager->Player(slot) == nullptr && slot != start);
    AIPlayer* player = manager->Player(slot);
    if (player == nullptr) return;
    // A player whose side is out still uses up its turn; the tick is not passed on to the next
    // one.
    if (!IsSideOut(slot)) player->Think();
}

// Adds a hit to the victim's tally for the attacking side; only attackers 0 to 6 have one. A
// victim without a computer player is ignored.
void RecordDamageToAI(int victimSide, int amount, int attackerSide) {
    AIManager* manager = GetAIManager();
    if (manager == nullptr || attackerSide < 0 || attackerSide > 6) return;
    AIPlayer* player = manager->Player(victimSide);
    if (player == nullptr) return;
    int32_t& tally = player->damageTally[static_cast<size_t>(attackerSide)];
    // Tested before adding, so the limit stops further growth but does not clamp: the last hit may
    // carry the tally past it.
    if (tally >= DamageTallyLimit) return;
    tally += static_cast<int16_t>(amount);
}

void LoadAIPersonalities() {
    AIManager* manager = GetAIManager();
    if (manager == nullptr) return;
    for (int slot = 0; slot < AIPlayerSlots; ++slot) {
        if (AIPlayer* player = manager->Player(slot)) {
            // A player without a file is still passed on, with an empty path.
            SetAIPersonality(*player, PersonalityPathForSlot(slot));
        }
    }
}

bool AIGameInProgress() {
    return GetObjectRegistry() != nullptr && IsPlayMode() != 0;
}

// --- Value and distance tables -----------------------------------------------------------------

void BuildAIValueTables() {
    AIState& state = GetAIState();
    // Places without a type record stay at 0, unlike an index outside the table, which the getters
    // value at 200.
    state.armyValues.fill(0);
    state.buildingValues.fill(0);
    // The records stand in the order of the types' indices.
    const auto& armyTypes = GetTypeTablesState().armies.types;
    const int armies = std::min<int>(static_cast<int>(armyTypes.size()), 144);
    for (int i = 0; i < armies; ++i) {
        const ArmyTypeRecord* r = &armyTypes[static_cast<size_t>(i)];
        // With 100 hit points, damage 20, range 6, combat value 30 and speed 8 the value is 25 +
        // 10 + 6 + 30 + 8 = 79.
        const int value = (r->I16(ArmyField::MaxHitPoints) >> 2) +
                          (r->I16(ArmyField::Damage) >> 1) + r->U16(ArmyField::Range) +
                          r->U16(ArmyField::CombatValue) + r->U16(ArmyField::Speed);
        state.armyValues[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
    }
    const auto& buildingTypes = GetTypeTablesState().buildings.types;
    const int buildings = std::min<int>(static_cast<int>(buildingTypes.size()), 200);
    for (int i = 0; i < buildings; ++i) {
        const BuildingTypeRecord* b = &buildingTypes[static_cast<size_t>(i)];
        const int tower = b->I16(BuildingField::TowerAttack);
        int value = 0;
        // Buildings without a tower attack are worth 0. With fire rate 10, strength 20, tower
        // attack 5 and 400 hit points the value is (35 * 2 + 400) * 2 = 940.
        if (tower >= 1) {
            value =
                ((b->I16(BuildingField::FireRate) + b->I16(BuildingField::AttackStrength) + tower) *
                     2 +
                 b->I16(BuildingField::MaxHitPoints)) *
                2;
        }
        state.buildingValues[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
    }
    state.valueTablesBuilt = 1;
}

// An index outside the table is worth as much as an unknown one.
uint16_t GetArmyValue(int index) {
    const auto& table = GetAIState().armyValues;
    return index < 0 || index >= static_cast<int>(table.size()) ? 200
                                                                : table[static_cast<size_t>(index)];
}

uint16_t GetBuildingValue(int index) {
    const auto& table = GetAIState().buildingValues;
    return index < 0 || index >= static_cast<int>(table.size()) ? 200
                                                                : table[static_cast<size_t>(index)];
}

uint16_t GetArmyValueOfCode(uint32_t code) {
    const auto& types = GetTypeTablesState().armies.types;
    // The position in the type list is the index into the value table, so both must keep the same
    // order. An unknown code is worth 200, like an index outside the table.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].Code() == code) return GetArmyValue(static_cast<int>(i));
    return 200;
}

uint16_t GetBuildingValueOfCode(uint32_t code) {
    const auto& types = GetTypeTablesState().buildings.types;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].Code() == code) return GetBuildingValue(static_cast<int>(i));
    return 200;
}

// Holds the straight distance for offsets 0 to 99 on each axis, with the fraction cut off: (3, 4)
// gives 5 and (1, 1) gives 1.
void BuildDistanceTable() {
    auto& table = GetAIState().distances;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b)
            table[static_cast<size_t>(a)][static_cast<size_t>(b)] =
                static_cast<uint16_t>(std::sqrt(static_cast<double>(a * a + b * b)));
}

// The sign of an offset does not matter, and each axis is cut to 99 on its own. Far distances thus
// come out too short: (150, 150) is read as (99, 99) and gives 140, the largest result there is.
int TableDistance(int dx, int dy) {
    dx = std::min(std::abs(dx), 99);
    dy = std::min(std::abs(dy), 99);
    return GetAIState().distances[static_cast<size_t>(dx)][static_cast<size_t>(dy)];
}
