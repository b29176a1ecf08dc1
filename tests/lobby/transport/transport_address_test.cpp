// Address helpers: the reserved-network table, the choice of the machine's own address and the
// resolution of endpoints.
#include <gtest/gtest.h>

#include "lobby/transport/address.h"
#include "platform/sockets/sockets.h"

namespace ps = platform::sockets;

// Runs the address helpers on fixed tables and literal texts. Parsed addresses go through the
// reserved-network lookup, the prefix comparison and the choice among a made-up interface listing,
// so those checks do not depend on the machine's own interfaces. The last test depends on its
// order: GetLocalAddress stores the address that LocalAddress returns, and an endpoint resolved
// without a host then takes that stored value.
TEST(LobbyTransportAddress, ReservedNetworksAreToldFromPublicOnes) {
    struct Case {
        const char* address;
        bool reserved;
    };
    const Case cases[] = {
        {"10.1.2.3", true},        {"192.168.5.6", true},   {"172.16.0.1", true},
        {"172.31.255.255", true},  {"172.32.0.1", false},   {"224.0.0.1", true},
        {"255.255.255.255", true}, {"127.0.0.1", true},     {"1.2.3.4", true},  // inside 0.0.0.0/7
        {"203.0.113.7", false},    {"204.152.65.1", true},  {"204.152.66.1", false},
        {"8.8.8.8", false},        {"169.254.10.10", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsReservedAddress(ParseIPv4Address(c.address)), c.reserved) << c.address;
    }
    // The indexes fix the table's order as well as its contents; 28 is the last of the 29 entries.
    ASSERT_EQ(ReservedNetworkCount, 29u);
    EXPECT_EQ(ReservedNetworks()[3].network, ParseIPv4Address("10.0.0.0"));
    EXPECT_EQ(ReservedNetworks()[28].prefix, 3u);
}

TEST(LobbyTransportAddress, NetworkMasksAtTheirEdges) {
    const uint32_t a = ParseIPv4Address("192.168.5.6");
    EXPECT_TRUE(IsAddressInNetwork(a, ParseIPv4Address("1.1.1.1"), 0));  // empty mask
    EXPECT_TRUE(IsAddressInNetwork(a, a, 32));
    EXPECT_FALSE(IsAddressInNetwork(a, ParseIPv4Address("192.168.5.7"), 32));
    // The addresses end in 6 (binary 110) and 7 (binary 111), so they differ only in the lowest
    // bit, which a 31-bit prefix ignores.
    EXPECT_TRUE(IsAddressInNetwork(a, ParseIPv4Address("192.168.5.7"), 31));
    EXPECT_TRUE(IsAddressInNetwork(a, ParseIPv4Address("128.0.0.0"), 1));
    EXPECT_FALSE(
        IsAddressInNetwork(ParseIPv4Address("127.0.0.1"), ParseIPv4Address("128.0.0.0"), 1));
    // Failure and null both give 0, so a caller cannot tell them from a parsed 0.0.0.0.
    EXPECT_EQ(ParseIPv4Address("not an address"), 0u);
    EXPECT_EQ(ParseIPv4Address(nullptr), 0u);
}

TEST(LobbyTransportAddress, ChoosesAnInterfaceByModeAndIndex) {
    const ps::InterfaceAddress machine[] = {
        {ParseIPv4Address("127.0.0.1"), ParseIPv4Address("255.0.0.0")},
        {0, 0},
        {ParseIPv4Address("192.168.1.20"), ParseIPv4Address("255.255.255.0")},
        {ParseIPv4Address("203.0.113.7"), ParseIPv4Address("255.255.255.128")},
    };
    struct Case {
        size_t count;  // how many entries of `machine` the listing holds
        int mode;
        int index;
        const char* address;  // null: none found
        const char* mask;
    };
    const Case cases[] = {
        {3, 0, 0, "192.168.1.20", "255.255.255.0"},  // loopback and 0.0.0.0 are never chosen
        {3, 1, 0, nullptr, nullptr},
        {3, 0, 1, nullptr, nullptr},
        {3, 7, 1, nullptr, nullptr},
        {4, 1, 0, "203.0.113.7", "255.255.255.128"},
        {4, 2, 1, "203.0.113.7", "255.255.255.128"},
        {4, 0, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        char address[AddressTextSize] = "unchanged";
        char mask[AddressTextSize] = "unchanged";
        const bool found = SelectLocalAddress(machine, c.count, c.mode, c.index, address, mask);
        EXPECT_EQ(found, c.address != nullptr) << c.mode << "/" << c.index;
        if (found && c.address != nullptr) {
            EXPECT_STREQ(address, c.address);
            EXPECT_STREQ(mask, c.mask);
        }
    }
}

TEST(LobbyTransportAddress, LocalAddressFromAGivenTextIsKeptAndWrittenBack) {
    char text[AddressTextSize] = "127.0.0.1";
    ASSERT_TRUE(GetLocalAddress(text));
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_EQ(LocalAddress(), ParseIPv4Address("127.0.0.1"));

    // An endpoint without a host is the local address.
    ps::Endpoint endpoint;
    int error = 0;
    ASSERT_TRUE(ResolveHostPort(SocketKindTcp, nullptr, 4660, endpoint, error));
    EXPECT_EQ(endpoint.address, LocalAddress());
    EXPECT_EQ(endpoint.port, 4660);
    // A missing kind is refused even with a good host, and an empty host is an error, unlike a
    // null one.
    EXPECT_FALSE(ResolveHostPort(SocketKindNone, "127.0.0.1", 1, endpoint, error));
    EXPECT_FALSE(ResolveHostPort(SocketKindUdp, "", 1, endpoint, error));

    // An answer longer than the buffer is refused, not cut ("127.1" is 127.0.0.1).
    char small[8] = "127.1";
    // The full text needs 10 bytes with its terminator and the buffer has 8; the refusal also
    // empties the buffer.
    EXPECT_FALSE(GetLocalAddress(small, sizeof small));
    EXPECT_STREQ(small, "");
}
