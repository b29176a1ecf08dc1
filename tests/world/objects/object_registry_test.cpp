/*
 * Exercises the object registry: ids from per-side blocks, lookups by id, the per-second updates,
 * the list of waiting units and the saved chunk. Most cases take the registry of a fresh
 * WorldBuilder, whose units draw their ids from their side's block. Time is passed in as plain
 * numbers, so seconds of play run at once. Objects a test links by hand live on its stack and
 * leave the lists before it ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/spell_effect_record.h"
#include "tests/world/memory_stream.h"
#include "tests/world/world_builder.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

using world_test::WorldBuilder;

namespace {
// An object that counts its per-second updates.
class CountingObject : public WorldObject {
public:
    // Keeps the time of each call, so a test can check when an update came as well as how many
    // there were.
    std::vector<uint32_t> updates;
    bool Update(uint32_t now) override {
        updates.push_back(now);
        return true;
    }
};
}  // namespace

TEST(RegistryIds, EachSideHasItsOwnBlockOfTwoThousand) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    const struct {
        int side;
        int32_t first;
    } sides[] = {{0, 0}, {3, 6000}, {6, 12000}};
    for (const auto& s : sides) {
        // A block starts at side * 2000, so side 3 begins at 6000.
        EXPECT_EQ(r.AllocObjectId(s.side), s.first);
        int32_t last = s.first;
        // Counting starts at 1 because the first id is already taken; 1999 more calls reach the
        // block's end. The next one must answer -1 and not run into the following side's ids.
        for (int i = 1; i < IdsPerSide; ++i) last = r.AllocObjectId(s.side);
        EXPECT_EQ(last, s.first + 1999);
        EXPECT_EQ(r.AllocObjectId(s.side), -1);
    }
    EXPECT_EQ(r.AllocObjectId(-1), -1);
    EXPECT_EQ(r.AllocObjectId(7), -1);

    // After a host change the ids continue 10 after the highest id in use.
    r.entries[2000 * 2 + 41].inUse = 1;
    // Side 2's highest id in use is 4000 + 41 = 4041, so it goes on at 4051. Side 4 has none in
    // use and goes on at 8000 + 10.
    r.RecountNextIds();
    EXPECT_EQ(r.AllocObjectId(2), 4051);
    EXPECT_EQ(r.AllocObjectId(4), 8010);
}

TEST(RegistryIds, LookupsCheckEveryIdAgainstTheTable) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    Unit* u = world.AddUnit("AHXX", 1, 3, 3);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->id, 2000u);
    // The owner passed in does not change the answer: side 1's unit is found under 0 and 5 too.
    for (int owner : {0, 1, 5}) EXPECT_EQ(r.GetObjectById(2000, owner), u);
    // Seven sides of 2000 ids end at 13999, so 14000 is the first id past the table. The last
    // value is -1 read as an unsigned 32-bit number.
    for (int64_t bad : {-1LL, 14000LL, 16383LL, 0xFFFFFFFFLL}) {
        EXPECT_EQ(r.GetObjectById(bad, 0), nullptr) << bad;
        // An id outside the table answers 1, while a living object answers -1.
        EXPECT_EQ(r.GetDeadObjectValue(bad), 1) << bad;
        r.MarkObjectDead(bad, 5);  // no effect, no fault
    }
    EXPECT_EQ(r.GetDeadObjectValue(2000), -1);  // alive
    r.RemoveObject(u);
    EXPECT_EQ(r.GetObjectById(2000, 1), nullptr);
    r.MarkObjectDead(2000, 777);
    EXPECT_EQ(r.GetDeadObjectValue(2000), 777);
    // Freeing the id wipes the stored 777, so -1 also stands for an id that is free again.
    r.FreeObjectId(2000);
    EXPECT_EQ(r.GetDeadObjectValue(2000), -1);
}

TEST(RegistryUpdate, SidesAreStaggeredOverTheSecond) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    CountingObject objects[SideCount];
    for (int side = 0; side < SideCount; ++side) {
        objects[side].owner = static_cast<int16_t>(side);
        r.AddToPlayerListChecked(&objects[side]);
    }
    r.SeedUpdateTimes(true, 10000);
    // Side s is first due (s + 1) * 1000 / 7 ms after the seed, rounded down: 1000 / 7 = 142 for
    // side 0 and a full 1000 for side 6.
    const uint32_t expected[SideCount] = {142, 285, 428, 571, 714, 857, 1000};
    for (int side = 0; side < SideCount; ++side) {
        EXPECT_EQ(r.nextUpdateTimes[side], 10000 + expected[side]);
    }
    // Steps of 1 ms make each recorded time exact. The end is inclusive because side 6 has its
    // second update at 12000, while side 0's third would only come at 12142.
    for (uint32_t now = 10000; now <= 12000; now += 1) r.UpdateAllObjects(now);
    for (int side = 0; side < SideCount; ++side) {
        ASSERT_EQ(objects[side].updates.size(), 2u) << side;
        EXPECT_EQ(objects[side].updates[0], 10000 + expected[side]);
        EXPECT_EQ(objects[side].updates[1], 11000 + expected[side]);
    }
    // The objects are destroyed before the world, so they must not stay linked in its registry.
    for (auto& o : objects) r.UnlinkFromPlayerList(&o);
}

TEST(RegistryUpdate, ObjectsMayLeaveTheirListDuringTheirUpdate) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    struct Leaving : CountingObject {
        bool Update(uint32_t now) override {
            CountingObject::Update(now);
            // Unlinks the object while the registry is still walking that list; the other object
            // must get its update all the same.
            GetObjectRegistry()->UnlinkFromPlayerList(this);
            return true;
        }
    } a, b;
    a.owner = b.owner = 2;
    r.AddToPlayerListChecked(&a);
    r.AddToPlayerListChecked(&b);
    r.AddToPlayerListChecked(&a);  // already listed: stays once
    r.SeedUpdateTimes(true, 0);
    // Seeded at 0, side 2 is first due at 428, so one call at 1000 covers it.
    r.UpdateAllObjects(1000);
    EXPECT_EQ(a.updates.size(), 1u);
    EXPECT_EQ(b.updates.size(), 1u);
    EXPECT_EQ(r.sideHeads[2], nullptr);
}

// An effect that turns the battle's mana switch off stops every unit's mana for its duration on
// the battle's clock, even in a process whose uptime is days ahead of it; then the registry's
// update turns it back on and mana comes again.
TEST(RegistryUpdate, AManaSwitchEffectStopsManaUntilTheGameClockPassesItsEnd) {
    // About three days in milliseconds. An end time taken from this clock would never be reached
    // by the game times below.
    tess::clock::ManualClock uptime{0x10000000};
    tess::clock::InstallClock(&uptime);
    SetGameClock(1000);
    {
        WorldBuilder world;
        world.AddArmyType("AHSW", 0);
        Unit* unit = world.AddUnit("AHSW", 0, 4, 4);
        ASSERT_NE(unit, nullptr);
        // Gives the unit room to gain mana, without which the final check could not pass.
        unit->maxMana = 10;
        EXPECT_EQ(GetManaSwitch(), ManaSwitchOn);

        SpellEffectRecord r;
        r.casterId = static_cast<uint16_t>(unit->id);
        r.stage = 0;
        r.kind = 30;
        r.A() = 0;
        r.duration = 5000;
        uint8_t payload[SpellEffectRecordSize];
        // The effect takes the route of a network message: packed into bytes, then handed to the
        // handler.
        WriteSpellEffectRecord(r, payload);
        HandleSpawnEffect(NetMessageHeader{}, payload, sizeof payload);
        EXPECT_EQ(GetManaSwitch(), 0);

        std::vector<int> switches, mana;
        for (uint32_t now = 1000; now <= 12000; now += 1000) {
            SetGameClock(now);
            world.Registry().UpdateAllObjects(now);
            switches.push_back(GetManaSwitch());
            mana.push_back(unit->mana);
        }
        // Started at 1000 with a duration of 5000, the effect ends at 6000. That pass still reads
        // 0; the one at 7000 is the first to read 100.
        EXPECT_EQ(switches, (std::vector<int>{0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 100, 100}));
        // Seven zeros against six for the switch: the pass at 7000 turns it back on but brings no
        // mana yet.
        EXPECT_EQ(std::vector<int>(mana.begin(), mana.begin() + 7), std::vector<int>(7, 0));
        EXPECT_GT(mana.back(), 0) << "mana comes again once the switch is back";
    }
    // The inner block has ended, so the world is already destroyed here.
    EXPECT_EQ(GetManaSwitch(), ManaSwitchOn) << "a battle world that is gone holds no switch";
    tess::clock::InstallClock(nullptr);
}

TEST(RegistryWaiting, CountersRunDownAndTheUnitIsIdleAgain) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    Unit* u = world.AddUnit("AHXX", 0, 2, 2);
    Unit* v = world.AddUnit("AHXX", 0, 4, 2);
    // Static so that the hook's lambda can reach it without a capture; it is cleared because it
    // keeps its contents if the test runs again.
    static std::vector<WorldObject*> ended;
    ended.clear();
    GetRegistryHooks().endWait = [](WorldObject* unit) { ended.push_back(unit); };
    u->waitCounter = 2;
    v->waitCounter = 3;
    r.AddWaitingUnit(u);
    r.AddWaitingUnit(v);
    // Adding u twice must list it once. Listed twice, its counter of 2 would run out in the first
    // tick.
    r.AddWaitingUnit(u);
    r.TickWaitingUnits();
    EXPECT_TRUE(ended.empty());
    r.TickWaitingUnits();
    EXPECT_EQ(ended, std::vector<WorldObject*>{u});
    EXPECT_FALSE(r.IsWaiting(u));
    r.RemoveObject(v);  // a removed unit leaves the list
    EXPECT_FALSE(r.IsWaiting(v));
    // The hook is global and would otherwise go on filling this test's list.
    GetRegistryHooks().endWait = nullptr;
}

TEST(RegistryChunk, SavesAndLoadsTheWholeTable) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    world.AddUnit("AHXX", 3, 1, 1);
    // 13999 is the table's last id; a value can be stored there without an object ever having held
    // it.
    r.MarkObjectDead(13999, 4242);
    r.SeedUpdateTimes(true, 500);
    MemoryStream stream;
    ASSERT_TRUE(r.SaveRegistryChunk(stream));
    ASSERT_EQ(stream.bytes.size(), RegistryChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(&stream.bytes[4]), 280852u);

    ObjectRegistry loaded;
    ASSERT_TRUE(loaded.LoadRegistryChunk(stream));
    EXPECT_EQ(loaded.entries[6000].inUse, 1);
    EXPECT_EQ(loaded.entries[6000].currentOwner, 3);
    // Only the bookkeeping comes back: the entry is in use, but its object pointer stays null.
    EXPECT_EQ(loaded.entries[6000].object, nullptr);
    EXPECT_EQ(loaded.GetDeadObjectValue(13999), 4242);
    EXPECT_EQ(loaded.nextIds[3], 6001);
    EXPECT_EQ(loaded.nextUpdateTimes[6], 1500u);
    EXPECT_EQ(loaded.distances[3][4], 5);

    // A truncated chunk, a foreign tag and an id counter outside its side are refused.
    for (int fault = 0; fault < 3; ++fault) {
        MemoryStream bad;
        bad.bytes = stream.bytes;
        if (fault == 0) bad.bytes.resize(1000);
        if (fault == 1) bad.bytes[0] = 'X';
        // The id counters follow 280000 bytes of the body, which begins at byte 8. Side 0 owns ids
        // 0 to 1999, so 9999 cannot be its counter.
        if (fault == 2) tess::bytes::StoreU16(&bad.bytes[8 + 280000], 9999);
        ObjectRegistry target;
        EXPECT_FALSE(target.LoadRegistryChunk(bad)) << fault;
        // A refused chunk must leave the fresh registry's counter at 0.
        EXPECT_EQ(target.nextIds[0], 0) << fault;
    }
}
