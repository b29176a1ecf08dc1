// Which of a province's battles is offered when the player attacks it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Passes over the battles: battle k is taken when the roll (1..100) is at or below its chance, or
// at once when the hero has never started a battle. After 10,002 passes without a choice battle
// 0 is taken; where no roll can ever choose (no battle, or every chance 0) it is taken at once.
int32_t ChooseCampaignBattle(const std::vector<uint16_t>& chances, bool neverStarted,
                             const std::function<int32_t()>& roll);
