// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

void LoadAIScriptList();
void FreeAIScriptList();
// The release of the sector graph and of the computer players of a battle (the objects are
// deleted and their pointers cleared).
void FreeSectorGraph();
void FreeAIManager();
