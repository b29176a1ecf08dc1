/*
 * Carries the lobby's byte stream over a non-blocking TCP socket with a FIFO in each direction,
 * and sends single datagrams over UDP. Outgoing bytes go straight to the socket while the send
 * FIFO is empty; what the socket does not take waits there for FlushSend. Receive moves arrived
 * bytes into the other FIFO, where the owner takes them out. Both need repeated calls, as nothing
 * here runs on its own. A TCP error stays stored until a Connect succeeds, so both keep answering
 * false after a failure.
 */
#include "lobby/transport/tcp_protocol.h"

#include "lobby/elements/debug_hook.h"
#include "lobby/transport/stopwatch.h"

clTCPProtocol::clTCPProtocol()
    : lastSend_(LobbyCalendarSeconds()), lastReceive_(LobbyCalendarSeconds()) {}

clTCPProtocol::~clTCPProtocol() {
    Close();
}

bool clTCPProtocol::Connect(const char* host, std::uint16_t port) {
    // Bytes of an earlier link would be read as the start of the new stream.
    receiveFifo_.Clear();
    sendFifo_.Clear();
    bool ok = socket_.CreateTcp() && socket_.SetNonBlocking(1) && socket_.Connect(host, port);
    // Saved now because SetNoDelay and Close below each overwrite the socket's last error.
    const std::int32_t connectError = socket_.LastError();
    if (socket_.IsOpen()) socket_.SetNoDelay(1);
    if (!ok) {
        if (socket_.IsOpen()) socket_.Close();
        error_ = connectError;
        connected_ = false;
        return false;
    }
    error_ = 0;
    // Both times restart, or the idle time before this link would count towards the receive
    // time-out and the keep-alive.
    lastSend_ = lastReceive_ = LobbyCalendarSeconds();
    connected_ = true;
    return true;
}

bool clTCPProtocol::Receive() {
    std::uint8_t buffer[TransportPieceSize];
    for (;;) {
        const std::uint32_t held = receiveFifo_.Count();
        if (held >= ReceiveBufferLimit) {
            // A whole frame is waiting to be taken; the rest stays in the socket until the reader
            // catches up. Data is known to be there, so the link is not idle.
            lastReceive_ = LobbyCalendarSeconds();
            break;
        }
        const std::uint32_t room = ReceiveBufferLimit - held;
        // Never asks for more than the FIFO may still hold: with 300 bytes of room it asks for
        // 300, with 5000 for one full piece of 1000.
        const std::uint32_t wanted = room < sizeof buffer ? room : sizeof buffer;
        const std::int32_t received = socket_.Receive(buffer, wanted);
        if (received <= 0) break;
        const std::uint32_t count = static_cast<std::uint32_t>(received);
        if (count > wanted) break;  // the socket never reports more than it was given room for
        if (!receiveFifo_.Write(buffer, count)) {
            error_ = TransportErrorNoMemory;
            return false;
        }
        lastReceive_ = LobbyCalendarSeconds();
        // A short read means the socket has been emptied for now; a full one may have left more
        // behind, so the loop goes round again.
        if (count != wanted) break;
    }
    if (receiveTimeout_ > 0 &&
        LobbyCalendarSeconds() - lastReceive_ > static_cast<std::int64_t>(receiveTimeout_)) {
        error_ = TransportErrorReceiveTimeout;
    }
    // Runs after the time-out check so that a socket error, such as a closed peer, replaces the
    // time-out as the reported cause.
    if (socket_.LastError() != 0) error_ = socket_.LastError();
    return error_ == 0;
}

bool clTCPProtocol::FlushSend() {
    std::uint8_t piece[TransportPieceSize];
    while (sendFifo_.Count() > 0) {
        const std::uint32_t count =
            sendFifo_.Count() < TransportPieceSize ? sendFifo_.Count() : TransportPieceSize;
        // Peek leaves the bytes in place, and only the number the socket took is removed
        // afterwards, so a partial send loses nothing.
        if (!sendFifo_.Peek(count, piece)) break;
        const std::int32_t sent = socket_.Send(piece, count);
        if (sent <= 0) break;
        const std::uint32_t taken = static_cast<std::uint32_t>(sent);
        if (taken > count || !sendFifo_.Read(taken, nullptr)) break;
        lastSend_ = LobbyCalendarSeconds();
    }
    return error_ == 0;
}

bool clTCPProtocol::Send(const void* bytes, std::uint32_t count) {
    if (count == 0) return true;
    if (bytes == nullptr) return false;
    if (sendFifo_.Count() > 0) {
        // Bytes already wait: queue behind them so the stream keeps its order.
        return sendFifo_.Write(bytes, count);
    }
    const std::uint8_t* from = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t piece =
            count - done < TransportPieceSize ? count - done : TransportPieceSize;
        const std::int32_t sent = socket_.Send(from + done, piece);
        if (sent <= 0 || static_cast<std::uint32_t>(sent) > piece) break;
        done += static_cast<std::uint32_t>(sent);
        lastSend_ = LobbyCalendarSeconds();
    }
    if (done == 0) return false;
    // For a block of 2500 bytes where the socket takes 1000, then 400, then nothing, done is 1400
    // and the last 1100 bytes are queued for FlushSend.
    if (done < count && !sendFifo_.Write(from + done, count - done)) {
        // Part of the block went out and the rest cannot be kept: the stream is broken.
        error_ = TransportErrorNoMemory;
    }
    // True even when the rest could not be kept, because sending the block again would repeat its
    // first bytes; the failure shows in Error().
    return true;
}

bool clTCPProtocol::Close() {
    bool ok = true;
    if (socket_.IsOpen()) {
        ok = socket_.Close();
        if (!ok) error_ = socket_.LastError();
    }
    connected_ = false;
    // The receive FIFO is left alone, so frames that arrived before the close can still be taken;
    // the next Connect clears it.
    sendFifo_.Clear();
    return ok;
}

bool clTCPProtocol::GetPeerName(char* text, std::uint16_t& port, std::size_t capacity) {
    return socket_.GetPeerName(text, port, capacity);
}

clUDPSocket::~clUDPSocket() {
    Close();
}

bool clUDPSocket::Open(const char* host, std::uint16_t port, std::uint16_t localPort,
                       bool connect) {
    if (!socket_.CreateUdp() || !socket_.SetNonBlocking(1)) {
        error_ = socket_.LastError();
        return false;
    }
    if (!socket_.Bind(nullptr, localPort)) {
        error_ = socket_.LastError();
        LobbyDebugPrint("Erreur bind udp");
        socket_.Close();
        return false;
    }
    if (connect && !socket_.Connect(host, port)) {
        // Copied before Close, which clears the socket's last error when it succeeds.
        error_ = socket_.LastError();
        socket_.Close();
        return false;
    }
    error_ = 0;
    state_ = StateOpen;
    return true;
}

bool clUDPSocket::Close() {
    state_ = StateClosed;
    if (!socket_.IsOpen()) return true;
    if (!socket_.Close()) {
        error_ = socket_.LastError();
        return false;
    }
    return true;
}

bool clUDPSocket::SendTo(const void* bytes, std::uint32_t count, const char* host,
                         std::uint16_t port) {
    const std::int32_t sent = socket_.SendTo(bytes, count, host, port);
    if (sent < 0) {
        error_ = socket_.LastError();
        return false;
    }
    return static_cast<std::uint32_t>(sent) == count;
}
