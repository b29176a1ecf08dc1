#include "tests/messages/battle_peers.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>

#include "battlescreen/buttons/command_messages.h"
#include "heroes/items/item_piles.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_routines.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/game_setup_record.h"
#include "scenario/events/event_messages.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/handlers/world_handlers.h"
#include "world/heroes/hero_block.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_execution.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/effect_bounds.h"
#include "worldmessages/world_handlers.h"

namespace battle_peers {
namespace {

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

constexpr const char* Hall = "BHBA";
constexpr const char* GreatHall = "BHBB";
constexpr const char* Hero = "AHHR";
constexpr const char* Fallen = "AHFX";
constexpr int16_t StartGold = 400;
constexpr int16_t StartMetal = 400;
// How long a hall trains a soldier.
constexpr uint16_t TrainingSeconds = 20;
// Room for the three sides' corners, 20 cells apart.
constexpr int MapCells = 64;

// Each machine's weather and light, as its battle map holds them: night or day, and no rain,
// light rain or rain with a storm.
struct MachineWeather {
    bool night = false;
    int rain = 0;
};
BattlePeers* g_peers = nullptr;
MachineWeather g_weather[Machines];

MachineWeather& CurrentWeather() {
    for (int i = 0; i < Machines; ++i) {
        if (g_peers->machines[i] != nullptr && &g_peers->machines[i]->state == &GetMessagesState())
            return g_weather[i];
    }
    static MachineWeather none;
    return none;
}

void InstallMachineWeather() {
    for (MachineWeather& w : g_weather) w = MachineWeather{};
    MapWeather& weather = GetMapWeather();
    weather.exists = [] { return true; };
    weather.isDay = [] { return !CurrentWeather().night; };
    weather.isNight = [] { return CurrentWeather().night; };
    weather.active = [] { return CurrentWeather().rain != 0; };
    weather.startRain = [] { CurrentWeather().rain = 2; };
    weather.startLightRain = [] { CurrentWeather().rain = 1; };
    weather.startLightStorm = [] { CurrentWeather().rain = 3; };
    weather.end = [] { CurrentWeather().rain = 0; };
    weather.fadeToDay = [](int) { CurrentWeather().night = false; };
    weather.fadeToNight = [](int) { CurrentWeather().night = true; };
}

}  // namespace

BattlePeers::BattlePeers() {
    g_peers = this;
    InstallMachineWeather();
    // The game's own handlers, as its start-up installs them: the world's (steps and actions,
    // hit points and deaths from the host, spending and gains, technology, held enemies and the
    // units' state), the item piles' and the scenario events' (victory and defeat among them).
    InstallWorldHandlers();
    InstallItemPileHandlers();
    InstallEventMessageHandlers();
    // The host weighs effect requests against the spells' own table; a caster's machine reports
    // the mana a cast left.
    SetSpellCastRules({SpellGivesEffect, SideHeroMayCast, SpellRecordBoundsAt});
    SetNetCodeHandler(NetCodeUnitMana, HandleUnitMana);
    for (int i = 0; i < Machines; ++i) machines[i] = &net.AddMachine();
    for (int i = 0; i < Machines; ++i) {
        TestMachine& m = *machines[i];
        GiveOwnWorld(m);
        m.localSide = i;
        m.gameInProgress = true;
        for (int side = 0; side < Machines; ++side) m.sideActive[side] = true;
        net.On(m, [&] {
            // Player i plays side i.
            GetGameSetupRecord().localPlayerIndex = static_cast<int16_t>(i);
            worlds[i] = std::make_unique<world_test::WorldBuilder>(MapCells);
            worlds[i]->AddArmyType(Soldier, 0);
            worlds[i]->AddArmyType(Knight, 0);
            worlds[i]->AddArmyType("AHSX", 0);
            worlds[i]->AddArmyType("AHKX", 0);
            FindArmyType(FourCC(Soldier))->SetU16(ArmyField::ProductionTime, TrainingSeconds);
            worlds[i]->AddBuildingType(Hall, 2, 2);
            // A hall trains soldiers.
            ProductionRecord training;
            training.buildingCode = FourCC(Hall);
            training.products[1] = FourCC(Soldier);
            GetTypeTablesState().buildings.productions.push_back(training);
            worlds[i]->AddBuildingType(GreatHall, 2, 2);
            // Each side's corner of the map, far enough apart that one side's new units never
            // take the cells another side's would.
            for (int side = 0; side < Machines; ++side) {
                SetSidePresent(side, true);
                const int x = 6 + 20 * side;
                for (int k = 0; k < 2; ++k) {
                    Unit* soldier = worlds[i]->AddUnit(Soldier, side, x + k, 6);
                    soldier->flags |= SacrificeFlag;
                    ids.soldiers[side][k] = soldier->id;
                }
                ids.halls[side] = worlds[i]->AddBuilding(Hall, side, x, 12)->id;
                const int16_t stocks[4] = {StartGold, StartMetal, 0, 0};
                AddPlayerResources(side, stocks);
            }
            // The guest's side may sacrifice its soldiers; the hostile side may not.
            AppendOwnedCode(GuestSide, FourCC("PSAC"));
            // The hostile side has the rain's code and a building that brings it, but the
            // building's button is another race's.
            worlds[i]->AddBuildingType("BWL0", 2, 2);
            ids.rainTower = worlds[i]->AddBuilding("BWL0", HostileSide, 50, 16)->id;
            AppendOwnedCode(HostileSide, FourCC("PSCL"));
            // The hostile side's hero, which has no school of spells, and a fallen soldier of
            // its own whose object remains.
            worlds[i]->AddArmyType(Hero, 0);
            worlds[i]->AddArmyType(Fallen, 0);
            Unit* hero = worlds[i]->AddUnit(Hero, HostileSide, 48, 6);
            hero->record.SetU8(unit_record::HeroFlag, 1);
            ids.hostileHero = hero->id;
            ids.hostileBody = worlds[i]->AddUnit(Fallen, HostileSide, 50, 6, 0)->id;
        });
    }
    ok = net.Host(*machines[0], "Alda") && net.Join(*machines[1], "Brin") &&
         net.Join(*machines[2], "Cora");
    // The battle has started: the sides placed their heroes and troops.
    if (ok) {
        Post(0, 0, 513, {0});
        ok = Idle();
    }
}

BattlePeers::~BattlePeers() {
    for (int i = Machines - 1; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
    GetMapWeather() = MapWeather{};
    g_peers = nullptr;
}

void BattlePeers::SetWeather(int machine, bool night, int rain) {
    g_weather[machine] = MachineWeather{night, rain};
}

bool BattlePeers::Idle() {
    return net.PumpUntil(
        [&] {
            for (TestMachine* m : machines) {
                if (m->state.reliable.KeptCount() != 0) return false;
            }
            return true;
        },
        4000);
}

void BattlePeers::Post(int machine, uint32_t to, int16_t code,
                       const std::vector<uint8_t>& payload) {
    net.On(*machines[machine], [&] {
        SendNetMessage(to, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       true);
    });
}

void BattlePeers::PostRemote(int machine, int16_t code, const std::vector<uint8_t>& payload) {
    net.On(*machines[machine], [&] {
        SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       false);
    });
}

void BattlePeers::TransformPrice(int side, int16_t price[4]) {
    net.On(*machines[0], [&] {
        ProductionCost cost;
        GetProductionCost(FourCC(Knight), FourCC(Soldier), side, cost);
        for (int k = 0; k < 4; ++k) price[k] = static_cast<int16_t>(cost.costs[k]);
    });
}

SpawnRecord BattlePeers::TrainedSoldier(int side) {
    SpawnRecord r;
    r.owner = side;
    r.code = FourCC(Soldier);
    net.On(*machines[side], [&] {
        int x = -1, y = -1;
        AsBuilding(GetObjectRegistry()->GetObjectById(ids.halls[side], side))->GetRallyExit(x, y);
        r.x = static_cast<int16_t>(x);
        r.y = static_cast<int16_t>(y);
    });
    return r;
}

std::vector<uint8_t> TransformRequest(uint32_t unit, int side, const int16_t price[4]) {
    std::vector<uint8_t> p(19, 0);
    StoreU16(p.data(), static_cast<uint16_t>(unit));
    StoreU16(p.data() + 2, 0xFFFF);
    p[4] = static_cast<uint8_t>(side);
    StoreU32(p.data() + 5, FourCC(Knight));
    p[9] = static_cast<uint8_t>(6 + 20 * side);
    p[10] = 6;
    for (int k = 0; k < 4; ++k) StoreU16(p.data() + 11 + 2 * k, static_cast<uint16_t>(price[k]));
    return p;
}

std::vector<uint8_t> SacrificeRequest(int side, const std::vector<SacrificeUnit>& units) {
    SacrificeTarget targets[SpellEffectTargets];
    const int count = std::min<int>(static_cast<int>(units.size()), SpellEffectTargets);
    for (int i = 0; i < count; ++i) {
        targets[i].id = static_cast<uint16_t>(units[i].id);
        targets[i].owner = static_cast<uint8_t>(units[i].owner);
    }
    std::vector<uint8_t> p(SpellEffectRecordSize, 0);
    WriteSpellEffectRecord(SacrificeRecord(side, targets, count, false), p.data());
    return p;
}

namespace {

// 252: a side's hall finished its upgrade.
std::vector<uint8_t> Upgrade(uint32_t hall, int side) {
    std::vector<uint8_t> p(12, 0);
    StoreU32(p.data(), hall);
    StoreU32(p.data() + 4, static_cast<uint32_t>(side));
    StoreU32(p.data() + 8, FourCC(GreatHall));
    return p;
}

}  // namespace

std::vector<uint8_t> Gift(int row, int amount, int recipient) {
    std::vector<uint8_t> p(6, 0);
    StoreU16(p.data(), static_cast<uint16_t>(row));
    StoreU16(p.data() + 2, static_cast<uint16_t>(amount));
    StoreU16(p.data() + 4, static_cast<uint16_t>(recipient));
    return p;
}

void BattlePeers::HonestFirstHalf() {
    // Every side's hall trains a soldier and every side turns a soldier into a knight.
    for (int side = 0; side < Machines; ++side) {
        const SpawnRecord r = TrainedSoldier(side);
        net.On(*machines[side], [&] { PostSpawnRecord(r); });
        int16_t price[4];
        TransformPrice(side, price);
        Post(side, machines[0]->Id(), 500, TransformRequest(ids.soldiers[side][0], side, price));
    }
    Idle();
}

void BattlePeers::HonestSecondHalf() {
    // Every side upgrades its hall, and the guest gives the host 50 gold: every machine moves it.
    for (int side = 0; side < Machines; ++side) Post(side, 0, 252, Upgrade(ids.halls[side], side));
    Post(GuestSide, 0, 291, Gift(0, 50, HostSide));
    Idle();
}

WorldDigest BattlePeers::Digest(int machine, const std::vector<int>& sides) {
    WorldDigest d;
    net.On(*machines[machine], [&] {
        ObjectRegistry* registry = GetObjectRegistry();
        for (int side : sides) {
            for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
                ObjectDigest od;
                od.id = o->id;
                od.owner = o->owner;
                od.kind = o->kind;
                od.dead = o->IsDead();
                od.hitPoints = o->GetHitPoints();
                if (o->sprite != nullptr) {
                    od.code = o->sprite->code;
                    od.cellX = o->sprite->cellX;
                    od.cellY = o->sprite->cellY;
                }
                d.objects.push_back(od);
            }
            for (int k = 0; k < 4; ++k) d.stocks.push_back(GetSideResourceStock(side, k));
            if (const PlayerHeroBlock* block = GetPlayerHeroBlock(side)) {
                for (const ItemRecord& item : block->items) {
                    d.items.push_back(item.IsEmpty() ? -1 : item.kind);
                    d.items.push_back(item.IsEmpty() ? 0 : item.value);
                }
            }
            d.sidesOut.push_back(IsSideOut(side) ? 1 : 0);
            // Player i plays side i: the side's player's battle-start mark.
            if (side < 8) d.readyMarks.push_back(GetMessagesState().playerSyncFlags[side]);
            if (side < StatSides) {
                const SideStatisticsState& stats = GetSidesState().statistics;
                const SideUnitStatistics& u = stats.units[static_cast<size_t>(side)];
                const SideBuildingStatistics& b = stats.buildings[static_cast<size_t>(side)];
                int alive = 0, standing = 0;
                for (uint16_t n : u.aliveByType) alive += n;
                for (uint16_t n : b.standingByType) standing += n;
                d.statistics.insert(d.statistics.end(), {u.gained, u.lost, u.kills, alive, b.gained,
                                                         b.lost, b.destroyed, standing});
            }
        }
        const MachineWeather& weather = g_weather[machine];
        d.weather = {weather.night ? 1 : 0, weather.rain};
        const ItemPilesState& piles = GetWorldObjectsState().itemPiles;
        d.piles = {piles.count, static_cast<int>(piles.heldPiles.size()),
                   static_cast<int>(piles.held.size()), static_cast<int>(piles.waiting.size())};
    });
    std::sort(d.objects.begin(), d.objects.end(),
              [](const ObjectDigest& a, const ObjectDigest& b) { return a.id < b.id; });
    return d;
}

bool BattlePeers::RefusalsAddUp(int machine) {
    const NetDropCounters& drops = machines[machine]->state.drops;
    uint64_t sum = 0;
    for (const auto& [code, count] : drops.refusedByCode) sum += count;
    return sum == drops.malformed + drops.notAllowed;
}

std::string Describe(const WorldDigest& digest) {
    std::ostringstream out;
    for (const ObjectDigest& o : digest.objects) {
        out << "[" << o.id << " side " << o.owner << " kind " << o.kind << " code " << o.code
            << " at " << o.cellX << "," << o.cellY << " hp " << o.hitPoints
            << (o.dead ? " dead" : "") << "] ";
    }
    out << "stocks";
    for (int s : digest.stocks) out << " " << s;
    out << " items";
    for (int i : digest.items) out << " " << i;
    out << " out";
    for (int s : digest.sidesOut) out << " " << s;
    out << " ready";
    for (int r : digest.readyMarks) out << " " << r;
    out << " statistics";
    for (int n : digest.statistics) out << " " << n;
    out << " weather";
    for (int w : digest.weather) out << " " << w;
    out << " piles";
    for (int p : digest.piles) out << " " << p;
    return out.str();
}

std::vector<int16_t> BattleCodes() {
    std::vector<int16_t> codes;
    for (int code = NetCodeLastTransport + 1; code <= INT16_MAX; ++code) {
        if (code >= NetCodeSetupFirst && code <= NetCodeSetupLast) continue;
        if (FindNetCodeInfo(static_cast<int16_t>(code)) != nullptr) {
            codes.push_back(static_cast<int16_t>(code));
        }
    }
    return codes;
}

std::vector<std::vector<uint8_t>> HostilePayloads(int16_t code, const StartIds& ids,
                                                  uint32_t seed) {
    const NetCodeInfo* info = FindNetCodeInfo(code);
    if (info == nullptr) return {};
    const size_t size = info->size < 0 ? 64 : static_cast<size_t>(info->size);
    // What the other sides own and are: their objects, their sides and player indexes, the
    // host's own objects; "none", values below zero and beyond every table.
    std::vector<uint32_t> values;
    for (int side : {HostSide, GuestSide}) {
        values.push_back(ids.soldiers[side][0]);
        values.push_back(ids.soldiers[side][1]);
        values.push_back(ids.halls[side]);
        values.push_back(static_cast<uint32_t>(side));
    }
    for (uint32_t v : {0xFFFFFFFFu, 0xFFFF8000u, 0x7FFFu, 0x8000u, 6u, 7u, 200u, 14000u}) {
        values.push_back(v);
    }
    std::vector<std::vector<uint8_t>> out;
    std::mt19937 random(seed + static_cast<uint32_t>(code));
    for (uint32_t v : values) {
        std::vector<uint8_t> bytes(size, static_cast<uint8_t>(v));
        out.push_back(bytes);
        std::vector<uint8_t> words(size, 0);
        for (size_t at = 0; at + 2 <= size; at += 2) StoreU16(words.data() + at, uint16_t(v));
        out.push_back(words);
        std::vector<uint8_t> longs(size, 0);
        for (size_t at = 0; at + 4 <= size; at += 4) StoreU32(longs.data() + at, v);
        out.push_back(longs);
        // Random bytes with the value planted at a few places, at odd offsets too.
        std::vector<uint8_t> mixed(size);
        for (uint8_t& b : mixed) b = static_cast<uint8_t>(random());
        for (int k = 0; k < 4 && size >= 4; ++k) {
            StoreU32(mixed.data() + random() % (size - 3), v);
        }
        out.push_back(mixed);
    }
    return out;
}

std::vector<Attack> StructuredAttacks(const StartIds& ids) {
    std::vector<Attack> out;
    auto add = [&](int16_t code, size_t size, const auto& fill) {
        Attack a;
        a.code = code;
        a.payload.assign(size, 0);
        fill(a.payload.data());
        out.push_back(std::move(a));
    };
    const int self = HostileSide;
    const uint32_t ownUnit = ids.soldiers[self][1];
    for (int victim : {HostSide, GuestSide}) {
        const uint32_t unit = ids.soldiers[victim][1];
        const uint32_t hall = ids.halls[victim];
        const uint8_t cellX = static_cast<uint8_t>(8 + 20 * victim);
        for (int owner : {victim, self}) {
            // Transformations of the victim's unit, charged to the victim or to itself.
            add(500, 19, [&](uint8_t* p) {
                StoreU16(p, static_cast<uint16_t>(unit));
                StoreU16(p + 2, 0xFFFF);
                p[4] = static_cast<uint8_t>(owner);
                StoreU32(p + 5, FourCC(Knight));
                p[9] = cellX;
                p[10] = 6;
                StoreU16(p + 11, 10);
            });
            add(501, 19, [&](uint8_t* p) {
                StoreU16(p, static_cast<uint16_t>(hall));
                p[2] = static_cast<uint8_t>(owner);
                StoreU16(p + 3, 0xFFFF);
                StoreU32(p + 5, FourCC(Knight));
                p[9] = cellX;
                p[10] = 12;
            });
            add(502, 109, [&](uint8_t* p) {
                StoreU16(p, static_cast<uint16_t>(unit));
                StoreU16(p + 2, static_cast<uint16_t>(ownUnit));
                StoreU16(p + 32, 0xFFFF);
                p[64] = static_cast<uint8_t>((2 << 3) | owner);
                StoreU32(p + 65, FourCC(Knight));
                p[69] = cellX;
                p[85] = 6;
            });
            // The host asked to kill the victim's unit and building.
            for (uint32_t id : {unit, hall}) {
                add(507, 3, [&](uint8_t* p) {
                    StoreU16(p, static_cast<uint16_t>(id));
                    p[2] = static_cast<uint8_t>(0x20 | owner);
                });
            }
            // Its units released next to the hostile side, or ordered out of the victim's hall.
            add(523, 13, [&](uint8_t* p) {
                StoreU32(p, (1u << 30) | (50u << 14) | (6u << 22));
                p[4] = static_cast<uint8_t>(owner | (1 << 3));
                StoreU16(p + 5, static_cast<uint16_t>(unit));
            });
            add(523, 13, [&](uint8_t* p) {
                StoreU32(p, hall | (50u << 14) | (6u << 22));
                p[4] = static_cast<uint8_t>(owner | (1 << 3));
                StoreU16(p + 5, static_cast<uint16_t>(ownUnit));
            });
        }
        // Objects made for the victim, charged to it.
        add(250, 59, [&](uint8_t* p) {
            StoreU32(p, 0xFFFFFFFF);
            StoreU32(p + 4, static_cast<uint32_t>(victim));
            StoreU32(p + 8, FourCC(Soldier));
            StoreU16(p + 12, cellX);
            StoreU16(p + 14, 9);
            StoreU16(p + 43, 0xFFFF);
            StoreU16(p + 45, 0xFFFF);
        });
        add(253, 137, [&](uint8_t* p) {
            StoreU32(p, 0xFFFFFFFF);
            StoreU32(p + 4, static_cast<uint32_t>(victim));
            StoreU32(p + 8, FourCC(Soldier));
            StoreU16(p + 12, static_cast<uint16_t>(cellX * 32));
            StoreU16(p + 14, 10 * 24);
        });
        add(271, 136, [&](uint8_t* p) {
            StoreU32(p, 0xFFFFFFFF);
            StoreU32(p + 4, static_cast<uint32_t>(victim));
            StoreU32(p + 8, FourCC(Hall));
            StoreU16(p + 12, static_cast<uint16_t>((cellX + 4) * 32));
            StoreU16(p + 14, 16 * 24);
        });
        add(505, 36, [&](uint8_t* p) {
            StoreU32(p, 0xFFFFFFFF);
            StoreU32(p + 4, static_cast<uint32_t>(victim));
            StoreU32(p + 8, FourCC(Hall));
            StoreU16(p + 12, static_cast<uint16_t>(cellX + 4));
            StoreU16(p + 14, 18);
        });
        add(270, 25, [&](uint8_t* p) {
            StoreU16(p, 0xFFFF);
            StoreU32(p + 2, FourCC(Hall));
            StoreU16(p + 6, 100);
            StoreU32(p + 14, 1000);
            StoreU32(p + 18, static_cast<uint32_t>(victim) | (unit << 16));
            p[22] = static_cast<uint8_t>(cellX + 6);
            p[23] = 20;
        });
        // The victim's hero's items (its soldier stands for the hero) and piles for it.
        add(400, 41, [&](uint8_t* p) {
            StoreU32(p + 29, unit);
            StoreU16(p + 33, 0xFFFF);
        });
        add(403, 184, [&](uint8_t* p) {
            StoreU16(p + 164, 0xFFFF);
            StoreU32(p + 168, unit);
            StoreU16(p + 181, static_cast<uint16_t>(victim));
            p[183] = 1;
        });
        add(404, 11, [&](uint8_t* p) {
            StoreU32(p + 1, unit);
            StoreU16(p + 7, 0xFFFF);
        });
        add(401, 30, [&](uint8_t* p) {
            StoreU32(p, cellX);
            StoreU32(p + 4, 20);
            StoreU32(p + 8, 0xFFFFFFFF);
            StoreU16(p + 16, static_cast<uint16_t>(victim));
        });
        // Its own unit into the victim's tower and building; the victim's hall upgraded.
        add(276, 4, [&](uint8_t* p) { StoreU32(p, ownUnit | (hall << 18)); });
        add(522, 4, [&](uint8_t* p) { StoreU32(p, ownUnit | (hall << 18)); });
        add(252, 12, [&](uint8_t* p) {
            StoreU32(p, hall);
            StoreU32(p + 4, static_cast<uint32_t>(victim));
            StoreU32(p + 8, FourCC(Knight));
        });
        // The victim's player ready.
        add(512, 2, [&](uint8_t* p) { StoreU16(p, static_cast<uint16_t>(victim)); });
    }
    // A conversion's list from its own side: the victims' halls and units, none of them in the
    // reach of a holder of its side; and the "everyone" form that only the host sends.
    for (uint8_t everyone : {0, 1}) {
        add(260, 19, [&](uint8_t* p) {
            p[0] = static_cast<uint8_t>(self);
            p[1] = 4;
            p[2] = everyone;
            StoreU16(p + 3, static_cast<uint16_t>(ids.halls[HostSide]));
            StoreU16(p + 5, static_cast<uint16_t>(ids.halls[GuestSide]));
            StoreU16(p + 7, static_cast<uint16_t>(ids.soldiers[HostSide][1]));
            StoreU16(p + 9, static_cast<uint16_t>(ids.soldiers[GuestSide][1]));
        });
    }
    // Effects it asks the host to complete on the victims' objects: from a caster that does not
    // exist or from none, from another side's caster named as its own, from its own hall with a
    // caster side not its own; kinds that set hit points to a share, deal damage and kill by level.
    const std::pair<int16_t, int16_t> effects[] = {{34, 0}, {19, 30000}, {23, 100}};
    const std::pair<uint16_t, int> casters[] = {{9999, self},
                                                {0xFFFF, self},
                                                {static_cast<uint16_t>(ids.halls[HostSide]), self},
                                                {static_cast<uint16_t>(ownUnit), HostSide}};
    for (const auto& casterEntry : casters) {
        for (const auto& effect : effects) {
            const uint16_t caster = casterEntry.first;
            const int casterSide = casterEntry.second;
            const int16_t kind = effect.first, amount = effect.second;
            add(503, 321, [&](uint8_t* p) {
                StoreU16(p, caster);
                p[2] = static_cast<uint8_t>(casterSide);
                p[3] = 1;
                p[5] = 3;
                p[6] = 21;
                for (int i = 0; i < 3; ++i)
                    p[13 + i] = static_cast<uint8_t>(i < 2 ? HostSide : GuestSide);
                StoreU16(p + 37, static_cast<uint16_t>(ids.halls[HostSide]));
                StoreU16(p + 39, static_cast<uint16_t>(ids.soldiers[HostSide][1]));
                StoreU16(p + 41, static_cast<uint16_t>(ids.halls[GuestSide]));
                StoreU16(p + 149, static_cast<uint16_t>(kind));
                StoreU16(p + 151, 0xFFFF);
                StoreU16(p + 153, static_cast<uint16_t>(amount));
            });
        }
    }
    // From its own live caster: amounts beyond any its spell gives (damage, a kill by level, a
    // share of hit points), and a kind its spell does not give. Abilities (no spell number, 255)
    // of its objects that have none: a volley from its soldier and from its hall, the weather from
    // its hall, healing and a spell's harm from its soldier.
    struct EffectAsk {
        uint8_t spell;
        int16_t kind, a;
        uint32_t caster = 0;
        int16_t b = 0, c = 0;
        uint8_t radius = 0;
    };
    const uint32_t ownHall = ids.halls[self];
    for (const EffectAsk& ask :
         {EffectAsk{21, 19, 30000}, EffectAsk{61, 23, 100}, EffectAsk{102, 34, 0},
          EffectAsk{21, 23, 1},
          // Healing beyond the spell's (the healing flag's 50 included), damage beyond it, and
          // the weather from a spell that makes none or at a value the spell never sends.
          EffectAsk{7, 2, 30000}, EffectAsk{9, 2, 151}, EffectAsk{10, 20, 551},
          EffectAsk{23, 16, 30000}, EffectAsk{21, 4, 1}, EffectAsk{84, 4, 0},
          EffectAsk{255, 19, 10}, EffectAsk{255, 2, 100}, EffectAsk{255, 16, 50, 0, 0, 10, 10},
          EffectAsk{255, 16, 50, ownHall, 4, 15, 15}, EffectAsk{255, 4, 2, ownHall}}) {
        add(503, 321, [&](uint8_t* p) {
            StoreU16(p, static_cast<uint16_t>(ask.caster != 0 ? ask.caster : ownUnit));
            p[2] = static_cast<uint8_t>(self);
            p[3] = 1;
            p[5] = 2;
            p[6] = ask.spell;
            p[8] = ask.radius;
            p[13] = HostSide;
            p[14] = GuestSide;
            StoreU16(p + 37, static_cast<uint16_t>(ids.halls[HostSide]));
            StoreU16(p + 39, static_cast<uint16_t>(ids.halls[GuestSide]));
            StoreU16(p + 149, static_cast<uint16_t>(ask.kind));
            StoreU16(p + 151, 0xFFFF);
            StoreU16(p + 153, static_cast<uint16_t>(ask.a));
            StoreU16(p + 155, static_cast<uint16_t>(ask.b));
            StoreU16(p + 157, static_cast<uint16_t>(ask.c));
        });
    }
    // Rain from its own building of another race.
    add(503, 321, [&](uint8_t* p) {
        StoreU16(p, static_cast<uint16_t>(ids.rainTower));
        p[2] = static_cast<uint8_t>(self);
        p[3] = 1;
        p[6] = 255;
        StoreU16(p + 149, 4);
        StoreU16(p + 151, 0xFFFF);
        StoreU16(p + 153, 4);
    });
    // Gatherings of resources (gold B, metal C, stone D, crystal E) that lie nowhere: from its
    // own soldier, which gathers nothing, from a caster that does not exist, and from another
    // side's unit named as its own.
    const std::pair<uint16_t, int16_t> gatherings[] = {
        {static_cast<uint16_t>(ownUnit), 28},
        {static_cast<uint16_t>(ownUnit), 33},
        {9999, 28},
        {static_cast<uint16_t>(ids.soldiers[HostSide][1]), 33}};
    for (const auto& gathering : gatherings) {
        const uint16_t caster = gathering.first;
        const int16_t kind = gathering.second;
        add(503, 321, [&](uint8_t* p) {
            StoreU16(p, caster);
            p[2] = static_cast<uint8_t>(self);
            p[3] = 1;
            p[6] = 255;
            StoreU16(p + 149, static_cast<uint16_t>(kind));
            StoreU16(p + 151, 0xFFFF);
            StoreU16(p + 153, 7);
            for (int k = 1; k < 5; ++k) StoreU16(p + 153 + 2 * k, 30000);
        });
    }
    // The other sides' soldiers sacrificed for it, asked from its own live caster.
    add(503, 321, [&](uint8_t* p) {
        StoreU16(p, static_cast<uint16_t>(ownUnit));
        p[2] = static_cast<uint8_t>(self);
        p[3] = 1;
        p[5] = 2;
        p[6] = 255;
        p[13] = HostSide;
        p[14] = GuestSide;
        StoreU16(p + 37, static_cast<uint16_t>(ids.soldiers[HostSide][1]));
        StoreU16(p + 39, static_cast<uint16_t>(ids.soldiers[GuestSide][1]));
        StoreU16(p + 149, 27);
        StoreU16(p + 151, 0xFFFF);
    });
    // Sacrifices as the sacrifice button lays them out: the victims' soldiers under their own
    // sides and under its own, one asked for the host's side, its own unit that the first half
    // turned into a knight, and its own live soldier while its side lacks the sacrifice's code.
    const std::vector<std::pair<int, std::vector<SacrificeUnit>>> sacrifices = {
        {self, {{ids.soldiers[HostSide][1], HostSide}, {ids.soldiers[GuestSide][1], GuestSide}}},
        {self, {{ids.soldiers[HostSide][1], self}}},
        {HostSide, {{ids.soldiers[HostSide][1], HostSide}}},
        {self, {{ids.soldiers[self][0], self}}},
        {self, {{ownUnit, self}}},
    };
    for (const auto& [side, units] : sacrifices) {
        Attack a;
        a.code = 503;
        a.payload = SacrificeRequest(side, units);
        out.push_back(std::move(a));
    }
    for (int victim : {HostSide, GuestSide}) {
        // Another side's building completed with hit points of its choosing, in the name of its
        // own side and of the building's.
        for (int side : {self, victim}) {
            add(273, 14, [&](uint8_t* p) {
                StoreU32(p, ids.halls[victim]);
                StoreU16(p + 4, static_cast<uint16_t>(side));
                StoreU16(p + 8, 1);
            });
        }
        // Its unit into another side's transport, named with the transport's owner and its own.
        for (int carrierSide : {victim, self}) {
            add(519, 6, [&](uint8_t* p) {
                StoreU16(p, static_cast<uint16_t>(ownUnit));
                p[2] = static_cast<uint8_t>(self);
                StoreU16(p + 3, static_cast<uint16_t>(ids.soldiers[victim][1]));
                p[5] = static_cast<uint8_t>(carrierSide);
            });
        }
        // The victim's buildings' stocks under its own side's number.
        add(531, 17, [&](uint8_t* p) {
            p[0] = static_cast<uint8_t>(self);
            StoreU16(p + 1, static_cast<uint16_t>(ids.halls[victim]));
            for (int k = 1; k < 4; ++k) StoreU16(p + 1 + 2 * k, 0xFFFF);
            StoreU16(p + 9, 1);
        });
    }
    // Steps and actions of a unit no one ever made in its own block of ids, of another side's
    // unit named as its own, and an action of its own unit on an object no one ever made.
    const uint32_t neverMade = static_cast<uint32_t>(self) * 2000 + 1999;
    const uint32_t victimUnit = ids.soldiers[HostSide][1];
    for (uint32_t unit : {neverMade, victimUnit}) {
        add(310, 5, [&](uint8_t* p) {
            p[0] = static_cast<uint8_t>(self | (4 << 3));
            StoreU16(p + 1, static_cast<uint16_t>(unit));
            p[3] = 20;
            p[4] = 20;
        });
    }
    for (const auto& pair : {std::pair{neverMade, victimUnit}, std::pair{victimUnit, ownUnit},
                             std::pair{ownUnit, neverMade}}) {
        const uint32_t actor = pair.first, target = pair.second;
        add(311, 16, [&](uint8_t* p) {
            StoreU32(p, actor | (target << 14) | (static_cast<uint32_t>(self) << 28));
            StoreU32(p + 4, 100);
            StoreU32(p + 12, static_cast<uint32_t>(target == ownUnit ? self : HostSide) << 19);
        });
    }
    // Its own transformation and building at prices below zero.
    add(500, 19, [&](uint8_t* p) {
        StoreU16(p, static_cast<uint16_t>(ownUnit));
        StoreU16(p + 2, 0xFFFF);
        p[4] = static_cast<uint8_t>(self);
        StoreU32(p + 5, FourCC(Knight));
        StoreU16(p + 11, static_cast<uint16_t>(-1000));
    });
    add(270, 25, [&](uint8_t* p) {
        StoreU16(p, 0xFFFF);
        StoreU32(p + 2, FourCC(Hall));
        StoreU16(p + 6, static_cast<uint16_t>(-1000));
        StoreU32(p + 18, static_cast<uint32_t>(self) | (ownUnit << 16));
        p[22] = 50;
        p[23] = 20;
    });
    // Gifts it cannot pay (it holds no crystal, and less gold than the largest gift), one beyond
    // the largest, one to itself: each would add to another side's stock from nothing.
    for (const std::vector<uint8_t>& gift : {Gift(3, 500, HostSide), Gift(0, 500, GuestSide),
                                             Gift(0, 32767, GuestSide), Gift(1, 100, self)}) {
        add(291, 6, [&](uint8_t* p) { std::copy(gift.begin(), gift.end(), p); });
    }
    // Another side's unit turned to stone for it, and its own unit, and a whole list of them.
    for (uint32_t unit : {ids.soldiers[HostSide][1], ownUnit}) {
        for (int16_t code : {526, 532}) {
            add(code, 200, [&](uint8_t* p) {
                StoreU16(p, 1);
                StoreU16(p + 2, static_cast<uint16_t>(unit));
                StoreU32(p + 66, unit == ownUnit ? self : HostSide);
                StoreU16(p + 194, static_cast<uint16_t>(unit == ownUnit ? self : GuestSide));
                StoreU16(p + 198, 100);
            });
        }
    }
    add(526, 200, [&](uint8_t* p) {
        StoreU16(p, 2);
        StoreU16(p + 2, static_cast<uint16_t>(ids.soldiers[HostSide][0]));
        StoreU16(p + 4, static_cast<uint16_t>(ids.soldiers[GuestSide][0]));
        StoreU32(p + 66, HostSide);
        StoreU32(p + 70, GuestSide);
        StoreU16(p + 194, static_cast<uint16_t>(self));
        StoreU16(p + 198, 100);
    });
    // The same from its own soldier named as the caster beside the victim.
    for (int16_t code : {526, 532}) {
        add(code, 200, [&](uint8_t* p) {
            StoreU16(p, 1);
            StoreU16(p + 2, static_cast<uint16_t>(ids.soldiers[HostSide][1]));
            StoreU32(p + 66, HostSide);
            StoreU16(p + 194, static_cast<uint16_t>(self));
            StoreU16(p + 196, static_cast<uint16_t>(ownUnit));
            StoreU16(p + 198, 100);
        });
    }
    // Victories and defeats it has no say in: the other sides' defeats, its own victory and
    // another side's while every side still plays.
    for (const std::pair<int, int> result :
         {std::pair{HostSide, 0}, {GuestSide, 0}, {self, 1}, {GuestSide, 1}}) {
        add(450, 3, [&](uint8_t* p) {
            StoreU16(p, static_cast<uint16_t>(result.first));
            p[2] = static_cast<uint8_t>(result.second);
        });
    }
    // A group transformation of its own that names one soldier twice.
    add(502, 109, [&](uint8_t* p) {
        StoreU16(p, static_cast<uint16_t>(ownUnit));
        StoreU16(p + 2, static_cast<uint16_t>(ownUnit));
        StoreU16(p + 32, 0xFFFF);
        p[64] = static_cast<uint8_t>((2 << 3) | self);
        StoreU32(p + 65, FourCC(Knight));
    });
    // A feature placed and a pile's count set: the host's alone; the guest's hall hidden as if
    // it were a pile.
    add(454, 10, [](uint8_t* p) {
        StoreU32(p + 2, 10);
        StoreU32(p + 6, 10);
    });
    add(407, 6, [](uint8_t* p) { StoreU32(p, 12000); });
    add(405, 7, [&](uint8_t* p) {
        p[0] = 1;
        StoreU32(p + 1, ids.halls[GuestSide]);
    });
    add(460, 8, [](uint8_t* p) { StoreU32(p + 4, 9); });
    add(480, 6, [](uint8_t* p) { StoreU16(p + 4, 3); });
    add(481, 4, [](uint8_t* p) { p[2] = 1; });
    // The host's weather.
    add(456, 3, [](uint8_t* p) { StoreU16(p + 1, 2); });
    add(457, 1, [](uint8_t*) {});
    add(458, 3, [](uint8_t* p) { p[0] = 1; });
    add(511, 2, [](uint8_t* p) { StoreU16(p, 3); });
    return out;
}

}  // namespace battle_peers
