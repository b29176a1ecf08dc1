// Minimal bodies of the operations the message layer calls in subsystems not built yet: nothing
// to show, nothing to create, no window open.

#include "messages/not_yet_built.h"

void CompactPlayerIndexTables(int) {}
void MovePlayerIndexSide(int, int) {}
bool AreHeroScreensOpen() {
    return false;
}
void NotifyPopupOfHostChange() {}
