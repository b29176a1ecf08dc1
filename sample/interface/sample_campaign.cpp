// The campaign's windows in the sample interface: the map (310) with its buttons, the province
// (312), options (313), restart (314), battle (315), event and offer (321) and citadel (339)
// windows, the race bonus (9) and standings (10) windows, the points (11), resign (12) and pack
// slot (13) windows, and the notice of a reward that found no place (340).
#include "sample/interface/sample_campaign.h"

#include <string>
#include <vector>

namespace {

using rsf::Rgb;

// These two fonts also decide how a disabled button looks: Button derives font 11 from the body
// font and font 7 from the small one.
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;

// Pictures of the sample catalogue (sample/graphics/campaign_pictures.h).
constexpr int32_t ComposedMapPicture = 518;
constexpr int32_t SmallBannerPicture = 532;
// The four covers take two pictures each, this number for the resting cover and the next for its
// glow, which is why the numbers step by two.
constexpr int32_t MenuCover = 760;
constexpr int32_t FightCover = 762;
constexpr int32_t StandingsCover = 764;
constexpr int32_t BonusCover = 766;
constexpr int32_t OptionsPicture = 768;
constexpr int32_t OfferPicture = 769;
constexpr int32_t CheckBoxPicture = 619;

// Controls of this sample's own (backdrops and the composed map).
constexpr int32_t ComposedMapControl = 21386;
// The backdrops set the size of the windows built on them, and the x positions below are reckoned
// from it: 586 x 330, 680 x 500 and 456 x 300.
constexpr int32_t WindowBackdrop = 21640;
constexpr int32_t WideBackdrop = 21641;
constexpr int32_t SmallBackdrop = 21642;
constexpr int32_t StandingsBar = 21643;  // owner-drawn: its paint id is its control id

constexpr int32_t HintGroup = 251;
// Used both for the texts and for the caption of button 302, so the two must stay the same group.
constexpr int32_t RaceChoiceGroup = 254;

void AddTexts(rsf::File& f) {
    auto& g = f.textGroups;
    // Grows the list once, up to group 275, so that the groups below can be indexed directly; a
    // longer list is left as it is.
    if (g.size() < 276) g.resize(276);
    // Plain assignment replaces whatever the group held before. The position of a text is its
    // index, so the empty seventh entry keeps the long hint at index 7.
    g[251] = {"Campaign options",
              "How the races stand",
              "What your provinces give",
              "Back to the main menu",
              "Fight for the chosen province",
              "Choose a province to attack first",
              "",
              "Click a marked province to attack it; right-click any province to look at it"};
    g[252] = {"Held by"};
    // Touches only index 3 of this group, because other screens may have set texts in it: the
    // empty strings leave the first three as they are.
    rsf::FillEmptyTexts(f, 199, {"", "", "", "Nobody holds it"});
    g[253] = {"Difficulty", "Screen size", "Map style", "Campaign options", "Restart"};
    g[RaceChoiceGroup] = {"Easy", "Normal", "Hard", "Heroic"};
    // Five entries, one of them an empty line, matching the five labels 12042 of the restart
    // window 314.
    g[255] = {"Start the campaign anew?", "Every province goes back to its first owner.",
              "Your hero keeps what it has learnt.", "", "This cannot be undone."};
    g[256] = {"Your army marches on this province.", "",
              "Goal:", "Rules:", "Fight now, or wait for a better day?"};
}

void AddDefinitions(rsf::File& f) {
    // Caption group -1 marks buttons and labels without a fixed text. Buttons 299 and 300 take
    // texts 0 and 1 of group 0 and the key codes 13 (Enter) and 27 (Escape), so the dialogs below
    // share one pair of answers. Button 298 has neither picture nor caption; it is the area over
    // the map.
    const rsf::Definition defs[] = {
        rsf::Picture(ComposedMapControl, 22, 800, 600, ComposedMapPicture),
        rsf::Button(298, 5, 800, 484),
        rsf::Button(19, 2, 32, 32, OptionsPicture),
        rsf::Button(294, 5, 132, 40),
        rsf::Button(295, 5, 132, 40),
        rsf::Button(296, 5, 156, 40),
        rsf::Button(297, 5, 156, 40),
        rsf::Picture(21376, 22, 132, 40, MenuCover),
        rsf::Picture(21377, 22, 132, 40, MenuCover + 1),
        rsf::Picture(21382, 22, 132, 40, FightCover),
        rsf::Picture(21383, 22, 132, 40, FightCover + 1),
        rsf::Picture(21378, 22, 156, 40, StandingsCover),
        rsf::Picture(21379, 22, 156, 40, StandingsCover + 1),
        rsf::Picture(21380, 22, 156, 40, BonusCover),
        rsf::Picture(21381, 22, 156, 40, BonusCover + 1),
        rsf::Picture(21387, 22, 20, 25, SmallBannerPicture),
        rsf::Picture(21417, 22, 128, 160, OfferPicture),
        rsf::Picture(StandingsBar, 25, 244, 20),
        rsf::Label(12014, 500, 24, -1, 0, BodyFont),
        rsf::Label(12042, 480, 20, -1, 0, SmallFont),
        rsf::Label(12047, 400, 28, -1, 0, BodyFont),
        rsf::Label(12070, 560, 28, -1, 0, BodyFont),
        rsf::Label(12071, 300, 20, -1, 0, SmallFont),
        rsf::Label(12072, 260, 18, -1, 0, SmallFont),
        rsf::Label(12001, 330, 20, -1, 0, SmallFont),
        rsf::Label(12032, 330, 24, -1, 0, BodyFont),
        rsf::Label(12033, 600, 20, -1, 0, SmallFont),
        rsf::Label(12043, 280, 18, -1, 0, SmallFont),
        rsf::Label(12055, 480, 24, -1, 0, BodyFont),
        rsf::Button(301, 4, 120, 24, 0, 253, 4),
        rsf::Button(302, 0, 110, 20, CheckBoxPicture, RaceChoiceGroup, 0, 0, 6, SmallFont),
        rsf::Button(303, 0, 110, 20, CheckBoxPicture, 171, 0, 0, 7, SmallFont),
        rsf::Button(41, 1, 200, 20, CheckBoxPicture, 253, 2, 0, 0, SmallFont),
        rsf::Button(42, 0, 420, 20, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::Button(305, 4, 160, 24, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(299, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont),
        rsf::Button(300, 4, 120, 24, 0, 0, 1, 27, 0, BodyFont),
        rsf::Button(1, 4, 120, 24, 0, 0, 0, 13),
        rsf::Shape(WindowBackdrop, 21, 586, 330, Rgb(60, 45, 25), Rgb(100, 80, 45),
                   Rgb(30, 22, 12)),
        rsf::Shape(WideBackdrop, 21, 680, 500, Rgb(40, 35, 25), Rgb(80, 70, 45), Rgb(20, 18, 12)),
        rsf::Shape(SmallBackdrop, 21, 456, 300, Rgb(50, 40, 25), Rgb(90, 75, 45), Rgb(25, 20, 12)),
    };
    // Some ids, such as 299, 300, 12043 and 12055, are also defined for the computer player page.
    // The first definition stays, so a change to a shared one must be made in both places.
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

// Returns the window with this id, growing the list when it is too short. Growing moves the
// windows, so a reference obtained earlier may be used only until W is called with a higher id
// that is not there yet.
rsf::Window& W(rsf::File& f, int32_t id) {
    if (f.windows.size() <= static_cast<size_t>(id)) f.windows.resize(static_cast<size_t>(id) + 1);
    return f.windows[static_cast<size_t>(id)];
}

// Fills windows 310 and 312. In 312 the label 12033 is 600 wide on a 456 wide backdrop; starting
// at -72 puts its middle at 228, the middle of the window.
void AddMapWindow(rsf::File& f) {
    rsf::Window& map = W(f, 310);
    // The fields are control, instance, x, y and depth; the tooltip fields left out are 0. The
    // same control may appear several times, told apart by the instance, as the two banners 21387
    // are. Button 298 covers y 60 to 544 and so ends above the row of buttons at 552.
    map.controls = {{ComposedMapControl, 0, 0, 0, 0},
                    {298, 0, 0, 60, 1},
                    {21387, 0, 12, 18, 2},
                    {21387, 1, 40, 18, 2},
                    {12014, 0, 150, 4, 2},
                    {12014, 1, 150, 30, 2},
                    {19, 0, 756, 14, 3}};
    struct Place {
        int32_t control, base, glow, x;
    };
    // With widths of 132, 156, 156 and 132 the buttons cover x 10 to 142, 150 to 306, 494 to 650
    // and 658 to 790: mirrored about the middle of the 800 wide screen.
    const Place places[] = {{294, 21376, 21377, 10},
                            {296, 21378, 21379, 150},
                            {297, 21380, 21381, 494},
                            {295, 21382, 21383, 658}};
    // Glow, cover and button share one place and differ in depth, 3, 4 and 5, so the three must be
    // moved together.
    for (const Place& p : places) {
        map.controls.push_back({p.glow, 0, p.x, 552, 3});
        map.controls.push_back({p.base, 0, p.x, 552, 4});
        map.controls.push_back({p.control, 0, p.x, 552, 5});
    }
    map.moveEvents = map.timerEvents = map.keyEvents = 1;

    // 312: the province, 456 x 300.
    W(f, 312).controls = {
        {SmallBackdrop, 0, 0, 0, 0}, {12047, 0, 28, 10, 1},  {12032, 0, 63, 50, 1},
        {12032, 1, 63, 74, 1},       {12032, 2, 63, 98, 1},  {21387, 0, 20, 140, 1},
        {12001, 2, 63, 140, 1},      {12001, 3, 63, 166, 1}, {12001, 0, 63, 192, 1},
        {12001, 1, 63, 218, 1},      {12033, 0, -72, 254, 1}};
}

void AddMapDialogs(rsf::File& f) {
    // 313: the campaign options.
    auto& options = W(f, 313).controls;
    // Positions are centred on the 586 wide backdrop: a 480 wide label 12042 starts at 53 and has
    // its middle at 293.
    options = {{WindowBackdrop, 0, 0, 0, 0},
               {12042, 3, 53, 12, 1},
               {12042, 0, 20, 50, 1},
               {12042, 1, 20, 120, 1}};
    // Instance k is the choice's number, for both rows. The columns start at 20, 160, 300 and 440,
    // and the last 110 wide button ends at 550, inside the backdrop.
    for (int32_t k = 0; k < 4; ++k) {
        options.push_back({302, k, 20 + 140 * k, 76, 2});
        options.push_back({303, k, 20 + 140 * k, 146, 2});
    }
    options.push_back({41, 0, 20, 196, 2});
    // Three 120 wide buttons at 40, 233 and 426 leave 40 free on both sides; dialogs with two
    // buttons use 120 and 346, which leaves 120.
    options.push_back({299, 0, 40, 280, 2});
    options.push_back({301, 0, 233, 280, 2});
    options.push_back({300, 0, 426, 280, 2});
    W(f, 313).keyEvents = 1;
    // 314: the restart question.
    auto& restart = W(f, 314).controls;
    restart = {{WindowBackdrop, 0, 0, 0, 0}};
    // Lines at y 40, 70, 100, 130 and 160, clear of the buttons at 280.
    for (int32_t k = 0; k < 5; ++k) restart.push_back({12042, k, 53, 40 + 30 * k, 1});
    restart.push_back({301, 0, 120, 280, 2});
    restart.push_back({300, 0, 346, 280, 2});
    // 315: the battle.
    auto& battle = W(f, 315).controls;
    battle = {{WindowBackdrop, 0, 0, 0, 0}, {12047, 0, 93, 10, 1},  {12042, 0, 53, 50, 1},
              {305, 0, 213, 80, 2},         {12042, 1, 53, 112, 1}, {12042, 2, 53, 142, 1},
              {12042, 3, 53, 172, 1},       {12042, 4, 53, 210, 1}, {299, 0, 120, 280, 2},
              {300, 0, 346, 280, 2}};
    // 339: a citadel taken.
    auto& citadel = W(f, 339).controls;
    citadel = {{WindowBackdrop, 0, 0, 0, 0}, {12047, 0, 93, 10, 1}};
    for (int32_t k = 0; k < 5; ++k) citadel.push_back({12042, k, 53, 60 + 28 * k, 1});
    citadel.push_back({299, 0, 233, 280, 2});
    // 321: an event or an offer: the picture, the title, six lines, fight/accept and decline.
    auto& offer = W(f, 321).controls;
    // The picture is 128 wide and ends at x 148, so the lines beside it start at 170.
    offer = {{WindowBackdrop, 0, 0, 0, 0}, {21417, 0, 20, 60, 1}, {12055, 0, 53, 10, 1}};
    for (int32_t k = 0; k < 6; ++k) offer.push_back({12043, k, 170, 60 + 24 * k, 1});
    offer.push_back({299, 0, 120, 280, 2});
    offer.push_back({300, 0, 346, 280, 2});
}

void AddRaceAndEndWindows(rsf::File& f) {
    // 9: the race bonuses, two columns; 10: the standings, a row per race.
    auto& bonus = W(f, 9).controls;
    bonus = {{WideBackdrop, 0, 0, 0, 0}, {12070, 0, 60, 10, 1}};
    // The left column's last line is at 50 + 17 * 23 = 441 and ends at 459, just above the button
    // at 466; more lines would run into it.
    for (int32_t k = 0; k < 24; ++k) bonus.push_back({12072, k, 20, 50 + 17 * k, 1});
    for (int32_t k = 0; k < 12; ++k) bonus.push_back({12071, k, 360, 50 + 22 * k, 1});
    bonus.push_back({299, 0, 280, 466, 2});
    auto& standings = W(f, 10).controls;
    standings = {{WideBackdrop, 0, 0, 0, 0}, {12070, 0, 60, 10, 1}};
    // Label and bar of a row carry the same instance, which ties them to the same entry. The last
    // row is at 50 + 32 * 11 = 402.
    for (int32_t k = 0; k < 12; ++k) {
        standings.push_back({12071, k, 40, 50 + 32 * k, 1});
        standings.push_back({StandingsBar, k, 380, 50 + 32 * k, 1});
    }
    standings.push_back({299, 0, 280, 466, 2});
    // 11: the campaign points; 12: the resign dialog; 13: the pack slot for an item.
    auto& points = W(f, 11).controls;
    points = {{WindowBackdrop, 0, 0, 0, 0}, {12055, 0, 53, 10, 1}};
    for (int32_t k = 0; k < 3; ++k) points.push_back({12042, k, 53, 50 + 24 * k, 1});
    // Button 42 is 420 wide and has no caption of its own. The label with the same instance starts
    // 30 further right, beside the box, and lies within the button's width.
    for (int32_t k = 0; k < 3; ++k) {
        points.push_back({42, k, 60, 140 + 30 * k, 2});
        points.push_back({12043, k, 90, 140 + 30 * k, 1});
    }
    points.push_back({1, 0, 233, 280, 2});
    auto& resign = W(f, 12).controls;
    resign = {{WindowBackdrop, 0, 0, 0, 0}, {12055, 0, 53, 10, 1}};
    for (int32_t k = 0; k < 3; ++k) resign.push_back({12042, k, 53, 50 + 24 * k, 1});
    for (int32_t k = 0; k < 2; ++k) {
        resign.push_back({42, k, 60, 150 + 36 * k, 2});
        resign.push_back({12043, k, 90, 150 + 36 * k, 1});
    }
    resign.push_back({1, 0, 233, 280, 2});
    auto& pack = W(f, 13).controls;
    pack = {{WindowBackdrop, 0, 0, 0, 0},
            {12055, 0, 53, 10, 1},
            {12043, 0, 53, 44, 1},
            {12043, 1, 53, 64, 1}};
    // Four rows at y 100, 136, 172 and 208; the text is the wider label 12042 here, and the two
    // 12043 labels stand above the rows.
    for (int32_t k = 0; k < 4; ++k) {
        pack.push_back({42, k, 40, 100 + 36 * k, 2});
        pack.push_back({12042, k, 70, 100 + 36 * k, 1});
    }
    pack.push_back({299, 0, 120, 280, 2});
    pack.push_back({300, 0, 346, 280, 2});
    // 340: the notice of a reward that found no place.
    W(f, 340).controls = {
        {WindowBackdrop, 0, 0, 0, 0}, {12042, 0, 53, 120, 1}, {1, 0, 233, 280, 2}};
}

}  // namespace

// Windows are assigned anew, replacing controls they had before, while definitions already present
// are kept. A second call therefore leaves the same result.
void AddCampaignWindows(rsf::File& f) {
    AddTexts(f);
    AddDefinitions(f);
    AddMapWindow(f);
    AddMapDialogs(f);
    AddRaceAndEndWindows(f);
}
