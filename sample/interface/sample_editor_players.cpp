// The sample's windows of the editor's players and rules pages: the players page (119), the
// player settings dialog (120), the personality list (338), the rules page (190) and its game
// switches window (305), with the texts they show.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 338;
constexpr int32_t CheckBoxPicture = 619;

constexpr int32_t PageWidth = 480;
constexpr int32_t PageHeight = 148;

// Definitions of this file.
constexpr int32_t PlayersFrame = 21870;
constexpr int32_t DialogFrame = 21871;
constexpr int32_t SwitchesFrame = 21872;
constexpr int32_t LockPictureBase = 21873;  // 21873-21889 show pictures 497-513
constexpr int32_t FirstLockPicture = 497;
constexpr int32_t LastLockPicture = 513;
constexpr int32_t CaptionGroup = 230;
constexpr int32_t CaptionLabel = 21890;

int32_t LockControl(int32_t picture) {
    return LockPictureBase + picture - FirstLockPicture;
}

void AddTexts(rsf::File& f) {
    rsf::FillEmptyTexts(f, 35,
                        {"Resources: very low", "Resources: low", "Resources: normal",
                         "Resources: high", "Resources: very high"});
    rsf::FillEmptyTexts(f, 80, {"", "", "", "Not playing"});
    rsf::FillEmptyTexts(f, 106,
                        {"Map hidden", "Map revealed", "", "", "Level bonus: on",
                         "Level bonus: off", "Neutral armies: on", "Neutral armies: off"});
    rsf::FillEmptyTexts(f, 107,
                        {"Quests: off", "Quests: on", "", "", "", "Sight: open",
                         "Sight: by distance", "Sight: by line"});
    rsf::FillEmptyTexts(f, 186,
                        {"Technology: none", "Technology: 1", "Technology: 2", "Technology: 3",
                         "Technology: 4", "Technology: all"});
    rsf::FillEmptyTexts(f, CaptionGroup,
                        {"Colour", "Lock", "Switch A", "Switch B", "Game switches ...", "Close",
                         "Army points", "Team"});
}

void AddDefinitions(rsf::File& f) {
    std::vector<rsf::Definition> defs = {
        rsf::Shape(PlayersFrame, 19, PageWidth, PageHeight, Rgb(40, 48, 74)),
        rsf::Shape(DialogFrame, 19, PageWidth, PageHeight, Rgb(52, 44, 70)),
        rsf::Shape(SwitchesFrame, 19, PageWidth, 152, Rgb(52, 44, 70)),
        // The players page: a check box, the race button and the colour button per slot.
        rsf::Button(88, 1, 20, 20, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::Button(89, 4, 150, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(90, 4, 90, 20, 0, CaptionGroup, 0, 0, 0, SmallFont),
        // The settings dialog: four cycling buttons, four locks, two switches, the personality.
        rsf::Button(91, 4, 170, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(92, 4, 170, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(93, 4, 100, 22, 0, CaptionGroup, 7, 0, 0, SmallFont),
        rsf::Button(94, 4, 170, 22, 0, -1, 0, 0, 0, SmallFont),
        rsf::Picture(21030, 22, 20, 20, 0),
        rsf::Button(288, 1, 150, 20, CheckBoxPicture, CaptionGroup, 2, 0, 0, SmallFont),
        rsf::Button(289, 1, 150, 20, CheckBoxPicture, CaptionGroup, 3, 0, 0, SmallFont),
        rsf::Button(361, 4, 340, 22, 0, -1, 0, 0, 0, SmallFont),
        // The rules page: six rule buttons, the number and the switches button.
        rsf::ScrollBar(6008, 9, 200, 16, 0, 100, 1),
        rsf::Button(275, 4, 150, 22, 0, CaptionGroup, 4, 0, 0, SmallFont),
        rsf::Label(CaptionLabel, 90, 18, CaptionGroup, 6, SmallFont),
        // The switches window: seven boxes and the close button (which the pile dialog shares).
        rsf::Button(276, 1, 300, 18, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::Button(82, 4, 100, 24, 0, CaptionGroup, 5, 13, 0, SmallFont),
    };
    for (int32_t button = 146; button <= 151; ++button)
        defs.push_back(rsf::Button(button, 4, 168, 20, 0, -1, 0, 0, 0, SmallFont));
    // The lock buttons: small "Lock" buttons beside their lock pictures.
    for (const int32_t button :
         {264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 278, 279, 280, 281, 282, 283, 284}) {
        defs.push_back(rsf::Button(button, 4, 40, 18, 0, CaptionGroup, 1, 0, 0, SmallFont));
    }
    for (int32_t picture = FirstLockPicture; picture <= LastLockPicture; ++picture)
        defs.push_back(rsf::Picture(LockControl(picture), 22, 11, 17, picture));
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

// A lock button and its picture to its right.
void AddLock(std::vector<rsf::Placement>& c, int32_t button, int32_t picture, int32_t x,
             int32_t y) {
    c.push_back({button, 0, x, y, 1});
    c.push_back({LockControl(picture), 0, x + 44, y, 1});
}

void AddWindows(rsf::File& f) {
    // 119: the six player slots.
    auto& players = W(f, 119).controls;
    players = {{PlayersFrame, 0, 0, 0, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t y = 4 + 24 * i;
        players.push_back({88, i, 10, y, 1});
        players.push_back({89, i, 40, y, 1});
        players.push_back({90, i, 200, y, 1});
        players.push_back({21029, i, 300, y, 1});
    }
    // 120: the player settings dialog.
    auto& dialog = W(f, 120).controls;
    dialog = {{DialogFrame, 0, 0, 0, 0}, {91, 0, 10, 8, 1},      {92, 0, 10, 36, 1},
              {93, 0, 10, 64, 1},        {21030, 0, 116, 65, 1}, {94, 0, 10, 92, 1},
              {288, 0, 255, 8, 1},       {289, 0, 255, 32, 1},   {361, 0, 10, 118, 1},
              {73, 0, 360, 116, 1}};
    AddLock(dialog, 270, 503, 185, 10);
    AddLock(dialog, 273, 505, 185, 38);
    AddLock(dialog, 271, 506, 185, 66);
    AddLock(dialog, 272, 504, 185, 94);
    // 338: the personality list over the dialog.
    W(f, 338).controls = {{DialogFrame, 0, 0, 0, 0},
                          {9007, 0, 10, 10, 1},
                          {6001, 0, 312, 10, 1},
                          {73, 0, 360, 80, 1},
                          {74, 0, 360, 112, 1}};
    // 190: the rules page.
    auto& rules = W(f, 190).controls;
    rules = {{PlayersFrame, 0, 0, 0, 0}, {12007, 0, 140, 2, 1},   {146, 0, 10, 24, 1},
             {148, 0, 10, 48, 1},        {149, 0, 10, 72, 1},     {150, 0, 246, 24, 1},
             {151, 0, 246, 48, 1},       {147, 0, 246, 72, 1},    {CaptionLabel, 0, 10, 100, 1},
             {6008, 0, 100, 101, 1},     {12005, 0, 305, 100, 1}, {275, 0, 320, 122, 1}};
    AddLock(rules, 268, 501, 180, 25);
    AddLock(rules, 264, 497, 180, 49);
    AddLock(rules, 265, 498, 180, 73);
    AddLock(rules, 269, 499, 416, 25);
    AddLock(rules, 266, 500, 416, 49);
    AddLock(rules, 267, 502, 370, 99);
    // 305: the seven game switches.
    auto& switches = W(f, 305).controls;
    switches = {{SwitchesFrame, 0, 0, 0, 0}, {82, 0, 370, 124, 1}};
    for (int32_t k = 0; k < 7; ++k) {
        const int32_t y = 6 + 20 * k;
        switches.push_back({276, k, 10, y, 1});
        AddLock(switches, 278 + k, 507 + k, 320, y);
    }
}

}  // namespace

void AddSampleEditorPlayerWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}
