// Timed group effects: slots, their release and the saved chunk.

#include "world/conversion/group_effects.h"

#include <gtest/gtest.h>

#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/conversion/conversion.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

// Builds a record that holds one object for a real caster. The caster's id and owner matter
// because UpdateGroupEffects frees a slot by looking at whether its caster's action still runs.
GroupEffectRecord Holding(const Unit& caster, uint32_t heldId, int16_t heldOwner) {
    GroupEffectRecord r;
    r.count = 1;
    r.heldIds[0] = heldId;
    r.heldOwners[0] = heldOwner;
    r.casterId = caster.id;
    r.casterOwner = caster.owner;
    r.radius = 4;
    return r;
}

// The table has ten slots. Each caster gets actionRunning set, since an update would otherwise
// free its slot.
TEST(WorldGroupEffects, AnEleventhConversionRecordsNoSlotAndAnEndedCasterFreesItsSlot) {
    world_test::WorldBuilder world;
    ResetGroupEffects();
    Building* keep = world.AddBuilding("BKD1", 1, 20, 20);
    ASSERT_NE(keep, nullptr);
    Unit* casters[11] = {};
    for (int i = 0; i < 11; ++i) {
        casters[i] = world.AddUnit("AHSW", 0, 2 + i, 2);
        ASSERT_NE(casters[i], nullptr);
        casters[i]->actionRunning = 1;
    }
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(AddGroupEffect(Holding(*casters[i], keep->id, 1)));
    EXPECT_FALSE(AddGroupEffect(Holding(*casters[10], keep->id, 1)));
    EXPECT_TRUE(IsCodeHeld(tess::bytes::FourCC("BKD1")));

    // One caster's timed action ends: its slot is free at the next update, the others stay.
    casters[3]->actionRunning = 0;
    UpdateGroupEffects(0);
    EXPECT_TRUE(AddGroupEffect(Holding(*casters[10], keep->id, 1)));
    // Refused again because caster 10 took the one slot that came free, which shows that the
    // update released no other.
    EXPECT_FALSE(AddGroupEffect(Holding(*casters[3], keep->id, 1)));

    ResetGroupEffects();
    EXPECT_FALSE(IsCodeHeld(tess::bytes::FourCC("BKD1")));
}

// Halfway through 1000 to 2000 gives 50. The start itself would give 0 but is raised to 1, a time
// far past the end is capped at 100, and an empty span from 1000 to 1000 counts as finished.
TEST(WorldGroupEffects, ConversionPercentIsBoundedAndNeverDividesByZero) {
    struct Case {
        uint32_t start, end, now;
        int percent;
    };
    for (const Case& c : {Case{1000, 2000, 1000, 1}, Case{1000, 2000, 1500, 50},
                          Case{1000, 2000, 9000, 100}, Case{1000, 1000, 1000, 100}}) {
        EXPECT_EQ(ConversionPercent(c.start, c.end, c.now), c.percent) << c.now;
    }
}

// No world is built here, so the ids need not belong to live objects. The negative casterY and an
// id above 255 would show a lost sign or a cut-off high byte.
TEST(WorldGroupEffects, TheChunkRoundTripsAndDamagedChunksAreRefused) {
    ResetGroupEffects();
    GroupEffectRecord r;
    r.count = 2;
    r.heldIds[0] = 2001;
    r.heldIds[1] = 2005;
    r.heldOwners[0] = r.heldOwners[1] = 1;
    r.casterId = 7;
    r.casterOwner = 0;
    r.casterX = 12;
    r.casterY = -3;
    r.radius = 28;
    ASSERT_TRUE(AddGroupEffect(r));
    tess::bytes::ByteWriter w;
    WriteGroupEffectChunk(w);
    ASSERT_EQ(w.Size(), GroupEffectChunkSize);
    std::vector<uint8_t> bytes = w.Buffer();

    // Emptied first, so that whatever is found in slot 0 can only have come from the chunk.
    ResetGroupEffects();
    std::string error;
    ASSERT_TRUE(ReadGroupEffectChunk(bytes.data(), bytes.size(), error)) << error;
    const GroupEffectRecord& back = GetGroupEffectTable().slots[0];
    EXPECT_EQ(back.inUse, 1);
    EXPECT_EQ(back.heldIds[1], 2005u);
    EXPECT_EQ(back.casterY, -3);
    EXPECT_EQ(back.radius, 28);

    ResetGroupEffects();
    std::vector<uint8_t> shortChunk(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ReadGroupEffectChunk(shortChunk.data(), shortChunk.size(), error));
    std::vector<uint8_t> badCount = bytes;
    // Skips the 8-byte header; byte 2 of the body is the first slot's held count.
    badCount[8 + 2] = 9;  // nine held objects
    EXPECT_FALSE(ReadGroupEffectChunk(badCount.data(), badCount.size(), error));
    EXPECT_NE(error.find("held count"), std::string::npos);
    std::vector<uint8_t> badSize = bytes;
    // Byte 4 lies in the header, so this chunk is refused for its header while the slot data
    // behind it is intact.
    badSize[4] = 0;
    EXPECT_FALSE(ReadGroupEffectChunk(badSize.data(), badSize.size(), error));
    EXPECT_EQ(GetGroupEffectTable().slots[0].inUse, 0);  // nothing half loaded
}

}  // namespace

namespace {

TEST(WorldConversion, HostileBuildingsInReachExcludeAlliesForEverySide) {
    world_test::WorldBuilder world;
    world.AddBuildingType("BKD1", 2, 2);
    world.AddBuildingType("BFRM", 2, 2);
    // An alliance is set one direction at a time, so it takes two calls to make it mutual.
    SetSidesAllied(0, 2, true);
    SetSidesAllied(2, 0, true);
    Building* enemyKeep = world.AddBuilding("BKD1", 1, 12, 10);
    Building* allyKeep = world.AddBuilding("BKD1", 2, 8, 10);
    Building* farm = world.AddBuilding("BFRM", 1, 10, 12);  // not a building that can be taken
    Building* farKeep = world.AddBuilding("BKD1", 1, 25, 25);
    ASSERT_TRUE(enemyKeep && allyKeep && farm && farKeep);
    MapSprite* out[8] = {};
    // Of the three keeps, the one at (12, 10) qualifies: the one at (8, 10) is as near but allied,
    // and the one at (25, 25) is beyond radius 4. The farm is near and hostile but of the wrong
    // type.
    const int n = FindHostileBuildingsInRadius(10, 10, 4, 0, out, 8, false);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0]->owner, enemyKeep);
}

// Only a building that its own target test lets be attacked can be held: one under construction
// (or training a unit) is passed over until its work ends.
TEST(WorldConversion, ABuildingAtWorkIsNotHeld) {
    world_test::WorldBuilder world;
    world.AddBuildingType("BKD1", 2, 2);
    Building* keep = world.AddBuilding("BKD1", 1, 12, 10);
    ASSERT_TRUE(keep);
    // The two searches differ in this flag alone, so it must be what hides the keep.
    keep->working = 1;
    MapSprite* out[8] = {};
    EXPECT_EQ(FindHostileBuildingsInRadius(10, 10, 4, 0, out, 8, false), 0);
    keep->working = 0;
    EXPECT_EQ(FindHostileBuildingsInRadius(10, 10, 4, 0, out, 8, false), 1);
}

}  // namespace

namespace {

// Code and payload of each message caught, in sending order. It is global because the handler
// below captures nothing.
std::vector<std::pair<int16_t, std::vector<uint8_t>>> g_sent;

TEST(WorldConversion, ALeavingSideSendsItsUnitsAwayAndItsBuildingsToTheNeutralSide) {
    world_test::WorldBuilder world;
    SidesState sides;
    // The test's own side records replace the current ones, so marking side 1 as out does not
    // reach other tests. The old pointer must be put back before the local object goes out of
    // scope.
    SidesState* previous = SetCurrentSidesState(&sides);
    Unit* unit = world.AddUnit("AHSW", 1, 4, 4);
    Building* keep = world.AddBuilding("BKD1", 1, 10, 10);
    ASSERT_TRUE(unit && keep);
    g_sent.clear();
    for (int16_t code : {NetCodeRemoveUnit, NetCodeUnitList}) {
        SetNetCodeHandler(code, [](const NetMessageHeader& h, const uint8_t* p, size_t n) {
            g_sent.emplace_back(h.code, std::vector<uint8_t>(p, p + n));
        });
    }
    SendPlayerUnitsCommand(1);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].first, NetCodeRemoveUnit);
    EXPECT_EQ(tess::bytes::LoadU16(g_sent[0].second.data()), unit->id);
    EXPECT_EQ(g_sent[1].first, NetCodeUnitList);
    // Byte 0 of the unit list is the side that receives the objects, here 6, and the first object
    // id starts at byte 3.
    EXPECT_EQ(g_sent[1].second[0], 6);
    EXPECT_EQ(tess::bytes::LoadU16(g_sent[1].second.data() + 3), keep->id);
    EXPECT_TRUE(IsSideOut(1));
    for (int16_t code : {NetCodeRemoveUnit, NetCodeUnitList}) SetNetCodeHandler(code, nullptr);
    SetCurrentSidesState(previous);
}

}  // namespace
