// The friends and session modules. Nothing the game calls reaches either: the friends module has
// no request, and nothing starts the session module, so it never joins an arena, receives nothing
// and fires nothing. Both keep only what the client's structure needs.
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

bool SessionModule::IsRunning() {
    return running_;
}
QueuedMessage* SessionModule::ReceiveArenaMessage() {
    return nullptr;
}
void SessionModule::OnJoinArenaAnswer() {}
void SessionModule::OnArenaNew() {}
void SessionModule::OnArenaRemoved() {}
void SessionModule::OnLoginArenaAnswer() {}
void SessionModule::AnswerPing() {}
