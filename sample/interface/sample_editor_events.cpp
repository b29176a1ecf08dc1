// The sample's windows of the editor's events page: the page (144), the event-file window (143),
// the event editor's hub (203), the condition window (204) and the action window (205), with the
// texts their captions and lists take.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t SmallFont = 2;
// Editor window ids are used directly as indices into the file's window vector, so id 336 needs
// 337 entries. The ids used here end at 205; the other editor sources use the same bound, so
// whichever runs first already makes room for the rest.
constexpr int32_t HighestWindow = 336;

constexpr int32_t PageFrame = 21910;    // 480 x 148, the page and the hub
constexpr int32_t WideFrame = 21911;    // 650 x 148, the event-file window
constexpr int32_t HubFrame = 21912;     // 480 x 148, the hub over the page
constexpr int32_t DialogFrame = 21913;  // 650 x 148, the condition and action windows
// The windows' own button captions (a group holds nine texts at most).
constexpr int32_t ButtonGroup = 249;
// The four action captions cannot join the seven in ButtonGroup: together they would be eleven,
// over the limit of nine.
constexpr int32_t ActionButtonGroup = 231;

// A text is found by its group and its position, counted from 0, so the order inside each list
// matters. A new caption belongs at the end of a list or in an empty place; put in the middle, it
// would shift the later ones under other numbers.
void AddTexts(rsf::File& f) {
    rsf::FillEmptyTexts(f, ButtonGroup,
                        {"Event files", "Edit event", "Add", "Delete", "Close", "Condition", "OK"});
    rsf::FillEmptyTexts(f, ActionButtonGroup, {"Action 1", "Action 2", "Action 3", "Action 4"});
    // Player n stands at item n - 1, so "Player 6" is item 5 and "Any player" follows as item 6.
    rsf::FillEmptyTexts(
        f, 109,
        {"Player 1", "Player 2", "Player 3", "Player 4", "Player 5", "Player 6", "Any player"});
    rsf::FillEmptyTexts(f, 110, {"Player", "Marker", "Race", "Building", "Player", "Entry"});
    // The empty string at item 2 holds its place, so that "Text" stays item 3 and "Amount" item 6.
    rsf::FillEmptyTexts(f, 111, {"Number", "Number", "", "Text", "Message", "Count", "Amount"});
    // The condition names run over three groups of 8, 8 and 6 texts, 22 in all: 112, 113 and then
    // 211, because 114 holds other texts.
    rsf::FillEmptyTexts(
        f, 112,
        {"Timer", "Unit appears", "Hero appears", "Buildings standing", "Units alive",
         "Units of a type killed", "Units of a player killed", "Special entry"});
    rsf::FillEmptyTexts(f, 113,
                        {"Buildings of a type destroyed", "Buildings of a player destroyed",
                         "Named object lost", "Units selected", "Building selected",
                         "Group order given", "Events counted", "Codes owned"});
    rsf::FillEmptyTexts(f, 211,
                        {"Resources", "Named hero appears", "Command used", "Player eliminated",
                         "Player counter", "Player's hero fallen"});
    rsf::FillEmptyTexts(f, 114,
                        {"Applies to", "All players", "The condition's player",
                         "All but the condition's player", "Name"});
    // As in group 109 the item is one less than the player's number: "All but player 3" is item 2.
    rsf::FillEmptyTexts(f, 115,
                        {"All but player 1", "All but player 2", "All but player 3",
                         "All but player 4", "All but player 5", "All but player 6"});
    // The action names run over five groups: 116, 117 and 118, then 205 and 276, since 119 is
    // taken by other captions. With 8 + 8 + 8 + 8 + 3 texts there are 35 places, one of them left
    // empty in group 117.
    rsf::FillEmptyTexts(f, 116,
                        {"Damage an area", "Give resources", "Set a flag", "Victory", "Defeat",
                         "Create units", "Effect", "Speech"});
    rsf::FillEmptyTexts(f, 117,
                        {"Nothing", "Text", "", "Nothing", "Place a feature", "Remove a feature",
                         "Give experience", "Rain"});
    rsf::FillEmptyTexts(f, 118,
                        {"Stop the weather", "Wind", "End the scenario", "Place an item",
                         "Create a named unit", "Message", "Message with reply", "Move the view"});
    rsf::FillEmptyTexts(
        f, 205,
        {"Highlight a named unit", "Reveal the map", "Cut-scene", "Timer", "Remove a named unit",
         "Tutorial hint", "Ability change", "Raise the counter"});
    rsf::FillEmptyTexts(f, 276, {"Clear the counter", "Set the counter", "Lower the counter"});
    rsf::FillEmptyTexts(
        f, 119, {"Damage", "Count", "Amount", "Amount", "Strength", "Amount", "Flag", "Strength"});
    rsf::FillEmptyTexts(f, 120, {"Normal", "Fire", "Cold", "Poison", "Magic"});
    rsf::FillEmptyTexts(f, 121, {"Resource 1", "Resource 2", "Resource 3", "Resource 4"});
    rsf::FillEmptyTexts(f, 122, {"Off", "On"});
    rsf::FillEmptyTexts(f, 123,
                        {"Effect 1", "Effect 2", "Effect 3", "Effect 4", "Effect 5", "Effect 6"});
    rsf::FillEmptyTexts(f, 124, {"Clear", "Storm"});
    rsf::FillEmptyTexts(f, 125,
                        {"Damage type", "Resource", "Flag state", "Army type", "Effect",
                         "Feature type", "Weather", "Rain"});
    rsf::FillEmptyTexts(f, 204,
                        {"Set", "Clear", "Required flag", "Move the view", "Follow the unit"});
    rsf::FillEmptyTexts(f, 206, {"Minutes", "Radius"});
    rsf::FillEmptyTexts(
        f, 214,
        {"Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6", "Level 7", "Level 8"});
    // Only item 2 gets a caption here; the two empty strings serve to reach that position.
    rsf::FillEmptyTexts(f, 27, {"", "", "Value"});
}

// Definitions are keyed by id in the whole rsf::File, and windows only refer to them. Ids such as
// 82, 6001, 6003, 186 to 190 and 12002 are defined by other editor sources too, so check those
// before changing one here. Each list names its scroll bar by id: 9009 goes with 6001, 9010 with
// 6003 and 9014 with 6015, and each bar has its list's height.
void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(PageFrame, 19, 480, 148, Rgb(46, 56, 60)),
        rsf::Shape(WideFrame, 19, 650, 148, Rgb(60, 52, 40)),
        rsf::Shape(HubFrame, 19, 480, 148, Rgb(50, 40, 64)),
        rsf::Shape(DialogFrame, 19, 650, 148, Rgb(40, 62, 46)),
        rsf::List(9009, 10, 220, 128, 16, 6001, SmallFont),
        rsf::List(9010, 10, 220, 128, 16, 6003, SmallFont),
        rsf::List(9014, 10, 200, 112, 16, 6015, SmallFont),
        rsf::ScrollBar(6015, 8, 16, 112, 0, 0, 16, true),
        rsf::ScrollBar(6001, 8, 16, 128, 0, 0, 16, true),
        rsf::ScrollBar(6003, 8, 16, 128, 0, 0, 16, true),
        rsf::Button(106, 4, 170, 24, 0, ButtonGroup, 0, 0, 0, SmallFont),
        rsf::Button(184, 4, 170, 24, 0, ButtonGroup, 1, 0, 0, SmallFont),
        rsf::Button(100, 4, 110, 24, 0, ButtonGroup, 2, 0, 0, SmallFont),
        rsf::Button(99, 4, 110, 24, 0, ButtonGroup, 3, 0, 0, SmallFont),
        rsf::Button(82, 4, 110, 24, 0, ButtonGroup, 4, 0, 0, SmallFont),
        rsf::Button(185, 4, 110, 24, 0, ButtonGroup, 5, 0, 0, SmallFont),
        rsf::Button(186, 4, 100, 24, 0, ActionButtonGroup, 0, 0, 0, SmallFont),
        rsf::Button(187, 4, 100, 24, 0, ActionButtonGroup, 1, 0, 0, SmallFont),
        rsf::Button(188, 4, 100, 24, 0, ActionButtonGroup, 2, 0, 0, SmallFont),
        rsf::Button(189, 4, 100, 24, 0, ActionButtonGroup, 3, 0, 0, SmallFont),
        rsf::Button(190, 4, 100, 24, 0, ButtonGroup, 6, 0, 0, SmallFont),
        rsf::Button(191, 4, 200, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(240, 4, 200, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(241, 4, 40, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(242, 4, 70, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::TextEntry(3012, 6, 80, 22, 5, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3013, 6, 80, 22, 6, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3014, 6, 40, 22, 2, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3015, 6, 200, 22, 259, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::Label(12002, 120, 18, -1, 0, SmallFont),
        rsf::Label(12027, 120, 18, -1, 0, SmallFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

// The index is not checked, so the vector must already reach past id. The reference points into
// the vector and would dangle after a resize, which is why the resizing is done before any window
// is filled.
rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

// Each assignment replaces the window's whole control list. A control is given by its definition's
// id, a number that tells apart uses of the same definition (12002 stands twice in window 204),
// and its x and y. Positions must fit the frame: in window 143 the second list starts at 256 and
// ends at 476, its bar fills 478 to 494, and the buttons end at 625 of 650.
void AddWindows(rsf::File& f) {
    // All at x 150, where the bar's backdrop lies under them: 144 the events page.
    W(f, 144).controls = {{PageFrame, 0, 0, 0, 0}, {9010, 0, 8, 10, 1},    {6003, 0, 230, 10, 1},
                          {106, 0, 260, 10, 1},    {184, 0, 260, 40, 1},   {12009, 0, 255, 72, 1},
                          {3012, 0, 260, 98, 1},   {12004, 1, 350, 100, 1}};
    // Windows 144, 204 and 205 hold text entries and so take key events; 143 and 203 have only
    // lists and buttons and leave the flag alone.
    W(f, 144).keyEvents = 1;
    // 143: the event files and the scenario's events.
    W(f, 143).controls = {{WideFrame, 0, 0, 0, 0}, {9009, 0, 8, 10, 1},   {6001, 0, 230, 10, 1},
                          {9010, 0, 256, 10, 1},   {6003, 0, 478, 10, 1}, {100, 0, 515, 10, 1},
                          {99, 0, 515, 45, 1},     {82, 0, 515, 112, 1}};
    // 203: the event editor's hub.
    auto& hub = W(f, 203).controls;
    // Assigning first keeps a repeated call from piling up buttons: the list starts again from
    // these three controls before the loop appends four more.
    hub = {{HubFrame, 0, 0, 0, 0}, {185, 0, 20, 15, 1}, {190, 0, 360, 112, 1}};
    // This relies on button ids 186 to 189 being consecutive and in caption order. The buttons are
    // 100 wide and 112 apart, so they stand at x 20, 132, 244 and 356, and the last ends at 456,
    // inside the 480 of the frame.
    for (int32_t i = 0; i < 4; ++i) hub.push_back({186 + i, 0, 20 + 112 * i, 60, 1});
    // 204: the condition window.
    W(f, 204).controls = {{DialogFrame, 0, 0, 0, 0}, {12002, 0, 10, 6, 1},   {191, 0, 10, 24, 1},
                          {240, 0, 220, 24, 1},      {12007, 0, 220, 54, 1}, {3013, 0, 220, 76, 1},
                          {12027, 12, 10, 56, 1},    {241, 0, 10, 76, 1},    {242, 0, 55, 76, 1},
                          {12002, 1, 10, 108, 1},    {3014, 0, 90, 106, 1},  {12009, 0, 430, 6, 1},
                          {9014, 0, 430, 24, 1},     {6015, 0, 630, 24, 1},  {190, 0, 320, 112, 1}};
    // The entries here are 3013 and 3014. On the right, list 9014 runs from x 430 to 630, and its
    // bar follows directly up to 646, within the 650 of the frame.
    W(f, 204).keyEvents = 1;
    // 205: the action window.
    W(f, 205).controls = {{DialogFrame, 0, 0, 0, 0}, {12002, 0, 10, 6, 1},  {191, 0, 10, 24, 1},
                          {12009, 1, 10, 60, 1},     {12004, 0, 10, 82, 1}, {12013, 0, 220, 6, 1},
                          {12007, 0, 220, 28, 1},    {3013, 0, 220, 50, 1}, {12007, 1, 220, 76, 1},
                          {3015, 0, 220, 98, 1},     {12009, 0, 430, 6, 1}, {9014, 0, 430, 24, 1},
                          {6015, 0, 630, 24, 1},     {190, 0, 320, 122, 1}};
    // The OK button stands at y 122 here, not at 112 as in window 204, because text entry 3015
    // above it covers y 98 to 120 and the same columns. It ends at 146, just inside the frame's
    // 148, so there is no room to move it lower.
    W(f, 205).keyEvents = 1;
}

}  // namespace

void AddSampleEditorEventWindows(rsf::File& f) {
    // The vector only grows: a file with more windows keeps them all, and existing windows keep
    // their contents. A size of exactly 336 must grow too, since its last valid index is 335.
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    // This must come after the resize, as W indexes the vector directly.
    AddWindows(f);
}
