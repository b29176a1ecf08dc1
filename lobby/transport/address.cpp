/*
 * Turns IPv4 text, host names and interface lists into addresses and endpoints. The reserved
 * networks are parsed from text into a binary table once, and the interface choice walks that
 * table to tell reserved addresses from the rest. A successful look-up in GetLocalAddress sets the
 * shared local address, which ResolveHostPort uses for a null host, so that look-up has to come
 * first. Values stay in network byte order and are converted only where a prefix is compared.
 */
#include "lobby/transport/address.h"

#include <cstring>

namespace ps = platform::sockets;

namespace {

struct NetworkText {
    const char* network;
    std::uint32_t prefix;
};

// Networks that are private, reserved or were unassigned when the service was designed; an
// address inside one of them is taken for a machine behind a local network.
constexpr NetworkText ReservedNetworkTexts[ReservedNetworkCount] = {
    {"0.0.0.0", 7},      {"2.0.0.0", 8},      {"5.0.0.0", 8},     {"10.0.0.0", 8},
    {"23.0.0.0", 8},     {"27.0.0.0", 8},     {"31.0.0.0", 8},    {"69.0.0.0", 8},
    {"70.0.0.0", 7},     {"72.0.0.0", 5},     {"82.0.0.0", 7},    {"84.0.0.0", 6},
    {"88.0.0.0", 5},     {"96.0.0.0", 3},     {"127.0.0.0", 8},   {"128.0.0.0", 16},
    {"128.66.0.0", 16},  {"169.254.0.0", 16}, {"172.16.0.0", 12}, {"191.255.0.0", 16},
    {"192.0.0.0", 19},   {"192.0.48.0", 20},  {"192.0.64.0", 18}, {"192.0.128.0", 17},
    {"192.168.0.0", 16}, {"197.0.0.0", 8},    {"201.0.0.0", 8},   {"204.152.64.0", 23},
    {"224.0.0.0", 3},
};

struct ReservedTable {
    ReservedNetwork entries[ReservedNetworkCount];
    ReservedTable() {
        for (std::size_t i = 0; i < ReservedNetworkCount; ++i) {
            entries[i].network = ParseIPv4Address(ReservedNetworkTexts[i].network);
            entries[i].prefix = ReservedNetworkTexts[i].prefix;
        }
    }
};

// The function-local static is built on the first call, once even if threads race for it, so the
// table does not depend on the order in which globals are initialised.
const ReservedTable& Table() {
    static const ReservedTable table;
    return table;
}

std::uint32_t g_localAddress = 0;

bool WriteDotted(std::uint32_t address, char* text, std::size_t capacity) {
    return text != nullptr && ps::FormatIpv4(address, text, capacity);
}

}  // namespace

void InitReservedNetworks() {
    (void)Table();
}

const ReservedNetwork* ReservedNetworks() {
    return Table().entries;
}

bool IsReservedAddress(std::uint32_t address) {
    for (const ReservedNetwork& entry : Table().entries) {
        if (IsAddressInNetwork(address, entry.network, entry.prefix)) return true;
    }
    return false;
}

std::uint32_t ParseIPv4Address(const char* text) {
    std::uint32_t address = 0;
    return ps::ParseIpv4(text, address) ? address : 0;
}

bool IsAddressInNetwork(std::uint32_t address, std::uint32_t network, std::uint32_t prefix) {
    if (prefix == 0) return true;
    const std::uint32_t bits = prefix > 32 ? 32 : prefix;
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> bits);
    // The mask counts bits from the first octet, which is the top byte only in host order, hence
    // the conversion of both sides.
    return (ps::NetworkToHost32(address) & mask) == (ps::NetworkToHost32(network) & mask);
}

std::uint32_t LocalAddress() {
    return g_localAddress;
}

bool GetLocalAddress(char* text, std::size_t capacity) {
    char name[257];  // a host name of at most 256 characters
    const char* lookup = name;
    int error = 0;
    if (text != nullptr && text[0] != '\0') {
        // Copy first: the text is read from the same buffer the answer is written into.
        const std::size_t length = strnlen(text, capacity);
        // A name of 256 characters still fits with its terminator; a longer one is refused rather
        // than cut, since a cut name could resolve to another host.
        if (length >= sizeof name) return false;
        std::memcpy(name, text, length);
        name[length] = '\0';
    } else if (!ps::GetHostName(name, sizeof name, error)) {
        return false;
    }
    std::uint32_t address = 0;
    if (!ps::ResolveIpv4(lookup, address, error)) return false;
    // Stored before the text is written, so the new local address stays in place even when
    // WriteDotted then returns false.
    g_localAddress = address;
    if (text == nullptr) return true;
    return WriteDotted(address, text, capacity < AddressTextSize ? capacity : AddressTextSize);
}

// Walks the list in its given order and counts only admitted entries. Both text buffers are
// needed, because WriteDotted returns false for null, and `capacity` applies to each of them.
bool SelectLocalAddress(const ps::InterfaceAddress* list, std::size_t count, int mode, int index,
                        char* addressText, char* maskText, std::size_t capacity) {
    if (list == nullptr || index < 0) return false;
    const std::uint32_t loopback = ParseIPv4Address("127.0.0.1");
    int seen = 0;
    for (std::size_t i = 0; i < count && i < MaxLocalInterfaces; ++i) {
        const std::uint32_t address = list[i].address;
        if (address == loopback || address == 0) continue;
        const bool reserved = IsReservedAddress(address);
        if ((mode == 0 && !reserved) || (mode == 1 && reserved)) continue;
        // `seen` grows for each admitted entry, matching or not. With index 1, the first admitted
        // entry compares 0 and is passed over, and the second compares 1 and is written.
        if (seen++ != index) continue;
        return WriteDotted(address, addressText, capacity) &&
               WriteDotted(list[i].netmask, maskText, capacity);
    }
    return false;
}

bool FindLocalAddress(char* addressText, char* maskText, int mode, int index,
                      std::size_t capacity) {
    ps::InterfaceAddress list[MaxLocalInterfaces];
    std::size_t count = 0;
    int error = 0;
    if (!ps::ListIpv4Interfaces(list, MaxLocalInterfaces, count, error)) return false;
    return SelectLocalAddress(list, count, mode, index, addressText, maskText, capacity);
}

bool ResolveHostPort(std::uint8_t kind, const char* host, std::uint16_t port,
                     ps::Endpoint& endpoint, int& error) {
    if (kind != SocketKindTcp && kind != SocketKindUdp) {
        error = ps::ErrorBadArgument;
        return false;
    }
    // With a null host this value is used as it stands, so the endpoint address is 0 while no
    // local address is known. The endpoint is written only after the look-up succeeded, so a
    // failure leaves it unchanged.
    std::uint32_t address = g_localAddress;
    if (host != nullptr && !ps::ResolveIpv4(host, address, error)) return false;
    endpoint.address = address;
    endpoint.port = port;
    error = 0;
    return true;
}
