// Operations of the frame that are not built yet, with minimal bodies until they are: no help
// text is loaded, so there is nothing to free.

#include "frame/not_yet_built.h"

void LoadHelpTexts() {}
void FreeHelpCfg() {}
