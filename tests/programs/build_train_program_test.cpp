// A first skirmish as a newcomer plays it, by clicks alone, at the fastest game speed chosen on
// the options screen. On the set-up's defaults, a hero puts up a keep that trains a worker and
// holds a gold mine found on the random map, whose gold pays for a barracks that the worker puts
// up and that trains a unit. On a scenario, a peasant puts up a temple and comes out in front of
// it, where a box chooses it, and a click on the temple chooses the temple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "tests/programs/build_clicks.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;

// Open ground north-west of the keep (7, 12), where the temple goes.
constexpr int TempleSiteX = 112, TempleSiteY = 132;
constexpr Area TempleSiteArea{TempleSiteX - 30, TempleSiteY - 60, 60, 50};
// The temple's body, its garrison's release button, and a box on the ground in front of the
// temple's door, where the peasant comes out of it.
constexpr int TempleX = TempleSiteX, TempleY = TempleSiteY - 30;
constexpr int ReleaseSlot = 7;
constexpr Area TempleFrontBox{60, 175, 75, 70};
// The barracks' products button.
constexpr int ProductsSlot = 0;
// The hero's build button, and the keep's cell of its building dialog.
constexpr int HeroBuildSlot = 8;
constexpr int KeepCell = 0;
// The population at the top left.
constexpr Area PopulationBox{4, 6, 58, 14};
// The panel's box of a building's training progress, white framed.
constexpr Area ProgressBox{318, 463, 38, 38};
// The panel's box of a building's own progress while it is being built.
constexpr Area BuildingProgressBox{508, 531, 42, 44};
bool IsProgressWhite(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}

TEST(ProgramBuildTrain, APeasantBuildsATempleOutOfWhichItComesAndAClickChoosesTheTemple) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StartFastSkirmish(run));
    run.Screenshot("build_train_0_start");

    // The temple, a tower paid in crystal (and stone): the peasant walks to the site, the site
    // appears and its price leaves the stock.
    ASSERT_TRUE(Select(run, PeasantX, PeasantY, BuildButtonSlot));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t peasantName = run.Hash(NameArea);
    const uint64_t templeGround = run.Hash(TempleSiteArea);
    const uint64_t crystal = run.Hash(CrystalBox);
    ASSERT_TRUE(PlaceBuilding(run, TempleCell, TempleSiteX, TempleSiteY));
    ASSERT_TRUE(run.WaitForChange(CrystalBox, crystal, 30)) << "the temple was not paid for\n"
                                                            << run.Diagnostics();
    EXPECT_TRUE(run.WaitForChange(TempleSiteArea, templeGround, 30)) << "no temple site";
    run.Screenshot("build_train_1_site");
    run.Click(700, 100, 1);

    // The temple rises and the peasant comes out in front of it, where a box drawn below the
    // temple's door chooses it (while it works inside, the box chooses nothing).
    auto peasantChosen = [&](int seconds) {
        return run.WaitFor([&] { return run.Hash(NameArea) == peasantName; }, seconds);
    };
    bool out = false;
    for (int attempt = 0; attempt < 40 && !out; ++attempt) {
        ASSERT_EQ(BoxSelect(run, TempleFrontBox), 0);
        out = peasantChosen(2);
    }
    ASSERT_TRUE(out) << "the peasant never came out in front of the temple\n" << run.Diagnostics();
    run.Screenshot("build_train_5_temple");

    // A click on the temple's body chooses the temple, which offers its garrison's release
    // button.
    ASSERT_TRUE(Select(run, TempleX, TempleY, ReleaseSlot));
    // The name line may be drawn a frame after the buttons.
    EXPECT_TRUE(run.WaitFor([&] { return run.Hash(NameArea) != peasantName; }, 10))
        << "a click on the temple chose the peasant";
    run.Screenshot("build_train_6_temple_chosen");
    run.CloseAndExpectCleanExit();
}

// The hero's face: the one skin on the field at the battle's start.
bool IsSkin(int r, int g, int b) {
    return r > 200 && g > 150 && g < 215 && b > 110 && b < 175 && r - b > 60;
}
// Where the hero stands on the field (its body below its face); false when no face shows.
bool FindHero(BattleRun& run, int& x, int& y) {
    int bestRow = -1, most = 0;
    for (int row = 40; row + 24 <= 440; row += 12) {
        const int n = run.Count(Area{0, row, 800, 24}, IsSkin);
        if (n > most) most = n, bestRow = row;
    }
    if (bestRow < 0) return false;
    int bestColumn = -1;
    most = 0;
    for (int column = 0; column + 32 <= 800; column += 16) {
        const int n = run.Count(Area{column, bestRow, 32, 24}, IsSkin);
        if (n > most) most = n, bestColumn = column;
    }
    x = bestColumn + 16;
    y = bestRow + 12 + 14;
    return bestColumn >= 0;
}

// The battle's minimap, a picture of the whole map: the player's markers are the first side's
// red, the neutral side's a dull brown.
constexpr Area MinimapArea{20, 456, 128, 128};
bool IsOwnMarker(int r, int g, int b) {
    return r > 230 && g < 40 && b < 40;
}
bool IsNeutralMarker(int r, int g, int b) {
    return std::abs(r - 99) <= 8 && std::abs(g - 67) <= 8 && std::abs(b - 66) <= 8;
}
// The field above the panel.
constexpr Area FieldArea{0, 30, 800, 410};
// A gold mine's roof, in the gold of what it yields.
bool IsGoldRoof(int r, int g, int b) {
    return r > 140 && g > 125 && b > 60 && b < 130 && r - b > 70 && r - g >= 6 && r - g <= 26;
}
// The gold counter, the first at the top right.
constexpr Area GoldBox{574, 6, 48, 14};
// The hero's Hold button.
constexpr int HoldSlot = 6;

// The points of an area of the game's screen whose pixels pass a test.
std::vector<std::pair<int, int>> Points(BattleRun& run, Area area, const PixelTest& test) {
    int left = 0, top = 0, right = 0, bottom = 0;
    GameToWindow(run.x, run.window, area.x, area.y, left, top);
    GameToWindow(run.x, run.window, area.x + area.width, area.y + area.height, right, bottom);
    std::vector<std::pair<int, int>> out;
    const int width = right - left;
    if (width <= 0) return out;
    const double scale = double(width) / area.width;
    long i = 0;
    run.Count(area, [&](int r, int g, int b) {
        if (test(r, g, b))
            out.emplace_back(area.x + int(double(i % width) / scale),
                             area.y + int(double(i / width) / scale));
        ++i;
        return false;
    });
    return out;
}
// The middle of the densest 80 x 40 patch of the points, when it holds at least `least`.
bool Densest(const std::vector<std::pair<int, int>>& points, int least, int& x, int& y) {
    int most = 0;
    for (const auto& [px, py] : points) {
        int n = 0;
        for (const auto& [qx, qy] : points) n += std::abs(qx - px) <= 40 && std::abs(qy - py) <= 20;
        if (n > most) most = n, x = px, y = py;
    }
    return most >= least;
}

// A gold mine's roof is drawn in shades from dark to light gold; the pale walls of another
// building show one of those shades at most.
bool ShowsGoldRoofShades(BattleRun& run, int x, int y) {
    const int left = std::clamp(x - 40, FieldArea.x, FieldArea.x + FieldArea.width - 80);
    const int top = std::clamp(y - 20, FieldArea.y, FieldArea.y + FieldArea.height - 40);
    int shades = 0;
    for (int low = 140; low < 220; low += 16) {
        const int n = run.Count(Area{left, top, 80, 40}, [&](int r, int g, int b) {
            return IsGoldRoof(r, g, b) && r >= low && r < low + 16;
        });
        shades += n >= 40;
    }
    return shades >= 3;
}
// The middle of a gold mine's roof on the field: the densest patch of gold that shows the roof's
// shades.
bool FindGoldRoof(BattleRun& run, int& x, int& y) {
    std::vector<std::pair<int, int>> points = Points(run, FieldArea, IsGoldRoof);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!Densest(points, 150, x, y)) return false;
        if (ShowsGoldRoofShades(run, x, y)) return true;
        std::erase_if(points, [&](const std::pair<int, int>& p) {
            return std::abs(p.first - x) <= 40 && std::abs(p.second - y) <= 20;
        });
    }
    return false;
}

// A resource counter's digits (white), apart from what the field shows through its box.
bool IsDigitWhite(int r, int g, int b) {
    return r > 190 && g > 190 && b > 190;
}
uint64_t DigitsHash(BattleRun& run, Area counter) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& [x, y] : Points(run, counter, IsDigitWhite))
        h = (h ^ uint64_t(x << 16 | y)) * 1099511628211ull;
    return h;
}
bool WaitForDigitsChange(BattleRun& run, Area counter, uint64_t before, int seconds) {
    return run.WaitFor([&] { return DigitsHash(run, counter) != before; }, seconds);
}
// Whether a counter shows three digits or more: its number ends at the box's right and grows
// to the left, where two digits never reach.
bool ShowsHundreds(BattleRun& run, Area counter) {
    const std::vector<std::pair<int, int>> digits = Points(run, counter, IsDigitWhite);
    return std::any_of(digits.begin(), digits.end(),
                       [&](const auto& p) { return p.first < counter.x + 28; });
}

// The hero's legs in search of a mine, as points of the minimap: arcs around the start on the
// side of the map's middle (where the start's edge of the map cannot be), the nearest first; the
// hero sees a few cells to each side of its way.
std::vector<std::pair<int, int>> SearchLegs(int startX, int startY) {
    const double middleX = MinimapArea.x + MinimapArea.width / 2.0;
    const double middleY = MinimapArea.y + MinimapArea.height / 2.0;
    double dx = middleX - startX, dy = middleY - startY;
    const double length = std::hypot(dx, dy);
    if (length < 1)
        dx = 1, dy = 0;
    else
        dx /= length, dy /= length;
    // Distance in minimap pixels (a pixel is one and a half cells) and the turn from the way to
    // the middle.
    const double legs[][2] = {{7, 0},    {7, 45},   {7, 90},   {12, 90}, {12, 45},
                              {12, 0},   {12, -45}, {12, -90}, {7, -90}, {7, -45},
                              {17, -60}, {17, -30}, {17, 0},   {17, 30}, {17, 60}};
    std::vector<std::pair<int, int>> out;
    for (const auto& [distance, degrees] : legs) {
        const double turn = degrees * 3.14159265 / 180;
        const double x = dx * std::cos(turn) - dy * std::sin(turn);
        const double y = dx * std::sin(turn) + dy * std::cos(turn);
        out.emplace_back(std::clamp(int(std::lround(startX + distance * x)), MinimapArea.x + 2,
                                    MinimapArea.x + MinimapArea.width - 3),
                         std::clamp(int(std::lround(startY + distance * y)), MinimapArea.y + 2,
                                    MinimapArea.y + MinimapArea.height - 3));
    }
    return out;
}

// The set-up's defaults as a newcomer takes them, at the fastest game speed: a Human hero made on
// the race pages, the random map, the player's own slot and a Normal computer in the next one.
// Start, while the player's slot stands alone, says under the pointer what it waits for; with the
// computer it starts the battle, where the hero puts up the keep, which rises at once and trains
// a worker with what the start gives. Meanwhile the hero looks for a gold mine and holds it; the
// mine's gold pays for a barracks that the worker puts up, and the risen barracks trains a unit.
TEST(ProgramBuildTrain,
     TheSetUpsDefaultsSayWhatStartWaitsForAndStartABattleWhereAHeldGoldMinePaysForABarracks) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    // The set-up's help under the slots: its second line names what Start waits for.
    constexpr Area StartWaitsLine{120, 420, 420, 16};
    auto isHelpText = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    BattleRun run;
    // The same random map every run: the set-up's default map drawn from a seed whose start
    // has a gold mine within sight of the keep.
    run.environment["TESSARUND_MAP_SEED"] = std::string("3");
    ASSERT_TRUE(run.LaunchGame({}, std::nullopt));
    ASSERT_TRUE(run.SkipVideosToMenu());
    run.CloseMenuHelp();
    run.MoveTo(400, 300);
    ASSERT_TRUE(ChooseFastestGameSpeed(run));
    // The skirmish opens the race pages: the first race (Human) is accepted and a name typed.
    ASSERT_EQ(run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30, 1), 0);
    run.CloseFirstVisitHelp();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(run.Click(674, 560, 1), 0);
    run.CloseFirstVisitHelp();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(run.Click(520, 147, 1), 0);
    run.Type("Ann", 500);
    ASSERT_EQ(run.Click(674, 560, 1), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, IsGold) > 200; }, 40))
        << "no set-up page\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // The player's slot alone: Start, under the pointer, says that an opponent is missing.
    auto takeSlot = [&](int slot) {
        run.Click(PlayerX, SlotY(slot), 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        run.Click(PlayerX, SlotY(slot) + 10, 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    auto pointAtStart = [&] {
        run.MoveTo(400, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        run.MoveTo(CornerX, CornerY);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    takeSlot(0);
    pointAtStart();
    EXPECT_GT(run.Count(StartWaitsLine, isHelpText), 60)
        << "Start did not say what it waits for\n"
        << run.Describe(StartWaitsLine, "text", isHelpText);
    run.Screenshot("defaults_0_alone");
    // The computer in the next slot, at its first (Normal) level: Start has nothing to add.
    takeSlot(1);
    pointAtStart();
    EXPECT_LT(run.Count(StartWaitsLine, isHelpText), 10) << "Start still waits for something";
    run.Screenshot("defaults_1_computer");
    run.Click(CornerX, CornerY, 1);
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at ", 90))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.Click(400, 150, 1);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The hero stands on the field and answers a click: its build button offers the keep.
    int heroX = 0, heroY = 0;
    ASSERT_TRUE(FindHero(run, heroX, heroY)) << "no hero on the field";
    ASSERT_TRUE(Select(run, heroX, heroY, HeroBuildSlot)) << "the hero was not chosen";
    run.Screenshot("defaults_2_hero");

    // The keep, which takes no time, rises where the hero is sent to put it up: its room for ten
    // shows in the population. The map is drawn anew each battle, so a place refused (the
    // message line says why) is followed by the next one around the hero.
    // (Its digits only: the field shows through the counter's box.)
    const uint64_t population = DigitsHash(run, PopulationBox);
    const int offsets[][2] = {{130, 0},    {-130, 0},   {0, 110},     {0, -100}, {130, 110},
                              {-130, 110}, {130, -100}, {-130, -100}, {260, 0},  {-260, 0}};
    int keepX = 0, keepY = 0;
    bool risen = false;
    for (const auto& offset : offsets) {
        keepX = std::clamp(heroX + offset[0], 60, 740);
        keepY = std::clamp(heroY + offset[1], 90, 400);
        if (!Select(run, heroX, heroY, HeroBuildSlot)) {
            // The hero walked towards an earlier site: it is found again.
            ASSERT_TRUE(FindHero(run, heroX, heroY)) << "the hero went out of sight";
            ASSERT_TRUE(Select(run, heroX, heroY, HeroBuildSlot)) << "the hero was not chosen";
        }
        ASSERT_TRUE(PlaceBuilding(run, KeepCell, keepX, keepY, HeroBuildSlot));
        if (WaitForDigitsChange(run, PopulationBox, population, 20)) {
            risen = true;
            break;
        }
        run.Key("Escape");
    }
    ASSERT_TRUE(risen) << "no keep rose around the hero\n" << run.Diagnostics();
    run.Screenshot("defaults_3_keep");

    // The hero, still chosen, becomes the first group, so that the key 1 chooses it (and brings
    // the view to it) wherever it walks. Its search for a gold mine starts at once, while the keep
    // trains: it walks in legs into the map (a right click on the minimap), first towards the
    // map's middle, then fanning out around that way, as far as a mine may lie from the start.
    run.Key("ctrl+1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t heroName = run.Hash(NameArea);
    const std::vector<std::pair<int, int>> own = Points(run, MinimapArea, IsOwnMarker);
    ASSERT_FALSE(own.empty()) << "no keep on the minimap";
    int startX = 0, startY = 0;
    for (const auto& [x, y] : own) startX += x, startY += y;
    startX /= int(own.size()), startY /= int(own.size());
    const std::vector<std::pair<int, int>> legs = SearchLegs(startX, startY);
    size_t leg = 0;
    // Chosen on the field (the key 1 would move the view off the keep).
    ASSERT_TRUE(FindHero(run, heroX, heroY)) << "the hero went out of sight";
    ASSERT_TRUE(Select(run, heroX, heroY, HeroBuildSlot)) << "the hero was not chosen";
    run.Click(legs[leg].first, legs[leg].second, 3);
    ++leg;
    run.MoveTo(700, 100);

    // The keep trains a worker with the 20 gold of the start: the panel shows the training's
    // progress until it ends; the worker then stands in front of the keep, where a box chooses it
    // (its build button, and a name neither the hero's nor the keep's).
    run.Click(700, 100, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The keep stands on the cell it was put on and the rows below it.
    ASSERT_TRUE(Select(run, keepX, keepY + 30, ProductsSlot)) << "the keep was not chosen";
    const uint64_t housed = DigitsHash(run, PopulationBox);
    const uint64_t keepName = run.Hash(NameArea);
    run.Click(IconCell(ProductsSlot).x + 16, IconCell(ProductsSlot).y + 16, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogCellX(0), DialogCellY(0), 1);
    run.MoveTo(700, 100);
    ASSERT_TRUE(run.WaitForPixels(ProgressBox, IsProgressWhite, 20, 10)) << "no training\n"
                                                                         << run.Diagnostics();
    run.Screenshot("defaults_4_training");
    EXPECT_TRUE(run.WaitForNoPixels(ProgressBox, IsProgressWhite, 5, 60))
        << "the worker's training never ended";
    EXPECT_TRUE(WaitForDigitsChange(run, PopulationBox, housed, 10)) << "no worker counted";
    const Area keepFront{std::max(keepX - 120, 0), keepY + 20, 240, 150};
    auto isWorker = [&] {
        const uint64_t name = run.Hash(NameArea);
        return name != heroName && name != keepName;
    };
    bool worker = false;
    for (int attempt = 0; attempt < 5 && !worker; ++attempt) {
        // The products' dialog may still be open over the field.
        run.Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(BoxSelect(run, keepFront), 0);
        worker = run.CommandShown(BuildButtonSlot, 3) && run.WaitFor(isWorker, 2);
    }
    run.Screenshot("defaults_5_worker");
    ASSERT_TRUE(worker) << "no worker in front of the keep";
    // The worker becomes the second group.
    run.Key("ctrl+2");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The search: while the hero walks, the view is brought over each neutral marker newly seen
    // near the start (a left click on the minimap) and looked at for a gold roof; where the hero
    // stops (its marker stands still), the view around it too. Found, the hero (key 1, which
    // also brings the view to it: the view is brought back) is sent to the ground in front of the
    // mine.
    const uint64_t gold = DigitsHash(run, GoldBox);
    std::vector<std::pair<int, int>> looked;
    bool sent = false;
    auto lookAndSend = [&](const std::optional<std::pair<int, int>>& marker) {
        int mineX = 0, mineY = 0;
        if (!FindGoldRoof(run, mineX, mineY)) return false;
        if (marker) {
            run.Key("1");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            run.Click(marker->first, marker->second, 1);
            run.MoveTo(700, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (!FindGoldRoof(run, mineX, mineY)) return false;
        }
        run.Screenshot("defaults_6_mine");
        run.Click(mineX, std::min(mineY + 85, 430), 3);
        run.MoveTo(700, 100);
        return true;
    };
    auto inspectMarkers = [&] {
        for (int pass = 0; pass < 12; ++pass) {
            std::vector<std::pair<int, int>> markers = Points(run, MinimapArea, IsNeutralMarker);
            std::erase_if(markers, [&](const std::pair<int, int>& m) {
                if (std::abs(m.first - startX) > 18 || std::abs(m.second - startY) > 18)
                    return true;
                for (const auto& [lx, ly] : looked)
                    if (std::abs(m.first - lx) <= 3 && std::abs(m.second - ly) <= 3) return true;
                return false;
            });
            if (markers.empty()) return false;
            const auto next =
                *std::min_element(markers.begin(), markers.end(), [&](auto a, auto b) {
                    return std::hypot(a.first - startX, a.second - startY) <
                           std::hypot(b.first - startX, b.second - startY);
                });
            looked.push_back(next);
            run.Click(next.first, next.second, 1);
            run.MoveTo(700, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (lookAndSend(next)) return true;
        }
        return false;
    };
    // The side's markers standing still twice in a row: the hero has arrived.
    auto waitUntilStill = [&](const std::function<bool()>& meanwhile) {
        uint64_t before = 0;
        for (int still = 0, tick = 0; still < 2 && tick < 40; ++tick) {
            if (meanwhile()) return true;
            uint64_t now = 1469598103934665603ull;
            for (const auto& [x, y] : Points(run, MinimapArea, IsOwnMarker))
                now = (now ^ uint64_t(x << 16 | y)) * 1099511628211ull;
            still = now == before ? still + 1 : 0;
            before = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        return false;
    };
    while (!sent) {
        sent = waitUntilStill(inspectMarkers);
        if (sent) break;
        run.Key("1");
        run.MoveTo(700, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sent = lookAndSend(std::nullopt);
        if (sent || leg == legs.size()) break;
        run.Click(legs[leg].first, legs[leg].second, 3);
        ++leg;
        run.MoveTo(700, 100);
    }
    if (!sent) run.Screenshot("defaults_6_no_mine");
    ASSERT_TRUE(sent) << "no gold mine found around the start\n" << run.Diagnostics();

    // Once the hero stands in front of the mine (held on the way, the hold would take whatever
    // else is in reach), it holds the mine with its Hold button, pressed until the mine pays
    // (while the hold runs, another press changes nothing): the mine becomes the side's and the
    // gold counter moves.
    waitUntilStill([] { return false; });
    bool paying = false;
    for (int attempt = 0; attempt < 40 && !paying; ++attempt) {
        ASSERT_TRUE(run.game->Running()) << "the program ended\n" << run.Diagnostics();
        if (run.CommandShown(HoldSlot, 2)) {
            run.Click(IconCell(HoldSlot).x + 16, IconCell(HoldSlot).y + 16, 1);
            run.MoveTo(700, 100);
        }
        if (attempt == 2) run.Screenshot("defaults_7_holding");
        paying = WaitForDigitsChange(run, GoldBox, gold, 4);
    }
    run.Screenshot("defaults_8_held");
    ASSERT_TRUE(paying) << "the mine was not held, or pays no gold\n" << run.Diagnostics();

    // Back at the keep (a left click on its marker brings the view there), the worker puts up a
    // barracks once the gold suffices: its price leaves the stock (the stone, which no side
    // gains, shows it).
    ASSERT_TRUE(run.WaitFor([&] { return ShowsHundreds(run, GoldBox); }, 90))
        << "the gold never reached a hundred";
    run.Click(startX, startY, 1);
    run.MoveTo(700, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t stone = DigitsHash(run, StoneBox);
    const int sites[][2] = {{400, 330}, {250, 200}, {550, 200}, {250, 330},
                            {550, 330}, {400, 120}, {150, 250}, {650, 250}};
    bool paid = false;
    int barracksX = 0, barracksY = 0;
    for (int attempt = 0; attempt < 16 && !paid; ++attempt) {
        barracksX = sites[attempt % 8][0];
        barracksY = sites[attempt % 8][1];
        run.Key("2");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(PlaceBuilding(run, BarracksCell, barracksX, barracksY));
        paid = WaitForDigitsChange(run, StoneBox, stone, 8);
        if (!paid) run.Key("Escape");
    }
    run.Screenshot("defaults_9_barracks_site");
    ASSERT_TRUE(paid) << "no barracks put up\n" << run.Diagnostics();

    // The barracks rises: chosen, its panel shows the building's progress until it ends.
    bool rising = false;
    for (int attempt = 0; attempt < 10 && !rising; ++attempt) {
        run.Click(700, 100, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rising = Select(run, barracksX, barracksY - 15, ProductsSlot) &&
                 run.WaitForPixels(BuildingProgressBox, IsProgressWhite, 20, 3);
        if (!rising) std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ASSERT_TRUE(rising) << "no barracks being built\n" << run.Diagnostics();
    ASSERT_TRUE(run.WaitForNoPixels(BuildingProgressBox, IsProgressWhite, 5, 90))
        << "the barracks never rose\n"
        << run.Diagnostics();
    run.Screenshot("defaults_10_barracks");
    // It offers its products, each with its picture: the archer's cell, beside the swordsman's,
    // is not bare. The first is trained.
    const uint64_t trained = DigitsHash(run, PopulationBox);
    run.Click(IconCell(ProductsSlot).x + 16, IconCell(ProductsSlot).y + 16, 1);
    run.MoveTo(700, 100);
    const Area archerPicture{DialogCellX(1) - 40, DialogCellY(1) - 44, 80, 40};
    EXPECT_TRUE(run.WaitForPixels(DialogStrip, IsDialogGround, 4000, 5)) << "no products";
    EXPECT_TRUE(run.WaitForNoPixels(archerPicture, IsDialogGround, 80 * 40 / 2, 5))
        << run.Describe(archerPicture, "frame", IsDialogGround);
    run.Screenshot("defaults_11_products");
    run.Click(DialogCellX(0), DialogCellY(0), 1);
    run.MoveTo(700, 100);
    ASSERT_TRUE(run.WaitForPixels(ProgressBox, IsProgressWhite, 20, 10))
        << "no training in the barracks\n"
        << run.Diagnostics();
    run.Screenshot("defaults_12_training");
    EXPECT_TRUE(run.WaitForNoPixels(ProgressBox, IsProgressWhite, 5, 60))
        << "the barracks' training never ended";
    run.Key("Escape");
    EXPECT_TRUE(run.WaitForNoPixels(DialogStrip, IsDialogGround, 1000, 5))
        << "Escape left the products open";
    EXPECT_TRUE(WaitForDigitsChange(run, PopulationBox, trained, 10)) << "no unit trained";
    run.Screenshot("defaults_13_unit");

    run.CloseAndExpectCleanExit();
}

}  // namespace
