// Starting the game from the set-up: the start handshake (3044, 3028, 3027, 3014), turning the
// set-up into the battle's sides and rules, and building the battle on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The environment variable whose number, when set, seeds a battle started from the set-up in
// place of the clock: the same random map each run.
inline constexpr const char* MapSeedVariable = "TESSARUND_MAP_SEED";

struct GameRulesBlock;
struct NetMessageHeader;

// The values a fixed line-up forces into a rules block.
void ApplyFixedRules(GameRulesBlock& r);

// The campaign's way to choose a random map or a scenario file.
void SetRandomMapChoice(int climate, int size, int placements, int resources, int structures);
void SetScenarioChoice(const std::string& title);

// The Start button of the host.
void PressSetupStart();

void OnGameSeed(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnRandomMapStart(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnRandomMapReady(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnStartGame(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallStartMessageHandlers();
// A departure freed a slot while the host waits for the ready answers: it checks again.
void RecheckRandomMapReady();

// Fills the battle's sides, rules and options from the set-up, and writes "Options.dat".
void ApplySetupToGame();
// Builds the battle from the chosen scenario or random map and saves the local hero.
bool StartGameFromSetup();

// The tables of which session player plays which side are kept with the set-up's record of the
// sides: records/player_sides.h.
#include "records/player_sides.h"
