// The overlays of the battle view on an in-memory screen (5-6-5, 800 x 600, the 640 x 480 view at
// its origin) over a small world: message boxes and rings that leave no pixel once gone, the chat
// line as it is typed and sent, message 290 as another machine sends it, and the markers of a
// unit's queued orders.
#include "map/messages/map_overlays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frontend/setup/setup_state.h"
#include "graphics/display/display.h"
#include "graphics/text/outline_font.h"
#include "graphics/text/text_draw.h"
#include "map/frame/render_frame.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "sample/animation/animation_writer.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/sprites/sprite_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/alliance_table.h"
#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace {

// Fills the box pictures completely, so one pixel is enough to tell whether a box is on screen.
// Its colour must differ from the background, because the tests recognise an overlay by pixels
// that are not the background.
constexpr uint8_t BoxIndex = 20;
constexpr int ScreenWidth = 800, ScreenHeight = 600;

// Takes the sheet from TestSheet for its form and overwrites each pixel, so the picture has no
// hole through which the background would show.
sampleanim::SpriteSheet FilledSheet(int width, int height, uint8_t index) {
    sampleanim::SpriteSheet s = spritetest::TestSheet(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.At(x, y) = index;
    return s;
}

class ScreenOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        // The state installed here is a member of the fixture, so the previous one is kept and put
        // back in TearDown before the member is destroyed.
        previousSides_ = SetCurrentSidesState(&sides_);
        ResetHeroBlocks();
        CatalogueWriter writer;
        writer.SetBlankPicture(102, "markers", 512, 600, 1);
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_EQ(fixture_.display().GetScreenWidth(), ScreenWidth);

        // The four message boxes: 480 x 30 of one colour, their corner at the drawing point.
        AnimationRecord box;
        box.actions[0] = sampleanim::MakeAction(480, 30, 0, 0, 1, 0, 0);
        spritetest::Members records, pictures;
        // Each code needs a record (.ANI) and a picture (.RLE) under the same name; both go into
        // the archives that the animations are loaded from below.
        for (const char* code : {"ETX0", "ETX1", "ETX2", "ETX3"}) {
            records.push_back({std::string(code) + ".ANI", WriteAnimationRecord(box)});
            pictures.push_back(
                {std::string(code) + ".RLE",
                 sampleanim::EncodeRunLength(FilledSheet(480, 30, BoxIndex), false)});
        }
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        ArchiveManager& archives = *GetFrameState().archiveManager;
        archives.InitArchiveManager();
        ASSERT_TRUE(spritetest::OpenSetArchives(archives, fixture_.Folder(), records, pictures));

        world_ = std::make_unique<world_test::WorldBuilder>(20);
        AnimationManager* m = CreateAnimationManager(64, 10000000);
        // The boxes take slots 20 to 23 below (the last is 20 + 3), so 24 slots reach just far
        // enough.
        ReserveAnimationSlots(m, AnimationCategoryEffect, 24);
        for (int i = 0; i < 4; ++i) {
            const std::string code = "ETX" + std::to_string(i);
            LoadAnimation(m, AnimationCategoryEffect, static_cast<int16_t>(20 + i),
                          spritetest::Code(code.c_str()));
        }
        ASSERT_TRUE(CreateMapEffects());
        ASSERT_NE(GetMapOverlays(), nullptr);
        InstallChatHandler();
        GetGameSetupState().localPlayerIndex = 0;
        for (int side = 0; side < 6; ++side) SetSidePresent(side, true);
        // The one colour the whole screen is filled with after the setup. Changed() compares
        // against it, so a test that draws nothing counts zero changed pixels.
        background_ = fixture_.Colour(40, 80, 120);
        fixture_.FillPicture(0, background_);
    }
    // Undoes SetUp in reverse: the effects go first, while the animations and the world still
    // exist, and the sides state goes last.
    void TearDown() override {
        FreeMapEffects();
        DeleteAnimationManager();
        world_.reset();
        GetFrameState().archiveManager.reset();
        GetGameSetupState().localPlayerIndex = 0;
        ResetHeroBlocks();
        SetCurrentSidesState(previousSides_);
    }

    // The overlay steps of one frame in the frame's order; true while any of them still needs
    // the whole view presented.
    // The clock moves on by `frameMs_` after each frame.
    bool Frame() {
        // The overlays come off in the reverse of the order they are drawn. A message lies over
        // the rings, so the pixels kept under it may hold part of a ring; put back after the
        // ring's own, they would leave that part on the screen.
        RestoreUnderMessages();
        RestoreUnderUnitRings();
        DrawUnitRings();
        DrawMainMessage();
        const bool rings = IsUnitRingsActive();
        fixture_.clock().Advance(frameMs_);
        return MessagesNeedRedraw() || rings;
    }
    // Counts the pixels in the rectangle that are not the background. The right and bottom bounds
    // are excluded, so (0, 0, 640, 480) is exactly the view.
    int Changed(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += fixture_.Pixel(0, x, y) != background_ ? 1 : 0;
        return n;
    }
    int ChangedAnywhere() { return Changed(0, 0, ScreenWidth, ScreenHeight); }

    // A hero of side 0 whose aura reaches `aura` cells: a hero's aura is its side's hero block
    // stat 10, not its record's radius byte.
    Unit* Hero(int x, int y, uint8_t aura) {
        Unit* u = world_->AddUnit("AHSX", 0, x, y);
        u->record.SetU8(unit_record::HeroFlag, 1);
        constexpr int AuraStat = 10;
        // Stats are numbered from 1 and stored from 0, so stat 10 is values[9]. The block belongs
        // to side 0 and not to the unit, so a second call changes the aura for the side's earlier
        // heroes too.
        GetPlayerHeroBlock(0)->values[AuraStat - 1] = aura;
        return u;
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    SidesState sides_;
    SidesState* previousSides_ = nullptr;
    std::unique_ptr<world_test::WorldBuilder> world_;
    uint16_t background_ = 0;
    // How far Frame() moves the manual clock. At the default of 50 ms, 20 frames make a second;
    // the message box test tries other lengths.
    uint32_t frameMs_ = 50;
};

// Shows each box for one second at four frame lengths and adds up the time its probe pixel is
// covered, then requires a blank screen. A countdown by frames instead of by the clock would fail
// at some of the lengths.
TEST_F(ScreenOverlays, MessageBoxesCountDownAndLeaveNoPixelOnceGone) {
    struct Case {
        int placement, line;
        int x, y;  // a pixel inside the box (screen)
    };
    const Case cases[] = {{0, -1, 170, 280}, {1, -1, 30, 385}, {2, -1, 300, 290},
                          {3, -1, 30, 400},  {0, 0, 30, 55},   {0, 5, 30, 205}};
    // A message lasts its seconds on the clock however often the view is drawn (the battle
    // draws it about 60 times a second, a slow machine far fewer).
    for (const uint32_t frameMs : {10u, 25u, 55u, 200u}) {
        frameMs_ = frameMs;
        for (const Case& c : cases) {
            SCOPED_TRACE("placement " + std::to_string(c.placement) + " line " +
                         std::to_string(c.line) + " frame " + std::to_string(frameMs) + " ms");
            SetScreenMessageText("Paused", c.line);
            ShowScreenMessage(c.placement, 1, -1, c.line);
            uint32_t shownMs = 0;
            int frames = 0;
            // The limit ends the loop if a message stays for good. The shortest frame, 10 ms,
            // needs about 100 frames for the second, so 200 leaves room.
            while (Frame() && frames < 200) {
                ++frames;
                if (fixture_.Pixel(0, c.x, c.y) != background_) shownMs += frameMs;
            }
            // A second, to within a frame either side.
            EXPECT_GE(shownMs, 1000u);
            // Time is counted in whole frames. At 55 ms, 18 frames (990 ms) are too few, 19 (1045
            // ms) and 20 (1100 ms) pass, and 21 (1155 ms) are over the bound of 1110.
            EXPECT_LE(shownMs, 1000u + 2 * frameMs);
            EXPECT_EQ(ChangedAnywhere(), 0);
        }
    }
    // Nothing is drawn outside the view, into which placement 2 reaches beyond its right edge.
    ShowScreenMessage(2, -1, -1, -1);
    Frame();
    // From x 240 a box 480 wide would end at 720, but the view ends at 640, so the last 80 columns
    // must stay undrawn.
    EXPECT_GT(Changed(240, 275, 640, 305), 0);
    EXPECT_EQ(Changed(640, 0, ScreenWidth, ScreenHeight), 0);
}

TEST_F(ScreenOverlays, AMessageUntilReplacedStaysAndOthersValuesDoNothing) {
    ShowScreenMessage(4, 3, -1, -1);  // no such placement
    ShowScreenMessage(1, 3, -1, 6);   // no such line: placement 1
    EXPECT_EQ(GetMapOverlays()->placement, 1);
    ShowScreenMessage(0, -1, 3, -1);
    // 200 frames of 50 ms are ten seconds; a duration of -1 must outlast them.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(GetMapOverlays()->main.shown, 1);
    EXPECT_EQ(GetMapOverlays()->colourValue, 3);
    ShowScreenMessage(2, -1, -2, -1);  // -2 keeps the colour
    EXPECT_EQ(GetMapOverlays()->colourValue, 3);
    // A text longer than the field is cut to 79 characters.
    SetScreenMessageText(std::string(200, 'a').c_str(), -1);
    EXPECT_EQ(std::string(GetMapOverlays()->main.text), std::string(79, 'a'));
    HideScreenMessage(-1);
    // Gives the restore step frames to run in before the screen is compared.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ChangedAnywhere(), 0);
}

TEST_F(ScreenOverlays, ARingTurnsFollowsItsHeroAndLeavesNoPixelOnceStopped) {
    // A cell is 32 x 24 pixels, so the middle of cell (10, 10) is (10 * 32 + 16, 10 * 24 + 12) =
    // (336, 252), and an aura of 3 cells makes a ring reaching 3 * 32 = 96 pixels sideways and 3 *
    // 24 = 72 up and down.
    Unit* hero = Hero(10, 10, 3);
    PlayerHeroEntry entry;
    entry.side = 0;
    entry.id = hero->id;
    StartUnitRings(1, &entry);
    ASSERT_EQ(GetMapOverlays()->rings[0].active, 1);
    EXPECT_EQ(GetMapOverlays()->rings[0].radius, 3);
    ASSERT_TRUE(Frame());
    const int drawn = ChangedAnywhere();
    EXPECT_GT(drawn, 200);
    // The ring lies on its circle: 96 x 72 pixels around the figure.
    EXPECT_EQ(Changed(336 - 60, 252 - 40, 336 + 60, 252 + 40), 0);

    // The hero walks on; the old ring is put back where it was drawn.
    hero->sprite->pixelX = static_cast<int16_t>(hero->sprite->pixelX + 40);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    // The old ring began at x 336 - 96 = 240, the moved one begins at 280. The columns checked end
    // at 277, so whatever is found there can only come from the old ring.
    EXPECT_EQ(Changed(0, 0, 336 - 96 + 38, ScreenHeight), 0) << "nothing left of the old ring";

    StopUnitRings();
    // Counts the frames that still report work after the stop. The call that ends the loop runs a
    // whole frame as well, without being counted, so the screen is compared after one more
    // restore.
    int fading = 0;
    while (Frame() && fading < 20) ++fading;
    EXPECT_EQ(fading, RingFadeFrames);
    EXPECT_EQ(ChangedAnywhere(), 0);
}

TEST_F(ScreenOverlays, ARingOfAHeroThatLeftTheWorldIsStillPutBack) {
    Unit* hero = Hero(8, 8, 2);
    PlayerHeroEntry entry{0, hero->id, 0};
    StartUnitRings(1, &entry);
    ASSERT_TRUE(Frame());
    ASSERT_GT(ChangedAnywhere(), 0);
    // From here on the id leads to no unit, so the ring cannot ask its hero where it stood; the
    // next frame has to clear it from what was kept when it was drawn, and switch it off without a
    // fade.
    world_->Registry().ClearRegistryEntry(hero->id);
    Frame();
    EXPECT_EQ(GetMapOverlays()->rings[0].active, 0);
    EXPECT_EQ(ChangedAnywhere(), 0);
    StopUnitRings();
}

// These units do not have the hero flag set, so the radius comes from the record's own byte, with
// the style in the byte after it. Style 0 and styles above 4 draw nothing, and a radius of 40 is
// cut to the largest there is, RingRadii - 1.
TEST_F(ScreenOverlays, OnlyFiveRingStylesExistAndRadiiStopAt19) {
    struct Case {
        uint8_t style, radius;
        bool ring;
    };
    const Case cases[] = {{0, 3, false}, {1, 3, true},    {4, 3, true},
                          {5, 3, false}, {255, 3, false}, {2, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " radius " + std::to_string(c.radius));
        // Near the corner, so that a ring of the largest radius still crosses the view.
        Unit* u = world_->AddUnit("AHSX", 0, 1, 1);
        u->record.SetU8(unit_record::AuraRadius, c.radius);
        u->record.SetU8(unit_record::AuraRadius + 1, c.style);
        PlayerHeroEntry entry{0, u->id, 0};
        StartUnitRings(1, &entry);
        Frame();
        EXPECT_EQ(ChangedAnywhere() > 0, c.ring);
        if (c.ring) EXPECT_LE(GetMapOverlays()->rings[0].radius, RingRadii - 1);
        StopUnitRings();
        // Ten frames have to cover the fade and the last restore, so that the next case starts on
        // a blank screen.
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(ChangedAnywhere(), 0);
        world_->Registry().ClearRegistryEntry(u->id);
    }
}

TEST_F(ScreenOverlays, ARingUnderAMessageComesBackWhole) {
    // The ring's middle is (8 * 32 + 16, 14 * 24 + 12) = (272, 348) and it reaches 4 * 24 = 96
    // pixels down, to y 444. The box covers y 380 to 409 and so cuts through it.
    Unit* hero = Hero(8, 14, 4);
    PlayerHeroEntry entry{0, hero->id, 0};
    StartUnitRings(1, &entry);
    SetScreenMessageText("Over the ring", -1);
    ShowScreenMessage(1, 1, -1, -1);  // (20, 380): across the ring's lower arc
    // 25 frames of 50 ms are 1250 ms, so the one-second message ends while the ring is still
    // turning. The pixels given back under the box must not bring an earlier position of the ring
    // back with them.
    for (int i = 0; i < 25; ++i) Frame();
    StopUnitRings();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ChangedAnywhere(), 0);
}

TEST_F(ScreenOverlays, TheChatLineTakesTheGamesLettersUpTo78) {
    MapOverlays& o = *GetMapOverlays();
    // Key 0 opens the prompt without adding a letter. Its countdown of -1 keeps it open for as
    // long as the player types.
    TypeChatCharacter(0);
    EXPECT_EQ(o.main.shown, 1);
    EXPECT_EQ(o.placement, 1);
    EXPECT_EQ(o.main.countdown, -1);
    struct Case {
        int32_t key;
        const char* after;
    };
    // The rows build on each other: each key meets the text the row before left. 233 is taken as
    // one byte, while 200, 276 and 27 change nothing; 8 removes the last letter.
    const Case cases[] = {{'h', "h"},      {'i', "hi"},     {233, "hi\xE9"},
                          {200, "hi\xE9"}, {276, "hi\xE9"}, {27, "hi\xE9"},
                          {8, "hi"},       {' ', "hi "},    {126, "hi ~"}};
    for (const Case& c : cases) {
        TypeChatCharacter(c.key);
        EXPECT_EQ(std::string(o.chatText), c.after) << "key " << c.key;
        EXPECT_EQ(std::string(o.main.text), c.after) << "key " << c.key;
    }
    // Only four letters are left ("hi ~"), so six of the ten backspaces meet an empty line and
    // must not take the length below zero.
    for (int i = 0; i < 10; ++i) TypeChatCharacter(8);
    EXPECT_EQ(o.chatLength, 0);
    for (int i = 0; i < 100; ++i) TypeChatCharacter('x');
    EXPECT_EQ(o.chatLength, ChatMaxLength);
}

// Stands in for the chat's own handler and copies each payload it is given. The handler is a plain
// function without an object, so the copies live in a static list, which outlasts a test and has
// to be cleared before use.
struct SentChat {
    static std::vector<std::vector<uint8_t>>& Payloads() {
        static std::vector<std::vector<uint8_t>> payloads;
        return payloads;
    }
    static void Record(const NetMessageHeader&, const uint8_t* payload, size_t size) {
        Payloads().emplace_back(payload, payload + size);
    }
};

TEST_F(ScreenOverlays, AChatLineGoesToItsRecipientsAndASpaceIsNotSent) {
    SetNetCodeHandler(NetCodeChatLine, SentChat::Record);
    SentChat::Payloads().clear();
    // Side 0 (local) with side 1 (a person) and side 2 (computer) on team 1; side 3 a person on
    // team 2; side 4 a computer on team 2; side 5 out of the game.
    const uint16_t teams[6] = {1, 1, 1, 2, 2, 2};
    for (int side = 0; side < 6; ++side) GetSideRecord(side)->team = teams[side];
    SetSideComputerControlled(2, true);
    SetSideComputerControlled(4, true);
    SetSideOut(5, true);
    // Built once all the teams are set, since the alliances follow from them.
    BuildAllianceTable();

    TypeChatCharacter(' ');
    EXPECT_FALSE(SendChatLine(0));
    EXPECT_EQ(GetMapOverlays()->main.shown, 0) << "the prompt closes";
    EXPECT_FALSE(SendChatLine(0)) << "empty";
    EXPECT_TRUE(SentChat::Payloads().empty());

    struct Case {
        uint16_t mode;
        std::vector<uint8_t> recipients;
    };
    // One byte for each of the sides 0 to 6. Mode 0 marks them all, even computers and the side
    // that is out. Mode 1 keeps the persons on the sender's team (side 1, not computer side 2),
    // mode 2 those on the other team (side 3, not computer side 4). The sender and side 6 are
    // marked in each mode.
    const Case cases[] = {
        {0, {1, 1, 1, 1, 1, 1, 1}}, {1, {1, 1, 0, 0, 0, 0, 1}}, {2, {1, 0, 0, 1, 0, 0, 1}}};
    for (const Case& c : cases) {
        SentChat::Payloads().clear();
        // The prompt closed with the last send and is not opened with key 0 here; the first letter
        // is enough to start a new line.
        for (char ch : std::string("hello")) TypeChatCharacter(ch);
        ASSERT_TRUE(SendChatLine(c.mode));
        ASSERT_EQ(SentChat::Payloads().size(), 1u) << "mode " << c.mode;
        const std::vector<uint8_t>& p = SentChat::Payloads()[0];
        ASSERT_EQ(p.size(), ChatPayloadSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data())), "hello");
        EXPECT_EQ(tess::bytes::LoadU16(p.data() + 80), 0);
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 82, p.begin() + 89), c.recipients)
            << "mode " << c.mode;
        EXPECT_EQ(GetMapOverlays()->chatLength, 0);
    }
    // Takes the recorder out again, so that a later 290 reaches the chat's own handler.
    InstallChatHandler();
}

// Dispatches a 290 as if the machine in `sender` had sent it (-1: posted here).
void Deliver(int sender, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message(NetHeaderSize + payload.size());
    NetMessageHeader header;
    header.code = NetCodeChatLine;
    WriteNetHeader(message.data(), header);
    std::copy(payload.begin(), payload.end(), message.begin() + NetHeaderSize);
    NetDelivery delivery;
    delivery.fromNetwork = true;
    delivery.senderSlot = sender;
    // No delivery record means the message was posted on this machine; otherwise the slot tells
    // the handler which machine it came from.
    GetMessagesState().delivery = sender >= 0 ? &delivery : nullptr;
    DispatchNetMessage(message.data(), message.size());
    // The record is a local of this function, so the pointer must not outlive the call.
    GetMessagesState().delivery = nullptr;
}

// Layout: 80 bytes of text, the sender's side as 16 bits at 80, then seven recipient bytes from 82
// to 88. Unused bytes are zero, so a shorter text ends in a zero, while one of 80 letters has no
// terminator. Side -1 is stored as 0xFFFF. `toLocal` sets the byte of side 0, the local player.
std::vector<uint8_t> ChatPayload(const std::string& text, int16_t side, uint8_t toLocal) {
    std::vector<uint8_t> p(ChatPayloadSize, 0);
    std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), 80), p.begin());
    tess::bytes::StoreU16(p.data() + 80, static_cast<uint16_t>(side));
    for (int i = 0; i < 7; ++i) p[82 + i] = 1;
    p[82 + 0] = toLocal;
    return p;
}

TEST_F(ScreenOverlays, ReceivedChatLinesFromTheRightMachineOnly) {
    struct Case {
        const char* name;
        int senderSlot;
        std::vector<uint8_t> payload;
        int line;  // the line it shows on, -1 none
        std::string text;
        bool dropped;
    };
    // A line from the network counts only if its side is the sender's slot, and it shows on the
    // line with that side's number. One not meant for this player is ignored without counting as a
    // drop. The unterminated text is cut so that ": " and 77 letters make the 79 a message holds.
    const Case cases[] = {
        {"posted here", -1, ChatPayload("me", 0, 1), 0, ": me", false},
        {"its own side", 1, ChatPayload("hi", 1, 1), 1, ": hi", false},
        {"another machine's side", 2, ChatPayload("hi", 1, 1), -1, "", true},
        {"the neutral side", 1, ChatPayload("hi", 6, 1), -1, "", true},
        {"a negative side", 1, ChatPayload("hi", -1, 1), -1, "", true},
        {"short", 1, std::vector<uint8_t>(89, 'a'), -1, "", true},
        {"not for this player", 3, ChatPayload("hi", 3, 0), -1, "", false},
        {"unterminated", 4, ChatPayload(std::string(80, 'x'), 4, 1), 4, ": " + std::string(77, 'x'),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still in this test, so a line shown by the case before would still be
        // up.
        for (int i = 0; i < MessageLineCount; ++i) HideScreenMessage(i);
        // The total keeps growing from case to case, so only the difference belongs to this one.
        const uint64_t before = GetMessagesState().drops.Total();
        Deliver(c.senderSlot, c.payload);
        EXPECT_EQ(GetMessagesState().drops.Total() - before, c.dropped ? 1u : 0u);
        for (int i = 0; i < MessageLineCount; ++i) {
            const ScreenMessage& line = GetMapOverlays()->lines[i];
            EXPECT_EQ(line.shown, i == c.line ? 1 : 0) << "line " << i;
            if (i == c.line) {
                EXPECT_EQ(std::string(line.text), c.text);
                EXPECT_EQ(line.countdown, 5 * MessageFramesPerSecond);
            }
        }
    }
}

TEST_F(ScreenOverlays, ASelectedUnitsQueuedOrdersShowAsAChainFromTheUnit) {
    Unit* unit = world_->AddUnit("AHSX", 0, 2, 2);
    OrderNode move;
    move.type = OrderMove;
    move.x = 10;
    move.y = 2;
    ASSERT_TRUE(OrderList_Append(unit->orders, move));
    move.x = 10;
    move.y = 12;
    ASSERT_TRUE(OrderList_Append(unit->orders, move));
    OrderNode wait;
    wait.type = OrderUnused;  // shows nothing
    ASSERT_TRUE(OrderList_Append(unit->orders, wait));
    LinkIntoSelection(unit);

    SetWaypointMarkersShown(1);
    ASSERT_TRUE(AreWaypointMarkersActive());
    AnimateWaypointMarkers();
    const MapOverlays& o = *GetMapOverlays();
    // Three orders but two segments: the unused one adds none and does not break the chain. Each
    // segment starts where the one before it ends, the first at the unit.
    ASSERT_EQ(o.segmentCount, 2);
    EXPECT_EQ(o.segments[0].fromX, unit->sprite->pixelX);
    EXPECT_EQ(o.segments[0].toX, 10 * 32 + 16);
    EXPECT_EQ(o.segments[1].fromX, o.segments[0].toX);
    EXPECT_EQ(o.segments[1].fromY, o.segments[0].toY);
    EXPECT_EQ(o.segments[1].toY, 12 * 24 + 12);
    EXPECT_EQ(o.segments[0].markerOnly, 0);
    // A dot of the line is pure green, and the end marker stands on the last cell.
    const int y = 2 * 24 + 12;
    // Searches the row through the middle of cell row 2, y 60, and stops at x 320 where cell 10
    // begins, so that only the line is counted and not its end.
    int green = 0;
    for (int x = unit->sprite->pixelX + 4; x < 10 * 32; ++x)
        green += fixture_.Pixel(0, x, y) == fixture_.Colour(0, 255, 0) ? 1 : 0;
    EXPECT_GE(green, 20);
    EXPECT_NE(fixture_.Pixel(0, 10 * 32 + 16, 12 * 24 + 12), background_);

    // Without the key they are changed once more, so that the frame lists their boxes.
    SetWaypointMarkersShown(0);
    EXPECT_TRUE(AreWaypointMarkersActive());
    AnimateWaypointMarkers();
    EXPECT_FALSE(AreWaypointMarkersActive());
    ClearSelectionList();
}

TEST_F(ScreenOverlays, AFlashShowsOnlyTheFirstOrderAsAMarkerFor500Ms) {
    tess::clock::ManualClock& clock = fixture_.clock();
    Unit* unit = world_->AddUnit("AHSX", 0, 2, 2);
    OrderNode move;
    move.type = OrderMove;
    // Three orders are queued, yet a flash may give just one segment, for the first.
    for (int i = 0; i < 3; ++i) {
        move.x = static_cast<uint16_t>(5 + i);
        move.y = 5;
        ASSERT_TRUE(OrderList_Append(unit->orders, move));
    }
    LinkIntoSelection(unit);
    FlashWaypointMarkers();
    AnimateWaypointMarkers();
    const MapOverlays& o = *GetMapOverlays();
    ASSERT_EQ(o.segmentCount, 1);
    EXPECT_EQ(o.segments[0].markerOnly, 1);
    // The limit itself is already over: at 499 ms the flash is still active, at 499 + 1 = 500 it
    // is gone.
    clock.Advance(499);
    AnimateWaypointMarkers();
    EXPECT_TRUE(AreWaypointMarkersActive());
    clock.Advance(1);
    AnimateWaypointMarkers();
    EXPECT_FALSE(AreWaypointMarkersActive());
    ClearSelectionList();
}

TEST_F(ScreenOverlays, TheBattleFrameTakesItsOverlaysOffBeforeItDrawsThemAgain) {
    MapView& v = *GetMapView();
    // With the origin unmoved and no redraw asked for, the frame has no cause to paint the whole
    // view anew. Such a repaint would cover whatever the overlays left behind and hide it from
    // this test.
    v.lastOriginX = v.originX;
    v.lastOriginY = v.originY;
    v.fullRedraw = 0;
    v.redrawPending = 0;
    Unit* hero = Hero(10, 12, 4);
    PlayerHeroEntry entry{0, hero->id, 0};
    StartUnitRings(1, &entry);
    SetScreenMessageText("Game paused", -1);
    ShowScreenMessage(2, 1, -1, -1);
    ASSERT_TRUE(RenderMapView(&v, 0, -1, -1, -1, -1));
    EXPECT_GT(Changed(240, 275, 640, 305), 1000) << "the box";
    EXPECT_GT(Changed(0, 306, 640, 480), 100) << "the ring below it";
    // 30 frames of 50 ms are 1.5 seconds, so the message runs out on the way and the ring is alone
    // when it is stopped.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(RenderMapView(&v, 0, -1, -1, -1, -1));
        fixture_.clock().Advance(50);
    }
    StopUnitRings();
    // The clock is not moved here: the ring's fade goes by frames, not by time.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(RenderMapView(&v, 0, -1, -1, -1, -1));
    EXPECT_EQ(Changed(0, 0, 640, 480), 0);
}

TEST_F(ScreenOverlays, EachKindOfOrderHasItsMarker) {
    Unit* target = world_->AddUnit("AHSX", 1, 12, 6);
    struct Case {
        int16_t order;
        bool withTarget;
        int16_t kind;  // 0: no marker
        int toX, toY, widen;
    };
    // Orders for a place end at the node's cell (8, 9), pixel (272, 228). An order on a target
    // ends at the target's cell and gives no marker when the target is not found. Orders carried
    // out on the spot end at the unit's own cell (2, 2), pixel (80, 60).
    const Case cases[] = {
        {OrderPatrolLeg, false, 4, 8 * 32 + 16, 9 * 24 + 12, 5},
        {OrderMove, false, 4, 8 * 32 + 16, 9 * 24 + 12, 5},
        {OrderQuestVisit, false, 4, 8 * 32 + 16, 9 * 24 + 12, 5},
        {OrderToBuild, false, 5, 8 * 32 + 16, 9 * 24 + 12, 5},
        {OrderActOnTarget, true, 6, 12 * 32 + 16, 6 * 24 + 12, 16},
        {OrderActOnTarget, false, 0, 0, 0, 0},
        {OrderTimedAction, false, 7, 2 * 32 + 16, 2 * 24 + 12, 16},
        {OrderHoldAbility, false, 7, 2 * 32 + 16, 2 * 24 + 12, 16},
        {OrderUnload, false, 17, 2 * 32 + 16, 2 * 24 + 12, 16},
        {OrderWait, false, 0, 0, 0, 0},
        {OrderCast, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order));
        Unit* unit = world_->AddUnit("AHSX", 0, 2, 2);
        ASSERT_NE(unit, nullptr);
        OrderNode node;
        node.type = c.order;
        node.x = 8;
        node.y = 9;
        // 9999 is the id of no unit in this world, which makes the target one that cannot be
        // found.
        node.targetId = c.withTarget ? target->id : 9999;
        node.targetOwner = c.withTarget ? target->owner : 1;
        ASSERT_TRUE(OrderList_Append(unit->orders, node));
        LinkIntoSelection(unit);
        CollectMarkerSegments();
        const MapOverlays& o = *GetMapOverlays();
        ASSERT_EQ(o.segmentCount, c.kind != 0 ? 1 : 0);
        if (c.kind != 0) {
            const MarkerSegment& s = o.segments[0];
            EXPECT_EQ(s.kind, c.kind);
            EXPECT_EQ(s.toX, c.toX);
            EXPECT_EQ(s.toY, c.toY);
            // The segment's box spans both ends, widened by the marker's margin. For a move from
            // (80, 60) to (272, 228) the left edge is 80 - 5 = 75 and the bottom 228 + 5 = 233.
            EXPECT_EQ(s.left, std::min(s.fromX, s.toX) - c.widen);
            EXPECT_EQ(s.bottom, std::max(s.fromY, s.toY) + c.widen);
        }
        // The next case puts another unit on the same cell; this one would add its own segment if
        // it stayed selected.
        ClearSelectionList();
        OrderList_Clear(unit->orders);
    }

    // A building leads from its exit cell to its rally point; an enemy's selection shows nothing.
    world_->AddBuildingType("BBHX", 2, 2);
    Building* keep = world_->AddBuilding("BBHX", 0, 14, 14);
    ASSERT_NE(keep, nullptr);
    keep->SetRallyPoint(4, 16);
    LinkIntoSelection(keep);
    CollectMarkerSegments();
    ASSERT_EQ(GetMapOverlays()->segmentCount, 1);
    int ex = 0, ey = 0;
    // The exit cell is asked of the building, so the check holds wherever it lies around the 2 x 2
    // footprint.
    keep->GetBuildingExitCell(ex, ey);
    EXPECT_EQ(GetMapOverlays()->segments[0].fromX, ex * 32 + 16);
    EXPECT_EQ(GetMapOverlays()->segments[0].toX, 4 * 32 + 16);
    EXPECT_EQ(GetMapOverlays()->segments[0].toY, 16 * 24 + 12);
    ClearSelectionList();
    LinkIntoSelection(target);
    CollectMarkerSegments();
    EXPECT_EQ(GetMapOverlays()->segmentCount, 0);
    ClearSelectionList();
}

TEST_F(ScreenOverlays, TheChatLineStopsBelow420PixelsInItsFont) {
    // Six outline fonts, the chat's (6) among them.
    std::string ini = "[FONTSYSTEM]\nNumFonts=6\n";
    for (int n = 1; n <= 6; ++n) {
        ini += "[FONT." + std::to_string(n) +
               "]\nPointSize=16\nBaseline=14\nColorRed=255\nFile=DejaVuSans.ttf\n";
    }
    std::ofstream(fixture_.Folder() + "/Font.ini") << ini;
    // Needs DejaVuSans.ttf in this system folder; without the file the test stops here.
    ASSERT_TRUE(
        GetFontManager().Load(fixture_.Folder() + "/Font.ini", "/usr/share/fonts/truetype/dejavu/"))
        << GetFontManager().LastError();
    for (int i = 0; i < ChatMaxLength; ++i) TypeChatCharacter('W');
    const MapOverlays& o = *GetMapOverlays();
    const std::string typed(o.chatText);
    EXPECT_LT(o.chatLength, ChatMaxLength) << "wide letters stop the line first";
    // The two checks fix the stopping point from both sides: the text taken is below the width
    // limit, and one more W would reach it.
    EXPECT_LT(GetTextWidth(MessageFont, typed.c_str()), ChatMaxWidth);
    EXPECT_GE(GetTextWidth(MessageFont, (typed + "W").c_str()), ChatMaxWidth);
    // A narrower letter is taken exactly when it still fits.
    const bool fits = GetTextWidth(MessageFont, (typed + ".").c_str()) < ChatMaxWidth;
    TypeChatCharacter('.');
    EXPECT_EQ(std::string(o.chatText), fits ? typed + "." : typed);
    // The font manager is shared, so the fonts are given back here to keep them out of other
    // tests.
    GetFontManager().Shutdown();
}

}  // namespace
