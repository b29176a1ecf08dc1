// The on-map displays: resource counters, population, countdown, counter table and info box.

#include "map/displays/on_map_displays.h"

#include <algorithm>
#include <cstring>

#include "frame/clock/game_clock.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/requests/battle_scenario.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/tooltip_level.h"
#include "world/objects/object_map_links.h"
#include "world/sides/side_records.h"

namespace {

// Draws the small displays that lie over the map and keeps their state in the map view. Setters
// and invalidators list a display's box as dirty, and the draw methods later repaint the part of
// it inside the rectangle they are given. Coordinates are view pixels until the drawing calls add
// the view's screen position. MapTimerTick advances the countdown by the game clock and raises its
// event flag at the end, while RefreshMapCounter copies the scenario's side counters.
// InitOnMapDisplays has to run first, because it places the boxes of the timer, the counter table
// and the info box.
struct Point {
    int16_t x, y;
};
// Counter positions by layout (1..5) and screen width (800, 1024, 1280, 1600).
constexpr std::array<std::array<std::array<Point, 4>, 4>, 5> CounterPositions = {{
    {{{{{5, 30}, {5, 53}, {5, 76}, {5, 99}}},
      {{{5, 30}, {5, 53}, {5, 76}, {5, 99}}},
      {{{5, 30}, {5, 53}, {5, 76}, {5, 99}}},
      {{{5, 30}, {5, 53}, {5, 76}, {5, 99}}}}},
    {{{{{75, 5}, {130, 5}, {185, 5}, {240, 5}}},
      {{{75, 5}, {130, 5}, {185, 5}, {240, 5}}},
      {{{75, 5}, {130, 5}, {185, 5}, {240, 5}}},
      {{{75, 5}, {130, 5}, {185, 5}, {240, 5}}}}},
    {{{{{292, 5}, {347, 5}, {402, 5}, {457, 5}}},
      {{{404, 5}, {459, 5}, {514, 5}, {569, 5}}},
      {{{292, 5}, {347, 5}, {402, 5}, {457, 5}}},
      {{{292, 5}, {347, 5}, {402, 5}, {457, 5}}}}},
    {{{{{575, 5}, {630, 5}, {685, 5}, {740, 5}}},
      {{{799, 5}, {854, 5}, {909, 5}, {964, 5}}},
      {{{1055, 5}, {1110, 5}, {1165, 5}, {1220, 5}}},
      {{{1375, 5}, {1430, 5}, {1485, 5}, {1540, 5}}}}},
    {{{{{740, 5}, {740, 28}, {740, 51}, {740, 74}}},
      {{{964, 5}, {964, 28}, {964, 51}, {964, 74}}},
      {{{1220, 5}, {1220, 28}, {1220, 51}, {1220, 74}}},
      {{{1540, 5}, {1540, 28}, {1540, 51}, {1540, 74}}}}},
}};

// Counter k: its "ERIX" action and the side's resource it shows.
constexpr int CounterAction[4] = {0, 2, 1, 3};
// Read together with CounterAction by the same index, so the two tables have to be reordered as a
// pair: counter 1 shows metal with picture row 2.
constexpr int CounterResource[4] = {ResourceGold, ResourceMetal, ResourceStone, ResourceCrystal};
// Source columns of the info box icons, 17 pixels apart like the icon's width. Indexes 5 to 7
// repeat the column of index 3.
constexpr int InfoIconColumns[8] = {45, 62, 79, 96, 113, 96, 96, 96};
// DrawPopulationDisplay repeats this corner as plain numbers, so moving the box means changing
// both places.
constexpr DisplayBox PopulationBox{5, 5, 60, 20};
constexpr int32_t InfoIconPicture = 321;
constexpr int32_t InfoFont = 14;

// A width that is not listed, such as 1152, falls back to the column for 800.
int WidthColumn(int width) {
    if (width == 1600) return 3;
    if (width == 1280) return 2;
    if (width == 1024) return 1;
    return 0;
}

void List(MapView* view, const DisplayBox& b) {
    AddDirtyRect(view, b.x, b.y, b.width, b.height, true);
}

// The part of a box inside a rectangle; false when they do not overlap.
bool CutBox(const DisplayBox& b, int x, int y, int width, int height, DisplayBox& out) {
    const int left = std::max<int>(b.x, x), top = std::max<int>(b.y, y);
    const int right = std::min<int>(b.x + b.width, x + width);
    const int bottom = std::min<int>(b.y + b.height, y + height);
    // Right and bottom edges are exclusive, so boxes that merely touch do not overlap. The box 5,
    // 5, 60, 20 cut by 0, 0, 40, 100 leaves 5, 5, 35, 20.
    if (left >= right || top >= bottom) return false;
    out = {static_cast<int16_t>(left), static_cast<int16_t>(top),
           static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
    return true;
}

// The rectangle of a draw call: negative values take the view's.
void FillRect(const MapView* view, int& x, int& y, int& width, int& height) {
    // A negative start becomes 0 without shortening the given width or height.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (width < 0) width = view->viewWidth;
    if (height < 0) height = view->viewHeight;
}

// An interface frame clipped to a box (view pixels; the view sits at its own screen place).
void DrawFrame(const MapView* view, const char* code, int action, int frame, int x, int y,
               const DisplayBox& clip) {
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr) return;
    const uint16_t slot = manager->FindAnimation(tess::bytes::FourCC(code));
    // A set that is not found is skipped, so the other parts of a display are still drawn.
    if (slot == NoAnimationSlotFound) return;
    // The sets hold their pictures in rows of one sequence: the row is the action.
    manager->DrawAnimationFrame(slot, 0, -1, action, frame, view->viewX + x, view->viewY + y,
                                view->viewX + clip.x, view->viewY + clip.y, clip.width, clip.height,
                                -1, -1, -1);
}

// Digits of a value from the ones upwards, the ones digit at `onesX`, 7 pixels apart.
void DrawDigits(const MapView* view, int32_t value, int digits, int onesX, int y,
                const DisplayBox& clip) {
    // The value must not be negative, because the digit is used directly as the frame number. For
    // 407 with three digits, 7 lands at onesX, 0 at onesX - 7 and 4 at onesX - 14.
    for (int i = 0; i < digits; ++i) {
        DrawFrame(view, "ERNX", 0, value % 10, onesX - 7 * i, y, clip);
        value /= 10;
    }
}

MapView* View() {
    return GetMapView();
}

}  // namespace

// Zero and negative values count as one digit, so a zero stock still shows a 0.
int CountDigits(int32_t value) {
    int n = 1;
    for (int32_t v = value / 10; v > 0; v /= 10) ++n;
    return n;
}

void InitOnMapDisplays(MapView* view) {
    if (view == nullptr) return;
    const int16_t w = static_cast<int16_t>(view->screenWidth);
    view->mapTimer = MapTimer{};
    // On a screen 800 wide the timer and the counter table start at x 730 and leave 10 pixels to
    // the right edge. The table begins 10 pixels below the timer, so both fit at once.
    view->mapTimer.box = {static_cast<int16_t>(w - 70), 60, 60, 20};
    view->mapCounter = MapCounter{};
    view->mapCounter.box = {static_cast<int16_t>(w - 70), 90, 60, 125};
    view->infoBox = InfoBox{};
    view->infoBox.box = {static_cast<int16_t>(w / 2 - 330), 5, 500, 40};
    view->resourceCounterLayout = 4;
    // The counters use the table's 800 column until SetResourceCounterLayout stores the real
    // screen width.
    view->counterTableWidth = 800;
}

void MarkOnMapDisplaysDirty(MapView* view) {
    if (view == nullptr) return;
    // Layout 0 means that no resource counters are shown, so the loop ends at once.
    for (int k = 0; k < 4 && view->resourceCounterLayout != 0; ++k) {
        List(view, ResourceCounterBox(view, k));
    }
    List(view, PopulationBox);
    if (view->mapTimer.running) List(view, view->mapTimer.box);
    if (view->mapCounter.shown) List(view, view->mapCounter.box);
    if (view->infoBox.shown) List(view, view->infoBox.box);
}

DisplayBox ResourceCounterBox(const MapView* view, int counter) {
    // Layouts count from 1 while the table counts from 0, so layout 0 must not reach the lookup.
    // The empty box returned here draws nothing.
    if (view == nullptr || view->resourceCounterLayout < 1 || view->resourceCounterLayout > 5 ||
        counter < 0 || counter > 3) {
        return {};
    }
    const Point p = CounterPositions[view->resourceCounterLayout - 1]
                                    [WidthColumn(view->counterTableWidth)][counter];
    return {p.x, p.y, 50, 20};
}

int SetResourceCounterLayout(int layout) {
    MapView* view = View();
    if (view == nullptr) return 0;
    // Listed before and after the change, so the old places are cleared and the new ones painted.
    // Layout 0 lists nothing, so switching from 0 to 3 lists just the new places.
    InvalidateResourceCounters(-1);
    view->resourceCounterLayout = std::clamp(layout, 0, 5);
    view->counterTableWidth = view->screenWidth;
    InvalidateResourceCounters(-1);
    return 0;
}

// A negative index lists the four counters together.
void InvalidateResourceCounters(int counter) {
    MapView* view = View();
    if (view == nullptr || view->resourceCounterLayout == 0) return;
    for (int k = 0; k < 4; ++k) {
        if (counter < 0 || counter == k) List(view, ResourceCounterBox(view, k));
    }
}

void DrawResourceCounters(int x, int y, int width, int height) {
    MapView* view = View();
    if (!IsMapLoaded(view) || view->resourceCounterLayout == 0) return;
    FillRect(view, x, y, width, height);
    const int side = GetMapLocalSide();
    for (int k = 0; k < 4; ++k) {
        const DisplayBox box = ResourceCounterBox(view, k);
        DisplayBox clip;
        if (!CutBox(box, x, y, width, height, clip)) continue;
        DrawFrame(view, "ERIX", CounterAction[k], 0, box.x, box.y, clip);
        // The clamp keeps negative stocks away from DrawDigits and limits the number's length.
        const int32_t value = std::clamp<int32_t>(GetSideResourceStock(side, CounterResource[k]), 0,
                                                  MaxShownResource);
        const int n = CountDigits(value);
        // The ones digit moves right by half a pixel per digit, rounded down. With three digits
        // they stand at 20, 27 and 34 from the box's left edge.
        DrawDigits(view, value, n, box.x + 33 + n / 2, box.y + 5, clip);
    }
}

void InvalidatePopulationDisplay() {
    if (MapView* view = View()) List(view, PopulationBox);
}

void DrawPopulationDisplay(int x, int y, int width, int height) {
    MapView* view = View();
    if (GetBattleScenario().playMode() == 0 || !IsMapLoaded(view)) return;
    FillRect(view, x, y, width, height);
    DisplayBox clip;
    if (!CutBox(PopulationBox, x, y, width, height, clip)) return;
    DrawFrame(view, "ERIX", 8, 0, 5, 5, clip);
    uint32_t count = 0, limit = 0;
    GetLocalPopulation(count, limit);
    // The remainder keeps both numbers to three digits, the room on either side of the separator.
    const int32_t c = static_cast<int32_t>(count % 1000), l = static_cast<int32_t>(limit % 1000);
    const int n = CountDigits(c), m = CountDigits(l);
    // Half the number's width is added to the ones position, so the count stays centred near x 26.
    // One digit goes to 22, and two go to 19 and 26. The limit is centred the same way near x 54.
    DrawDigits(view, c, n, 5 + 14 + (7 * n) / 2, 10, clip);
    DrawFrame(view, "ERNX", 0, 10, 5 + 31, 10, clip);
    DrawDigits(view, l, m, 5 + 42 + (7 * m) / 2, 10, clip);
}

// --- countdown ------------------------------------------------------------------------------

void StartMapTimer(uint32_t seconds, int16_t eventFlag) {
    MapView* view = View();
    if (view == nullptr) return;
    MapTimer& t = view->mapTimer;
    t.running = 1;
    t.eventFlag = eventFlag;
    t.reference = GetGameClock();
    t.elapsed = 0;
    // The cap is applied before the multiplication, so the product in milliseconds stays bounded.
    // 90 seconds become 90000.
    t.duration = std::min(seconds, MaxMapTimerSeconds) * 1000;
    List(view, t.box);
}

void MapTimerTick() {
    MapView* view = View();
    if (view == nullptr || view->mapTimer.running == 0) return;
    MapTimer& t = view->mapTimer;
    const uint32_t now = GetGameClock();
    // Adding the step since the last tick, not the time since the start, lets ResyncMapTimerClock
    // drop a jump of the clock. The unsigned difference also stays right when the clock wraps
    // round.
    t.elapsed += now - t.reference;
    t.reference = now;
    // Listed before the end is checked, so the box is also cleared on the tick that stops the
    // timer.
    List(view, t.box);
    if (t.elapsed >= t.duration) {
        // The timer is stopped before the flag is set, so a timer started in answer to the flag
        // would not be stopped by this tick. Flag 0 is a real flag; negative values mean none.
        t.running = 0;
        if (t.eventFlag >= 0) GetBattleScenario().setEventFlag(t.eventFlag, 1);
    }
}

void ResyncMapTimerClock() {
    // The time since the last tick is left out of elapsed, so the countdown goes on from where it
    // stood.
    if (MapView* view = View()) view->mapTimer.reference = GetGameClock();
}

void InvalidateMapTimer() {
    MapView* view = View();
    if (view != nullptr && view->mapTimer.running) List(view, view->mapTimer.box);
}

bool IsMapTimerRunning() {
    const MapView* view = View();
    return view != nullptr && view->mapTimer.running != 0;
}
uint32_t GetMapTimerDuration() {
    const MapView* view = View();
    return view ? view->mapTimer.duration : 0;
}
uint32_t GetMapTimerElapsed() {
    const MapView* view = View();
    return view ? view->mapTimer.elapsed : 0;
}
void SetMapTimerDuration(uint32_t ms) {
    // Stored as given in milliseconds, without the cap that StartMapTimer applies. A running timer
    // meets the new value at its next tick.
    if (MapView* view = View()) view->mapTimer.duration = ms;
}
void SetMapTimerElapsed(uint32_t ms) {
    if (MapView* view = View()) view->mapTimer.elapsed = ms;
}
int16_t GetMapTimerEvent() {
    const MapView* view = View();
    return view ? view->mapTimer.eventFlag : int16_t{-1};
}
void SetMapTimerEvent(int16_t eventFlag) {
    if (MapView* view = View()) view->mapTimer.eventFlag = eventFlag;
}
void StopMapTimer() {
    MapView* view = View();
    if (view == nullptr || view->mapTimer.running == 0) return;
    // Has to come while the timer still counts as running elsewhere, so the area gets repainted
    // without it. Stopping does not raise the event flag, and the elapsed time stays readable.
    List(view, view->mapTimer.box);
    view->mapTimer.running = 0;
}

// Gives the frame numbers for minutes, separator (11) and seconds, with -1 for a blank. 125000 ms
// is 2 minutes and 5 seconds, which gives -1, 2, 11, 0, 5. Parts of a second are dropped, so 999
// ms reads 0:00. The minutes must stay below 100 for the first entry to be a single digit.
std::array<int, 5> MapTimerGlyphs(uint32_t remaining) {
    const uint32_t minutes = remaining / 60000;
    const uint32_t seconds = (remaining - minutes * 60000) / 1000;
    std::array<int, 5> g = {static_cast<int>(minutes / 10), static_cast<int>(minutes % 10), 11,
                            static_cast<int>(seconds / 10), static_cast<int>(seconds % 10)};
    if (g[0] == 0) g[0] = -1;
    return g;
}

void DrawMapTimer(int x, int y, int width, int height) {
    MapView* view = View();
    if (view == nullptr || view->mapTimer.running == 0) return;
    FillRect(view, x, y, width, height);
    const MapTimer& t = view->mapTimer;
    DisplayBox clip;
    if (!CutBox(t.box, x, y, width, height, clip)) return;
    DrawFrame(view, "ERIX", 9, 0, t.box.x, t.box.y, clip);
    // Both values are unsigned, so subtracting after the end has passed would wrap to a huge time.
    const uint32_t remaining = t.duration > t.elapsed ? t.duration - t.elapsed : 0;
    const std::array<int, 5> glyphs = MapTimerGlyphs(remaining);
    for (int g = 0; g < 5; ++g) {
        if (glyphs[g] < 0) continue;
        // Five glyphs 8 pixels apart take 40 pixels, so starting 20 left of the middle centres
        // them.
        DrawFrame(view, "ERNX", 0, glyphs[g], t.box.x + t.box.width / 2 - 20 + 8 * g, t.box.y + 5,
                  clip);
    }
}

// --- counter table --------------------------------------------------------------------------

void ShowMapCounter(uint8_t shown) {
    // Changes the flag alone: the box is not listed and the follow flag stays as it was.
    if (MapView* view = View()) view->mapCounter.shown = shown;
}

void SetMapCounter(const int16_t values[MapCounterSlots]) {
    MapView* view = View();
    if (view == nullptr) return;
    // The caller's array must hold MapCounterSlots values. A negative value hides its row.
    std::copy_n(values, MapCounterSlots, view->mapCounter.values.begin());
    List(view, view->mapCounter.box);
}

void RefreshMapCounter() {
    MapView* view = View();
    if (view == nullptr) return;
    MapCounter& c = view->mapCounter;
    // A table that is shown without the follow flag holds values set by hand, so the scenario's
    // counters must not overwrite it.
    if (c.shown && !c.follow) return;
    bool copied = false;
    for (int side = 0; side < MapCounterSlots; ++side) {
        int16_t value = 0;
        if (!IsSidePresent(side) || !GetBattleScenario().sideCounter(side, value)) continue;
        if (c.values[side] != value) view->fullRedraw = 1;
        c.values[side] = value;
        copied = true;
    }
    // The first side with a counter brings the table up and makes it follow. When no present side
    // has one any more, it is hidden again.
    if (!c.shown && copied) {
        c.shown = 1;
        c.follow = 1;
        view->fullRedraw = 1;
    } else if (c.shown && !copied) {
        c.shown = 0;
        view->fullRedraw = 1;
    }
}

void InvalidateMapCounter() {
    MapView* view = View();
    if (view != nullptr && view->mapCounter.shown) List(view, view->mapCounter.box);
}

void SaveMapCounter(uint8_t record[MapCounterRecordSize]) {
    const MapView* view = View();
    // Without a view a default table is written, so the record is still filled completely.
    const MapCounter c = view ? view->mapCounter : MapCounter{};
    tess::bytes::ByteWriter w;
    w.U8(c.shown);
    w.U8(c.follow);
    for (int16_t v : c.values) w.I16(v);
    // MapCounterRecordSize has to equal the two flag bytes plus two bytes per slot, or the copy
    // does not match the buffer. LoadMapCounter reads in the same order, so a change here needs
    // the same one there.
    std::memcpy(record, w.Buffer().data(), MapCounterRecordSize);
}

void LoadMapCounter(const uint8_t record[MapCounterRecordSize]) {
    MapView* view = View();
    if (view == nullptr) return;
    tess::bytes::ByteReader r(record, MapCounterRecordSize, "map counter");
    MapCounter& c = view->mapCounter;
    c.shown = r.U8("shown flag");
    c.follow = r.U8("follow flag");
    for (int16_t& v : c.values) v = r.I16("counter value");
}

void DrawMapCounter(int x, int y, int width, int height) {
    MapView* view = View();
    if (view == nullptr || view->mapCounter.shown == 0) return;
    FillRect(view, x, y, width, height);
    const MapCounter& c = view->mapCounter;
    DisplayBox clip;
    if (!CutBox(c.box, x, y, width, height, clip)) return;
    int rowY = c.box.y;
    for (int k = 0; k < MapCounterSlots; ++k) {
        int16_t ignored = 0;
        // A following table also leaves out sides whose counter has gone, even though their last
        // value is still stored.
        if (c.values[k] < 0 || (c.follow && !GetBattleScenario().sideCounter(k, ignored))) continue;
        const SideRecord* side = GetSideRecord(k);
        DrawFrame(view, "ERIX", (side ? side->colour : 0) + 10, 0, c.box.x, rowY, clip);
        const int value = std::min<int>(c.values[k], MaxShownCounter);
        const int digits[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
        bool leading = true;
        for (int g = 0; g < 4; ++g) {
            // Leading zeros are skipped, but the last digit is drawn even for 0. For 305 the
            // digits are 0, 3, 0, 5: the first is dropped, and the inner zero stays because
            // leading is already false.
            if (leading && digits[g] == 0 && g < 3) continue;
            leading = false;
            DrawFrame(view, "ERNX", 0, digits[g], c.box.x + 24 + 8 * g, rowY + 5, clip);
        }
        // Moves on for drawn rows alone, so hidden sides leave no gaps.
        rowY += 21;
    }
}

// --- info box -------------------------------------------------------------------------------

void ShowInfoBox(uint16_t id, const char* line1, const char* line2, const char* line3,
                 const char* line4, const char* line5, int16_t iconFlag, int16_t iconIndex) {
    MapView* view = View();
    if (view == nullptr) return;
    InfoBox& b = view->infoBox;
    b.shown = 1;
    b.id = id;
    const char* lines[InfoBoxLines] = {line1, line2, line3, line4, line5};
    for (int i = 0; i < InfoBoxLines; ++i) {
        // A null line becomes empty text, and long ones are cut to one character below the line
        // size.
        b.lines[i] = lines[i] ? std::string(lines[i]).substr(0, InfoBoxLineSize - 1) : "";
    }
    b.iconFlag = iconFlag;
    b.iconIndex = iconIndex;
    b.label =
        std::string(GetString(InfoBoxLabelString, nullptr, 0)).substr(0, InfoBoxLabelSize - 1);
    Display* display = GetDisplay();
    // Measured once here, because DrawInfoBox sets the icon and the third line to the right of the
    // label.
    const int32_t width = display ? display->GetTextWidth(InfoFont, b.label.c_str()) : 0;
    b.labelWidth = static_cast<int16_t>(std::max(width, 0));
    // At a tooltip level below 2 this call clears the shown flag again, so the texts are stored
    // but the box stays hidden.
    InvalidateInfoBox();
}

void HideInfoBoxLater() {
    InvalidateInfoBox();
    MapView* view = View();
    uint32_t& closing = GetMapState().infoBoxCloseTime;
    // A deadline that is already running is kept, so repeated calls do not put off the closing.
    if (view != nullptr && view->infoBox.shown && closing == 0) {
        closing = tess::clock::TimeGetTime() + InfoBoxCloseDelay;
        // Zero stands for no deadline, so a sum that wraps to exactly 0 is moved on by one
        // millisecond.
        if (closing == 0) closing = 1;
    }
}

void InvalidateInfoBox() {
    MapView* view = View();
    if (view == nullptr) return;
    if (GetTooltipLevel() >= 2) {
        List(view, view->infoBox.box);
    } else {
        view->infoBox.shown = 0;
    }
}

void DrawInfoBox(int x, int y, int width, int height) {
    MapView* view = View();
    if (view == nullptr) return;
    InfoBox& b = view->infoBox;
    if (GetTooltipLevel() < 2 || GetBattleScenario().playMode() == 0) {
        b.shown = 0;
        return;
    }
    FillRect(view, x, y, width, height);
    uint32_t& closing = GetMapState().infoBoxCloseTime;
    // Checked before the clipping, so the box closes on time even when this draw does not touch
    // it.
    if (closing != 0 && tess::clock::TimeReached(tess::clock::TimeGetTime(), closing)) {
        closing = 0;
        b.shown = 0;
    }
    DisplayBox clip;
    if (!CutBox(b.box, x, y, width, height, clip)) return;
    // The background is drawn in play even when no text is shown; the check of the shown flag
    // comes after it.
    DrawFrame(view, "EMDH", 0, 0, b.box.x, b.box.y, clip);
    Display* display = GetDisplay();
    if (!b.shown || display == nullptr) return;
    const int ox = view->viewX, oy = view->viewY;
    display->SetClipRect(ox + clip.x, oy + clip.y, clip.width, clip.height);
    int tx = b.box.x + 5;
    display->DrawTextLeft(InfoFont, ox + tx, oy + b.box.y + 1, b.lines[0].c_str());
    display->DrawTextLeft(InfoFont, ox + tx, oy + b.box.y + 14, b.lines[1].c_str());
    display->DrawTextRight(InfoFont, ox + b.box.x + 500, oy + b.box.y + 14, b.lines[3].c_str());
    if (b.iconFlag) {
        display->DrawTextLeft(InfoFont, ox + tx, oy + b.box.y + 27, b.label.c_str());
        // The third line starts after the label and the icon. With the box at x 70 and a label 40
        // wide, tx goes from 75 to 117 for the icon and to 142 for the text. Without an icon it
        // stays at 75.
        tx += b.labelWidth + 2;
        // The clamp keeps a stray index inside the eight columns.
        const int column = InfoIconColumns[std::clamp<int>(b.iconIndex, 0, 7)];
        display->CopyPictureUnclipped(InfoIconPicture, column, 128, 17, 14, 0, ox + tx,
                                      oy + b.box.y + 26);
        tx += 25;
    }
    display->DrawTextLeft(InfoFont, ox + tx, oy + b.box.y + 27, b.lines[2].c_str());
    display->DrawTextRight(InfoFont, ox + b.box.x + 500, oy + b.box.y + 27, b.lines[4].c_str());
    display->SetClipRect(0, 0, 0, 0);
}
