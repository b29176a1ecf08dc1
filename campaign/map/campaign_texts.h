// Texts, sounds and ways out that the campaign screens share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interface text groups of the campaign screens.
inline constexpr int32_t MapHintGroup = 251;
inline constexpr int32_t OwnerLabelGroup = 252;
inline constexpr int32_t CampaignOptionsGroup = 253;
inline constexpr int32_t RestartGroup = 255;
inline constexpr int32_t BattleWindowGroup = 256;
inline constexpr int32_t NoOwnerGroup = 199;

// The first `maxLines` lines of `text` wrapped to `width` pixels in `font` (fewer when the text
// is shorter; the whole text as one line when there is no display to measure it).
std::vector<std::string> WrappedLines(int32_t font, const std::string& text, int32_t width,
                                      int maxLines);
// A text of the string table.
std::string StringText(int32_t id);
// An interface text; empty when the group or text is missing.
std::string InterfaceText(int32_t group, int32_t index);
// A race's name from the two interface groups that hold races 0..7 and 8..11.
std::string RaceNameFrom(int32_t lowGroup, int32_t highGroup, int32_t race);
// A game type's name (groups 172 and 173).
std::string GameTypeName(int32_t type);
// Plays a sound file of the effects at the effects volume.
void PlayCampaignSound(const char* file);
// The income of a race's provinces.
int32_t CampaignIncomeOfRace(int32_t race);
// Frees the provinces and enters the main menu.
void ReturnFromCampaignToMenu();
// The campaign's end: the credits, then the main menu.
void EndCampaignWithCredits();
// The province that the last won battle took: none after the map closes.
void ClearLastWonProvince();
