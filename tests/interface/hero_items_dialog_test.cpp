// The hero items dialog over a small battle world: its slot rules and clicks, and the item
// messages it sends, run here through the item handlers as a single machine runs them.
#include "dialogs/battle/hero_items_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "heroes/items/item_piles.h"
#include "interface/campaign_map_links.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

struct SentMessage {
    int16_t code;
    std::vector<uint8_t> payload;
};
std::vector<SentMessage> g_sent;

template <void (*Handler)(const NetMessageHeader&, const uint8_t*, size_t)>
void Recorded(const NetMessageHeader& h, const uint8_t* p, size_t n) {
    g_sent.push_back({h.code, std::vector<uint8_t>(p, p + n)});
    Handler(h, p, n);
}

ItemRecord Item(int kind, int bonus = 1) {
    ItemRecord item;
    item.partType = {1, -1, -1};
    item.bonus = {bonus, 0, 0};
    item.kind = kind;
    item.kindCopy = kind;
    item.name = "Item " + std::to_string(kind) + "/" + std::to_string(bonus);
    item.slotInUse = 1;
    return item;
}

class ItemsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetItemPiles();
        InstallItemPileHandlers();
        SetNetCodeHandler(NetCodeCreatePile, Recorded<HandleCreatePile>);
        SetNetCodeHandler(NetCodeStoreItem, Recorded<HandleStoreItem>);
        SetNetCodeHandler(NetCodeRemoveItem, Recorded<HandleRemoveItem>);
        SetNetCodeHandler(NetCodePileVisibility, Recorded<HandlePileVisibility>);
        SetNetCodeHandler(NetCodePileValue, Recorded<HandlePileValue>);
        g_sent.clear();
        ResetResourceCaps();
        world = std::make_unique<world_test::WorldBuilder>(cells);
        world->AddArmyType("AHSX", 0);
        side = LocalSide();
        hero = world->AddUnit("AHSX", side, heroCell, heroCell);
        ASSERT_NE(hero, nullptr);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        SetSideHeroUnit(side, hero, 0);
        for (ItemRecord& item : Block().items) EmptyHeroBlockItem(item);
    }
    void TearDown() override {
        ClearMapCursorObject(GetMapView());
        for (int16_t code = NetCodeCreateItem; code <= NetCodeClearHeroItemSlots; ++code) {
            SetNetCodeHandler(code, nullptr);
        }
        ResetHeroBlocks();
        ResetItemPiles();
        world.reset();
    }
    PlayerHeroBlock& Block() { return *GetPlayerHeroBlock(side); }
    // A pile made as the host makes it, with items in its first slots.
    GroundItem* MakePile(int x, int y, std::vector<ItemRecord> items) {
        CreatePileMessage c;
        c.cellX = x;
        c.cellY = y;
        // A pile is an object of the neutral side, as the host numbers it.
        c.pileId = IdsPerSide * NeutralSide + 40 + static_cast<int32_t>(piles++);
        uint8_t a[CreatePilePayloadSize];
        WriteCreatePile(c, a);
        HandleCreatePile(NetMessageHeader{}, a, sizeof a);
        for (size_t i = 0; i < items.size(); ++i) {
            StoreItemMessage s;
            s.item = items[i];
            s.serial = static_cast<int16_t>(60 + i);
            s.slot = static_cast<int16_t>(i);
            s.carrierId = static_cast<uint32_t>(c.pileId);
            s.pileCount = static_cast<int16_t>(i + 1);
            uint8_t b[StoreItemPayloadSize];
            WriteStoreItem(s, b);
            HandleStoreItem(NetMessageHeader{}, b, sizeof b);
        }
        g_sent.clear();
        return FindPile(static_cast<uint32_t>(c.pileId));
    }
    HeroItemsDialog* Open(GroundItem* pile) {
        EXPECT_TRUE(pile != nullptr ? OpenPileItemsDialog(pile) : OpenHeroItemsDialog(hero));
        return static_cast<HeroItemsDialog*>(GetMapCursorObject(GetMapView()));
    }
    static void Click(HeroItemsDialog* d, int slot) {
        const SlotCorner c = ItemSlotCorner(slot);
        InterfaceEvent e;
        e.x = d->x + c.dx + 10;
        e.y = d->y + c.dy + 10;
        d->OnButtonDown(&e);
        d->OnButtonUp(&e);
    }
    static void Key(HeroItemsDialog* d, int32_t key) {
        InterfaceEvent e;
        e.controlId = key;
        d->OnKey(&e);
    }
    std::vector<int16_t> Codes() const {
        std::vector<int16_t> codes;
        for (const SentMessage& m : g_sent) codes.push_back(m.code);
        return codes;
    }
    int cells = world_test::MapCells;
    int heroCell = 10;
    std::unique_ptr<world_test::WorldBuilder> world;
    Unit* hero = nullptr;
    int side = 0;
    int piles = 0;
};

class ItemsDialogFullMap : public ItemsDialog {
protected:
    ItemsDialogFullMap() {
        cells = 4;
        heroCell = 1;
    }
};

TEST(ItemsDialogSlots, EquipmentSlotsTakeOnlyTheirTypes) {
    // Item type: the one equipment slot (or two) that takes it.
    const std::vector<std::pair<int, std::vector<int>>> fits = {
        {6, {0}}, {7, {0}},    {2, {1}},     {3, {1}}, {0, {2}}, {1, {2}}, {4, {3}},
        {8, {3}}, {5, {4, 5}}, {10, {4, 5}}, {9, {6}}, {11, {}}, {12, {}},
    };
    for (const auto& [kind, slots] : fits) {
        for (int slot = 0; slot < ItemDialogSlots; ++slot) {
            const bool expected =
                slot >= 7 || std::find(slots.begin(), slots.end(), slot) != slots.end();
            EXPECT_EQ(CanItemGoInSlot(slot, Item(kind)), expected)
                << "type " << kind << " slot " << slot;
        }
    }
    for (int slot = 0; slot < ItemDialogSlots; ++slot)
        EXPECT_TRUE(CanItemGoInSlot(slot, ItemRecord{}));
    // Slot squares, their far edges included; the first slot wins.
    EXPECT_EQ(ItemSlotAtOffset(48, 64), 0);
    EXPECT_EQ(ItemSlotAtOffset(98, 114), 0);
    EXPECT_EQ(ItemSlotAtOffset(99, 114), -1);
    EXPECT_EQ(ItemSlotAtOffset(291, 316), 14);
    EXPECT_EQ(ItemSlotAtOffset(48, 118), -1) << "between slots 0 and 1";
    EXPECT_EQ(ItemSlotAtOffset(48, 122), 1);
}

// A swap only when each item fits where the other was; clicks on an empty slot pick nothing.
TEST_F(ItemsDialog, PickAndSwapFollowTheSlotRules) {
    Block().items[8] = Item(6);
    Block().items[1] = Item(2);
    HeroItemsDialog* d = Open(nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->kind, HeroItemsDialogKind);
    Click(d, 9);
    EXPECT_EQ(d->pickedSlot, -1) << "an empty slot picks nothing";
    Click(d, 8);
    ASSERT_EQ(d->pickedSlot, 8);
    d->clickCounter = 25;  // not a double click
    Click(d, 1);
    EXPECT_EQ(d->pickedSlot, -1);
    EXPECT_EQ(Block().items[8].kind, 6) << "type 6 does not go into slot 1";
    EXPECT_EQ(Block().items[1].kind, 2);

    Click(d, 8);
    d->clickCounter = 25;
    Click(d, 0);
    EXPECT_TRUE(Block().items[8].IsEmpty()) << "swapped with the empty slot 0";
    EXPECT_EQ(Block().items[0].kind, 6);
    EXPECT_TRUE(g_sent.empty()) << "nothing is sent before the dialog is done";
}

TEST_F(ItemsDialog, ADoubleClickSendsAnOfferToTheFirstSlotThatTakesIt) {
    GroundItem* pile = MakePile(10, 11, {Item(5, 1), Item(5, 2)});
    ASSERT_NE(pile, nullptr);
    Block().items[4] = Item(10);
    for (int slot : {7, 8, 9}) Block().items[static_cast<size_t>(slot)] = Item(12);
    HeroItemsDialog* d = Open(pile);
    ASSERT_NE(d, nullptr);
    Click(d, 11);
    Click(d, 11);
    EXPECT_EQ(Block().items[5].bonus[0], 1) << "slot 4 is taken: slot 5";
    EXPECT_TRUE(d->offers.items[0].IsEmpty());
    // Both slots for type 5 are full: the first free carried slot takes the next one.
    Click(d, 12);
    Click(d, 12);
    EXPECT_EQ(Block().items[10].bonus[0], 2);
    // Every slot that takes it is full now: nothing moves.
    Click(d, 4);
    Click(d, 4);
    EXPECT_EQ(Block().items[4].kind, 10);
    EXPECT_EQ(d->pickedSlot, -1);
}

// "i" closes the dialog and sends the new contents: the pile's former items and the hero's
// filled slots removed, the offers and the hero's items stored again, then the pile given back.
TEST_F(ItemsDialog, TheKeyCommitsWhatMovedAndCloses) {
    GroundItem* pile = MakePile(11, 10, {Item(3, 1), Item(11, 2)});
    Block().items[9] = Item(12, 3);
    HeroItemsDialog* d = Open(pile);
    ASSERT_NE(d, nullptr);
    Click(d, 12);  // the type 11 item, to the hero's carried slot 9 in exchange for the type 12
    d->clickCounter = 25;
    Click(d, 9);
    Key(d, 'i');
    EXPECT_EQ(GetMapCursorObject(GetMapView()), nullptr);
    const std::vector<int16_t> expected = {NetCodeRemoveItem, NetCodeRemoveItem, NetCodeRemoveItem,
                                           NetCodeRemoveItem,  // requests
                                           NetCodeRemoveItem, NetCodeRemoveItem, NetCodeStoreItem,
                                           NetCodeStoreItem,  NetCodeStoreItem,  NetCodeStoreItem,
                                           NetCodeStoreItem,  NetCodeStoreItem,  NetCodePileValue};
    std::vector<int16_t> codes = Codes();
    EXPECT_EQ(codes.size(), expected.size());
    EXPECT_EQ(codes.back(), NetCodePileValue);
    EXPECT_EQ(g_sent.back().payload[0], 0) << "the pile given back";
    // The other machines' view, which this machine shares: the pile and the hero swapped.
    EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 1);
    EXPECT_EQ(GetPileItem(*pile, 1).kind, 12);
    EXPECT_EQ(PileItemCount(*pile), 2);
    EXPECT_EQ(Block().items[9].kind, 11);
    // Every hero 403 names the local side: the dispatcher accepts a hero slot only from it.
    for (const SentMessage& m : g_sent) {
        if (m.code == NetCodeStoreItem && m.payload[172] == 0) {
            EXPECT_EQ(tess::bytes::LoadU16(m.payload.data() + 181), side);
        }
    }
}

TEST_F(ItemsDialog, TheHerosDeathCommitsAndCloses) {
    GroundItem* pile = MakePile(9, 9, {Item(3, 4)});
    HeroItemsDialog* d = Open(pile);
    ASSERT_NE(d, nullptr);
    Click(d, 11);
    d->clickCounter = 25;
    Click(d, 10);
    hero->record.SetI16(unit_record::HitPoints, 0);
    d->OnSelectionChanged();
    EXPECT_EQ(GetMapCursorObject(GetMapView()), nullptr);
    EXPECT_TRUE(GetPileItem(*pile, 0).IsEmpty());
    EXPECT_EQ(Block().items[10].bonus[0], 4);
    EXPECT_FALSE(g_sent.empty());
}

// A pile as a map file or a saved game left it may hold records that fail the item checks: they
// are offered as empty slots, so the hero takes only the sound item and its record, with the
// items the battle leaves it, loads again.
TEST_F(ItemsDialog, APilesBadItemsNeverReachTheHero) {
    GroundItem* pile = MakePile(10, 11, {Item(3, 1)});
    ASSERT_NE(pile, nullptr);
    ItemRecord badPart = Item(12);
    badPart.partType[0] = 50;
    ItemRecord badBonus = Item(12, 9);
    ItemRecord badKind = Item(12);
    badKind.kind = 99;
    SetPileItem(*pile, 1, badPart);
    SetPileItem(*pile, 2, badBonus);
    SetPileItem(*pile, 3, badKind);
    tess::bytes::StoreU16(pile->record.bytes.data() + PileCountOffset, 4);
    for (int slot = 1; slot < PileSlots; ++slot) {
        EXPECT_TRUE(GetPileOfferItem(*pile, slot).IsEmpty());
    }

    HeroItemsDialog* d = Open(pile);
    ASSERT_NE(d, nullptr);
    for (int slot : {11, 12, 13, 14}) {
        Click(d, slot);
        Click(d, slot);
        d->clickCounter = 25;
    }
    Key(d, 'i');
    EXPECT_EQ(Block().items[1].kind, 3) << "the sound item is taken";
    int carried = 0;
    for (const ItemRecord& item : Block().items) carried += item.IsEmpty() ? 0 : 1;
    EXPECT_EQ(carried, 1);

    HeroRecord heroRecord;
    heroRecord.name = "Ann";
    heroRecord.level = 1;
    heroRecord.items = Block().items;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(heroRecord);
    HeroRecord back;
    std::string why;
    EXPECT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), back, &why, "Ann.hro")) << why;
}

// Offers in slots 12 and 14 reach the pile packed into its first two slots, in their order.
TEST_F(ItemsDialog, OffersArePackedInTheirOrder) {
    GroundItem* pile = MakePile(11, 11, {});
    Block().items[7] = Item(3, 4);
    Block().items[8] = Item(3, 5);
    HeroItemsDialog* d = Open(pile);
    ASSERT_NE(d, nullptr);
    for (auto [from, to] : {std::pair{7, 12}, std::pair{8, 14}}) {
        Click(d, from);
        d->clickCounter = 25;
        Click(d, to);
    }
    ASSERT_EQ(d->offers.items[1].bonus[0], 4);
    ASSERT_EQ(d->offers.items[3].bonus[0], 5);
    Key(d, key::Escape);
    EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 4);
    EXPECT_EQ(GetPileItem(*pile, 1).bonus[0], 5);
    EXPECT_TRUE(GetPileItem(*pile, 2).IsEmpty());
    EXPECT_EQ(PileItemCount(*pile), 2);
    EXPECT_TRUE(Block().items[7].IsEmpty());
}

TEST_F(ItemsDialog, AGoldPileNearbyPaysAndOffersNothing) {
    GroundItem* pile = MakePile(9, 10, {});
    ItemRecord gold;
    gold.kind = 14;
    gold.field124 = 50;
    gold.slotInUse = 1;
    SetPileItem(*pile, 0, gold);
    tess::bytes::StoreU16(pile->record.bytes.data() + PileCountOffset, 1);
    pile->record.bytes[PileValueOffset] = 1;
    const int16_t before = GetSideRecord(side)->stocks[0];
    HeroItemsDialog* d = Open(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetSideRecord(side)->stocks[0], before + 50);
    EXPECT_EQ(d->sourceId, 0u);
    for (const ItemRecord& offer : d->offers.items) EXPECT_TRUE(offer.IsEmpty());
    ASSERT_EQ(Codes(), std::vector<int16_t>{NetCodePileVisibility});
    EXPECT_TRUE(IsPileHidden(*pile));
}

// Walking three cells from the pile sends the changes and empties the offers; the dialog stays.
TEST_F(ItemsDialog, WalkingAwayCommitsAndKeepsTheDialog) {
    GroundItem* pile = MakePile(10, 11, {Item(3, 5)});
    HeroItemsDialog* d = Open(nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->sourceId, pile->id) << "found around the hero";
    Click(d, 11);
    d->clickCounter = 25;
    Click(d, 7);
    g_sent.clear();
    InterfaceEvent tick;
    tick.time = d->nextSecond + 1;
    hero->sprite->cellX = 12;  // two cells: still by the pile
    d->OnTick(&tick);
    EXPECT_TRUE(g_sent.empty());
    hero->sprite->cellX = 13;
    tick.time = d->nextSecond + 1;
    d->OnTick(&tick);
    EXPECT_EQ(GetMapCursorObject(GetMapView()), d);
    EXPECT_EQ(d->sourceId, 0u);
    EXPECT_EQ(d->sourceCellX, -1);
    EXPECT_FALSE(g_sent.empty());
    EXPECT_EQ(Block().items[7].bonus[0], 5);
    EXPECT_TRUE(GetPileItem(*pile, 0).IsEmpty());
}

// With no pile near, an item given up waits for a pile the host makes by the hero, and reaches
// it when the pile's creation comes back.
TEST_F(ItemsDialog, AnItemGivenUpWithNoPileNearGoesIntoANewPile) {
    Block().items[2] = Item(0, 3);
    HeroItemsDialog* d = Open(nullptr);
    ASSERT_NE(d, nullptr);
    Click(d, 2);
    d->clickCounter = 25;
    Click(d, 11);
    Key(d, 'I');
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent.front().code, NetCodeCreatePile);
    EXPECT_EQ(static_cast<int32_t>(tess::bytes::LoadU32(g_sent.front().payload.data() + 8)), -1);
    int found = 0;
    for (int x = 9; x <= 11; ++x) {
        for (int y = 9; y <= 11; ++y) {
            const GroundItem* pile = FindPileOnCell(x, y);
            if (pile == nullptr) continue;
            ++found;
            EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 3);
            EXPECT_EQ(PileItemCount(*pile), 1);
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(Block().items[2].IsEmpty());
}

// On a full map the search for a pile cell ends: the offers stay and nothing is sent.
TEST_F(ItemsDialogFullMap, TheSearchForACellEnds) {
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x != 1 || y != 1) ASSERT_NE(world->AddUnit("AHSX", side, x, y), nullptr);
        }
    }
    int32_t cx = 0, cy = 0;
    EXPECT_FALSE(ChooseNewPileCell(1, 1, cx, cy));
    Block().items[8] = Item(3, 2);
    HeroItemsDialog* d = Open(nullptr);
    ASSERT_NE(d, nullptr);
    Click(d, 8);
    d->clickCounter = 25;
    Click(d, 13);
    CommitItemChanges(*d);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(d->offers.items[0].bonus[0], 2) << "packed, kept";
}

}  // namespace
