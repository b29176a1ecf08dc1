// The scenario rules as the editor's rules page edits them: which byte of the 44-byte rules
// block each button steps or toggles, the caption it shows for the value, and the lock bytes of
// the rules and of the seven game switches with the pictures that show them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/game_rules.h"

using RulesBlock = std::array<uint8_t, GameRulesSize>;

namespace rules_page {
inline constexpr int32_t Window = 190;
inline constexpr int32_t Technology = 146;
inline constexpr int32_t RuleF = 147;
inline constexpr int32_t RuleB = 148;
inline constexpr int32_t Sight = 149;
inline constexpr int32_t RuleD = 150;
inline constexpr int32_t RuleE = 151;
inline constexpr int32_t Switches = 275;
inline constexpr int32_t NumberScroll = 6008;
inline constexpr int32_t NumberLabel = 12005;
inline constexpr int32_t TitleLabel = 12007;
// String-table text of the title label.
inline constexpr int32_t TitleText = 247;
inline constexpr int32_t FirstLockButton = 264;
inline constexpr int32_t LastLockButton = 269;
}  // namespace rules_page

namespace switches_window {
inline constexpr int32_t Window = 305;
inline constexpr int32_t Backdrop = 112;
inline constexpr int32_t Box = 276;
inline constexpr int32_t FirstLockButton = 278;
inline constexpr int32_t FirstLockPicture = 507;
inline constexpr int32_t Close = 82;
inline constexpr int32_t CaptionGroup = 238;
inline constexpr int SwitchCount = 7;
}  // namespace switches_window

namespace rules_block {
inline constexpr size_t Sight = 0;        // u16, 0-2
inline constexpr size_t RuleB = 3;        // 0 or 1
inline constexpr size_t RuleD = 6;        // 0 or 1
inline constexpr size_t RuleE = 9;        // 0 or 1
inline constexpr size_t Technology = 18;  // u16, 0-5
inline constexpr size_t RuleF = 24;       // the quest setting, 0 or 1, no lock
inline constexpr size_t Number = 26;      // u16
inline constexpr size_t NumberLock = 28;
inline constexpr size_t FirstSwitch = 29;  // switch k at 29 + 2k, its lock at 30 + 2k
inline constexpr uint16_t HighestTechnology = 5;
inline constexpr int SightModes = 3;
}  // namespace rules_block

// An interface text: group and entry.
struct RuleText {
    int32_t group = 0;
    int32_t item = 0;
};

// The rule buttons 146-151 in the order the page shows them.
inline constexpr std::array<int32_t, 6> RuleButtons = {146, 147, 148, 149, 150, 151};

// A click of a rule button (146-151): the value steps (technology 0-5, line of sight 0-2) or
// toggles. False for any other control.
bool ApplyRuleButton(RulesBlock& block, int32_t button);
// The caption of a rule button for the block's value.
RuleText RuleCaption(const RulesBlock& block, int32_t button);

// A lock button of the page (264-269) or of the switches window (278-284): the byte it flips and
// the picture that shows it; null for any other control.
uint8_t* RuleLockOfButton(RulesBlock& block, int32_t button, int32_t& picture);
// The lock byte and picture of a page lock, looked up by picture (497-502), for showing them.
struct RuleLock {
    int32_t button;
    size_t offset;
    int32_t picture;
};
inline constexpr std::array<RuleLock, 6> PageLocks = {
    {{264, 4, 497}, {265, 2, 498}, {269, 7, 499}, {266, 10, 500}, {268, 20, 501}, {267, 28, 502}}};

// A loaded block may bring a technology level above 5: the page shows and keeps 5.
void ClampTechnologyLevel(RulesBlock& block);
// The number of the scroll control, saturated to the field's 16 bits.
void SetRulesNumber(RulesBlock& block, int32_t value);
uint16_t RulesNumber(const RulesBlock& block);
uint16_t RulesWord(const RulesBlock& block, size_t offset);
