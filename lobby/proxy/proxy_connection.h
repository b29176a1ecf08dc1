// clProxyConnection: the client's link to one proxy of the persistent-data service. It logs in to
// the proxy, is handed on to a wait module, logs in there, and from then on sends numbered
// requests; answers go to a clProxyHandler. Requests made before the handshake ends wait and go
// out in order once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"
#include "lobby/transport/proxy_handler.h"
#include "lobby/transport/transport_connection.h"

class TraceLog;

constexpr std::uint8_t ProxyModuleHigh = 8;
constexpr std::uint8_t ProxyModuleLow = 11;
constexpr std::uint32_t ProxyKeepAliveSeconds = 30;
constexpr std::uint32_t ProxyReceiveTimeoutSeconds = 180;
constexpr std::uint8_t ProxyRequestType = 204;
// Longest wait ticket and wait-module host accepted from a proxy; longer ones refuse the answer.
constexpr std::size_t ProxyTicketLength = 15;
constexpr std::size_t ProxyHostLength = 131;

class clProxyMessage : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit clProxyMessage(std::uint16_t type) : type(type) {}
    virtual ~clProxyMessage() = default;
    std::uint16_t type;
    clDataList body;
};

class clProxyConnection : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // Null when the memory cannot be had.
    static clProxyConnection* Create(const char* host, std::uint16_t port, clProxyHandler* handler,
                                     std::uint16_t proxyId);
    virtual ~clProxyConnection();
    clProxyConnection(const clProxyConnection&) = delete;
    clProxyConnection& operator=(const clProxyConnection&) = delete;

    // Connects to the proxy and sends LOGIN (name, key); true when connected.
    bool Login(const char* name, const char* key);
    // Queues a request (code, number, copy of `arguments`) and returns its number, counted from 1.
    std::uint32_t Request(std::uint16_t code, const clDataList& arguments);
    // Sends what may go, pumps the link, then hands received answers to the handler while the
    // budget lasts. False when not running or the link just failed.
    bool Poll(std::uint32_t budgetMs);
    void Disconnect();

    std::uint8_t State() const { return state_; }
    std::uint16_t ProxyId() const { return proxyId_; }
    std::uint32_t PendingCount() const { return pending_.Count(); }
    void SetTraceLog(TraceLog* trace) { trace_ = trace; }

private:
    clProxyConnection(std::uint16_t port, clProxyHandler* handler, std::uint16_t proxyId)
        : port_(port), handler_(handler), proxyId_(proxyId) {}
    bool SendPending();
    void OnLoginAnswer(std::uint8_t status, const clDataList& results);
    void OnJoinAnswer(std::uint8_t status, const clDataList& results);
    void OnWaitLoginAnswer(std::uint8_t status, const clDataList& results);
    void Trace(const char* text);

    clTransportConnection* transport_ = nullptr;
    char host_[ProxyHostLength + 1] = {};
    std::uint16_t port_;
    std::uint8_t state_ = 0;  // 0 not connected, 1 logging in, 2 logged in to the wait module
    clProxyHandler* handler_;
    std::uint32_t nextRequest_ = 1;
    clPointerList<clProxyMessage*> pending_;
    TraceLog* trace_ = nullptr;
    std::uint16_t proxyId_;
};
