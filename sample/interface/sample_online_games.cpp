// The online game windows of the sample: the game password (5), the game creation (7), the game
// room (8), the player actions (19) and the country choice (23).
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

// Builds five windows of an interface file in one pass: it fills the text groups, defines controls
// that show those texts, then places controls by id in each window. A placement refers to its
// definition by id alone, so texts, definitions and placements are tied together by numbers that
// must agree. Some placed ids, such as 3019, 299 and 7, are shared with other windows and are not
// defined here. Each window's control list is assigned afresh before anything is appended, so
// earlier placements do not survive.
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t RoomBackdrop = 21670;
constexpr int32_t SmallBackdrop = 21671;
constexpr int32_t MemberRows = 21013;
constexpr int32_t HotArea = 246;

// Returns window id, first growing the list to id + 1 entries when it is too short; an empty list
// asked for window 23 grows to 24. Growing may move the windows in memory, so a reference from an
// earlier call must not be used after a later one: finish one window before asking for the next.
// The id must not be negative, because it is cast to an unsigned size.
rsf::Window& W(rsf::File& f, int32_t id) {
    if (f.windows.size() <= static_cast<size_t>(id)) f.windows.resize(static_cast<size_t>(id) + 1);
    return f.windows[static_cast<size_t>(id)];
}

// Group texts (at most 8 a group): the creation window's, the other windows', the small ones.
constexpr int32_t CreateGroup = 343;
constexpr int32_t RoomGroup = 344;
constexpr int32_t SmallGroup = 342;
// These values are positions in the text group, so their order must match the list given to
// FillEmptyTexts for CreateGroup. LowestCaption is 4, for example, and the fifth text is "Lowest
// level".
enum : int32_t {
    CreateTitle,
    NameCaption,
    PasswordCaption,
    LimitCaption,
    LowestCaption,
    HighestCaption,
    CreateCaption,
    CancelCaption
};
// Positions in RoomGroup, which also serves the password and player action windows: PasswordTitle
// is 0 and ActionTitle is 5.
enum : int32_t {
    PasswordTitle,
    StartCaption,
    LeaveCaption,
    RoomLimitCaption,
    RoomLevelsCaption,
    ActionTitle,
    KickCaption,
    BanCaption
};
// Positions in SmallGroup: Raise is 2, the "+" text, and Lower is 3, the "-" text.
enum : int32_t { CloseCaption, CountryTitle, Raise, Lower };

}  // namespace

void AddSampleOnlineGameWindows(rsf::File& f) {
    rsf::FillEmptyTexts(f, CreateGroup,
                        {"Create a game", "Name", "Password", "Players", "Lowest level",
                         "Highest level", "Create", "Cancel"});
    rsf::FillEmptyTexts(f, RoomGroup,
                        {"This game asks for a password", "Start", "Leave", "Players",
                         "Hero levels", "Player", "Remove", "Ban"});
    rsf::FillEmptyTexts(f, SmallGroup, {"Close", "Choose your country", "+", "-"});
    // Labels with -1 as their group take no caption from the groups filled above. List 9023 names
    // scroll bar 6013, and both are 440 high so that they line up in the country window.
    const rsf::Definition defs[] = {
        rsf::Shape(RoomBackdrop, 21, 526, 400, Rgb(30, 35, 55), Rgb(60, 70, 100), Rgb(15, 18, 30)),
        rsf::Shape(SmallBackdrop, 21, 362, 254, Rgb(30, 35, 55), Rgb(60, 70, 100), Rgb(15, 18, 30)),
        rsf::Label(12240, 322, 24, CreateGroup, CreateTitle, BodyFont),
        rsf::Label(12241, 100, 20, CreateGroup, NameCaption, SmallFont),
        rsf::Label(12242, 100, 20, CreateGroup, PasswordCaption, SmallFont),
        rsf::Label(12243, 110, 20, CreateGroup, LimitCaption, SmallFont),
        rsf::Label(12244, 110, 20, CreateGroup, LowestCaption, SmallFont),
        rsf::Label(12245, 110, 20, CreateGroup, HighestCaption, SmallFont),
        rsf::Label(12246, 322, 24, RoomGroup, PasswordTitle, BodyFont),
        rsf::Label(12247, 90, 20, RoomGroup, RoomLimitCaption, SmallFont),
        rsf::Label(12248, 90, 20, RoomGroup, RoomLevelsCaption, SmallFont),
        rsf::Label(12249, 200, 24, RoomGroup, ActionTitle, BodyFont),
        rsf::Label(12250, 322, 24, SmallGroup, CountryTitle, BodyFont),
        rsf::Label(12027, 70, 20, -1, 0, SmallFont),
        rsf::Label(12069, 480, 18, -1, 0, SmallFont),
        rsf::Button(11, 4, 24, 22, 0, SmallGroup, Raise, 0, 0, BodyFont),
        rsf::Button(12, 4, 24, 22, 0, SmallGroup, Lower, 0, 0, BodyFont),
        rsf::Button(9, 4, 120, 24, 0, RoomGroup, StartCaption, 0, 0, BodyFont),
        rsf::Button(10, 4, 120, 24, 0, RoomGroup, LeaveCaption, 27, 0, BodyFont),
        rsf::Button(17, 5, 302, 21),
        rsf::Button(27, 4, 120, 24, 0, RoomGroup, KickCaption, 0, 0, BodyFont),
        rsf::Button(28, 4, 120, 24, 0, RoomGroup, BanCaption, 0, 0, BodyFont),
        rsf::Picture(MemberRows, 25, 302, 21),
        rsf::TextEntry(3026, 6, 480, 22, 120, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::List(9023, 10, 304, 440, 18, 6013, SmallFont),
        rsf::ScrollBar(6013, 8, 16, 440, 0, 0, 1, true),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);

    // 5: the game password: the entry, OK and cancel.
    rsf::Window& password = W(f, 5);
    password.controls = {{SmallBackdrop, 0, 0, 0, 0},
                         {12246, 0, 20, 20, 1},
                         {3019, 0, 60, 100, 1},
                         {299, 0, 20, 212, 1},
                         {300, 0, 222, 212, 1}};
    password.keyEvents = 1;

    // 7: the game creation: name and password, the three values with their arrows.
    rsf::Window& create = W(f, 7);
    create.controls = {{SmallBackdrop, 0, 0, 0, 0}, {12240, 0, 20, 10, 1}, {12241, 0, 20, 46, 1},
                       {3024, 0, 120, 42, 1},       {12242, 0, 20, 76, 1}, {3024, 1, 120, 72, 1}};
    // One row for each value: caption, minus, value, plus. Adding i to 12243 relies on the three
    // caption ids being consecutive and in the order players, lowest level, highest level.
    for (int32_t i = 0; i < 3; ++i) {
        // The rows start at 108, 138 and 168, so the last one stays above the buttons at 212.
        const int32_t y = 108 + 30 * i;
        create.controls.push_back({12243 + i, 0, 20, y + 2, 1});
        // Both arrows and the value between them carry the same instance i, which is what ties an
        // arrow to its value.
        create.controls.push_back({12, i, 160, y, 1});
        create.controls.push_back({12003, i, 186, y + 2, 1});
        create.controls.push_back({11, i, 240, y, 1});
    }
    create.controls.push_back({4, 0, 20, 212, 1});
    create.controls.push_back({5, 0, 222, 212, 1});
    create.timerEvents = create.keyEvents = 1;

    // 8: the game room: six member rows, the game's values, four chat lines and the chat entry.
    rsf::Window& room = W(f, 8);
    room.controls = {{RoomBackdrop, 0, 0, 0, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        room.controls.push_back({MemberRows, i, 20, 20 + 24 * i, 1});
        // The hot area has the same place and instance as the member row, so a click on row i can
        // be told by its instance.
        room.controls.push_back({17, i, 20, 20 + 24 * i, 2});
    }
    room.controls.push_back({12247, 0, 350, 24, 1});
    // The instances run against the rows: the player limit is instance 1 and the hero levels are
    // instance 0. Swapping them would put each value beside the other's caption.
    room.controls.push_back({12027, 1, 440, 24, 1});
    room.controls.push_back({12248, 0, 350, 50, 1});
    room.controls.push_back({12027, 0, 440, 50, 1});
    room.controls.push_back({9, 0, 380, 100, 1});
    room.controls.push_back({10, 0, 380, 136, 1});
    // The lines start at 180, 200, 220 and 240; at 18 high the last ends at 258, above the entry
    // at 268.
    for (int32_t i = 0; i < 4; ++i) room.controls.push_back({12069, i, 20, 180 + 20 * i, 1});
    room.controls.push_back({3026, 0, 20, 268, 1});
    room.timerEvents = room.keyEvents = 1;

    // 19: the player actions: remove, ban, close.
    rsf::Window& action = W(f, 19);
    // The 120 wide buttons sit at 121 to be centred on the 362 wide backdrop: (362 - 120) / 2 =
    // 121.
    action.controls = {{SmallBackdrop, 0, 0, 0, 0},
                       {12249, 0, 20, 20, 1},
                       {27, 0, 121, 70, 1},
                       {28, 0, 121, 110, 1},
                       {7, 0, 121, 200, 1}};

    // 23: the country choice: the list over a hot area that cancels.
    rsf::Window& country = W(f, 23);
    // The scroll bar's x is the list's x plus its width, 240 + 304 = 544, so a change to either
    // must move it too.
    country.controls = {{HotArea, 0, 0, 0, 0},
                        {12250, 0, 240, 40, 1},
                        {9023, 0, 240, 80, 2},
                        {6013, 0, 544, 80, 2}};
    country.keyEvents = 1;
}
