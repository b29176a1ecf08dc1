// clProxyManager: the proxies that carry the services the client uses, as the router named them;
// it asks the router to let the client join one, starts its handshake, routes requests to it,
// polls it, and queues local notices when no proxy serves a service (200) or a joined proxy is
// lost (201).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"
#include "lobby/proxy/proxy_connection.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/server_connection.h"

constexpr std::size_t ProxyServiceNameLength = 32;
constexpr std::size_t ProxyClientNameLength = 15;
constexpr std::size_t ProxyClientKeyLength = 32;
constexpr std::size_t ProxyRecordHostLength = 128;
constexpr std::uint16_t ProxyNoticeNoProxy = 200;
constexpr std::uint16_t ProxyNoticeLost = 201;

class ProxyEntry : public virtual ExtAlloc::OverrideAllocOperators {
public:
    ProxyEntry(std::uint16_t key, const char* name, std::uint16_t a, std::uint16_t b);
    virtual ~ProxyEntry() = default;
    bool Matches(const char* name, std::uint16_t a, std::uint16_t b) const;
    std::uint16_t key;
    char name[ProxyServiceNameLength + 1] = {};
    std::uint16_t a;
    std::uint16_t b;
    bool joined = false;
};

class ProxyRecord : public virtual ExtAlloc::OverrideAllocOperators {
public:
    ProxyRecord() = default;
    virtual ~ProxyRecord() { delete connection; }
    char host[ProxyRecordHostLength + 1] = {};
    std::uint16_t port = 0;
    std::uint8_t state = 0;  // 0 known, 1 join requested, 2 logged in
    clProxyConnection* connection = nullptr;
    clPointerMap<std::uint16_t, ProxyEntry*> entries;
    std::uint16_t currentEntry = 0;
};

class clProxyManager : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clProxyManager(CConnection* router, clProxyHandler* handler, const char* clientName,
                   const char* clientKey);
    virtual ~clProxyManager();
    clProxyManager(const clProxyManager&) = delete;
    clProxyManager& operator=(const clProxyManager&) = delete;

    bool AddProxy(std::uint16_t proxyId, const char* host, std::uint16_t port);
    bool AddEntry(std::uint16_t proxyId, const char* name, std::uint16_t a, std::uint16_t b);
    bool RemoveProxy(std::uint16_t proxyId);
    std::uint16_t FindProxyOfEntry(const char* name, std::uint16_t a, std::uint16_t b);
    std::uint16_t FindActiveProxyOfEntry(const char* name, std::uint16_t a, std::uint16_t b);
    std::uint16_t FindEntry(std::uint16_t proxyId, const char* name, std::uint16_t a,
                            std::uint16_t b);
    bool GetCurrentEntryName(std::uint16_t proxyId, char* out);  // out: 33 bytes
    bool IsEntryJoined(const char* name, std::uint16_t a, std::uint16_t b);
    void MarkEntryJoined(std::uint16_t proxyId, std::uint16_t key);
    bool RequestJoin(const char* name, std::uint16_t a, std::uint16_t b);
    bool OnJoinFailed(std::uint16_t proxyId, std::int32_t error);
    bool LoginProxy(std::uint16_t proxyId);
    void SetProxyLoggedIn(std::uint16_t proxyId);
    std::uint32_t SendRequest(const char* name, std::uint16_t a, std::uint16_t b,
                              std::uint16_t code, const clDataList& arguments);
    int PollProxy(const char* name, std::uint16_t a, std::uint16_t b, std::uint32_t budgetMs);
    void DropProxyOfEntry(const char* name, std::uint16_t a, std::uint16_t b);
    QueuedMessage* TakeNotice();
    void ForgetRouter() { router_ = nullptr; }

    // Queues a notice (code, (name, a, b)) for the module.
    void QueueNotice(std::uint16_t proxyId, std::uint16_t code, const char* name, std::uint16_t a,
                     std::uint16_t b);
    ProxyRecord* Proxy(std::uint16_t proxyId) const { return proxies_.Find(proxyId); }

private:
    class Notice : public virtual ExtAlloc::OverrideAllocOperators {
    public:
        explicit Notice(std::uint16_t proxyId) : proxyId(proxyId) {}
        virtual ~Notice() = default;
        std::uint16_t proxyId;
        clDataList body;
    };
    // Drops a logged-in proxy: its queued notices go, one lost notice per joined entry is queued.
    void DropLost(std::uint16_t proxyId, bool disconnect);

    std::uint16_t nextEntryKey_ = 1;
    CConnection* router_;
    clProxyHandler* handler_;
    clPointerList<Notice*> notices_;
    clPointerMap<std::uint16_t, ProxyRecord*> proxies_;
    char clientName_[ProxyClientNameLength + 1] = {};
    char clientKey_[ProxyClientKeyLength + 1] = {};
};
