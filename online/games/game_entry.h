#pragma once
// Creating and joining a game of the lobby: the game creation window (7), the game password
// window (5), the requests to the service, and the two records that carry the game through the
// exchange: the pending game (being created or joined) and the current game.
//
// The lobby screen calls OpenCreateGameWindow for its create button (after SetGameHost(true)), and
// for its join button SetGameHost(false), SetCurrentGame with the selected game, then
// JoinSelectedGame or, for a game with a password, OpenGamePasswordWindow.

#include <cstdint>

#include "online/games/games_list.h"

struct InterfaceEvent;

namespace online {

inline constexpr int32_t CreateGameWindow = 7;
inline constexpr int32_t GamePasswordWindow = 5;
inline constexpr int PendingNameLimit = 18;
inline constexpr int PendingPasswordLimit = 18;
inline constexpr uint16_t LowestPlayerLimit = 2;
inline constexpr uint16_t HighestPlayerLimit = 4;
inline constexpr uint16_t LowestHeroLevel = 1;
inline constexpr uint16_t HighestHeroLevel = 50;
// The version text sent with creation and join requests, and the join's field mask.
inline constexpr const char* GameVersionText = "1.00";
inline constexpr uint32_t JoinFieldMask = 192;

struct PendingGame {
    char name[64] = {};
    char password[32] = {};
    uint16_t playerLimit = 4;
    uint16_t players = 0;
    uint16_t lowestLevel = LowestHeroLevel;
    uint16_t highestLevel = HighestHeroLevel;
    uint32_t groupId1 = 0;
    uint32_t groupId2 = 0;
};

// The 6-byte data block of a game: sent with the creation request and announced back with the
// game to every client of the lobby.
inline constexpr uint32_t GameSettingsBlockSize = 6;
struct GameSettingsBlock {
    uint16_t highestLevel = HighestHeroLevel;
    uint16_t lowestLevel = LowestHeroLevel;
    uint8_t hasPassword = 0;
    uint8_t spare = 0;
};
void EncodeGameSettings(const GameSettingsBlock& block, uint8_t out[GameSettingsBlockSize]);
GameSettingsBlock DecodeGameSettings(const uint8_t in[GameSettingsBlockSize]);

void GetPendingGame(PendingGame* out);
void SetPendingGame(const PendingGame& game);
void SetCurrentGame(const GameEntry& game);
const GameEntry& GetCurrentGame();
// The current game for the lobby callbacks that fill in what the service tells of it.
GameEntry& CurrentGameForUpdate();
void SetCurrentGameFromPending(const PendingGame& pending);

// Whether the local player creates (true) or joins (false) the game; the game room reads it.
void SetGameHost(bool host);
bool IsGameHost();

// The game creation window's values and its arrow buttons' stepping. An arrow is an index:
// instance * 2 for the raise button (control 11), + 1 for the lower button (control 12); instance
// 0 is the player limit, 1 the lowest and 2 the highest hero level. The bounds never exclude the
// creator's own hero (its level is heroLevel).
struct CreateGameValues {
    uint16_t playerLimit = 4;
    uint16_t lowestLevel = LowestHeroLevel;
    uint16_t highestLevel = HighestHeroLevel;
};
bool CanStepArrow(const CreateGameValues& values, int arrow, uint16_t heroLevel);
// One step of the arrow when the bounds allow it; false (and nothing changed) otherwise.
bool StepArrow(CreateGameValues& values, int arrow, uint16_t heroLevel);
// The held arrow's repeat, ticked every 50 ms: the first repeat comes 300 ms after the press,
// later ones faster as the value moves away from where it was at the press (every 100 ms once it
// has moved by 9). A repeat steps the values as StepArrow does.
struct ArrowRepeat {
    int heldArrow = -1;
    uint16_t counter = 0;
    uint16_t valueAtPress = 0;
};
uint16_t& ArrowValue(CreateGameValues& values, int arrow);
// Holds the arrow and makes the press's own step; true when it stepped.
bool PressArrow(ArrowRepeat& repeat, CreateGameValues& values, int arrow, uint16_t heroLevel);
// One tick; true when it stepped the held arrow.
bool TickArrowRepeat(ArrowRepeat& repeat, CreateGameValues& values, uint16_t heroLevel);

void OpenCreateGameWindow();
int32_t CreateGameHandler(::InterfaceEvent* event);
void SendCreateGame();
// Step 0: the game was created (the creator joins it); step 1: the join was answered with success
// (the game room opens).
void ContinueGameEntry(int step);
void JoinSelectedGame();
void OpenGamePasswordWindow();
int32_t GamePasswordHandler(::InterfaceEvent* event);
void JoinSelectedGameWithPassword();

// What the game entry, the game room and the hand-over need of the lobby screen: its own
// operations (an empty slot does nothing).
struct LobbyScreenLinks {
    // The current lobby's two group ids; false when none.
    bool (*getCurrentLobby)(uint32_t* groupId1, uint32_t* groupId2) = nullptr;
    void (*refreshLobbyScreen)() = nullptr;
    // Leaves the lobby screen for the hand-over to the network game.
    void (*leaveLobby)() = nullptr;
    // Adds a line to the lobby's chat.
    void (*addLobbyChatLine)(const char* text) = nullptr;
    // The lobby's chat channel, left while the player is in a game's.
    bool (*joinLobbyChannel)() = nullptr;
    bool (*leaveLobbyChannel)() = nullptr;
    // The games list's first shown row (the scroll position of the lobby's game rows).
    int (*firstShownGameRow)() = nullptr;
};
// The lobby screen's own operations unless a test put others in; null puts those back.
void SetLobbyScreenLinks(const LobbyScreenLinks* links);
const LobbyScreenLinks& GetLobbyScreenLinks();

}  // namespace online
