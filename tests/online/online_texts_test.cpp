// The online text file, read once and kept, and the status window with its drawn box and line.
#include "online/texts/online_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "online/texts/status_window.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"
#include "tests/online/online_test_folder.h"

namespace {

class OnlineTexts : public ::testing::Test {
protected:
    void SetUp() override { ResetOnlineTexts(); }
    void TearDown() override { ResetOnlineTexts(); }
    onlinetest::OnlineTestFolder folder;
};

TEST_F(OnlineTexts, NumberedAndNamedKeysFromTheLanguageFolder) {
    folder.Write("English/orv.cfg",
                 "/ comment [ORV_004] not this\n"
                 "[ORV_004] Joining the wait module\n"
                 "[ORV_04] short key\n"
                 "[ORV_150] %s has %d heroes%n\n"
                 "[ORVSTAT_HEAD_0] Games\n"
                 "[ORV_200] " +
                     std::string(300, 'x') + "\n");
    EXPECT_STREQ(GetOnlineText(4), "Joining the wait module");
    EXPECT_STREQ(GetOnlineKeyedText("[ORVSTAT_HEAD_0]"), "Games");
    EXPECT_STREQ(GetOnlineText(5), "") << "a missing key";
    EXPECT_EQ(std::string(GetOnlineText(200)).size(), static_cast<size_t>(MaxOnlineTextLength));

    // One shared buffer: the next lookup overwrites the last.
    const char* first = GetOnlineText(4);
    GetOnlineKeyedText("[ORVSTAT_HEAD_0]");
    EXPECT_STREQ(first, "Games");

    // A text used as a format is checked: a wrong or extra conversion never reaches printf.
    EXPECT_EQ(FormatOnlineText(150, {"Ann", 3}), "Ann has 3 heroes%n");
    EXPECT_EQ(FormatOnlineText(150, {3, "Ann"}), "%s has %d heroes%n");

    // Read once: a change of the file is not seen until the texts are reset.
    folder.Write("English/orv.cfg", "[ORV_004] Changed\n");
    EXPECT_STREQ(GetOnlineText(4), "Joining the wait module");
    ResetOnlineTexts();
    EXPECT_STREQ(GetOnlineText(4), "Changed");
}

TEST_F(OnlineTexts, AMissingFileGivesEmptyTexts) {
    EXPECT_STREQ(GetOnlineText(0), "");
    EXPECT_STREQ(GetOnlineKeyedText("[ORVSTAT_HELP_1]"), "");
    EXPECT_EQ(FormatOnlineText(0, {1}), "");
}

// A hero without a rank name: no comma is left where the name would be.
TEST(OnlineHeroTexts, AnEmptyNameLeavesNoSeparatorBehind) {
    const std::pair<const char*, const char*> cases[] = {
        {", level 1", "Level 1"},
        {"Level 1, ", "Level 1"},
        {"Level 1,", "Level 1"},
        {"Level 3, Knight", "Level 3, Knight"},
        {"", ""},
    };
    for (const auto& [formatted, shown] : cases) EXPECT_EQ(WithoutEmptyName(formatted), shown);
}

// The status window over the sample interface, drawn into the fixture's display.
class OnlineStatusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        RgbImage box(500, 75, 0x204080);
        PictureRecord r;
        r.label = "status box";
        r.archiveName = graphicstest::TestArchive;
        r.fileName = "Box.bmp";
        r.width = 500;
        r.height = 75;
        writer.SetPictureFile(32, r, EncodeBmp16(box));
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), InterfacePaintHook));
    }
    void TearDown() override {
        CloseStatusWindow();
        SetStatusText(nullptr);
        DeleteInterfaceSystem();
    }
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
};

TEST_F(OnlineStatusWindow, OpensModalKeepsItsLineAndClosesOnce) {
    InterfaceSystem* ui = GetInterfaceSystem();
    SetStatusText("Before the window");
    OpenStatusWindow();
    ASSERT_TRUE(IsStatusWindowOpen());
    EXPECT_TRUE(ui->IsWindowOpen(StatusWindow));
    EXPECT_TRUE(ui->IsWindowModal(StatusWindow));
    EXPECT_STREQ(GetStatusText(), "Before the window") << "the line keeps its last text";

    const std::string longLine(120, 'y');
    SetStatusText(longLine.c_str());
    EXPECT_EQ(std::string(GetStatusText()), longLine.substr(0, MaxStatusLineLength));
    SetStatusText(nullptr);
    EXPECT_STREQ(GetStatusText(), "");

    // The box is drawn at (150, 260); the line is written only when there is one.
    fixture_.FillPicture(0, 0);
    DrawStatusWindow();
    const uint16_t boxColour = fixture_.Colour(0x20, 0x40, 0x80);
    EXPECT_EQ(fixture_.Pixel(0, 150, 260), boxColour);
    EXPECT_EQ(fixture_.Pixel(0, 649, 334), boxColour);
    EXPECT_EQ(fixture_.Pixel(0, 149, 260), 0);
    int written = 0;
    for (int x = 300; x < 500; ++x) written += fixture_.Pixel(0, x, 285) != boxColour;
    EXPECT_EQ(written, 0);

    CloseStatusWindow();
    EXPECT_FALSE(IsStatusWindowOpen());
    EXPECT_FALSE(ui->IsWindowOpen(StatusWindow));
    // A second close does nothing, not even to another window opened meanwhile under that id.
    ui->OpenWindow(StatusWindow, 0, 0, 100, nullptr);
    CloseStatusWindow();
    EXPECT_TRUE(ui->IsWindowOpen(StatusWindow));
    ui->CloseWindow(StatusWindow);
}

}  // namespace
