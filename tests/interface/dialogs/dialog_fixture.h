// A battle view for the dialog tests: the real display in memory (800 x 600), a map view whose
// slot holds the dialogs, text measured at 8 pixels a character, and a recorder of the game
// messages the dialogs send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/texts/text_layout.h"
#include "interface/campaign_map_links.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "records/options_record.h"
#include "scenario/outcome/battle_outcome.h"
#include "tests/graphics/graphics_fixture.h"

namespace dialogtest {

// The list is shared by all tests in the program and outlives each of them, which is why SetUp
// empties it.
inline std::vector<std::vector<uint8_t>>& Sent() {
    static std::vector<std::vector<uint8_t>> sent;
    return sent;
}
// Copies the bytes, header included, so a test can read them after the sender's buffer is gone.
inline void RecordMessage(const uint8_t* message, size_t length) {
    Sent().emplace_back(message, message + length);
}
// Ignores the first argument, so widths depend on length alone: four characters measure 32 pixels.
inline int EightPerCharacter(int16_t, std::string_view text) {
    return static_cast<int>(text.size()) * 8;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(CatalogueWriter{}, 1)) << fixture_.Failure();
        // Files the dialogs write (the options) land in the fixture's folder.
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(fixture_.Folder());
        view_ = CreateMapView(0, 0, 800, 600, 0, 0, 800, 450, 64, 64);
        ASSERT_NE(view_, nullptr);
        SetTextWidthFunction(EightPerCharacter);
        SetDialogMessageHandler(RecordMessage);
        Sent().clear();
        ResetProgramOptions();
        SetGameRunState(2);
        SetBattleOutcomeShown(0);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early; the path is then still empty and there is
        // no folder to go back to. The move happens before fixture_ is destroyed.
        if (!previousFolder_.empty()) std::filesystem::current_path(previousFolder_);
        DeleteMapView();
        SetTextWidthFunction(nullptr);
        SetDialogMessageHandler(nullptr);
        ResetProgramOptions();
    }
    PopupDialog* Installed() { return GetMapCursorObject(view_); }
    template <typename T, typename... A>
    T* Install(A&&... args) {
        auto d = std::make_unique<T>(std::forward<A>(args)...);
        // The view owns the dialog after the move. The raw pointer is taken first and holds only
        // until the dialog closes or is replaced.
        T* raw = d.get();
        EXPECT_EQ(SetMapCursorObject(view_, std::move(d)), nullptr);
        return raw;
    }
    static InterfaceEvent At(uint32_t code, int32_t x, int32_t y, int32_t control = 0) {
        InterfaceEvent e;
        e.code = code;
        // Relative and absolute positions are set alike, so tests give screen coordinates and add
        // the dialog's corner themselves.
        e.x = e.relativeX = x;
        e.y = e.relativeY = y;
        e.controlId = control;
        return e;
    }
    uint16_t Pixel(int32_t x, int32_t y) { return fixture_.Pixel(0, x, y); }
    // Converts to the display's 5-6-5 format, so that the result can be compared with Pixel
    // directly.
    uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) const { return fixture_.Colour(r, g, b); }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    MapView* view_ = nullptr;
    std::filesystem::path previousFolder_;
};

}  // namespace dialogtest
