// The technology table's record: for every side the codes it owns and the upgrade flags its codes
// set, and per registered code how often each side gained it and, per race, the four codes that
// must be available before it. The sides' state keeps it; world/technology reads and writes it.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int OwnedCodeCapacity = 50;
inline constexpr int TechRecordCapacity = 524;
inline constexpr int TechRaces = 12;
inline constexpr int TechSides = 7;

struct TechRecord {
    std::array<std::array<uint32_t, 4>, TechRaces> requirements{};
    std::array<uint8_t, TechRaces> setPresent{};
    std::array<uint8_t, TechSides> sideCounters{};
    uint32_t code = 0;
    uint16_t index = 0;
    std::array<uint8_t, TechRaces> raceByte{};
};

// The per-side upgrade flags, named by the code that sets them.
enum UpgradeFlag : int {
    FlagPPAL,
    FlagPGRA,
    FlagPZOM,
    FlagPDKL,
    FlagPTOR,
    FlagPFAL,
    FlagPNOP,
    FlagPCOW,
    FlagPRAB,
    FlagPHUN,
    UpgradeFlagCount,
};

struct TechnologyState {
    std::array<std::array<uint32_t, OwnedCodeCapacity>, TechSides> owned{};
    std::array<int16_t, TechSides> ownedCount{};
    std::array<TechRecord, TechRecordCapacity> records{};
    uint16_t recordCount = 0;
    std::array<uint16_t, TechSides> sightBonus{};
    std::array<std::array<uint8_t, UpgradeFlagCount>, TechSides> flags{};
    // Set while availability announcements are muted.
    uint8_t announcementMute = 0;
};
