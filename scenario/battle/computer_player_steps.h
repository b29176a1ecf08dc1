// What the battle's start and end and the saved games ask of the computer players above them:
// their manager made and released, the sector graph released, and their block of a saved game
// written and read. The computer player serves it (InstallComputerPlayerSteps); an entry not
// installed does nothing, and a write or read not installed fails.
#pragma once

class SavedGameStream;

struct ComputerPlayerSteps {
    // The manager of the battle's computer players (with their personality files, or without
    // them when a saved game brings them back).
    void (*createComputerPlayers)(bool personalities) = nullptr;
    void (*freeComputerPlayers)() = nullptr;
    void (*freeSectorGraph)() = nullptr;
    // The computer players' chunks of a saved game; false on a failed write or read.
    bool (*saveComputerPlayers)(SavedGameStream& stream) = nullptr;
    bool (*loadComputerPlayers)(SavedGameStream& stream) = nullptr;
};
ComputerPlayerSteps& GetComputerPlayerSteps();

namespace playersteps {
inline void CreateComputerPlayers(bool personalities) {
    if (auto f = GetComputerPlayerSteps().createComputerPlayers) f(personalities);
}
inline void FreeComputerPlayers() {
    if (auto f = GetComputerPlayerSteps().freeComputerPlayers) f();
}
inline void FreeSectorGraph() {
    if (auto f = GetComputerPlayerSteps().freeSectorGraph) f();
}
inline bool SaveComputerPlayers(SavedGameStream& stream) {
    auto f = GetComputerPlayerSteps().saveComputerPlayers;
    return f != nullptr && f(stream);
}
inline bool LoadComputerPlayers(SavedGameStream& stream) {
    auto f = GetComputerPlayerSteps().loadComputerPlayers;
    return f != nullptr && f(stream);
}
}  // namespace playersteps
