// The battle screen's routing and tick on a small world: a recording popup and mouse scheme, and
// recording bodies of the drawing, the key poll and the cut-scene (the test's objects come first
// on the link line and replace the game library's).
#include "battlescreen/screen/battle_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_types.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "messages/presence/player_presence.h"
#include "platform/bytes/bytes.h"
#include "scenario/cutscenes/cut_scene.h"
#include "terrain/grid/view_redraw.h"
#include "tests/world/world_builder.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

struct Recorder {
    int32_t victoryCondition = 0;
    int renders = 0;
    std::vector<uint16_t> polledKeys;
    bool cutScene = false;
    int cutScenesEnded = 0;
    int weatherTicks = 0;
};
Recorder rec;

}  // namespace

class CutScene;
bool RenderMapView(MapView*, int, int, int, int, int) {
    ++rec.renders;
    return true;
}
void PollBattleKeys(uint16_t key) {
    rec.polledKeys.push_back(key);
}
CutScene* GetCutScene() {
    static int scene = 0;
    return rec.cutScene ? reinterpret_cast<CutScene*>(&scene) : nullptr;
}
// The keys end the running cut-scene's current line.
void SkipCutSceneSpeech(CutScene* scene) {
    if (scene != nullptr && scene == GetCutScene()) ++rec.cutScenesEnded;
}
int32_t GetVictoryConditionNumber() {
    return rec.victoryCondition;
}
void RandomWeatherTick(uint32_t) {
    ++rec.weatherTicks;
}

namespace {

using world_test::WorldBuilder;

struct RecordingPopup : PopupDialog {
    RecordingPopup() : PopupDialog(10, 10, 0, 0) {}
    bool OnButtonDown(InterfaceEvent*) override { return Note(ev::Press); }
    bool OnButtonUp(InterfaceEvent*) override { return Note(ev::Click); }
    bool OnPointerMove(InterfaceEvent* e) override { return Note(e->code); }
    bool OnKey(InterfaceEvent*) override { return Note(5); }
    bool OnTick(InterfaceEvent*) override { return Note(9); }
    bool Note(uint32_t code) {
        seen.push_back(code);
        return claims;
    }
    std::vector<uint32_t> seen;
    bool claims = false;
};

// The scheme orders the unit it is given to select itself (kind 1), and records its calls.
std::vector<int32_t> schemeEvents;
WorldObject* schemeTarget = nullptr;
bool RecordingScheme(int32_t event, uint8_t, int32_t, int32_t, uint8_t, BattleCommand& command,
                     uint8_t seventh) {
    schemeEvents.push_back(event);
    EXPECT_EQ(seventh, 1);
    command.kind = 1;
    command.object = schemeTarget;
    return true;
}

class BattleScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        rec = {};
        schemeEvents.clear();
        view()->mapLoaded = 1;
        unit = world.AddUnit("AHSW", 0, 5, 5);
        schemeTarget = unit;
        GetBattleScreenState().mouseSchemeHandler = RecordingScheme;
        auto owned = std::make_unique<RecordingPopup>();
        popup = owned.get();
        EXPECT_EQ(SetMapCursorObject(view(), std::move(owned)), nullptr);
    }
    void TearDown() override {
        ClearMapCursorObject(view());
        ResetBattleScreenState();
    }
    MapView* view() { return GetMapView(); }
    void Send(uint32_t code, int32_t control = 0, uint32_t flags = 0) {
        InterfaceEvent e;
        e.code = code;
        e.controlId = control;
        e.flags = flags;
        e.x = 100;
        e.y = 100;
        BattleScreenHandler(&e);
    }

    WorldBuilder world;
    Unit* unit = nullptr;
    RecordingPopup* popup = nullptr;
};

TEST_F(BattleScreen, PointerEventsGoToThePopupFirstThenToTheSchemeWhileRunning) {
    popup->claims = true;
    Send(ev::Press);
    EXPECT_TRUE(schemeEvents.empty());
    EXPECT_FALSE(unit->IsSelected());

    popup->claims = false;
    for (uint32_t code : {1u, 2u, 3u, 4u}) Send(code);
    EXPECT_EQ(schemeEvents, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(unit->IsSelected()) << "the scheme's record was executed";

    // A halted game (a message box) hears the popup but gives no orders.
    ClearSelection();
    schemeEvents.clear();
    SetGameRunState(0);
    Send(ev::Press);
    EXPECT_TRUE(schemeEvents.empty());
    EXPECT_FALSE(unit->IsSelected());
}

TEST_F(BattleScreen, TheLogicSwitchStopsTheTickBeforeTheFirstFrameAndThePopup) {
    SetBattleLogicActive(0);
    for (int i = 0; i < 3; ++i) Send(9);
    EXPECT_EQ(IsBattleScreenStarted(), 0);
    EXPECT_EQ(rec.renders, 0);
    EXPECT_TRUE(popup->seen.empty());

    // On: the first tick prepares the first frame without drawing; the next ones draw.
    SetBattleLogicActive(1);
    Send(9);
    EXPECT_EQ(IsBattleScreenStarted(), 1);
    EXPECT_EQ(rec.renders, 0);
    EXPECT_EQ(popup->seen, (std::vector<uint32_t>{9}));
    Send(9);
    Send(9);
    EXPECT_EQ(rec.renders, 2);

    // Before a map is loaded there is no first frame; the tick after loading prepares it.
    SetBattleScreenStarted(0);
    view()->mapLoaded = 0;
    Send(9);
    EXPECT_EQ(IsBattleScreenStarted(), 0);
    view()->mapLoaded = 1;
    rec.renders = 0;
    Send(9);
    EXPECT_EQ(IsBattleScreenStarted(), 1);
    EXPECT_EQ(rec.renders, 0);
}

// The weather's reference time and its rolls count simulation steps: a second roll in one step
// made slow speeds drift twice as fast.
TEST_F(BattleScreen, EachRunningStepRollsTheRandomWeatherOnce) {
    SetBattleLogicActive(1);
    Send(9);  // the first frame
    rec.weatherTicks = 0;
    for (int i = 0; i < 3; ++i) Send(9);
    EXPECT_EQ(rec.weatherTicks, 3);
}

// While a cut-scene runs, the figure that talks is redrawn every tick (its mouth moves); with
// nobody talking the figure's place is left alone.
std::vector<std::array<int, 4>> redrawnRects;
TEST_F(BattleScreen, ACutSceneRedrawsItsTalkingFigureEveryTick) {
    ViewRedraw& redraw = GetViewRedraw();
    const ViewRedraw installed = redraw;
    redraw.addDirtyRect = [](TerrainView*, int x, int y, int width, int height, bool) {
        redrawnRects.push_back({x, y, width, height});
    };
    SetBattleLogicActive(1);
    Send(9);  // the first frame
    SetGameRunState(CutSceneRunState);
    MapSprite& figure = *unit->sprite;
    figure.UpdateDrawRect();
    ASSERT_GT(figure.drawRect.width, 0);
    const std::array<int, 4> figureRect{figure.drawRect.x, figure.drawRect.y, figure.drawRect.width,
                                        figure.drawRect.height};
    for (bool talking : {false, true, true}) {
        SCOPED_TRACE(talking);
        GetCutSceneState().talking = talking ? unit->sprite : nullptr;
        redrawnRects.clear();
        Send(9);
        const bool redrawn =
            std::find(redrawnRects.begin(), redrawnRects.end(), figureRect) != redrawnRects.end();
        EXPECT_EQ(redrawn, talking);
    }
    GetCutSceneState().talking = nullptr;
    SetGameRunState(2);
    redraw = installed;
}

TEST_F(BattleScreen, KeysDuringACutSceneOnlyEndItAndOtherwiseReachThePollInOrder) {
    rec.cutScene = true;
    for (int32_t key : {int32_t{'a'}, 274, 32, 13, 27}) Send(5, key);
    EXPECT_EQ(rec.cutScenesEnded, 3);
    EXPECT_TRUE(rec.polledKeys.empty());
    EXPECT_TRUE(popup->seen.empty());

    rec.cutScene = false;
    popup->claims = true;
    Send(5, 'a');
    EXPECT_TRUE(rec.polledKeys.empty()) << "the popup used the key";
    popup->claims = false;
    Send(5, 'b');
    SetGameRunState(0);
    Send(5, 'c');
    SetGameRunState(2);
    // The wheel over the battlefield steps through buildings as Shift+Tab and Tab.
    Send(20);
    Send(21);
    EXPECT_EQ(rec.polledKeys, (std::vector<uint16_t>{'b', 11, 9}));
}

TEST_F(BattleScreen, LettingShiftGoEndsAWaypointListWithAPatrolBackToTheAnchor) {
    SetBattleLogicActive(1);
    ASSERT_TRUE(unit->SelectObject(0));
    BattleScreenState& s = GetBattleScreenState();
    s.cursorMode = 4;
    s.waypointAnchorX = 5;
    s.waypointAnchorY = 5;
    s.waypointTable[0] = 12 | (9u << 16);
    s.waypointCount = 1;
    Send(9, 0, 8);  // Shift still held: nothing yet
    EXPECT_EQ(s.waypointCount, 1);
    Send(9);
    EXPECT_EQ(s.waypointCount, 0);
    EXPECT_EQ(s.cursorMode, 0);
    ASSERT_NE(unit->orders.head, nullptr);
}

// The counter shows the flags each side holds for condition 12, 65535 for sides out of the
// battle, and is hidden for a condition that counts nothing.
TEST_F(BattleScreen, TheVictoryCounterCountsEachActiveSidesFlags) {
    world.AddBuildingType("BMFL", 1, 1);
    for (int side : {0, 1}) GetSideRecord(side)->present = 1;
    world.AddBuilding("BMFL", 0, 10, 10);
    world.AddBuilding("BMFL", 0, 12, 10);
    world.AddBuilding("BMFL", 1, 20, 20);
    world.AddBuilding("BMFL", 1, 22, 20);
    world.AddBuilding("BMFL", 1, 24, 20);
    rec.victoryCondition = 12;
    UpdateVictoryCounter(1);
    ASSERT_EQ(view()->mapCounter.shown, 1);
    const std::array<int16_t, 6> expected{2, 3, -1, -1, -1, -1};
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(view()->mapCounter.values[side], expected[side]) << side;
    rec.victoryCondition = 3;
    UpdateVictoryCounter(1);
    EXPECT_EQ(view()->mapCounter.shown, 0);
}

TEST_F(BattleScreen, LeavingClosesTheScreenAndMarksTheCursorModeGone) {
    SetBattleLogicActive(1);
    GetBattleScreenState().battleScreenOpen = 1;
    LeaveBattleScreen();
    EXPECT_FALSE(IsBattleScreenOpen());
    EXPECT_EQ(IsBattleLogicActive(), 0);
    EXPECT_EQ(GetBattleScreenState().cursorMode, 65535);
}

// A second battle's ticks fall in the rhythm of a first one: the counters of the last battle's
// tick do not carry into the next.
TEST_F(BattleScreen, EnteringTheScreenStartsTheTicksRhythmsAfresh) {
    BattleScreenState& s = GetBattleScreenState();
    s.aiStepCounter = 7;
    s.spritePassPhase = 3;
    s.cutSceneSpritePhase = 2;
    s.statsBroadcastRounds = 2;
    s.occupancyCheckTicks = 150;
    s.victoryCounterRefreshTime = 99;
    EnterBattleScreen();
    EXPECT_EQ(s.aiStepCounter, 0);
    EXPECT_EQ(s.spritePassPhase, 0);
    EXPECT_EQ(s.cutSceneSpritePhase, 0);
    EXPECT_EQ(s.statsBroadcastRounds, 0);
    EXPECT_EQ(s.occupancyCheckTicks, 0);
    EXPECT_EQ(s.victoryCounterRefreshTime, 0u);
    LeaveBattleScreen();
}

TEST(BattleScreenValues, GammaLevelsAreClampedToZeroToFour) {
    const struct {
        int16_t level;
        uint16_t gamma;
    } cases[] = {{-3, 65535}, {0, 65535}, {1, 57344}, {4, 32771}, {9, 32771}};
    for (const auto& c : cases) EXPECT_EQ(GammaForLevel(c.level), c.gamma) << c.level;
}

TEST(BattleScreenValues, HeroItemAndReadyPayloadsByteForByte) {
    uint8_t item[164];
    for (int i = 0; i < 164; ++i) item[i] = static_cast<uint8_t>(i + 1);
    const auto p = BuildHeroItemPayload(item, 7, 0x11223344, 0x0506);
    ASSERT_EQ(p.size(), 184u);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[163], 164);
    EXPECT_EQ(tess::bytes::LoadU16(&p[164]), 0xFFFF);
    EXPECT_EQ(tess::bytes::LoadU16(&p[166]), 7);
    EXPECT_EQ(tess::bytes::LoadU32(&p[168]), 0x11223344u);
    for (int i = 172; i <= 180; ++i) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[181], 0x06);
    EXPECT_EQ(p[182], 0x05);
    EXPECT_EQ(p[183], 1);

    const auto ready = BuildBattleReadyPayload(3);
    EXPECT_EQ(ready[0], 3);
    EXPECT_EQ(ready[1], 0);
}

}  // namespace

namespace {

// The host's "all loaded" message ends the wait: the waiting box goes, and only then is the
// handshake done.
TEST_F(BattleScreen, TheAllLoadedMessageRemovesTheWaitingBox) {
    ClearPlayerSyncFlags();
    EXPECT_FALSE(IsBattleStartHandshakeDone());
    ASSERT_NE(GetMapCursorObject(view()), nullptr);
    HandleBattleStart({}, nullptr, 0);
    EXPECT_TRUE(IsBattleStartHandshakeDone());
    EXPECT_EQ(GetMapCursorObject(view()), nullptr);
    ClearPlayerSyncFlags();
}

}  // namespace
