// The online front end's operations that are not built yet: they do nothing.
#include "online/not_yet_built.h"

namespace online {

void StartReconnectWatcher() {}

}  // namespace online
