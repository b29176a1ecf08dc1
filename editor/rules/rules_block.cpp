/*
 * Maps the button ids of the rules page and the switches window to bytes of the raw rules block,
 * and block values to caption entries. The functions keep no state: they change or read the block
 * they are given, and callers redraw afterwards. A click goes through ApplyRuleButton or
 * RuleLockOfButton, then RuleCaption or the returned picture tells what to show. Two-byte fields
 * pass through SetWord and RulesWord, which must agree on byte order.
 */
#include "editor/rules/rules_block.h"

namespace rp = rules_page;
namespace rb = rules_block;
namespace sw = switches_window;

namespace {

// Low byte first: 0x0105 is stored as 05 01, whatever the byte order of the machine.
void SetWord(RulesBlock& block, size_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Toggle(RulesBlock& block, size_t offset) {
    // Any nonzero byte counts as on, so a loaded 7 becomes 0 and the next click makes it 1.
    block[offset] = block[offset] != 0 ? 0 : 1;
}

// A switch's caption texts: the first for the value 1, the second for 0.
RuleText Switch(const RulesBlock& block, size_t offset, int32_t group, int32_t on, int32_t off) {
    return {group, block[offset] != 0 ? on : off};
}

}  // namespace

uint16_t RulesWord(const RulesBlock& block, size_t offset) {
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

bool ApplyRuleButton(RulesBlock& block, int32_t button) {
    switch (button) {
        case rp::Technology: {
            const uint16_t level = RulesWord(block, rb::Technology);
            SetWord(block, rb::Technology,
                    level >= rb::HighestTechnology ? 0 : static_cast<uint16_t>(level + 1));
            return true;
        }
        case rp::Sight: {
            const uint16_t mode = RulesWord(block, rb::Sight);
            // The sum is an int, so a loaded 65535 gives 65536 and restarts at 0; the usual cycle
            // is 0, 1, 2, 0.
            SetWord(block, rb::Sight,
                    mode + 1 >= rb::SightModes ? 0 : static_cast<uint16_t>(mode + 1));
            return true;
        }
        case rp::RuleF:
            Toggle(block, rb::RuleF);
            return true;
        case rp::RuleB:
            Toggle(block, rb::RuleB);
            return true;
        case rp::RuleD:
            Toggle(block, rb::RuleD);
            return true;
        case rp::RuleE:
            Toggle(block, rb::RuleE);
            return true;
        default:
            return false;
    }
}

RuleText RuleCaption(const RulesBlock& block, int32_t button) {
    switch (button) {
        case rp::Technology:
            return {186, RulesWord(block, rb::Technology)};
        case rp::Sight:
            return {107, 5 + RulesWord(block, rb::Sight)};
        case rp::RuleF:
            return Switch(block, rb::RuleF, 107, 1, 0);
        case rp::RuleB:
            // The entries run the other way than for RuleF: value 1 shows entry 0.
            return Switch(block, rb::RuleB, 106, 0, 1);
        case rp::RuleD:
            return Switch(block, rb::RuleD, 106, 4, 5);
        case rp::RuleE:
            return Switch(block, rb::RuleE, 106, 6, 7);
        default:
            return {};
    }
}

uint8_t* RuleLockOfButton(RulesBlock& block, int32_t button, int32_t& picture) {
    for (const RuleLock& lock : PageLocks) {
        if (lock.button == button) {
            picture = lock.picture;
            return &block[lock.offset];
        }
    }
    // Button 280 gives k = 2, picture 509 and lock byte 29 + 1 + 4 = 34. k is signed so that ids
    // below 278 fail the range test.
    const int k = button - sw::FirstLockButton;
    if (k >= 0 && k < sw::SwitchCount) {
        picture = sw::FirstLockPicture + k;
        return &block[rb::FirstSwitch + 1 + 2 * static_cast<size_t>(k)];
    }
    picture = 0;
    return nullptr;
}

void ClampTechnologyLevel(RulesBlock& block) {
    if (RulesWord(block, rb::Technology) > rb::HighestTechnology)
        SetWord(block, rb::Technology, rb::HighestTechnology);
}

void SetRulesNumber(RulesBlock& block, int32_t value) {
    // Saturates before narrowing: 70000 is stored as 65535, where a plain cast would leave 4464.
    SetWord(block, rb::Number,
            static_cast<uint16_t>(value < 0        ? 0
                                  : value > 0xFFFF ? 0xFFFF
                                                   : value));
}

uint16_t RulesNumber(const RulesBlock& block) {
    return RulesWord(block, rb::Number);
}
