// Income: every 4000 ms of game time each side present and still in the game earns the yield of
// its objects; the local side receives its income in 16 portions 250 ms apart that add up
// exactly to the period's total, and missed periods are made up one after another.
#pragma once

#include <cstdint>

inline constexpr uint32_t IncomePeriod = 4000;
inline constexpr uint32_t IncomePortionInterval = 250;

// Delivers due portions and runs the income periods up to `now` (game clock).
void DeliverResourceTransfers(uint32_t now);
// One period's income of a side and its caps, from the side's objects in the registry.
void ComputeSideIncome(int side, int16_t income[4], int16_t caps[4], int take, int multiplier);
// The 16 portions of a total: portion i is trunc(total * (i + 1) / 16) less the portions before.
void SplitIntoPortions(int16_t total, int16_t portions[16]);
