// The panel painted into the back buffer of an in-memory display, and painted from another
// thread while the main thread kills and removes the objects it shows.
#include "battlescreen/panel/panel_drawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound/audio_state.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/panel/character_video.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/clock/game_clock.h"
#include "frontend/menu/main_menu.h"
#include "interface/interface_types.h"
#include "map/view/map_view.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/random_maps/random_map.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/world/world_builder.h"
#include "world/combat/combat_records.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

constexpr Rgb24 Background = 0x101010;
// Command grid: lit looks in the top row, pressed looks and empty cells below.
constexpr Rgb24 GridLit = 0x404040;
constexpr Rgb24 GridLitSlot0 = 0x606060;
constexpr Rgb24 GridPressedRow = 0x202020;
constexpr Rgb24 IconNormal = 0xF80000;
constexpr Rgb24 IconPressed = 0x00F800;
constexpr Rgb24 IconDisabled = 0x0000F8;
constexpr Rgb24 PortraitColour = 0xF8F800;
constexpr Rgb24 PortraitDrained = 0x787878;
constexpr Rgb24 PortraitNoHero = 0x500050;
constexpr Rgb24 GaugeColour = 0x00F8F8;

// A strip band's colour: k 0..15 in the red channel.
Rgb24 StripColour(int k) {
    return static_cast<Rgb24>((k * 16) << 16 | 0x0808);
}
// Digit d of the small number font.
Rgb24 DigitColour(int d) {
    return static_cast<Rgb24>(0x080000 | (d * 24 + 8) << 8);
}
// The quest countdown's icon and digit d, a level star and the spell power bar.
constexpr Rgb24 QuestIconColour = 0xF88000;
Rgb24 TimerDigitColour(int d) {
    return static_cast<Rgb24>(0x100000 * (d + 1) | 0x0040F8);
}
constexpr Rgb24 StarColour = 0xF8F8F8;
constexpr Rgb24 SpellBarColour = 0x8000F8;
// The characters of the two value fonts: font 2 and font 5 draw each of "0123456789-" as a 3 x 5
// block of its own colour, 4 pixels apart, with its top on the text's y.
constexpr const char* FontCharacters = "0123456789-";
Rgb24 GlyphColour(int font, int i) {
    return static_cast<Rgb24>((i * 20 + 8) << 16 | (font == 2 ? 0x80F8 : 0xF880));
}
// Looks 0..3 of the players and save buttons.
Rgb24 ButtonLook(int look) {
    return static_cast<Rgb24>(0x000008 | (look * 60 + 8) << 16);
}

PictureRecord Record(const char* file, int width, int height, uint8_t keyed = 0) {
    PictureRecord r;
    r.label = file;
    r.archiveName = graphicstest::TestArchive;
    r.fileName = file;
    r.width = width;
    r.height = height;
    r.colourKeyed = keyed;
    return r;
}

CatalogueWriter PanelCatalogue() {
    CatalogueWriter w;
    w.SetPictureFile(PanelPicture, Record("ControlPanel_800.bmp", 800, 195),
                     EncodeBmp24(RgbImage(800, 195, Background)));
    w.AddMember(graphicstest::TestArchive, "ControlPanel_1024.bmp",
                EncodeBmp24(RgbImage(1024, 195, Background)));
    RgbImage grid(1340, 268, GridLit);
    grid.Fill(134, 0, 134, 134, GridLitSlot0);
    grid.Fill(0, 134, 1340, 134, GridPressedRow);
    w.SetPictureFile(PanelButtonsPicture, Record("Buttons_ControlPanel.bmp", 1340, 268),
                     EncodeBmp24(grid));
    RgbImage icons(4 * 32, 96, IconNormal);
    icons.Fill(0, 32, 128, 32, IconPressed);
    icons.Fill(0, 64, 128, 32, IconDisabled);
    w.SetPictureFile(PanelIconsPicture, Record("Icons_ControlPanel.bmp", 128, 96, 1),
                     EncodeBmp24(icons));
    RgbImage strips(141, 112, Background);
    for (int k = 0; k <= 15; ++k) strips.Fill(97, 7 * k, 44, 7, StripColour(k));
    w.SetPictureFile(102, Record("Strips.bmp", 141, 112), EncodeBmp24(strips));
    RgbImage pieces(330, 150, Background);
    for (int d = 0; d < 10; ++d) pieces.Fill((d + 32) * 5, 33, 5, 7, DigitColour(d));
    pieces.Fill(306, 74, 17, 20, GaugeColour);
    pieces.Fill(260, 19, 18, 21, QuestIconColour);
    for (int d = 0; d < 10; ++d) pieces.Fill(184 + 6 * d, 25, 6, 8, TimerDigitColour(d));
    pieces.Fill(306, 96, 12, 12, StarColour);
    pieces.Fill(130, 128, 28, 14, SpellBarColour);
    w.SetPictureFile(321, Record("Pieces.bmp", 330, 150), EncodeBmp24(pieces));
    for (const int font : {2, 5}) {
        const int count = static_cast<int>(std::strlen(FontCharacters));
        RgbImage glyphs(4 * count, 5, Magenta);
        FontRecord record;
        record.picture = 600 + font;
        record.baseline = 5;
        record.spaceWidth = 4;
        for (int i = 0; i < count; ++i) {
            glyphs.Fill(4 * i, 0, 3, 5, GlyphColour(font, i));
            record.glyphs[static_cast<unsigned char>(FontCharacters[i])] = {4 * i, 0, 3, 5,
                                                                            5,     4, 0};
        }
        const std::string file = "Glyphs" + std::to_string(font) + ".bmp";
        w.SetPictureFile(600 + font, Record(file.c_str(), 4 * count, 5, 1), EncodeBmp24(glyphs));
        w.SetFont(font, record);
    }
    RgbImage portrait(624, 122, Background);
    portrait.Fill(0, 0, 104, 122, PortraitColour);
    portrait.Fill(104, 0, 104, 122, PortraitDrained);
    portrait.Fill(208, 0, 104, 122, PortraitNoHero);
    w.SetPictureFile(HeroPortraitPicture, Record("HeroPic0_Panel.bmp", 624, 122),
                     EncodeBmp24(portrait));
    RgbImage looks(164, 82, Background);
    for (int look = 0; look < 4; ++look) looks.Fill(41 * look, 0, 41, 82, ButtonLook(look));
    w.SetPictureFile(461, Record("PanelButtons.bmp", 164, 82, 1), EncodeBmp24(looks));
    return w;
}

class PanelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        ResetHeroBlocks();
        GetControlPanelGlobals() = ControlPanelGlobals{};
        SetGameMode(0);
        ASSERT_TRUE(fixture_.Start(PanelCatalogue(), Width() == 800 ? 1 : 2)) << fixture_.Failure();
        world_ = std::make_unique<world_test::WorldBuilder>();
        world_->AddArmyType("AUIX", 0);
        SetResolutionWidth(static_cast<uint16_t>(Width()));
        ASSERT_TRUE(CreateControlPanel());
        panel_ = GetControlPanel();
    }
    void TearDown() override {
        FreeControlPanel();
        world_.reset();
        ResetHeroBlocks();
        SetGameMode(0);
    }
    virtual int Width() const { return 800; }
    uint16_t Pixel(int x, int y) { return fixture_.Pixel(0, x, y); }
    uint16_t Colour(Rgb24 c) { return fixture_.Colour(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF); }
    void ClearDirty() {
        panel_->Tick();
        panel_->dirty.fill(0);
        panel_->restoreDirty.fill(0);
    }
    void Paint(std::initializer_list<int> sections) {
        for (const int s : sections) panel_->drawNow[s] = 1;
        DrawControlPanel();
    }
    // The text of a value font drawn left-aligned at (x, y), as far as its characters reach.
    std::string ReadText(int font, int x, int y) {
        std::string text;
        for (int n = 0; n < 8; ++n) {
            const uint16_t pixel = Pixel(x + 4 * n + 1, y + 2);
            const char* c = FontCharacters;
            int i = 0;
            while (c[i] != '\0' && Colour(GlyphColour(font, i)) != pixel) ++i;
            if (c[i] == '\0') break;
            text += c[i];
        }
        return text;
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    std::unique_ptr<world_test::WorldBuilder> world_;
    ControlPanel* panel_ = nullptr;
};

TEST_F(PanelDrawingTest, CommandGridShowsLitPressedDisabledAndEmptyButtons) {
    panel_->icons = {1, 2, 0, 3, 0, 0, 0, 0, 4};
    panel_->enabled = {1, 0, 0, 1, 0, 0, 0, 0, 1};
    panel_->hoverButton = 0;
    panel_->pressedLook = 1;
    Paint({0});
    const int gx = panel_->commandGrid.x;
    const int gy = panel_->commandGrid.y;
    auto cell = [&](int slot) {
        return Pixel(gx + 43 * (slot % 3) + 8 + 16, gy + 43 * (slot / 3) + 8 + 16);
    };
    EXPECT_EQ(Pixel(gx + 1, gy + 1), Colour(GridPressedRow));  // pressed look of slot 0's image
    EXPECT_EQ(cell(0), Colour(IconPressed));
    EXPECT_EQ(cell(1), Colour(IconDisabled));
    EXPECT_EQ(cell(2), Colour(GridPressedRow));  // the empty cell
    EXPECT_EQ(cell(3), Colour(IconNormal));
    EXPECT_EQ(cell(8), Colour(IconNormal));

    // Under the pointer without the pressed look: slot 0's lit image, its icon normal.
    panel_->pressedLook = 0;
    Paint({0});
    EXPECT_EQ(Pixel(gx + 1, gy + 1), Colour(GridLitSlot0));
    EXPECT_EQ(cell(0), Colour(IconNormal));
    panel_->hoverButton = -1;
    Paint({0});
    EXPECT_EQ(Pixel(gx + 1, gy + 1), Colour(GridLit));
    EXPECT_EQ(panel_->drawNow[0], 0);
}

TEST_F(PanelDrawingTest, NothingIsDrawnWhileTheRandomMapProgressWindowIsOpen) {
    panel_->icons = {1, 2, 0, 3, 0, 0, 0, 0, 4};
    panel_->enabled = {1, 0, 0, 1, 0, 0, 0, 0, 1};
    const int x = panel_->commandGrid.x + 8 + 16,
              y = panel_->commandGrid.y + 43 + 8 + 16;  // slot 3
    const uint16_t before = Pixel(x, y);
    ASSERT_NE(before, Colour(IconNormal));
    GetRandomMapState().progressWindowOpen = 1;
    Paint({0});
    EXPECT_EQ(Pixel(x, y), before);
    EXPECT_EQ(panel_->drawNow[0], 1);  // kept for when the window has gone
    GetRandomMapState().progressWindowOpen = 0;
    DrawControlPanel();
    EXPECT_EQ(Pixel(x, y), Colour(IconNormal));
}

TEST_F(PanelDrawingTest, HeroPortraitDrainsAndShowsManaDigits) {
    Unit* hero = world_->AddUnit("AUIX", LocalSide(), 5, 5, 10);
    ASSERT_NE(hero, nullptr);
    hero->record.SetI16(unit_record::MaxHitPoints, 10);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(LocalSide(), hero, 0);
    PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide());
    ASSERT_NE(block, nullptr);
    const int ax = panel_->portraitRect.x;
    const int ay = panel_->portraitRect.y;

    struct Case {
        int mana, maxMana;
        std::vector<int> digits;  // left to right
        int gauge;
    };
    const Case cases[] = {{7, 700, {7}, 0},
                          {70, 700, {7, 0}, 2},
                          {700, 700, {7, 0, 0}, 20},
                          {5, 0, {5}, 0}};  // no maximum: an empty gauge
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mana);
        block->mana = static_cast<int16_t>(c.mana);
        block->maxMana = static_cast<int16_t>(c.maxMana);
        fixture_.FillPicture(0, 0);
        Paint({2});
        const int n = static_cast<int>(c.digits.size());
        const int right = ax + 89 + n * 5 / 2;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(Pixel(right - 5 * (n - 1 - i) + 2, ay + 60), Colour(DigitColour(c.digits[i])))
                << i;
        }
        EXPECT_NE(Pixel(right - 5 * n + 2, ay + 60), Colour(DigitColour(0)));
        EXPECT_EQ(Pixel(ax + 90, ay + 51) == Colour(GaugeColour), c.gauge > 0);
        if (c.gauge > 0) EXPECT_EQ(Pixel(ax + 90, ay + 52 - c.gauge), Colour(GaugeColour));
    }

    // Full health: the colour portrait; half: drained from the top; dead: the no-hero image.
    EXPECT_EQ(Pixel(ax + 2, ay + 2), Colour(PortraitColour));
    hero->record.SetI16(unit_record::HitPoints, 5);
    Paint({2});
    EXPECT_EQ(Pixel(ax + 2, ay + 60), Colour(PortraitDrained));
    EXPECT_EQ(Pixel(ax + 2, ay + 62), Colour(PortraitColour));
    hero->record.SetI16(unit_record::HitPoints, 0);
    Paint({2});
    EXPECT_EQ(Pixel(ax + 2, ay + 2), Colour(PortraitNoHero));
}

// While the local player has a quest running, page 0 shows the quest icon and the seconds left,
// up to three digits right to left from x = A.x + (3 n + 9) x 2; a passed end shows 0.
TEST_F(PanelDrawingTest, PortraitPageCountsDownTheQuest) {
    Unit* hero = world_->AddUnit("AUIX", LocalSide(), 5, 5, 10);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(LocalSide(), hero, 0);
    SetGameClock(500000);
    HeroQuestState& quest = GetWorldObjectsState().heroQuests[LocalSide()];
    const int ax = panel_->portraitRect.x;
    const int ay = panel_->portraitRect.y;
    struct Case {
        bool running;
        int msLeft;
        std::vector<int> digits;  // left to right
    };
    const Case cases[] = {{false, 42500, {}},        {true, 42500, {4, 2}}, {true, 7999, {7}},
                          {true, 123000, {1, 2, 3}}, {true, 1000, {1}},     {true, -5000, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msLeft);
        quest.running = c.running ? 1 : 0;
        quest.endTime = static_cast<uint32_t>(static_cast<int64_t>(GetGameClock()) + c.msLeft);
        fixture_.FillPicture(0, 0);
        Paint({2});
        EXPECT_EQ(Pixel(ax + 2 + 9, ay + 96 + 10) == Colour(QuestIconColour), c.running);
        const int n = static_cast<int>(c.digits.size());
        const int right = ax + (3 * n + 9) * 2;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(Pixel(right - 6 * (n - 1 - i) + 3, ay + 103 + 4),
                      Colour(TimerDigitColour(c.digits[i])))
                << i;
        }
        if (n > 0) {
            EXPECT_NE(Pixel(right - 6 * n + 3, ay + 103 + 4), Colour(TimerDigitColour(0)));
        }
    }
    quest = HeroQuestState{};
}

// Pages 1 to 3 show the hero's values over their backgrounds: the four stats in font 5, ten values
// and eleven skills ("-" for one the hero lacks) in font 2, and the spell power bar 14 pixels a
// level.
TEST_F(PanelDrawingTest, HeroPagesShowTheHerosValuesInTheirPlaces) {
    Unit* hero = world_->AddUnit("AUIX", LocalSide(), 5, 5, 10);
    ASSERT_NE(hero, nullptr);
    hero->record.SetI16(unit_record::MaxHitPoints, 10);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(LocalSide(), hero, 0);
    PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide());
    ASSERT_NE(block, nullptr);
    block->values = {11, 22, 33, 44, 55, 66, 77, 88, 99, 15, 61};
    block->schools = {0, 12, 0, 7, 0, 0, 0, 0, 0, 0, 30};
    const int ax = panel_->portraitRect.x;
    const int ay = panel_->portraitRect.y;
    struct Place {
        int dx, dy;
        std::string text;
    };
    auto check = [&](int font, const std::vector<Place>& places) {
        for (const Place& p : places) {
            EXPECT_EQ(ReadText(font, ax + p.dx, ay + p.dy), p.text) << p.dx << "," << p.dy;
        }
    };

    panel_->words[PanelWordPortraitPage] = 1;
    Paint({2});
    check(5, {{84, 13, "22"}, {35, 40, "11"}, {84, 61, "33"}, {35, 88, "44"}});
    EXPECT_EQ(ReadText(2, ax + 84, ay + 13), "") << "the stats are in font 5";

    panel_->words[PanelWordPortraitPage] = 2;
    Paint({2});
    check(2, {{25, 24, std::to_string(GetCombatValue(hero, 1))},
              {25, 44, "22"},
              {25, 64, std::to_string(GetSpeed(hero, 1))},
              {25, 84, "15"},
              {25, 104, "77"},
              {76, 24, "88"},
              {76, 44, std::to_string(GetUnitStat(hero, 1))},
              {76, 64, "33"},
              {76, 84, "44"},
              {76, 104, "61"}});

    const int bx = panel_->layout.h + 199, by = panel_->layout.v + 570;
    for (const int power : {2, 1, 0}) {
        SCOPED_TRACE(power);
        GetHeroBlocksState().spellPowerLevel[static_cast<size_t>(LocalSide())] =
            static_cast<uint16_t>(power);
        panel_->words[PanelWordPortraitPage] = 3;
        Paint({2});
        auto skill = [&](int n) { return std::to_string(GetHeroSkillValue(hero, n)); };
        check(2, {{78, 11, "-"},
                  {27, 30, skill(1)},
                  {27, 49, "-"},
                  {27, 68, skill(3)},
                  {27, 87, "-"},
                  {78, 106, skill(10)}});
        EXPECT_EQ(Pixel(bx + 3, by + 7) == Colour(SpellBarColour), power >= 1);
        EXPECT_EQ(Pixel(bx + 14 + 3, by + 7) == Colour(SpellBarColour), power >= 2);
    }
}

TEST_F(PanelDrawingTest, PlayersButtonIsUnavailableInTheTutorial) {
    panel_->playersButtonLook = 1;
    Paint({3});
    const int px = panel_->playersButton.x + 20;
    const int py = panel_->playersButton.y + 20;
    EXPECT_EQ(Pixel(px, py), Colour(ButtonLook(1)));
    SetGameMode(3);
    Paint({3});
    EXPECT_EQ(Pixel(px, py), Colour(ButtonLook(3)));
    EXPECT_EQ(Pixel(panel_->saveButton.x + 20, panel_->saveButton.y + 20), Colour(ButtonLook(0)));
}

bool SameRect(const PanelRect& r, int x, int y, int w, int h) {
    return r.x == x && r.y == y && r.width == w && r.height == h;
}

// A building's character video: before it starts the info section is marked and the display
// leaves the video's 80 x 90 rectangle alone; once it plays the info box goes and the whole panel
// is drawn again; at its end the rectangle is given back and the panel drawn again.
TEST_F(PanelDrawingTest, CharacterVideoStepsAroundThePanel) {
    Display* display = GetDisplay();
    ASSERT_NE(display, nullptr);
    PlacedInfoBox box;
    box.x = 300;
    box.y = 500;
    box.width = 100;
    box.height = 40;
    panel_->ShowPlacedInfo(0, 2, 0, box);
    ClearDirty();
    panel_->drawNow.fill(0);

    OnCharacterVideoStarting(365, 475);
    EXPECT_EQ(panel_->dirty, (std::array<uint8_t, PanelSectionCount>{0, 0, 0, 1, 0, 0}));
    DisplayRect rect;
    ASSERT_TRUE(display->GetRedrawExclusionRect(&rect));
    EXPECT_EQ((std::array<int32_t, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int32_t, 4>{365, 475, 80, 90}));
    EXPECT_TRUE(panel_->infoShown) << "the box stays until the video plays";

    GetAudioState().characterVideoPlaying = 1;
    OnCharacterVideoStarted();
    EXPECT_FALSE(panel_->infoShown);
    // At 800 pixels there are no side panels (sections 4 and 5).
    for (int s = 0; s < 4; ++s) EXPECT_EQ(panel_->dirty[s], 1) << s;

    ClearDirty();
    OnCharacterVideoEnd(1);
    EXPECT_FALSE(display->GetRedrawExclusionRect(&rect));
    EXPECT_EQ(GetAudioState().characterVideoPlaying, 0);
    EXPECT_EQ(GetAudioState().characterVideo, nullptr);
}

TEST_F(PanelDrawingTest, InfoBoxShownReplacedAndHiddenWithItsRestoreRectangles) {
    PlacedInfoBox first;
    first.x = 660;
    first.y = 420;
    first.width = 100;
    first.height = 40;  // over the command grid (y 453) and the battlefield above it
    PlacedInfoBox second = first;
    second.x = 300;
    second.y = 500;  // over the info area only
    ClearDirty();

    panel_->ShowPlacedInfo(0, 2, 0, first);
    EXPECT_TRUE(panel_->infoShown);
    EXPECT_TRUE(SameRect(panel_->restoreRects[0], 660, 420, 100, 40));
    EXPECT_EQ(panel_->restoreDirty, (std::array<uint8_t, 2>{1, 0}));
    panel_->Tick();
    Paint({});
    const uint16_t frame = Colour(0xDCB478);
    EXPECT_EQ(Pixel(665, 459), frame);  // the bottom edge, inside the strip
    EXPECT_NE(Pixel(665, 455), Colour(Background));
    EXPECT_EQ(panel_->restoreNow[0], 0);

    // The same box again changes nothing.
    panel_->ShowPanelInfo(0, 2, 0);
    EXPECT_TRUE(SameRect(panel_->restoreRects[0], 660, 420, 100, 40));

    // Replaced: the first box's area is to be restored and the grid under it redrawn.
    ClearDirty();
    panel_->ShowPlacedInfo(0, 3, 0, second);
    EXPECT_TRUE(SameRect(panel_->restoreRects[1], 660, 420, 100, 40));
    EXPECT_TRUE(SameRect(panel_->restoreRects[0], 300, 500, 100, 40));
    EXPECT_EQ(panel_->dirty[0], 1);
    EXPECT_EQ(panel_->dirty[3], 0);
    // Hidden before the panel drew: the area to restore grows to hold both boxes.
    panel_->HidePanelInfo();
    EXPECT_FALSE(panel_->infoShown);
    EXPECT_TRUE(SameRect(panel_->restoreRects[1], 300, 420, 460, 120));
    EXPECT_EQ(panel_->dirty[3], 1);
    panel_->HidePanelInfo();  // hiding twice changes nothing
    EXPECT_TRUE(SameRect(panel_->restoreRects[1], 300, 420, 460, 120));

    panel_->Tick();
    panel_->icons.fill(0);
    DrawControlPanel();
    EXPECT_EQ(panel_->restoreNow, (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(Pixel(305, 520), Colour(Background));  // the info area under the second box

    // A kind that builds nothing hides a shown box.
    panel_->ShowPlacedInfo(0, 2, 0, first);
    panel_->ShowPanelInfo(1, 0, 0);
    EXPECT_FALSE(panel_->infoShown);
}

TEST(PanelMinimapLayers, StepsNameTheirLayers) {
    struct Case {
        int step;
        std::vector<MinimapLayer> layers;
    };
    const Case cases[] = {
        {5, {MinimapStructures}},
        {6, {MinimapStructures, MinimapUnits}},
        {10, {MinimapStructures, MinimapUnits, MinimapFog, MinimapShroud}},
        {14,
         {MinimapTerrain, MinimapStructures, MinimapUnits, MinimapFeatures, MinimapFog,
          MinimapShroud}},
        {16, {}},
        {17, {}},
    };
    for (const Case& c : cases) {
        MinimapLayer out[6];
        const int n = MinimapLayersForStep(c.step, out);
        EXPECT_EQ(std::vector<MinimapLayer>(out, out + n), c.layers) << c.step;
    }
}

// A wider screen, with the side panels.
class SidePanelDrawingTest : public PanelDrawingTest {
protected:
    int Width() const override { return 1024; }
};

TEST_F(SidePanelDrawingTest, HealthStripByHitPointsAndDeadObjectsDropped) {
    Unit* unit = world_->AddUnit("AUIX", 1, 5, 5, 10);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::MaxHitPoints, 10);
    SetPanelHoverObject(unit);
    PanelRect r;
    ASSERT_TRUE(panel_->SectionScreenRect(4, r));
    struct Case {
        int hitPoints, band;
    };
    // k = 15 - hp * 15 / full.
    for (const Case c : {Case{10, 0}, Case{5, 8}, Case{1, 14}}) {
        unit->record.SetI16(unit_record::HitPoints, static_cast<int16_t>(c.hitPoints));
        Paint({4});
        EXPECT_EQ(Pixel(r.x + 28 + 10, r.y + 110 + 3), Colour(StripColour(c.band))) << c.hitPoints;
    }
    // A full value of 0 draws no strip and divides by nothing.
    unit->record.SetI16(unit_record::MaxHitPoints, 0);
    Paint({4});
    EXPECT_EQ(Pixel(r.x + 28 + 10, r.y + 110 + 3), Colour(Background));
    EXPECT_EQ(panel_->rightOwner, 1);
    unit->record.SetI16(unit_record::MaxHitPoints, 10);
    unit->record.SetI16(unit_record::HitPoints, 0);
    Paint({4});
    EXPECT_EQ(panel_->rightOwner, -1);
    EXPECT_EQ(panel_->dirty[4], 1);
}

// A troop shows one star per level under its portrait; a hero none.
TEST_F(SidePanelDrawingTest, TroopsShowAStarPerLevel) {
    Unit* unit = world_->AddUnit("AUIX", 1, 5, 5, 10);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::MaxHitPoints, 10);
    unit->record.SetI16(unit_record::Rank, 3);
    SetPanelHoverObject(unit);
    PanelRect r;
    ASSERT_TRUE(panel_->SectionScreenRect(4, r));
    Paint({4});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pixel(r.x + 5 + 12 * i + 6, r.y + 118 + 6) == Colour(StarColour), i < 3) << i;
    }
    unit->record.SetU8(unit_record::HeroFlag, 1);
    panel_->drawNow[4] = 1;
    DrawControlPanel();  // the panel is restored under the side panel first
    EXPECT_NE(Pixel(r.x + 5 + 6, r.y + 118 + 6), Colour(StarColour));
}

TEST_F(SidePanelDrawingTest, StressPaintWhileSelectedUnitsAreKilledAndRemoved) {
    // The paint pass of another thread under the display mutex, as the render thread runs it.
    Display& display = fixture_.display();
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread painter([&] {
        while (!stop.load()) {
            display.LockDisplay(1);
            if (ControlPanel* panel = GetControlPanel()) {
                panel->drawNow.fill(1);
                DrawControlPanel();
            }
            display.LockDisplay(0);
            passes.fetch_add(1);
            std::this_thread::yield();
        }
    });
    Unit* hero = world_->AddUnit("AUIX", LocalSide(), 2, 2);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(LocalSide(), hero, 0);
    ASSERT_EQ(GetSideHeroObject(LocalSide()), hero);
    for (int round = 0; round < 200; ++round) {
        std::vector<Unit*> units;
        {
            const PanelWorldLock lock;
            for (int i = 0; i < 4; ++i) {
                Unit* u = world_->AddUnit("AUIX", LocalSide(), 4 + 2 * i, 6 + round % 10);
                if (u == nullptr) continue;
                units.push_back(u);
                if (units.size() == 1) {
                    u->SelectObject(0);
                } else {
                    u->ToggleSelection(0);
                }
            }
            panel_->SetPanelPinnedObject(units.empty() ? nullptr : units.front());
        }
        ControlPanelTick(panel_);
        // The step that kills and removes them holds the lock, as the simulation does.
        for (Unit* u : units) {
            const PanelWorldLock lock;
            u->record.SetI16(unit_record::HitPoints, 0);
            u->DeselectObject();
            NotifyPanelObjectChanged(0, u->owner, u->id);
            world_->Registry().RemoveObject(u);
            ReleaseObject(u);
        }
        ControlPanelTick(panel_);
    }
    // Let the painter see the final state at least once.
    const int seen = passes.load();
    while (passes.load() < seen + 2) std::this_thread::yield();
    stop.store(true);
    painter.join();
    EXPECT_EQ(CountSelection(), 0);
    EXPECT_EQ(panel_->leftOwner, -1);
}

}  // namespace

namespace {

// A unit with its own picture: the tick loads "<name>.bmp" into picture 464 only for a plain name.
// The battlefield's pointer events select and order units that the panel's paint reads on the
// render thread: the scheme runs with the display lock held, and lets it go afterwards.
uint32_t schemeLockDepth = 0;
bool LockDepthScheme(int32_t, uint8_t, int32_t, int32_t, uint8_t, BattleCommand&, uint8_t) {
    schemeLockDepth = GetDisplay()->DisplayLockDepth();
    return false;
}

TEST_F(PanelDrawingTest, TheBattlefieldsPointerEventsRunUnderTheDisplayLock) {
    ASSERT_NE(GetMapView(), nullptr);
    SetGameRunState(RunningRunState);
    GetBattleScreenState().mouseSchemeHandler = LockDepthScheme;
    for (const uint32_t code : {uint32_t{ev::Press}, uint32_t{ev::Click}, 3u, 4u}) {
        schemeLockDepth = 0;
        InterfaceEvent e;
        e.code = code;
        e.x = 100;
        e.y = 100;
        BattleScreenHandler(&e);
        EXPECT_GE(schemeLockDepth, 1u) << "event " << code;
        EXPECT_EQ(fixture_.display().DisplayLockDepth(), 0u);
    }
}

TEST_F(PanelDrawingTest, AUnitsOwnPictureIsLoadedOnlyUnderAPlainName) {
    struct Case {
        const char* name;
        const char* loaded;
    };
    const Case cases[] = {{"Bold Anna", "Bold Anna"}, {"..\\Data\\x", ""}, {"a/b", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel_->ownPictureName.clear();
        Unit* unit = world_->AddUnit("AUIX", LocalSide(), 3, 3);
        ASSERT_NE(unit, nullptr);
        unit->ownPortrait = 1;
        unit->record.SetName(c.name);
        ASSERT_TRUE(unit->SelectObject(0));
        panel_->InvalidatePanelSection(3);
        panel_->Tick();
        EXPECT_EQ(panel_->ownPictureName, c.loaded);
    }
}

}  // namespace
