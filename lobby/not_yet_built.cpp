// Operations of the persistent-data protocol.
// Until those protocols are built each answers as a module with nothing to do: start-up steps
// report that they are not available, queries find nothing, requests are not sent, and an answer
// taken from a queue is dropped without a callback.
#include "lobby/client/service_modules.h"

// ---- persistent-data module ----

// Not built yet: no locate request can go out, so starting is not available.
bool PersistentModule::Start(CConnection* /*router*/, CMsgQueue* /*queue*/,
                             CProxyHandler* /*handler*/, const char* /*playerName*/,
                             const char* /*versionText*/) {
    return false;
}

bool PersistentModule::Stop() {
    return false;
}
void PersistentModule::PollProxy(std::uint32_t /*budget*/) {}
QueuedMessage* PersistentModule::TakeNotice() {
    return nullptr;
}
void PersistentModule::ForgetRouter() {
    router_ = nullptr;
}
bool PersistentModule::OnLocateAnswer() {
    return false;
}
bool PersistentModule::OnJoinAnswer() {
    return false;
}

bool PersistentModule::TakeReply(std::uint16_t code) {
    delete current_;
    current_ = queue_ != nullptr ? queue_->TakeFirstOfType(code) : nullptr;
    return current_ != nullptr;
}

bool PersistentModule::OnModuleLogin() {
    TakeReply(77);
    return false;
}
bool PersistentModule::OnNoProxy() {
    TakeReply(200);
    return false;
}
bool PersistentModule::OnProxyLost() {
    TakeReply(201);
    return false;
}
bool PersistentModule::OnReadAnswer() {
    TakeReply(1025);
    return false;
}
bool PersistentModule::OnWriteAnswer() {
    TakeReply(1026);
    return false;
}

std::uint32_t PersistentModule::ReadPrivate(const char*, const char*, std::int32_t, std::int32_t) {
    return 0;
}
std::uint32_t PersistentModule::WritePrivate(const char*, const char*, std::int32_t, std::int32_t,
                                             const void*, std::uint32_t) {
    return 0;
}
std::uint32_t PersistentModule::ReadPublic(const char*, const char*, std::int32_t, std::int32_t) {
    return 0;
}
std::uint32_t PersistentModule::WritePublic(const char*, const char*, std::int32_t, std::int32_t,
                                            const void*, std::uint32_t) {
    return 0;
}
