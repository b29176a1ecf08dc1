// Address helpers of the lobby library: the machine's own IPv4 address, the table of private and
// reserved networks, and the resolution of host names into socket endpoints. Addresses are 32-bit
// values in network byte order, as parsed from dotted text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sockets/sockets.h"

// Room for a dotted address or host text of the library, terminator included.
constexpr std::size_t AddressTextSize = 129;
// The most interfaces FindLocalAddress looks at.
constexpr std::size_t MaxLocalInterfaces = 32;
constexpr std::size_t ReservedNetworkCount = 29;

struct ReservedNetwork {
    std::uint32_t network;  // network byte order
    std::uint32_t prefix;
};

// Fills the table of reserved networks (done on first use as well).
void InitReservedNetworks();
const ReservedNetwork* ReservedNetworks();  // ReservedNetworkCount entries, in table order
bool IsReservedAddress(std::uint32_t address);

// The address of dotted text in network byte order; 0 when the text is not an address.
std::uint32_t ParseIPv4Address(const char* text);
// True when the top `prefix` bits of both addresses agree (prefix 0 matches every address).
bool IsAddressInNetwork(std::uint32_t address, std::uint32_t network, std::uint32_t prefix);

// The library-wide local address (0 until GetLocalAddress found one).
std::uint32_t LocalAddress();

// With null: resolves the machine's own host name and keeps its first address as the local
// address. With an empty text: the same, and the dotted address is written back into `text`.
// With any other text: that name or dotted address is resolved instead, kept and written back.
// `capacity` is the size of `text` (AddressTextSize by default). False when a look-up fails.
bool GetLocalAddress(char* text, std::size_t capacity = AddressTextSize);

// The index-th IPv4 interface of the machine (counting from 0) that `mode` admits: 0 addresses in
// a reserved network, 1 addresses outside all of them, any other mode every address. 127.0.0.1 and
// 0.0.0.0 are never admitted. Address and net mask are written as dotted text.
bool FindLocalAddress(char* addressText, char* maskText, int mode, int index,
                      std::size_t capacity = AddressTextSize);
// The choice of FindLocalAddress over a given interface list.
bool SelectLocalAddress(const platform::sockets::InterfaceAddress* list, std::size_t count,
                        int mode, int index, char* addressText, char* maskText,
                        std::size_t capacity = AddressTextSize);

// Socket kinds of the library.
constexpr std::uint8_t SocketKindNone = 0;
constexpr std::uint8_t SocketKindTcp = 1;
constexpr std::uint8_t SocketKindUdp = 2;

// The endpoint of `host` (its first IPv4 address; the local address when `host` is null) at
// `port`. False when the kind is not TCP or UDP or the look-up fails; `error` then holds why.
bool ResolveHostPort(std::uint8_t kind, const char* host, std::uint16_t port,
                     platform::sockets::Endpoint& endpoint, int& error);
