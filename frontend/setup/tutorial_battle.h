// The tutorial's battle: a fixed single-player game on the tutorial scenario, started without the
// set-up screens. Side 0 is the player's, with a new hero named "Sirian"; every other side of
// the scenario is played by the computer.
#pragma once

#include <cstdint>
#include <string>

// The tutorial battle on its checked scenario: the set-up settings (44 bytes at offset 284 of the
// header), the scenario text and the seven side records (44 bytes each, side 0 first). False
// when the battle could not be started.
bool StartTutorialBattle(const std::string& scenarioPath, const uint8_t* settings,
                         const std::string& scenarioText, const uint8_t* sideRecords);

// The width the tutorial battle is laid out for: the options' resolution (index 0-3 for 800,
// 1024, 1280, 1600 pixels; another index keeps the current width), but never wider than the
// screen the display shows (`screenWidth`, 0 when unknown).
uint16_t TutorialBattleWidth(uint16_t resolution, int32_t screenWidth);

// The first view of the tutorial battle leaves the player's keep in sight beside the pages, which
// stand on the field's right: the view moves east by as few cells as make the keep's picture end
// left of the page, and never so far that the keep's left edge leaves the view. The keep's edges
// and the page's left edge are screen pixels; `maxOriginX` is the view's last origin column.
int32_t TutorialViewOriginX(int32_t originX, int32_t keepLeft, int32_t keepRight, int32_t pageLeft,
                            int32_t maxOriginX);
void ShowKeepBesidePages();
