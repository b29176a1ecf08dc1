// The per-battle owner of the computer players: one AIPlayer for every computer-controlled side
// among the six playable sides, created only on the machine that runs the game logic (clients
// keep an empty manager). It lets them think one at a time, records the damage dealt to computer
// sides, keeps the value and distance tables that every player reads, and writes and reads the
// players' state in saved games.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AIPlayer;
class SavedGameStream;

inline constexpr int AIPlayerSlots = 6;
// Tells every machine that a computer side gave up (payload: the side, 2 bytes).
inline constexpr int16_t NetCodeSideSurrendered = 540;
// A damage tally stops growing once it has reached this.
inline constexpr int32_t DamageTallyLimit = 10000;

struct AIManager {
    AIManager();
    ~AIManager();
    std::array<std::unique_ptr<AIPlayer>, AIPlayerSlots> players;
    AIPlayer* Player(int side) const {
        return side >= 0 && side < AIPlayerSlots ? players[static_cast<size_t>(side)].get()
                                                 : nullptr;
    }
};

// The manager of the battle (null when none).
AIManager* GetAIManager();
// Makes a fresh manager for a new battle world (freeing any previous one) and fills it; with
// `personalities` each player then takes its slot's personality (a saved game's loader passes
// false, reads the players' state, then calls LoadAIPersonalities).
AIManager* CreateAIManager(bool personalities = true);
void CreateAIPlayers(AIManager& manager);
void CreateAIPlayerForSlot(int slot);
void DeleteAIPlayers(AIManager& manager);
// After this machine became the host: every computer side gets its player here.
AIManager* RecreateAIManager();
// The end of a battle world: the players, their personalities and the manager are freed.
void FreeAIManager();
// One scheduling step: the strength map on every fourth tick, one player thinks.
void AIManagerTick();
// Damage a computer side took from another side's object.
void RecordDamageToAI(int victimSide, int amount, int attackerSide);
void LoadAIPersonalities();
// The personality file named for a slot by the set-up, found in the personality folders; empty
// when none is named or found.
std::string PersonalityPathForSlot(int slot);

// The saved-game chunks: one "SAIH" group per player, then "SAIE".
bool SaveAIPlayers(SavedGameStream& stream);
bool LoadAIPlayers(SavedGameStream& stream);

void BuildAIValueTables();
uint16_t GetArmyValue(int index);
uint16_t GetBuildingValue(int index);
uint16_t GetArmyValueOfCode(uint32_t code);
uint16_t GetBuildingValueOfCode(uint32_t code);
void BuildDistanceTable();
// The table distance of |dx|, |dy| (each held to 0..99).
int TableDistance(int dx, int dy);
// The player's personality: the path is kept, the record loaded, the kind tables applied.
void SetAIPersonality(AIPlayer& player, const std::string& path);
// Whether a battle is being played (a world exists and this is not the editor).
bool AIGameInProgress();
