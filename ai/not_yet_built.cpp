// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no script list or computer player exists.

#include "ai/not_yet_built.h"

#include "ai/personalities/ai_settings.h"

void LoadAIScriptList() {}
void FreeAIScriptList() {}
// The personalities live as long as the computer players of the battle.
void FreeAIManager() {
    FreeAllAISettings();
}
void CreateAIManager() {}
