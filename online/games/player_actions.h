#pragma once
// Two small modal windows: the country choice (window 23), a list of all countries from which the
// account windows let the player pick his country, and the player action window (19), in which
// the host of a game removes a member from the game or bans him.

#include <cstdint>

class CountryList;
struct InterfaceEvent;

namespace online {

inline constexpr int32_t PlayerActionWindow = 19;
inline constexpr int32_t CountryWindow = 23;

// Receives the chosen two-letter code, or null when the choice was cancelled.
using CountryChoiceCallback = void (*)(const char* code);
// The list stays the caller's and must live until the callback ran.
void OpenCountryChoice(const char* currentCode, const CountryList* countries,
                       CountryChoiceCallback callback);
int32_t CountryChoiceHandler(InterfaceEvent* event);

// Opens the player action window for the member at that position of the game room's list. Only
// the game room's host may act on a member, never on himself: otherwise nothing opens.
void OpenPlayerActionWindow(int memberIndex);
int32_t PlayerActionHandler(InterfaceEvent* event);
// The name the window acts on (empty when none).
const char* GetPlayerActionTarget();

}  // namespace online
