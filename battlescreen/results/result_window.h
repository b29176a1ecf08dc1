// The victory or defeat window shown on the front end's screen when a battle ends: the hero's
// portrait, name and gains, the local side's counts, the level-up caption, a note line and the
// background of the outcome. Its continue button goes on to the hero screens or the main menu,
// its statistics button opens the battle statistics over it.
#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_types.h"

inline constexpr int32_t ResultWindow = 323;
inline constexpr int32_t ContinueButton = 327;
inline constexpr int32_t StatisticsButton = 329;
inline constexpr int32_t ResultBackground = 224;
inline constexpr int32_t HeroNameLabel = 12012;
inline constexpr int32_t ResultCountLabel = 12062;
inline constexpr int32_t CaptionLabel = 12014;
inline constexpr int32_t NoteLabel = 12035;
inline constexpr int32_t ContinueLight = 21424;
inline constexpr int32_t ContinueStrip = 21425;
inline constexpr int32_t StatisticsLight = 21432;
inline constexpr int32_t StatisticsStrip = 21433;
inline constexpr int32_t ButtonFrameWidth = 132;
inline constexpr int32_t ButtonFrames = 24;
inline constexpr int32_t PortraitPicture = 560;
inline constexpr int32_t ResultBackgroundPicture = 587;

void ShowBattleResult(uint8_t won);
int32_t ResultWindowHandler(InterfaceEvent* event);
int32_t AfterBattleScreenHandler(InterfaceEvent* event);
void FillBattleResultWindow();
void DeactivateResultWindow();
void ReactivateResultWindow();
void CloseResultWindow();
// The levels the local hero rose in the last battle; 0 when it did not rise.
int GetHeroLevelsGained();
void HoverResultButton(int32_t id);
void UnhoverResultButton(int32_t id);
void AnimateResultButton(int32_t id);

// The portrait file of a hero: its own portrait when its name passes the hero files' name rule
// and the faces archive holds "<name>HeroPic.bmp", else the numbered one.
std::string ResultPortraitFile(const std::string& heroName, int16_t portrait);
// Deletes the saved game named after the hero when its name passes the hero files' name rule;
// false (nothing deleted, a log line) when it does not.
bool DeleteHeroSavedGame(const std::string& heroName);
