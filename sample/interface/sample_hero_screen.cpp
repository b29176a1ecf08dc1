// The hero and army screen (233), its rows (234 to 249), the renaming and naming windows (250,
// 251), the unit information popup (300) and the retinue viewer (252), with their texts.
#include "sample/graphics/hero_screen_pictures.h"
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t RowWidth = 96;
constexpr int32_t RowHeight = 118;
// The number of rows in FallenPlace and of figures in the viewer. Raised without new rows, the
// added places would be zero and their figures would land at 0, 0.
constexpr int32_t FallenCount = 11;
// The cover's picture number. Its strip is the next number, so the two pictures must stay adjacent
// in the catalogue; DoneCover follows the same rule.
constexpr int32_t ViewerCover = ViewerCoverPicture;
constexpr int32_t DoneCover = DoneCoverPicture;

// Top left corners of the 80 x 100 figures in the viewer. The position in the table becomes the
// instance number of the figure, its label and its hot area.
constexpr int32_t FallenPlace[FallenCount][2] = {{385, 154}, {101, 385}, {285, 382}, {516, 409},
                                                 {634, 360}, {50, 309},  {209, 338}, {542, 309},
                                                 {714, 328}, {146, 321}, {626, 269}};

void AddTexts(std::vector<std::vector<std::string>>& g) {
    // The empty entries hold positions, because texts are found by their index in the group.
    g[164] = {"", "", "Choose the retinue units that join the battle",
              "and buy troops with your army points"};
    std::vector<std::string>& retinue = g[168];
    // Keeps text 0, "Retinue", which the hero creation texts stored here earlier. That function
    // assigns the whole group, so running it after this one would drop texts 2 to 4.
    retinue.resize(5);
    retinue[2] = "Move the units of the battle into your retinue";
    retinue[3] = "Units left below are lost";
    retinue[4] = "Unnamed";
    // Buttons 216, 217 and 23 take texts 2, 3 and 4 from here by index, so new texts belong at the
    // end.
    g[169] = {"Fell at %s", "Move", "Name", "Name the retinue", "Next", "", "1 point", "%d points"};
    g[174] = {"Army points", "", "", "", "", "Army points, technology level %d"};
}

void AddDefinitions(std::vector<rsf::Definition>& d) {
    // The screen: background, big buttons with their covers and strips, text buttons.
    d.push_back(rsf::Picture(21289, 22, 800, 600, 394));
    d.push_back(rsf::Button(214, 5, 132, ButtonHeight));
    d.push_back(rsf::Button(326, 5, 132, ButtonHeight));
    d.push_back(rsf::Picture(21420, 22, 132, ButtonHeight, ViewerCover));
    d.push_back(rsf::Picture(21421, 22, 132, ButtonHeight, ViewerCover + 1));
    d.push_back(rsf::Picture(21422, 22, 132, ButtonHeight, DoneCover));
    d.push_back(rsf::Picture(21423, 22, 132, ButtonHeight, DoneCover + 1));
    d.push_back(rsf::Button(217, 4, 156, 24, 0, 169, 3, 0, 0, BodyFont));
    d.push_back(rsf::Button(23, 4, 83, 24, 0, 169, 4, 0, 0, BodyFont));
    // A row: its background, the figures' paint controls, the cost and the two buttons.
    d.push_back(rsf::Picture(21285, 22, RowWidth, RowHeight, 397));
    // Two paint controls of the same size: 21287 serves the first eight rows, 21288 the second
    // eight.
    d.push_back(rsf::Picture(21287, 25, RowWidth, RowHeight));
    d.push_back(rsf::Picture(21288, 25, RowWidth, RowHeight));
    d.push_back(rsf::Label(12003, 90, 16, -1, 0, SmallFont));
    d.push_back(rsf::Button(215, 5, RowWidth, 80));
    d.push_back(rsf::Button(216, 4, 40, 18, 0, 169, 2, 0, 0, SmallFont));
    // The entry windows and the popup.
    d.push_back(
        rsf::TextEntry(3017, 6, 240, 24, 19, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)));
    d.push_back(
        rsf::TextEntry(3018, 6, 240, 24, 21, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)));
    d.push_back(rsf::Label(12057, 280, 20, -1, 0, SmallFont));
    // The viewer.
    d.push_back(rsf::Picture(21290, 22, 800, 600, 403));
    d.push_back(rsf::Button(219, 5, 800, 600));
    d.push_back(rsf::Button(218, 5, 80, 100));
    d.push_back(rsf::Label(12031, 120, 18, -1, 0, SmallFont));
    d.push_back(rsf::Label(12015, 300, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12013, 400, 20, -1, 0, SmallFont));
    d.push_back(rsf::Picture(21286, 22, 14, 14, 395));
    d.push_back(rsf::Picture(21292, 22, 120, 120, 122));
    d.push_back(rsf::Picture(21293, 25, 80, 100));
    d.push_back(rsf::Picture(21295, 25, 120, 120));
}

void AddScreen(rsf::File& f) {
    auto& screen = f.windows[233].controls;
    screen = {{21289, 0, 0, 0, 0},    {12053, 0, 220, 20, 2},  {12033, 0, 100, 60, 2},
              {12033, 1, 100, 80, 2}, {12051, 0, 560, 520, 2}, {217, 0, 417, 495, 5},
              {23, 0, 289, 495, 5}};
    struct Big {
        int32_t control, cover, strip, x, y;
    };
    // The last number of a placement is its layer, and higher ones lie on top: the strip is hidden
    // under its cover, and the hot area above both receives the mouse.
    for (const Big& b : {Big{214, 21420, 21421, 60, 540}, Big{326, 21422, 21423, 608, 540}}) {
        screen.push_back({b.strip, 0, b.x, b.y, 3});
        screen.push_back({b.cover, 0, b.x, b.y, 4});
        screen.push_back({b.control, 0, b.x, b.y, 5});
    }
    f.windows[233].moveEvents = f.windows[233].timerEvents = f.windows[233].keyEvents = 1;

    // The rows: instance i of every control in row window i, so a callback knows its row.
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t w = 234 + i;
        // The instance starts again at 0 for the second eight: i = 11 gives window 245, row 3 and
        // paint control 21288. The other controls are the same in both halves, so their instance
        // alone does not tell the halves apart.
        const int32_t row = i % 8;
        auto& c = f.windows[static_cast<size_t>(w)].controls;
        // Places are relative to the row's own window. The hot area 215 covers the upper 80 of 118
        // pixels, and button 216 lies a layer above it in the lower right corner.
        c = {{21285, row, 0, 0, 0},   {i < 8 ? 21287 : 21288, row, 0, 0, 1},
             {12005, row, 2, 2, 2},   {12053, row, 2, 82, 2},
             {12003, row, 2, 100, 2}, {215, row, 0, 0, 3},
             {216, row, 54, 98, 4}};
        f.windows[static_cast<size_t>(w)].moveEvents = 1;
        f.windows[static_cast<size_t>(w)].timerEvents = 1;
    }
    f.windows[250].controls = {{21599, 0, 0, 0, 0}, {3017, 0, 30, 60, 1}};
    f.windows[250].keyEvents = 1;
    f.windows[251].controls = {{21599, 0, 0, 0, 0}, {3018, 0, 30, 60, 1}};
    f.windows[251].keyEvents = 1;
    auto& popup = f.windows[300].controls;
    popup = {{21599, 0, 0, 0, 0}};
    for (int32_t line = 0; line < 7; ++line) popup.push_back({12057, line, 10, 5 + 20 * line, 1});
    f.windows[300].moveEvents = 1;
}

void AddViewer(rsf::File& f) {
    auto& viewer = f.windows[252].controls;
    // Hot area 219 fills the screen on layer 1, so the figures' own areas on layer 4 come before
    // it.
    viewer = {{21290, 0, 0, 0, 0},     {219, 0, 0, 0, 1},       {21292, 0, 175, 470, 2},
              {21295, 0, 184, 478, 3}, {12015, 0, 320, 480, 2}, {12013, 0, 320, 505, 2},
              {12013, 1, 320, 525, 2}};
    for (int32_t i = 0; i < FallenCount; ++i) {
        const int32_t x = FallenPlace[i][0], y = FallenPlace[i][1];
        viewer.push_back({21293, i, x, y, 2});
        // The label is 120 wide and the figure 80, so 20 pixels to the left centres it: the first
        // figure spans x 385 to 465, its label 365 to 485, directly below.
        viewer.push_back({12031, i, x - 20, y + 100, 2});
        viewer.push_back({218, i, x, y, 4});
    }
    for (int32_t k = 0; k < 8; ++k) viewer.push_back({21286, k, 320 + 16 * k, 550, 2});
    // Reuses the sheet's Accept button, whose three controls are defined with the shared ones.
    viewer.push_back({21425, 0, 608, 540, 3});
    viewer.push_back({21424, 0, 608, 540, 4});
    viewer.push_back({327, 0, 608, 540, 5});
    f.windows[252].moveEvents = f.windows[252].timerEvents = f.windows[252].keyEvents = 1;
}

}  // namespace

// Needs at least 175 text groups and 301 windows, since nothing here checks or enlarges them. It
// appends its definitions, so it must run after the caller has assigned the definition list.
void AddHeroScreenSample(rsf::File& f) {
    AddTexts(f.textGroups);
    AddDefinitions(f.definitions);
    AddScreen(f);
    AddViewer(f);
}
