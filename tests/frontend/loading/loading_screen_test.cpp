// The loading screen: captions by progress, the quote of the language folder, the window's steps,
// and the progress messages between two machines over the loopback network.
#include "frontend/loading/loading_screen.h"

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "graphics/pictures/picture_tables.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/messages/messages_test_support.h"
#include "world/sides/side_records.h"

namespace {

// A percentage below 80 takes its caption from group 194, indexed by its tens: 37 gives 37 / 10 =
// 3. From 80 on the group is 195 and the index starts again at 0: 99 gives 9 - 8 = 1, and 100
// gives 10 - 8 = 2.
TEST(FrontendLoading, CaptionsFollowTheTensThenTheLastThreeSteps) {
    const struct {
        int16_t percent;
        int32_t group, index;
    } cases[] = {{0, 194, 0},  {9, 194, 0},  {37, 194, 3}, {79, 194, 7},
                 {80, 195, 0}, {99, 195, 1}, {100, 195, 2}};
    for (const auto& c : cases) {
        int32_t group = 0, index = 0;
        LoadingCaptionText(c.percent, group, index);
        EXPECT_EQ(group, c.group) << c.percent;
        EXPECT_EQ(index, c.index) << c.percent;
    }
}

TEST(FrontendLoading, QuotesAreCountedFromZeroUntilTheFirstGap) {
    // A label holds the quote's number and then the line's number within that quote. Quote 3
    // stands only in a line that starts with a slash, which does not count, so the count ends at 3
    // although quote 4 has a text.
    TextLines file;
    file.LoadText(
        "/ [QUOTE_003_0] a comment\n"
        "[QUOTE_000_0] First line\n"
        "[QUOTE_000_1] Second line\n"
        "[QUOTE_001_0]\n"
        "[QUOTE_002_0] " +
        std::string(200, 'q') +
        "\n"
        "[QUOTE_004_0] after the gap\n");
    EXPECT_EQ(CountQuotes(file), 3);
    std::string out;
    EXPECT_TRUE(ReadQuote(file, 0, 1, out, QuoteLineSize));
    EXPECT_EQ(out, "Second line");
    // A label with nothing after it is still a line: the read succeeds with an empty text, and
    // only the result tells it from a missing line.
    EXPECT_TRUE(ReadQuote(file, 1, 0, out, QuoteLineSize));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(ReadQuote(file, 2, 0, out, QuoteLineSize));
    EXPECT_EQ(out, std::string(126, 'q')) << "cut to 126 characters";
    EXPECT_FALSE(ReadQuote(file, 0, 2, out, QuoteLineSize));
    EXPECT_EQ(out, "");
    TextLines none;
    none.LoadText("[QUOTE_001_0] no first quote\n");
    EXPECT_EQ(CountQuotes(none), 0);
}

class FrontendLoadingScreen : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        ResetLoadingScreenState();
        InstallLoadingMessageHandlers();
        // The quote must be on disk before a test shows the loading screen. The stream is a
        // temporary, so the file is written out and closed by the end of its statement.
        std::filesystem::create_directories("English");
        std::ofstream("English/Quotes.txt") << "[QUOTE_000_0] Only quote\n[QUOTE_000_1] its end\n";
        tess::clock::InstallClock(&fixture_.clock());
    }
    void TearDown() override {
        // The installed clock belongs to the fixture, so it is taken out before the fixture is
        // torn down and the global pointer would be left dangling.
        tess::clock::InstallClock(nullptr);
        FrontendScreenTest::TearDown();
    }
    // A missing control gives "(none)", so that a check for an empty label cannot pass because the
    // label is not there.
    std::string LabelText(int32_t control, int32_t instance) {
        const ControlInstance* c = Ui().FindControl(LoadingWindowId, control, instance);
        return c ? c->buffer : "(none)";
    }
};

TEST_F(FrontendLoadingScreen, ShowsTheQuoteAndTheStepsAndClosesAtOneHundred) {
    SetGameMode(0);
    ShowLoadingScreen(1);
    ASSERT_TRUE(Ui().IsWindowOpen(LoadingWindowId));
    EXPECT_EQ(LabelText(loadingctl::Quote, 0), "Only quote");
    EXPECT_EQ(LabelText(loadingctl::Quote, 1), "its end");
    // The file holds a single quote, so whichever way one is picked it can only be number 0.
    EXPECT_EQ(GetLoadingScreenState().quote, 0);
    EXPECT_EQ(LabelText(loadingctl::Caption, 0), "Preparing the battlefield");
    EXPECT_EQ(LabelText(loadingctl::Name, 0), "") << "no player rows outside multiplayer";
    ShowLoadingScreen(1);  // already shown: nothing happens
    EXPECT_EQ(Ui().OpenWindowCount(), 1);

    SetLoadingProgress(79);
    EXPECT_EQ(LabelText(loadingctl::Caption, 0), "Loading the sounds");
    SetLoadingProgress(80);
    EXPECT_EQ(LabelText(loadingctl::Caption, 0), "Sharpening the swords");
    SetLoadingProgress(100);
    EXPECT_FALSE(Ui().IsWindowOpen(LoadingWindowId));
    EXPECT_EQ(GetLoadingScreenState().shown, 0);
    EXPECT_TRUE(IsPlayerLoaded(0)) << "4001 went out for the local side and ran here too";
}

TEST_F(FrontendLoadingScreen, TheEditorChoiceShowsTheLoadingScreenAndReturnsToTheMenu) {
    EnterMainMenu();
    ASSERT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
    RunMainMenuChoice(5);
    EXPECT_EQ(GetLoadingScreenState().shown, 0) << "no editor yet: the screen closed again";
    EXPECT_FALSE(Ui().IsWindowOpen(LoadingWindowId));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
}

// The background of the first step and of the half-way step; the steps between have none.
class FrontendLoadingBackground : public FrontendLoadingScreen {
protected:
    // Only the first step's file has a picture record. The half-way file is just a member of the
    // archive, so it can become the background only when the record's file name is changed to it.
    CatalogueWriter Catalogue() override {
        PictureRecord record;
        record.label = "loading";
        record.archiveName = graphicstest::TestArchive;
        record.fileName = "NewLoading0.bmp";
        record.width = 8;
        record.height = 8;
        CatalogueWriter writer;
        writer.SetPictureFile(LoadingBackgroundPicture, record,
                              EncodeBmp24(RgbImage(8, 8, 0x404040)));
        writer.AddMember(graphicstest::TestArchive, "NewLoading50.bmp",
                         EncodeBmp24(RgbImage(8, 8, 0x808080)));
        return writer;
    }
    std::string BackgroundFile() {
        const PictureTables* t = fixture_.display().GetPictureTables();
        return t->catalogue.pictures[static_cast<size_t>(LoadingBackgroundPicture)].fileName;
    }
};

TEST_F(FrontendLoadingBackground, AStepWithoutItsOwnPictureKeepsTheLastBackground) {
    SetGameMode(0);
    ShowLoadingScreen(1);
    SetLoadingProgress(30);
    EXPECT_EQ(BackgroundFile(), "NewLoading0.bmp");
    // The name alone would not show that the picture can still be had: a record pointed at a file
    // for step 30, which the archive lacks, would fail to load here.
    EXPECT_TRUE(fixture_.display().EnsurePictureLoaded(LoadingBackgroundPicture));
    SetLoadingProgress(50);
    EXPECT_EQ(BackgroundFile(), "NewLoading50.bmp");
    // Step 60 has no file either, and the background stays at the last one found, not at the
    // first.
    SetLoadingProgress(60);
    EXPECT_EQ(BackgroundFile(), "NewLoading50.bmp");
    EXPECT_TRUE(fixture_.display().EnsurePictureLoaded(LoadingBackgroundPicture));
}

// Records the loading messages each machine handles, then lets the screen's handlers run.
struct Heard {
    int machine;
    int16_t code;
    int side;
};
// The handlers are plain functions that cannot carry a list of their own, so both machines write
// to this one. It outlives each part of the test and has to be cleared before the next.
std::vector<Heard>& HeardMessages() {
    static std::vector<Heard> heard;
    return heard;
}
void RecordProgress(const NetMessageHeader& h, const uint8_t* p, size_t size) {
    // The side is a 16-bit number in bytes 2 and 3, low byte first, after the percentage in bytes
    // 0 and 1: {100, 0, 0, 0} reports 100 per cent for side 0.
    HeardMessages().push_back({CurrentTestMachine()->index, h.code, p[2] | p[3] << 8});
    OnLoadingProgress(h, p, size);
}
void RecordLoaded(const NetMessageHeader& h, const uint8_t* p, size_t size) {
    HeardMessages().push_back({CurrentTestMachine()->index, h.code, p[2] | p[3] << 8});
    OnPlayerLoaded(h, p, size);
}

TEST(FrontendLoadingMachines, EachMachineReportsItsOwnSideAndOthersAreRefused) {
    TestNetwork net;
    tess::clock::InstallClock(&net.clock);
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    for (TestMachine* m : {&a, &b}) {
        m->sideActive[0] = m->sideActive[1] = true;
        net.On(*m, [] {
            InstallLoadingMessageHandlers();
            // The recorders are set after the screen's own handlers are installed, since they take
            // their place for these two codes and pass each message on themselves.
            SetNetCodeHandler(NetCodeLoadingProgressA, RecordProgress);
            SetNetCodeHandler(NetCodeLoadingProgressB, RecordLoaded);
        });
    }
    SetSidePresent(0, true);
    SetSidePresent(1, true);
    ResetLoadingScreenState();
    HeardMessages().clear();

    // Multiplayer: 100 per cent sends 4000 and then 4001, both run on the sender too.
    SetGameMode(1);
    net.On(b, [] {
        ShowLoadingScreen(0);
        SetLoadingProgress(100);
    });
    // Four records are due: two codes on each of two machines.
    ASSERT_TRUE(net.PumpUntil([] { return HeardMessages().size() >= 4; }, 200));
    std::vector<std::pair<int, int16_t>> order;
    for (const Heard& h : HeardMessages()) {
        EXPECT_EQ(h.side, 1);
        order.emplace_back(h.machine, h.code);
    }
    // The sender runs both messages itself before the other machine receives either, and on each
    // machine the progress comes before the loaded message.
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int16_t>>{{1, 4000}, {1, 4001}, {0, 4000}, {0, 4001}}));
    EXPECT_EQ(GetPlayerLoadingPercent(1), 100);
    EXPECT_TRUE(IsPlayerLoaded(1));

    // Single play: only 4001 for the local side.
    HeardMessages().clear();
    SetGameMode(0);
    net.On(a, [] {
        ShowLoadingScreen(0);
        SetLoadingProgress(100);
    });
    net.PumpAll(20);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(HeardMessages().empty());
    for (const Heard& h : HeardMessages()) {
        EXPECT_EQ(h.code, 4001);
        EXPECT_EQ(h.side, 0);
    }

    // A progress report that names a side the sender does not run is dropped and counted.
    ResetLoadingScreenState();
    HeardMessages().clear();
    // The counter keeps running, so the test compares it with its value from before: one more for
    // each of the two messages.
    const uint64_t refusedBefore = a.state.drops.notAllowed;
    net.On(b, [] {
        const uint8_t forSideZero[4] = {100, 0, 0, 0};
        SendNetMessage(0, NetCodeLoadingProgressA, forSideZero, sizeof forSideZero,
                       DispatchNetMessage, true, false, false);
        const uint8_t loadedSideZero[4] = {1, 0, 0, 0};
        SendNetMessage(0, NetCodeLoadingProgressB, loadedSideZero, sizeof loadedSideZero,
                       DispatchNetMessage, true, false, false);
    });
    net.PumpAll(40);
    // The recorders note whatever reaches them, so an empty list means that the messages were
    // stopped before any handler ran.
    EXPECT_TRUE(HeardMessages().empty());
    EXPECT_EQ(a.state.drops.notAllowed, refusedBefore + 2);
    // The single-play part had marked side 0 as loaded. The reset above cleared that, so these
    // values show that the refused messages changed nothing.
    EXPECT_EQ(GetPlayerLoadingPercent(0), 0);
    EXPECT_FALSE(IsPlayerLoaded(0));

    SetSidePresent(0, false);
    SetSidePresent(1, false);
    SetGameMode(GameModeNone);
    // The clock is a member of the local network object, which is destroyed on return, so it must
    // not stay installed.
    tess::clock::InstallClock(nullptr);
}

}  // namespace
