// A scenario read by every machine of a network game: each side's buildings are created once, by
// the machine that runs the side, and every machine ends with the same buildings.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "map/view/map_view.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

constexpr const char* Keep = "BKOX";

void WriteKeep(ByteWriter& w, int side, int cx, int cy) {
    w.U32(FourCC("BLDH"));
    w.U32(8 + ObjectChunkBodySize);
    w.U32(FourCC(Keep));
    w.Zeros(12);
    w.I32(cx * 32);
    w.I32(cy * 24);
    BuildingRecord record;
    record.bytes[building_record::Marker] = 1;
    tess::bytes::StoreU16(record.bytes.data() + building_record::OwnerCopy,
                          static_cast<uint16_t>(side));
    w.Bytes(record.bytes.data(), record.bytes.size());
}

// A 32-cell map with the keeps of sides 0, 1 and 2, side 2 a computer player.
std::vector<uint8_t> ThreeKeeps() {
    ScenarioHeader header;
    uint8_t* h = header.bytes.data();
    tess::bytes::StoreU32(h + scenario_header::Tag, FourCC("SCNH"));
    tess::bytes::StoreU32(h + scenario_header::PlayerCount, 3);
    tess::bytes::StoreU32(h + scenario_header::Width, 32);
    tess::bytes::StoreU32(h + scenario_header::Height, 32);
    ByteWriter w;
    w.Bytes(header.bytes.data(), header.bytes.size());
    WriteKeep(w, 0, 4, 4);
    WriteKeep(w, 1, 24, 24);
    WriteKeep(w, 2, 4, 24);
    w.U32(FourCC("ENDX"));
    w.U32(8);
    return w.Take();
}

// The cells of the buildings of a side.
std::vector<int> KeepsAt(int side) {
    std::vector<int> cells;
    for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->kind == ObjectKindBuildingValue) cells.push_back(o->sprite->cellX);
    }
    return cells;
}

// A host that read the guest's keep as if it ran every side made it once itself and once more at
// the guest's request, both on one cell, on every machine.
TEST(MessagesScenarioObjects, EachSidesKeepIsMadeOnceWithTheSameIdEverywhere) {
    TestNetwork net;
    TestMachine& host = net.AddMachine();
    TestMachine& guest = net.AddMachine();
    TestMachine* machines[2] = {&host, &guest};
    std::unique_ptr<world_test::WorldBuilder> worlds[2];
    for (int i = 0; i < 2; ++i) {
        TestMachine& m = *machines[i];
        m.localSide = i;
        m.sideComputer[2] = true;
        GiveOwnWorld(m);
        net.On(m, [&] {
            worlds[i] = std::make_unique<world_test::WorldBuilder>();
            worlds[i]->AddBuildingType(Keep, 2, 2);
            world_test::LayPlain();
            for (int side = 0; side < 3; ++side) GetSideRecord(side)->present = 1;
        });
    }
    ASSERT_TRUE(net.Host(host, "Alda"));
    ASSERT_TRUE(net.Join(guest, "Brin"));
    GetBattleState().playMode = 1;
    const std::vector<uint8_t> file = ThreeKeeps();
    // Both read the file before either makes what it queued, as when the guest's requests reach
    // the host while the host's own creations still wait for its first update pass.
    for (TestMachine* m : machines) {
        net.On(*m, [&] {
            EXPECT_EQ(LoadScenarioBytes(file, "three.SCN", 0), 0) << GetScenarioLoadError();
        });
    }
    EXPECT_TRUE(net.PumpUntil(
        [&] {
            return host.state.pendingObjects.size() >= 3 && guest.state.pendingObjects.size() >= 3;
        },
        3000));
    net.PumpAll(50);
    for (TestMachine* m : machines) {
        SCOPED_TRACE(::testing::Message() << "machine " << m->index);
        net.On(*m, [&] {
            CreatePendingObjects();
            EXPECT_EQ(KeepsAt(0), std::vector<int>{4});
            EXPECT_EQ(KeepsAt(1), std::vector<int>{24});
            EXPECT_EQ(KeepsAt(2), std::vector<int>{4});
            EXPECT_NE(GetObjectRegistry()->GetObjectById(2000, 1), nullptr);
        });
    }
    ResetBattleState();
    for (int i = 1; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
}

}  // namespace
