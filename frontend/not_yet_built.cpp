// Operations of the front end that are not built yet, with minimal bodies until they are: a
// screen that does not exist answers that it cannot be opened, and until the set-up exists there is
// one player, index 0, playing side 0 (session player index i plays side i).

#include "frontend/not_yet_built.h"

void ReturnToOnlineLobby() {}
// Until the online front end exists no game is arranged through it.
OnlineGameFlags GetOnlineGameFlags() {
    return {};
}
