// Operations of the frame that are not built yet, with minimal bodies in not_yet_built.cpp until
// they are: the help texts.
#pragma once

// Reads the help lines of the language folder's help texts by object code.
void LoadHelpTexts();
// Frees the help texts.
void FreeHelpCfg();
