// Three machines playing one short battle on the loopback network, each with a battle world of
// its own: the host plays side 0, the guests sides 1 and 2. One guest may turn hostile: beside its
// honest traffic it sends, for every battle code of the dispatcher's table, payloads that name the
// other sides' objects, their player indexes, their sides, and values below zero or out of range.
//
// The honest battle, the hostile payloads and the world digest are shared by the hostile-peer
// test and its fuzz target; further parts (e.g. the set-up codes) add their own payloads beside
// these and check the same digest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "worldmessages/world_handlers.h"

namespace battle_peers {

inline constexpr int HostSide = 0;
inline constexpr int GuestSide = 1;
inline constexpr int HostileSide = 2;
inline constexpr int Machines = 3;
// Every side's soldiers, which its halls train and which turn into knights as the command panel
// offers it, at the price the production costs give.
inline constexpr const char* Soldier = "AUIX";
inline constexpr const char* Knight = "AUJX";

// One object as every machine should hold it.
struct ObjectDigest {
    uint32_t id = 0;
    int owner = 0;
    int kind = 0;
    uint32_t code = 0;
    int cellX = 0, cellY = 0;
    int hitPoints = 0;
    bool dead = false;
    bool operator==(const ObjectDigest&) const = default;
};

// What a machine holds of a set of sides: their objects (by id), their four stocks, their heroes'
// items (kind and value per slot), whether each is out of the game, its player's battle-start
// ready mark, and its statistics (units gained, lost, killed and alive, buildings gained, lost,
// destroyed and standing); and of the whole map: its weather and light, and its item piles.
struct WorldDigest {
    std::vector<ObjectDigest> objects;
    std::vector<int> stocks;
    std::vector<int> items;
    std::vector<int> sidesOut;
    std::vector<int> readyMarks;
    std::vector<int> statistics;
    std::vector<int> weather;
    std::vector<int> piles;
    bool operator==(const WorldDigest&) const = default;
};
std::string Describe(const WorldDigest& digest);

// The ids the world starts with, the same on every machine.
struct StartIds {
    uint32_t soldiers[Machines][2] = {};
    uint32_t halls[Machines] = {};
    // The hostile side's building that brings rain for another race than its own.
    uint32_t rainTower = 0;
    // The hostile side's hero, which knows no school of spells, and its fallen soldier.
    uint32_t hostileHero = 0;
    uint32_t hostileBody = 0;
};

class BattlePeers {
public:
    BattlePeers();
    ~BattlePeers();
    // The three machines joined the session.
    bool ok = false;

    TestNetwork net;
    TestMachine* machines[Machines] = {};
    std::unique_ptr<world_test::WorldBuilder> worlds[Machines];
    StartIds ids;

    // A machine's light and weather: night or day, and no rain (0), light rain (1), rain (2) or
    // rain with a storm (3).
    void SetWeather(int machine, bool night, int rain);
    // Pumps until nothing waits for an acknowledgement; false when that did not come.
    bool Idle();
    // Posts a message from a machine as its game would (to one player, or 0: all).
    void Post(int machine, uint32_t to, int16_t code, const std::vector<uint8_t>& payload);
    // A message from a machine's session layer straight to the others, with no local effect.
    void PostRemote(int machine, int16_t code, const std::vector<uint8_t>& payload);

    // What the host's production costs ask of a side for turning a soldier into a knight.
    void TransformPrice(int side, int16_t price[4]);
    // The spawn request of a soldier that the side's hall finished training, at the hall's exit.
    SpawnRecord TrainedSoldier(int side);

    // The honest battle in two halves: the hostile guest's burst goes between them.
    void HonestFirstHalf();
    void HonestSecondHalf();

    // The digest of the given sides as a machine holds them.
    WorldDigest Digest(int machine, const std::vector<int>& sides);
    // Refused messages by code on a machine, and whether they add up to its counters.
    bool RefusalsAddUp(int machine);
};

// The battle codes of the dispatcher's table (the transport and set-up codes left out).
std::vector<int16_t> BattleCodes();
// The hostile payloads of one code: every field filled with the other sides' object ids, sides,
// player indexes, -1, values below zero and out of range, and random bytes that carry them.
std::vector<std::vector<uint8_t>> HostilePayloads(int16_t code, const StartIds& ids, uint32_t seed);

// Messages laid out as the game lays them out, asking for what only another side may ask: its
// units transformed or killed, objects created for it, its heroes' items, its buildings and
// towers used, its player index, the host's weather, features and piles; gifts it cannot pay,
// other sides' units turned to stone for it; and the hostile side's own requests at prices below
// zero.
struct Attack {
    int16_t code = 0;
    std::vector<uint8_t> payload;
};
std::vector<Attack> StructuredAttacks(const StartIds& ids);

// 500: a side's machine asks the host to turn one of its soldiers into a knight for `price`
// (gold, metal, crystal, stone).
std::vector<uint8_t> TransformRequest(uint32_t unit, int side, const int16_t price[4]);

// The flag of a unit type whose units a sacrifice may take (every soldier of the battle has it).
inline constexpr uint32_t SacrificeFlag = 0x10000;
// 503 as a side's sacrifice button sends it to the host: the listed units given up (each id
// under the owner it is named with), no unit summoned.
struct SacrificeUnit {
    uint32_t id = 0;
    int owner = 0;
};
std::vector<uint8_t> SacrificeRequest(int side, const std::vector<SacrificeUnit>& units);

// A gift of the players' dialog: a resource row, an amount and the side that takes it.
std::vector<uint8_t> Gift(int row, int amount, int recipient);

}  // namespace battle_peers
