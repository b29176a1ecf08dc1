// The lobby list (window 14) and the lobby (window 6) of the sample's online screens.
#include <string>

#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

// Lays out the list of lobbies and the lobby itself on 800 by 600 backdrops, each in the same
// order: texts, definitions, then placements by id. The window list is indexed directly and never
// grown here, so it must already reach window 14. The lobby's rows, buttons and chat lines are
// placed from shared layout constants, so a change to a row height moves what depends on it. The
// two windows also share controls, such as button 8, which the list's function defines and both
// place.
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t LobbyListGroup = 299;
constexpr int32_t LobbyGroup = 300;
constexpr int32_t ListBackdrop = 21590;
constexpr int32_t LobbyBackdrop = 21591;
constexpr int32_t ListTitle = 12195;
constexpr int32_t LobbyTitle = 12196;
constexpr int32_t PlayersCaption = 12197;
constexpr int32_t GamesCaption = 12198;
constexpr int32_t HeroPictureNumber = 560;
constexpr int32_t PaintStyle = 25;
constexpr int32_t HotAreaStyle = 5;
constexpr int32_t TextButtonStyle = 4;
constexpr int32_t GreyFont = 11;  // a disabled button's caption

// Ten player rows of 22 run from 90 to 310, clear of the chat at 360.
constexpr int32_t PlayerRowX = 20, PlayerRowY = 90, PlayerRowHeight = 22;
// A game row holds two lines, the name and the players and levels below it.
constexpr int32_t GameRowX = 400, GameRowY = 90, GameRowHeight = 47;
// The 5 is the number of game rows and must follow the loop in AddLobbyWindow: 90 + 5 * 47 + 5 =
// 330, five pixels under the last row.
constexpr int32_t GameButtonsY = GameRowY + 5 * GameRowHeight + 5;
// Eight chat lines at this pitch begin between 360 and 507; the last, 18 high, ends at 525, above
// the entry at 540.
constexpr int32_t ChatY = 360, ChatLineHeight = 21;

void AddLobbyListWindow(rsf::File& f) {
    // The definitions below pick these texts by literal position, so reordering them would change
    // the captions: 0 is the title and 1 to 4 are the buttons 21, 20, 8 and 24.
    rsf::FillEmptyTexts(f, LobbyListGroup,
                        {"Online lobbies", "Join lobby", "Account", "Rankings", "Online heroes"});
    const rsf::Definition defs[] = {
        rsf::Shape(ListBackdrop, 21, 800, 600, Rgb(22, 30, 52), Rgb(48, 60, 96), Rgb(10, 14, 28)),
        rsf::Label(ListTitle, 400, 24, LobbyListGroup, 0, BodyFont),
        rsf::List(9013, 10, 404, 360, 20, 6014, BodyFont),
        rsf::ScrollBar(6014, 8, 16, 360, 0, 0, 1, true),
        rsf::Button(21, TextButtonStyle, 140, 24, 0, LobbyListGroup, 1, 0, 0, BodyFont)
            .Word(96, GreyFont),
        rsf::Button(20, TextButtonStyle, 140, 24, 0, LobbyListGroup, 2, 0, 0, BodyFont)
            .Word(96, GreyFont),
        rsf::Button(8, TextButtonStyle, 140, 24, 0, LobbyListGroup, 3, 0, 0, BodyFont)
            .Word(96, GreyFont),
        rsf::Button(24, TextButtonStyle, 180, 24, 0, LobbyListGroup, 4, 0, 0, BodyFont)
            .Word(96, GreyFont),
        // The hero's picture at the size of the portrait files (the result window shows the
        // same picture at the same size).
        rsf::Picture(21404, 22, 240, 300, HeroPictureNumber),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
    rsf::Window& w = f.windows[14];
    // The list is 404 wide at x 20, so its scroll bar stands at 424. The portrait, 300 high from y
    // 60, ends at 360, just above label 12066 at 370.
    w.controls = {{ListBackdrop, 0, 0, 0, 0}, {ListTitle, 0, 20, 16, 1}, {9013, 0, 20, 60, 1},
                  {6014, 0, 424, 60, 1},      {21, 0, 20, 440, 1},       {20, 0, 180, 440, 1},
                  {8, 0, 340, 440, 1},        {24, 0, 20, 480, 1},       {7, 0, 20, 540, 1},
                  {21404, 0, 535, 60, 1},     {21403, 0, 498, 60, 2},    {12066, 0, 530, 370, 1}};
    // Five lines under the portrait's label, from y 400 to 480.
    for (int32_t i = 0; i < 5; ++i) w.controls.push_back({12067, i, 530, 400 + 20 * i, 1});
    for (int32_t i = 0; i < 12; ++i) w.controls.push_back({12041, i, 440, 330 + 20 * i, 1});
    // Key events are not switched on here, unlike in the lobby, which holds the chat entry.
    w.timerEvents = w.moveEvents = 1;
}

void AddLobbyWindow(rsf::File& f) {
    rsf::FillEmptyTexts(f, LobbyGroup, {"Lobby", "Players", "Games"});
    // The row pictures take their heights from the constants that also space the rows, so
    // neighbouring rows touch without overlapping.
    const rsf::Definition defs[] = {
        rsf::Shape(LobbyBackdrop, 21, 800, 600, Rgb(20, 34, 40), Rgb(44, 70, 80), Rgb(8, 16, 20)),
        rsf::Label(LobbyTitle, 400, 24, LobbyGroup, 0, BodyFont),
        rsf::Label(PlayersCaption, 300, 20, LobbyGroup, 1, SmallFont),
        rsf::Label(GamesCaption, 300, 20, LobbyGroup, 2, SmallFont),
        rsf::Picture(21009, PaintStyle, 330, PlayerRowHeight),
        rsf::Picture(21010, PaintStyle, 360, GameRowHeight),
        rsf::Button(17, HotAreaStyle, 330, PlayerRowHeight),
        rsf::Button(18, HotAreaStyle, 360, GameRowHeight),
        rsf::ScrollBar(6002, 8, 16, 104, 0, 0, 1),
        rsf::Label(12068, 760, 18, -1, 0, SmallFont),
        rsf::TextEntry(3025, 6, 640, 24, 200, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
    rsf::Window& w = f.windows[6];
    // Scroll bar 6002 is defined once and placed twice, instance 0 for the players and instance 1
    // for the games, each ten pixels right of its rows: 20 + 330 + 10 = 360 and 400 + 360 + 10 =
    // 770. The entry, 640 wide at x 20, ends at 660, exactly where button 7 begins.
    w.controls = {{LobbyBackdrop, 0, 0, 0, 0},
                  {LobbyTitle, 0, 20, 16, 1},
                  {PlayersCaption, 0, PlayerRowX, 64, 1},
                  {GamesCaption, 0, GameRowX, 64, 1},
                  {6002, 0, PlayerRowX + 340, PlayerRowY, 1},
                  {6002, 1, GameRowX + 370, GameRowY, 1},
                  {233, 0, GameRowX, GameButtonsY, 1},
                  {234, 0, GameRowX + 140, GameButtonsY, 1},
                  {8, 0, GameRowX + 240, 16, 1},
                  {7, 0, 660, 540, 1},
                  {3025, 0, 20, 540, 1}};
    // The picture and the hot area of a row share place and instance, so instance i means the same
    // row for both.
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t y = PlayerRowY + PlayerRowHeight * i;
        w.controls.push_back({21009, i, PlayerRowX, y, 1});
        w.controls.push_back({17, i, PlayerRowX, y, 2});
    }
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t y = GameRowY + GameRowHeight * i;
        w.controls.push_back({21010, i, GameRowX, y, 1});
        w.controls.push_back({18, i, GameRowX, y, 2});
    }
    for (int32_t i = 0; i < 8; ++i)
        w.controls.push_back({12068, i, 20, ChatY + ChatLineHeight * i, 1});
    w.timerEvents = w.moveEvents = w.keyEvents = 1;
}

}  // namespace

// Both calls are needed even for the lobby alone, since it places button 8, which
// AddLobbyListWindow defines. Placements hold only ids, so the order of the two calls does not
// matter for that.
void AddSampleOnlineLobbyWindows(rsf::File& f) {
    AddLobbyListWindow(f);
    AddLobbyWindow(f);
}
