#include "tests/world/combat/combat_fixture.h"

#include <cstdint>
#include <set>
#include <utility>

#include "frame/program/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/not_yet_built.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/combat/combat_install.h"
#include "world/objects/world_object.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {
bool g_allVisible = true;
std::set<std::pair<int, int>> g_hidden;
bool g_computer[7] = {};
}  // namespace

// The test's answers in place of the fog of war and the side records.
bool IsCellVisible(int32_t x, int32_t y) {
    return g_allVisible ? g_hidden.count({x, y}) == 0 : false;
}
bool IsSideComputerControlled(int side) {
    return side >= 0 && side < 7 && g_computer[side];
}

namespace combat_test {

void SetAllCellsVisible(bool visible) {
    g_allVisible = visible;
    g_hidden.clear();
}
void SetCellVisible(int x, int y, bool visible) {
    if (visible) {
        g_hidden.erase({x, y});
    } else {
        g_hidden.insert({x, y});
    }
}
void SetSideComputer(int side, bool computer) {
    g_computer[side] = computer;
}

void CombatWorld::SetUp() {
    platform::session::SessionOptions options;
    options.transports = &loopback;
    options.broadcastAddress = platform::session::LoopbackAddress();
    platform::session::SessionGuid app;
    app.bytes[0] = 0x26;
    ASSERT_TRUE(CreateNetSession(app, options));
    GetNetSession()->InitNetConnection(nullptr, 1);
    GetNetSession()->OpenNetSession("Battle", 1, DispatchNetMessage);
    ASSERT_TRUE(IsNetHost());
    SetAllCellsVisible(true);
    for (bool& c : g_computer) c = false;
    world = new world_test::WorldBuilder;
    for (int a = 0; a < SideCount; ++a) SetSidesAllied(a, a, true);
    InstallCombat();
    SetGameClock(10000);
}

void CombatWorld::TearDown() {
    delete world;
    world = nullptr;
    FreeNetSession();
}

Unit* CombatWorld::AddFighter(const char* code, int side, int x, int y, int damage, int hitPoints) {
    if (FindArmyType(tess::bytes::FourCC(code)) == nullptr) world->AddArmyType(code, 0);
    ArmyTypeRecord* type = FindArmyType(tess::bytes::FourCC(code));
    if (type != nullptr) {
        type->SetU16(ArmyField::AttackLayers, 3);
        for (size_t i = 0; i < 5; ++i) type->SetI16(ArmyField::ResistanceLevels + 2 * i, 2);
    }
    Unit* unit = world->AddUnit(code, side, x, y, static_cast<int16_t>(hitPoints));
    if (unit != nullptr) unit->record.SetI16(unit_record::Damage, static_cast<int16_t>(damage));
    return unit;
}

}  // namespace combat_test
