// A row of the lobby's games list drawn on the display's back buffer with the sample's online
// pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "interface/interface_system.h"
#include "online/games/game_entry.h"
#include "online/games/games_list.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/online_pictures.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using namespace online;

constexpr uint16_t Background = 0x0841;

class OnlineGamesRow : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        AddOnlinePictures(writer);
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_GE(fixture_.archives().OpenArchive(fixture_.Folder() + "/" + SamplePictureArchive,
                                                  false, true),
                  0)
            << fixture_.archives().GetArchiveErrorText();
        ASSERT_TRUE(CreateInterfaceSystem());
        ClearGames();
    }
    void TearDown() override {
        ClearGames();
        DeleteInterfaceSystem();
    }
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
};

// A game with a password shows a lock before its name: a shape on the row's own fill, not a
// block of the picture sheet.
TEST_F(OnlineGamesRow, AGameWithAPasswordShowsALockOnTheRow) {
    GameEntry game;
    std::strcpy(game.name, "Keep");
    game.groupId1 = 3;
    game.groupId2 = 4;
    game.hasPassword = 1;
    AddOrUpdateGame(game);
    SetSelectedGameIndex(-1);
    fixture_.FillPicture(0, Background);
    const int x = 100, y = 60;
    DrawGameRow(x, y, 0);
    std::set<uint16_t> colours;
    int drawn = 0;
    for (int dy = 0; dy < 17; ++dy) {
        for (int dx = 0; dx < 11; ++dx) {
            const uint16_t p = fixture_.Pixel(0, x + dx, y + dy);
            if (p == Background) continue;
            ++drawn;
            colours.insert(p);
        }
    }
    EXPECT_GT(drawn, 60) << "the lock is drawn";
    EXPECT_LT(drawn, 11 * 17 - 20) << "the row shows round the shackle";
    EXPECT_GE(colours.size(), 4u) << "shackle, body, rim and keyhole";
    for (auto [dx, dy] : {std::pair{0, 0}, {10, 0}, {5, 3}}) {
        EXPECT_EQ(fixture_.Pixel(0, x + dx, y + dy), Background) << dx << "," << dy;
    }
}

}  // namespace
