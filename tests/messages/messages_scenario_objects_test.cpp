// A scenario read by every machine of a network game: each side's buildings are created once, by
// the machine that runs the side, and every machine ends with the same buildings; the scenario's
// item piles are made by the host, its random items rolled there, and every machine holds the
// same piles.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "heroes/items/item_piles.h"
#include "map/view/map_view.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "scenario/battle/battle_world.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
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

// In a network game a machine lets the network run a step after each object it sends while it
// reads the file: the host has taken in the guest's request for its keep by the time its own
// reading ends, without a network step of its own. Before, the request waited for the host's
// next step.
TEST(MessagesScenarioObjects, TheHostTakesInRequestsWhileItReadsTheFile) {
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
    const uint16_t mode = GetGameMode();
    SetGameMode(1);
    const std::vector<uint8_t> file = ThreeKeeps();
    net.On(guest, [&] { EXPECT_EQ(LoadScenarioBytes(file, "three.SCN", 0), 0); });
    net.On(host, [&] { EXPECT_EQ(LoadScenarioBytes(file, "three.SCN", 0), 0); });
    EXPECT_EQ(host.state.pendingObjects.size(), 3u);
    SetGameMode(mode);
    ResetBattleState();
    for (int i = 1; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
}

// The items of the scenario's piles as the editor writes them.
ItemRecord RandomItem() {
    ItemRecord item;
    item.partType = {-1, -1, -1};
    item.bonus = {-1, -1, -1};
    item.value = -1;
    item.kind = 13;
    item.field124 = -1;
    item.slotInUse = -1;
    item.inPlayIndex = 0;
    return item;
}
ItemRecord NamedRing() {
    ItemRecord item;
    item.partType = {1, -1, -1};
    item.bonus = {2, 0, 0};
    item.value = 40;
    item.kind = 3;
    item.kindCopy = 3;
    item.name = "Oakheart Ring";
    item.slotInUse = 1;
    item.inPlayIndex = 0;
    return item;
}
ItemRecord Gold(int amount) {
    ItemRecord item;
    item.partType = {14, -1, -1};
    item.bonus = {-1, -1, -1};
    item.kind = 14;
    item.field124 = amount;
    item.field128 = 1;
    item.slotInUse = 0;
    item.inPlayIndex = 0;
    return item;
}

void WritePile(ByteWriter& w, int cx, int cy, const std::vector<ItemRecord>& items,
               uint8_t treasure) {
    w.U32(FourCC("ITMH"));
    w.U32(8 + GroundItemChunkBodySize);
    w.U32(FourCC("IMAP"));
    w.I32(0);
    w.I32(treasure != 0 ? 2 : 4);
    w.I32(1);
    w.I32(cx * 32 + 16);
    w.I32(cy * 24 + 12);
    GroundItemRecord record;
    for (size_t slot = 0; slot < items.size(); ++slot) {
        ByteWriter item;
        WriteItemRecord(item, items[slot]);
        std::copy(item.Buffer().begin(), item.Buffer().end(),
                  record.bytes.begin() + static_cast<ptrdiff_t>(slot * ItemRecordSize));
    }
    tess::bytes::StoreU16(record.bytes.data() + ScenarioPileCountOffset,
                          static_cast<uint16_t>(items.size()));
    record.bytes[ScenarioPileTreasureOffset] = treasure;
    tess::bytes::StoreU32(record.bytes.data() + GroundItemCellXOffset, static_cast<uint32_t>(cx));
    tess::bytes::StoreU32(record.bytes.data() + GroundItemCellYOffset, static_cast<uint32_t>(cy));
    w.Bytes(record.bytes.data(), record.bytes.size());
}

// Three piles: two random items, a named ring beside a random item, and gold.
std::vector<uint8_t> ThreePiles() {
    ScenarioHeader header;
    uint8_t* h = header.bytes.data();
    tess::bytes::StoreU32(h + scenario_header::Tag, FourCC("SCNH"));
    tess::bytes::StoreU32(h + scenario_header::PlayerCount, 2);
    tess::bytes::StoreU32(h + scenario_header::Width, 32);
    tess::bytes::StoreU32(h + scenario_header::Height, 32);
    ByteWriter w;
    w.Bytes(header.bytes.data(), header.bytes.size());
    WritePile(w, 5, 6, {RandomItem(), RandomItem()}, 0);
    WritePile(w, 12, 20, {NamedRing(), RandomItem()}, 0);
    WritePile(w, 25, 9, {Gold(250)}, 1);
    w.U32(FourCC("ENDX"));
    w.U32(8);
    return w.Take();
}

// One pile as a machine holds it: id, cell, count, the resource mark, and per slot the item's
// kind, parts, bonuses, value, name, amount and whether the slot is taken.
using PileSlotDigest = std::tuple<int, int, int, int, int, int, int, std::string, int, int>;
struct PileDigest {
    uint32_t id = 0;
    int x = 0, y = 0, count = 0, value = 0;
    std::vector<PileSlotDigest> slots;
    bool operator==(const PileDigest&) const = default;
};

std::vector<PileDigest> Piles() {
    std::vector<PileDigest> piles;
    SpriteManager* sprites = GetSpriteManager();
    for (int row = 0; row < sprites->GetRowCount(); ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->owner == nullptr || s->owner->GetKind() != ObjectKindGroundItem) continue;
            const auto* pile = static_cast<const GroundItem*>(s->owner);
            PileDigest d{
                pile->id, pile->CellX(), pile->CellY(), PileItemCount(*pile), GetPileValue(*pile),
                {}};
            for (int slot = 0; slot < d.count; ++slot) {
                const ItemRecord i = GetPileItem(*pile, slot);
                d.slots.emplace_back(i.kind, i.partType[0], i.partType[1], i.partType[2],
                                     i.bonus[0], i.bonus[1], i.value, i.name, i.field124,
                                     i.slotInUse);
            }
            piles.push_back(d);
        }
    }
    std::sort(piles.begin(), piles.end(),
              [](const PileDigest& a, const PileDigest& b) { return a.id < b.id; });
    return piles;
}

// Before, only the host made the piles, each machine reading the file alone: the guest had
// none, and the random items stayed the editor's blank records.
TEST(MessagesScenarioObjects, TheHostsPilesAndRandomItemsAreEveryMachines) {
    TestNetwork net;
    InstallItemPileHandlers();
    TestMachine& host = net.AddMachine();
    TestMachine& guest = net.AddMachine();
    TestMachine* machines[2] = {&host, &guest};
    std::unique_ptr<world_test::WorldBuilder> worlds[2];
    for (int i = 0; i < 2; ++i) {
        TestMachine& m = *machines[i];
        m.localSide = i;
        GiveOwnWorld(m);
        net.On(m, [&] {
            worlds[i] = std::make_unique<world_test::WorldBuilder>();
            world_test::LayPlain();
            for (int side = 0; side < 2; ++side) GetSideRecord(side)->present = 1;
        });
    }
    ASSERT_TRUE(net.Host(host, "Alda"));
    ASSERT_TRUE(net.Join(guest, "Brin"));
    GetBattleState().playMode = 1;
    const std::vector<uint8_t> file = ThreePiles();
    for (TestMachine* m : machines) {
        net.On(*m, [&] {
            EXPECT_EQ(LoadScenarioBytes(file, "piles.SCN", 0), 0) << GetScenarioLoadError();
        });
    }
    std::vector<PileDigest> onHost, onGuest;
    net.PumpUntil(
        [&] {
            net.On(host, [&] { onHost = Piles(); });
            net.On(guest, [&] { onGuest = Piles(); });
            return onHost.size() == 3 && onHost == onGuest;
        },
        3000);
    ASSERT_EQ(onHost.size(), 3u);
    EXPECT_TRUE(onHost == onGuest);
    const PileDigest& first = onHost[0];
    EXPECT_EQ(std::make_tuple(first.x, first.y, first.count, first.value),
              std::make_tuple(5, 6, 2, 0));
    for (const PileSlotDigest& slot : first.slots) {
        EXPECT_EQ(std::get<9>(slot), 1) << "a rolled item";
        EXPECT_GE(std::get<0>(slot), 0);
        EXPECT_LT(std::get<0>(slot), 13);
    }
    const PileDigest& second = onHost[1];
    ASSERT_EQ(second.count, 2);
    EXPECT_EQ(std::get<7>(second.slots[0]), "Oakheart Ring");
    EXPECT_EQ(std::get<9>(second.slots[1]), 1);
    const PileDigest& gold = onHost[2];
    EXPECT_EQ(std::make_tuple(gold.x, gold.y, gold.count, gold.value),
              std::make_tuple(25, 9, 1, 1));
    EXPECT_EQ(std::get<0>(gold.slots[0]), 14);
    EXPECT_EQ(std::get<8>(gold.slots[0]), 250);
    ResetBattleState();
    for (int i = 1; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
}

}  // namespace
