// The hostile guest of the three machines forges fields of messages it may send: the answer of
// an event dialog the host never asked, a training with a script and a wait target of its own,
// item pile values out of range and piles its hero stands nowhere near. Each forged message is
// sent twice and moves nothing on the honest machines; the honest message of each still acts.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "heroes/items/item_piles.h"
#include "map/view/map_view.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "tests/messages/battle_peers.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

namespace {

using namespace battle_peers;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Sends a message from a machine to the others (not run on the sender) twice, and returns how
// many of the two the host refused.
uint64_t SendTwice(BattlePeers& peers, int machine, int16_t code,
                   const std::vector<uint8_t>& payload) {
    const uint64_t refused = peers.machines[0]->state.drops.Refused(code);
    for (int time = 0; time < 2; ++time) peers.PostRemote(machine, code, payload);
    EXPECT_TRUE(peers.Idle());
    peers.net.PumpAll(2, 5);
    return peers.machines[0]->state.drops.Refused(code) - refused;
}

std::vector<uint8_t> Answer(int32_t event, int32_t slot) {
    std::vector<uint8_t> p(8);
    StoreU32(p.data(), static_cast<uint32_t>(event));
    StoreU32(p.data() + 4, static_cast<uint32_t>(slot));
    return p;
}

// 459 as the event action "message with an answer" lays it out for a player.
std::vector<uint8_t> Question(int player, int32_t event, int32_t slot) {
    std::vector<uint8_t> p(45, 0);
    p[0] = 1;
    StoreU32(p.data() + 1, static_cast<uint32_t>(slot));
    StoreU32(p.data() + 5, static_cast<uint32_t>(event));
    StoreU16(p.data() + 11, 22);
    p[13] = 'Q';
    StoreU16(p.data() + 43, static_cast<uint16_t>(player));
    return p;
}

uint16_t EventFlags() {
    return GetEventsState().state.flags;
}

// Event 3 asks the hostile side's player a question in slot 1; its answer sets flag 5. Slot 2
// would set the whole flag word, slot 0 flag 2: neither was asked. (The event state is one for
// the three machines of this process: each forged answer is refused on the host and the guest,
// and the sender does not run it.)
TEST(HostileFields, AnEventAnswerIsTakenOnlyForTheQuestionTheHostAskedThatPlayerOnce) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    ScenarioEvent& e = GetEventTable().events[3];
    const std::pair<int, int16_t> flagOfSlot[] = {{0, 2}, {1, 5}, {2, -1}};
    for (const auto& [slot, flag] : flagOfSlot) {
        e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
        e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), slot == 1 ? 22 : 2);
        e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamA), flag);
    }
    EventsState& events = GetEventsState();
    const bool existed = events.exists;
    events.exists = true;
    events.state.flags = 0;

    // Nothing asked yet; then the hostile side's machine asking its own player first.
    EXPECT_EQ(SendTwice(peers, HostileSide, 460, Answer(3, 1)), 2u);
    peers.PostRemote(HostileSide, 459, Question(HostileSide, 3, 1));
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(SendTwice(peers, HostileSide, 460, Answer(3, 1)), 2u);
    EXPECT_EQ(EventFlags(), 0);

    // The host's event asks the hostile side's player in slot 1: the dialog opens there.
    peers.Post(0, 0, 459, Question(HostileSide, 3, 1));
    ASSERT_TRUE(peers.Idle());
    const struct {
        const char* what;
        int machine;
        std::vector<uint8_t> answer;
    } forged[] = {
        {"the right event, a slot never asked", HostileSide, Answer(3, 2)},
        {"another event, the asked slot", HostileSide, Answer(4, 1)},
        {"the asked question answered by another player", GuestSide, Answer(3, 1)},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(SendTwice(peers, f.machine, 460, f.answer), 2u);
        EXPECT_EQ(EventFlags(), 0);
    }
    // The player closes the dialog: its answer sets the flag, taken by every machine, once.
    const uint64_t refused[2] = {peers.machines[0]->state.drops.Refused(460),
                                 peers.machines[1]->state.drops.Refused(460)};
    peers.net.On(*peers.machines[HostileSide], [] { ClearMapCursorObject(GetMapView()); });
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(peers.machines[m]->state.drops.Refused(460), refused[m]) << "machine " << m;
    }
    EXPECT_EQ(EventFlags(), 1 << 5);
    events.state.flags = 0;
    EXPECT_EQ(SendTwice(peers, HostileSide, 460, Answer(3, 1)), 2u);
    EXPECT_EQ(EventFlags(), 0);
    GetEventTable().events[3] = ScenarioEvent{};
    events.exists = existed;
}

// What the spawn's script fields did on each machine.
struct ScriptsSeen {
    std::vector<std::pair<int, int>> scripts;  // machine, script
    std::vector<std::pair<int, uint32_t>> waitTargets;
};
ScriptsSeen* g_seen = nullptr;

// The hostile side's hall trains a soldier: a request with a script and the host's hall as the
// target of waiting units is taken as the training it is, with the hall's own script (none) and
// target; once the hall is given a script, every machine's soldier takes that script.
TEST(HostileFields, ATrainedUnitTakesTheScriptAndTargetOfTheHostsHallNotTheRequests) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    ScriptsSeen seen;
    g_seen = &seen;
    WorldMessageScripts& scripts = GetWorldMessageScripts();
    const WorldMessageScripts saved = scripts;
    scripts.setUnitAIScript = [](Unit*, int script, int32_t) {
        g_seen->scripts.push_back({CurrentTestMachine()->index, script});
    };
    scripts.anyUnitWaitingForTarget = [] { return true; };
    scripts.setWaitingUnitsTarget = [](uint32_t id) {
        g_seen->waitTargets.push_back({CurrentTestMachine()->index, id});
    };
    auto soldiers = [&](int m) {
        int n = 0;
        for (const ObjectDigest& o : peers.Digest(m, {HostileSide}).objects) {
            n += !o.dead && o.code == tess::bytes::FourCC(Soldier);
        }
        return n;
    };
    SpawnRecord forged = peers.TrainedSoldier(HostileSide);
    forged.aiScript = 3;
    forged.waitValue = static_cast<uint16_t>(peers.ids.halls[HostSide]);
    std::vector<uint8_t> payload(SpawnRecordSize);
    WriteSpawnRecord(forged, payload.data());
    int had[Machines];
    for (int m = 0; m < Machines; ++m) had[m] = soldiers(m);
    // The second of the two is a second product of one training.
    EXPECT_EQ(SendTwice(peers, HostileSide, 250, payload), 1u);
    for (int m = 0; m < Machines; ++m) EXPECT_EQ(soldiers(m), had[m] + 1) << "machine " << m;
    EXPECT_TRUE(seen.scripts.empty());
    EXPECT_TRUE(seen.waitTargets.empty());

    // The hall's own script and target, as a scenario gives them on every machine.
    const uint16_t target = static_cast<uint16_t>(peers.ids.halls[HostileSide]);
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            Building* hall = AsBuilding(
                GetObjectRegistry()->GetObjectById(peers.ids.halls[HostileSide], HostileSide));
            hall->assigned = 1;
            hall->assignment = 3;
            hall->furtherValue = target;
        });
    }
    SetGameClock(GetGameClock() + 21000);
    SpawnRecord honest = peers.TrainedSoldier(HostileSide);
    honest.aiScript = 3;
    honest.waitValue = target;
    WriteSpawnRecord(honest, payload.data());
    peers.PostRemote(HostileSide, 250, payload);
    ASSERT_TRUE(peers.Idle());
    peers.net.PumpAll(2, 5);
    for (int m = 0; m < Machines; ++m) EXPECT_EQ(soldiers(m), had[m] + 2) << "machine " << m;
    EXPECT_EQ(seen.scripts.size(), size_t{Machines});
    for (const auto& [m, script] : seen.scripts) EXPECT_EQ(script, 3) << "machine " << m;
    EXPECT_EQ(seen.waitTargets.size(), size_t{Machines});
    for (const auto& [m, id] : seen.waitTargets) EXPECT_EQ(id, target) << "machine " << m;
    scripts = saved;
    g_seen = nullptr;
}

std::vector<uint8_t> PileVisibility(uint8_t hidden, uint32_t pile) {
    std::vector<uint8_t> p(7);
    p[0] = hidden;
    StoreU32(p.data() + 1, pile);
    StoreU16(p.data() + 5, 0xFFFF);
    return p;
}
std::vector<uint8_t> PileValue(int8_t value, uint32_t pile) {
    std::vector<uint8_t> p(5);
    p[0] = static_cast<uint8_t>(value);
    StoreU32(p.data() + 1, pile);
    return p;
}

// Two piles from the host: one beside the hostile side's hero, one in the guest's corner. The
// hostile machine may hide the pile its hero stands by and mark its offer (0 or 1); a value out
// of range, or the pile its hero stands nowhere near, is refused and leaves every machine's piles
// as they were.
TEST(HostileFields, APileIsHiddenOrMarkedOnlyByTheSideWhoseHeroStandsByItWithinItsValues) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    uint32_t near = 0, far = 0;
    const std::pair<int, int> cells[] = {{49, 8}, {27, 9}};
    for (const auto& [x, y] : cells) {
        CreatePileMessage m;
        m.cellX = x;
        m.cellY = y;
        std::vector<uint8_t> p(CreatePilePayloadSize);
        WriteCreatePile(m, p.data());
        peers.Post(0, 0, NetCodeCreatePile, p);
    }
    ASSERT_TRUE(peers.Idle());
    peers.net.On(*peers.machines[0], [&] {
        near = FindPileOnCell(49, 8) != nullptr ? FindPileOnCell(49, 8)->id : 0;
        far = FindPileOnCell(27, 9) != nullptr ? FindPileOnCell(27, 9)->id : 0;
    });
    ASSERT_NE(near, 0u);
    ASSERT_NE(far, 0u);
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            auto* hero = static_cast<Unit*>(
                GetObjectRegistry()->GetObjectById(peers.ids.hostileHero, HostileSide));
            SetSideHeroUnit(HostileSide, hero, 0);
        });
    }
    // A pile's hidden byte and value byte on a machine.
    auto pile = [&](int m, uint32_t id) {
        std::pair<int, int> state{-1, -1};
        peers.net.On(*peers.machines[m], [&] {
            if (const GroundItem* g = FindPile(id)) {
                state = {g->record.bytes[PileHiddenOffset],
                         static_cast<int8_t>(g->record.bytes[PileValueOffset])};
            }
        });
        return state;
    };
    const struct {
        const char* what;
        int16_t code;
        std::vector<uint8_t> payload;
    } forged[] = {
        {"a value of -1", 406, PileValue(-1, near)},
        {"a value of -128", 406, PileValue(-128, near)},
        {"a value of 2", 406, PileValue(2, near)},
        {"a far pile hidden", 405, PileVisibility(1, far)},
        {"a far pile marked", 406, PileValue(1, far)},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.what);
        std::pair<int, int> before[2][2];
        for (int m = 0; m < 2; ++m) before[m][0] = pile(m, near), before[m][1] = pile(m, far);
        EXPECT_EQ(SendTwice(peers, HostileSide, f.code, f.payload), 2u);
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(pile(m, near), before[m][0]) << "machine " << m;
            EXPECT_EQ(pile(m, far), before[m][1]) << "machine " << m;
        }
    }
    // Its hero's own pile: hidden and marked on every machine.
    const uint64_t refused[2] = {peers.machines[0]->state.drops.Refused(405),
                                 peers.machines[0]->state.drops.Refused(406)};
    peers.PostRemote(HostileSide, 405, PileVisibility(1, near));
    peers.PostRemote(HostileSide, 406, PileValue(1, near));
    ASSERT_TRUE(peers.Idle());
    peers.net.PumpAll(2, 5);
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(405), refused[0]);
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(406), refused[1]);
    for (int m = 0; m < 2; ++m) EXPECT_EQ(pile(m, near), std::make_pair(1, 1)) << "machine " << m;
}

}  // namespace
