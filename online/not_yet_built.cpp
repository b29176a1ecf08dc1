// The online screens that are not built yet: none is ever open, nothing is shown in them, and an
// action they would take answers that it did not happen.
#include "online/not_yet_built.h"

namespace online {

bool IsGameRoomOpen() {
    return false;
}
void StartReconnectWatcher() {}
void AddOnlineChatLine(bool, const char*) {}
void OpenCountryChoice(const char*, const CountryList*, void (*)(const char*)) {}

void OpenGameRoomAgain(bool) {}
void SendGameFinished() {}

}  // namespace online
