#include "sample/interface/sample_roster.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t ValueFont = 3;
constexpr int32_t ButtonHeight = 40;

// Pictures of the roster's buttons and of the hero mode icons, as the sample catalogue numbers
// them (sample/graphics/roster_pictures.cpp).
constexpr int32_t CreateCoverPicture = 681;
constexpr int32_t LoadCoverPicture = 683;
constexpr int32_t NextCoverPicture = 685;
constexpr int32_t PreviousCoverPicture = 687;
constexpr int32_t ModeIconPicture = 689;
constexpr int32_t PanelPortraitPicture = 324;
constexpr int32_t PreviewPicture = 126;

// Text groups: the button descriptions (128), the detail panel (224), the roster's row captions
// (152), the dialogs' texts and captions (153); 111 and 112 are the scenario editor's.
constexpr int32_t CaptionGroup = 152;
constexpr int32_t DialogGroup = 153;

void AddTexts(std::vector<std::vector<std::string>>& g) {
    g[128] = {"Start a game with this hero", "Make a new hero",
              "Show the hero before",        "Show the next hero",
              "Go on with the saved game",   "Return to the main menu"};
    // Shared with the set-up's computer hero page and hero popup, which give the level as text
    // (a number or "automatic").
    g[224] = {"Race: %s", "Class: %s",   "Profession: %s", "Level: %s",
              "Hero",     "Personality", "Statistics"};
    g[CaptionGroup] = {"Race",    "Level",     "Class",      "Profession",
                       "Battles", "Victories", "Experience", "Next level"};
    g[DialogGroup] = {"This hero has a saved game.",
                      "Start anew, or continue the saved game?",
                      "Delete this hero and its saved game for good?",
                      "This hero is protected. Type its password:",
                      "Continue",
                      "Load",
                      "Back",
                      "Cancel"};
}

// An animated button: hot area, cover and strip, frame width, the cover's picture (the strip's
// is the next number) and place.
struct ButtonPlace {
    int32_t control, cover, strip, width, picture, x, y;
};
// The start and back buttons share their pictures with the hero pages' accept and back.
constexpr ButtonPlace Buttons[] = {
    {311, 21391, 21392, 132, 0, 608, 540},
    {309, 21401, 21402, 156, CreateCoverPicture, 224, 540},
    {308, 21399, 21400, 83, PreviousCoverPicture, 290, 440},
    {307, 21397, 21398, 83, NextCoverPicture, 427, 440},
    {306, 21395, 21396, 156, LoadCoverPicture, 404, 540},
    {310, 21393, 21394, 132, 0, 60, 540},
};

// Ids of this sample's own controls (backdrops, captions and pictures that no screen names).
constexpr int32_t DialogBackdrop = 21598;
constexpr int32_t PageBackdrop = 21596;
constexpr int32_t PortraitControl = 21597;
constexpr int32_t PreviewBackdrop = 21610;
constexpr int32_t PreviewControl = 21611;
constexpr int32_t PanelBackdrop = 21612;
constexpr int32_t PanelPortraitControl = 21613;
constexpr int32_t DialogLine = 21614;  // four lines of the dialog texts, one control each
constexpr int32_t RowCaption = 21620;  // eight row captions, one control each

// The hero's eight rows right of the portrait: the caption and, beside it on the same line, the
// value, so that neither is drawn over the other's row.
constexpr int32_t RowLeft = 536;
constexpr int32_t RowCaptionWidth = 100;
constexpr int32_t RowValueWidth = 156;
constexpr int32_t RowTop = 130;
constexpr int32_t RowHeight = 24;
constexpr int32_t RowPitch = 34;

// Adds the definitions whose ids no other screen of the sample defined (shared controls such as
// the dialogs' OK and Cancel keep the first definition).
void AddDefinitions(std::vector<rsf::Definition>& all) {
    std::vector<rsf::Definition> d;
    for (const ButtonPlace& b : Buttons) {
        d.push_back(rsf::Button(b.control, 5, b.width, ButtonHeight));
        if (b.picture == 0) continue;  // defined with the hero pages
        d.push_back(rsf::Picture(b.cover, 22, b.width, ButtonHeight, b.picture));
        d.push_back(rsf::Picture(b.strip, 22, b.width, ButtonHeight, b.picture + 1));
    }
    d.push_back(rsf::Button(312, 5, 800, 600));
    d.push_back(rsf::Label(12045, 240, 28, -1, 0, BodyFont));
    d.push_back(rsf::Label(12046, RowValueWidth, RowHeight, -1, 0, ValueFont));
    d.push_back(rsf::Picture(21403, 22, 32, 32, ModeIconPicture));
    for (int32_t row = 0; row < 8; ++row)
        d.push_back(
            rsf::Label(RowCaption + row, RowCaptionWidth, RowHeight, CaptionGroup, row, SmallFont));
    for (int32_t line = 0; line < 4; ++line)
        d.push_back(rsf::Label(DialogLine + line, 560, 24, DialogGroup, line, BodyFont));
    // The dialogs' buttons: 1 ("OK", shared) and 2 of the saved-game question, 3 and 4 of the
    // preview, 299 and 300 of the confirmation and the password.
    d.push_back(rsf::Button(2, 4, 120, 24, 0, DialogGroup, 4));
    d.push_back(rsf::Button(3, 4, 120, 24, 0, DialogGroup, 5, 13));
    d.push_back(rsf::Button(4, 4, 120, 24, 0, DialogGroup, 6, 27));
    d.push_back(rsf::Button(299, 4, 120, 24, 0, 0, 0));
    d.push_back(rsf::Button(300, 4, 120, 24, 0, DialogGroup, 7, 27));
    d.push_back(
        rsf::TextEntry(3019, 6, 240, 24, 15, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)));
    d.push_back(rsf::Shape(PreviewBackdrop, 19, 386, 330, Rgb(30, 40, 70)));
    d.push_back(rsf::Picture(PreviewControl, 22, 242, 173, PreviewPicture));
    d.push_back(rsf::Label(12041, 360, 20, -1, 0, SmallFont));
    d.push_back(rsf::Shape(PanelBackdrop, 19, 526, 486, Rgb(25, 30, 50)));
    d.push_back(rsf::Picture(PanelPortraitControl, 22, 104, 122, PanelPortraitPicture));
    d.push_back(rsf::Label(12055, 300, 28, -1, 0, BodyFont));
    d.push_back(rsf::Label(12044, 150, 20, -1, 0, BodyFont));
    d.push_back(rsf::Label(12058, 60, 18, -1, 0, SmallFont));
    d.push_back(rsf::Label(12059, 300, 18, -1, 0, SmallFont));
    for (const rsf::Definition& def : d) {
        const bool known = std::any_of(all.begin(), all.end(),
                                       [&](const rsf::Definition& e) { return e.id == def.id; });
        if (!known) all.push_back(def);
    }
}

void AddRoster(rsf::File& f) {
    auto& roster = f.windows[316];
    roster.controls = {
        {PageBackdrop, 0, 0, 0, 0}, {312, 0, 0, 0, 1},      {PortraitControl, 0, 280, 125, 2},
        {12045, 0, 280, 85, 2},     {21403, 0, 530, 85, 2}, {12007, 0, 60, 500, 2}};
    for (int32_t row = 0; row < 8; ++row) {
        const int32_t y = RowTop + RowPitch * row;
        roster.controls.push_back({RowCaption + row, 0, RowLeft, y, 2});
        roster.controls.push_back({12046, row, RowLeft + RowCaptionWidth + 4, y, 2});
    }
    for (const ButtonPlace& b : Buttons) {
        roster.controls.push_back({b.strip, 0, b.x, b.y, 3});
        roster.controls.push_back({b.cover, 0, b.x, b.y, 4});
        roster.controls.push_back({b.control, 0, b.x, b.y, 5});
    }
    roster.moveEvents = roster.timerEvents = roster.keyEvents = 1;

    // 296: the detail panel: portrait, name, mode, the texts around race, class, profession and
    // level, and the 24 values in three columns under their captions.
    // The set-up's hero popup shares the window: a layout it placed first stays.
    if (f.windows[296].controls.empty()) {
        auto& panel = f.windows[296].controls;
        panel = {{PanelBackdrop, 0, 0, 0, 0}, {PanelPortraitControl, 0, 16, 16, 1},
                 {12055, 0, 136, 16, 1},      {12043, 12, 136, 48, 1},
                 {12059, 0, 136, 130, 1},     {12048, 0, 16, 456, 1}};
        for (int32_t row = 0; row < 4; ++row) panel.push_back({12043, row, 136, 68 + 16 * row, 1});
        for (int32_t column = 0; column < 3; ++column)
            panel.push_back({12044, column, 16 + 170 * column, 150, 1});
        for (int32_t row = 0; row < 24; ++row) {
            const int32_t column = row < 10 ? 0 : row < 14 ? 1 : 2;
            const int32_t first = column == 0 ? 0 : column == 1 ? 10 : 14;
            panel.push_back({12058, row, 16 + 170 * column, 176 + 24 * (row - first), 1});
        }
        f.windows[296].moveEvents = 1;
    }

    // 261: the delete confirmation; 260: the password dialog.
    f.windows[261].controls = {{DialogBackdrop, 0, 0, 0, 0},
                               {DialogLine + 2, 0, 20, 40, 1},
                               {299, 0, 120, 140, 2},
                               {300, 0, 360, 140, 2}};
    f.windows[261].keyEvents = 1;
    f.windows[260].controls = {{DialogBackdrop, 0, 0, 0, 0},
                               {DialogLine + 3, 0, 20, 30, 1},
                               {3019, 0, 180, 80, 2},
                               {299, 0, 120, 140, 2},
                               {300, 0, 360, 140, 2}};
    f.windows[260].keyEvents = 1;

    // 1: the hero has a saved game; 2: its preview with the summary and the date.
    f.windows[1].controls = {{DialogBackdrop, 0, 0, 0, 0},
                             {DialogLine, 0, 20, 30, 1},
                             {DialogLine + 1, 0, 20, 60, 1},
                             {1, 0, 120, 140, 2},
                             {2, 0, 360, 140, 2}};
    f.windows[1].keyEvents = 1;
    f.windows[2].controls = {{PreviewBackdrop, 0, 0, 0, 0},
                             {PreviewControl, 0, 72, 20, 1},
                             {12041, 0, 13, 210, 1},
                             {12041, 1, 13, 234, 1},
                             {3, 0, 60, 280, 2},
                             {4, 0, 206, 280, 2}};
    f.windows[2].keyEvents = 1;
}

}  // namespace

void AddRosterWindows(rsf::File& f) {
    AddTexts(f.textGroups);
    AddDefinitions(f.definitions);
    AddRoster(f);
}
