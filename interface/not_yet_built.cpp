// Minimal bodies of the interface's operations that are not built yet.
#include "interface/not_yet_built.h"

void LoadSpellTexts() {}
void LoadOptionsDialogTexts() {}
void SetTooltipLevel(uint16_t) {}
