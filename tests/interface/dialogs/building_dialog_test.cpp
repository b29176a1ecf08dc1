/*
 * Drives the building dialog over a small world and checks what it shows, orders and draws. A test
 * fills a product list, installs a dialog on it and sends events; the results are read from the
 * barracks' order queue, the recorded screen messages, the map view's slot or single pixels. What
 * the side owns, what it holds in stock and what the barracks is producing decide a cell's state,
 * so they are set before the dialog is built. Closing or replacing a dialog leaves the test's raw
 * pointer stale, and the tests then look at the slot instead.
 */
#include "dialogs/battle/building_dialog.h"

#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "tests/interface/dialogs/order_dialog_fixture.h"
#include "tests/world/screen_message_recorder.h"
#include "world/buildings/building.h"
#include "world/orders/order_list.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"

namespace {

using orderdialogtest::OrderDialogTest;
using tess::bytes::FourCC;

// Cell i's box starts at (64 + 98 (i mod 4), 75 + 98 (i div 4)) from the dialog's corner.
int32_t CellX(int i) {
    // The added 40 moves from the box's corner to a point inside it: cell 5 gives 64 + 98 + 40 =
    // 202. The result is relative to the dialog; Click adds the dialog's corner itself, other
    // callers must add it.
    return 64 + 98 * (i % 4) + 40;
}
int32_t CellY(int i) {
    // Integer division picks the row, so cells 0 to 3 share y 115 and cell 5 lies at 75 + 98 + 40
    // = 213.
    return 75 + 98 * (i / 4) + 40;
}

// Adds a barracks of type BBHX for the local side to the order dialog world. The second type,
// BBHY, serves as the building to place and as the type the barracks is upgraded to.
class BuildingDialogs : public OrderDialogTest {
protected:
    void SetUp() override {
        // The base has to run first: it creates world_ and sets side_, which the lines below use.
        OrderDialogTest::SetUp();
        world_->AddBuildingType("BBHX", 2, 2);
        world_->AddBuildingType("BBHY", 2, 2);
        barracks_ = world_->AddBuilding("BBHX", side_, 10, 10);
        ASSERT_NE(barracks_, nullptr);
        GetSideRecord(side_)->race = 0;
        // With 1000 of each resource, a price of 1000 can just be paid and 1001 is one too much;
        // the tests use both sides of that limit.
        SetStocks(1000, 1000, 1000, 1000);
    }
    // A list of the barracks' products: code and gold cost per cell (an empty code leaves the
    // cell out).
    ProductListRecord Products(std::initializer_list<std::pair<const char*, uint16_t>> cells) {
        ProductListRecord list;
        list.building = barracks_;
        list.buildingId = barracks_->id;
        int i = 0;
        for (const auto& [code, gold] : cells) {
            // The index advances before the null check, so a null code uses up its cell and the
            // products after it keep their places: the third entry lands in cell 2 even if the
            // second is null.
            const size_t c = static_cast<size_t>(i++);
            if (code == nullptr) continue;
            list.present[c] = 1;
            list.codes[c] = FourCC(code);
            // The kind follows from the first letter: A gives 0, B gives 3 and the rest, the R
            // codes of research, give 2. A test that needs another kind overwrites it afterwards.
            list.kinds[c] = code[0] == 'A' ? 0 : code[0] == 'B' ? 3 : 2;
            list.costs[c] = {gold, 0, 0, 0};
            // Without a technology record a product is never available, so each listed code gets
            // one here.
            RegisterTechCode(list.codes[c]);
        }
        return list;
    }
    // Counts the nodes in the barracks' order list. What is set with SetProductionCode is not a
    // node, so tests that count orders make the barracks busy first.
    int QueuedOrders() const {
        int n = 0;
        for (const OrderNode* o = barracks_->orders.head; o != nullptr; o = o->next) ++n;
        return n;
    }
    Building* barracks_ = nullptr;
};

TEST_F(BuildingDialogs, EachCellTakesTheStateOfItsProduct) {
    AppendOwnedCode(side_, FourCC("RABC"));
    // RGHI is made to need RZZZ, which the side does not own. The requirement is set for race 0,
    // the race SetUp gave the side.
    const uint32_t missing[4] = {FourCC("RZZZ"), 0, 0, 0};
    RegisterTechCode(FourCC("RZZZ"));
    RegisterTechCode(FourCC("RGHI"));
    SetRaceRequirement(0, FourCC("RGHI"), missing, 0);
    barracks_->SetProductionCode(FourCC("BXYZ"));
    ProductListRecord list =
        Products({{"RABC", 10}, {"RDEF", 1001}, {"RGHI", 10}, {"BXYZ", 10}, {"AHSX", 1000}});
    // A code the technology table does not know.
    list.present[6] = 1;
    // Cell 6 is filled by hand because Products would register the code. Cell 5 stays absent, as
    // the list above ends at cell 4.
    list.codes[6] = FourCC("ANOX");
    auto* d = Install<BuildingDialog>(list, false);
    EXPECT_EQ(d->kind, dialogkind::Building);
    EXPECT_EQ(d->placementMode, 0);
    struct Case {
        int cell;
        uint8_t state, available;
    };
    const Case cases[] = {
        {0, ProductStateOwned, 1},
        {1, ProductStateTooExpensive, 0},
        {2, ProductStateMissingRequirement, 0},
        {3, ProductStateInProduction, 1},
        {4, ProductStateNone, 1},  // exactly what the side holds
        {5, ProductStateNone, 0},  // not present
        {6, ProductStateNone, 0},  // no technology record: never available
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d->state[static_cast<size_t>(c.cell)], c.state) << "cell " << c.cell;
        EXPECT_EQ(d->available[static_cast<size_t>(c.cell)], c.available) << "cell " << c.cell;
        // Neither value is enough alone: cells 5 and 6 have no state but are not available, while
        // cells 0 and 3 are available but owned or in production. Of the seven, only cell 4 can be
        // clicked.
        const bool clickable = c.state == ProductStateNone && c.available == 1;
        EXPECT_EQ(d->ProductSlotAtPoint(d->x + CellX(c.cell), d->y + CellY(c.cell), false),
                  clickable ? c.cell : -1)
            << "cell " << c.cell;
    }
    // Any present cell is found with anyPresent; the grid's edges belong to their cells.
    EXPECT_EQ(d->ProductSlotAtPoint(d->x + 64 + 98, d->y + 75, true), 1);
    EXPECT_EQ(d->ProductSlotAtPoint(d->x + 63, d->y + 75, true), -1);
    // The wider search still skips a cell that holds no product.
    EXPECT_EQ(d->ProductSlotAtPoint(d->x + CellX(5), d->y + CellY(5), true), -1);

    // The too expensive, the owned and the blocked products order nothing when clicked, and
    // the message line says why: owned, the gold short, a requirement, in hand, no record.
    world_test::ScreenMessageRecorder messages;
    const std::pair<int, const char*> refusals[] = {
        {0, "976"}, {1, "971"}, {2, "975"}, {3, "977"}, {6, "975"}};
    for (const auto& [cell, text] : refusals) {
        // The recorder keeps its calls across clicks, so it is emptied for each cell; the count of
        // 1 then belongs to this click alone.
        world_test::ScreenMessageRecorder::Calls().clear();
        Click(d, CellX(cell), CellY(cell));
        ASSERT_EQ(world_test::ScreenMessageRecorder::Calls().size(), 1u) << "cell " << cell;
        EXPECT_EQ(world_test::ScreenMessageRecorder::Calls()[0].text, text) << "cell " << cell;
    }
    EXPECT_EQ(QueuedOrders(), 0);
    EXPECT_EQ(Installed(), d);
    // An empty cell and a product that can be had say nothing.
    world_test::ScreenMessageRecorder::Calls().clear();
    Click(d, CellX(5), CellY(5));
    EXPECT_TRUE(world_test::ScreenMessageRecorder::Calls().empty());
    // A price short in another resource names it: stone, the fourth of the record.
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    // Escape closes the dialog, which leaves d stale until the next Install assigns it.
    EXPECT_TRUE(d->OnKey(&esc));
    ProductListRecord stone = Products({{"RSTN", 0}});
    stone.costs[0] = {0, 0, 0, 1001};
    d = Install<BuildingDialog>(stone, false);
    world_test::ScreenMessageRecorder::Calls().clear();
    Click(d, CellX(0), CellY(0));
    ASSERT_EQ(world_test::ScreenMessageRecorder::Calls().size(), 1u);
    EXPECT_EQ(world_test::ScreenMessageRecorder::Calls()[0].text, "974");
}

TEST_F(BuildingDialogs, ShiftOrdersFiveUnitsButOneResearchAndTheDialogStaysOpen) {
    barracks_->SetProductionCode(FourCC("AHSX"));  // busy: further orders queue
    auto* d = Install<BuildingDialog>(Products({{"AHSX", 10}, {"RDEF", 10}}), false);
    Click(d, CellX(0), CellY(0), EventShift);
    EXPECT_EQ(QueuedOrders(), 5);
    // Shift multiplies units only: the research adds one order to the five, and the plain click
    // below adds one more, which makes 7.
    Click(d, CellX(1), CellY(1), EventShift);
    EXPECT_EQ(QueuedOrders(), 6);
    Click(d, CellX(0), CellY(0));
    EXPECT_EQ(QueuedOrders(), 7);
    EXPECT_EQ(Installed(), d);
    // Once a cell was clicked, the pointer leaving the dialog closes it.
    InterfaceEvent out = At(ev::Move, d->x - 5, d->y);
    d->OnPointerMove(&out);
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(BuildingDialogs, AHotKeyIgnoresTheStateButNotTheAvailability) {
    AppendOwnedCode(side_, FourCC("RABC"));
    // With the barracks busy, the research ordered by key waits in the list, where QueuedOrders
    // can see it.
    barracks_->SetProductionCode(FourCC("AHSX"));
    auto* d = Install<BuildingDialog>(Products({{"RABC", 10}, {"RDEF", 5000}}), false);
    // The keys belong to the cells by position: O orders cell 0, the owned research, and E cell 1,
    // whose price of 5000 exceeds the stock of 1000.
    d->hotKey = {'O', 'E'};
    InterfaceEvent expensive = At(ev::Key, 0, 0, 'E');
    // False means the key was not handled, unlike the owned product's key below.
    EXPECT_FALSE(d->OnKey(&expensive));
    InterfaceEvent owned = At(ev::Key, 0, 0, 'O');
    EXPECT_TRUE(d->OnKey(&owned));
    EXPECT_EQ(QueuedOrders(), 1) << "an owned research is still ordered by its key";
    EXPECT_EQ(Installed(), d);
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(BuildingDialogs, APlacementChoiceStartsTheGhostAndTheReleaseCloses) {
    Unit* builder = world_->AddUnit("AHPX", side_, 4, 4);
    ASSERT_NE(builder, nullptr);
    ProductListRecord list = Products({{"BBHY", 100}});
    // The list now belongs to a unit instead of a building, so the building and its id are cleared
    // and the builder's are set. Kind 4 replaces the 3 that Products chose for a B code.
    list.building = nullptr;
    list.buildingId = 0;
    list.builder = builder;
    list.builderId = builder->id;
    list.kinds[0] = 4;
    ASSERT_TRUE(OpenBuildingDialog(list));
    auto* d = static_cast<BuildingDialog*>(Installed());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->placementMode, 1);
    InterfaceEvent down = At(ev::Press, d->x + CellX(0), d->y + CellY(0));
    // The press already starts the placement, yet the dialog stays until the release, so that the
    // release of the same click still goes to it.
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_EQ(GetBattleScreenState().cursorMode, CursorModeBuildingPlacement);
    EXPECT_EQ(GetBattleScreenState().placementCode, FourCC("BBHY"));
    EXPECT_EQ(Installed(), d);
    InterfaceEvent up = At(ev::Click, d->x + CellX(0), d->y + CellY(0));
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
    // The cursor mode lives in the shared battle screen state, which the fixture does not reset.
    CancelPlacement();
}

TEST_F(BuildingDialogs, AnUpgradedBuildingGetsADialogOfItsNewTypeOnTheNextRefresh) {
    auto* d = Install<BuildingDialog>(Products({{"AHSX", 10}}), false);
    EXPECT_EQ(d->ownerType, FourCC("BBHX"));
    InterfaceEvent tick = At(ev::Tick, 0, 0);
    tick.time = d->nextRefresh - 1;
    d->OnTick(&tick);
    // The dialog takes the building's type from its sprite, so changing the code there is all the
    // upgrade needs. The same early tick is then sent again to show that the change waits for the
    // refresh.
    barracks_->sprite->code = FourCC("BBHY");
    d->OnTick(&tick);
    EXPECT_EQ(Installed(), d) << "nothing before the refresh time";
    tick.time = d->nextRefresh + 1;
    d->OnTick(&tick);  // d is gone from here on
    auto* next = static_cast<BuildingDialog*>(Installed());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->kind, dialogkind::Building);
    EXPECT_EQ(next->ownerType, FourCC("BBHY"));
    EXPECT_EQ(next->list.buildingId, barracks_->id);
}

TEST_F(BuildingDialogs, CostsAreDrawnBottomUpInDigitsAndOverlaysMarkOwnedAndBusyCells) {
    using orderdialogtest::TestSet;
    // The numbers are width, height, frames and rows: ERNX holds the ten digits, EMDT the cell
    // overlays and ERIX one cost icon per row. A frame's colour depends on row and frame alone, so
    // the checks also rely on position.
    ASSERT_TRUE(LoadSets({{"ERNX", 7, 11, 10, 1}, {"EMDT", 98, 98, 3, 1}, {"ERIX", 14, 14, 1, 8}}));
    AppendOwnedCode(side_, FourCC("RABC"));
    barracks_->SetProductionCode(FourCC("BXYZ"));
    // The higher stocks keep the price of 12345 affordable and still fit the 16-bit signed
    // amounts.
    SetStocks(30000, 30000, 30000, 30000);
    ProductListRecord list = Products({{"RABC", 0}, {"BXYZ", 0}, {"RDEF", 0}});
    list.costs[2] = {12345, 0, 7, 0};  // gold and crystal; metal and stone 0 are left out
    auto* d = Install<BuildingDialog>(list, false);
    d->Draw(-1, -1, -1, -1);
    EXPECT_EQ(Pixel(d->x + 64 + 50, d->y + 75 + 50), FrameColour(0, 0)) << "owned";
    EXPECT_EQ(Pixel(d->x + 162 + 50, d->y + 75 + 50), FrameColour(0, 2)) << "in production";
    // Cell 2: crystal at the bottom (row 7 of the icons), gold 21 pixels above it (row 4).
    const int32_t left = d->x + 65 + 196, bottom = d->y + 144;
    EXPECT_EQ(Pixel(left + 1, bottom + 1), FrameColour(7, 0));
    EXPECT_EQ(Pixel(left + 16 + 1, bottom + 5 + 1), FrameColour(0, 7));
    // A cost of zero takes up no line, so gold sits directly above crystal although metal was left
    // out.
    EXPECT_EQ(Pixel(left + 1, bottom - 21 + 1), FrameColour(4, 0));
    const int digits[5] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        // Digits are 7 pixels wide and set 8 apart, starting 16 right of the icon and 5 below its
        // top, so the fifth starts at left + 48.
        EXPECT_EQ(Pixel(left + 16 + 8 * i + 1, bottom - 21 + 5 + 1), FrameColour(0, digits[i]))
            << "digit " << i;
    }
    EXPECT_NE(Pixel(left + 1, bottom - 42 + 1), FrameColour(6, 0)) << "no third cost";
}

TEST_F(BuildingDialogs, TheDialogFollowsItsBuildingAsTheSelectionHead) {
    // The other building has the same type, so only its identity can make the dialog close.
    Building* other = world_->AddBuilding("BBHX", side_, 20, 20);
    ASSERT_NE(other, nullptr);
    ObjectRegistry& registry = world_->Registry();
    registry.selectionHead = barracks_;
    auto* d = Install<BuildingDialog>(Products({{"AHSX", 10}}), false);
    // A selection change alone does not close the dialog while its own building is still the head.
    d->OnSelectionChanged();
    EXPECT_EQ(Installed(), d);
    // Another building at the head: the next refresh closes the dialog.
    registry.selectionHead = other;
    InterfaceEvent tick = At(ev::Tick, 0, 0);
    tick.time = d->nextRefresh + 1;
    d->OnTick(&tick);
    EXPECT_EQ(Installed(), nullptr);
    // And a change of the selection closes it at once.
    registry.selectionHead = barracks_;
    d = Install<BuildingDialog>(Products({{"AHSX", 10}}), false);
    registry.selectionHead = nullptr;
    d->OnSelectionChanged();
    EXPECT_EQ(Installed(), nullptr);
    registry.selectionHead = nullptr;
}

}  // namespace
