// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sector graph is built: ai/sectors/sector_graph.h.)
#pragma once

#include <cstdint>

void LoadAIScriptList();
void FreeAIScriptList();
// The release of the computer players of a battle (the objects are deleted and their pointers
// cleared).
void FreeAIManager();
// The computer players of a battle made, with their slots' personalities.
void CreateAIManager();
