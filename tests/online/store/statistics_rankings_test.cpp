// The statistics window's levels and texts, and the rankings page: its address filled from the
// template, only web addresses opened, and the wait before opening as a ticked, cancellable state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/login/account.h"
#include "online/service/online_service.h"
#include "online/store/player_statistics.h"
#include "online/store/rankings_page.h"
#include "online/texts/online_texts.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/online/online_test_folder.h"

namespace {

TEST(PlayerStatistics, LevelsFollowTheThresholdTable) {
    struct Case {
        int statistic;
        int32_t value;
        int level;
    };
    const Case cases[] = {
        {3, 1499, 1}, {3, 1500, 2}, {3, 400000, 10}, {3, 399999, 9}, {0, 0, 0},
        {0, -5, 0},   {0, 1, 1},    {7, 3999, 9},    {7, 4000, 10},  {7, 2000000000, 10},
        {1, 350, 10}, {5, 240, 8},  {8, 100, 0},     {-1, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(online::GetStatisticLevel(c.statistic, c.value), c.level)
            << "statistic " << c.statistic << " value " << c.value;
    }
}

// The titles and the rank come from keyed texts; the rank template is a text of the file used
// as a format, so a template with conversions it has no values for only looks wrong.
TEST(PlayerStatistics, TitlesAndRankComeFromTheKeyedTexts) {
    onlinetest::OnlineTestFolder folder;
    folder.Write("English/orv.cfg",
                 "[ORVSTAT_TITL_XX] Novice\n[ORVSTAT_TITL_79] Archmage\n[ORVSTAT_TITL_31] "
                 "Butcher\n[ORVSTAT_RANK_XX] %s (%d points)\n[ORVSTAT_RANK_80] Legend\n"
                 "[ORVSTAT_RANK_02] Recruit\n");
    GetFrameState().commandLine.languageFolder = "English/";
    ResetOnlineTexts();
    online::GetOnlineStateWords() = {};
    online::HeroStoreStats all{{600, 350, 800, 400000, 600, 500, 700, 4000}};
    online::OnPlayerStatistics(online::GetPlayerStatisticsView().name, all);
    const online::PlayerStatisticsView& view = online::GetPlayerStatisticsView();
    EXPECT_EQ(view.total, 80);
    EXPECT_STREQ(view.titles[7], "Archmage");
    EXPECT_STREQ(view.rankText, "Legend (80 points)");
    online::OnPlayerStatistics(online::GetPlayerStatisticsView().name,
                               online::HeroStoreStats{{0, 0, 0, 1500, 0, 0, 0, 0}});
    EXPECT_STREQ(view.titles[0], "Novice");
    EXPECT_STREQ(view.titles[3], "Butcher");
    EXPECT_STREQ(view.rankText, "Recruit (2 points)");

    folder.Write("English/orv.cfg", "[ORVSTAT_RANK_XX] %s%n%s%d%d\n[ORVSTAT_RANK_00] Nobody\n");
    ResetOnlineTexts();
    online::OnPlayerStatistics(online::GetPlayerStatisticsView().name, online::HeroStoreStats{});
    EXPECT_EQ(std::string(view.rankText).rfind("Nobody", 0), 0u) << view.rankText;
    ResetOnlineTexts();
}

// The page asks for one player's statistics; an answer that arrives for the player shown before
// it is dropped.
TEST(PlayerStatistics, ALateAnswerForAnotherPlayerIsNotShown) {
    online::GetOnlineStateWords() = {};
    online::GetOnlineStateWords().secureMode = 1;
    online::SetPlayerName("Ann");
    online::OpenPlayerStatistics("Bob");
    const online::PlayerStatisticsView& view = online::GetPlayerStatisticsView();
    online::OnPlayerStatistics("Cara", online::HeroStoreStats{{5, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(view.ready, 0);
    online::OnPlayerStatistics("BOB", online::HeroStoreStats{{7, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(view.ready, 1);
    EXPECT_EQ(view.values[0], 7);
    online::GetOnlineStateWords() = {};
}

TEST(RankingsPage, TheAddressIsFilledFromTheTemplate) {
    struct Case {
        const char* templ;
        const char* address;
    };
    const Case cases[] = {
        {"http://r.example/rank?g=%s&k=%s&l=%s", "http://r.example/rank?g=VTQ2&k=7&l=en"},
        {"https://r/%s", "https://r/VTQ2"},
        {"http://r/%d%n%x?%s", "http://r/%d%n%x?VTQ2"},
        {"http://r/%s/%s/%s/%s/%s", "http://r/VTQ2/7/en//"},
        {"http://r/100%", "http://r/100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(online::FillRankingsAddress(c.templ, "VTQ2", "7", "en"), c.address) << c.templ;
    }
    const std::string longTemplate = "http://r/" + std::string(300, 'a') + "%s";
    EXPECT_EQ(online::FillRankingsAddress(longTemplate, "VTQ2", "7", "en").size(), 259u);
}

TEST(RankingsPage, OnlyWebAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"http://r/x", true},
        {"https://r/x?a=1&b=2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"", false},
        {"http://r/a b", false},
        {"http://r/\n--x", false},
        {"HTTP://r/", false},
    };
    for (const auto& [address, web] : cases)
        EXPECT_EQ(online::IsWebAddress(address), web) << address;
}

std::vector<std::string> opened;
bool Record(const std::string& address) {
    opened.push_back(address);
    return true;
}

// The display never reports the window minimised here: the page opens after the hundredth step
// of 100 ms, ticked by the poll, and a cancel before that opens nothing.
TEST(RankingsPage, TheWaitIsTickedAndCanBeCancelled) {
    onlinetest::OnlineTestFolder folder;
    folder.UseGameIni("[Ravelnet]\nOrvRankings=http://r/rank?g=%s&k=%s&l=%s\n");
    online::GetOnlineStateWords() = {};
    online::SetAddressOpener(Record);
    opened.clear();
    online::OpenRankingsPageFor(7);
    EXPECT_TRUE(online::IsRankingsPageWaiting());
    uint32_t now = 5000;
    for (int tick = 0; tick < 99 * 2; ++tick, now += 50) online::TickRankingsPage(now);
    EXPECT_TRUE(opened.empty());
    for (int tick = 0; tick < 4; ++tick, now += 50) online::TickRankingsPage(now);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://r/rank?g=VTQ2&k=7&l=en");
    EXPECT_FALSE(online::IsRankingsPageWaiting());

    online::OpenRankingsPageFor(7);
    for (int tick = 0; tick < 50; ++tick, now += 50) online::TickRankingsPage(now);
    online::CancelRankingsPage();
    for (int tick = 0; tick < 400; ++tick, now += 50) online::TickRankingsPage(now);
    EXPECT_EQ(opened.size(), 1u);

    // An address of another scheme is never handed on.
    folder.UseGameIni("[Ravelnet]\nOrvRankings=file:///%s\n");
    online::OpenRankingsPageFor(7);
    for (int tick = 0; tick < 400; ++tick, now += 50) online::TickRankingsPage(now);
    EXPECT_EQ(opened.size(), 1u);
    online::SetAddressOpener(nullptr);
}

}  // namespace

// The page shades the lobby beneath it over its whole 487 x 570 rectangle: level 2 keeps 3/16 of
// what lies beneath, so the lobby stays faintly in view, and nothing outside the rectangle changes.
TEST(PlayerStatisticsPage, ShadesWhatIsBeneathIt) {
    graphicstest::GraphicsFixture fixture(tess::display::PixelFormat::Rgb565);
    CatalogueWriter writer;
    ASSERT_TRUE(fixture.Start(writer, 1)) << fixture.Failure();
    const uint16_t magenta = fixture.Colour(255, 0, 255), white = fixture.Colour(255, 255, 255);
    auto red = [](uint16_t pixel) { return (pixel >> 11 & 31) * 255 / 31; };
    auto green = [](uint16_t pixel) { return (pixel >> 5 & 63) * 255 / 63; };
    fixture.FillPicture(0, white);
    online::DrawPlayerStatistics();
    // Away from the texts, near the page's top and bottom edges.
    for (const int y : {40, 300, 12 + 570 - 3}) {
        const uint16_t shaded = fixture.Pixel(0, 450, y);
        EXPECT_NEAR(red(shaded), 255 * 3 / 16, 10) << "row " << y;
        EXPECT_NEAR(green(shaded), 255 * 3 / 16, 10) << "row " << y;
    }
    EXPECT_EQ(fixture.Pixel(0, 20, 100), white);
    EXPECT_EQ(fixture.Pixel(0, 21 + 487, 100), white);
    EXPECT_EQ(fixture.Pixel(0, 450, 12 + 570), white);
    // What is beneath reads through.
    fixture.FillPicture(0, magenta);
    online::DrawPlayerStatistics();
    const uint16_t overMagenta = fixture.Pixel(0, 450, 300);
    EXPECT_NEAR(red(overMagenta), 255 * 3 / 16, 10);
    EXPECT_LE(green(overMagenta), 8);
}
