// A personality applied to a computer player: the unit-kind and research shares taken from the
// slot's record, then the ranking of the unit kinds.

#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"

// The record has to be loaded before the shares are applied, because both Apply methods read it
// back through Settings(). An empty path is passed on as null, so the slot keeps the record it
// already has or gets a new one with the defaults.
void SetAIPersonality(AIPlayer& player, const std::string& path) {
    player.personalityPath = path.substr(0, AIPersonalityPathSize - 1);
    GetAISettings(player.slot, path.empty() ? nullptr : player.personalityPath.c_str());
    player.ApplyUnitKindProportions();
    player.ApplyResearchProportions();
    player.AfterProportions();
    player.RankUnitKinds();
}

void AIPlayer::ApplyUnitKindProportions() {
    const AISettings* settings = Settings();
    if (settings == nullptr) return;
    const bool tables = settings->KindTableSwitch() < 0xFFFF;
    for (int i = 0; i < AIUnitKindCount; ++i) {
        UnitKindRecord& r = unitKinds[static_cast<size_t>(i)];
        if (!tables) {
            r.proportion = 50;
        } else {
            // Kind i takes table entry i by position; the code stored in the entry is not
            // compared. A share is a single byte, so 0xFFFF cannot be mistaken for one and marks a
            // kind whose use byte is 0.
            r.proportion = settings->UnitKindUse(i) != 0 ? settings->UnitKindShare(i) : 0xFFFF;
        }
    }
}

void AIPlayer::ApplyResearchProportions() {
    const AISettings* settings = Settings();
    if (settings == nullptr) return;
    const bool tables = settings->KindTableSwitch() < 0xFFFF;
    for (int i = 0; i < AIResearchCount; ++i) {
        ResearchRecord& r = research[static_cast<size_t>(i)];
        if (!tables) {
            r.proportion = 50;
        } else {
            r.proportion = settings->ResearchUse(i) != 0 ? settings->ResearchShare(i) : 0xFFFF;
        }
    }
}
