// A spell's stat buff, timed mark and effect record last their duration of the battle's time on
// every machine, whatever each machine's uptime: three machines whose clocks have run for hours
// apply one record at different uptimes, and each ends its effects at the same game time.

#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "platform/clock/clock.h"
#include "records/spell_effect_record.h"
#include "tests/messages/battle_peers.h"
#include "world/objects/object_registry.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"

namespace {

using namespace battle_peers;

constexpr uint32_t Hour = 3600u * 1000u;
constexpr uint32_t Duration = 5000;
constexpr uint8_t EffectNumber = 40;

// The host's record for every machine: the host's soldier acts on a guest's soldier.
std::vector<uint8_t> Record(const StartIds& ids, uint16_t kind, uint8_t effectRecords) {
    SpellEffectRecord r;
    r.casterId = static_cast<uint16_t>(ids.soldiers[HostSide][0]);
    r.side = HostSide;
    r.stage = 0;
    r.slotCount = effectRecords;
    r.targetCount = 1;
    r.spell = EffectNumber;
    r.targetSides[0] = GuestSide;
    r.targetIds[0] = static_cast<int16_t>(ids.soldiers[GuestSide][0]);
    r.duration = Duration;
    r.kind = kind;
    r.A() = 3;  // the buff's speed bonus
    r.slots[0][0] = 7;
    std::vector<uint8_t> payload(SpellEffectRecordSize);
    WriteSpellEffectRecord(r, payload.data());
    return payload;
}

class AddEffectToList {
public:
    AddEffectToList() : saved_(GetWorldMessageEffects().addEffect) {
        GetWorldMessageEffects().addEffect = [](Unit* owner, const int32_t* words, uint32_t endTime,
                                                MapSprite* visual, uint16_t kind) {
            AddEffect(owner, words, endTime, visual, kind);
        };
    }
    ~AddEffectToList() { GetWorldMessageEffects().addEffect = saved_; }

private:
    decltype(WorldMessageEffects::addEffect) saved_;
};

TEST(EffectDurations, BuffMarkAndEffectRecordEndOnTheBattleClockOnEveryMachine) {
    AddEffectToList effects;
    tess::clock::ManualClock uptime(5 * Hour);
    tess::clock::InstallClock(&uptime);
    {
        BattlePeers peers;
        ASSERT_TRUE(peers.ok);
        SetGameClock(1000);
        // The host applies the records at once; the guests, whose machines have been up three
        // hours longer, when they arrive.
        peers.Post(0, 0, NetCodeSpellEffect, Record(peers.ids, 12, 1));
        peers.Post(0, 0, NetCodeSpellEffect, Record(peers.ids, 14, 0));
        uptime.Advance(3 * Hour);
        ASSERT_TRUE(peers.Idle());
        const uint32_t end = 1000 + Duration;
        for (int m = 0; m < Machines; ++m) {
            SCOPED_TRACE(::testing::Message() << "machine " << m);
            peers.net.On(*peers.machines[m], [&] {
                WorldObject* o =
                    GetObjectRegistry()->GetObjectById(peers.ids.soldiers[GuestSide][0], GuestSide);
                ASSERT_NE(o, nullptr);
                Unit* unit = static_cast<Unit*>(o);
                const EffectRecord* record = EffectList_FindKind(unit->effects, EffectNumber);
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(unit->speedBonusEnd, end);
                EXPECT_EQ(unit->secondMarkEnd, end);
                EXPECT_EQ(record->endTime, end);
                // Still on at the update just before the end, all gone at the next, a second on.
                unit->UnitUpdate(end - 1);
                EXPECT_EQ(unit->speedBonus, 1);
                EXPECT_EQ(unit->secondMark, 1);
                EXPECT_NE(EffectList_FindKind(unit->effects, EffectNumber), nullptr);
                unit->UnitUpdate(end + 999);
                EXPECT_EQ(unit->speedBonus, 0);
                EXPECT_EQ(unit->secondMark, 0);
                EXPECT_EQ(EffectList_FindKind(unit->effects, EffectNumber), nullptr);
            });
        }
    }
    tess::clock::InstallClock(nullptr);
}

}  // namespace
