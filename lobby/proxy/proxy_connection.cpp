/*
 * Runs the client's side of a three-step handshake over one transport object, then carries queued
 * requests over the same link. Login opens the first connection; after that Poll drives
 * everything: it sends from the queue, pumps the transport and passes each recognised answer to
 * its handling method, which sends the next step, completes the handshake or disconnects. The
 * state field ties the parts together: it holds requests back, ends the receive loop and shows the
 * owner whether the link is up. Unless Poll is called regularly, neither the handshake nor a
 * queued request moves on.
 */
#include "lobby/proxy/proxy_connection.h"

#include <cstdio>
#include <cstring>

#include "lobby/elements/debug_hook.h"
#include "lobby/elements/message_class.h"
#include "lobby/trace/trace_log.h"
#include "lobby/transport/stopwatch.h"

namespace {

constexpr std::uint8_t TypeSuccess = 38;
constexpr std::uint8_t TypeFailure = 39;
constexpr std::uint8_t TypeLogin = 102;
constexpr std::uint8_t TypeJoinWaitModule = 93;
constexpr std::uint8_t TypeLoginWaitModule = 77;
// Passed as the level of each trace line, so a trace whose own level is below 5 records nothing
// from here.
constexpr std::int32_t TraceCategory = 5;

// The buffer must hold length + 1 bytes, because length leaves out the terminator: with length 15
// a text of 15 characters is accepted and ends at index 15, while one of 16 is refused rather than
// cut.
bool TextInto(const clDataList& list, std::uint32_t index, char* buffer, std::size_t length) {
    clDataStr* element = nullptr;
    if (!list.StringElementAt(index, element) || element == nullptr) return false;
    if (element->Length() > length) return false;
    std::memcpy(buffer, element->Text(), element->Length());
    buffer[element->Length()] = '\0';
    return true;
}

}  // namespace

clProxyConnection* clProxyConnection::Create(const char* host, std::uint16_t port,
                                             clProxyHandler* handler, std::uint16_t proxyId) {
    clProxyConnection* connection = new clProxyConnection(port, handler, proxyId);
    if (connection == nullptr) return nullptr;
    connection->transport_ =
        clTransportConnection::Create(TransportFlagsTcpOnly, ProxyKeepAliveSeconds, ProxyModuleHigh,
                                      ProxyModuleLow, ProxyReceiveTimeoutSeconds);
    // transport_ is still null here, so the destructor run by this delete has no transport to
    // free.
    if (connection->transport_ == nullptr) {
        delete connection;
        return nullptr;
    }
    // A null host becomes an empty string and a longer one is cut at 131 characters, which leaves
    // the last byte of host_ for the terminator.
    const std::size_t kept = host != nullptr ? strnlen(host, ProxyHostLength) : 0;
    if (kept > 0) std::memcpy(connection->host_, host, kept);
    connection->host_[kept] = '\0';
    return connection;
}

clProxyConnection::~clProxyConnection() {
    pending_.DeleteAll();
    delete transport_;
}

// The text lands in the tag position and the host at the end, as in "[time] [Disconnected] [PROXY]
// [host]". host_ keeps the first proxy's address after the hand-over, so lines about the wait
// module show it too.
void clProxyConnection::Trace(const char* text) {
    if (trace_ != nullptr) trace_->TraceText(TraceCategory, "PROXY", "", text, host_);
}

bool clProxyConnection::Login(const char* name, const char* key) {
    if (!transport_->Connect(host_, port_, 0)) {
        char text[200];
        std::snprintf(text, sizeof text, "Connection to proxy @ %s:%d failed", host_, port_);
        Trace(text);
        return false;
    }
    clDataList body;
    if (!body.AddString(name != nullptr ? name : "") ||
        !body.AddString(key != nullptr ? key : "") ||
        !transport_->SendServiceMessage(TypeLogin, ProxyModuleHigh, ProxyModuleLow, &body)) {
        return false;
    }
    // Set only once LOGIN has been handed to the transport; until then Poll returns at once and
    // reads nothing.
    state_ = 1;
    return true;
}

// Only queues the message; a later SendPending puts it on the wire. The body is (code, number,
// arguments), the same layout Poll expects of incoming request-type messages, so the number can
// pair a reply with its request.
std::uint32_t clProxyConnection::Request(std::uint16_t code, const clDataList& arguments) {
    const std::uint32_t number = nextRequest_;
    clProxyMessage* message = new clProxyMessage(ProxyRequestType);
    if (message == nullptr) return 0;
    if (!message->body.AddInt(code) || !message->body.AddInt(static_cast<std::int32_t>(number)) ||
        !message->body.AddList(arguments) || !pending_.Append(message)) {
        return 0;  // Append deletes the message when it fails
    }
    // The number advances only after the message is queued, so a failed call uses none up, and 0
    // stays free to mean failure.
    ++nextRequest_;
    return number;
}

// Walks from the front and stops at the first failed send. That message and those behind it stay
// queued in order, and the next Poll tries them again.
bool clProxyConnection::SendPending() {
    for (auto position = pending_.Begin(); position != pending_.End();) {
        clProxyMessage* message = *position;
        // Requests need the wait module's login, so they are stepped over, not dropped, while the
        // handshake runs.
        if (message->type == ProxyRequestType && state_ != 2) {
            ++position;
            continue;
        }
        if (!transport_->SendServiceMessage(static_cast<std::uint8_t>(message->type),
                                            ProxyModuleHigh, ProxyModuleLow, &message->body)) {
            return false;
        }
        position = pending_.DeleteAt(position);
    }
    return true;
}

// Leaves pending_ alone, so requests queued before the switch to the wait module survive it.
void clProxyConnection::Disconnect() {
    LobbyDebugPrint("Disconnecting");
    transport_->Disconnect();
    state_ = 0;
}

bool clProxyConnection::Poll(std::uint32_t budgetMs) {
    StartStopwatch();
    if (state_ == 0) return false;
    // Runs before answers are read, so requests held during the handshake go out in the Poll after
    // the one that completes it.
    SendPending();
    if (!transport_->Pump()) {
        Disconnect();
        return false;
    }
    // The budget is tested between messages, so one slow handler can overrun it, and a budget of 0
    // still sends and pumps but handles no message. The state test ends the loop when an answer
    // has closed the link; that call still returns true and the next one returns false.
    while (ElapsedMs() < budgetMs && state_ != 0) {
        clMessage* message = transport_->NextMessage();
        if (message == nullptr) break;
        clRNMessage* service = dynamic_cast<clRNMessage*>(message);
        if (service != nullptr) {
            if (trace_ != nullptr)
                trace_->TraceMessage(TraceCategory, "PROXY", "", "RCV", *service);
            const clDataList& body = service->Body();
            const clData* first = body.ElementAt(0);
            const clData* second = body.ElementAt(1);
            // An answer is typed 38 or 39 and holds a one-byte binary element, naming the request
            // it answers, then a result list. Type 38 with byte 102 therefore means that LOGIN
            // succeeded. The element types are tested before the casts, which would otherwise read
            // the wrong class.
            if ((service->Type() == TypeSuccess || service->Type() == TypeFailure) &&
                first != nullptr && first->Type() == DataTypeBin &&
                static_cast<const clDataBin*>(first)->Size() == 1 && second != nullptr &&
                second->Type() == DataTypeList) {
                const std::uint8_t answered = static_cast<const clDataBin*>(first)->Bytes()[0];
                const auto& results = *static_cast<const clDataList*>(second);
                if (answered == TypeLogin) OnLoginAnswer(service->Type(), results);
                if (answered == TypeJoinWaitModule) OnJoinAnswer(service->Type(), results);
                if (answered == TypeLoginWaitModule) OnWaitLoginAnswer(service->Type(), results);
            } else if (service->Type() == ProxyRequestType) {
                std::int32_t code = 0;
                std::int32_t number = 0;
                clDataList list;
                if (body.ReadInt32(0, code) && body.ReadInt32(1, number) &&
                    body.ReadList(2, list) && handler_ != nullptr) {
                    handler_->ProxyMessage(proxyId_, static_cast<std::uint16_t>(code),
                                           static_cast<std::uint32_t>(number), list);
                }
            }
        }
        // The result lists given to the answer methods live inside this message, so it may be
        // freed only after they return.
        delete message;
    }
    return true;
}

void clProxyConnection::OnLoginAnswer(std::uint8_t status, const clDataList& results) {
    if (status == TypeSuccess) {
        if (handler_ != nullptr) handler_->LoginAnswered(proxyId_, status, results);
        clDataList empty;
        transport_->SendServiceMessage(TypeJoinWaitModule, ProxyModuleHigh, ProxyModuleLow, &empty);
        return;
    }
    // Stays 0 in the trace line when the results do not start with a readable number.
    std::int32_t error = 0;
    results.ReadInt32(0, error);
    char text[64];
    std::snprintf(text, sizeof text, "RNFAIL when receiving LOGIN (%d)", static_cast<int>(error));
    Trace(text);
    // Disconnecting first means the handler already sees State() as 0 when it is told of the
    // failure.
    Disconnect();
    if (handler_ != nullptr) handler_->LoginAnswered(proxyId_, TypeFailure, results);
}

void clProxyConnection::OnJoinAnswer(std::uint8_t status, const clDataList& results) {
    if (status != TypeSuccess) {
        std::int32_t error = 0;
        results.ReadInt32(0, error);
        char text[64];
        std::snprintf(text, sizeof text, "RNFAIL when receiving JOINWAITMODULE (%d)",
                      static_cast<int>(error));
        Trace(text);
        Disconnect();
        if (handler_ != nullptr) handler_->JoinWaitModuleAnswered(proxyId_, TypeFailure, results);
        return;
    }
    // The handler hears of success before the ticket and address are checked, so this call does
    // not yet mean that the wait module can be reached.
    if (handler_ != nullptr) handler_->JoinWaitModuleAnswered(proxyId_, status, results);
    // The same transport object is used for the wait module, so the proxy link is closed before
    // Connect is called again. It also sets state_ to 0, which is what remains if the results are
    // refused below.
    Disconnect();
    char ticket[ProxyTicketLength + 1];
    char host[ProxyHostLength + 1];
    std::int32_t port = 0;
    // A ticket or host longer than its field is refused like a missing one.
    if (!TextInto(results, 0, ticket, ProxyTicketLength) ||
        !TextInto(results, 1, host, ProxyHostLength) || !results.ReadInt32(2, port)) {
        return;
    }
    if (!transport_->Connect(host, static_cast<std::uint16_t>(port), 0)) {
        // The longest text fits: 27 characters before the host, 131 of host, a colon, up to 11 for
        // the port and 7 after it make 177.
        char text[200];
        std::snprintf(text, sizeof text, "Connection to proxy wait @ %s:%d failed", host,
                      static_cast<int>(port));
        Trace(text);
        state_ = 0;
        return;
    }
    // Back to 1 so that Poll keeps reading, now from the wait module, while requests stay held.
    state_ = 1;
    Trace("Connected to wait module... Logging in...");
    clDataList body;
    if (body.AddString(ticket)) {
        transport_->SendServiceMessage(TypeLoginWaitModule, ProxyModuleHigh, ProxyModuleLow, &body);
    }
}

void clProxyConnection::OnWaitLoginAnswer(std::uint8_t status, const clDataList& results) {
    if (status != TypeSuccess) {
        Disconnect();
        if (handler_ != nullptr) handler_->LoginWaitModuleAnswered(proxyId_, TypeFailure, results);
        return;
    }
    if (handler_ != nullptr) handler_->LoginWaitModuleAnswered(proxyId_, status, results);
    // From here SendPending lets requests through. The handler was called just before, while
    // State() still answered 1.
    state_ = 2;
    LobbyDebugPrint("Logged in to proxy system");
}
