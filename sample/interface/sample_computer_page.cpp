// The sample's windows of the computer player page (322), the hero popup (296) and the
// personality list (337), with the text groups of computer levels, hero names and the page's
// lines.
#include <algorithm>

#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
// The highest window id used below. W does not grow the list, so a window with a higher id needs
// this raised first.
constexpr int32_t HighestWindow = 337;
// A picture number, not a control id; button 324 below is unrelated.
constexpr int32_t PortraitPicture = 324;

// Control ids for this page's own backdrops and portrait, apart from the ids it shares with other
// screens.
constexpr int32_t PageFrame = 21740;
constexpr int32_t ListFrame = 21741;
constexpr int32_t PortraitControl = 21742;
constexpr int32_t PageTextGroup = 224;
// The captions of the level buttons.
constexpr int32_t LevelButtonGroup = 261;

void Define(rsf::File& f, const rsf::Definition& d) {
    rsf::DefineOnce(f, d);
}

// Goes through FillEmptyTexts so that names another screen has already set in these groups stay.
void FillGroup(rsf::File& f, size_t group, const std::vector<std::string>& texts) {
    rsf::FillEmptyTexts(f, group, texts);
}

void AddTexts(rsf::File& f) {
    // Class and profession names of the elven races.
    FillGroup(f, 222, {"Blade", "Shadow", "Sage", "Oracle"});
    FillGroup(f, 218,
              {"High archmage", "Grave singer", "Glamourist", "Flame weaver", "Elixir maker",
               "Caller", "Moon priest", "Grove keeper"});
    FillGroup(f, 219,
              {"Blade dancer", "Wild rider", "Pathfinder", "Nightstalker", "Silent blade", "Singer",
               "Rune carver", "Life weaver"});
    FillGroup(f, 247, {"Spirit talker", "Trader", "Frost weaver", "Dread knight"});
    // Lines 0-3 take the name or level; 4-6 are the captions.
    FillGroup(f, PageTextGroup,
              {"Race: %s", "Class: %s", "Profession: %s", "Level: %s", "Hero", "Personality",
               "Statistics"});
    // The order matters: button 362 takes index 0 and button 363 index 1 as its caption.
    FillGroup(f, LevelButtonGroup, {"Up", "Down"});
    // The empty strings leave entries 0 to 5 to other screens and put the text at index 6.
    FillGroup(f, 234, {"", "", "", "", "", "", "Unknown fate"});
}

void AddDefinitions(rsf::File& f) {
    // List 9022 names scroll bar 6010, so both are defined here and both are placed in window 337.
    // The bar starts with the range 0 to 0. Buttons 322 to 325 have caption group -1, as their
    // text changes with the choice.
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(PageFrame, 19, 520, 480, Rgb(30, 40, 70)),
        rsf::Shape(ListFrame, 19, 460, 300, Rgb(30, 40, 70)),
        rsf::Picture(PortraitControl, 22, 104, 122, PortraitPicture),
        rsf::Label(12028, 480, 24, -1, 0, BodyFont),
        rsf::Label(12043, 280, 18, -1, 0, SmallFont),
        rsf::Label(12044, 200, 20, -1, 0, SmallFont),
        rsf::Label(12048, 600, 24, -1, 0, BodyFont),
        rsf::Label(12055, 480, 24, -1, 0, BodyFont),
        rsf::Label(12056, 200, 20, -1, 0, SmallFont),
        rsf::Label(12058, 50, 16, -1, 0, SmallFont),
        rsf::Label(12059, 240, 18, -1, 0, SmallFont),
        // The race, class, profession and personality buttons show their choice.
        rsf::Button(322, 4, 200, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(323, 4, 200, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(324, 4, 200, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(325, 4, 260, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(362, 4, 60, 22, 0, LevelButtonGroup, 0, 0, 0, SmallFont),
        rsf::Button(363, 4, 60, 22, 0, LevelButtonGroup, 1, 0, 0, SmallFont),
        rsf::Button(321, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont),
        rsf::Button(253, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont),
        rsf::Button(299, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont),
        rsf::Button(300, 4, 120, 24, 0, 0, 1, 27, 0, BodyFont),
        rsf::ScrollBar(6010, 8, 16, 200, 0, 0, 1, true),
        rsf::List(9022, 10, 300, 200, 20, 6010, BodyFont),
    };
    for (const rsf::Definition& d : defs) Define(f, d);
}

// The window must exist already: the caller sizes the list before the first use. As nothing here
// grows it, the references taken in AddWindows stay valid.
rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

// The 24 statistics in three columns of eight.
void AddStatistics(std::vector<rsf::Placement>& c) {
    // k / 8 is the column and k % 8 the row: statistic 10 is in column 1, row 2, at x 80 and y
    // 286. The last, 23, is at x 140 and y 376, above the buttons at 440.
    for (int32_t k = 0; k < 24; ++k)
        c.push_back({12058, k, 20 + 60 * (k / 8), 250 + 18 * (k % 8), 1});
}

void AddWindows(rsf::File& f) {
    // 322: the host's page of a computer slot.
    if (W(f, 322).controls.empty()) {
        // Filled only while the window has no controls, so a layout made earlier by another screen
        // is kept whole rather than mixed with this one.
        auto& c = W(f, 322).controls;
        // The portrait ends at x 124, so the choices start at 140. The level label 12056 ends at
        // 340, and the two level buttons follow it at 350 and 420.
        c = {{PageFrame, 0, 0, 0, 0}, {12055, 0, 20, 10, 1},   {PortraitControl, 0, 20, 40, 1},
             {12044, 0, 140, 40, 1},  {322, 0, 140, 64, 1},    {323, 0, 140, 90, 1},
             {324, 0, 140, 116, 1},   {12056, 0, 140, 146, 1}, {362, 0, 350, 144, 1},
             {363, 0, 420, 144, 1},   {12044, 1, 140, 176, 1}, {325, 0, 140, 198, 1},
             {12044, 2, 20, 228, 1},  {12048, 0, 200, 228, 1}, {321, 0, 120, 440, 1},
             {300, 0, 280, 440, 1}};
        AddStatistics(c);
    }
    // 296: what another machine sees of a computer slot, and the hero popup.
    if (W(f, 296).controls.empty()) {
        // Has no choice buttons: the labels 12043 stand where window 322 lets the host choose, and
        // the portrait and statistics use the same controls as there.
        auto& c = W(f, 296).controls;
        c = {{PageFrame, 0, 0, 0, 0},         {12028, 0, 20, 6, 1},    {12055, 0, 20, 30, 1},
             {PortraitControl, 0, 20, 60, 1}, {12044, 0, 140, 60, 1},  {12044, 1, 140, 170, 1},
             {12044, 2, 20, 228, 1},          {12048, 0, 200, 228, 1}, {12059, 0, 260, 440, 1},
             {253, 0, 120, 440, 1},           {300, 0, 380, 6, 1}};
        // Instances 0 to 3 are lines at y 84, 104, 124 and 144. Instance 12 below is a separate
        // line, so the numbers between are not placed in this window.
        for (int32_t k = 0; k < 4; ++k) c.push_back({12043, k, 140, 84 + 20 * k, 1});
        c.push_back({12043, 12, 140, 190, 1});
        AddStatistics(c);
    }
    // 337: the personality list.
    if (W(f, 337).controls.empty()) {
        // The list spans x 20 to 320 and its bar starts at 324 with the same top and height, so
        // the two must be moved or resized together.
        W(f, 337).controls = {{ListFrame, 0, 0, 0, 0},
                              {9022, 0, 20, 20, 1},
                              {6010, 0, 324, 20, 1},
                              {299, 0, 60, 250, 1},
                              {300, 0, 260, 250, 1}};
    }
}

}  // namespace

void AddSampleComputerPageWindows(rsf::File& f) {
    // Must come before AddWindows, which indexes windows directly. It makes room for ids up to 337
    // and leaves a longer list alone, as resizing that would cut off windows of other screens.
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}
