// The sample's windows of the multiplayer screens and the pre-game set-up: the connection screen
// and its small windows (273-277), the set-up page (253) with its six slot panels (162-167), the
// chat cover of a single-player game (336) and the notices the set-up opens (168-172, 284-287,
// 290), with the text groups their captions and help come from.
#include <algorithm>

#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;

// The options screen's check-box picture: eight 20 x 20 cells, unticked states then ticked.
constexpr int32_t CheckBoxPicture = 619;
// The glowing buttons shared with the options screen: still pictures and strips.
constexpr int32_t ContinueStill = 21391, ContinueStrip = 21392;
constexpr int32_t BackStill = 21393, BackStrip = 21394;

// Text groups of the notices; the set-up's own groups are numbered by the game.
constexpr int32_t NoticeGroup = 346;
constexpr int32_t NoticeGroup2 = 213;

// Definitions of this file's frames and notices.
constexpr int32_t SetupBackdrop = 21560;
constexpr int32_t PreviewFrame = 21561;
constexpr int32_t PanelFrame = 21562;
constexpr int32_t NoticeFrame = 21563;
constexpr int32_t ChatCover = 21564;
constexpr int32_t SmallWindowFrame = 21565;
constexpr int32_t ListFrame = 21566;
constexpr int32_t ChatFrame = 21567;
constexpr int32_t PreviewPicture = 21568;    // shows display picture 430, the scenario's preview
constexpr int32_t FirstNoticeLabel = 20110;  // 20110-20118: one label per notice text

void Define(rsf::File& f, const rsf::Definition& d) {
    rsf::DefineOnce(f, d);
}

void SetGroup(rsf::File& f, size_t group, std::vector<std::string> texts) {
    if (f.textGroups.size() <= group) f.textGroups.resize(group + 1);
    if (f.textGroups[group].empty()) f.textGroups[group] = std::move(texts);
}

void AddTexts(rsf::File& f) {
    // Group 171 holds the options screen's first resolutions; the set-up's help follows them.
    auto& help = f.textGroups[171];
    if (help.size() < 8) help.resize(8);
    help[3] = "Start the game with these players";
    help[4] = "Leave the game and return to the menu";
    help[5] = "The chosen map and its size";
    help[6] = "Screen resolution of the battle";
    help[7] = "Changing it takes effect when the battle starts";

    SetGroup(f, 83, {"Random"});
    SetGroup(f, 102, {"Balanced", "Attack", "Defend", "Build", "Explore"});
    SetGroup(f, 103, {"Open", "Closed"});
    SetGroup(f, 179, {"", "", "", "Rules of the game", "Set by the host", "Locked by the map"});
    SetGroup(f, 192,
             {"Go on with the chosen connection", "Return to the main menu", "Play over a modem",
              "Play on a local IPX network", "Play over TCP/IP on a local network or the internet",
              "Play through the online service"});
    SetGroup(f, 193,
             {"Modem", "IPX", "TCP/IP", "Games found", "Name of the game to host",
              "Address of the host", "Phone number of the host", "Online"});
    SetGroup(f, 207,
             {"Choose your race", "Choose how you play",
              "Mark yourself ready (the host: once all the others are ready)", "Your team",
              "Change your team", "", "Expel this player", "Leave this slot"});
    SetGroup(f, 208,
             {"Choose the computer's race", "Choose how the computer plays", "",
              "Change the computer's team"});
    SetGroup(f, 209,
             {"Open this slot again", "A hard computer player", "Take this slot", "",
              "Choose who plays here", "A computer player"});
    SetGroup(f, 210, {"Go on without the players who lack the map"});
    // The scenario list's filters: map size, then players.
    SetGroup(f, 215, {"Size 64", "Size 128", "Size 192", "Size 256", "Any size"});
    SetGroup(f, 217,
             {"2 players", "3 players", "4 players", "5 players", "6 players", "Any players"});
    SetGroup(f, 214,
             {"Passive", "Easy", "Normal", "Hard", "Harder", "Hardest", "Expert", "Master"});
    SetGroup(f, 232, {"Computer: "});
    SetGroup(f, 237, {"More options of the game", "Rules of the game"});
    // What keeps Start disabled, shown under its help.
    SetGroup(f, 262,
             {"A player lacks the chosen map", "Take a slot for yourself first",
              "Every player must be ready", "Give another slot to the computer",
              "Put one player on another team"});
    SetGroup(f, NoticeGroup,
             {"Joining the game ...", "The connection to the host was lost.",
              "The host has expelled you from the game.", "Expel this player from the game?",
              "You do not have the chosen map. Fetch it from the host?",
              "Your copy of the chosen map differs from the host's. Fetch the host's?",
              "Waiting for the map ...", "A player is busy. Please wait ..."});
    SetGroup(f, NoticeGroup2,
             {"The host is busy. You will join in a moment ...", "Expel", "Fetch", "Leave", "Join",
              "Host", "Back", "Go on"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(SetupBackdrop, 21, 800, 600, Rgb(20, 30, 50), Rgb(50, 60, 90), Rgb(10, 15, 30)),
        rsf::Shape(PreviewFrame, 18, 130, 130, Rgb(199, 145, 57)),
        rsf::Shape(PanelFrame, 19, 470, 29, Rgb(30, 40, 70)),
        rsf::Shape(NoticeFrame, 19, 600, 160, Rgb(30, 40, 70)),
        rsf::Shape(ChatCover, 19, 290, 100, Rgb(15, 20, 35)),
        rsf::Shape(SmallWindowFrame, 19, 362, 254, Rgb(30, 40, 70)),
        rsf::Shape(ListFrame, 18, 262, 122, Rgb(199, 145, 57)),
        rsf::Shape(ChatFrame, 18, 290, 100, Rgb(199, 145, 57)),
        rsf::Picture(PreviewPicture, 22, 128, 128, 430),
        // Buttons shared by small windows: back or cancel, OK.
        rsf::Button(4, 4, 120, 24, 0, NoticeGroup2, 6, 27, 0, BodyFont),
        rsf::Button(5, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont),
        // The connection screen.
        rsf::Button(311, 5, 132, 40),
        rsf::Button(310, 5, 132, 40),
        rsf::Button(233, 4, 120, 24, 0, NoticeGroup2, 4, 0, 0, BodyFont),
        rsf::Button(234, 4, 120, 24, 0, NoticeGroup2, 5, 0, 0, BodyFont),
        rsf::Button(235, 0, 300, 20, CheckBoxPicture, 193, 0, 0, 0, BodyFont),
        rsf::Button(236, 0, 300, 20, CheckBoxPicture, 193, 1, 0, 0, BodyFont),
        rsf::Button(237, 0, 300, 20, CheckBoxPicture, 193, 2, 0, 0, BodyFont),
        rsf::Button(238, 0, 300, 20, CheckBoxPicture, 193, 7, 0, 0, BodyFont),
        rsf::Label(12043, 280, 18, -1, 0, SmallFont),
        rsf::TextEntry(3020, 6, 300, 24, 31, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::ScrollBar(6010, 8, 16, 150, 0, 0, 1, true),
        rsf::List(9001, 10, 300, 150, 18, 6010, BodyFont),
        // The set-up page.
        rsf::Label(12001, 330, 20, -1, 0, SmallFont),
        rsf::Label(12032, 330, 24, -1, 0, BodyFont),
        rsf::Label(12009, 96, 20, -1, 0, SmallFont),
        rsf::Label(12003, 50, 20, -1, 0, SmallFont),
        rsf::Label(12013, 280, 20, -1, 0, SmallFont),
        rsf::Button(222, 4, 230, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(223, 4, 150, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(249, 4, 150, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(260, 4, 200, 20, 0, 237, 0, 0, 0, SmallFont),
        rsf::Button(277, 4, 200, 20, 0, 237, 1, 0, 0, SmallFont),
        rsf::Button(245, 4, 260, 20, 0, NoticeGroup2, 7, 0, 0, SmallFont),
        rsf::Button(247, 4, 125, 20, 0, 215, 4, 0, 0, SmallFont),
        rsf::Button(248, 4, 125, 20, 0, 217, 5, 0, 0, SmallFont),
        rsf::ScrollBar(6007, 9, 150, 16, 0, 10, 1),
        // The scenario list's rows are 18 pixels apart: the small font's names fit them. Its bar
        // lies inside the list's frame, at its right.
        rsf::List(9016, 10, 244, 120, 18, 6012, SmallFont),
        rsf::ScrollBar(6012, 8, 16, 120, 0, 0, 1, true),
        rsf::TextEntry(3010, 6, 280, 22, 78, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::Label(12033, 600, 20, -1, 0, SmallFont),
        // A slot panel.
        // The slot's state ("Open") in the small font of the panel's other buttons: the body
        // font's descenders reach below the 24-pixel button.
        rsf::Button(128, 4, 150, 24, 0, 103, 0, 0, 0, SmallFont),
        rsf::Button(123, 4, 105, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(124, 4, 80, 24, 0, 102, 0, 0, 0, SmallFont),
        rsf::Button(125, 1, 20, 20, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::Button(126, 4, 50, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(127, 4, 24, 24, 0, -1, 0, 0, 0, SmallFont),
        // Scenario missing or different: fetch it, or leave.
        rsf::Button(243, 4, 120, 24, 0, NoticeGroup2, 2, 13, 0, BodyFont),
        rsf::Button(244, 4, 120, 24, 0, NoticeGroup2, 3, 27, 0, BodyFont),
        // The OK button of the notices (shared with other windows).
        rsf::Button(1, 4, 120, 24, 0, 0, 0, 13),
    };
    for (const rsf::Definition& d : defs) Define(f, d);
    for (int32_t text = 0; text < 8; ++text) {
        Define(f, rsf::Label(FirstNoticeLabel + text, 560, 40, NoticeGroup, text, BodyFont));
    }
    Define(f, rsf::Label(FirstNoticeLabel + 8, 560, 40, NoticeGroup2, 0, BodyFont));
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

// A notice: a frame, its text and the buttons given.
void Notice(rsf::File& f, int32_t window, int32_t text, std::vector<rsf::Placement> buttons) {
    rsf::Window& w = W(f, window);
    if (!w.controls.empty()) return;
    w.controls = {{NoticeFrame, 0, 0, 0, 0}, {FirstNoticeLabel + text, 0, 20, 20, 1}};
    for (rsf::Placement& b : buttons) {
        b.depth = 2;
        w.controls.push_back(b);
    }
}

void AddMultiplayerWindows(rsf::File& f) {
    // 274: the connection screen, full size, with the four choices and the glowing buttons.
    auto& c = W(f, 274).controls;
    c = {{SetupBackdrop, 0, 0, 0, 0}, {12033, 0, 100, 450, 2}};
    for (int32_t i = 0; i < 4; ++i) c.push_back({235 + i, i, 250, 200 + 40 * i, 2});
    c.push_back({234, 0, 340, 540, 2});
    c.push_back({ContinueStrip, 0, 608, 540, 3});
    c.push_back({ContinueStill, 0, 608, 540, 4});
    c.push_back({311, 0, 608, 540, 5});
    c.push_back({BackStrip, 0, 60, 540, 3});
    c.push_back({BackStill, 0, 60, 540, 4});
    c.push_back({310, 0, 60, 540, 5});
    W(f, 274).moveEvents = W(f, 274).timerEvents = W(f, 274).keyEvents = 1;
    // 273: host or join.
    W(f, 273).controls = {{SmallWindowFrame, 0, 0, 0, 0},
                          {233, 0, 120, 60, 1},
                          {234, 0, 120, 110, 1},
                          {4, 0, 120, 200, 1}};
    // 276 the game name, 277 the address: the entry, its label, cancel and OK.
    for (const int32_t w : {276, 277}) {
        W(f, w).controls = {{SmallWindowFrame, 0, 0, 0, 0},
                            {12043, 0, 40, 50, 1},
                            {3020, 0, 30, 90, 1},
                            {4, 0, 40, 200, 1},
                            {5, 0, 200, 200, 1}};
        W(f, w).keyEvents = 1;
    }
    // 275: the games found.
    W(f, 275).controls = {
        {SmallWindowFrame, 0, 0, 0, 0}, {12043, 0, 40, 10, 1}, {9001, 0, 20, 35, 1},
        {6010, 0, 322, 35, 1},          {4, 0, 40, 210, 1},    {5, 0, 200, 210, 1}};
    W(f, 275).timerEvents = 1;
}

void AddSetupPage(rsf::File& f) {
    auto& c = W(f, 253).controls;
    if (!c.empty()) return;
    c = {{SetupBackdrop, 0, 0, 0, 0},
         {224, 0, 0, 0, 1},
         {PreviewFrame, 0, 28, 18, 2},
         {PreviewPicture, 0, 29, 19, 2},
         {12001, 0, 170, 4, 2},
         {12032, 0, 170, 28, 2},
         // The scenario list with its filters and the proceed button.
         {ListFrame, 0, 519, 29, 2},
         {247, 0, 520, 5, 2},
         {248, 0, 655, 5, 2},
         {9016, 0, 520, 30, 3},
         {6012, 0, 764, 30, 3},
         {245, 0, 520, 268, 2},
         // The chat.
         {ChatFrame, 0, 500, 160, 2},
         {3010, 0, 505, 235, 3},
         // The rules: speed, resolution, advanced options, rule flags and the scroll bar.
         {249, 0, 520, 420, 2},
         {223, 0, 520, 444, 2},
         {260, 0, 520, 468, 2},
         {277, 0, 520, 492, 2},
         {6007, 0, 520, 518, 2},
         {12003, 0, 680, 518, 2}};
    for (int32_t line = 0; line < 3; ++line) {
        c.push_back({12013, line, 505, 165 + 22 * line, 3});
        c.push_back({12033, line, 40, 400 + 22 * line, 2});
    }
    // The six option pickers one under the other, each with its value label beside it: the
    // longest captions ("Army points, technology level 5") need the width.
    for (int32_t i = 0; i < 6; ++i) {
        c.push_back({222, i, 170, 56 + 22 * i, 2});
        c.push_back({12009, i, 404, 56 + 22 * i, 2});
    }
    c.push_back({ContinueStrip, 0, 608, 540, 3});
    c.push_back({ContinueStill, 0, 608, 540, 4});
    c.push_back({220, 0, 608, 540, 5});
    c.push_back({BackStrip, 0, 60, 540, 3});
    c.push_back({BackStill, 0, 60, 540, 4});
    c.push_back({221, 0, 60, 540, 5});
    W(f, 253).moveEvents = W(f, 253).timerEvents = W(f, 253).keyEvents = 1;
}

void AddSlotPanels(rsf::File& f) {
    for (int32_t w = 162; w <= 167; ++w) {
        if (!W(f, w).controls.empty()) continue;
        W(f, w).controls = {{PanelFrame, 0, 0, 0, 0}, {128, 0, 4, 2, 1},     {123, 0, 160, 2, 1},
                            {124, 0, 265, 2, 1},      {21029, 0, 350, 4, 1}, {126, 0, 380, 2, 1},
                            {127, 0, 410, 2, 1},      {125, 0, 440, 4, 1}};
        W(f, w).moveEvents = 1;
    }
}

void AddNotices(rsf::File& f) {
    Notice(f, 171, 0, {});
    Notice(f, 172, 1, {{1, 0, 240, 100}});
    Notice(f, 169, 2, {{1, 0, 240, 100}});
    Notice(f, 170, 3, {{4, 0, 140, 100}, {5, 0, 340, 100}});
    Notice(f, 284, 4, {{243, 0, 140, 100}, {244, 0, 340, 100}});
    Notice(f, 285, 5, {{243, 0, 140, 100}, {244, 0, 340, 100}});
    Notice(f, 286, 6, {});
    Notice(f, 287, 7, {});
    Notice(f, 290, 8, {});
    // 336 covers the chat of a single-player game.
    if (W(f, 336).controls.empty()) W(f, 336).controls = {{ChatCover, 0, 0, 0, 0}};
}

}  // namespace

void AddSampleSetupWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddMultiplayerWindows(f);
    AddSetupPage(f);
    AddSlotPanels(f);
    AddNotices(f);
}
