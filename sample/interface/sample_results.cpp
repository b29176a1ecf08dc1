// The sample's end-of-battle windows: the victory or defeat window (323), the statistics window
// (324) and its four pages (325 to 328), with their texts. The continue and back button (327), its
// cover and strip (21424, 21425) and the labels 12035 and 12062 to 12064 are shared with other
// windows and defined with them.
#include "sample/interface/sample_results.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;

// Pictures of the sample catalogue (sample/graphics/result_pictures.h holds the same numbers).
constexpr int32_t PortraitPicture = 560;
constexpr int32_t BackgroundPicture = 587;
constexpr int32_t StatisticsCover = 700;
constexpr int32_t StatisticsStrip = 701;
constexpr int32_t MarksPicture = 702;
constexpr int32_t TabPicture = 703;
constexpr int32_t FramePicture = 704;
constexpr int32_t StatisticsBackdrop = 705;
constexpr int32_t EmptyBar = 593;
constexpr int32_t HeadingsPicture = 706;
// The headings' picture controls, one a page.
constexpr int32_t FirstHeadings = 21457;

constexpr int32_t ButtonWidth = 132;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t Rows = 7;
constexpr int32_t RowTop = 130;
constexpr int32_t RowHeight = 49;
constexpr int32_t GaugeLeft = 160;
constexpr int32_t GaugeStep = 62;

// The two animated buttons: hot area, cover and strip at one place.
void PlaceButton(std::vector<rsf::Placement>& w, int32_t button, int32_t cover, int32_t strip,
                 int32_t x, int32_t y) {
    w.push_back({strip, 0, x, y, 3});
    w.push_back({cover, 0, x, y, 4});
    w.push_back({button, 0, x, y, 5});
}

}  // namespace

void AddResultTexts(std::vector<std::vector<std::string>>& g) {
    if (g.size() < 275) g.resize(275);
    // The page buttons' captions, then the caption of a level-up.
    g[166] = {"Heroes",    "Resources", "Units",
              "Buildings", "",          "Your hero has reached a new level!"};
    g[271] = {"Back to the victory",
              "Back to the defeat",
              "The heroes: kills, abilities, battles and experience",
              "The buildings: built, lost, destroyed and captured",
              "The units: gained, lost and killed",
              "The resources: gathered and spent",
              "See how every side fought",
              "Go on"};
    g[172] = {"Destroy every enemy",     "Kill the enemy heroes", "Hold the land",
              "Capture the enemy keeps", "Survive the time",      "Win before the time runs out",
              "Gather the treasure",     "Complete the quests"};
    g[173] = {"Find the relic", "Conquer the sites", "Destroy the enemy keeps",
              "Win with your allies", "Defend your hero"};
    g[196] = {"Leave no enemy unit or building standing.",
              "Every enemy hero must fall.",
              "Keep your buildings standing until the end.",
              "Take every keep of your enemies.",
              "Stay in the battle until the time is over.",
              "Defeat your enemies before the time runs out.",
              "Gather the gold the map asks for.",
              "Complete every quest of the map."};
    g[197] = {"Bring the relic to your keep.",
              "Hold every site of the map.",
              "Raze the keeps of your enemies.",
              "Your allies share your victory.",
              "The battle is won with your allies.",
              "Hold the sites until the end.",
              "Your hero must survive."};
}

void AddResultWindows(rsf::File& f) {
    auto& d = f.definitions;
    d.push_back(rsf::Button(329, 5, ButtonWidth, ButtonHeight));
    d.push_back(rsf::Label(12012, 240, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12014, 500, 24, -1, 0, BodyFont));
    d.push_back(rsf::Picture(21432, 22, ButtonWidth, ButtonHeight, StatisticsCover));
    d.push_back(rsf::Picture(21433, 22, ButtonWidth, ButtonHeight, StatisticsStrip));
    d.push_back(rsf::Picture(21435, 22, 24, 24, MarksPicture));
    d.push_back(rsf::Picture(21436, 22, 24, 24, MarksPicture));
    d.push_back(rsf::Picture(21437, 22, 640, 70, TabPicture));
    d.push_back(rsf::Picture(21438, 22, 32, RowHeight * Rows, FramePicture));
    d.push_back(rsf::Picture(21490, 22, 800, 600, BackgroundPicture));
    d.push_back(rsf::Picture(21491, 22, 240, 300, PortraitPicture));
    d.push_back(rsf::Picture(21492, 22, 800, 600, StatisticsBackdrop));
    for (int32_t page = 0; page < 4; ++page)
        d.push_back(rsf::Button(330 + page, 4, 120, 24, 0, 166, page, 0, 0, SmallFont));
    for (int32_t r = 0; r < Rows; ++r)
        d.push_back(rsf::Gauge(15009 + r, 60, 20, EmptyBar, 31, SmallFont));
    for (int32_t page = 0; page < 4; ++page)
        d.push_back(rsf::Picture(FirstHeadings + page, 22, 640, 36, HeadingsPicture + page));

    // 323: victory or defeat. The background's captions name the counts beside them.
    rsf::Window& result = f.windows[323];
    result.moveEvents = result.timerEvents = result.keyEvents = 1;
    auto& r = result.controls;
    r = {{21490, 0, 0, 0, 0},    {224, 0, 0, 0, 1},       {21491, 0, 40, 80, 2},
         {12012, 0, 40, 390, 2}, {12014, 0, 150, 430, 2}, {12035, 0, 150, 460, 2},
         {12014, 1, 150, 560, 2}};
    for (int32_t k = 0; k < 6; ++k) r.push_back({12062, k, 600, 110 + 45 * k, 2});
    PlaceButton(r, 327, 21424, 21425, 620, 500);
    PlaceButton(r, 329, 21432, 21433, 48, 500);

    // 324: the statistics: the back button, the page buttons over the tab marker, the hint and
    // the row names.
    rsf::Window& statistics = f.windows[324];
    statistics.moveEvents = statistics.timerEvents = statistics.keyEvents = 1;
    auto& s = statistics.controls;
    s = {{21492, 0, 0, 0, 0}, {224, 0, 0, 0, 1}, {21437, 0, 80, 520, 2}, {12014, 0, 150, 480, 2}};
    PlaceButton(s, 327, 21424, 21425, 640, 20);
    for (int32_t page = 0; page < 4; ++page) s.push_back({330 + page, 0, 100 + 160 * page, 543, 5});
    for (int32_t row = 0; row < Rows; ++row)
        s.push_back({12063, row, 0, RowTop + RowHeight * row, 2});

    // 325 to 328: the pages' gauges, one control per row and one instance per column; the hero
    // page adds the level and the two marks, the resource page its frame.
    static constexpr int32_t Columns[] = {4, 10, 4, 5};
    for (int32_t page = 0; page < 4; ++page) {
        auto& p = f.windows[static_cast<size_t>(325 + page)].controls;
        p.clear();
        p.push_back({FirstHeadings + page, 0, 150, RowTop - 40, 1});
        if (page == 1) p.push_back({21438, 0, 124, RowTop - 4, 1});
        // A window holds at most 64 controls: the resource page's ten columns leave room for six
        // rows only, so a seventh side shows on the other pages.
        const int32_t rows = page == 1 ? Rows - 1 : Rows;
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t y = RowTop + RowHeight * row;
            for (int32_t column = 0; column < Columns[page]; ++column)
                p.push_back({15009 + row, column, GaugeLeft + GaugeStep * column, y, 2});
            if (page == 0) {
                p.push_back({12064, row, 420, y, 2});
                p.push_back({21435, row, 500, y - 4, 2});
                p.push_back({21436, row, 530, y - 4, 2});
            }
        }
    }
}
