/*
 * Runs a host and its clients as sessions that share one loopback network and one hand-driven
 * clock, so a test decides when time passes. Add makes a session, Host opens a game on it, and
 * Join finds that game from another session, connects and creates a player, moving the clock while
 * it waits. Host has to run before Join, which gives up with 0 when no session answers. Drain
 * empties what a session received, and DataTexts and Count reduce that to values a test can
 * compare.
 */
#pragma once
// Several machines in one process on the loopback network, with one manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/session/session.h"

namespace session_test {

namespace pss = platform::session;

// The bytes run from 0xA0 to 0xAF. Hosts and enumerations must pass the same value, so both take
// it from here.
inline pss::SessionGuid App() {
    pss::SessionGuid guid;
    for (uint8_t i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return guid;
}

inline constexpr uint16_t HostPort = 5000;

struct Found {
    std::vector<pss::SessionDesc> sessions;
    int timedOut = 0;
};

// The context must be a Found that outlives the enumeration. On a timeout the function returns
// before it reads desc.
inline bool CollectSession(const pss::SessionDesc* desc, uint32_t flags, void* context) {
    auto* found = static_cast<Found*>(context);
    if (flags & pss::EnumCallbackTimedOut) {
        ++found->timedOut;
        return false;
    }
    found->sessions.push_back(*desc);
    return true;
}

struct LoopbackMachines {
    explicit LoopbackMachines(uint32_t clockStart = 1000,
                              const pss::LoopbackConditions& conditions = {})
        : clock(clockStart), network(conditions) {}

    // The options point into this object, so it must stay in place while a session made from them
    // lives.
    pss::SessionOptions Options() {
        pss::SessionOptions options;
        options.transports = &network;
        options.clock = &clock;
        options.sessionPort = HostPort;
        options.broadcastAddress = pss::LoopbackAddress();
        return options;
    }

    // The returned reference survives later calls, because the vector moves the owning pointers
    // and not the sessions.
    pss::Session& Add() {
        machines.push_back(std::make_unique<pss::Session>(Options()));
        return *machines.back();
    }

    // Machines are polled in the order they were added, so an earlier one can react to a later
    // one's message only in the next round.
    void Pump(int rounds = 4) {
        for (int r = 0; r < rounds; ++r) {
            for (auto& machine : machines) machine->Poll();
        }
    }

    // Moves the clock on in steps, letting every machine work at each step.
    void Advance(uint32_t ms, uint32_t step = 50) {
        // Time moves in whole steps: 120 ms with a step of 50 moves the clock by 150. The step
        // must not be 0, or the loop would not end.
        for (uint32_t done = 0; done < ms; done += step) {
            clock.Advance(step);
            Pump(1);
        }
    }

    uint32_t Host(pss::Session& session, const char* player = "Host", uint32_t maxPlayers = 6) {
        EXPECT_EQ(session.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
        pss::SessionDesc desc;
        desc.name = "Evening battle";
        desc.maxPlayers = maxPlayers;
        desc.flags = pss::SessionMigrateHost | pss::SessionKeepAlive;
        desc.application = App();
        EXPECT_EQ(session.Open(desc, pss::OpenReturnStatus), pss::Result::Ok);
        uint32_t id = 0;
        EXPECT_EQ(session.CreatePlayer(player, id), pss::Result::Ok);
        return id;
    }

    // Enumerates, joins the first session found and creates a player; 0 when any step failed.
    uint32_t Join(pss::Session& session, const char* player, pss::Result* outcome = nullptr) {
        if (!session.IsInitialized()) {
            EXPECT_EQ(session.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
        }
        Found found;
        for (int round = 0; round < 200 && found.sessions.empty(); ++round) {
            found = Found{};
            EXPECT_EQ(session.EnumSessions(App(), CollectSession, &found, pss::EnumAsync),
                      pss::Result::Ok);
            Advance(50);
        }
        // The callback's context lives here: the enumeration must stop before it goes.
        session.EnumSessions(App(), nullptr, nullptr, pss::EnumStopAsync);
        // The outcome is left unwritten on this path.
        if (found.sessions.empty()) return 0;
        pss::Result result = session.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus);
        // Open reports Connecting instead of waiting, so the same call is repeated, for at most
        // 400 rounds of 50 ms, or 20 seconds on the manual clock.
        for (int round = 0; round < 400 && result == pss::Result::Connecting; ++round) {
            Advance(50);
            result = session.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus);
        }
        if (outcome) *outcome = result;
        if (result != pss::Result::Ok) return 0;
        uint32_t id = 0;
        EXPECT_EQ(session.CreatePlayer(player, id), pss::Result::Ok);
        Pump();
        return id;
    }

    static std::vector<pss::ReceivedMessage> Drain(pss::Session& session) {
        std::vector<pss::ReceivedMessage> out;
        pss::ReceivedMessage message;
        while (session.Receive(message) == pss::Result::Ok) out.push_back(message);
        return out;
    }

    static std::vector<std::string> DataTexts(const std::vector<pss::ReceivedMessage>& messages) {
        std::vector<std::string> texts;
        for (const auto& m : messages) {
            if (m.kind == pss::MessageKind::Data) {
                texts.emplace_back(reinterpret_cast<const char*>(m.data), m.size);
            }
        }
        return texts;
    }

    static int Count(const std::vector<pss::ReceivedMessage>& messages, pss::MessageKind kind,
                     uint32_t playerId) {
        int count = 0;
        for (const auto& m : messages) count += (m.kind == kind && m.playerId == playerId) ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the sessions go first, while the clock and
    // network they point to still exist.
    pss::ManualSessionClock clock;
    pss::LoopbackNetwork network;
    std::vector<std::unique_ptr<pss::Session>> machines;
};

}  // namespace session_test
