/*
 * Runs an InterfaceSystem against the recording display and checks what it loads, draws and
 * reports. TestFile describes a small interface, BuildTables turns it into tables, and the fixture
 * opens screen 0 with a callback that stores each event. Tests then call the system directly or
 * send it window messages, and compare the stored events, the layers and the recorded drawing with
 * exact expected values. The stored events pile up until Heard or a clear empties them, so a test
 * clears them after its preparations. The tests of the file format and of the key codes need no
 * open screen and work without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "interface/windows/interface_drawing.h"
#include "platform/bytes/bytes.h"
#include "platform/window/window.h"
#include "sample/interface/sample_interface.h"
#include "tests/interface/interface_fixture.h"

namespace {

namespace w32 = tess::window;

// These ids are indexes into the windows that TestFile fills, and many tests write the same ids as
// plain numbers, so a window moved there has to be renumbered in the tests as well.
constexpr int32_t ButtonsWindow = 1;
constexpr int32_t ListWindow = 2;
constexpr int32_t EntryWindow = 3;
constexpr int32_t CloserWindow = 4;
constexpr int32_t OverlayWindow = 5;

// The windows the tests open: 1 buttons, 2 a list with its scroll bar, 3 text entries, 4 a
// button that closes its own window, 5 a button with the same hot key as window 1, 304 the text
// pop-up; the others are empty.
rsf::File TestFile() {
    rsf::File f;
    // Group 1 holds the captions and group 2 the tooltip: button 100 takes text 0 of group 1,
    // "Start", and its place in window 1 takes text 0 of group 2, "Tip".
    f.textGroups = {{"Zero"}, {"Start", "Quit"}, {"Tip"}};
    // The order counts: the test of corrupt files reaches list 200 as the definition at index 5,
    // counted from 0. Add new definitions at the end.
    f.definitions = {
        rsf::Button(100, 3, 50, 20, 7, 1, 0),
        rsf::Button(101, 1, 80, 20, 8, 1, 1),
        rsf::Button(102, 0, 50, 20, 8, -1, 0, 0, 7),
        rsf::Button(103, 5, 40, 40),
        rsf::Button(104, 4, 50, 20, 0, -1, 0, 'k'),
        rsf::List(200, 10, 100, 100, 20, 201),
        rsf::ScrollBar(201, 8, 16, 100, 0, 0, 1, true),
        rsf::TextEntry(300, 6, 200, 20, 10),
        rsf::TextEntry(301, 6, 60, 20, 3, 1, true, 0, 100, 302),
        rsf::ScrollBar(302, 8, 16, 60, 0, 0, 1),
        rsf::Button(400, 4, 50, 20),
        rsf::List(9021, 10, 10, 10, 20),
        rsf::Button(274, 5, 800, 600),
        rsf::Picture(21014, 25, 800, 600),
        rsf::Button(105, 0, 50, 20, 8, -1, 0, 'p', 9),
        rsf::Gauge(500, 20, 60, 5, 30),
    };
    // Ids 0 to 304 exist, which makes 305 the first unknown one. The windows left unfilled are
    // still valid and can be opened, and the tests of the window stack use those from 10 up.
    f.windows.resize(305);
    // Each row gives the control id, instance, x, y and depth, then the tooltip's group and text
    // if it has one. Button 102 stands here three times, as instances 0 to 2, and these form radio
    // group 7.
    f.windows[1].controls = {{100, 0, 10, 10, 1, 2, 0}, {101, 0, 10, 40, 1},  {102, 0, 10, 70, 1},
                             {102, 1, 70, 70, 1},       {102, 2, 130, 70, 1}, {103, 0, 200, 10, 1},
                             {104, 0, 10, 100, 1}};
    f.windows[2].controls = {{200, 0, 0, 0, 1}, {201, 0, 100, 0, 1}};
    // Entry 301 takes at most three characters and numbers from 0 to 100, and names scroll bar 302
    // as its partner, so an accepted number also becomes the value of the bar.
    f.windows[3].controls = {{300, 0, 0, 0, 1}, {301, 0, 0, 30, 1}, {302, 0, 60, 30, 1}};
    f.windows[3].keyEvents = 1;
    f.windows[4].controls = {{400, 0, 0, 0, 1}};
    f.windows[4].timerEvents = 1;
    f.windows[5].controls = {{104, 0, 0, 0, 1}};
    // The window's only control has instance number 3, so a test can tell the instance number from
    // the position in the list, which would be 0.
    f.windows[6].controls = {{105, 3, 0, 0, 1}};
    f.windows[7].controls = {{500, 0, 0, 0, 1}};
    f.windows[304].moveEvents = 1;
    f.windows[304].controls = {{9021, 0, 0, 0, 2}, {274, 0, 0, 0, 1}, {21014, 0, 0, 0, 3}};
    rsf::Screen screen;
    screen.backgroundKind = 2;
    screen.colours[0] = rsf::Rgb(10, 20, 30);
    screen.moveEvents = screen.timerEvents = screen.keyEvents = 1;
    // Two screens exist, so screen 2 is the first one that is refused. The second keeps its
    // default values, and the backdrop test changes it to suit its needs.
    f.screens = {screen, rsf::Screen{}};
    return f;
}

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InterfaceTables tables;
        InterfaceLoadError error;
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use ui
        // without checking it.
        ASSERT_TRUE(BuildTables(TestFile(), tables, error)) << error.detail;
        ui = std::make_unique<InterfaceSystem>(&g);
        ASSERT_TRUE(ui->InitWithTables(std::move(tables), nullptr));
        ASSERT_TRUE(ui->OpenScreen(0, Recorder(-1)));
    }
    InterfaceCallback Recorder(int32_t to) {
        return [this, to](InterfaceEvent* e) {
            // The event is copied, because the pointer belongs to the caller and the entry is read
            // long after the callback has returned.
            heard.push_back({to, *e});
            return 0;
        };
    }
    bool Open(int32_t w, int32_t x = 0, int32_t y = 0, int32_t depth = 100) {
        // The window's own id becomes the mark in the record, so an event "W5:..." came through
        // the callback of window 5.
        return ui->OpenWindow(w, x, y, depth, Recorder(w));
    }
    // "S11" for the screen, "W1:2/100" for window 1, event 2 of control 100.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const HeardEvent& h : heard) {
            // Only the code and the control id appear in the text. A test that cares about the
            // instance, value or flags reads the stored events itself, before this call empties
            // them.
            out.push_back(h.to < 0 ? "S" + std::to_string(h.e.code)
                                   : "W" + std::to_string(h.to) + ":" + std::to_string(h.e.code) +
                                         "/" + std::to_string(h.e.controlId));
        }
        heard.clear();
        return out;
    }
    void Message(uint32_t message, int32_t x, int32_t y, uint64_t keyState = 0) {
        ui->InterfaceInput(1, message, keyState, w32::MakeLParam(x, y));
    }
    void Click(int32_t x, int32_t y) {
        Message(w32::WM_LBUTTONDOWN, x, y, w32::MK_LBUTTON);
        // The release is sent without the button flag, as Windows reports the keys and buttons
        // still held after the change.
        Message(w32::WM_LBUTTONUP, x, y);
    }
    void Key(uint32_t vk) { ui->InterfaceInput(1, w32::WM_KEYDOWN, vk, 1); }
    void Char(char c) { ui->InterfaceInput(1, w32::WM_CHAR, static_cast<uint8_t>(c), 1); }
    void Tick() { ui->InterfaceInput(1, w32::WM_TIMER, InterfaceTimerId, 0); }
    std::vector<std::string> DrawControl(int32_t w, int32_t id, int32_t i) {
        g.drawn.clear();
        ControlInstance* c = ui->FindControl(w, id, i);
        // The window must be open: a closed control has layer -1, for which at() throws. The
        // position and the argument come from the layer, so the routine gets what was stored when
        // the layer was made.
        const FakeLayer& l = g.layers.at(c->layer);
        DrawControlRoutine(0, l.x, l.y, 0, 0, l.width, l.height, l.recipe.argument, nullptr);
        return g.drawn;
    }

    // Declared before ui, which is given its address: members are destroyed in reverse order, so
    // the display outlives the system that uses it.
    FakeGraphics g;
    std::unique_ptr<InterfaceSystem> ui;
    std::vector<HeardEvent> heard;
};

using V = std::vector<std::string>;

// --- the interface file ------------------------------------------------------------------------

TEST_F(InterfaceTest, LooksUpDefinitionsWindowsScreensAndTexts) {
    EXPECT_EQ(ui->FindControlDefinition(201)->ScrollMax(), 0);
    EXPECT_EQ(ui->FindControlDefinition(999), nullptr);
    EXPECT_EQ(ui->FindWindow(304)->controls.size(), 3u);
    EXPECT_EQ(ui->FindWindow(305), nullptr);
    EXPECT_EQ(ui->FindScreenDefinition(0)->backgroundKind, 2);
    EXPECT_EQ(ui->FindScreenDefinition(-1), nullptr);
    EXPECT_STREQ(ui->GetInterfaceText(1, 1), "Quit");
    EXPECT_EQ(ui->GetInterfaceText(1, 5), nullptr);
    EXPECT_EQ(ui->GetInterfaceText(9, 0), nullptr);
    // A caption of group 0 is a text; an instance tooltip of group 0 is none.
    EXPECT_STREQ(ui->FindControlDefinition(100)->caption, "Start");
    EXPECT_STREQ(ui->FindControl(1, 100, 0)->tooltip, "Tip");
    EXPECT_EQ(ui->FindControl(1, 101, 0)->tooltip, nullptr);
    EXPECT_EQ(ui->FindControl(1, 102, 2)->x, 130);
}

TEST(InterfaceFile, RefusesCorruptFilesWithCodeAndSubCode) {
    // The file begins with a header of 308 bytes, followed by definitions of 284 bytes each and
    // then the windows. Each case damages a single place in a copy of this good file, so the
    // sub-code can be blamed on that place.
    const std::vector<uint8_t> good = rsf::WriteInterfaceFile(TestFile());
    const size_t defs = TestFile().definitions.size();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code, sub;
    };
    std::vector<Case> cases;
    cases.push_back({"header of 307 bytes", {good.begin(), good.begin() + 307}, 6005, 0});
    auto magic = good;
    magic[0] = 'R';
    cases.push_back({"magic differs in case", magic, 6005, 1});
    // Three whole definitions remain while the header still announces sixteen, so reading stops at
    // the fourth.
    cases.push_back({"definition short", {good.begin(), good.begin() + 308 + 284 * 3}, 6005, 2});
    cases.push_back(
        {"window short", {good.begin(), good.begin() + 308 + 284 * defs + 100}, 6005, 3});
    auto many = good;
    many[308 + 284 * defs + 48] = 65;  // window 0 with 65 controls
    cases.push_back({"65 controls", many, 6005, 3});
    auto huge = good;
    // The count is stored low byte first at offset 36, so this changes its highest byte: 16
    // becomes 0x7F000010, over two thousand million. The answer must be the same as for a list
    // that is cut short.
    huge[36 + 3] = 0x7F;  // a definition count far beyond the file
    cases.push_back({"huge count", huge, 6005, 2});
    auto texts = good;
    texts[good.size() - 44 + 36] = 9;  // nine texts in the first group
    cases.push_back({"nine texts", texts, 6005, 6});
    auto rows = good;
    // Offset 220 inside definition 5 is the row height. The record is complete and only its value
    // is bad, yet it gets the same sub-code as a short definition.
    tess::bytes::StoreU32(rows.data() + 308 + 284 * 5 + 220, 0);  // list 200 with row height 0
    cases.push_back({"row height 0", rows, 6005, 2});
    for (const Case& c : cases) {
        InterfaceTables tables;
        InterfaceLoadError error;
        int32_t total = 0;
        EXPECT_FALSE(ParseInterfaceRecords(c.bytes.data(), c.bytes.size(), tables, total, error))
            << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_EQ(error.subCode, c.sub) << c.what;
        // A refusal must leave nothing half loaded, even when the damage comes after definitions
        // that were read without trouble.
        EXPECT_TRUE(tables.definitions.empty() && tables.windows.empty()) << c.what;
    }
}

TEST(InterfaceFile, CutsTextLines) {
    rsf::File f;
    f.textGroups = {{"a", "b", "c", "d", "e"}};
    const std::vector<uint8_t> bytes = rsf::WriteInterfaceFile(f);
    const std::string hundred(100, 'x');
    // The first nine characters of a line are skipped. "123456789Sword" gives "Sword", lines of
    // eight or nine characters give an empty text, the hundred x are cut to 70, and the last line
    // counts although no line end follows it.
    const std::string file = "123456789Sword\n12345678\n123456789\n" + std::string("123456789") +
                             hundred + "\r\n123456789Last";
    InterfaceTables tables;
    InterfaceLoadError error;
    int32_t total = 0;
    ASSERT_TRUE(ParseInterfaceRecords(bytes.data(), bytes.size(), tables, total, error));
    EXPECT_EQ(total, 5);
    ASSERT_TRUE(ApplyInterfaceTexts(file, tables, error));
    const V expected = {"Sword", "", "", std::string(70, 'x'), "Last"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(InterfaceText(tables, 0, k), expected[static_cast<size_t>(k)]);
    // One line short.
    ASSERT_TRUE(ParseInterfaceRecords(bytes.data(), bytes.size(), tables, total, error));
    EXPECT_FALSE(
        ApplyInterfaceTexts("123456789a\n123456789b\n123456789c\n123456789d\n", tables, error));
    EXPECT_EQ(error.code, 6007);
    EXPECT_EQ(error.subCode, 6);
}

TEST(InterfaceFile, SampleInterfaceOpensEveryWindowAndScreen) {
    InterfaceTables tables;
    InterfaceLoadError error;
    ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
    FakeGraphics g;
    InterfaceSystem ui(&g);
    ASSERT_TRUE(ui.InitWithTables(std::move(tables), nullptr));
    for (int32_t s : {0, 1, 6}) EXPECT_TRUE(ui.OpenScreen(s, nullptr)) << s;
    for (int32_t w : {SampleTestPageWindow, 16, 123, 126, 168, 252, 279, 304, 309, 323, 324, 325,
                      326, 327, 328}) {
        EXPECT_TRUE(ui.OpenWindow(w, 0, 0, 100, nullptr)) << w;
        EXPECT_TRUE(ui.CloseWindow(w)) << w;
    }
    constexpr int32_t Page = SampleTestPageWindow;
    // EXPECT_STREQ treats two null pointers as equal, so this checks that a closed window gives no
    // text at all, not an empty one.
    EXPECT_STREQ(ui.GetControlText(Page, 502, 0), nullptr);  // closed again
    ui.OpenWindow(Page, 200, 150, 100, nullptr);
    EXPECT_STREQ(ui.GetControlText(Page, 502, 0), "Interface test page");
    EXPECT_STREQ(ui.GetControlText(Page, 503, 0), "Press me");
}

// --- screens and windows -----------------------------------------------------------------------

TEST_F(InterfaceTest, ScreensAndWindowsOwnTheirLayers) {
    EXPECT_EQ(g.layers.size(), 2u);  // backdrop and top layer
    // A refused screen also closes the one that was open, which is why screen 0 has to be opened
    // again before the windows are tried.
    EXPECT_FALSE(ui->OpenScreen(2, nullptr));
    EXPECT_EQ(ui->ErrorCode(), 6006);
    EXPECT_EQ(ui->SubCode(), 2);
    EXPECT_FALSE(ui->IsScreenOpen());
    ASSERT_TRUE(ui->OpenScreen(0, Recorder(-1)));

    ASSERT_TRUE(Open(ButtonsWindow, 100, 50, 200));
    EXPECT_FALSE(Open(ButtonsWindow));
    // Window 1 has seven controls and each gets a layer of its own, on top of the two layers of
    // the screen.
    EXPECT_EQ(g.layers.size(), 2u + 7u);
    const FakeLayer& strip = g.layers.at(ui->FindControl(1, 100, 0)->layer);
    // The window's place and depth are added to those of the control: 100 + 10, 50 + 10 and 200 +
    // 1. The last 1 says that the layer is visible.
    EXPECT_EQ(FakeGraphics::Join({strip.x, strip.y, strip.depth, strip.visible}), "110 60 201 1");
    ASSERT_TRUE(ui->PlaceWindow(ButtonsWindow, 0, 0));
    EXPECT_EQ(g.layers.at(ui->FindControl(1, 100, 0)->layer).x, 10);
    ASSERT_TRUE(ui->CloseWindow(ButtonsWindow));
    EXPECT_EQ(g.layers.size(), 2u);
    // The control outlives its window in the tables, so its layer number has to be reset; an old
    // number would point at a layer that is gone.
    EXPECT_EQ(ui->FindControl(1, 100, 0)->layer, -1);
    EXPECT_FALSE(ui->CloseWindow(ButtonsWindow));

    // An empty window opens; 32 at most.
    for (int32_t w = 10; w < 42; ++w) ASSERT_TRUE(Open(w)) << w;
    // Ids 10 to 41 take the 32 places. Window 42 has a definition too, so only the limit can
    // refuse it.
    EXPECT_FALSE(Open(42));
    ui->CloseAllWindows();
    EXPECT_EQ(ui->OpenWindowCount(), 0);

    // The modal mark moves down with its window.
    Open(10), Open(11), Open(12);
    ui->MakeTopWindowModal();
    ui->CloseWindow(10);
    EXPECT_EQ(ui->GetTopWindowId(), 12);
    EXPECT_TRUE(ui->IsWindowModal(12));

    // Hiding with an effect but no time hides at once, and closes with the close flag.
    Open(ButtonsWindow);
    ASSERT_TRUE(ui->HideWindow(ButtonsWindow, 3, 0, true));
    EXPECT_FALSE(ui->IsWindowOpen(ButtonsWindow));
    EXPECT_EQ(g.layers.size(), 2u);
}

TEST_F(InterfaceTest, TextPopupStaysOnTheScreenArea) {
    ui->ShowTextPopup("A rather long first line of the popup, cut here\nSecond\nno end", 780, 100,
                      nullptr, 1, 2, 3);
    const ControlInstance* list = ui->FindControl(TextPopupWindow, TextPopupList, 0);
    // The third line has no line end after it and is dropped, which leaves two rows.
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->rows[0], "A rather long first line of the popup, ");
    // The longest row has 39 characters of 8 each, 312, and 20 more make a width of 332. From 780
    // the pop-up would run past the edge, so it moves left to 795 - 332 = 463, which keeps 5 free
    // on a screen 800 wide.
    EXPECT_EQ(ui->TextPopup().width, 39 * 8 + 20);
    EXPECT_EQ(ui->TextPopup().x, 795 - (39 * 8 + 20));
    EXPECT_EQ(list->x, 795 - (39 * 8 + 20));

    // On a wider screen the same place needs no move.
    g.width = 1024;
    g.height = 768;
    ui->ShowTextPopup("Short\nlines", 780, 650, nullptr, 1, 2, 3);
    EXPECT_EQ(ui->TextPopup().x, 780);
    EXPECT_EQ(ui->TextPopup().y, 650);
    ui->ShowTextPopup("Short\nlines", 1000, 760, nullptr, 1, 2, 3);
    // The same margin of 5 applies on both axes: 1024 - 5 = 1019 on the right and 768 - 5 = 763 at
    // the bottom.
    EXPECT_EQ(ui->TextPopup().x, 1019 - ui->TextPopup().width);
    EXPECT_EQ(ui->TextPopup().y, 763 - ui->TextPopup().height);
}

TEST_F(InterfaceTest, WindowsSlideFadeAndChangeDepth) {
    // Window 2: list 200 at (0,0) depth 1 and its scroll bar at (100,0) depth 1.
    auto layers = [&] {
        return std::pair{ui->FindControl(ListWindow, 200, 0)->layer,
                         ui->FindControl(ListWindow, 201, 0)->layer};
    };
    auto lastCalls = [&](size_t n) {
        return V(g.calls.end() - static_cast<std::ptrdiff_t>(n), g.calls.end());
    };
    ASSERT_TRUE(Open(ListWindow, 10, 20, 100));
    // The layer numbers can be read only while the window is open, and they are needed later to
    // recognise the recorded calls.
    auto [list, bar] = layers();
    const std::string l = std::to_string(list), b = std::to_string(bar);

    EXPECT_TRUE(ui->SetWindowDepth(ListWindow, 50));
    // The new depth of 50 is a base to which each control adds its own depth of 1, so the order
    // inside the window is kept.
    EXPECT_EQ(lastCalls(2), (V{"depth " + l + " 51", "depth " + b + " 51"}));
    EXPECT_TRUE(ui->SlideWindow(ListWindow, 100, 200, 300, false));
    // The target is the window's corner. The list lies at the corner and goes to 100, while the
    // bar lies 100 further right and goes to 200.
    EXPECT_EQ(lastCalls(2), (V{"glide " + l + " 100 200 300 0", "glide " + b + " 200 200 300 0"}));
    EXPECT_TRUE(ui->IsWindowOpen(ListWindow));

    EXPECT_TRUE(ui->HideWindow(ListWindow, 1, 800, false));
    EXPECT_EQ(lastCalls(2), (V{"hide " + l + " 1 800 0", "hide " + b + " 1 800 0"}));
    EXPECT_TRUE(ui->IsWindowOpen(ListWindow)) << "hidden, not closed";
    EXPECT_TRUE(ui->RevealWindow(ListWindow, 3, 400));
    EXPECT_EQ(lastCalls(2), (V{"show " + l + " 3 400", "show " + b + " 3 400"}));
    EXPECT_TRUE(ui->HideWindow(ListWindow, 1, 0, false));
    EXPECT_EQ(lastCalls(1), V{"hide " + b + " 0 0 0"}) << "no time, no effect";

    // Leaving with an effect: the layers are released at the end, the window is off the stack.
    EXPECT_TRUE(ui->HideWindow(ListWindow, 2, 500, true));
    // The last 1 asks the display to release the layer when the effect ends. The window gives up
    // its layer numbers at once, so it must not touch those layers afterwards.
    EXPECT_EQ(lastCalls(1), V{"hide " + b + " 2 500 1"});
    EXPECT_FALSE(ui->IsWindowOpen(ListWindow));
    EXPECT_EQ(ui->FindControl(ListWindow, 200, 0)->layer, -1);
    EXPECT_FALSE(ui->HideWindow(ListWindow, 0, 0, false)) << "a closed window";

    // Sliding away: same, with the glide releasing the layers.
    ASSERT_TRUE(Open(ListWindow));
    // Opening the window again makes new layers with new numbers, so the pair read at the start no
    // longer fits.
    std::tie(list, bar) = layers();
    EXPECT_TRUE(ui->SlideWindow(ListWindow, -300, 0, 200, true));
    EXPECT_EQ(lastCalls(1), V{"glide " + std::to_string(bar) + " -200 0 200 1"});
    EXPECT_FALSE(ui->IsWindowOpen(ListWindow));
    EXPECT_FALSE(ui->SlideWindow(ListWindow, 0, 0, 200, false));

    // An effect-less close closes at once.
    ASSERT_TRUE(Open(ListWindow));
    // The time of 300 does not matter here: without an effect there is nothing to wait for.
    EXPECT_TRUE(ui->HideWindow(ListWindow, 0, 300, true));
    EXPECT_FALSE(ui->IsWindowOpen(ListWindow));
}

TEST_F(InterfaceTest, ControlPositionAndDirtyMarks) {
    ASSERT_TRUE(Open(ListWindow, 10, 20));
    ControlInstance* bar = ui->FindControl(ListWindow, 201, 0);
    EXPECT_TRUE(ui->SetControlPosition(ListWindow, 201, 0, -1, 30, -1));
    EXPECT_EQ(bar->x, 100) << "-1 keeps";
    EXPECT_EQ(bar->y, 30);
    EXPECT_EQ(bar->depth, 1);
    EXPECT_TRUE(ui->SetControlPosition(ListWindow, 201, 0, 5, -1, 7));
    EXPECT_EQ(bar->x, 5);
    EXPECT_EQ(bar->y, 30);
    EXPECT_EQ(bar->depth, 7);
    EXPECT_FALSE(ui->SetControlPosition(ListWindow, 999, 0, 1, 1, 1));

    g.invalidated.clear();
    EXPECT_TRUE(ui->MarkWindowDirty(ListWindow));
    EXPECT_EQ(g.invalidated.size(), 2u);
    EXPECT_TRUE(ui->MarkControlDirty(ListWindow, 201, 0));
    EXPECT_EQ(g.invalidated.back(), bar->layer);
    ASSERT_TRUE(ui->CloseWindow(ListWindow));
    g.invalidated.clear();
    EXPECT_FALSE(ui->MarkWindowDirty(ListWindow));
    EXPECT_TRUE(ui->MarkControlDirty(ListWindow, 201, 0)) << "the control exists";
    EXPECT_TRUE(g.invalidated.empty()) << "but a closed window marks nothing";
}

TEST_F(InterfaceTest, ShortVerticalGaugeFillsByItsValue) {
    g.pictureWidth = 20;
    g.pictureHeight = 60;
    Open(7);
    // The filled height is the picture's height times the percentage, rounded down: 60 * 50 / 100
    // = 30, while 1 percent gives 0.6 and so 0. In that case no picture of zero height may be
    // drawn. The filled look is taken from the right half of the picture, from x 10.
    for (const auto& [value, filled] : {std::pair{50, 30}, {100, 60}, {1, 0}}) {
        ui->SetControlValue(7, 500, 0, value);
        const V drawn = DrawControl(7, 500, 0);
        const std::string part = "picture 5 10 0 10 " + std::to_string(filled) + " 0 0";
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), part), filled > 0 ? 1 : 0)
            << value << "%: " << testing::PrintToString(drawn);
    }
}

TEST_F(InterfaceTest, FallbackFontsApplyOnceAndHoldSixteenPairs) {
    for (const auto& pair : {std::pair{1, 5}, {3, 7}, {5, 2}, {8, 6}, {6, 2}, {7, 2}, {13, 14}})
        ui->DefineFontFallback(pair.first, pair.second);
    // Font 1 falls back to 5 and 5 falls back to 2, but a lookup takes one step only, so 1 gives 5
    // and not 2. A font without a pair gives itself.
    EXPECT_EQ(ui->GetFallbackFont(1), 5);
    EXPECT_EQ(ui->GetFallbackFont(5), 2);
    EXPECT_EQ(ui->GetFallbackFont(4), 4);
    // Seven pairs are there already and these nine, 100 to 108, make sixteen. The pair for font
    // 200 is the seventeenth and is ignored, so 200 gives itself.
    for (int32_t f = 100; f < 109; ++f) ui->DefineFontFallback(f, 1);  // fills the sixteen
    ui->DefineFontFallback(200, 1);
    EXPECT_EQ(ui->GetFallbackFont(108), 1);
    EXPECT_EQ(ui->GetFallbackFont(200), 200);
}

TEST_F(InterfaceTest, BackdropPictureFollowsTheDisplayWidth) {
    ScreenDefinition* s = ui->FindScreenDefinition(1);
    // The definition inside the loaded tables is changed directly, and each later OpenScreen call
    // reads it again.
    s->backgroundKind = 0;
    s->pictures = {11, 12, 13, 14};
    // The four pictures belong to the widths 640, 800, 1024 and 1280; a wider display, such as
    // 1600, takes the last one.
    for (const auto& [width, picture] :
         {std::pair{640, 11}, {800, 12}, {1024, 13}, {1280, 14}, {1600, 14}}) {
        g.width = width;
        ASSERT_TRUE(ui->OpenScreen(1, nullptr));
        EXPECT_EQ(g.layers.at(ui->BackgroundLayer()).recipe.picture, picture) << width;
    }
}

// --- controls ----------------------------------------------------------------------------------

TEST_F(InterfaceTest, ControlOperations) {
    Open(ButtonsWindow);
    g.invalidated.clear();
    EXPECT_TRUE(ui->SetControlState(1, 100, 0, -1));  // unchanged: nothing redrawn
    EXPECT_TRUE(g.invalidated.empty());
    // An unknown control gives state 3 instead of an error, so this answer alone does not prove
    // that the control exists.
    EXPECT_EQ(ui->GetControlState(1, 999, 0), 3);
    EXPECT_FALSE(ui->SetControlText(1, 100, 0, "x"));
    // A button's text has its own call, since SetControlText refuses a button. A longer text is
    // cut to 79 characters without a failure.
    EXPECT_TRUE(ui->SetButtonText(1, 100, 0, std::string(100, 'c').c_str()));
    EXPECT_EQ(std::string(ui->GetControlText(1, 100, 0)), std::string(79, 'c'));

    ui->SetControlValue(1, 102, 1, 1);
    // The call names the group and the chosen instance. It also clears the other buttons of the
    // group, so the 1 set on instance 1 just before has to go.
    ui->SelectRadioButton(1, 7, 2);
    EXPECT_EQ(FakeGraphics::Join({ui->GetControlValue(1, 102, 0), ui->GetControlValue(1, 102, 1),
                                  ui->GetControlValue(1, 102, 2)}),
              "0 0 1");
    EXPECT_EQ(ui->GetRadioButtonChoice(1, 7), 2);
    EXPECT_EQ(ui->GetRadioButtonChoice(1, 8), -1);

    ui->SetControlValue(1, 101, 0, 3);
    // The result is held between 0 and the limit that is passed in: 3 - 5 gives 0, and 98 + 5
    // further down gives 100.
    ui->AdjustControlValue(1, 101, 0, -5, 100);
    EXPECT_EQ(ui->GetControlValue(1, 101, 0), 0);
    ui->SetControlValue(1, 101, 0, 98);
    ui->AdjustControlValue(1, 101, 0, 5, 100);
    EXPECT_EQ(ui->GetControlValue(1, 101, 0), 100);

    // A check box with value 1 in state 2 shows frame 6.
    ui->SetControlValue(1, 101, 0, 1);
    ui->SetControlState(1, 101, 0, 2);
    // The frames lie one below another and are 20 high, so frame 6 starts at 6 * 20 = 120. The
    // last two numbers are the place of the control on the screen, 10 and 40.
    EXPECT_EQ(DrawControl(1, 101, 0).front(), "picture 8 0 120 20 20 10 40");
}

// The render thread draws the controls from their states: a state changes, and its layer is
// invalidated, under the display lock.
TEST_F(InterfaceTest, ControlAndListStatesChangeUnderTheDisplayLock) {
    Open(ButtonsWindow);
    Open(ListWindow);
    g.invalidated.clear();
    // Set back to zero after the windows are open, so that only the state changes below are
    // judged.
    g.invalidatedUnlocked = 0;
    ui->SetControlState(1, 101, 0, 2);
    ui->SetControlState(1, 100, 0, 1);
    ui->SetListState(2, 200, 0, 3);
    EXPECT_FALSE(g.invalidated.empty());
    EXPECT_EQ(g.invalidatedUnlocked, 0);
    // The lock must also be given back, or the render thread would wait for it forever.
    EXPECT_EQ(g.lockDepth, 0);
}

TEST_F(InterfaceTest, ListsAndScrollBarsStayLinked) {
    Open(ListWindow);
    ControlInstance* bar = ui->FindControl(2, 201, 0);
    EXPECT_EQ(bar->state, 3);
    for (int k = 0; k < 4; ++k) ui->AddListItem(2, 200, 0, "row");
    EXPECT_EQ(bar->state, 3);  // 80 is not more than 98
    ui->AddListItem(2, 200, 0, std::string(50, 'r').c_str());
    // Five rows of 20 need 100 and 98 can be seen, so the list can scroll by 2. Adding a row
    // updates the range of the linked bar and wakes it from state 3.
    EXPECT_EQ(FakeGraphics::Join({bar->def->ScrollMin(), bar->def->ScrollMax(),
                                  bar->def->ScrollStep(), bar->state}),
              "0 2 80 10");
    EXPECT_EQ(ui->FindControl(2, 200, 0)->rows[4].size(), 39u);
    EXPECT_EQ(ui->GetSelectedListText(2, 200, 0), nullptr);

    for (int k = 0; k < 5; ++k) ui->AddListItem(2, 200, 0, "more");
    struct Case {
        int32_t selection, offset;
    };
    // Ten rows are 200 high. Row 4 begins at 4 * 20 = 80 and is brought to the top. Row 7 begins
    // at 140, which is too close to the end, so the offset stops at 101.
    for (const Case c : {Case{7, 101}, Case{4, 80}, Case{0, 0}}) {
        ui->SetControlValue(2, 200, 0, c.selection);
        ui->ScrollListToSelection(2, 200, 0);
        EXPECT_EQ(ui->GetListScroll(2, 200, 0), c.offset) << c.selection;
    }
    // All rows fit: never a negative offset.
    ui->ClearList(2, 200, 0);
    ui->AddListItem(2, 200, 0, "one");
    ui->SetControlValue(2, 200, 0, 0);
    ui->ScrollListToSelection(2, 200, 0);
    EXPECT_EQ(ui->GetListScroll(2, 200, 0), 0);

    ui->SetScrollRange(2, 201, 0, 50, 10, -1);
    bar->value = 60;
    // The same range is set once more to show that a value outside it is pulled back: 60 becomes
    // 50. A step of -1 leaves the step to be worked out, which gives 4 for this range.
    ui->SetScrollRange(2, 201, 0, 50, 10, -1);
    EXPECT_EQ(FakeGraphics::Join({bar->def->ScrollMin(), bar->def->ScrollMax(),
                                  bar->def->ScrollStep(), bar->value}),
              "10 50 4 50");
    // The value corrects the state asked for. At the maximum of 50 a 0 turns into 11, and at 30,
    // between both ends, a 10 turns into 0.
    ui->SetScrollBarState(2, 201, 0, 0);
    EXPECT_EQ(bar->state, 11);
    bar->value = 30;
    ui->SetScrollBarState(2, 201, 0, 10);
    EXPECT_EQ(bar->state, 0);
}

TEST_F(InterfaceTest, HeldArrowRepeatsOnTimerSteps) {
    Open(ListWindow);
    for (int k = 0; k < 20; ++k) ui->AddListItem(2, 200, 0, "row");
    ControlInstance* bar = ui->FindControl(2, 201, 0);
    ui->SetScrollValue(2, 201, 0, 12);
    heard.clear();
    Message(w32::WM_LBUTTONDOWN, 105, 5, w32::MK_LBUTTON);  // the decrease arrow
    EXPECT_EQ(bar->state, 8);
    // A timer message carries no position, so the repeat asks the display where the pointer is; it
    // must lie on the arrow for the steps to go on.
    g.pointerX = 105;
    g.pointerY = 5;
    std::vector<int32_t> values;
    for (int k = 0; k < 4; ++k) {
        Tick();
        values.push_back(bar->value);
    }
    // Each tick takes off 5: 12, 7, 2, and then 0, because -3 is below the minimum. The press
    // itself changes nothing, and the list follows the bar.
    EXPECT_EQ(values, (std::vector<int32_t>{7, 2, 0, 0}));
    EXPECT_EQ(bar->state, 10);
    EXPECT_EQ(ui->GetListScroll(2, 200, 0), 0);
    // Off the arrow the repeat pauses; the release ends it.
    Message(w32::WM_LBUTTONUP, 105, 5);
    EXPECT_EQ(ui->Pointer().captured, nullptr);
}

// --- pointer dispatch --------------------------------------------------------------------------

TEST_F(InterfaceTest, PointerEventSequences) {
    Open(ButtonsWindow);
    for (int32_t id : {100, 101, 103}) ui->SetControlState(1, id, 0, 0);
    for (int32_t i : {0, 1, 2}) ui->SetControlState(1, 102, i, 0);
    heard.clear();

    // The steps run in order and each starts from the pointer position and hover state that the
    // one before it left, so they can not be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> act;
        V expected;
    };
    const std::vector<Step> steps = {
        {"backdrop press, move, tick, release",
         [&] {
             // The point 500, 500 lies outside all controls of window 1, so the press belongs to
             // the screen.
             Message(w32::WM_LBUTTONDOWN, 500, 500, w32::MK_LBUTTON);
             Message(w32::WM_MOUSEMOVE, 510, 500, w32::MK_LBUTTON);
             Tick();
             Message(w32::WM_LBUTTONUP, 510, 500);
         },
         {"S11", "S1", "S3", "S4", "S9", "S12", "S2"}},
        {"hover a button", [&] { Message(w32::WM_MOUSEMOVE, 15, 15); }, {"W1:18/100", "S10"}},
        {"click it",
         [&] { Click(15, 15); },
         {"S11", "W1:1/100", "S12", "W1:12/0", "W1:18/-1", "W1:2/100", "W1:18/100", "S10"}},
        {"press, leave, release elsewhere",
         [&] {
             Message(w32::WM_LBUTTONDOWN, 15, 15, w32::MK_LBUTTON);
             Message(w32::WM_MOUSEMOVE, 500, 500, w32::MK_LBUTTON);
             Message(w32::WM_LBUTTONUP, 500, 500);
         },
         {"S11", "W1:1/100", "S10", "S12", "W1:18/-1"}},
        {"check box",
         [&] { Click(15, 45); },
         {"S11", "W1:1/101", "S12", "W1:12/0", "W1:18/-1", "W1:16/101", "W1:18/101", "S10"}},
        {"hot area held and released elsewhere",
         [&] {
             Message(w32::WM_MOUSEMOVE, 500, 500);
             // Drops the events of leaving the check box, so the expected list starts with the
             // press.
             heard.clear();
             Message(w32::WM_LBUTTONDOWN, 210, 20, w32::MK_LBUTTON);
             Message(w32::WM_MOUSEMOVE, 215, 20, w32::MK_LBUTTON);
             Message(w32::WM_MOUSEMOVE, 500, 500, w32::MK_LBUTTON);
             // Button 103 gets its event 2 although the release comes elsewhere, whereas button
             // 100 in the earlier step got none.
             Message(w32::WM_LBUTTONUP, 500, 500);
         },
         {"S11", "W1:1/103", "W1:3/103", "S10", "S10", "S12", "W1:18/-1", "W1:2/103"}},
        {"right click, released off the button",
         [&] {
             // A right press that is released elsewhere still gives event 2 for button 100, unlike
             // a left press.
             Message(w32::WM_RBUTTONDOWN, 15, 15, w32::MK_RBUTTON);
             Message(w32::WM_RBUTTONUP, 500, 500);
         },
         {"S13", "W1:13/100", "W1:1/100", "S14", "W1:2/100"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Heard(), step.expected) << step.what;
    }
    // The looks of a press that leaves its button: 2, 1, then 0.
    ControlInstance* strip = ui->FindControl(1, 100, 0);
    Message(w32::WM_LBUTTONDOWN, 15, 15, w32::MK_LBUTTON);
    EXPECT_EQ(strip->state, 2);
    Message(w32::WM_MOUSEMOVE, 500, 500, w32::MK_LBUTTON);
    EXPECT_EQ(strip->state, 1);
    Message(w32::WM_LBUTTONUP, 500, 500);
    EXPECT_EQ(strip->state, 0);
}

TEST_F(InterfaceTest, OptionClickNamesTheGroupAndTheButtonsInstance) {
    Open(ButtonsWindow);
    Open(6, 300, 300);
    for (int32_t i : {0, 1, 2}) ui->SetControlState(1, 102, i, 0);
    ui->SetControlState(6, 105, 3, 0);
    heard.clear();
    Click(135, 75);
    Char('p');
    std::vector<InterfaceEvent> options;
    for (const HeardEvent& h : heard)
        if (h.e.code == ev::OptionClick) options.push_back(h.e);
    ASSERT_EQ(options.size(), 2u);
    // For an option the control id of the event is the radio group, 7, and not the button's id,
    // 102. Which button it was can be read only from the instance and the value.
    EXPECT_EQ(options[0].controlId, 7);
    EXPECT_EQ(options[0].instance, 2) << "the clicked button";
    EXPECT_EQ(options[0].value, 2);
    EXPECT_EQ(options[1].controlId, 9);
    EXPECT_EQ(options[1].instance, 3) << "the hot key's button";
    EXPECT_EQ(options[1].value, 3);
}

TEST_F(InterfaceTest, ModalWindowStopsThePointerSearch) {
    Open(ButtonsWindow);
    ui->SetControlState(1, 100, 0, 0);
    Open(10);
    ui->MakeTopWindowModal();
    heard.clear();
    // Button 100 lies under this point, but the empty modal window above it ends the search, so
    // the press counts as one on the backdrop.
    Message(w32::WM_LBUTTONDOWN, 15, 15, w32::MK_LBUTTON);
    EXPECT_EQ(Heard(), (V{"S11", "S1"}));
    EXPECT_EQ(ui->Pointer().backdropPressed, 1);
}

TEST_F(InterfaceTest, ListDoubleClickAndWheel) {
    Open(ListWindow, 300, 300);
    for (int k = 0; k < 20; ++k) ui->AddListItem(2, 200, 0, "row");
    heard.clear();
    Click(320, 325);
    // Windows sends this message in place of the second button press, so a double click is a
    // press, a release, this message and another release.
    Message(w32::WM_LBUTTONDBLCLK, 320, 325, w32::MK_LBUTTON);
    Message(w32::WM_LBUTTONUP, 320, 325);
    EXPECT_EQ(Heard(), (V{"S11", "W2:7/200", "S12", "W2:12/0", "S10", "S11", "W2:8/200", "S12",
                          "W2:12/0", "S10"}));
    // The list begins at y 300, so the click is 25 down in it, and with rows of 20 that is row 1.
    EXPECT_EQ(ui->GetControlValue(2, 200, 0), 1);

    // The wheel's movement sits in the high half of the first parameter as a signed 16-bit number.
    // The cast keeps the sign bits of -120 from spreading over the rest.
    const uint64_t forward = static_cast<uint64_t>(static_cast<uint16_t>(120)) << 16;
    const uint64_t backward = static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16;
    EXPECT_EQ(ui->InterfaceInput(1, w32::WM_MOUSEWHEEL, forward, w32::MakeLParam(320, 325)), 1);
    // The list is at its top already, so turning forward must not make the offset negative. One
    // notch back then scrolls by 15, and the bar follows.
    EXPECT_EQ(ui->GetListScroll(2, 200, 0), 0);
    ui->InterfaceInput(1, w32::WM_MOUSEWHEEL, backward, w32::MakeLParam(320, 325));
    EXPECT_EQ(ui->GetListScroll(2, 200, 0), 15);
    EXPECT_EQ(ui->FindControl(2, 201, 0)->value, 15);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(InterfaceTest, CallbackMayCloseItsOwnWindow) {
    int clicks = 0;
    ui->OpenWindow(CloserWindow, 0, 0, 100, [&](InterfaceEvent* e) {
        if (e->code == ev::Click) {
            ++clicks;
            ui->CloseWindow(CloserWindow);
            // The new window may take the place of the one just closed while the click is still
            // being handled. Code that went on with the old place after the callback would then
            // act on the wrong window.
            ui->OpenWindow(ButtonsWindow, 0, 0, 50, nullptr);  // reuses the freed place
        }
        if (e->code == ev::Tick) ui->CloseWindow(CloserWindow);
        return 0;
    });
    ui->SetControlState(CloserWindow, 400, 0, 0);
    Message(w32::WM_MOUSEMOVE, 5, 5);
    Click(5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui->IsWindowOpen(CloserWindow));
    // A control of the closed window must not stay noted as pressed, or the next release would be
    // sent to it.
    EXPECT_EQ(ui->Pointer().pressed, nullptr);
    EXPECT_EQ(ui->FindControl(CloserWindow, 400, 0)->layer, -1);
    // A tick that closes the window in the middle of the tick round.
    ui->CloseAllWindows();
    ui->OpenWindow(CloserWindow, 0, 0, 100, [&](InterfaceEvent*) {
        ui->CloseWindow(CloserWindow);
        return 0;
    });
    // TestFile turns timer events on for window 4, so this tick reaches the callback that closes
    // the window during the round.
    Tick();
    EXPECT_FALSE(ui->IsWindowOpen(CloserWindow));
}

// --- keyboard ----------------------------------------------------------------------------------

TEST(InterfaceKeys, VirtualKeysBecomeKeyCodes) {
    struct Case {
        uint32_t vk, mods;
        int32_t code;
    };
    // Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+M is 13 like Return and
    // Ctrl+H is 8 like Backspace. Plain letters, digits and the space bar give no code here,
    // because they arrive as typed characters.
    const Case cases[] = {
        {w32::VK_RETURN, 0, 13},
        {w32::VK_RETURN, RawShift, -1},
        {w32::VK_RETURN, RawCtrl | RawShift, -2},
        {w32::VK_TAB, RawShift, 11},
        {w32::VK_TAB, RawCtrl, 310},
        {w32::VK_TAB, RawCtrl | RawShift, 311},
        {w32::VK_ESCAPE, 0, 27},
        {w32::VK_SHIFT, RawShift, 16},
        {w32::VK_UP, 0, 256},
        {w32::VK_END, 0, 265},
        {w32::VK_F1 + 11, 0, 277},
        {w32::VK_NUMPAD0 + 7, 0, 507},
        {'M', RawCtrl, 13},
        {'H', RawCtrl, 8},
        {'A', RawAlt, 465},
        {'Z', RawCtrl | RawAlt, 426},
        {'3', RawCtrl, 303},
        {'3', RawAlt, 451},
        {'3', RawCtrl | RawAlt, 703},
        {'A', 0, NoKeyCode},
        {'3', RawShift, NoKeyCode},
        {w32::VK_SPACE, 0, NoKeyCode},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeForVirtualKey(c.vk, c.mods), c.code) << c.vk;
}

TEST_F(InterfaceTest, KeysRouteToEntryScrollBarsHotKeysAndWindows) {
    Open(ButtonsWindow);
    Open(OverlayWindow);
    heard.clear();
    Char('k');  // the same hot key in two windows
    EXPECT_EQ(Heard(), (V{"W1:2/104", "W5:2/104"}));
    Char('q');  // no hot key: the screen, then windows asking for keys (none)
    EXPECT_EQ(Heard(), (V{"S5"}));
    ui->InterfaceInput(1, w32::WM_KEYDOWN, w32::VK_CONTROL, 1);
    Char('q');  // typed with Ctrl alone: dropped
    Key('Q');   // but the key-down code reaches the routing
    ui->InterfaceInput(1, w32::WM_KEYUP, w32::VK_CONTROL, 1);
    // Q is the 17th letter, so with Ctrl it has code 17. Had the typed 'q' got through as well,
    // there would be a third event.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].e.controlId, 17);
    EXPECT_EQ(heard[1].e.controlId, 17);
    heard.clear();

    Open(EntryWindow);
    ui->SetEditState(3, 301, 0, 0);
    ui->SetEditText(3, 301, 0, "10");
    heard.clear();
    Click(5, 35);  // the numeric entry takes the focus, its text selected
    ASSERT_EQ(ui->FocusedEntry(), ui->FindControl(3, 301, 0));
    Key(w32::VK_RIGHT);  // a key that ends the selection: what follows is added
    // Each character is tried on the whole number before it is accepted: "105" is over 100 and
    // refused, while the 0 typed next gives "100", which is just allowed.
    Char('5');           // 105 is out of range
    EXPECT_STREQ(ui->GetControlText(3, 301, 0), "10");
    Char('0');
    EXPECT_STREQ(ui->GetControlText(3, 301, 0), "100");
    EXPECT_EQ(ui->FindControl(3, 302, 0)->value, 100);
    Char('1');  // the entry is full: no event
    Key(w32::VK_BACK);
    Key(w32::VK_BACK);
    Char('-');
    EXPECT_STREQ(ui->GetControlText(3, 301, 0), "-");
    Key(w32::VK_RETURN);  // restores the saved text and commits
    EXPECT_STREQ(ui->GetControlText(3, 301, 0), "10");
    EXPECT_EQ(ui->FocusedEntry(), nullptr);
    // Packs the key and its flags into one number: '5' is 53 with flags 0, giving 530, and Return
    // is 13 with flag 1, giving 131. The refused 5 is reported all the same, but the 1 typed into
    // the full entry is missing.
    std::vector<int32_t> entryKeys;
    for (const HeardEvent& h : heard)
        if (h.e.code == ev::EntryKey)
            entryKeys.push_back(h.e.value * 10 + static_cast<int32_t>(h.e.flags));
    EXPECT_EQ(entryKeys, (std::vector<int32_t>{2590, 530, 480, 80, 80, 450, 131}));
    heard.clear();

    // A text entry: its length limit, Backspace, Home, Escape.
    ui->SetEditState(3, 300, 0, 0);
    ui->SetEditFocus(3, 300, 0, 1);
    // Twelve letters are typed into an entry that holds ten, so k and l are lost.
    for (char c : std::string("abcdefghijkl")) Char(c);
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "abcdefghij");
    Key(w32::VK_BACK);
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "abcdefghi");
    // Home empties the whole entry; it does not move a caret to the start.
    Key(w32::VK_HOME);
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "");
    Key(w32::VK_ESCAPE);
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "");
    EXPECT_EQ(ui->FocusedEntry(), nullptr);
    // Text set by the program is refused whole when it is too long or out of range, whereas typing
    // stops at the limit and keeps what came before.
    EXPECT_FALSE(ui->SetEditText(3, 300, 0, std::string(11, 'x').c_str()));
    EXPECT_TRUE(ui->SetEditText(3, 300, 0, std::string(10, 'x').c_str()));
    EXPECT_FALSE(ui->SetEditText(3, 301, 0, "150"));
    ui->SetEditMasked(3, 300, 0, 1);
    ui->SetEditText(3, 300, 0, "abcde");
    const V drawn = DrawControl(3, 300, 0);
    // The mask changes only the drawing, with one star for each of the five letters.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "text 1 2 2 0 *****"), drawn.end());
    ui->CloseWindow(EntryWindow);
    EXPECT_EQ(ui->GetControlText(3, 300, 0), nullptr);
}

// A remembered text (a game's name, a login name) is replaced by what the player types after
// clicking into it, also when the first letter is typed with Shift; a click into an empty entry
// or a typed key that is not a modifier leaves later typing appended.
TEST_F(InterfaceTest, AClickSelectsAnEntrysTextAndShiftKeepsTheSelection) {
    Open(EntryWindow);
    ui->SetEditState(3, 300, 0, 0);
    ui->SetEditState(3, 301, 0, 0);
    ui->SetEditText(3, 300, 0, "Evening");
    Click(5, 5);
    ASSERT_EQ(ui->FocusedEntry(), ui->FindControl(3, 300, 0));
    ui->InterfaceInput(1, w32::WM_KEYDOWN, w32::VK_SHIFT, 1);
    Char('S');
    ui->InterfaceInput(1, w32::WM_KEYUP, w32::VK_SHIFT, 1);
    // The S replaced all of "Evening" and ended the selection, so this letter is added after it.
    // If Shift had ended the selection, the S would have been added to the old text.
    Char('e');
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "Se");

    ui->SetEditText(3, 301, 0, "10");
    Click(5, 35);  // the other entry: its number selected
    Char('7');
    EXPECT_STREQ(ui->GetControlText(3, 301, 0), "7");
    Click(5, 5);  // back: the text selected again, Backspace empties it
    // One Backspace is enough because the click selected the whole of "Se"; without the selection
    // "S" would be left.
    Key(w32::VK_BACK);
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "");
    Char('a');
    Char('b');
    EXPECT_STREQ(ui->GetControlText(3, 300, 0), "ab");
}

TEST_F(InterfaceTest, CaretBlinksEveryFifthStepAndSuspendedTimerDoesNothing) {
    Open(EntryWindow);
    ui->SetEditState(3, 300, 0, 0);
    ui->SetEditFocus(3, 300, 0, 1);
    ControlInstance* entry = ui->FindControl(3, 300, 0);
    std::vector<int32_t> phases;
    for (int k = 0; k < 10; ++k) {
        Tick();
        phases.push_back(entry->value);
    }
    // The caret changes on every fifth tick: the fifth turns it to 1 and the tenth back to 0.
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 0}));
    int backgrounds = 0;
    // The callback below captures nothing, so it reaches the local count through this static
    // pointer.
    static int* counter = nullptr;
    counter = &backgrounds;
    ui->SetBackgroundCallback([] { ++*counter; });
    heard.clear();
    g.suspended = true;
    // The message still counts as handled, but while the display is suspended neither the events
    // nor the background callback run.
    EXPECT_EQ(ui->InterfaceInput(1, w32::WM_TIMER, InterfaceTimerId, 0), 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(backgrounds, 0);
    g.suspended = false;
    Tick();
    EXPECT_EQ(backgrounds, 1);
    // Window 3 asks for key events but not for timer events, so only the screen hears the tick.
    EXPECT_EQ(Heard(), (V{"S9"}));
}

}  // namespace
