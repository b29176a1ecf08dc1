/*
 * Builds the world the combat tests run in and supplies the functions that answer for effects,
 * hero levels, the hero archive, visibility and computer sides. These answers come from file-level
 * variables that tests change through the setters; the variables outlive a single test, so
 * CombatWorld::SetUp puts them back. SetUp also opens a loopback session with this machine as
 * host, then creates the world and installs combat. Deliver sends hand-built messages through the
 * dispatcher that the session was opened with.
 */
#include "tests/world/combat/combat_fixture.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "frame/clock/game_clock.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "world/combat/combat_install.h"
#include "world/combat/combat_state.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/world_object.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {
bool g_allVisible = true;
// Exceptions to g_allVisible: these cells are hidden while that flag is true and make no
// difference while it is false.
std::set<std::pair<int, int>> g_hidden;
bool g_computer[7] = {};
// Indexed by modifier, 0 to 99; a lookup outside that range reads as no effect.
int g_effects[100] = {};
int g_heroLevel = 0;
combat_test::Recorded g_recorded;

void RecordHeroDeath(const NetMessageHeader&, const uint8_t*, size_t) {
    ++g_recorded.heroDeathMessages;
}
}  // namespace

int FindStrongestEffect(const Unit*, int modifier) {
    return modifier >= 0 && modifier < 100 ? g_effects[modifier] : 0;
}
int16_t GetSideHeroLevel(int) {
    return static_cast<int16_t>(g_heroLevel);
}
bool SaveHeroToArchive(const HeroRecordBytes&) {
    ++g_recorded.heroesSaved;
    return true;
}
bool DeleteHeroFromArchive(const HeroRecordBytes&) {
    ++g_recorded.heroesDeleted;
    return true;
}

// The test's answers in place of the fog of war and the side records.
bool IsCellVisible(int32_t x, int32_t y) {
    return g_allVisible ? g_hidden.count({x, y}) == 0 : false;
}
bool IsSideComputerControlled(int side) {
    return side >= 0 && side < 7 && g_computer[side];
}

namespace combat_test {

void SetEffectStrength(int modifier, int strength) {
    g_effects[modifier] = strength;
}
void SetHeroLevel(int level) {
    g_heroLevel = level;
}
Recorded& GetRecorded() {
    return g_recorded;
}

void Deliver(int senderSlot, int16_t code, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> message(NetHeaderSize + size);
    NetMessageHeader header;
    header.code = code;
    header.sender = 0x7777;
    WriteNetHeader(message.data(), header);
    std::copy(payload, payload + size, message.begin() + NetHeaderSize);
    NetDelivery delivery;
    delivery.fromNetwork = true;
    delivery.senderSlot = senderSlot;
    // Slot -1 publishes no delivery, so nothing marks the message as coming from the network.
    if (senderSlot >= 0) GetMessagesState().delivery = &delivery;
    DispatchNetMessage(message.data(), message.size());
    // The delivery is a local variable, so the pointer must not outlive this call.
    GetMessagesState().delivery = nullptr;
}

void Deliver312(int senderSlot, const Unit* target, const Unit* attacker, int hitPoints, int damage,
                uint32_t stamp) {
    // Target id at 0, owners of target and attacker at 2 and 3, attacker id at 4, hit points at 6,
    // damage at 8, stamp at 10; byte 14 stays 0. Hit points and damage keep their low 16 bits, so
    // -1 travels as 0xFFFF.
    uint8_t p[15] = {};
    tess::bytes::StoreU16(p, static_cast<uint16_t>(target->id));
    p[2] = static_cast<uint8_t>(target->owner);
    p[3] = static_cast<uint8_t>(attacker->owner);
    tess::bytes::StoreU16(p + 4, static_cast<uint16_t>(attacker->id));
    tess::bytes::StoreU16(p + 6, static_cast<uint16_t>(hitPoints));
    tess::bytes::StoreU16(p + 8, static_cast<uint16_t>(damage));
    tess::bytes::StoreU32(p + 10, stamp);
    Deliver(senderSlot, 312, p, sizeof p);
}

// Either way the list of hidden cells is dropped, so earlier SetCellVisible calls lose their
// effect.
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
    // Hosting matters: without the session a missile's hit takes no hit points, as
    // OnAClientAHitChangesNoHitPoints shows.
    ASSERT_TRUE(IsNetHost());
    SetAllCellsVisible(true);
    for (bool& c : g_computer) c = false;
    for (int& e : g_effects) e = 0;
    g_heroLevel = 0;
    g_recorded = Recorded{};
    world = new world_test::WorldBuilder;
    for (int a = 0; a < SideCount; ++a) SetSidesAllied(a, a, true);
    InstallCombat();
    ResetCombatState();
    // Comes after InstallCombat so that this counter is the handler left in place for 408.
    SetNetCodeHandler(408, RecordHeroDeath);
    std::fill(GetCurrentHeroRecord().begin(), GetCurrentHeroRecord().end(), uint8_t{0});
    SetGameClock(10000);
}

// A failed ASSERT in SetUp can leave world null, which delete accepts. The session uses the
// loopback member as its transport, so it is freed here, before that member is destroyed.
void CombatWorld::TearDown() {
    delete world;
    world = nullptr;
    FreeNetSession();
}

// Type and unit both get resistance level 2, at which damage passes unchanged, so tests can
// subtract a blow directly: 50 - 10 = 40. The type is registered once per code, but its fields are
// rewritten on every call, which undoes a test's own change to them. Returns null when the world
// gives no unit.
Unit* CombatWorld::AddFighter(const char* code, int side, int x, int y, int damage, int hitPoints) {
    if (FindArmyType(tess::bytes::FourCC(code)) == nullptr) world->AddArmyType(code, 0);
    ArmyTypeRecord* type = FindArmyType(tess::bytes::FourCC(code));
    if (type != nullptr) {
        type->SetU16(ArmyField::AttackLayers, 3);
        for (size_t i = 0; i < 5; ++i) type->SetI16(ArmyField::ResistanceLevels + 2 * i, 2);
    }
    Unit* unit = world->AddUnit(code, side, x, y, static_cast<int16_t>(hitPoints));
    if (unit == nullptr) return nullptr;
    unit->record.SetI16(unit_record::Damage, static_cast<int16_t>(damage));
    // The levels a unit made from the type carries: it resists with its own.
    for (size_t i = 0; i < 5; ++i) unit->record.SetI16(unit_record::ResistanceLevels + 2 * i, 2);
    return unit;
}

}  // namespace combat_test
