// The sample's windows of the editor's unit and building pages (99, 109) with their lists and
// tools, the property dialogs of placed units (114) and buildings (116), the values window (115),
// the name windows (113, 122), the orders window (111) and the type statistics window (110),
// with the texts they show.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;
constexpr int32_t OptionPicture = 619;
constexpr int32_t ValuesPicture = 99;

constexpr int32_t PageWidth = 480;
constexpr int32_t PageHeight = 148;
constexpr int32_t WideWidth = 700;

// Definitions of this file.
constexpr int32_t DialogFrame = 21845;
constexpr int32_t WideFrame = 21846;
constexpr int32_t PageTitle = 21803;  // the object pages' titles (sample_editor.cpp)
// The captions of this file's buttons.
constexpr int32_t CaptionGroup = 281;

void AddTexts(rsf::File& f) {
    rsf::FillEmptyTexts(f, 74, {"Place", "", "Select", "", "Remove", "", "Orders"});
    rsf::FillEmptyTexts(f, 56, {"Place", "", "Select", "", "Remove"});
    rsf::FillEmptyTexts(f, 65, {"", "", "", "", "", "", "Order"});
    rsf::FillEmptyTexts(f, 66, {"Hold", "Guard", "Default", "Patrol", "Follow"});
    rsf::FillEmptyTexts(f, 73, {"", "Name", "Rank", "Experience"});
    rsf::FillEmptyTexts(f, 75, {"No class", "Class 1", "Class 2", "Class 3", "Class 4"});
    rsf::FillEmptyTexts(f, 80,
                        {"", "", "This side does not play", "Closed", "New objects belong to",
                         "Nothing can be placed here"});
    rsf::FillEmptyTexts(
        f, 84, {"Player 1", "Player 2", "Player 3", "Player 4", "Player 5", "Player 6", "Neutral"});
    rsf::FillEmptyTexts(
        f, CaptionGroup,
        {"Values", "Name", "Orders", "Close", "Statistics", "Picture", "OK", "Cancel"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(DialogFrame, 19, PageWidth, PageHeight, Rgb(46, 52, 80)),
        rsf::Shape(WideFrame, 19, WideWidth, PageHeight, Rgb(46, 52, 80)),
        // The pages' lists and tools (option group 2).
        rsf::ScrollBar(6005, 8, 16, 128, 0, 0, 16, true),
        rsf::List(9003, 10, 260, 128, 16, 6005, SmallFont),
        rsf::ScrollBar(6006, 8, 16, 128, 0, 0, 16, true),
        rsf::List(9004, 10, 260, 128, 16, 6006, SmallFont),
        rsf::Button(65, 0, 110, 20, OptionPicture, -1, 0, 0, 2, SmallFont),
        rsf::Button(83, 4, 110, 24, 0, CaptionGroup, 4, 0, 0, SmallFont),
        // The property dialogs.
        rsf::Button(75, 4, 100, 24, 0, CaptionGroup, 0, 0, 0, SmallFont),
        rsf::Button(79, 4, 100, 24, 0, CaptionGroup, 1, 0, 0, SmallFont),
        rsf::Button(81, 4, 100, 24, 0, CaptionGroup, 2, 0, 0, SmallFont),
        rsf::Button(82, 4, 100, 24, 0, CaptionGroup, 3, 0, 0, SmallFont),
        rsf::Button(96, 4, 140, 24, 0, 84, 6, 0, 0, SmallFont),
        // The values, name, orders and type windows.
        rsf::TextEntry(3005, 6, 56, 20, 7, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3004, 6, 200, 20, 21, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3007, 6, 56, 20, 6, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::ScrollBar(6004, 8, 16, 100, 1, 5000, 10),
        rsf::Button(84, 4, 80, 24, 0, CaptionGroup, 5, 0, 0, SmallFont),
        rsf::Button(85, 4, 100, 24, 0, 75, 0, 0, 0, SmallFont),
        rsf::Picture(21077, 22, 45, 45, ValuesPicture),
        rsf::Label(12002, 90, 20, -1, 0, SmallFont),
        rsf::Button(77, 4, 90, 24, 0, CaptionGroup, 6, 13, 0, BodyFont),
        rsf::Button(78, 4, 90, 24, 0, CaptionGroup, 7, 27, 0, BodyFont),
        rsf::List(9005, 10, 150, 96, 16, 0, SmallFont),
        rsf::List(9006, 10, 150, 96, 16, 0, SmallFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

// The tools stand in a column above the statistics button, 22 pixels apart so that the units
// page's fourth (orders) fits above it.
void AddObjectPage(rsf::File& f, int32_t window, int32_t title, int32_t list, int32_t bar,
                   int32_t tools) {
    auto& c = W(f, window).controls;
    c = {{21801, 0, 0, 0, 0},  {title, 0, 12, 6, 1}, {list, 0, 12, 26, 1},
         {bar, 0, 274, 26, 1}, {83, 0, 300, 116, 1}, {12015, 1, 140, 4, 1}};
    for (int32_t i = 0; i < tools; ++i) c.push_back({65, i, 300, 26 + 22 * i, 1});
}

void AddDialog(rsf::File& f, int32_t window, bool orders) {
    auto& c = W(f, window).controls;
    c = {{DialogFrame, 0, 0, 0, 0}, {75, 0, 12, 12, 1},  {79, 0, 12, 44, 1},
         {82, 0, 360, 112, 1},      {96, 0, 130, 12, 1}, {12015, 0, 130, 44, 1},
         {65, 0, 130, 80, 1}};
    if (orders) c.push_back({81, 0, 12, 76, 1});
}

}  // namespace

void AddSampleEditorObjectWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    // Place, select, remove, and on the units page the orders tool.
    AddObjectPage(f, 99, PageTitle, 9003, 6005, 4);
    AddObjectPage(f, 109, PageTitle + 1, 9004, 6006, 3);
    AddDialog(f, 114, true);
    AddDialog(f, 116, false);
    // 115: the values window, two rows of entries, the picture, class and hit points.
    auto& values = W(f, 115).controls;
    values = {{WideFrame, 0, 0, 0, 0}, {12007, 0, 12, 6, 1},  {3004, 0, 230, 6, 1},
              {21077, 0, 12, 80, 1},   {84, 0, 64, 80, 1},    {85, 0, 150, 80, 1},
              {6004, 0, 600, 30, 1},   {3007, 0, 530, 30, 1}, {77, 0, 490, 116, 1},
              {78, 0, 590, 116, 1}};
    for (int32_t i = 0; i < 13; ++i)
        values.push_back({3005, i, 12 + 62 * (i % 7), 30 + 24 * (i / 7), 1});
    // 113 and 122: the name windows.
    W(f, 113).controls = {{DialogFrame, 0, 0, 0, 0}, {12002, 0, 12, 12, 1}, {3004, 0, 110, 12, 1},
                          {12002, 1, 12, 40, 1},     {3005, 0, 110, 40, 1}, {12002, 2, 12, 68, 1},
                          {3005, 1, 110, 68, 1},     {74, 0, 240, 112, 1},  {80, 0, 360, 112, 1}};
    W(f, 122).controls = {{DialogFrame, 0, 0, 0, 0},
                          {12002, 0, 12, 12, 1},
                          {3004, 0, 110, 12, 1},
                          {78, 0, 260, 112, 1},
                          {77, 0, 370, 112, 1}};
    // 111: the orders window.
    W(f, 111).controls = {{DialogFrame, 0, 0, 0, 0}, {12002, 0, 12, 10, 1}, {3004, 0, 110, 10, 1},
                          {9005, 0, 12, 40, 1},      {9006, 0, 180, 40, 1}, {73, 0, 360, 40, 1},
                          {74, 0, 360, 76, 1}};
    // 110: the type statistics window: 18 entries, the name, picture and class.
    auto& type = W(f, 110).controls;
    type = {{WideFrame, 0, 0, 0, 0}, {3004, 0, 12, 6, 1}, {21077, 0, 12, 80, 1},
            {84, 0, 64, 80, 1},      {85, 0, 150, 80, 1}, {77, 0, 490, 116, 1},
            {78, 0, 590, 116, 1}};
    for (int32_t i = 0; i < 18; ++i)
        type.push_back({3005, i, 230 + 62 * (i % 6), 6 + 24 * (i / 6), 1});
    // The windows with entries take the keys.
    for (const int32_t window : {110, 111, 113, 115, 122}) W(f, window).keyEvents = 1;
}
