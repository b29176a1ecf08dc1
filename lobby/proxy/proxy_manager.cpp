/*
 * Keeps a table of proxies, each with the services it carries and its own connection, and finds
 * the right proxy from a service's name and two numbers. A record moves from known to join
 * requested when the router has been sent the join, and to logged in when the owner reports it;
 * the owner also starts the login in between. Requests and polling reach only records in the last
 * two states. Lost or absent proxies are reported through a local notice queue, which the owner
 * empties. Throughout, 0 as a proxy id or entry key means that none was found.
 */
#include "lobby/proxy/proxy_manager.h"

#include <cstring>

namespace {

constexpr std::uint8_t TypeProxy = 204;
constexpr std::uint8_t RouterModule = 1;
constexpr std::int32_t JoinSubType = 2;

// The buffer needs length + 1 bytes. Text that is too long is cut, not refused: 40 characters with
// length 32 leave 32 and a terminator at index 32. Null gives an empty string.
void CopyCut(char* buffer, std::size_t length, const char* text) {
    const std::size_t kept = text != nullptr ? strnlen(text, length) : 0;
    if (kept > 0) std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
}

}  // namespace

ProxyEntry::ProxyEntry(std::uint16_t key, const char* serviceName, std::uint16_t a, std::uint16_t b)
    : key(key), a(a), b(b) {
    CopyCut(name, ProxyServiceNameLength, serviceName);
}

// All three parts must agree, so the same name with a different a or b is a separate entry.
bool ProxyEntry::Matches(const char* serviceName, std::uint16_t wantedA,
                         std::uint16_t wantedB) const {
    return serviceName != nullptr && std::strcmp(name, serviceName) == 0 && a == wantedA &&
           b == wantedB;
}

clProxyManager::clProxyManager(CConnection* router, clProxyHandler* handler, const char* clientName,
                               const char* clientKey)
    : router_(router), handler_(handler) {
    CopyCut(clientName_, ProxyClientNameLength, clientName);
    CopyCut(clientKey_, ProxyClientKeyLength, clientKey);
}

clProxyManager::~clProxyManager() {
    // DropLost erases from the map being walked, which makes the iterator unusable, so the walk
    // restarts after each drop. Every round removes one logged-in proxy, so the loop ends: three
    // of them take three rounds and a last one that finds none.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto position = proxies_.Begin(); position != proxies_.End(); ++position) {
            if (position->second->state == 2) {
                DropLost(position->first, true);  // erases the record: start the walk again
                dropped = true;
                break;
            }
        }
    }
    proxies_.DeleteAll();
    // Cleared last, because the drops above queue lost notices that nobody will collect any more.
    notices_.DeleteAll();
}

bool clProxyManager::AddProxy(std::uint16_t proxyId, const char* host, std::uint16_t port) {
    // A known id is refused, leaving the existing record, its entries and its connection as they
    // are.
    if (proxies_.Find(proxyId) != nullptr) return false;
    ProxyRecord* record = new ProxyRecord();
    if (record == nullptr) return false;
    CopyCut(record->host, ProxyRecordHostLength, host);
    record->port = port;
    // Uses the host already cut to 128 characters, which fits the connection's own limit of 131.
    record->connection = clProxyConnection::Create(record->host, port, handler_, proxyId);
    if (record->connection == nullptr) {
        delete record;
        return false;
    }
    return proxies_.Insert(proxyId, record);
}

bool clProxyManager::AddEntry(std::uint16_t proxyId, const char* name, std::uint16_t a,
                              std::uint16_t b) {
    ProxyRecord* record = proxies_.Find(proxyId);
    // Refuses an unknown proxy as well as an entry this proxy already has; another proxy may carry
    // the same service.
    if (record == nullptr || FindEntry(proxyId, name, a, b) != 0) return false;
    // Keys are drawn from one counter for all proxies and start at 1, which lets FindEntry answer
    // 0 for no match.
    const std::uint16_t key = nextEntryKey_++;
    ProxyEntry* entry = new ProxyEntry(key, name, a, b);
    return entry != nullptr && record->entries.Insert(key, entry);
}

bool clProxyManager::RemoveProxy(std::uint16_t proxyId) {
    if (proxies_.Find(proxyId) == nullptr) return false;
    proxies_.DeleteKey(proxyId);
    return true;
}

// Looks at proxies in any state, as RequestJoin needs one that has not been joined yet. If several
// carry the service, the first in the map's order is taken.
std::uint16_t clProxyManager::FindProxyOfEntry(const char* name, std::uint16_t a, std::uint16_t b) {
    for (auto position = proxies_.Begin(); position != proxies_.End(); ++position) {
        if (FindEntry(position->first, name, a, b) != 0) return position->first;
    }
    return 0;
}

// Skips proxies in state 0, so a service is found here only after a join was requested for its
// proxy and has not been reported as failed.
std::uint16_t clProxyManager::FindActiveProxyOfEntry(const char* name, std::uint16_t a,
                                                     std::uint16_t b) {
    for (auto position = proxies_.Begin(); position != proxies_.End(); ++position) {
        const std::uint8_t state = position->second->state;
        if ((state == 1 || state == 2) && FindEntry(position->first, name, a, b) != 0) {
            return position->first;
        }
    }
    return 0;
}

std::uint16_t clProxyManager::FindEntry(std::uint16_t proxyId, const char* name, std::uint16_t a,
                                        std::uint16_t b) {
    ProxyRecord* record = proxies_.Find(proxyId);
    if (record == nullptr) return 0;
    for (auto position = record->entries.Begin(); position != record->entries.End(); ++position) {
        if (position->second->Matches(name, a, b)) return position->first;
    }
    return 0;
}

// currentEntry is 0 until RequestJoin succeeds, and no entry is found under it, so the answer is
// false and out stays untouched.
bool clProxyManager::GetCurrentEntryName(std::uint16_t proxyId, char* out) {
    ProxyRecord* record = proxies_.Find(proxyId);
    ProxyEntry* entry = record != nullptr ? record->entries.Find(record->currentEntry) : nullptr;
    if (entry == nullptr) return false;
    CopyCut(out, ProxyServiceNameLength, entry->name);
    return true;
}

bool clProxyManager::IsEntryJoined(const char* name, std::uint16_t a, std::uint16_t b) {
    const std::uint16_t proxyId = FindActiveProxyOfEntry(name, a, b);
    if (proxyId == 0) return false;
    ProxyEntry* entry = proxies_.Find(proxyId)->entries.Find(FindEntry(proxyId, name, a, b));
    return entry != nullptr && entry->joined;
}

void clProxyManager::MarkEntryJoined(std::uint16_t proxyId, std::uint16_t key) {
    ProxyRecord* record = proxies_.Find(proxyId);
    ProxyEntry* entry = record != nullptr ? record->entries.Find(key) : nullptr;
    if (entry != nullptr) entry->joined = true;
}

void clProxyManager::QueueNotice(std::uint16_t proxyId, std::uint16_t code, const char* name,
                                 std::uint16_t a, std::uint16_t b) {
    // The body becomes (code, (name, a, b)), for example (200, ("chat", 1, 2)) when no proxy
    // carries that service.
    Notice* notice = new Notice(proxyId);
    if (notice == nullptr) return;
    clDataList service;
    if (service.AddString(name) && service.AddInt(a) && service.AddInt(b) &&
        notice->body.AddInt(code) && notice->body.AddList(service)) {
        notices_.Append(notice);
    } else {
        delete notice;
    }
}

bool clProxyManager::RequestJoin(const char* name, std::uint16_t a, std::uint16_t b) {
    const std::uint16_t proxyId = FindProxyOfEntry(name, a, b);
    if (proxyId == 0) {
        // Filed under proxy id 0, so dropping a real proxy later does not remove this notice.
        QueueNotice(0, ProxyNoticeNoProxy, name, a, b);
        return false;
    }
    clDataList arguments;
    clDataList body;
    // The router receives (2, (proxyId)), so proxy 7 gives (2, (7)). The record changes only after
    // a successful send; a failed one leaves the proxy as it was.
    if (router_ == nullptr || !arguments.AddInt(proxyId) || !body.AddInt(JoinSubType) ||
        !body.AddList(arguments) || !router_->Send(TypeProxy, RouterModule, body)) {
        return false;
    }
    ProxyRecord* record = proxies_.Find(proxyId);
    record->currentEntry = FindEntry(proxyId, name, a, b);
    // Marked when the request is sent, not when the router agrees, so joined alone does not prove
    // that the join succeeded.
    MarkEntryJoined(proxyId, record->currentEntry);
    record->state = 1;
    return true;
}

bool clProxyManager::OnJoinFailed(std::uint16_t proxyId, std::int32_t /*error*/) {
    ProxyRecord* record = proxies_.Find(proxyId);
    if (record == nullptr) return false;
    // The entry's joined flag stays set, but IsEntryJoined searches active proxies only and so no
    // longer counts this one.
    record->state = 0;
    return true;
}

bool clProxyManager::LoginProxy(std::uint16_t proxyId) {
    ProxyRecord* record = proxies_.Find(proxyId);
    return record != nullptr && record->connection->Login(clientName_, clientKey_);
}

void clProxyManager::SetProxyLoggedIn(std::uint16_t proxyId) {
    // The manager's own state, separate from the connection's: PollProxy compares the two to
    // notice a lost link.
    if (ProxyRecord* record = proxies_.Find(proxyId)) record->state = 2;
}

// Works from state 1 on, since the connection holds requests until its handshake ends. Returns 0
// when no active proxy carries the service. Numbers are counted per connection, so two proxies can
// both give out 1.
std::uint32_t clProxyManager::SendRequest(const char* name, std::uint16_t a, std::uint16_t b,
                                          std::uint16_t code, const clDataList& arguments) {
    const std::uint16_t proxyId = FindActiveProxyOfEntry(name, a, b);
    if (proxyId == 0) return 0;
    return proxies_.Find(proxyId)->connection->Request(code, arguments);
}

void clProxyManager::DropLost(std::uint16_t proxyId, bool disconnect) {
    ProxyRecord* record = proxies_.Find(proxyId);
    if (record == nullptr) return;
    // Older notices of this proxy go first; done after the next loop, this would also delete the
    // lost notices queued there.
    for (auto position = notices_.Begin(); position != notices_.End();) {
        position = (*position)->proxyId == proxyId ? notices_.DeleteAt(position) : ++position;
    }
    for (auto position = record->entries.Begin(); position != record->entries.End(); ++position) {
        const ProxyEntry* entry = position->second;
        // With one joined entry and one that never was, only the joined one gets a 201 notice.
        if (entry->joined) QueueNotice(proxyId, ProxyNoticeLost, entry->name, entry->a, entry->b);
    }
    if (disconnect) record->connection->Disconnect();
    // Must come last: the record owns the connection and its entries supply the names used above.
    RemoveProxy(proxyId);
}

int clProxyManager::PollProxy(const char* name, std::uint16_t a, std::uint16_t b,
                              std::uint32_t budgetMs) {
    const std::uint16_t proxyId = FindActiveProxyOfEntry(name, a, b);
    if (proxyId == 0) return 0;
    ProxyRecord* record = proxies_.Find(proxyId);
    // Logged in here but 0 in the connection means that the link has gone since. In state 1 a
    // connection at 0 is normal, as the login may not have started, so it is not taken for a loss.
    if (record->state == 2 && record->connection->State() == 0) {
        DropLost(proxyId, false);
        return 0;
    }
    // The result is not needed: a link that fails during this call leaves the connection at 0, and
    // the next call finds that and drops the proxy.
    record->connection->Poll(budgetMs);
    return 1;
}

void clProxyManager::DropProxyOfEntry(const char* name, std::uint16_t a, std::uint16_t b) {
    const std::uint16_t proxyId = FindActiveProxyOfEntry(name, a, b);
    // A proxy still joining is left alone; only a logged-in one is disconnected and reported as
    // lost.
    if (proxyId != 0 && proxies_.Find(proxyId)->state == 2) DropLost(proxyId, true);
}

// Hands notices out oldest first, one per call, and answers null when none is left. They carry
// type 204, the type also used for join requests to the router.
QueuedMessage* clProxyManager::TakeNotice() {
    Notice* notice = notices_.DetachFront();
    if (notice == nullptr) return nullptr;
    QueuedMessage* message = QueuedMessage::CreateTaking(TypeProxy, notice->body, 0);
    delete notice;
    return message;
}
