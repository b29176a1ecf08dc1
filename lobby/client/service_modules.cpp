// The modules' ownership: each creates its dispatcher and deletes it, with the message it was
// reading, when it goes.
#include "lobby/client/service_modules.h"

FriendsModule::FriendsModule() : callbacks_(new clFriendsCB()) {}

FriendsModule::~FriendsModule() {
    delete current_;
    delete callbacks_;
}

bool FriendsModule::Attach(CConnection* connection, CMsgQueue* queue) {
    if (connection_ != nullptr) return false;
    connection_ = connection;
    queue_ = queue;
    return true;
}

bool FriendsModule::Detach() {
    connection_ = nullptr;
    queue_ = nullptr;
    return true;
}

SessionModule::SessionModule(CMsgQueue* queue) : queue_(queue), callbacks_(new clSessionCB()) {}

SessionModule::~SessionModule() {
    delete current_;
    delete callbacks_;
}

void SessionModule::ArenasFailed() {
    running_ = false;
    if (callbacks_ != nullptr) callbacks_->ArenasFailed();
}

LobbyModule::LobbyModule() : callbacks_(new clLobbyCB()) {}

LobbyModule::~LobbyModule() {
    delete current_;
    delete callbacks_;
}

PersistentModule::PersistentModule() : callbacks_(new clPersistentCB()) {}

PersistentModule::~PersistentModule() {
    delete current_;
    delete callbacks_;
}
