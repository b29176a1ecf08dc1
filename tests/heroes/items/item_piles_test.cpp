/*
 * Checks how items reach the ground and stay there, whether a spell, a random map, a scenario
 * event, a quest or a message from another machine puts them down. The message tests write a
 * payload and hand it straight to its handler, then read the pile back by cell or by id. Piles,
 * handlers, the spell's offered item and the map view are shared global state, so the fixture
 * resets piles and installs handlers before each test and clears both afterwards. The last test
 * instead runs two networked machines and pumps messages until both hold the same pile.
 */
#include "heroes/items/item_piles.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "dialogs/battle/popup_dialog.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "heroes/spells/item_spells.h"
#include "heroes/spells/spell_book_actions.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_world.h"
#include "scenario/quests/quests.h"
#include "scenario/random_maps/treasure.h"
#include "tests/frame/frame_test_util.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/quest_record.h"
#include "world/objects/world_object.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sprites/unit_figure_pickup.h"
#include "world/units/unit.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

ItemRecord TestItem(int bonus) {
    ItemRecord item;
    item.partType = {1, -1, -1};
    item.bonus = {bonus, 0, 0};
    item.kind = 3;
    item.kindCopy = 3;
    item.name = "Ring of testing";
    item.slotInUse = 1;
    return item;
}

// Returns -1 when no pile lies on the cell, so that a missing pile and an empty one, which gives
// 0, stay distinct in the checks.
int PileCountOn(int x, int y) {
    const GroundItem* pile = FindPileOnCell(x, y);
    return pile != nullptr ? PileItemCount(*pile) : -1;
}

TEST(ItemPileMessages, FieldsSitAtTheirOffsets) {
    CreatePileMessage c;
    c.cellX = 300;
    c.cellY = 7;
    c.pileId = -1;
    c.madeOnHost = 1;
    c.choiceIndex = 2;
    c.side = 3;
    c.ownSpriteValues = 1;
    c.spriteValues[3] = 0xBEEF;
    c.animation = 9;
    uint8_t a[CreatePilePayloadSize];
    WriteCreatePile(c, a);
    // The id -1 is what a machine sends when it asks the host for a pile, so it must travel as all
    // ones and come back negative.
    EXPECT_EQ(LoadU32(a + 8), 0xFFFFFFFFu);
    EXPECT_EQ(a[12], 1);
    EXPECT_EQ(LoadU16(a + 14), 2);
    EXPECT_EQ(LoadU16(a + 16), 3);
    EXPECT_EQ(a[19], 1);
    // The sprite values are 16 bits each and start at byte 20, so the one with index 3 lies at 20
    // + 3 * 2 = 26, directly before the animation at 28.
    EXPECT_EQ(LoadU16(a + 26), 0xBEEF);
    EXPECT_EQ(LoadU16(a + 28), 9);
    const CreatePileMessage back = ReadCreatePile(a);
    EXPECT_EQ(back.cellX, 300);
    EXPECT_EQ(back.pileId, -1);
    EXPECT_EQ(back.spriteValues[3], 0xBEEF);

    StoreItemMessage s;
    s.item = TestItem(2);
    s.serial = 5;
    s.slot = 3;
    s.carrierId = 0x01020304;
    s.placeKind = 1;
    s.serialGiven = 1;
    s.pileCount = 4;
    s.side = 2;
    s.storeInBlock = 1;
    uint8_t b[StoreItemPayloadSize];
    WriteStoreItem(s, b);
    // The item's own record leads the payload, so its fields keep their record offsets; the fields
    // of the message itself begin at 164 with the serial.
    EXPECT_EQ(LoadU32(b + 28), 3u) << "the item's kind";
    EXPECT_EQ(LoadU16(b + 164), 5);
    EXPECT_EQ(LoadU16(b + 166), 3);
    EXPECT_EQ(LoadU32(b + 168), 0x01020304u);
    EXPECT_EQ(b[172], 1);
    EXPECT_EQ(b[173], 1);
    EXPECT_EQ(LoadU16(b + 174), 4);
    EXPECT_EQ(LoadU16(b + 181), 2);
    EXPECT_EQ(b[183], 1);
    StoreItemMessage r;
    ASSERT_TRUE(ReadStoreItem(b, sizeof b, r));
    EXPECT_EQ(r.item.name, "Ring of testing");
    EXPECT_EQ(r.carrierId, 0x01020304u);
    // A payload one byte short is refused through the return value, which callers must test before
    // they use the result.
    EXPECT_FALSE(ReadStoreItem(b, sizeof b - 1, r));
}

// Gives each test a side 0 caster on (10, 10) and an offered item with bonus 3. The army type has
// to be added before the unit that uses it.
class ItemPiles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetItemPiles();
        InstallItemPileHandlers();
        world.AddArmyType("AHSX", 0);
        caster = world.AddUnit("AHSX", 0, 10, 10);
        GetSpellItemOffer().items[1] = TestItem(3);
        // The chosen entry is 1, not 0, so a spell that took the first entry regardless would not
        // produce the bonus 3 the tests look for.
        GetSpellItemOffer().chosenIndex = 1;
    }
    void TearDown() override {
        for (int16_t code = NetCodeCreateItem; code <= NetCodeClearHeroItemSlots; ++code) {
            SetNetCodeHandler(code, nullptr);
        }
        ResetItemPiles();
    }
    world_test::WorldBuilder world;
    Unit* caster = nullptr;
};

TEST_F(ItemPiles, MadeItemsFillTheCastersPileThenANeighbour) {
    for (int n = 1; n <= 4; ++n) {
        ASSERT_EQ(MakeSpellItem(caster, 0), 1);
        EXPECT_EQ(PileCountOn(10, 10), n);
    }
    const GroundItem* pile = FindPileOnCell(10, 10);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->owner, NeutralSide);
    EXPECT_EQ(FindPile(pile->id), pile);
    // TestItem leaves the cell unset, so the 10 and 10 found here were stamped on the item when it
    // was put into the pile.
    for (int slot = 0; slot < PileSlots; ++slot) {
        const ItemRecord item = GetPileItem(*pile, slot);
        EXPECT_EQ(item.bonus[0], 3);
        EXPECT_EQ(item.cellX, 10);
        EXPECT_EQ(item.cellY, 10);
    }
    EXPECT_EQ(FirstFreePileSlot(*pile), -1);
    // The fifth goes to the right-hand neighbour, the spells 43, 47, 50 and 52 the same way.
    ASSERT_EQ(CastItemSpell(caster, 1), 1);
    // The fifth item finds all four slots taken. It may not replace one of them: the old pile
    // still has 4 and a second pile holds the 1.
    EXPECT_EQ(PileCountOn(11, 10), 1);
    EXPECT_EQ(PileCountOn(10, 10), 4);
    EXPECT_EQ(GetPileCount(), 2);
}

TEST_F(ItemPiles, WithEveryNeighbourClosedANewPileLiesOnTheCastersCell) {
    // Only the caster's own cell keeps terrain 0; all others get 12, which leaves no neighbour
    // open for a new pile.
    world.SetTerrain([](int x, int y) -> uint8_t { return x == 10 && y == 10 ? 0 : 12; });
    Unit* hemmed = world.AddUnit("AHSX", 0, 10, 10);
    ASSERT_NE(hemmed, nullptr);
    // Five items need two piles, four in the first and one in the second, and the second has to
    // share the caster's cell.
    for (int n = 0; n < 5; ++n) ASSERT_EQ(MakeSpellItem(hemmed, 0), 1);
    EXPECT_EQ(GetPileCount(), 2);
    int onCell = 0;
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y) onCell += FindPileOnCell(x, y) != nullptr ? 1 : 0;
    // FindPileOnCell gives one pile for a cell however many lie there. One occupied cell together
    // with a pile count of 2 therefore means that the piles are stacked.
    EXPECT_EQ(onCell, 1) << "both piles lie on the caster's cell";
}

// A random map's resource pile comes in its 401 alone: every machine's pile holds the host's roll,
// and a hero beside it takes that amount of its resource. A chest's 401 makes an empty pile that
// its items fill later.
TEST_F(ItemPiles, ARandomMapResourcePileHoldsTheHostsRoll) {
    // The 15 and the 250 given here must come back unchanged from the pile's record, at offsets 28
    // and 124. A machine that rolled its own amount would differ from the others.
    const auto crystal = EncodeTreasurePile(20, 12, 901, 15, 250, 2);
    HandleCreatePile(NetMessageHeader{}, crystal.data(), crystal.size());
    const GroundItem* pile = FindPile(901);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(PileItemCount(*pile), 1);
    EXPECT_EQ(GetPileValue(*pile), 1);
    EXPECT_FALSE(IsPileHidden(*pile));
    EXPECT_EQ(LoadU32(pile->record.bytes.data() + 28), 15u);
    EXPECT_EQ(LoadU16(pile->record.bytes.data() + 124), 250);
    const auto chest = EncodeTreasurePile(24, 12, 902, 0, 0, TreasureChestKind);
    HandleCreatePile(NetMessageHeader{}, chest.data(), chest.size());
    ASSERT_NE(FindPile(902), nullptr);
    EXPECT_EQ(PileItemCount(*FindPile(902)), 0);
    EXPECT_EQ(GetPileValue(*FindPile(902)), 0);

    SideRecord* side = GetSideRecord(LocalSide());
    ASSERT_NE(side, nullptr);
    const int16_t metalBefore = side->stocks[ResourceMetal];
    // Cell (19, 12) is next to the pile on (20, 12), not on it. The stock rises by exactly the 250
    // of the record.
    EXPECT_TRUE(PickUpNearbyItem(19, 12));
    EXPECT_EQ(side->stocks[ResourceMetal], metalBefore + 250);

    // Another machine asking the host for a pile cannot name a treasure's amount: refused.
    const int pilesBefore = GetPileCount();
    const auto forged = EncodeTreasurePile(28, 12, -1, 14, 32000, 0);
    NetDelivery delivery;
    // The earlier piles were accepted with no delivery set, which counts as local. The same kind
    // of payload is refused once the delivery says that it came from the network, from slot 1.
    delivery.fromNetwork = true;
    delivery.senderSlot = 1;
    GetMessagesState().delivery = &delivery;
    HandleCreatePile(NetMessageHeader{}, forged.data(), forged.size());
    // The global delivery points to a local variable, so it is cleared right after the call and
    // the later checks do not run as if for a network message.
    GetMessagesState().delivery = nullptr;
    EXPECT_EQ(GetPileCount(), pilesBefore);
    EXPECT_EQ(FindPileOnCell(28, 12), nullptr);
}

TEST_F(ItemPiles, AnItemForAPileNotYetMadeWaitsForThePile) {
    // The slot doubles as the serial, and the count is free, so calls can state totals that
    // disagree with the filled slots.
    auto store = [&](int slot, int bonus, int count) {
        StoreItemMessage s;
        s.item = TestItem(bonus);
        s.serial = static_cast<int16_t>(slot);
        s.slot = static_cast<int16_t>(slot);
        s.carrierId = 900;
        s.pileCount = static_cast<int16_t>(count);
        uint8_t b[StoreItemPayloadSize];
        WriteStoreItem(s, b);
        HandleStoreItem(NetMessageHeader{}, b, sizeof b);
    };
    // Both items wait for pile 900. Slot 1 with count 2 is stored first, then slot 0 with count 1,
    // so both slots are full while the count ends at 1. The count is taken from the last message
    // run, not recounted.
    store(0, 1, 1);
    store(1, 2, 2);
    EXPECT_EQ(FindPile(900), nullptr);
    CreatePileMessage c;
    c.cellX = 4;
    c.cellY = 6;
    c.pileId = 900;
    uint8_t a[CreatePilePayloadSize];
    WriteCreatePile(c, a);
    HandleCreatePile(NetMessageHeader{}, a, sizeof a);
    const GroundItem* pile = FindPile(900);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(GetPileItem(*pile, 0).bonus[0], 1);
    EXPECT_EQ(GetPileItem(*pile, 1).bonus[0], 2);
    // The held messages run newest first: the count is the older message's.
    EXPECT_EQ(PileItemCount(*pile), 1);
    // A count below 1 hides the pile, which stays on the map.
    store(0, 1, 0);
    EXPECT_TRUE(IsPileHidden(*pile));
    EXPECT_EQ(FindPileOnCell(4, 6), pile);
    // A repeated 401 makes no second pile of the same id; a peer's count above 4 is refused.
    HandleCreatePile(NetMessageHeader{}, a, sizeof a);
    EXPECT_EQ(GetPileCount(), 1);
    // Count 9 drops the whole message, so slot 2 stays empty and the count stays 0. The same item
    // with count 4, the highest allowed, is then accepted and also brings the hidden pile back
    // into view.
    store(2, 3, 9);
    EXPECT_EQ(PileItemCount(*pile), 0);
    EXPECT_TRUE(GetPileItem(*pile, 2).IsEmpty());
    store(2, 3, 4);
    EXPECT_EQ(PileItemCount(*pile), PileSlots);
    EXPECT_FALSE(IsPileHidden(*pile));
    // Items for piles that never come are held up to a limit.
    for (size_t n = 0; n < HeldPileItemLimit + 10; ++n) {
        StoreItemMessage s;
        s.item = TestItem(1);
        s.serial = 1;
        // Every message names another pile that does not exist, so each would be held. Ten more
        // than the limit are sent, and the list must stop growing at the limit, or a peer could
        // fill memory with them.
        s.carrierId = 5000 + static_cast<uint32_t>(n);
        uint8_t b[StoreItemPayloadSize];
        WriteStoreItem(s, b);
        HandleStoreItem(NetMessageHeader{}, b, sizeof b);
    }
    EXPECT_EQ(GetWorldObjectsState().itemPiles.held.size(), HeldPileItemLimit);
}

// A pile announced before this machine's battle view stands is made with the next announcement.
TEST_F(ItemPiles, APileAnnouncedBeforeTheViewStandsIsMadeLater) {
    auto announce = [](int x, int32_t id) {
        CreatePileMessage c;
        c.cellX = x;
        c.cellY = 3;
        c.pileId = id;
        uint8_t a[CreatePilePayloadSize];
        WriteCreatePile(c, a);
        HandleCreatePile(NetMessageHeader{}, a, sizeof a);
    };
    // Without a map view the 401 cannot make its pile at once, so the announcement of 700 has to
    // be kept.
    DiscardMapView();
    announce(2, 700);
    EXPECT_EQ(FindPile(700), nullptr);
    // Starting the piles for a battle must not drop announcements that are already waiting, or
    // pile 700 would be missing on this machine only.
    StartItemPiles();  // the battle starts
    ASSERT_NE(CreateMapView(0, 0, 800, 600, 0, 0, 800, 450, 32, 32), nullptr);
    // The 401 for 701 also brings in the waiting 700, which gives the two piles counted at the
    // end.
    announce(5, 701);
    EXPECT_NE(FindPile(700), nullptr);
    EXPECT_NE(FindPile(701), nullptr);
    EXPECT_EQ(GetPileCount(), 2);
}

TEST_F(ItemPiles, NoPileBeyondTheLimit) {
    for (int n = 0; n < PileLimit; ++n) {
        CreatePileMessage c;
        // Fills rows of 30 cells, so n = 31 lies on (1, 1). Cell (10, 10) would be n = 310: the
        // last check holds only while PileLimit is at most 310.
        c.cellX = n % 30;
        c.cellY = n / 30;
        c.pileId = 1000 + n;
        uint8_t a[CreatePilePayloadSize];
        WriteCreatePile(c, a);
        HandleCreatePile(NetMessageHeader{}, a, sizeof a);
    }
    EXPECT_EQ(GetPileCount(), PileLimit);
    // The spell reports 0 when no pile can be made, and nothing may be left on the caster's cell.
    EXPECT_EQ(MakeSpellItem(caster, 0), 0);
    EXPECT_EQ(FindPileOnCell(10, 10), nullptr);
}

// A hero by a pile: a tutorial text gives way to the offer, any other dialog keeps its place.
TEST_F(ItemPiles, AnOfferGivesWayOnlyToATutorialText) {
    ASSERT_EQ(MakeSpellItem(caster, 0), 1);
    GroundItem* pile = FindPileOnCell(10, 10);
    ASSERT_NE(pile, nullptr);
    // A bare dialog whose kind is chosen by the test, since the kind is what decides whether an
    // offer may take its place.
    struct Shown : PopupDialog {
        explicit Shown(uint8_t k) : PopupDialog(100, 80, 0, 0) { kind = k; }
    };
    MapView* view = GetMapView();
    ASSERT_EQ(SetMapCursorObject(view, std::make_unique<Shown>(dialogkind::Message)), nullptr);
    EXPECT_FALSE(OfferPileItems(pile));
    ASSERT_NE(GetMapCursorObject(view), nullptr);
    EXPECT_EQ(GetMapCursorObject(view)->kind, dialogkind::Message);
    // The view owns the dialog it was given, and the next SetMapCursorObject is expected to return
    // null, so the first dialog is removed before the second is set.
    ClearMapCursorObject(view);
    ASSERT_EQ(SetMapCursorObject(view, std::make_unique<Shown>(dialogkind::TutorialText)), nullptr);
    OfferPileItems(pile);
    const PopupDialog* after = GetMapCursorObject(view);
    // The offer may or may not put up a dialog of its own, so its result is not checked; what
    // counts is that the tutorial text is gone.
    EXPECT_TRUE(after == nullptr || after->kind != dialogkind::TutorialText);
    ClearMapCursorObject(view);
    EXPECT_FALSE(OfferPileItems(nullptr));
}

// A scenario's event places an item from "Items.rsq" by name; a quest's reward item lies by the
// unit that completed the quest.
TEST_F(ItemPiles, EventsAndQuestsPutTheirItemsOnTheGround) {
    frametest::TempWorkFolder folder;
    tess::bytes::ByteWriter crown;
    WriteItemRecord(crown, TestItem(4));
    // "Crown" is a whole item record, while "Short" has three bytes and cannot be read as one.
    frametest::WriteBytes("Items.rsq", frametest::BuildArchive({{"Crown", "Crown", crown.Take()},
                                                                {"Short", "Short", {1, 2, 3}}}));
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    ArchiveManager& archives = *GetFrameState().archiveManager;
    archives.InitArchiveManager();
    ASSERT_GE(archives.OpenArchive("Items.rsq", false, false), 0);

    EventWorld events;
    // A name missing from the archive and a record that is too short both leave the cell bare. The
    // item must be read before a pile is made, or an empty pile would remain.
    events.PlaceItem("Nothing", 5, 5);
    events.PlaceItem("Short", 5, 5);
    EXPECT_EQ(FindPileOnCell(5, 5), nullptr) << "no item without a whole record";
    for (int n = 1; n <= 4; ++n) events.PlaceItem("Crown", 5, 5);
    ASSERT_EQ(PileCountOn(5, 5), 4);
    EXPECT_EQ(GetPileItem(*FindPileOnCell(5, 5), 3).bonus[0], 4);
    // A full pile: the next item lies in a new pile on a free cell nearby.
    events.PlaceItem("Crown", 5, 5);
    EXPECT_EQ(GetPileCount(), 2);
    int nearby = 0;
    // Counts the cells within two steps that hold a pile of exactly one item. The full pile on (5,
    // 5) has 4 and is not counted.
    for (int x = 3; x <= 7; ++x)
        for (int y = 3; y <= 7; ++y) nearby += PileCountOn(x, y) == 1 ? 1 : 0;
    EXPECT_EQ(nearby, 1);

    std::array<uint8_t, QuestRecordSize> quest{};
    quest[quest_reward::Item] = 1;
    tess::bytes::StoreU16(quest.data() + quest_reward::ItemParts, 2);
    tess::bytes::StoreU16(quest.data() + quest_reward::ItemBonuses, 3);
    // The quest record stores the kind one lower than the item does: 8 here becomes kind 9 in the
    // item. The part 2 and the bonus 3 are taken over unchanged.
    tess::bytes::StoreU16(quest.data() + quest_reward::ItemKind, 8);
    HeroQuestState& q = GetWorldObjectsState().heroQuests[0];
    q = HeroQuestState{};
    q.running = 1;
    q.quest = quest;
    CompleteSideQuest(0, 20, 20);
    // The quest state is global, so it is put back to its default once the reward is given, as the
    // test's quest would otherwise stay with side 0.
    q = HeroQuestState{};
    const GroundItem* reward = FindPileOnCell(20, 20);
    ASSERT_NE(reward, nullptr);
    const ItemRecord item = GetPileItem(*reward, 0);
    EXPECT_EQ(item.partType[0], 2);
    EXPECT_EQ(item.bonus[0], 3);
    EXPECT_EQ(item.kind, 9);
    EXPECT_EQ(item.cellX, 20);

    // The manager sits in the global frame state and has Items.rsq open. It is dropped here,
    // before the temporary folder goes away at the end of the scope.
    GetFrameState().archiveManager.reset();
}

// Two machines: side 0 is played on A (the host), side 1 on B. B's hero makes an item: the host
// gives the new pile its id, and the item reaches the pile on both machines.
TEST(ItemPilesMachines, AnItemMadeOnAClientLiesInTheSamePileEverywhere) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    std::unique_ptr<world_test::WorldBuilder> worldA, worldB;
    Unit* caster = nullptr;
    net.On(a, [&] {
        // A gets neither the army type nor the caster, so the pile and its item must reach it
        // through messages alone.
        worldA = std::make_unique<world_test::WorldBuilder>();
        InstallItemPileHandlers();
    });
    net.On(b, [&] {
        worldB = std::make_unique<world_test::WorldBuilder>();
        worldB->AddArmyType("AHSX", 0);
        caster = worldB->AddUnit("AHSX", 1, 5, 5);
        InstallItemPileHandlers();
    });
    ASSERT_NE(caster, nullptr);
    GetSpellItemOffer().items[0] = TestItem(2);
    GetSpellItemOffer().chosenIndex = 0;
    // The answer 1 comes before any message is pumped, so the spell does not wait for the host's
    // reply.
    net.On(b, [&] { EXPECT_EQ(MakeSpellItem(caster, 0), 1); });

    auto pileOn = [&](TestMachine& m) {
        const GroundItem* pile = nullptr;
        net.On(m, [&] { pile = FindPileOnCell(5, 5); });
        return pile;
    };
    // The pile and its item travel in separate messages, so a pile can stand empty for a while.
    // Waiting for a count of 1 on both machines covers both steps.
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            const GroundItem* onA = pileOn(a);
            const GroundItem* onB = pileOn(b);
            return onA != nullptr && onB != nullptr && PileItemCount(*onA) == 1 &&
                   PileItemCount(*onB) == 1;
        },
        500));
    const GroundItem* onA = pileOn(a);
    const GroundItem* onB = pileOn(b);
    // Equal ids matter because later messages name a pile only by its id; with different ids they
    // would miss it on one machine.
    EXPECT_EQ(onA->id, onB->id);
    EXPECT_EQ(GetPileItem(*onA, 0).bonus[0], 2);
    EXPECT_EQ(GetPileItem(*onB, 0).bonus[0], 2);
    net.On(a, [&] { EXPECT_EQ(GetPileCount(), 1); });
    net.On(b, [&] { EXPECT_EQ(GetPileCount(), 1); });

    // Each world is destroyed with its own machine's state current, just as it was built.
    net.On(a, [&] { worldA.reset(); });
    net.On(b, [&] { worldB.reset(); });
}

}  // namespace
