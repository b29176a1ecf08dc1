// A battle of computer players without a window, for tests and benchmarks: a sample scenario of
// the built install started through StartScenarioGame on the single-play session, every side
// played by the computer (or side 0 left to an idle person), then the program's own tick (every 25
// ms) and the interface timer's step (every 50 ms: the background pump and the battle screen's
// tick) driven on a manual clock. No display exists, so a tick costs what the game logic costs. The
// battle is decided when the scenario events report a winner; past a limit of game time the run
// fails with each side's counts. Every message the game executes is folded into a hash.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/session/session.h"

namespace headless {

// The random map a skirmish of the set-up's defaults plays: its five choices as the set-up's
// reset leaves them, and the rules it starts with.
struct RandomMapChoice {
    int size = 2;  // 64 x (size + 1) cells
    int structures = 0;
    int climate = 1;
    int placements = 1;
    int resources = 1;
};

struct BattleOptions {
    // A scenario of the install; empty with `randomMap` set.
    std::string scenario;
    // Plays a random map of these choices instead, for `players` sides of race 0, the computer
    // sides at the set-up's default level unless `level` says otherwise.
    std::optional<RandomMapChoice> randomMap;
    int players = 2;
    uint32_t seed = 1;
    // The computer level of every side; -1 keeps what the scenario (or the set-up) gives.
    int level = -1;
    // Game speed 1-5 (3: one game millisecond per millisecond).
    int16_t speed = 3;
    // Side 0 is left to a person who gives no input; the other sides are the computer's.
    bool idlePersonOnSideZero = false;
    // The unit AI script library exists from the start, as the program makes it at start-up:
    // units take their type's script as they appear. Off, units carry none until a computer
    // group's attack makes the library.
    bool unitScripts = true;
    // Keep every executed message (to find where two runs part).
    bool keepMessages = false;
};

struct SideCounts {
    int units = 0;
    int buildings = 0;
    bool out = false;
};

struct RecordedMessage {
    int16_t code = 0;
    uint32_t gameMs = 0;
    std::vector<uint8_t> payload;
};

struct BattleResult {
    bool decided = false;
    int winner = -1;
    uint32_t gameMs = 0;
    uint64_t ticks = 0;
    uint64_t messageHash = 0;
    uint64_t messages = 0;
    // Every executed message in order, when the options keep them.
    std::vector<RecordedMessage> log;
    std::array<SideCounts, 6> sides{};
    // Why the battle did not start, or what stood when the time ran out.
    std::string report;
};

// Folds every message the game executes into a hash: the code's handler is wrapped for as long
// as the recorder lives.
class MessageRecorder {
public:
    explicit MessageRecorder(std::vector<RecordedMessage>* log = nullptr);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    uint64_t Hash() const;
    uint64_t Count() const;
    // The side named by the last victory report (-1 none).
    int Winner() const;
};

class HeadlessBattle {
public:
    HeadlessBattle();
    ~HeadlessBattle();
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    // Starts the scenario; false with the reason in Result().report.
    bool Start(const BattleOptions& options);
    // One 25 ms step of real time: the program's tick, and on every second step the interface
    // timer's; true once the battle is decided.
    bool Step();
    // Steps until the battle is decided or `maxGameMs` of game time passed.
    const BattleResult& RunUntilDecided(uint32_t maxGameMs);
    // Steps until `gameMs` of game time passed (or the battle is decided).
    void RunFor(uint32_t gameMs);

    const BattleResult& Result();
    // Each side's units and buildings, and whether it is out.
    std::string CountsText();
    tess::clock::ManualClock& Clock() { return clock_; }

private:
    bool StartRandomMap(const BattleOptions& options);
    void Prepare();
    void Restore();
    void Count();

    tess::clock::ManualClock clock_{100000};
    platform::session::LoopbackNetwork loopback_;
    std::unique_ptr<MessageRecorder> recorder_;
    std::filesystem::path root_;
    std::filesystem::path previous_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    BattleResult result_;
    uint32_t startGameMs_ = 0;
    uint64_t steps_ = 0;
    bool started_ = false;
};

}  // namespace headless
