// The load dialog: the preview of the current hero's saved game in either pixel layout, the
// pause it holds while open, and the load text that does nothing when loading is not allowed.
#include "dialogs/battle/load_game_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "battlescreen/results/online_report_links.h"
#include "battlescreen/view/view_scroll.h"
#include "frame/clock/game_clock.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "map/view/map_view.h"
#include "platform/files/files.h"
#include "records/hero_record.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/graphics/graphics_fixture.h"

// The battle screen's pause, as the test's own: it switches the game speed between 0 and 3.
// (The test's objects come first on the link line, so this body replaces the game library's.)
int pauseToggles = 0;
void TogglePause(uint8_t) {
    ++pauseToggles;
    SetGameSpeed(GetGameSpeed() == 0 ? 3 : 0);
}

namespace {

constexpr uint16_t PreviewColour = (31 << 11) | (40 << 5) | 10;  // 5-6-5

class LoadDialog : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(SavedGamePreviewPicture, "preview", PreviewWidth, PreviewHeight, 1);
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(fixture_.Folder());
        const std::string home = fixture_.Folder() + "/home";
        std::filesystem::create_directories(home + "/Docs");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (home + "/Docs").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        CreateUserFolders(1);
        HeroRecordBytes& hero = GetCurrentHeroRecord();
        std::fill(hero.begin() + HeroNameOffset, hero.begin() + HeroNameOffset + 20, 0);
        const std::string name = "Aldric";
        std::copy(name.begin(), name.end(), hero.begin() + HeroNameOffset);
        view_ = CreateMapView(0, 0, 800, 600, 0, 0, 800, 450, 64, 64);
        ASSERT_NE(view_, nullptr);

        // A saved game of the header alone: enough for the dialog, refused by a load.
        SavedGameHeader header;
        header.preview.assign(header.preview.size(), PreviewColour);
        header.summary = "Aldric  -  Ford";
        header.date = "12:00:00  -  Mon, Jan 01, 2001";
        tess::bytes::ByteWriter w;
        header.Write(w);
        const std::vector<uint8_t> file = ScrambleSaveContent(w.Buffer().data(), w.Size());
        ASSERT_TRUE(tess::files::CreateFolders(GetSavedGamesFolder()));
        ASSERT_TRUE(tess::files::WriteFileAtomically(SavedGamePath(), file.data(), file.size()));
        pauseToggles = 0;
        SetGameSpeed(3);
    }
    void TearDown() override {
        ClearMapCursorObject(view_);
        DeleteMapView();
        if (!previous_.empty()) std::filesystem::current_path(previous_);
    }
    static InterfaceEvent At(uint32_t code, int32_t x, int32_t y) {
        InterfaceEvent e;
        e.code = code;
        e.x = e.relativeX = x;
        e.y = e.relativeY = y;
        return e;
    }

    MapView* view_ = nullptr;
    std::filesystem::path previous_;
};

TEST_P(LoadDialog, ThePreviewShowsTheSameColoursInEitherLayout) {
    LoadGameDialog dialog(true);
    ASSERT_TRUE(dialog.headerRead);
    EXPECT_EQ(dialog.header.summary, "Aldric  -  Ford");
    // (The fixture's 5-5-5 colours carry the unused top bit; the display's pixels do not.)
    const uint16_t mask = fixture_.Is555() ? 0x7FFF : 0xFFFF;
    const uint16_t expected = fixture_.Colour(31 << 3, 40 << 2, 10 << 3) & mask;
    EXPECT_EQ(fixture_.Pixel(SavedGamePreviewPicture, 0, 0), expected);
    EXPECT_EQ(fixture_.Pixel(SavedGamePreviewPicture, PreviewWidth - 1, PreviewHeight - 1),
              expected);
}

TEST_P(LoadDialog, ThePauseStateComesBack) {
    {
        LoadGameDialog dialog(true);
        EXPECT_EQ(GetGameSpeed(), 0) << "open: paused";
    }
    EXPECT_EQ(GetGameSpeed(), 3) << "closed: running again";
    // A game paused before the dialog opened stays paused after it closes.
    SetGameSpeed(0);
    pauseToggles = 0;
    { LoadGameDialog dialog(true); }
    EXPECT_EQ(GetGameSpeed(), 0);
    EXPECT_EQ(pauseToggles, 0);
}

TEST_P(LoadDialog, TheLoadTextLoadsOnlyWhenAllowed) {
    ASSERT_EQ(SetMapCursorObject(view_, std::make_unique<LoadGameDialog>(false)), nullptr);
    auto* dialog = static_cast<LoadGameDialog*>(GetMapCursorObject(view_));
    InterfaceEvent move = At(ev::Move, dialog->x + 150, dialog->y + 330);
    dialog->OnPointerMove(&move);
    EXPECT_EQ(dialog->hoverItem, LoadGameDialog::LoadItem);
    InterfaceEvent click = At(ev::Click, dialog->x + 150, dialog->y + 330);
    EXPECT_TRUE(dialog->OnButtonUp(&click));
    EXPECT_EQ(GetMapCursorObject(view_), dialog) << "not allowed: nothing happens";

    // Allowed: the dialog closes and the load runs; this file holds no battle, so it is
    // refused with the reason and the game goes on.
    ClearMapCursorObject(view_);
    ASSERT_EQ(SetMapCursorObject(view_, std::make_unique<LoadGameDialog>(true)), nullptr);
    dialog = static_cast<LoadGameDialog*>(GetMapCursorObject(view_));
    EXPECT_TRUE(dialog->OnButtonUp(&click));
    EXPECT_EQ(GetMapCursorObject(view_), nullptr);
    EXPECT_NE(GetSavedGameError().find("Aldric.ZV2"), std::string::npos) << GetSavedGameError();
    EXPECT_EQ(GetGameSpeed(), 3);
}

TESS_GRAPHICS_LAYOUTS(LoadDialog);

}  // namespace
