// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no script list or computer player exists.

#include "ai/not_yet_built.h"

void LoadAIScriptList() {}
void FreeAIScriptList() {}
void FreeAIManager() {}
