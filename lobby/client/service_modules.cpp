// The modules' ownership: each creates its dispatcher and deletes it, with the message it was
// reading, when it goes.
#include "lobby/client/service_modules.h"

#include "lobby/modules/lobby_server_list.h"
#include "lobby/proxy/proxy_manager.h"

LobbyModule::LobbyModule() : callbacks_(new clLobbyCB()) {}

LobbyModule::~LobbyModule() {
    delete current_;
    delete callbacks_;
    delete servers_;
}

PersistentModule::PersistentModule() : callbacks_(new clPersistentCB()) {}

PersistentModule::~PersistentModule() {
    delete manager_;
    delete current_;
    delete callbacks_;
}
