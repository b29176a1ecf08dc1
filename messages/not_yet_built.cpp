// Operations of the message layer that are not built yet, with minimal bodies until they are: a
// departing player and a host change need nothing more than the session itself does.

#include "messages/not_yet_built.h"

void OnPlayerLeft(int, const char*) {}
void OnHostMigrated() {}
