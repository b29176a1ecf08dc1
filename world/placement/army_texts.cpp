/*
 * Composes the panel texts from the help text source. Without a description the three lines stay
 * empty, and a requirement then lands in the second.
 */
#include "world/placement/army_texts.h"

#include <array>
#include <string_view>

#include "frame/texts/text_layout.h"
#include "world/placement/help_text_source.h"

namespace {
constexpr int16_t PanelFont = 2;
constexpr int PanelWidth = 268;
}  // namespace

void ComposeArmyTexts(uint32_t code, ArmyTexts& out) {
    out = ArmyTexts{};
    HelpTitleOf(code, out.title);
    std::string description;
    if (HelpDescriptionOf(code, description)) {
        std::array<std::string_view, 8> pieces{};
        pieces[0] = description;
        LaidOutText laid{};
        LayoutText(pieces, PanelFont, PanelWidth, 3, false, laid);
        for (int i = 0; i < 3; ++i) out.lines[i] = laid[static_cast<size_t>(i)];
    }
    std::string requirement;
    if (!HelpRequirementOf(code, requirement)) return;
    // The search starts at the second line, so the requirement never takes the first; if both
    // later lines are filled, it is dropped.
    for (int i = 1; i < 3; ++i) {
        if (!out.lines[i].empty()) continue;
        out.lines[i] = requirement;
        return;
    }
}
