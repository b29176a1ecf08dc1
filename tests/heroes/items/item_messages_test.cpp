// The item messages beside the piles' creation: items made, removed and moved, the piles' hidden,
// value and count bytes, and a fallen hero's items left on the ground.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "heroes/items/item_piles.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

// The bonus doubles as the item's mark: the tests read bonus[0] back to tell which item ended up
// in a slot, and the name repeats it for failure output.
ItemRecord Item(int bonus, int kind = 3) {
    ItemRecord item;
    item.partType = {1, -1, -1};
    item.bonus = {bonus, 0, 0};
    item.kind = kind;
    item.kindCopy = kind;
    item.name = "Band " + std::to_string(bonus);
    item.slotInUse = 1;
    return item;
}

// Goes through the 401 payload and calls the handler directly, so the pile, and whatever was held
// for its id, is settled when this returns. No network or delivery is involved.
void CreatePileAt(int x, int y, int32_t id) {
    CreatePileMessage c;
    c.cellX = x;
    c.cellY = y;
    c.pileId = id;
    uint8_t a[CreatePilePayloadSize];
    WriteCreatePile(c, a);
    HandleCreatePile(NetMessageHeader{}, a, sizeof a);
}

// The count is the pile's total as the sender states it; nothing here derives it from the slots,
// so a test can state one that disagrees with them. The serial goes both into the item and into
// the message, since tracking is looked up by it later.
void Store(uint32_t pile, int slot, const ItemRecord& item, int count, int serial) {
    StoreItemMessage s;
    s.item = item;
    s.item.inPlayIndex = static_cast<int16_t>(serial);
    s.serial = static_cast<int16_t>(serial);
    s.slot = static_cast<int16_t>(slot);
    s.carrierId = pile;
    s.pileCount = static_cast<int16_t>(count);
    uint8_t b[StoreItemPayloadSize];
    WriteStoreItem(s, b);
    HandleStoreItem(NetMessageHeader{}, b, sizeof b);
}

// The tests use kind 1 with a pile's id as the carrier. As in Store, the count is the one the pile
// should have afterwards, not the number of items to take.
void Remove(uint8_t kind, uint32_t carrier, int slot, int count) {
    RemoveItemMessage m;
    m.placeKind = kind;
    m.carrierId = carrier;
    m.slot = static_cast<int16_t>(slot);
    m.marker = RemoveItemDecided;
    m.pileCount = static_cast<int16_t>(count);
    uint8_t b[RemoveItemPayloadSize];
    WriteRemoveItem(m, b);
    HandleRemoveItem(NetMessageHeader{}, b, sizeof b);
}

void SetCount(uint32_t pile, int16_t count) {
    uint8_t b[PileCountPayloadSize];
    WritePileCount(pile, count, b);
    HandlePileCount(NetMessageHeader{}, b, sizeof b);
}

// The values are mostly distinct so that two swapped fields show up. The fields are packed without
// padding: after the place kind at byte 28 the four-byte carrier starts at the odd offset 29, and
// the serial follows at 29 + 4 = 33.
TEST(ItemMessageLayout, FieldsSitAtTheirOffsets) {
    CreateItemMessage c;
    c.kind = 5;
    c.bonuses = {1, 2, 3};
    c.partTypes = {4, 5, 6};
    c.placeKind = 1;
    c.carrierId = 0xA1B2C3D4;
    c.serial = 0xFFFF;
    c.slot = 2;
    c.level = -3;
    c.count = 3;
    c.extra = 9;
    uint8_t a[CreateItemPayloadSize];
    WriteCreateItem(c, a);
    // The kind takes bytes 0 to 3, so the three bonuses start at 4 and the three part types at 4 +
    // 3 * 4 = 16.
    EXPECT_EQ(LoadU32(a + 4), 1u);
    EXPECT_EQ(LoadU32(a + 16), 4u);
    EXPECT_EQ(a[28], 1);
    EXPECT_EQ(LoadU32(a + 29), 0xA1B2C3D4u);
    EXPECT_EQ(LoadU16(a + 33), 0xFFFF);
    EXPECT_EQ(LoadU16(a + 35), 2);
    // The raw load gives 65533; only the cast back to a signed 16-bit value shows that the
    // negative level survived.
    EXPECT_EQ(static_cast<int16_t>(LoadU16(a + 37)), -3);
    EXPECT_EQ(a[39], 3);
    EXPECT_EQ(a[40], 9);
    EXPECT_EQ(ReadCreateItem(a).partTypes[2], 6);

    MoveItemMessage m;
    m.sourceKind = 1;
    m.sourceCarrier = 77;
    m.sourceSlot = 3;
    m.destinationKind = 0;
    m.destinationCarrier = 12;
    m.destinationSlot = 9;
    m.serial = 40;
    m.relay = 1;
    m.sourceCount = 2;
    m.destinationCount = 1;
    uint8_t b[MoveItemPayloadSize];
    WriteMoveItem(m, b);
    EXPECT_EQ(LoadU32(b + 1), 77u);
    // The destination kind at 7 and the destination slot at 10 leave two bytes between them for
    // the destination carrier, while the source carrier has four. A hero's unit id therefore has
    // to fit 16 bits here.
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(LoadU16(b + 10), 9);
    EXPECT_EQ(LoadU16(b + 12), 40);
    EXPECT_EQ(b[14], 1);
    EXPECT_EQ(LoadU16(b + 17), 1);
    EXPECT_EQ(ReadMoveItem(b).sourceCount, 2);

    RemoveItemMessage r;
    r.placeKind = 0;
    r.carrierId = 0x01020304;
    r.slot = 10;
    r.marker = 0xFFFF;
    r.pileCount = 0;
    uint8_t d[RemoveItemPayloadSize];
    WriteRemoveItem(r, d);
    EXPECT_EQ(LoadU32(d + 1), 0x01020304u);
    EXPECT_EQ(LoadU16(d + 5), 10);
    EXPECT_EQ(LoadU16(d + 7), 0xFFFF);
    EXPECT_EQ(ReadRemoveItem(d).slot, 10);

    uint8_t v[PileVisibilityPayloadSize];
    WritePileVisibility(1, 300, 0xFFFF, v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(LoadU32(v + 1), 300u);
    EXPECT_EQ(LoadU16(v + 5), 0xFFFF);
    uint8_t n[PileCountPayloadSize];
    WritePileCount(300, -1, n);
    // This message has no leading place byte, so the id starts at 0, unlike in the visibility
    // message above, where it starts at 1.
    EXPECT_EQ(LoadU32(n), 300u);
    EXPECT_EQ(LoadU16(n + 4), 0xFFFF);
    uint8_t h[DropHeroItemsPayloadSize];
    WriteDropHeroItems(2, 17, 18, h);
    EXPECT_EQ(LoadU16(h), 2);
    EXPECT_EQ(LoadU32(h + 2), 17u);
    EXPECT_EQ(LoadU32(h + 6), 18u);
}

// Hands payloads straight to the handlers in a single world. The world member is built before
// SetUp runs, so the pile reset and the handler installation come after it. Derived fixtures must
// call this SetUp first.
class ItemMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetItemPiles();
        InstallItemPileHandlers();
        world.AddArmyType("AHSX", 0);
    }
    void TearDown() override {
        // The handler table outlives the test, so every code of the range 400 to 409 is cleared;
        // otherwise a later test would start with the pile handlers still in place.
        for (int16_t code = NetCodeCreateItem; code <= NetCodeClearHeroItemSlots; ++code) {
            SetNetCodeHandler(code, nullptr);
        }
        ResetItemPiles();
    }
    world_test::WorldBuilder world;
};

// What waits for a pile runs newest first once the pile stands: a 404 held after a 403 for the
// same slot empties the slot before the 403 fills it again.
TEST_F(ItemMessages, HeldMessagesRunNewestFirstWhenThePileComes) {
    // Three messages wait: the item with count 1, the removal with count 0, then the value. Run
    // backwards, the value is set, the empty slot is emptied, and the item arrives last, leaving
    // count 1. In order of arrival the pile would end up empty with count 0.
    Store(900, 0, Item(2), 1, 5);
    Remove(1, 900, 0, 0);
    uint8_t value[PileValuePayloadSize];
    WritePileValue(-2, 900, value);
    HandlePileValue(NetMessageHeader{}, value, sizeof value);
    EXPECT_EQ(GetWorldObjectsState().itemPiles.held.size(), 3u);

    CreatePileAt(4, 6, 900);
    const GroundItem* pile = FindPile(900);
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(GetWorldObjectsState().itemPiles.held.empty());
    EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 2) << "the 403 ran after the 404";
    EXPECT_EQ(PileItemCount(*pile), 1);
    EXPECT_EQ(GetPileValue(*pile), -2);
    // Tracking is looked up by the item's serial, 5 here, not by pile or slot. The entry carries
    // the pile's cell, which was unknown when the item message came in and is filled in once the
    // pile stands.
    const PileTrackingEntry* entry = GetPileTracking(5);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->carrierId, 900u);
    EXPECT_EQ(entry->onGround, 1);
    EXPECT_EQ(entry->x, 4);
    EXPECT_EQ(entry->y, 6);

    // Taken out: the slot is empty and its serial no longer tracked.
    Remove(1, 900, 0, 0);
    EXPECT_TRUE(GetPileItem(*pile, 0).IsEmpty());
    EXPECT_EQ(GetPileTracking(5)->hasCarrier, 0);
    EXPECT_TRUE(IsPileHidden(*pile));
}

// A count of 0 hides the pile, which stays on its cell; a count above four, a slot outside the
// pile or the hero's slots and a negative pile id change nothing.
TEST_F(ItemMessages, CountsAndSlotsOutsideTheirTablesAreRefused) {
    CreatePileAt(3, 3, 800);
    GroundItem* pile = FindPile(800);
    ASSERT_NE(pile, nullptr);
    // Only slot 1 is filled, yet the stated count is 2. The pile keeps the stated number, which is
    // why the checks below expect 2 with a single item present.
    Store(800, 1, Item(4), 2, 1);
    SetCount(800, 0);
    EXPECT_TRUE(IsPileHidden(*pile));
    EXPECT_EQ(FindPileOnCell(3, 3), pile);
    EXPECT_EQ(GetPileItem(*pile, 1).bonus[0], 4) << "the items stay";
    SetCount(800, 2);
    EXPECT_FALSE(IsPileHidden(*pile));

    // Five refusals in a row: a count of 5, a removal from slot 4, a removal with a good slot but
    // count 7, an item for slot 4, and an item for slot 0 with count 9. One bad field drops the
    // whole message, so slot 1 keeps its item and slot 0 stays empty.
    SetCount(800, 5);
    Remove(1, 800, 4, 1);
    Remove(1, 800, 1, 7);
    Store(800, 4, Item(3), 1, 2);
    Store(800, 0, Item(3), 9, 2);
    EXPECT_EQ(PileItemCount(*pile), 2);
    EXPECT_EQ(GetPileItem(*pile, 1).bonus[0], 4);
    EXPECT_TRUE(GetPileItem(*pile, 0).IsEmpty());
    uint8_t value[PileValuePayloadSize];
    // 0xFFFFFFFF is -1 as a signed id. No pile has it, so without the refusal the value would join
    // the held list, as the one for pile 900 does in the test above.
    WritePileValue(1, 0xFFFFFFFF, value);
    HandlePileValue(NetMessageHeader{}, value, sizeof value);
    EXPECT_TRUE(GetWorldObjectsState().itemPiles.held.empty()) << "a negative id is not held";

    // Piles: none at the limit or beyond it.
    GetWorldObjectsState().itemPiles.count = PileLimit + 1;
    // The count is set past the limit by hand, so a check for equality with PileLimit alone would
    // let this pile through.
    CreatePileAt(5, 5, 801);
    EXPECT_EQ(FindPile(801), nullptr);
}

// A made item: the host gives it a serial, every machine completes the record from its parts.
TEST_F(ItemMessages, AMadeItemIsCompletedAndStored) {
    // The message carries only kind, bonuses, part types and level, no name or other item fields.
    // Its serial is left at the default, and the handler gives 0 because numbering starts afresh
    // after the reset.
    CreatePileAt(8, 8, 700);
    CreateItemMessage c;
    c.kind = 3;
    c.bonuses = {2, 0, 0};
    c.partTypes = {1, -1, -1};
    c.carrierId = 700;
    c.slot = 1;
    c.count = 1;
    uint8_t a[CreateItemPayloadSize];
    WriteCreateItem(c, a);
    HandleCreateItem(NetMessageHeader{}, a, sizeof a);
    const ItemRecord item = GetPileItem(*FindPile(700), 1);
    EXPECT_FALSE(item.IsEmpty());
    EXPECT_EQ(item.bonus[0], 2);
    EXPECT_EQ(item.inPlayIndex, 0) << "the first serial";
    EXPECT_EQ(GetPileTracking(0)->carrierId, 700u);

    // Parts the item tables do not know make no item.
    c.partTypes = {77, -1, -1};
    // A different slot from the first item's, so that the item already lying in slot 1 cannot mask
    // one made by mistake.
    c.slot = 2;
    WriteCreateItem(c, a);
    HandleCreateItem(NetMessageHeader{}, a, sizeof a);
    EXPECT_TRUE(GetPileItem(*FindPile(700), 2).IsEmpty());
}

TEST_F(ItemMessages, AMoveTakesTheItemFromItsPileToAHero) {
    Unit* hero = world.AddUnit("AHSX", 1, 12, 12);
    ASSERT_NE(hero, nullptr);
    // The message names the hero by unit id, but the item has to arrive in side 1's hero block.
    // The flag and the side's hero entry make that link, so both are set before the move.
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(1, hero, 0);
    CreatePileAt(12, 13, 600);
    Store(600, 2, Item(3), 1, 9);
    // A move carries places and a serial but no item fields, so the item itself comes from slot 2
    // of the source pile. The counts are stated by the sender: the pile held one item, hence
    // sourceCount 0.
    MoveItemMessage m;
    m.sourceKind = 1;
    m.sourceCarrier = 600;
    m.sourceSlot = 2;
    m.destinationKind = 0;
    m.destinationCarrier = static_cast<int16_t>(hero->id);
    m.destinationSlot = 8;
    m.serial = 9;
    m.sourceCount = 0;
    uint8_t b[MoveItemPayloadSize];
    WriteMoveItem(m, b);
    HandleMoveItem(NetMessageHeader{}, b, sizeof b);
    EXPECT_TRUE(GetPileItem(*FindPile(600), 2).IsEmpty());
    EXPECT_EQ(GetPlayerHeroBlock(1)->items[8].bonus[0], 3);
    // The entry for serial 9 follows the item: its carrier changes from pile 600 to the hero's
    // unit id and it stops counting as lying on the ground.
    EXPECT_EQ(GetPileTracking(9)->carrierId, hero->id);
    EXPECT_EQ(GetPileTracking(9)->onGround, 0);
}

// Side 2 gets no unit in these tests: the items come from its hero block and the cell from the
// message. Emptying all slots first means that each test alone decides what is carried.
class FallenHero : public ItemMessages {
protected:
    void SetUp() override {
        ItemMessages::SetUp();
        for (ItemRecord& item : GetPlayerHeroBlock(2)->items) EmptyHeroBlockItem(item);
    }
    void Drop(int x, int y) {
        uint8_t p[DropHeroItemsPayloadSize];
        WriteDropHeroItems(2, x, y, p);
        HandleDropHeroItems(NetMessageHeader{}, p, sizeof p);
    }
    // Returns a reference into the live hero block, so assigning to a slot changes what the next
    // Drop finds.
    std::array<ItemRecord, HeroBlockItems>& Slots() { return GetPlayerHeroBlock(2)->items; }
};

TEST_F(FallenHero, CarriedItemsFillThePileThereThenANewOneNearby) {
    Slots()[0] = Item(5);  // worn: stays with the hero
    Drop(10, 10);
    EXPECT_EQ(FindPileOnCell(10, 10), nullptr) << "nothing carried: nothing dropped";
    EXPECT_EQ(GetPileCount(), 0);

    CreatePileAt(10, 10, 500);
    Store(500, 0, Item(5), 1, 3);
    Store(500, 1, Item(5), 2, 4);
    // Slots 7 to 10 get bonuses 1 to 4. The pile already has two items, so bonuses 1 and 2 take
    // its slots 2 and 3, and bonuses 3 and 4 go to slots 0 and 1 of a second pile.
    for (int slot = 7; slot <= 10; ++slot) Slots()[static_cast<size_t>(slot)] = Item(slot - 6);
    Drop(10, 10);
    const GroundItem* here = FindPileOnCell(10, 10);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(PileItemCount(*here), 4);
    EXPECT_EQ(GetPileItem(*here, 2).bonus[0], 1);
    EXPECT_EQ(GetPileItem(*here, 3).bonus[0], 2);
    EXPECT_EQ(GetPileCount(), 2);
    int nearby = 0;
    // The exact cell of the second pile is not fixed by the test; it must be the only other pile
    // within two cells of (10, 10).
    for (int x = 8; x <= 12; ++x) {
        for (int y = 8; y <= 12; ++y) {
            const GroundItem* pile = FindPileOnCell(x, y);
            if (pile == nullptr || pile == here) continue;
            ++nearby;
            EXPECT_EQ(PileItemCount(*pile), 2);
            EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 3);
            EXPECT_EQ(GetPileItem(*pile, 1).bonus[0], 4);
        }
    }
    EXPECT_EQ(nearby, 1);
    for (int slot = 7; slot <= 10; ++slot) {
        EXPECT_TRUE(Slots()[static_cast<size_t>(slot)].IsEmpty());
    }
    EXPECT_EQ(Slots()[0].bonus[0], 5);
}

TEST_F(FallenHero, AtThePileLimitTheHeroKeepsItsItems) {
    Slots()[8] = Item(5);
    // With no room for a new pile and none on the cell, the item has nowhere to go. A hero slot
    // may be emptied only once its item has a place, or the item would be lost.
    GetWorldObjectsState().itemPiles.count = PileLimit;
    Drop(10, 10);
    EXPECT_EQ(FindPileOnCell(10, 10), nullptr);
    EXPECT_EQ(Slots()[8].bonus[0], 5);
}

// Two machines: side 0 on A (the host), side 1 on B. B's hero falls: the host leaves its carried
// items in a pile that both machines hold, and both empty the hero's carried slots.
TEST(ItemMessagesMachines, AFallenClientHerosItemsLieInOnePileEverywhere) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    // Each builder is owned out here but created and destroyed inside net.On, because it must work
    // on the state of the machine it belongs to.
    std::unique_ptr<world_test::WorldBuilder> worldA, worldB;
    auto prepare = [](std::unique_ptr<world_test::WorldBuilder>& world) {
        world = std::make_unique<world_test::WorldBuilder>();
        InstallItemPileHandlers();
        auto& items = GetPlayerHeroBlock(1)->items;
        for (ItemRecord& item : items) EmptyHeroBlockItem(item);
        // Slots 7 and 9 leave a gap at 8. The pile closes it: the items go to pile slots 0 and 1,
        // which is why bonus 4 is expected in slot 1 below.
        items[7] = Item(2);
        items[9] = Item(4);
    };
    net.On(a, [&] { prepare(worldA); });
    net.On(b, [&] { prepare(worldB); });
    net.On(b, [&] {
        uint8_t p[DropHeroItemsPayloadSize];
        WriteDropHeroItems(1, 6, 6, p);
        SendNetMessage(0, NetCodeDropHeroItems, p, sizeof p, DispatchNetMessage, false, false,
                       true);
    });
    auto pileOn = [&](TestMachine& m) {
        const GroundItem* pile = nullptr;
        net.On(m, [&] { pile = FindPileOnCell(6, 6); });
        return pile;
    };
    auto cleared = [&](TestMachine& m) {
        bool empty = false;
        net.On(m, [&] { empty = GetPlayerHeroBlock(1)->items[7].IsEmpty(); });
        return empty;
    };
    // Waits on B's item count and cleared slot, since B learns the outcome from the host; a pile
    // alone is not enough, as its items come in later messages. A is checked after the wait.
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            const GroundItem* onA = pileOn(a);
            const GroundItem* onB = pileOn(b);
            return onA != nullptr && onB != nullptr && PileItemCount(*onB) == 2 && cleared(b);
        },
        500));
    const GroundItem* onA = pileOn(a);
    const GroundItem* onB = pileOn(b);
    EXPECT_EQ(onA->id, onB->id);
    EXPECT_EQ(GetPileItem(*onA, 1).bonus[0], 4);
    EXPECT_EQ(GetPileItem(*onB, 1).bonus[0], 4);
    EXPECT_TRUE(cleared(a));
    // One pile on each side shows that B did not make a pile of its own besides the host's.
    net.On(a, [&] { EXPECT_EQ(GetPileCount(), 1); });
    net.On(b, [&] { EXPECT_EQ(GetPileCount(), 1); });
    net.On(a, [&] { worldA.reset(); });
    net.On(b, [&] { worldB.reset(); });
}

}  // namespace
