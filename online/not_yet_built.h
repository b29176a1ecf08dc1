// Operations of the online front end that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

namespace online {

// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();

}  // namespace online
