// Objects created across machines with the host's ids: a client's request, the host's answer,
// one object per id, re-creation after a death, and the guard on ids a machine does not know.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;

constexpr const char* Soldier = "AHSX";

int UnitsOfSide(int side) {
    int n = 0;
    for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->kind == ObjectKindUnitValue) ++n;
    }
    return n;
}

std::vector<int32_t> PendingIds(const TestMachine& m) {
    std::vector<int32_t> ids;
    for (const auto& node : m.state.pendingUnits) {
        ids.push_back(static_cast<int32_t>(tess::bytes::LoadU32(node.data())));
    }
    return ids;
}

void PostRecord(int16_t code, const UnitCreateRecord& r, uint32_t stamp = 0) {
    std::vector<uint8_t> payload(code == NetCodeUnitRecreate ? UnitRecreateSize
                                                             : UnitCreatePayloadSize);
    WriteUnitCreateRecord(r, payload.data());
    if (code == NetCodeUnitRecreate) tess::bytes::StoreU32(payload.data() + 138, stamp);
    SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, false, false, true);
}

class MessagesCreation : public ::testing::Test {
protected:
    void SetUp() override {
        world_.AddArmyType(Soldier, 0);
        host_ = &net_.AddMachine();
        net_.On(*host_, [&] {
            host_->Session().InitNetConnection(nullptr, 1);
            host_->Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        });
    }

    UnitCreateRecord Record(int32_t id, int owner, int cx, int cy) {
        UnitCreateRecord r;
        r.id = id;
        r.owner = owner;
        r.code = FourCC(Soldier);
        r.x = static_cast<uint16_t>(cx * 32 + 16);
        r.y = static_cast<uint16_t>(cy * 24 + 12);
        r.stats.SetI16(unit_record::HitPoints, 10);
        r.stats.SetI16(unit_record::MaxHitPoints, 10);
        return r;
    }

    world_test::WorldBuilder world_;
    TestNetwork net_;
    TestMachine* host_ = nullptr;
};

TEST_F(MessagesCreation, HostGivesTheIdAndTheUnitAppearsAtTheNextPass) {
    net_.On(*host_, [&] {
        ASSERT_TRUE(
            SendUnitCreate(FourCC(Soldier), 1, 5 * 32, 5 * 24, UnitRecord{}, 0, -1, false, 0));
        EXPECT_EQ(UnitsOfSide(1), 0) << "created at the update pass, not at once";
        EXPECT_EQ(PendingIds(*host_), std::vector<int32_t>{2000});
        CreatePendingObjects();
    });
    ASSERT_EQ(UnitsOfSide(1), 1);
    WorldObject* unit = GetObjectRegistry()->GetObjectById(2000, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->owner, 1);
    EXPECT_TRUE(host_->state.pendingUnits.empty());
}

TEST_F(MessagesCreation, TwoCreationsForOneIdMakeOneObject) {
    net_.On(*host_, [&] {
        PostRecord(NetCodeUnitCreate, Record(2001, 1, 4, 4));
        PostRecord(NetCodeUnitCreate, Record(2001, 1, 9, 9));
        CreatePendingObjects();
        PostRecord(NetCodeUnitCreate, Record(2001, 1, 9, 9));
        CreatePendingObjects();
    });
    EXPECT_EQ(UnitsOfSide(1), 1);
}

// A re-creation stamped before the object's death revives nothing; one stamped after it, and
// one for an id never seen, queue the object again.
TEST_F(MessagesCreation, RecreationOlderThanTheDeathRevivesNothing) {
    GetObjectRegistry()->MarkObjectDead(2002, 5000);
    net_.On(*host_, [&] {
        PostRecord(NetCodeUnitRecreate, Record(2002, 1, 3, 3), 4000);
        CreatePendingObjects();
    });
    EXPECT_EQ(UnitsOfSide(1), 0);
    net_.On(*host_, [&] {
        PostRecord(NetCodeUnitRecreate, Record(2002, 1, 3, 3), 6000);
        PostRecord(NetCodeUnitRecreate, Record(2003, 1, 6, 3), 1);
        CreatePendingObjects();
    });
    EXPECT_EQ(UnitsOfSide(1), 2);
}

// A client asks with id -1; the host's answer carries the host's id to every machine, the
// client included, and the world gets exactly one unit.
TEST_F(MessagesCreation, ClientRequestGetsTheHostsIdEverywhere) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    net.On(b, [&] {
        SendUnitCreate(FourCC(Soldier), 1, 7 * 32, 7 * 24, UnitRecord{}, 0, -1, false, 0);
    });
    EXPECT_TRUE(PendingIds(b).empty()) << "a client's own request is not queued";
    ASSERT_TRUE(net.PumpUntil([&] { return !PendingIds(b).empty(); }, 500));
    EXPECT_EQ(PendingIds(a), std::vector<int32_t>{2000});
    EXPECT_EQ(PendingIds(b), std::vector<int32_t>{2000});
    net.On(a, [] { CreatePendingObjects(); });
    net.On(b, [] { CreatePendingObjects(); });
    EXPECT_EQ(UnitsOfSide(1), 1);
    EXPECT_EQ(a.state.drops.Total() + b.state.drops.Total(), 0u);

    // A client that names an id itself is refused by the others. B is next in line for host,
    // so its message first waits out the departure time-out in case the host has just left.
    net.On(b, [&] { PostRecord(NetCodeUnitCreate, Record(2050, 1, 2, 2)); });
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.notAllowed == 1; }, 1000, 20));
    EXPECT_EQ(PendingIds(a), std::vector<int32_t>{});
}

uint64_t g_deaths = 0;
uint64_t g_unknown = 0;

TEST_F(MessagesCreation, IdsThisMachineDoesNotKnowAreReported) {
    SetNetCodeHandler(322, [](const NetMessageHeader&, const uint8_t*, size_t) { ++g_deaths; });
    SetNetCodeHandler(NetCodeUnknownObject,
                      [](const NetMessageHeader&, const uint8_t*, size_t) { ++g_unknown; });
    Unit* unit = world_.AddUnit(Soldier, 1, 4, 4);
    ASSERT_NE(unit, nullptr);
    net_.On(*host_, [&] {
        EXPECT_TRUE(IsObjectIdLive(unit->id));
        EXPECT_FALSE(IsObjectIdLive(1999));
        EXPECT_FALSE(IsObjectIdLive(14000));
    });
    EXPECT_EQ(g_deaths, 1u) << "the host repeats the death of an id it does not hold";
    TestMachine& client = net_.AddMachine();
    net_.On(client, [&] {
        client.Session().InitNetConnection(nullptr, 1);
        EXPECT_FALSE(client.Session().IsHosting());
        EXPECT_TRUE(IsObjectIdLive(unit->id));
        EXPECT_FALSE(IsObjectIdLive(1999));
    });
    EXPECT_EQ(g_unknown, 1u) << "a client asks the host for an id it never heard of";
    SetNetCodeHandler(322, nullptr);
    SetNetCodeHandler(NetCodeUnknownObject, nullptr);
}

// The records scenario files carry: a unit keeps the values it was saved with, a building its
// record and its owner.
TEST_F(MessagesCreation, ScenarioRecordsCreateWhatTheyCarry) {
    world_.AddBuildingType("BHBA", 2, 2);
    uint8_t unit[CreationRecordSize] = {};
    tess::bytes::StoreU32(unit, FourCC(Soldier));
    tess::bytes::StoreU32(unit + 4, 1);
    tess::bytes::StoreU32(unit + 8, 6 * 32 + 16);
    tess::bytes::StoreU32(unit + 12, 6 * 24 + 12);
    tess::bytes::StoreU16(unit + 16 + unit_record::HitPoints, 33);
    tess::bytes::StoreU16(unit + 16 + unit_record::MaxHitPoints, 40);
    uint8_t building[CreationRecordSize] = {};
    tess::bytes::StoreU32(building, FourCC("BHBA"));
    tess::bytes::StoreU32(building + 16, 12 * 32 + 16);
    tess::bytes::StoreU32(building + 20, 12 * 24 + 12);
    tess::bytes::StoreU16(building + 24 + building_record::OwnerCopy, 1);
    net_.On(*host_, [&] {
        ASSERT_TRUE(SendUnitCreate(unit, 0, -1, 1, 0));
        ASSERT_TRUE(SendObjectCreate(building, 0));
        CreatePendingObjects();
    });
    const auto* made = static_cast<const Unit*>(GetObjectRegistry()->GetObjectById(2000, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->record.I16(unit_record::HitPoints), 33);
    const WorldObject* hall = GetObjectRegistry()->GetObjectById(2001, 1);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->kind, ObjectKindBuildingValue);
    EXPECT_EQ(hall->owner, 1);
    EXPECT_EQ(hall->sprite->cellX, 12);
}

TEST_F(MessagesCreation, AUnitWithValuesOfItsOwnKeepsItsNameAndValuesInAGame) {
    UnitRecord named, plain;
    for (UnitRecord* r : {&named, &plain}) {
        r->SetName("Aldric");
        r->SetI16(unit_record::HitPoints, 33);
        r->SetI16(unit_record::MaxHitPoints, 40);
    }
    named.SetU8(unit_record::CustomValues, 1);
    net_.On(*host_, [&] {
        ASSERT_TRUE(SendUnitCreate(FourCC(Soldier), 1, 5 * 32, 5 * 24, named, 0, -1, false, 0));
        ASSERT_TRUE(SendUnitCreate(FourCC(Soldier), 1, 8 * 32, 8 * 24, plain, 0, -1, false, 0));
        CreatePendingObjects();
    });
    const auto* kept = static_cast<const Unit*>(GetObjectRegistry()->GetObjectById(2000, 1));
    const auto* typed = static_cast<const Unit*>(GetObjectRegistry()->GetObjectById(2001, 1));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(kept->record.Name(), "Aldric");
    EXPECT_EQ(kept->record.I16(unit_record::MaxHitPoints), 40);
    // Without the flag the army type's values replace the record's.
    EXPECT_EQ(typed->record.Name(), "");
}

// A unit an event places starts with what its side's training upgrades give the side's own
// products: 10 for PTRN and the level table's value of the PLOX level (20 at level 3); one made
// from its type also takes the side's experience bonus, one that keeps given values does not.
TEST_F(MessagesCreation, AnEventUnitStartsWithItsSidesTrainingExperience) {
    GetCampaignBonusSource().sideBonus = [](int side, CampaignSideBonus& out) {
        out.unitExperience = 7;
        return side == 1;
    };
    struct Case {
        bool training;
        bool keepValues;
        int experience;
    } cases[] = {{false, false, 27}, {false, true, 20}, {true, false, 37}};
    int32_t id = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "PTRN " << c.training << " keep " << c.keepValues);
        ClearOwnedCodes();
        AppendOwnedCode(1, FourCC("PLO2"));  // PLOX level 3
        if (c.training) AppendOwnedCode(1, FourCC("PTRN"));
        UnitRecord record;
        record.SetI16(unit_record::HitPoints, 10);
        record.SetI16(unit_record::MaxHitPoints, 10);
        net_.On(*host_, [&] {
            ASSERT_TRUE(
                SendUnitCreate(FourCC(Soldier), 1, 5 * 32, 5 * 24, record, 0, -1, c.keepValues, 0));
            CreatePendingObjects();
        });
        const auto* unit = static_cast<const Unit*>(GetObjectRegistry()->GetObjectById(id++, 1));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(static_cast<int32_t>(
                      tess::bytes::LoadU32(unit->record.bytes.data() + unit_record::Experience)),
                  c.experience);
    }
    ClearOwnedCodes();
    GetCampaignBonusSource().sideBonus = nullptr;
}

TEST(MessagesWallCodes, RaceVariants) {
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWTC"), 7), FourCC("BWTW"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWTW"), 0), FourCC("BWTC"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWG1"), 8), FourCC("BWE1"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWE2"), 3), FourCC("BWN2"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWN0"), 6), FourCC("BWG0"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BWN3"), 6), FourCC("BWN3"));
    EXPECT_EQ(ResolveRaceWallCode(FourCC("BHQX"), 6), FourCC("BHQX"));
}

}  // namespace

namespace {

// Three whole machines, each with its own battle world, on a network that loses one datagram in
// ten: a client's request gives one unit with the host's id on every machine, and a second
// creation for the same id adds nothing.
TEST(MessagesCreationMachines, ClientsUnitAppearsOnceWithTheHostsIdOnEveryMachine) {
    platform::session::LoopbackConditions lossy;
    lossy.lossPercent = 10;
    lossy.seed = 4242;
    TestNetwork net(lossy);
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    TestMachine& c = net.AddMachine();
    std::unique_ptr<world_test::WorldBuilder> worlds[3];
    TestMachine* machines[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        GiveOwnWorld(*machines[i]);
        net.On(*machines[i], [&] {
            worlds[i] = std::make_unique<world_test::WorldBuilder>();
            worlds[i]->AddArmyType(Soldier, 0);
        });
    }
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    ASSERT_TRUE(net.Join(c, "Cora"));
    net.On(c, [&] {
        SendUnitCreate(FourCC(Soldier), 2, 6 * 32, 6 * 24, UnitRecord{}, 0, -1, false, 0);
    });
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            return PendingIds(a).size() == 1 && PendingIds(b).size() == 1 &&
                   PendingIds(c).size() == 1;
        },
        3000));
    // The host's id reaches everyone again; it must not make a second unit.
    net.On(a, [&] {
        UnitCreateRecord again;
        ReadUnitCreateRecord(a.state.pendingUnits.front().data(), UnitCreatePayloadSize, again);
        PostRecord(NetCodeUnitCreate, again);
    });
    ASSERT_TRUE(net.PumpUntil(
        [&] { return PendingIds(b).size() == 2 && PendingIds(c).size() == 2; }, 3000));
    std::vector<const ObjectRegistry*> registries;
    for (TestMachine* m : machines) net.On(*m, [&] { registries.push_back(GetObjectRegistry()); });
    EXPECT_NE(registries[0], registries[1]);
    EXPECT_NE(registries[1], registries[2]);
    for (TestMachine* m : machines) {
        SCOPED_TRACE(::testing::Message() << "machine " << m->index);
        EXPECT_EQ(PendingIds(*m)[0], 4000);
        net.On(*m, [&] {
            CreatePendingObjects();
            EXPECT_EQ(UnitsOfSide(2), 1);
            WorldObject* unit = GetObjectRegistry()->GetObjectById(4000, 2);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->owner, 2);
        });
        EXPECT_EQ(m->state.drops.Total(), 0u);
    }
    for (int i = 2; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
}

// Whatever a scenario, a random map, an event or a side's start places through the creation
// records is the side's: every machine counts the units as gained and alive and the buildings as
// gained and standing, once per id, and all machines end with the same tables. A resource
// building is not counted (nor is its fall).
TEST(MessagesCreationMachines, ObjectsFromRecordsAreCountedAlikeOnEveryMachine) {
    TestNetwork net;
    TestMachine* machines[3] = {&net.AddMachine(), &net.AddMachine(), &net.AddMachine()};
    std::unique_ptr<world_test::WorldBuilder> worlds[3];
    for (int i = 0; i < 3; ++i) {
        GiveOwnWorld(*machines[i]);
        net.On(*machines[i], [&] {
            worlds[i] = std::make_unique<world_test::WorldBuilder>();
            worlds[i]->AddArmyType(Soldier, 0);
            worlds[i]->AddBuildingType("BHBA", 2, 2);
            worlds[i]->AddBuildingType("BRGM", 2, 2);
            for (int side : {1, 2}) SetSidePresent(side, true);
        });
    }
    TestMachine& host = *machines[0];
    ASSERT_TRUE(net.Host(host, "Alda"));
    ASSERT_TRUE(net.Join(*machines[1], "Brin"));
    ASSERT_TRUE(net.Join(*machines[2], "Cora"));
    net.On(host, [&] {
        ASSERT_TRUE(
            SendUnitCreate(FourCC(Soldier), 1, 6 * 32, 6 * 24, UnitRecord{}, 0, -1, false, 0));
        ASSERT_TRUE(SendObjectCreate(1, FourCC("BHBA"), 12 * 32, 12 * 24, nullptr, nullptr));
        BuildingRecord mine;
        tess::bytes::StoreU16(mine.bytes.data() + building_record::Rates, 5);
        const uint32_t sprite[3] = {};
        ASSERT_TRUE(SendObjectCreate(1, FourCC("BRGM"), 20 * 32, 12 * 24, &mine, sprite, true));
    });
    // A side's machine places its troops through the host.
    net.On(*machines[2], [&] {
        SendUnitCreate(FourCC(Soldier), 2, 30 * 32, 6 * 24, UnitRecord{}, 0, -1, false, 0);
    });
    auto pending = [&](TestMachine& m) {
        return m.state.pendingUnits.size() + m.state.pendingObjects.size();
    };
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            return pending(*machines[0]) == 4 && pending(*machines[1]) == 4 &&
                   pending(*machines[2]) == 4;
        },
        3000));
    std::vector<SideStatisticsState> tables;
    for (TestMachine* m : machines) {
        SCOPED_TRACE(::testing::Message() << "machine " << m->index);
        net.On(*m, [&] {
            CreatePendingObjects();
            // The host's id reaches the machine again: nothing is made or counted twice.
            UnitCreateRecord again;
            again.id = 2000;
            again.owner = 1;
            again.code = FourCC(Soldier);
            uint8_t payload[UnitCreatePayloadSize];
            WriteUnitCreateRecord(again, payload);
            QueueUnitCreate(NetMessageHeader{}, payload, sizeof payload);
            CreatePendingObjects();
            const SideStatisticsState& stats = GetSidesState().statistics;
            const auto* soldier =
                static_cast<const Unit*>(GetObjectRegistry()->GetObjectById(2000, 1));
            const auto* hall =
                static_cast<const Building*>(GetObjectRegistry()->GetObjectById(2001, 1));
            ASSERT_NE(soldier, nullptr);
            ASSERT_NE(hall, nullptr);
            EXPECT_EQ(stats.units[1].gained, 1);
            EXPECT_EQ(stats.units[1].gainedByType[soldier->armyTypeIndex], 1);
            EXPECT_EQ(stats.units[1].aliveByType[soldier->armyTypeIndex], 1);
            EXPECT_EQ(stats.units[2].gained, 1);
            EXPECT_EQ(stats.buildings[1].gained, 1) << "the mine is not counted";
            EXPECT_EQ(stats.buildings[1].gainedByType[hall->typeIndex], 1);
            EXPECT_EQ(stats.buildings[1].standingByType[hall->typeIndex], 1);
            tables.push_back(stats);
        });
    }
    ASSERT_EQ(tables.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&tables[0].units, &tables[i].units, sizeof tables[0].units), 0);
        EXPECT_EQ(
            std::memcmp(&tables[0].buildings, &tables[i].buildings, sizeof tables[0].buildings), 0);
    }
    for (int i = 2; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
}

}  // namespace
