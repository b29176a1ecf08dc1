// Operations of the lobby and persistent-data protocols.
// Until those protocols are built each answers as a module with nothing to do: start-up steps
// report that they are not available, queries find nothing, requests are not sent, and an answer
// taken from a queue is dropped without a callback.
#include "lobby/client/service_modules.h"

// ---- lobby module ----

// Not built yet: the lobby login cannot be sent, so neither step may report success.
bool LobbyModule::Connect(CConnection* /*router*/, CMsgQueue* /*queue*/, const char* /*playerName*/,
                          const char* /*localAddress*/, const char* /*localNetmask*/) {
    return false;
}

bool LobbyModule::SendLobbyLogin(const char* /*gameIds*/, bool /*flag*/) {
    return false;
}

bool LobbyModule::Disconnect() {
    router_ = nullptr;
    queue_ = nullptr;
    return true;
}

void LobbyModule::ForgetRouter() {
    router_ = nullptr;
}
bool LobbyModule::ServerListFailed() {
    return false;
}
void LobbyModule::CheckLostServers() {}
QueuedMessage* LobbyModule::ReceiveLobbyMessage() {
    return nullptr;
}
void LobbyModule::OnLobbyServerJoinAnswer() {}
void LobbyModule::OnLobbyServerRemoved() {}
void LobbyModule::OnLobbyServerLoginAnswer() {}
bool LobbyModule::Dispatch(std::uint16_t /*code*/) {
    return false;
}

bool LobbyModule::Join(std::uint32_t, std::uint32_t, const char*, std::uint32_t) {
    return false;
}
bool LobbyModule::JoinRoom(std::uint32_t, std::uint32_t, const char*, std::uint32_t, const char*,
                           std::uint32_t) {
    return false;
}
bool LobbyModule::LeaveGroup(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::CreateRoom(std::uint32_t, std::uint32_t, const char*, const char*, std::uint32_t,
                             std::uint32_t, std::uint32_t, const void*, std::uint32_t, const char*,
                             const char*, const char*) {
    return false;
}
bool LobbyModule::StartMatch(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::FinishMatch(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::KickPlayer(std::uint32_t, std::uint32_t, const char*, const char*) {
    return false;
}
bool LobbyModule::GameReady(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const char*,
                            std::uint32_t) {
    return false;
}
bool LobbyModule::GameFinished(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::GameConnected(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::StartGame(std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::RequestGroupInfo(std::uint32_t, std::uint32_t, std::uint32_t) {
    return false;
}
bool LobbyModule::BanPlayer(std::uint32_t, std::uint32_t, const char*, const char*) {
    return false;
}
bool LobbyModule::SetMemberData(const void*, std::uint32_t) {
    return false;
}
bool LobbyModule::SendMatchResults(std::uint32_t, std::uint32_t, const clDataList&) {
    return false;
}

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
