#include "lobby/transport/server_connection.h"

#include <cstring>

#include "lobby/elements/message_class.h"

CConnection::~CConnection() {
    Disconnect();
}

bool CConnection::Connect(const char* host, std::uint32_t port, std::uint8_t moduleValue,
                          std::uint32_t keepAliveSeconds, std::uint32_t identifier,
                          std::uint32_t extraValue) {
    Disconnect();
    const std::uint16_t port16 = static_cast<std::uint16_t>(port & 0xFFFF);
    bool connected = false;
    transport_ =
        clTransportConnection::Create(TransportFlagsTcpOnly, keepAliveSeconds, ConnectionModuleHigh,
                                      moduleValue, ConnectionReceiveTimeoutSeconds);
    if (transport_ != nullptr) connected = transport_->Connect(host, port16, 0);
    const std::size_t length = host != nullptr ? strnlen(host, sizeof host_ - 1) : 0;
    if (length > 0) std::memcpy(host_, host, length);
    host_[length] = '\0';
    identifier_ = identifier;
    port_ = port16;
    extraValue_ = extraValue;
    return connected;
}

void CConnection::Disconnect() {
    delete transport_;
    transport_ = nullptr;
}

bool CConnection::IsConnected() {
    return transport_ != nullptr && transport_->Pump();
}

bool CConnection::Send(std::uint8_t type, std::uint8_t moduleValue, const clDataList& list) {
    if (transport_ == nullptr) return false;
    clRNMessage* message = clRNMessage::Create(type, 0, ConnectionModuleHigh, moduleValue, &list);
    if (message == nullptr) return false;
    const bool queued = transport_->QueueMessage(*message);
    delete message;
    return queued;
}

QueuedMessage* CConnection::Receive() {
    if (transport_ == nullptr) return nullptr;
    for (;;) {
        clMessage* message = transport_->NextMessage();
        if (message == nullptr) return nullptr;
        // Only service messages have a body for the modules; a relay frame on this link has no
        // reader, so it is dropped instead of being taken for one.
        clRNMessage* service = dynamic_cast<clRNMessage*>(message);
        const bool isService = service != nullptr;
        // The body moves into the queued message: a large list is never copied.
        QueuedMessage* queued =
            isService ? QueuedMessage::CreateTaking(service->Type(), service->Body(), identifier_)
                      : nullptr;
        delete message;
        if (isService) return queued;  // null only when the memory ran out
    }
}
