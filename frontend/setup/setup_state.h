// The state of the pre-game set-up screen of one machine, gathered in one record.
//
// The program keeps one; a test running several machines in one process gives each machine its
// own and makes it current together with the machine's message state. The part that the rooms
// below the front end read (the open flag, the slot kinds, the player tables, the computer heroes)
// is its base, the GameSetupRecord, made current with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frontend/setup/computer_page_state.h"
#include "frontend/setup/game_options_state.h"
#include "frontend/setup/scenario_choice_state.h"
#include "frontend/setup/setup_records.h"
#include "records/game_setup_record.h"
#include "records/options_record.h"

inline constexpr int SetupChatLines = 3;
inline constexpr size_t SetupChatLineMax = 79;

// The states of a session slot's join (GameSetupState::joinState).
inline constexpr uint8_t JoinNone = 0;
inline constexpr uint8_t JoinAsked = 1;
inline constexpr uint8_t JoinDone = 2;

struct GameSetupState : GameSetupRecord {
    // Roles.
    uint8_t isHost = 0;
    uint8_t awaitingAdmission = 0;
    uint8_t singlePlayer = 0;
    uint8_t inSync = 0;
    int32_t joinPhase = 0;
    uint8_t joinWaiting = 0;
    uint16_t connectionKind = 0;
    uint8_t lobbyLaunched = 0;
    // Screen (whether it is open: GameSetupRecord::setupOpen).
    uint8_t pageEnabled = 1;
    uint8_t controlsPrepared = 0;
    int32_t hoverTarget = -1;
    // Identity.
    int32_t localSessionSlot = -1;
    int32_t localSetupSlot = -1;
    std::string localPlayerName;
    int32_t localHeroLevel = 0;
    // Scenario choice.
    std::string scenarioTitle;
    int32_t scenarioChecksum = -1;
    GameRulesBlock setupRules;
    GameRulesBlock scenarioRules;
    int32_t playerCount = SetupSlotCount;
    RandomMapSettings randomMap;
    uint8_t randomMapChosen = 0;
    uint8_t scenarioMissing = 0;
    // Slots.
    std::array<SetupSlot, SetupSlotCount> slots{};
    std::array<int32_t, SetupSlotCount> computerLevel{};
    std::array<int32_t, SetupSlotCount> heroLevel{};
    // The level of the hero the slot's player plays, as the host granted the slot with it: what
    // that player's own changes carry as their hero level.
    std::array<int32_t, SetupSlotCount> playerHeroLevel{};
    // The computer level that the scenario proposes for each side.
    std::array<int16_t, SetupSlotCount> proposedLevel{};
    uint8_t teamsAssigned = 0;
    // The campaign battle's player count: its slots below it are taken.
    int32_t campaignPlayerCount = 0;
    std::array<int32_t, SetupSlotCount> savedTeams{};
    // Panels: the own slot request made when the panels were built is pending.
    uint8_t ownRequestPending = 0;
    int32_t rememberedOwnSlot = -1;
    int32_t expelSlot = 0;
    // Game start.
    uint32_t gameSeed = 0;
    std::array<int16_t, SetupSlotCount> rolledRaces{};
    std::array<uint8_t, SetupSlotCount> readyFlags{};
    uint8_t startSent = 0;
    uint8_t randomMapEax = 0;
    uint16_t resolutionChoice = 0;
    uint16_t gameSpeed = 2;
    AdvancedOptionsRecord advanced;
    // The chosen scenario's file name (no folder, no extension); empty for a random map.
    std::string scenarioFile;
    // The local hero as the set-up was entered with it.
    std::array<uint8_t, 5292> hero{};
    uint8_t heroGiven = 0;
    // (The player tables and the slot kinds: GameSetupRecord.)
    // Joiners waiting for admission while the host's page is busy (session player ids, -1 free).
    std::array<int64_t, 6> deferredJoiners{-1, -1, -1, -1, -1, -1};
    int16_t deferredCount = 0;
    int16_t admitNesting = 0;
    uint8_t admissionWaitShown = 0;
    // Chat, newest first.
    std::array<std::string, SetupChatLines> chat{};
    int32_t chatReceived = 0;
    int32_t busyCount = 0;
    // Per session slot: its machine asked to join (3007) and its admission's busy notice is up
    // (JoinAsked), or it ended that notice (JoinDone); a machine joins once, and ends only the
    // notice of its own admission.
    std::array<uint8_t, 8> joinState{};
    // Per session slot, the hero level its first slot request gave (-1 none): the level comes
    // from the hero the machine entered the set-up with, which does not change.
    std::array<int32_t, 8> requestedHeroLevel{-1, -1, -1, -1, -1, -1, -1, -1};
    // The departure check: whether it runs (on the host, from the departure until every machine
    // answered), the set-up slot each session slot claims, which machines answered, and how many.
    uint8_t claimCheckRunning = 0;
    std::array<int32_t, 8> claims{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<uint8_t, 8> claimAnswered{};
    int32_t claimAnswers = 0;
    // The last notice window the set-up opened (169, 172, 168 ...), 0 none.
    int32_t noticeWindow = 0;
    // The option windows and what the game types and fixed rules took over.
    SetupOptionsMemory options;
    // The computer players' page and the hero popup (their heroes: GameSetupRecord).
    ComputerPageState computerPage;
    // Scenario proposals, answers and the file transfer.
    ScenarioTransferState transfer;
};

// The current machine's set-up state.
GameSetupState& GetGameSetupState();
// Makes `state` current (null: the program's own), and its record the current set-up record.
// Returns the previous one.
GameSetupState* SetCurrentGameSetupState(GameSetupState* state);
// Resets the rules, slots, chat and random-map settings to their defaults.
void ResetGameSetup();
// Makes the current set-up state's record the current set-up record (at start-up).
void InstallGameSetupRecord();
