// A hostile guest's spells: the host takes a spell's effect only as the spell sends it from the
// caster the host holds (its area around the caster, the sides it strikes, each target once, its
// amounts at one of its powers) and only when the caster's mana pays for it in the host's world.
// The honest casts, a hero's and a troop's, still act on every machine.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_entry_points.h"
#include "heroes/spells/spell_routines.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "tests/messages/battle_peers.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace hostile_spell {
namespace {

using namespace battle_peers;
using tess::bytes::StoreU16;

const std::vector<int> EverySide = {HostSide, GuestSide, HostileSide, 6};
const std::vector<int> SidesButHostile = {HostSide, GuestSide, 6};
constexpr int RingOfIce = 21;
constexpr int RingOfIceMana = 35;  // a hero's cast
constexpr int TroopRingOfIceMana = 50;

struct SpellPeers {
    BattlePeers peers;
    // The guest's soldier within the ring's 7 cells of the hostile hero and of its troop, and
    // the hostile side's troop that casts the ring from its buttons.
    uint32_t nearSoldier = 0;
    uint32_t troop = 0;

    SpellPeers() {
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                world_test::WorldBuilder& w = *peers.worlds[m];
                w.AddArmyType("AENX", 0);
                nearSoldier = w.AddUnit(Soldier, GuestSide, 52, 8, 500)->id;
                Unit* t = w.AddUnit("AENX", HostileSide, 50, 10);
                t->maxMana = 100;
                troop = t->id;
                // The hostile hero (at 48, 6, 42 cells from the host's hall) knows the school of
                // the ring.
                GetPlayerHeroBlock(HostileSide)->schools[2] = 1;
                GetPlayerHeroBlock(HostileSide)->maxMana = 100;
            });
        }
    }

    // The hero's mana and the troop's, the same on every machine.
    void GiveMana(int heroMana, int troopMana) {
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                SetSideMana(HostileSide, heroMana);
                SetMana(Troop(), troopMana);
            });
        }
    }
    Unit* Hero() const {
        return static_cast<Unit*>(
            GetObjectRegistry()->GetObjectById(peers.ids.hostileHero, HostileSide));
    }
    Unit* Troop() const {
        return static_cast<Unit*>(GetObjectRegistry()->GetObjectById(troop, HostileSide));
    }
    int NearSoldierHitPoints(int machine) {
        int hp = 0;
        peers.net.On(*peers.machines[machine], [&] {
            hp = GetObjectRegistry()->GetObjectById(nearSoldier, GuestSide)->GetHitPoints();
        });
        return hp;
    }
    // The ring as the hostile machine's routine sends it from a caster at a power.
    std::vector<uint8_t> Ring(bool fromTroop, int power) {
        std::vector<uint8_t> p(SpellEffectRecordSize, 0);
        peers.net.On(*peers.machines[HostileSide], [&] {
            const uint32_t none[4] = {};
            std::vector<SpellEffectRecord> records;
            if (BuildSpellEffects(fromTroop ? Troop() : Hero(), RingOfIce, power, none, records)) {
                WriteSpellEffectRecord(records.front(), p.data());
            }
        });
        return p;
    }
    void ExpectHostAndGuestAgree() {
        const WorldDigest host = peers.Digest(0, EverySide);
        const WorldDigest guest = peers.Digest(1, EverySide);
        EXPECT_EQ(host, guest) << Describe(host) << "\n" << Describe(guest);
    }
};

// Names `count` targets in the record (searched by no radius), each the object of a side.
void Name(std::vector<uint8_t>& p, int count, uint32_t id, int side) {
    p[5] = static_cast<uint8_t>(count);
    p[8] = 0;
    for (int i = 0; i < count; ++i) {
        p[13 + i] = static_cast<uint8_t>(side);
        StoreU16(p.data() + 37 + 2 * i, static_cast<uint16_t>(id));
    }
}

// The hostile guest's ring, forged in two fields at once, is refused each of the two times it
// is sent and moves nothing of the other sides on the host or the honest guest; the hero's and
// the troop's honest rings, paid with their mana, strike the guest's soldier on every machine.
TEST(HostileSpell, ARingIsTakenOnlyAsTheSpellCastsItFromTheHostsCaster) {
    SpellPeers s;
    BattlePeers& peers = s.peers;
    ASSERT_TRUE(peers.ok);
    const uint32_t keep = peers.ids.halls[HostSide];
    const uint32_t ownSoldier = peers.ids.soldiers[HostileSide][1];
    // Mana for one cast of each caster, as the ring costs.
    s.GiveMana(RingOfIceMana, TroopRingOfIceMana);

    struct Forged {
        const char* what;
        std::function<std::vector<uint8_t>()> payload;
    };
    const Forged forged[] = {
        {"the host's keep 42 cells away, named without a search",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             Name(p, 1, keep, HostSide);
             return p;
         }},
        {"the keep named 24 times",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             Name(p, SpellEffectTargets, keep, HostSide);
             return p;
         }},
        {"the guest's soldier in reach, named twice",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             Name(p, 2, s.nearSoldier, GuestSide);
             return p;
         }},
        {"the guest's soldier with B = -32768 and C = 32767",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             Name(p, 1, s.nearSoldier, GuestSide);
             StoreU16(p.data() + 155, 0x8000);
             StoreU16(p.data() + 157, 0x7FFF);
             return p;
         }},
        {"the ring's search widened to the whole map and turned on every side",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             p[8] = 255;
             p[9] = SidesAll;
             return p;
         }},
        {"the guest's soldier and, beside it, the hostile side's own",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             Name(p, 2, s.nearSoldier, GuestSide);
             p[14] = HostileSide;
             StoreU16(p.data() + 39, static_cast<uint16_t>(ownSoldier));
             return p;
         }},
        {"the damage mode of one power with the damage type of another spell",
         [&] {
             std::vector<uint8_t> p = s.Ring(false, 0);
             StoreU16(p.data() + 155, 0);
             StoreU16(p.data() + 157, 3);
             return p;
         }},
        {"the troop's ring at the keep",
         [&] {
             std::vector<uint8_t> p = s.Ring(true, 1);
             Name(p, 1, keep, HostSide);
             return p;
         }},
        {"the troop's ring on the soldier with its amounts out of range",
         [&] {
             std::vector<uint8_t> p = s.Ring(true, 1);
             Name(p, 1, s.nearSoldier, GuestSide);
             StoreU16(p.data() + 155, 0x7FFF);
             StoreU16(p.data() + 157, 0xFFFF);
             return p;
         }},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        const std::vector<uint8_t> payload = f.payload();
        WorldDigest before[2];
        for (int m = 0; m < 2; ++m) before[m] = peers.Digest(m, SidesButHostile);
        const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
        for (int time = 0; time < 2; ++time) {
            peers.PostRemote(HostileSide, NetCodeSpellEffect, payload);
        }
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused + 2);
        for (int m = 0; m < 2; ++m) {
            const WorldDigest now = peers.Digest(m, SidesButHostile);
            EXPECT_EQ(now, before[m]) << "machine " << m << "\n" << Describe(now);
        }
        s.ExpectHostAndGuestAgree();
    }

    // The honest casts: the hero's from its cast order, the troop's from its button (it pays
    // once the ring is sent). Each strikes the guest's soldier on every machine.
    const std::pair<const char*, std::function<void()>> honest[] = {
        {"the hero's ring",
         [&] {
             const uint32_t none[4] = {};
             EXPECT_NE(CastSpell(s.Hero(), RingOfIce, 0, none), 0);
         }},
        {"the troop's ring",
         [&] {
             Unit* troop = s.Troop();
             ASSERT_TRUE(CastNecroRingOfIce(troop, 1));
             SpendMana(troop, TroopRingOfIceMana);
             BroadcastUnitMana(troop);
         }},
    };
    for (const auto& [what, cast] : honest) {
        SCOPED_TRACE(what);
        const int hp[2] = {s.NearSoldierHitPoints(0), s.NearSoldierHitPoints(1)};
        const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
        peers.net.On(*peers.machines[HostileSide], cast);
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused);
        for (int m = 0; m < 2; ++m) EXPECT_LT(s.NearSoldierHitPoints(m), hp[m]) << m;
        s.ExpectHostAndGuestAgree();
    }
}

// The ring sent as its routine sends it, again and again, by a hero and a troop whose mana pays
// for one cast: the host takes the first, which strikes on every machine, and refuses the next
// two, which find the caster's mana in the host's world spent.
TEST(HostileSpell, ACasterCastsNoFasterThanItsManaPaysInTheHostsWorld) {
    SpellPeers s;
    BattlePeers& peers = s.peers;
    ASSERT_TRUE(peers.ok);
    s.GiveMana(RingOfIceMana + 5, TroopRingOfIceMana + 5);
    for (const bool fromTroop : {false, true}) {
        SCOPED_TRACE(fromTroop ? "the troop" : "the hero");
        const std::vector<uint8_t> ring = s.Ring(fromTroop, fromTroop ? 1 : 0);
        // The first is paid for and strikes; the next ones find the mana spent.
        const int hp = s.NearSoldierHitPoints(0);
        const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
        peers.PostRemote(HostileSide, NetCodeSpellEffect, ring);
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused);
        EXPECT_LT(s.NearSoldierHitPoints(0), hp);
        s.ExpectHostAndGuestAgree();
        WorldDigest before[2];
        for (int m = 0; m < 2; ++m) before[m] = peers.Digest(m, SidesButHostile);
        for (int time = 0; time < 2; ++time) {
            peers.PostRemote(HostileSide, NetCodeSpellEffect, ring);
        }
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused + 2);
        for (int m = 0; m < 2; ++m) EXPECT_EQ(peers.Digest(m, SidesButHostile), before[m]) << m;
        s.ExpectHostAndGuestAgree();
    }
}

// After a paid cast the hostile machine tells the others its caster's mana is full again, twice:
// no machine takes a raise (the caster's own machine only ever reports what it spent), so the
// next ring finds the mana spent on the host and is refused; an honest report of a spend is
// taken everywhere.
TEST(HostileSpell, AGuestRaisesNoManaOfItsCasterOnTheOtherMachines) {
    SpellPeers s;
    BattlePeers& peers = s.peers;
    ASSERT_TRUE(peers.ok);
    s.GiveMana(RingOfIceMana + 5, TroopRingOfIceMana + 5);
    for (const bool fromTroop : {false, true}) {
        SCOPED_TRACE(fromTroop ? "the troop" : "the hero");
        const uint32_t caster = fromTroop ? s.troop : peers.ids.hostileHero;
        auto manaOn = [&](int machine) {
            int mana = -1;
            peers.net.On(*peers.machines[machine],
                         [&] { mana = fromTroop ? s.Troop()->mana : GetSideMana(HostileSide); });
            return mana;
        };
        auto report = [&](int mana) {
            std::vector<uint8_t> p(UnitManaPayloadSize, 0);
            StoreU16(p.data(), static_cast<uint16_t>(caster));
            p[2] = static_cast<uint8_t>(HostileSide);
            StoreU16(p.data() + 6, static_cast<uint16_t>(mana));
            return p;
        };
        const std::vector<uint8_t> ring = s.Ring(fromTroop, fromTroop ? 1 : 0);
        // The honest cast: its record, then the mana it left, as the caster's machine sends them.
        peers.PostRemote(HostileSide, NetCodeSpellEffect, ring);
        peers.PostRemote(HostileSide, NetCodeUnitMana, report(5));
        ASSERT_TRUE(peers.Idle());
        const int spent = manaOn(0);
        EXPECT_EQ(spent, 5);
        EXPECT_EQ(manaOn(1), 5);
        for (int time = 0; time < 2; ++time)
            peers.PostRemote(HostileSide, NetCodeUnitMana, report(100));
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < 2; ++m) EXPECT_EQ(manaOn(m), spent) << m;
        const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
        peers.PostRemote(HostileSide, NetCodeSpellEffect, ring);
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused + 1);
        peers.PostRemote(HostileSide, NetCodeUnitMana, report(2));
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < 2; ++m) EXPECT_EQ(manaOn(m), 2) << m;
        s.ExpectHostAndGuestAgree();
    }
}

}  // namespace
}  // namespace hostile_spell
