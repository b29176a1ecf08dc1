// The order dialogs over a small battle world: the real display in memory (800 x 600), a world
// of 32 x 32 cells whose map view holds the dialogs, sides of their own, a recorder of the game
// messages the dialogs send, and on request animation sets of one colour per frame, so that a
// drawing test can tell the frames apart by a pixel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "sample/animation/animation_writer.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/sprites/sprite_test_support.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace orderdialogtest {

// A sent message: its code and payload.
struct SentMessage {
    int16_t code = 0;
    std::vector<uint8_t> payload;
};
inline std::vector<SentMessage>& Sent() {
    static std::vector<SentMessage> sent;
    return sent;
}
inline void Record(const uint8_t* message, size_t length) {
    if (length < NetHeaderSize) return;
    Sent().push_back({static_cast<int16_t>(tess::bytes::LoadU16(message)),
                      std::vector<uint8_t>(message + NetHeaderSize, message + length)});
}
inline int EightPerCharacter(int16_t, std::string_view text) {
    return static_cast<int>(text.size()) * 8;
}

// One animation set: frames of w x h side by side in `rows` rows; frame f of row r is filled
// with palette index FrameIndex(r, f).
struct TestSet {
    const char* code;
    int w, h, frames, rows;
};
inline uint8_t FrameIndex(int row, int frame) {
    return static_cast<uint8_t>(20 + 16 * row + frame);
}

class OrderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSides_ = SetCurrentSidesState(&sides_);
        CatalogueWriter writer;
        writer.SetBlankPicture(465, "product icons", 900, 180, 1);
        writer.SetBlankPicture(321, "script icons", 640, 80, 1);
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        world_ = std::make_unique<world_test::WorldBuilder>(32);
        view_ = GetMapView();
        ASSERT_NE(view_, nullptr);
        view_->screenWidth = 800;
        SetTextWidthFunction(EightPerCharacter);
        SetDialogMessageHandler(Record);
        Sent().clear();
        ResetProgramOptions();
        SetGameRunState(2);
        side_ = LocalSide();
        for (int s = 0; s < 6; ++s) SetSidePresent(s, true);
    }
    void TearDown() override {
        ClearMapCursorObject(view_);
        DeleteAnimationManager();
        world_.reset();
        GetFrameState().archiveManager.reset();
        SetTextWidthFunction(nullptr);
        SetDialogMessageHandler(nullptr);
        ResetProgramOptions();
        SetCurrentSidesState(previousSides_);
    }

    // Loads the sets as interface animations; false when the archives could not be made.
    bool LoadSets(const std::vector<TestSet>& sets) {
        spritetest::Members records, pictures;
        for (const TestSet& set : sets) {
            AnimationRecord r;
            r.actions[0] =
                sampleanim::MakeAction(static_cast<int16_t>(set.w), static_cast<int16_t>(set.h), 0,
                                       0, static_cast<uint8_t>(set.frames), 0, 0);
            sampleanim::SpriteSheet s = spritetest::TestSheet(set.w * set.frames, set.h * set.rows);
            for (int row = 0; row < set.rows; ++row)
                for (int f = 0; f < set.frames; ++f)
                    for (int y = 0; y < set.h; ++y)
                        for (int x = 0; x < set.w; ++x)
                            s.At(set.w * f + x, set.h * row + y) = FrameIndex(row, f);
            records.push_back({std::string(set.code) + ".ANI", WriteAnimationRecord(r)});
            pictures.push_back(
                {std::string(set.code) + ".RLE", sampleanim::EncodeRunLength(s, false)});
        }
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        ArchiveManager& archives = *GetFrameState().archiveManager;
        archives.InitArchiveManager();
        if (!spritetest::OpenSetArchives(archives, fixture_.Folder(), records, pictures))
            return false;
        AnimationManager* m = CreateAnimationManager(64, 10000000);
        ReserveAnimationSlots(m, AnimationCategoryEffect, static_cast<int16_t>(sets.size()));
        for (size_t i = 0; i < sets.size(); ++i) {
            LoadAnimation(m, AnimationCategoryEffect, static_cast<int16_t>(i),
                          spritetest::Code(sets[i].code));
        }
        return true;
    }
    // The colour a set's frame is drawn in.
    uint16_t FrameColour(int row, int frame) const {
        return static_cast<uint16_t>((FrameIndex(row, frame) * 97) & 0xF7DE);
    }

    template <typename T, typename... A>
    T* Install(A&&... args) {
        auto d = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = d.get();
        EXPECT_EQ(SetMapCursorObject(view_, std::move(d)), nullptr);
        return raw;
    }
    PopupDialog* Installed() { return GetMapCursorObject(view_); }
    static InterfaceEvent At(uint32_t code, int32_t x, int32_t y, int32_t control = 0,
                             uint32_t flags = 0) {
        InterfaceEvent e;
        e.code = code;
        e.x = e.relativeX = x;
        e.y = e.relativeY = y;
        e.controlId = control;
        e.flags = flags;
        return e;
    }
    // A press and release at a point of the dialog.
    static void Click(PopupDialog* d, int32_t dx, int32_t dy, uint32_t flags = 0) {
        InterfaceEvent down = At(ev::Press, d->x + dx, d->y + dy, 0, flags);
        InterfaceEvent up = At(ev::Click, d->x + dx, d->y + dy, 0, flags);
        d->OnButtonDown(&down);
        if (GetMapCursorObject(GetMapView()) == d) d->OnButtonUp(&up);
    }
    // Stocks of the local side in the record's order: gold, metal, crystal, stone.
    void SetStocks(int16_t gold, int16_t metal, int16_t crystal, int16_t stone) {
        GetSideRecord(side_)->stocks = {gold, metal, crystal, stone};
    }
    uint16_t Pixel(int32_t x, int32_t y) { return fixture_.Pixel(0, x, y); }
    uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) const { return fixture_.Colour(r, g, b); }

    SidesState sides_;
    SidesState* previousSides_ = nullptr;
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    std::unique_ptr<world_test::WorldBuilder> world_;
    MapView* view_ = nullptr;
    int side_ = 0;
};

}  // namespace orderdialogtest
