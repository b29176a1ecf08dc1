/*
 * Checks the dialog through which one side gives resources to another. A test clicks an amount
 * row, a resource row and a side, then the summary line, which either sends a gift message or
 * shows a numbered refusal. Sent messages are recorded and also handled, so the stocks can be
 * checked straight after the click. The press sends and the release closes, and the two are driven
 * separately where that matters.
 */
#include "dialogs/battle/players_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/battle/dialog_network.h"
#include "messages/session/net_session.h"
#include "tests/interface/dialogs/order_dialog_fixture.h"
#include "tests/world/screen_message_recorder.h"

namespace {

using orderdialogtest::OrderDialogTest;
using orderdialogtest::Sent;

// Points inside the items, from the dialog's corner.
int32_t AmountY(int row) {
    // Twelve pixels below the top of the row's outline: row 1 is clicked at 167 and outlined from
    // 155.
    return 140 + 27 * row;
}
int32_t ResourceY(int row) {
    return 140 + 46 * row;
}
int32_t SideY(int side) {
    // Side 4 is clicked at y 260, nine pixels below its outline, which starts at 251.
    return 120 + 35 * side;
}
constexpr int32_t AmountX = 70, ResourceX = 140, SideX = 250, SummaryX = 190, SummaryY = 340;

class PlayersDialogs : public OrderDialogTest {
protected:
    void SetUp() override {
        OrderDialogTest::SetUp();
        ASSERT_EQ(side_, 0);
        // Sides 3 and 5 are ruled out for different reasons, one being out of the battle and the
        // other not present, so both conditions get tested.
        SetSideOut(3, true);
        SetSidePresent(5, false);
        GetSidesState().resources.names[2] = "Brannoc";
        // The gift runs here as on every machine: recorded, then handled.
        SetDialogMessageHandler([](const uint8_t* message, size_t length) {
            // Recording comes first, so the bytes are kept as they were sent. Without the dispatch
            // the stocks would not change and the checks on them would fail.
            orderdialogtest::Record(message, length);
            DispatchNetMessage(message, length);
        });
    }
    // Makes the three choices but sends nothing; the gift needs a further click on the summary
    // line.
    void Choose(PlayersDialog* d, int amountRow, int resourceRow, int side) {
        Click(d, AmountX, AmountY(amountRow));
        Click(d, ResourceX, ResourceY(resourceRow));
        Click(d, SideX, SideY(side));
    }
};

TEST_F(PlayersDialogs, OnlyOtherSidesStillInTheBattleCanBeChosen) {
    auto* d = Install<PlayersDialog>();
    EXPECT_EQ(d->kind, PlayersDialogKind);
    struct Case {
        int side;
        int item;
    };
    // A side's item is 10 plus its number, so side 4 is item 14. Side 0 is the player's own and
    // cannot be chosen.
    const Case cases[] = {{0, -1}, {1, 11}, {2, 12}, {3, -1}, {4, 14}, {5, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(d->ItemAtPoint(d->x + SideX, d->y + SideY(c.side)), c.item) << c.side;
    }
    // Strict edges for the amount rows, the left edge included for the summary line.
    EXPECT_EQ(d->ItemAtPoint(d->x + 48, d->y + 140), -1);
    EXPECT_EQ(d->ItemAtPoint(d->x + 49, d->y + 130), 0);
    EXPECT_EQ(d->ItemAtPoint(d->x + 49, d->y + 129), -1);
    EXPECT_EQ(d->ItemAtPoint(d->x + 66, d->y + 328), 16);
}

TEST_F(PlayersDialogs, AGiftNeedsTheWholeAmountInStockAndARefusalSaysWhy) {
    world_test::ScreenMessageRecorder messages;
    const auto said = [] {
        const auto& calls = world_test::ScreenMessageRecorder::Calls();
        return calls.empty() ? std::string() : calls.back().text;
    };
    SetStocks(499, 0, 0, 20);
    auto* d = Install<PlayersDialog>();
    Click(d, SummaryX, SummaryY);
    EXPECT_EQ(said(), "978") << "nothing chosen yet";
    // The smallest gift, 50 stone, from a start's 20: the stone row names stone.
    Choose(d, 0, 2, 2);
    Click(d, SummaryX, SummaryY);
    EXPECT_EQ(said(), "974");
    EXPECT_TRUE(Sent().empty());
    // Row 5 is 500, one more than the 499 gold in stock.
    Choose(d, 5, 0, 2);
    EXPECT_EQ(d->SummaryLine().substr(0, 4), "500 ");
    Click(d, SummaryX, SummaryY);
    EXPECT_EQ(said(), "971");
    EXPECT_TRUE(Sent().empty());
    // A refusal keeps the dialog open with its three choices, so the player can change just one of
    // them.
    EXPECT_EQ(Installed(), d);
    EXPECT_EQ(d->amountRow, 5);
    EXPECT_EQ(d->resourceRow, 0);
    EXPECT_EQ(d->recipient, 2);
    EXPECT_EQ(GetSideResourceStock(side_, ResourceGold), 499);
}

TEST_F(PlayersDialogs, TheStoneRowGivesStoneByteForByteAndTheReleaseCloses) {
    SetStocks(0, 0, 700, 600);  // gold, metal, crystal, stone
    auto* d = Install<PlayersDialog>();
    Choose(d, 4, 2, 2);  // 400 of row 2: stone
    EXPECT_NE(d->SummaryLine().find(" -> Brannoc"), std::string::npos);
    InterfaceEvent down = At(ev::Press, d->x + SummaryX, d->y + SummaryY);
    EXPECT_TRUE(d->OnButtonDown(&down));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].code, ResourceGiftMessage);
    // Three 16-bit values, low byte first: resource row 2, amount 0x0190 = 400, receiving side 2.
    EXPECT_EQ(Sent()[0].payload, (std::vector<uint8_t>{2, 0, 0x90, 0x01, 2, 0}));
    EXPECT_EQ(GetSideResourceStock(side_, ResourceStone), 200);
    EXPECT_EQ(GetSideResourceStock(side_, ResourceCrystal), 700);
    EXPECT_EQ(d->sentNote, 1);
    EXPECT_EQ(d->recipient, -1);
    EXPECT_EQ(Installed(), d);
    // The release lies 50 pixels left of the dialog and still closes it, because the gift went out
    // with the press.
    InterfaceEvent up = At(ev::Click, d->x - 50, d->y);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);

    // The crystal row takes crystal.
    d = Install<PlayersDialog>();
    // Rows 2 and 3 are stone and crystal, the reverse of the stock order, so a row number must not
    // be used as a stock index. 50 crystal from 700 leaves 650.
    Choose(d, 0, 3, 1);
    Click(d, SummaryX, SummaryY);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].payload, (std::vector<uint8_t>{3, 0, 50, 0, 1, 0}));
    EXPECT_EQ(GetSideResourceStock(side_, ResourceCrystal), 650);
}

TEST_F(PlayersDialogs, TheChosenRowsAreOutlined) {
    auto* d = Install<PlayersDialog>();
    Choose(d, 1, 3, 4);
    d->Draw(-1, -1, -1, -1);
    const uint16_t gold = Rgb(210, 180, 100);
    EXPECT_EQ(Pixel(d->x + 48, d->y + 128 + 27), gold);
    EXPECT_EQ(Pixel(d->x + 119, d->y + 120 + 46 * 3), gold);
    EXPECT_EQ(Pixel(d->x + 205, d->y + 111 + 35 * 4), gold);
    EXPECT_NE(Pixel(d->x + 48, d->y + 128), gold) << "row 0 not chosen";
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
}

}  // namespace
