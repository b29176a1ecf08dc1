// TEMPORARY: empty bodies of the games list and game entry calls the lobby screen makes, until
// the branch that builds them is merged; delete this file (and its line in CMakeLists.txt) then.
#include "online/games/game_entry.h"
#include "online/games/games_list.h"

namespace online {

namespace {
GameEntry& CurrentGame() {
    static GameEntry game;
    return game;
}
bool& Host() {
    static bool host = false;
    return host;
}
}  // namespace

void AddOrUpdateGame(const GameEntry&) {}
void ClearGames() {}
const GameEntry* FindGame(uint32_t, uint32_t) {
    return nullptr;
}
const GameEntry* GetShownGameAt(int) {
    return nullptr;
}
int CountGames(bool) {
    return 0;
}
int GetSelectedGameIndex() {
    return -1;
}
void SetSelectedGameIndex(int) {}
void PingUnmeasuredGames() {}
void MarkGameRowsDirty() {}
void DrawGameRow(int32_t, int32_t, int) {}
void SetCurrentGame(const GameEntry& game) {
    CurrentGame() = game;
}
const GameEntry& GetCurrentGame() {
    return CurrentGame();
}
void SetGameHost(bool host) {
    Host() = host;
}
bool IsGameHost() {
    return Host();
}
void OpenCreateGameWindow() {}
void JoinSelectedGame() {}
void OpenGamePasswordWindow() {}

}  // namespace online
