#pragma once
// IPv4 stream and datagram sockets behind a small interface of our own, so that no system socket
// header is needed outside platform/. Every call reports failures as a result plus an error
// number; nothing here throws, blocks beyond the wait it is given, or raises a signal.

#include <cstddef>
#include <cstdint>

namespace platform::sockets {

using SocketHandle = int;
inline constexpr SocketHandle InvalidSocket = -1;

// Error numbers are the system's own (errno values, all positive); 0 means none. Failures that
// have no errno of their own use the numbers below, which lie outside the errno range.
inline constexpr int ErrorNameNotResolved = 20001;  // a host name or address did not resolve
inline constexpr int ErrorBadArgument = 20002;      // invalid handle, buffer or size
inline constexpr int ErrorNoInterfaces = 20003;     // the interface listing failed
inline constexpr int ErrorTimedOut = 20004;         // a wait ended before the socket was ready

// An IPv4 address with a port. The address is in network byte order (as parsed from dotted
// text), the port in host order.
struct Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};

// Outcome of one transfer or connect call.
enum class IoStatus : uint8_t {
    Done,        // the call completed; count holds the bytes moved
    WouldBlock,  // a non-blocking socket had nothing to give or take (connect: still in progress)
    Closed,      // the peer closed the stream in order (receive only)
    Failed,      // error holds the reason
};

struct IoResult {
    IoStatus status = IoStatus::Failed;
    size_t count = 0;  // never more than the size asked for
    int error = 0;
};

enum class WaitStatus : uint8_t { Ready, TimedOut, Failed };

// Address helpers.
uint32_t HostToNetwork32(uint32_t value);
uint32_t NetworkToHost32(uint32_t value);
uint16_t HostToNetwork16(uint16_t value);
// Strict dotted-quad parse ("a.b.c.d", each 0-255); false for anything else.
bool ParseIpv4(const char* text, uint32_t& address);
// Writes "a.b.c.d" with a terminator; false when the buffer is too small (it then holds "").
bool FormatIpv4(uint32_t address, char* buffer, size_t capacity);
// The machine's host name, terminated; false when it does not fit or cannot be read.
bool GetHostName(char* buffer, size_t capacity, int& error);
// The first IPv4 address of a host name or dotted address.
bool ResolveIpv4(const char* host, uint32_t& address, int& error);

struct InterfaceAddress {
    uint32_t address = 0;  // network byte order
    uint32_t netmask = 0;  // network byte order
};
// Lists the IPv4 addresses of the machine's interfaces, at most capacity of them, in the order
// the system gives them.
bool ListIpv4Interfaces(InterfaceAddress* out, size_t capacity, size_t& count, int& error);

// Sockets.
SocketHandle CreateTcpSocket(int& error);
SocketHandle CreateUdpSocket(int& error);
bool CloseSocket(SocketHandle socket, int& error);
bool SetNonBlocking(SocketHandle socket, bool on, int& error);
bool SetNoDelay(SocketHandle socket, bool on, int& error);
bool BindSocket(SocketHandle socket, const Endpoint& local, int& error);
bool ListenSocket(SocketHandle socket, int backlog, int& error);
// Accepts one waiting connection; the new handle in `accepted`. WouldBlock when none waits on a
// non-blocking listener.
IoStatus AcceptSocket(SocketHandle listener, SocketHandle& accepted, Endpoint* peer, int& error);
// Done when connected at once, WouldBlock while a non-blocking connect is in progress.
IoStatus ConnectSocket(SocketHandle socket, const Endpoint& remote, int& error);
// Waits at most timeoutMs (0: just look) for the socket to become writable or readable.
WaitStatus WaitWritable(SocketHandle socket, int timeoutMs, int& error);
WaitStatus WaitReadable(SocketHandle socket, int timeoutMs, int& error);
// The error left on the socket by a non-blocking connect (0 once connected).
bool GetPendingError(SocketHandle socket, int& socketError, int& error);
bool GetLocalEndpoint(SocketHandle socket, Endpoint& local, int& error);
bool GetPeerEndpoint(SocketHandle socket, Endpoint& peer, int& error);

IoResult SendBytes(SocketHandle socket, const void* bytes, size_t count);
IoResult SendBytesTo(SocketHandle socket, const void* bytes, size_t count, const Endpoint& remote);
IoResult ReceiveBytes(SocketHandle socket, void* buffer, size_t size);
IoResult ReceiveBytesFrom(SocketHandle socket, void* buffer, size_t size, Endpoint* from);

}  // namespace platform::sockets
