// What the end of a battle keeps between the result window, the statistics screen and the hero
// screens that follow: the outcome, what the local hero gained or lost, and the looks of the
// animated buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int ResultSides = 7;

struct BattleResultState {
    uint8_t battleWon = 0;
    std::array<uint8_t, ResultSides> sideWonFlags{};
    uint8_t resultWindowActive = 1;
    uint16_t levelsGained = 1;
    uint8_t heroLevelUp = 0;
    uint8_t heroLost = 0;
    uint8_t rewardItemReceived = 0;
    std::string rewardItemName;
    uint8_t rewardItemPending = 0;
    std::array<uint8_t, ResultSides> sideLevelUp{};
    // The result window's animated buttons.
    int32_t resultHover = -1;
    int32_t resultAnimated = -1;
    int32_t resultFrame = 0;
    int32_t resultTickParity = 0;
};

BattleResultState& GetBattleResultState();
void ResetBattleResultState();
