/*
 * Sends key codes through the battle key dispatch and checks what each one does to the command
 * panel, game speed, chat line, groups, selection, order queues and network messages. The panel's
 * button function is replaced here by one that records the icon, so a test sees which button a key
 * asks for without running it. A key's return value tells whether it was handled, which is
 * separate from whether anything changed. Popups placed in the map view's slot change how some
 * keys are taken.
 */
#include "battlescreen/keys/battle_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "battlescreen/keys/selection_steps.h"
#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/popup_dialog.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/battlescreen/keys/keys_fixture.h"
#include "world/conversion/conversion.h"
#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/types/type_tables_state.h"

// The command panel's buttons of the test's own: the icons asked for are recorded and none runs
// (the linker keeps these bodies before the game library's).
namespace {
// Icons in the order they were asked for; a test that dispatches several keys clears the list
// between them.
std::vector<int> g_icons;
}  // namespace
// With false as the answer, Escape is expected to ask for icon 1, then icon 16, and still end as
// not handled.
bool RunCommandButtonByIcon(int icon) {
    g_icons.push_back(icon);
    return false;
}

namespace {

// A popup of a given kind in the map view's slot.
struct KindDialog : PopupDialog {
    explicit KindDialog(uint8_t k) : PopupDialog(10, 10, 0, 0) { kind = k; }
};

// The popup lives in the global map view, so TearDown removes it while the world in w still
// exists; otherwise the next test would start with its keys swallowed.
struct BattleKeyboard : ::testing::Test {
    keys_test::KeysWorld w;
    void SetUp() override { g_icons.clear(); }
    void TearDown() override { ClearMapCursorObject(GetMapView()); }
    static void InstallKind(uint8_t kind) {
        SetMapCursorObject(GetMapView(), std::make_unique<KindDialog>(kind));
    }
};

TEST_F(BattleKeyboard, DispatchTable) {
    struct Case {
        const char* what;
        int16_t speed;
        int32_t key;
        bool handled;
        std::vector<int> icons;
        int16_t speedAfter;
    };
    // Each row gives the speed before, the key, the expected return value, the icons asked for and
    // the speed after. For '-' at speed 1 the result is 0, and from 0 a '+' must not start the
    // clock again, though the key still counts as handled.
    const Case cases[] = {
        {"F1 with an empty slot passes on and is not a command key", 3, 266, false, {}, 3},
        {"e passes its entry 11 and reaches repair (17)", 3, 'e', true, {17}, 3},
        {"a without the spell book is the attack targeting", 3, 'a', true, {3}, 3},
        {"A is the attack targeting too", 3, 'A', true, {3}, 3},
        {"- at speed 1 stands the clock still", 1, '-', true, {}, 0},
        {"+ while the speed is 0 does nothing", 0, '+', true, {}, 0},
        {"= raises the speed", 4, '=', true, {}, 5},
        {"+ stops at 5", 5, '+', true, {}, 5},
        {"x is index 12: nothing, yet handled before 39", 3, 'x', true, {}, 3},
        {"an unbound key", 3, 'j', false, {}, 3},
        {"S finds no caster and is no command key", 3, 'S', false, {}, 3},
        {"keypad 5 runs a panel slot", 3, 505, true, {}, 3},
        {"Escape without a panel passes on and is unbound", 3, 27, false, {1, 16}, 3},
    };
    for (const Case& c : cases) {
        g_icons.clear();
        // The speed is set for each row because the rows before it may have changed it.
        SetGameSpeed(c.speed);
        EXPECT_EQ(DispatchBattleKey(c.key), c.handled) << c.what;
        EXPECT_EQ(g_icons, c.icons) << c.what;
        EXPECT_EQ(GetGameSpeed(), c.speedAfter) << c.what;
    }
    // Mode 1 is a multiplayer game: '+' is still taken as handled, but the speed stays at 3.
    SetGameMode(1);
    SetGameSpeed(3);
    EXPECT_TRUE(DispatchBattleKey('+'));
    EXPECT_EQ(GetGameSpeed(), 3) << "no speed change in a multiplayer game";
    SetGameMode(0);
    // With the battle logic off, 'a' is refused before any icon is asked for, unlike its row in
    // the table.
    SetBattleLogicActive(0);
    g_icons.clear();
    EXPECT_FALSE(DispatchBattleKey('a'));
    EXPECT_TRUE(g_icons.empty());
}

TEST_F(BattleKeyboard, AnOpenSpellBookSwallowsItsKeys) {
    // The same 'a' asks for icon 3 when no popup is open; here it is handled but reaches no
    // button.
    InstallKind(SpellBookDialogKind);
    EXPECT_TRUE(DispatchBattleKey('a'));
    EXPECT_TRUE(g_icons.empty());
    ClearMapCursorObject(GetMapView());
    // Kind 0 in the slot keeps e at its entry 11.
    InstallKind(0);
    EXPECT_TRUE(DispatchBattleKey('e'));
    EXPECT_TRUE(g_icons.empty());
}

TEST_F(BattleKeyboard, TheChatLineTakesEveryKeyUntilEnter) {
    BattleKeyboardState& k = w.Keyboard();
    EXPECT_TRUE(DispatchBattleKey(13));
    EXPECT_EQ(k.chatLineOpen, 1);
    EXPECT_EQ(k.chatTarget, 0);
    // While the line is open, Escape and 'a' count as handled but neither closes the line nor
    // reaches the panel. The second Enter closes it.
    EXPECT_TRUE(DispatchBattleKey(27));
    EXPECT_TRUE(DispatchBattleKey('a'));
    EXPECT_TRUE(g_icons.empty());
    EXPECT_EQ(k.chatLineOpen, 1);
    EXPECT_TRUE(DispatchBattleKey(13));
    EXPECT_EQ(k.chatLineOpen, 0);
    // Ctrl+Enter opens a line to the allies only in a multiplayer game; the 16-bit code works.
    PollBattleKeys(static_cast<uint16_t>(-2));
    EXPECT_EQ(k.chatLineOpen, 0);
    SetGameMode(1);
    PollBattleKeys(static_cast<uint16_t>(-2));
    EXPECT_EQ(k.chatLineOpen, 1);
    EXPECT_EQ(k.chatTarget, 1);
}

TEST_F(BattleKeyboard, DigitsStoreRecallAndCentreOnGroups) {
    Unit* a = w.world.AddUnit("AHSW", 0, 40, 40);
    Unit* b = w.world.AddUnit("AHSW", 0, 41, 40);
    Unit* c = w.world.AddUnit("AHSW", 0, 42, 40);
    a->SelectObject(0);
    b->ToggleSelection(0);
    EXPECT_TRUE(DispatchBattleKey(301));  // Ctrl+1
    // Selecting c replaces the selection of a and b, so the recall below has something to change.
    c->SelectObject(0);
    MapView* view = GetMapView();
    // A known origin of 0 makes it visible which of the two presses moves the view.
    view->pendingOriginX = view->pendingOriginY = 0;
    EXPECT_TRUE(DispatchBattleKey('1'));
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(view->pendingOriginX, 0) << "recalling does not move the view";
    EXPECT_TRUE(DispatchBattleKey('1'));
    // The members stand at x 40 and 41 and half the view is 5 cells, so a centred origin lies near
    // 35, above the bound of 30.
    EXPECT_GT(view->pendingOriginX, 30) << "the second press centres on the group";
    EXPECT_TRUE(DispatchBattleKey('2')) << "an unused group is still the digit's key";
}

TEST_F(BattleKeyboard, DestroyRequestsLeaveHeroesOutAndCarryTheOwner) {
    // The id goes low byte first, 0x1234 becoming 0x34, 0x12. The third byte is 0xE0 with the
    // owner in its low bits, so owner 3 gives 0xE3 and owner 0 gives 0xE0.
    EXPECT_EQ(EncodeDestroyRequest(0x1234, 3), (std::array<uint8_t, 3>{0x34, 0x12, 0xE3}));
    // Static storage lets the handler below reach the list without a capture. It also outlives a
    // run of the test, hence the clear.
    static std::vector<std::vector<uint8_t>> sent;
    sent.clear();
    SetNetCodeHandler(NetCodeRemoveUnit, [](const NetMessageHeader&, const uint8_t* p, size_t n) {
        sent.emplace_back(p, p + n);
    });
    Unit* soldier = w.world.AddUnit("AHSW", 0, 5, 5);
    Unit* hero = w.world.AddUnit("AHSW", 0, 6, 5);
    // Three own units are selected, but the flagged hero and the "ABTX" unit must be left out, so
    // exactly one message arrives and it carries the soldier's id.
    hero->record.SetU8(unit_record::HeroFlag, 1);
    Unit* tower = w.world.AddUnit("ABTX", 0, 7, 5);
    soldier->SelectObject(0);
    hero->ToggleSelection(0);
    tower->ToggleSelection(0);
    DispatchBattleKey(4);  // Ctrl+D
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(tess::bytes::LoadU16(sent[0].data()), soldier->id);
    EXPECT_EQ(sent[0][2], 0xE0);
    // The handler is registered globally and would otherwise stay in place for later tests.
    SetNetCodeHandler(NetCodeRemoveUnit, nullptr);
}

TEST_F(BattleKeyboard, TabStepsThroughTheOwnBuildingsAndWraps) {
    w.world.AddBuildingType("BTST", 1, 1);
    // Every race steps through this type.
    BuildingTables& types = GetTypeTablesState().buildings;
    // After the resize the last record has the same index as the last type, the "BTST" just added,
    // so the code and race flags below describe that type.
    types.records.resize(types.types.size());
    types.records.back().code = tess::bytes::FourCC("BTST");
    types.records.back().raceFlagsC.fill(1);
    w.world.AddBuilding("BTST", 0, 2, 2);
    w.world.AddBuilding("BTST", 0, 20, 20);
    w.world.AddBuilding("BTST", 1, 4, 4);
    w.world.AddBuilding("BTST", 0, 30, 8);
    // Four buildings were added, but the one of side 1 does not count.
    ASSERT_EQ(CountOwnBuildings(), 3);
    std::vector<WorldObject*> visited;
    // Three buildings and four presses: the first three must all differ and the fourth must return
    // to the first.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(DispatchBattleKey(9));
        visited.push_back(GetSelectionHead());
    }
    ASSERT_NE(visited[0], nullptr);
    EXPECT_EQ(visited[0]->owner, 0);
    EXPECT_NE(visited[0], visited[1]);
    EXPECT_NE(visited[1], visited[2]);
    EXPECT_NE(visited[0], visited[2]);
    EXPECT_EQ(visited[3], visited[0]) << "the walk wraps";
    // The walk stands on visited[0] again, so one step back has to wrap to the last building,
    // visited[2].
    EXPECT_TRUE(DispatchBattleKey(11));
    EXPECT_EQ(GetSelectionHead(), visited[2]) << "Shift+Tab goes back";
}

TEST_F(BattleKeyboard, CtrlZSelectsTheNearestOwnUnitsOfTheHeadsType) {
    Unit* archer = w.world.AddUnit("AHAR", 0, 5, 5);
    Unit* nearArcher = w.world.AddUnit("AHAR", 0, 6, 5);
    Unit* farArcher = w.world.AddUnit("AHAR", 0, 50, 50);
    Unit* sword = w.world.AddUnit("AHSW", 0, 5, 6);
    w.world.AddUnit("AHAR", 1, 4, 4);
    archer->SelectObject(0);
    EXPECT_TRUE(DispatchBattleKey(26));  // Ctrl+Z: the whole map
    // The three archers of side 0 are counted; the archer of side 1 and the swordsman are not.
    EXPECT_EQ(CountSelection(), 3);
    EXPECT_TRUE(nearArcher->IsSelected() && farArcher->IsSelected());
    EXPECT_FALSE(sword->IsSelected());
    // Going back to a single selected archer makes the next count show what Ctrl+T itself selects.
    archer->SelectObject(0);
    EXPECT_TRUE(DispatchBattleKey(20));  // Ctrl+T: within the view only
    EXPECT_EQ(CountSelection(), 2);
    EXPECT_FALSE(farArcher->IsSelected());
    // The selection's head is an archer, yet the swordsman joins the two archers in view, which
    // makes three.
    EXPECT_TRUE(DispatchBattleKey(19));  // Ctrl+S: every own type in the view
    EXPECT_EQ(CountSelection(), 3);
    EXPECT_TRUE(sword->IsSelected());
}

TEST_F(BattleKeyboard, EndEmptiesQueuesLongerThanOneOrderAndPassesOnOtherwise) {
    Unit* queued = w.world.AddUnit("AHSW", 0, 5, 5);
    Unit* single = w.world.AddUnit("AHSW", 0, 6, 5);
    // The test needs one queue longer than one order and one with exactly one, since End treats
    // them differently.
    for (int i = 0; i < 3; ++i) OrderList_Append(queued->orders, OrderNode{});
    OrderList_Append(single->orders, OrderNode{});
    single->SelectObject(0);
    EXPECT_FALSE(DispatchBattleKey(265)) << "nothing to clear: End passes on, unbound";
    queued->ToggleSelection(0);
    // This takes one order off the end, leaving 2 of 3. That is still more than one, so End then
    // empties the queue, while the other unit keeps its single order.
    EXPECT_TRUE(DropLastQueuedOrder());
    EXPECT_EQ(OrderList_Count(queued->orders), 2u);
    EXPECT_TRUE(DispatchBattleKey(265));
    EXPECT_EQ(OrderList_Count(queued->orders), 0u);
    EXPECT_EQ(OrderList_Count(single->orders), 1u);
}

}  // namespace
