// Receivers of the answers that come back through the persistent-data service's proxies.
//
// clProxyHandler is what a proxy connection reports to: the three answers of its log-in
// handshake and every answer to a numbered request. CProxyHandler, the client's own, turns each
// into a queued message of type 204 in the client's persistent queue, shaped like an answer that
// came over the router: [status text, [code text, [results..., proxy id or request number]]].
#pragma once

#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/typed_element.h"

class clProxyHandler : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clProxyHandler() = default;
    // The proxy's LOGIN, JOINWAITMODULE and the wait module's LOGINWAITMODULE were answered with
    // `status` (38 or 39) and `results`.
    virtual void LoginAnswered(std::uint16_t /*proxyId*/, std::uint8_t /*status*/,
                               const clDataList& /*results*/) {}
    virtual void JoinWaitModuleAnswered(std::uint16_t /*proxyId*/, std::uint8_t /*status*/,
                                        const clDataList& /*results*/) {}
    virtual void LoginWaitModuleAnswered(std::uint16_t /*proxyId*/, std::uint8_t /*status*/,
                                         const clDataList& /*results*/) {}
    // An answer or notice to a numbered request; element 0 of `list` is the status as text.
    virtual void ProxyMessage(std::uint16_t proxyId, std::uint16_t code,
                              std::uint32_t requestNumber, const clDataList& list) = 0;
};

class CProxyHandler : public clProxyHandler {
public:
    void LoginAnswered(std::uint16_t proxyId, std::uint8_t status,
                       const clDataList& results) override;
    void JoinWaitModuleAnswered(std::uint16_t proxyId, std::uint8_t status,
                                const clDataList& results) override;
    void LoginWaitModuleAnswered(std::uint16_t proxyId, std::uint8_t status,
                                 const clDataList& results) override;
    void ProxyMessage(std::uint16_t proxyId, std::uint16_t code, std::uint32_t requestNumber,
                      const clDataList& list) override;
};
