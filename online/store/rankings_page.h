#pragma once
// The rankings web page of the lobby list screen. The game's window is minimised first; the wait
// for the display to report that it is suspended (at most 100 steps of 100 ms) is a state that the
// poll ticks, so the program keeps running meanwhile and the wait can be cancelled. The page's
// address is filled from a template and handed to the desktop's opener "xdg-open" as one argument
// of a spawned process (no shell); only plain and secure web addresses are opened.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace online {

inline constexpr size_t RankingsAddressCapacity = 260;
inline constexpr int RankingsWaitSteps = 100;
inline constexpr uint32_t RankingsWaitStep = 100;

// Each "%s" of the template takes the next of the three texts (an empty text after the third);
// every other per-cent sequence is copied as it stands. The result is cut to 259 characters.
std::string FillRankingsAddress(std::string_view templ, std::string_view gameId,
                                std::string_view rankingKind, std::string_view language);
// An address of the plain or the secure web scheme, without control characters or blanks.
bool IsWebAddress(std::string_view address);
// The address template: "RankingURL" of the downloaded settings' "DynamicContent", else
// "OrvRankings" of Game.ini's "Ravelnet".
std::string RankingsTemplate();

// Starts the wait (minimising the window); the page opens on a later tick. A second call while
// waiting changes nothing. The ranking kind is the lobby list's (the last lobby listed or joined).
void OpenRankingsPage();
void OpenRankingsPageFor(uint32_t rankingKind);
// One tick of the wait, `now` in milliseconds of the program clock.
void TickRankingsPage(uint32_t now);
void CancelRankingsPage();
bool IsRankingsPageWaiting();

// What opens the address: spawning "xdg-open" by default; tests put their own in. Null puts the
// default back.
using AddressOpener = bool (*)(const std::string& address);
void SetAddressOpener(AddressOpener opener);
bool SpawnAddressOpener(const std::string& address);

}  // namespace online
