// The computer player's class per race. They share the base's logic and differ in the
// production plan: three elven races reckon crystal as more plentiful, and the Undead plan their
// line of promoted units as a whole.
#pragma once

#include <array>
#include <memory>

#include "ai/players/ai_player.h"

#define TESS_AI_RACE_CLASS(Name)                    \
    class Name : public AIPlayer {                  \
    public:                                         \
        explicit Name(int slot) : AIPlayer(slot) {} \
    };
TESS_AI_RACE_CLASS(HumanAIPlayer)
TESS_AI_RACE_CLASS(DwarfAIPlayer)
TESS_AI_RACE_CLASS(BarbarianAIPlayer)
TESS_AI_RACE_CLASS(MinotaurAIPlayer)
TESS_AI_RACE_CLASS(OrcAIPlayer)
TESS_AI_RACE_CLASS(DarkElfAIPlayer)
TESS_AI_RACE_CLASS(DaemonAIPlayer)
TESS_AI_RACE_CLASS(DarkDwarfAIPlayer)
#undef TESS_AI_RACE_CLASS

class ElvenAIPlayer : public AIPlayer {
public:
    explicit ElvenAIPlayer(int slot) : AIPlayer(slot) {}
    void RunProductionPlan() override;
};
class HighElfAIPlayer : public ElvenAIPlayer {
public:
    using ElvenAIPlayer::ElvenAIPlayer;
};
class FeyAIPlayer : public ElvenAIPlayer {
public:
    using ElvenAIPlayer::ElvenAIPlayer;
};
class WoodElfAIPlayer : public ElvenAIPlayer {
public:
    using ElvenAIPlayer::ElvenAIPlayer;
};

// The Undead promotion line, in the order of the indexes.
inline constexpr int UndeadLineLength = 7;
class UndeadAIPlayer : public AIPlayer {
public:
    explicit UndeadAIPlayer(int slot) : AIPlayer(slot) {}
    void RunProductionPlan() override;
    // Runs once the personality's proportions are in, after the line's indexes are found.
    void AfterProportions() override;
    std::array<int32_t, 4> PlanningCosts(const Wish& wish, uint16_t category) override;
    void FindPromotionKinds();
    void LinkPromotionShares();

    // Indexes into the unit-kind records of AUIX, AUJX, AUKX, AUXX, AULX, AUMX, AUAX; -1 where
    // the race's code list lacks the code.
    std::array<int, UndeadLineLength> line{-1, -1, -1, -1, -1, -1, -1};
    uint8_t ready = 0;
};

// The class of a race 0..11 for a slot; null for another race.
std::unique_ptr<AIPlayer> CreateRacePlayer(int race, int slot);
