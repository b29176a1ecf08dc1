// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

// The game's quest setting (false while the set-up does not keep it). The battle screen's calls
// reach this body too.
bool IsQuestSettingOn();
