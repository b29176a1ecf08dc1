// The sample's windows of the scenario editor: the bar (82) with its page tabs and the minimap,
// the terrain palette page (283) and the frames of the unit, building and feature pages (99, 109,
// 87), with the texts they show.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;
// The options screen's tab picture: 20 x 20 cells, unticked states then ticked.
constexpr int32_t TabPicture = 619;
constexpr int32_t FirstTabX = 630;
constexpr int32_t TabWidth = 85;

// The bar is 800 x 152 at y 448; the pages slide in at x 150 and end at y 452.
constexpr int32_t BarFrame = 21800;
constexpr int32_t PageFrame = 21801;
constexpr int32_t TileIconControl = 21802;
constexpr int32_t PageTitle = 21803;
constexpr int32_t PageWidth = 480;
constexpr int32_t PageHeight = 148;
constexpr int32_t TileIconPicture = 99;
constexpr int32_t PageTitleGroup = 227;

void AddTexts(rsf::File& f) {
    // Tab captions: items 0, 2, 4, 6 of groups 45 and 46, items 0, 2 of group 47.
    rsf::FillEmptyTexts(f, 45, {"Terrain", "", "Sites", "", "Units", "", "Buildings"});
    rsf::FillEmptyTexts(f, 46, {"Events", "", "Features", "", "Rules", "", "Players"});
    rsf::FillEmptyTexts(f, 47, {"Starts", "", "File"});
    // The terrain page's footprint label (60 pixels wide) by the tile's footprint kind, 4: no
    // tile.
    rsf::FillEmptyTexts(f, 226, {"1 square", "2 x 2", "2 wide", "2 tall", "No tile"});
    rsf::FillEmptyTexts(f, PageTitleGroup, {"Fill the map", "Units", "Buildings", "Features"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(BarFrame, 19, 655, 152, Rgb(28, 34, 52)),
        rsf::Shape(PageFrame, 19, PageWidth, PageHeight, Rgb(40, 48, 74)),
        // The ten page tabs (option group 0).
        rsf::Button(49, 0, TabWidth, 20, TabPicture, -1, 0, 0, 0, SmallFont),
        // The minimap takes presses, drags and holds; the editor draws it.
        rsf::Button(98, 5, 128, 128),
        // The terrain palette.
        rsf::List(9020, 10, 300, 128, 16, 6001, SmallFont),
        rsf::ScrollBar(6001, 8, 16, 128, 0, 0, 16, true),
        rsf::Picture(TileIconControl, 22, 64, 48, TileIconPicture),
        rsf::Label(12004, 60, 20, -1, 0, SmallFont),
        rsf::Button(102, 4, 140, 24, 0, PageTitleGroup, 0, 0, 0, SmallFont),
        rsf::Label(PageTitle, 200, 20, PageTitleGroup, 1, BodyFont),
        rsf::Label(PageTitle + 1, 200, 20, PageTitleGroup, 2, BodyFont),
        rsf::Label(PageTitle + 2, 200, 20, PageTitleGroup, 3, BodyFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

void AddWindows(rsf::File& f) {
    // 82: the bar; its frame leaves the minimap's square free, since the editor draws the
    // minimap into the screen under the windows.
    auto& bar = W(f, 82).controls;
    bar = {{BarFrame, 0, 145, 0, 0}, {98, 0, 11, 11, 2}};
    // Two columns of tabs between the pages (which end at 629) and the screen's edge, each as
    // wide as the room allows: the longest caption ("Buildings") ends inside its tab.
    for (int32_t i = 0; i < 10; ++i)
        bar.push_back({49, i, FirstTabX + (i / 5) * TabWidth, 10 + (i % 5) * 27, 1});
    W(f, 82).moveEvents = W(f, 82).timerEvents = 1;
    // 283: the terrain palette.
    W(f, 283).controls = {{PageFrame, 0, 0, 0, 0}, {9020, 0, 8, 10, 1},
                          {6001, 0, 310, 10, 1},   {TileIconControl, 0, 334, 10, 1},
                          {12004, 0, 404, 24, 1},  {102, 0, 334, 100, 1}};
    // 99, 109 and 87: the unit, building and feature pages' frames and titles.
    const int32_t objectPages[3] = {99, 109, 87};
    for (int32_t i = 0; i < 3; ++i) {
        W(f, objectPages[i]).controls = {{PageFrame, 0, 0, 0, 0}, {PageTitle + i, 0, 12, 10, 1}};
    }
}

}  // namespace

void AddSampleEditorWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}
