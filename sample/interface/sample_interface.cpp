// The sample interface, described screen by screen and window by window. Every window id that the
// game uses has its record (windows are found by position, so the table runs to the highest id);
// windows nobody fills yet are empty, which the format allows.
#include "sample/interface/sample_interface.h"

#include <cstdio>

#include "sample/graphics/sample_pictures.h"
#include "sample/interface/sample_campaign.h"
#include "sample/interface/sample_results.h"
#include "sample/interface/sample_roster.h"

namespace {

using rsf::Rgb;

constexpr int32_t LastWindowId = 335;
constexpr int32_t ScreenCount = 7;  // 0 front end, 1 battle, 6 editor

// Fonts of the display's font table.
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
// The statistics' name column: the room left of the first gauge (x 160), in a 12-point face.
constexpr int32_t NameColumnWidth = 158;
constexpr int32_t NameColumnFont = 23;

// Text groups: 0 common words, 1 the test page, 2 tooltips; from 171 on the front end's captions.
std::vector<std::vector<std::string>> Texts() {
    std::vector<std::vector<std::string>> groups(276);
    groups[0] = {"OK", "Cancel", "Yes", "No"};
    groups[1] = {"Interface test page", "Press me", "Pressed", "Quit", "?"};
    groups[2] = {"Answers a click of the mouse"};
    // The options screen: resolutions, tabs, help lines, and each tab's captions and values.
    groups[171] = {"800 x 600", "1024 x 768"};
    groups[258] = {"1280 x 1024", "1600 x 1200"};
    groups[259] = {"Game", "Graphics", "Sound"};
    groups[260] = {"Keep these options and return to the menu",
                   "Return to the menu without changing anything",
                   "Show who made the game",
                   "Play the introduction again",
                   "Processor: %s",
                   "Memory: %d MB",
                   "Version %s"};
    groups[263] = {"Tooltips: full",    "Tooltips: short", "Tooltips: none",
                   "Scroll speed: %s",  "Game speed: %s",  "Right button: orders",
                   "Right button: none"};
    groups[264] = {"Slowest", "Slow", "Normal", "Fast", "Fastest", "Off", "On"};
    groups[265] = {"Silent", "Quiet", "Medium", "Loud", "Loudest", "Unavailable"};
    groups[266] = {"Resolution: %s",     "Frame effects: %s", "Sprite effects: %s",
                   "Damage effects: %s", "Brightness: %s",    "Animated terrain: %s",
                   "Visual effects: %s", "Map effects: %s"};
    groups[267] = {"Light effects: %s", "Order markers: on", "Order markers: off"};
    groups[268] = {"Sound",
                   "Terrain sounds: %s",
                   "Acknowledgements: %s",
                   "Sound volume: %s",
                   "Music volume: %s",
                   "Object sounds: %s",
                   "Reverb: %s"};
    groups[269] = {"Voices: none",       "Voices: some",  "Voices: all",   "Victory music: on",
                   "Victory music: off", "Heartbeat: on", "Heartbeat: off"};
    // Brightness steps 0-4 run from the pictures as drawn down to the darkest gamma.
    groups[270] = {"Full", "High", "Medium", "Low", "Lowest", "Low", "Medium", "High"};
    // The loading screen's captions: by tens of per cent below 80, then 80, 90 and 100.
    groups[194] = {"Preparing the battlefield", "Reading the map",      "Placing the land",
                   "Raising the buildings",     "Gathering the armies", "Waking the heroes",
                   "Loading the pictures",      "Loading the sounds"};
    groups[195] = {"Sharpening the swords", "Almost ready", "Ready"};
    groups[274] = {"Hot keys: on", "Hot keys: off", "Mouse scheme: classic",
                   "Mouse scheme: modern"};
    return groups;
}

// The options screen's glowing buttons: hot area, still picture and strip controls, their
// pictures (as the sample catalogue numbers them) and the place.
struct OptionsButtonPlace {
    int32_t control;
    int32_t still;
    int32_t strip;
    int32_t stillPicture;
    int32_t stripPicture;
    int32_t width;
    int32_t x;
    int32_t y;
};
constexpr OptionsButtonPlace OptionsButtons[] = {
    {13, 21428, 21429, 610, 611, 119, 60, 40},
    {14, 21426, 21427, 612, 613, 116, 624, 40},
    {220, 21391, 21392, 614, 615, 132, 608, 540},
    {221, 21393, 21394, 616, 617, 132, 60, 540},
};
constexpr int32_t OptionsButtonHeight = 40;

// The main menu's buttons by index: still and strip controls, their pictures, and the place.
struct MenuButtonPlace {
    int32_t still;
    int32_t strip;
    int32_t stillPicture;
    int32_t stripPicture;
    int32_t x;
    int32_t y;
};
constexpr MenuButtonPlace MenuButtons[] = {
    {21189, 21188, 286, 285, 10, 150},  {21191, 21190, 287, 301, 10, 240},
    {21193, 21192, 290, 295, 10, 330},  {21201, 21200, 293, 292, 322, 470},
    {21195, 21194, 297, 304, 634, 150}, {21197, 21196, 299, 289, 634, 240},
    {21199, 21198, 302, 296, 634, 330},
};

// --- hero creation -----------------------------------------------------------------------------

// Pictures of the hero pages (numbered as the sample catalogue numbers them).
constexpr int32_t HeroPagePicture = 560;
constexpr int32_t NextCoverPicture = 634;
constexpr int32_t NextStripPicture = 635;
constexpr int32_t PreviousCoverPicture = 636;
constexpr int32_t PreviousStripPicture = 637;
constexpr int32_t ProfessionIconPicture = 638;
constexpr int32_t HeroButtonHeight = 40;

// The words of the hero pages: races, attributes and their ratings, hover help, hero modes and
// the messages of window 280.
void AddHeroCreationTexts(std::vector<std::vector<std::string>>& g) {
    g[15] = {"Human", "Dwarf", "Undead", "Barbarian", "Minotaur", "Orc", "High Elf", "Wood Elf"};
    g[104] = {"Dark Elf", "Fey", "Dark Dwarf", "Daemon"};
    g[130] = {"Might: the force behind every blow",
              "Agility: speed of hand and foot",
              "Wits: the mind that shapes spells",
              "Spirit: the will that endures",
              "",
              "Spell power: the strength of a caster's magic"};
    g[131] = {"Take this race and name the hero", "Show the race before", "Show the next race",
              "Return to the main menu"};
    g[132] = {"Human", "Dwarf", "Undead", "Barbarian", "Minotaur", "Orc", "High Elf", "Wood Elf"};
    g[245] = {"Dark Elf", "Fey", "Dark Dwarf", "Daemon"};
    g[141] = {"Poor", "Fair", "Good", "Strong", "Mighty", "Weak"};
    g[142] = {"Might", "Agility", "Wits", "Spirit", "Name", "Password", "Spell power"};
    g[145] = {"Main school", "Second school"};
    g[144] = {"Take this class", "Show the class before", "Show the next class", ""};
    g[146] = {"Take this profession", "Show the profession before", "Show the next profession", ""};
    g[91] = {"Warrior", "Thief", "Wizard", "Priest"};
    g[159] = {"Warriors stand in the front line",  "and carry the heaviest arms.",
              "Thieves strike from the shadows",   "and never fight fair.",
              "Wizards bend the schools of magic", "to their will.",
              "Priests call on the powers above",  "to heal and to punish."};
    g[8] = {"Archmage",  "Necromancer", "Illusionist", "Pyromancer",
            "Alchemist", "Summoner",    "Priest",      "Druid"};
    g[9] = {"Warrior", "Barbarian", "Ranger", "Thief", "Assassin", "Bard", "Runemaster", "Healer"};
    g[246] = {"Shaman", "Merchant", "Ice mage", "Death knight"};
    g[12] = {"Light", "Death", "Fire", "Nature", "Alchemy", "Summoning", "Illusion", "Runes"};
    g[248] = {"Ice", "Chaos"};
    g[257] = {"Spell power grows with every level of a school", "Every school of magic"};
    g[143] = {"Make this hero", "Show the portrait before", "Show the next portrait",
              "Return to the main menu"};
    g[168] = {"Retinue"};
    g[234] = {"Keep on death", "Keep, no saving", "Save on death", "Lost on death"};
    g[235] = {"The hero lives on after a fallen battle.", "Nothing is lost when the hero falls.",
              "The hero is kept but not saved.",          "Only victories are remembered.",
              "The hero is saved whenever it falls.",     "Every scar is written down.",
              "A fallen hero is gone for good.",          "Its files are deleted with it."};
    g[275] = {"A hero of that name exists already. Choose another name.",
              "The hero could not be stored. Nothing was changed; try again."};
    // Each race's description, in the paragraphs the race page lays out: who they are, their
    // strength, their weakness, how they fight (texts 5 and 6; dark dwarves have one text less
    // before it). Each text is a whole sentence, so that a paragraph reads on its own.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> races = {
        {133,
         {"Humans hold the river lands.", "They learn every craft.", "Their armies are large.",
          "They tire in long wars.", "Their towns burn easily.", "They win by numbers.", ""}},
        {137,
         {"Dwarves dig under the hills.", "Their axes are the best.", "Stone is their wall.",
          "They march slowly.", "They never forget a debt.", "They hold a line.",
          "Their crossbows reach far."}},
        {139,
         {"The undead rise from old graves.", "They feel no fear.", "They need no bread.",
          "Holy light burns them.", "They heal slowly.", "They wear foes down.",
          "The fallen join them."}},
        {241,
         {"Barbarians roam the cold steppe.", "They strike hard.", "They ride fast.",
          "They scorn armour.", "They build little.", "They charge first.", ""}},
        {140,
         {"Minotaurs guard the mazes.", "Their horns break shields.", "They are huge.",
          "Few of them are born.", "They cost much to keep.", "One can hold a gate.", ""}},
        {138,
         {"Orcs swarm from the black pits.", "They breed fast.", "Their warriors are fierce.",
          "They quarrel among themselves.", "Their aim is poor.", "They overrun the weak.", ""}},
        {134,
         {"High elves keep the old towers.", "Their magic is deep.", "Their bows never miss.",
          "They are few.", "They grow slowly.", "They strike from afar.", ""}},
        {136,
         {"Wood elves live in the deep forest.", "They move unseen.", "Trees shelter them.",
          "Open fields expose them.", "Their walls are hedges.", "They ambush.", ""}},
        {135,
         {"Dark elves dwell below the earth.", "Their blades are poisoned.",
          "They see in darkness.", "Daylight blinds them.", "Others trust them not.",
          "They strike at night.", "Their priests curse foes."}},
        {243,
         {"The fey dance in hidden glades.", "Their spells charm minds.", "They fly over walls.",
          "Iron wounds them.", "They are frail.", "They trick their foes.", ""}},
        {244,
         {"Dark dwarves forge in the deep fires.", "Their engines are terrible.",
          "Their armour is thick.", "They are slow to anger.", "Fire crews follow them.",
          "Their cannon break walls.", ""}},
        {242,
         {"Daemons come through the rifts.", "Fire does not hurt them.", "They are strong.",
          "Holy ground repels them.", "Their gates are few.", "They burn what they take.", ""}}};
    for (const auto& [group, texts] : races) g[static_cast<size_t>(group)] = texts;
}

void AddHeroButtonDefinitions(std::vector<rsf::Definition>& d) {
    d.push_back(rsf::Button(316, 5, 132, HeroButtonHeight));
    d.push_back(rsf::Button(315, 5, 132, HeroButtonHeight));
    d.push_back(rsf::Button(314, 5, 83, HeroButtonHeight));
    d.push_back(rsf::Button(313, 5, 83, HeroButtonHeight));
    d.push_back(rsf::Picture(21407, 22, 83, HeroButtonHeight, NextCoverPicture));
    d.push_back(rsf::Picture(21408, 22, 83, HeroButtonHeight, NextStripPicture));
    d.push_back(rsf::Picture(21409, 22, 83, HeroButtonHeight, PreviousCoverPicture));
    d.push_back(rsf::Picture(21410, 22, 83, HeroButtonHeight, PreviousStripPicture));
    d.push_back(rsf::Button(317, 5, 800, 600));
    d.push_back(rsf::Button(320, 5, 150, 24));
    // The pages' backdrop and picture (ids of this sample only: the roster's buttons own 21395 to
    // 21402).
    d.push_back(rsf::Shape(21596, 21, 800, 600, Rgb(40, 30, 20), Rgb(90, 70, 40), Rgb(20, 15, 10)));
    d.push_back(rsf::Picture(21597, 22, 240, 300, HeroPagePicture));
    d.push_back(rsf::Label(12051, 360, 28, -1, 0, BodyFont));
    d.push_back(rsf::Label(12052, 360, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12053, 380, 18, -1, 0, SmallFont));
    d.push_back(rsf::Label(12054, 120, 24, -1, 0, BodyFont));
    for (int32_t a = 0; a < 7; ++a) d.push_back(rsf::Label(12090 + a, 150, 24, 142, a, BodyFont));
    for (int32_t a = 0; a < 2; ++a) d.push_back(rsf::Label(12097 + a, 150, 24, 145, a, BodyFont));
    d.push_back(
        rsf::TextEntry(3022, 6, 240, 24, 19, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)));
    d.push_back(
        rsf::TextEntry(3023, 6, 240, 24, 15, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)));
    d.push_back(rsf::Button(318, 4, 240, 28, 0, 234, 0, 0, 0, BodyFont));
    d.push_back(rsf::Shape(21598, 19, 600, 200, Rgb(30, 40, 70)));
    d.push_back(rsf::Label(20101, 580, 48, 236, 0, BodyFont));
    d.push_back(rsf::Button(319, 5, 150, 24));
    d.push_back(rsf::Label(12050, 60, 24, -1, 0, BodyFont));
    d.push_back(rsf::Picture(21415, 22, 46, 46, ProfessionIconPicture));
}

// The four buttons of a creation page at the bottom of the screen, with their pictures.
void PlaceHeroButtons(std::vector<rsf::Placement>& c) {
    struct Place {
        int32_t control, cover, strip, x, y;
    };
    const Place places[] = {{316, 21391, 21392, 608, 540},
                            {315, 21393, 21394, 60, 540},
                            {314, 21409, 21410, 80, 430},
                            {313, 21407, 21408, 237, 430}};
    for (const Place& p : places) {
        c.push_back({p.strip, 0, p.x, p.y, 3});
        c.push_back({p.cover, 0, p.x, p.y, 4});
        c.push_back({p.control, 0, p.x, p.y, 5});
    }
}

// 319 the race page, 318 the name and portrait page, 280 their message.
void AddHeroCreationWindows(rsf::File& f) {
    AddHeroButtonDefinitions(f.definitions);
    auto& race = f.windows[319].controls;
    race = {{21596, 0, 0, 0, 0},
            {317, 0, 0, 0, 1},
            {21597, 0, 80, 110, 2},
            {12051, 0, 400, 60, 2},
            {12033, 0, 100, 500, 2}};
    for (int32_t a = 0; a < 4; ++a) {
        race.push_back({12090 + a, 0, 400, 110 + 30 * a, 2});
        race.push_back({12054, a, 560, 110 + 30 * a, 2});
        race.push_back({320, a, 400, 110 + 30 * a, 5});
    }
    for (int32_t line = 0; line < 11; ++line)
        race.push_back({12053, line, 360, 240 + 20 * line, 2});
    PlaceHeroButtons(race);
    f.windows[319].moveEvents = f.windows[319].timerEvents = f.windows[319].keyEvents = 1;

    auto& name = f.windows[318].controls;
    name = {{21596, 0, 0, 0, 0},     {317, 0, 0, 0, 1},       {21597, 0, 80, 110, 2},
            {12052, 0, 400, 60, 2},  {12033, 0, 100, 500, 2}, {12007, 0, 400, 480, 2},
            {12094, 0, 400, 110, 2}, {12095, 0, 400, 170, 2}, {3022, 0, 400, 135, 5},
            {3023, 0, 400, 195, 5},  {318, 0, 400, 240, 5}};
    for (int32_t line = 0; line < 8; ++line) name.push_back({12053, line, 360, 290 + 20 * line, 2});
    PlaceHeroButtons(name);
    f.windows[318].moveEvents = f.windows[318].timerEvents = f.windows[318].keyEvents = 1;

    // 317 the class page, 320 the profession page: the attribute rows with their bonus and total,
    // the extra row of the casters (317) or the two school rows (320), and the description.
    for (const int32_t w : {317, 320}) {
        auto& page = f.windows[static_cast<size_t>(w)].controls;
        page = {{21596, 0, 0, 0, 0},    {317, 0, 0, 0, 1},       {21597, 0, 80, 110, 2},
                {12051, 0, 400, 60, 2}, {12033, 0, 100, 500, 2}, {12007, 0, 400, 480, 2},
                {21415, 0, 700, 40, 2}};
        const int32_t rows = w == 317 ? 5 : 6;
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t y = 110 + 30 * row;
            const int32_t label = row < 4 ? 12090 + row : w == 317 ? 12096 : 12093 + row;
            const int32_t instance = w == 317 && row == 4 ? 5 : row;
            page.push_back({label, 0, 400, y, 2});
            page.push_back({319, instance, 400, y, 5});
            page.push_back({12050, row, 580, y, 2});
            page.push_back({12050, row + (w == 317 ? 5 : 6), 660, y, 2});
        }
        for (int32_t line = 0; line < 9; ++line)
            page.push_back({12049, line, 100, 300 + 18 * line, 2});
        PlaceHeroButtons(page);
        f.windows[static_cast<size_t>(w)].moveEvents = 1;
        f.windows[static_cast<size_t>(w)].timerEvents =
            f.windows[static_cast<size_t>(w)].keyEvents = 1;
    }

    f.windows[280].controls = {{21598, 0, 0, 0, 0}, {20101, 0, 10, 30, 1}, {1, 0, 240, 140, 2}};
}

// --- the hero sheet ----------------------------------------------------------------------------

// The sheet's animated buttons: hot area, cover and strip controls, frame width, the cover's
// picture (the strip's is the next number) and place.
struct SheetButtonPlace {
    int32_t control, cover, strip, width, picture, x, y;
};
constexpr SheetButtonPlace SheetButtonPlaces[] = {{327, 21424, 21425, 132, 641, 608, 540},
                                                  {354, 21454, 21455, 107, 643, 131, 90},
                                                  {353, 21447, 21448, 112, 645, 248, 90},
                                                  {355, 21449, 21450, 111, 647, 370, 90},
                                                  {356, 21451, 21452, 108, 649, 491, 90}};

// The state pictures of the pages (highlight bars, slots, school tabs and spell nodes) are read
// from one sample picture at the offsets the pages choose.
constexpr int32_t SheetStatePicture = HeroSheetLooksPicture;

void AddSheetTexts(std::vector<std::vector<std::string>>& g) {
    g[157] = {"Keep these gains and go on", "Attributes", "Skills", "Specialities", "Spell book"};
    g[158] = {"", "", "", "", "%d point", "%d points"};
    g[162] = {"", "", "", "", "Cost %d"};
    g[272] = {"Light", "Death", "Fire", "Nature", "Alchemy", "Summoning", "Illusion", "Runes"};
    g[273] = {"Ice", "Chaos"};
}

void AddSheetWindows(rsf::File& f) {
    auto& d = f.definitions;
    d.push_back(rsf::Button(22, 5, 132, HeroButtonHeight));
    for (const SheetButtonPlace& b : SheetButtonPlaces) {
        if (b.control != 327) {
            d.push_back(rsf::Button(b.control, 5, b.width, HeroButtonHeight));
            d.push_back(rsf::Picture(b.cover, 22, b.width, HeroButtonHeight, b.picture));
            d.push_back(rsf::Picture(b.strip, 22, b.width, HeroButtonHeight, b.picture + 1));
        }
    }
    d.push_back(rsf::Label(12037, 80, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12066, 250, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12067, 250, 18, -1, 0, SmallFont));
    d.push_back(rsf::Label(12039, 280, 24, -1, 0, BodyFont));
    d.push_back(rsf::Label(12043, 280, 18, -1, 0, SmallFont));
    d.push_back(rsf::Button(334, 4, 24, 24, 0, 0, 1));
    d.push_back(rsf::Button(335, 4, 24, 24, 0, 0, 0));
    d.push_back(rsf::Button(358, 5, 300, 28));
    d.push_back(rsf::Button(359, 5, 300, 28));
    d.push_back(rsf::Button(357, 5, 100, 28));
    for (int32_t k = 0; k < 7; ++k) {
        d.push_back(rsf::Button(336 + k, 4, 300, 30, 0, -1, 0, 0, 0, BodyFont));
        d.push_back(rsf::Picture(21466 + k, 22, 28, 33, SheetStatePicture));
    }
    for (int32_t j = 0; j < 10; ++j) {
        d.push_back(rsf::Button(343 + j, 5, 90, 48));
        d.push_back(rsf::Picture(21456 + j, 22, 90, 48, SheetStatePicture));
    }
    d.push_back(rsf::Picture(21445, 22, 300, 4, SheetStatePicture));
    d.push_back(rsf::Picture(21446, 22, 300, 4, SheetStatePicture));
    d.push_back(rsf::Picture(21453, 22, 100, 30, SheetStatePicture));
    d.push_back(rsf::Shape(21599, 19, 300, 160, Rgb(20, 20, 40)));

    auto& sheet = f.windows[329].controls;
    sheet = {{21596, 0, 0, 0, 0},
             {12033, 0, 100, 50, 2},
             {12037, 0, 650, 50, 2},
             {12066, 0, 530, 140, 2},
             {22, 0, 60, 540, 5}};
    for (int32_t line = 0; line < 8; ++line)
        sheet.push_back({12067, line, 530, 170 + 18 * line, 2});
    for (const SheetButtonPlace& b : SheetButtonPlaces) {
        sheet.push_back({b.strip, 0, b.x, b.y, 3});
        sheet.push_back({b.cover, 0, b.x, b.y, 4});
        sheet.push_back({b.control, 0, b.x, b.y, 5});
    }
    f.windows[329].moveEvents = f.windows[329].timerEvents = f.windows[329].keyEvents = 1;

    // 331 the attributes, 330 the skills: a row per value with lower and raise, value, price
    // and the hover area, the highlight bars between the rows.
    for (const int32_t w : {331, 330}) {
        auto& page = f.windows[static_cast<size_t>(w)].controls;
        const int32_t rows = w == 331 ? 4 : 10;
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t y = 20 + 34 * row;
            page.push_back({w == 331 ? 358 : 359, row, 0, y, 1});
            if (w == 331) page.push_back({12090 + row, 0, 10, y, 2});
            page.push_back({12064, row, 150, y, 2});
            page.push_back({12062, row, 220, y, 2});
            page.push_back({334, row, 300, y, 3});
            page.push_back({335, row, 330, y, 3});
        }
        for (int32_t i = 0; i < rows - 1; ++i) page.push_back({21445, i, 0, 50 + 34 * i, 2});
        page.push_back({21446, 0, 0, 14, 2});
        page.push_back({21446, 1, 0, 20 + 34 * rows, 2});
        f.windows[static_cast<size_t>(w)].moveEvents = 1;
    }
    // 332 the specialities: seven slots with their state pictures.
    auto& specialities = f.windows[332].controls;
    for (int32_t k = 0; k < 7; ++k) {
        specialities.push_back({21466 + k, 0, 0, 20 + 40 * k, 1});
        specialities.push_back({336 + k, 0, 40, 20 + 40 * k, 2});
    }
    f.windows[332].moveEvents = 1;
    // 335 the spell book's frame, 333 its content: the school tabs, the level with lower and
    // raise, and the tree of ten spells (four, three, two, one).
    f.windows[335].controls = {{21599, 0, 0, 0, 0}};
    auto& book = f.windows[333].controls;
    book = {{12064, 0, 20, 330, 2},
            {12062, 0, 150, 330, 2},
            {334, 0, 260, 330, 3},
            {335, 0, 290, 330, 3}};
    for (int32_t school = 0; school < 10; ++school) {
        book.push_back({21453, school, 0, 30 * school, 1});
        book.push_back({357, school, 0, 30 * school, 2});
    }
    constexpr int32_t rowStart[] = {0, 4, 7, 9};
    for (int32_t j = 0; j < 10; ++j) {
        const int32_t tier = j < 4 ? 0 : j < 7 ? 1 : j < 9 ? 2 : 3;
        const int32_t x = 110 + 45 * tier + 95 * (j - rowStart[tier]);
        const int32_t y = 250 - 75 * tier;
        book.push_back({21456 + j, j, x, y, 1});
        book.push_back({343 + j, j, x, y, 3});
        // The names are centred on the spell's node, as wide as the statistics' name column.
        const int32_t labelX = x + 60 - NameColumnWidth / 2;
        book.push_back({12063, 2 * j, labelX, y + 4, 2});
        book.push_back({12063, 2 * j + 1, labelX, y + 24, 2});
    }
    f.windows[333].moveEvents = f.windows[333].timerEvents = 1;
    // 302 the spell's popup.
    f.windows[302].controls = {{21599, 0, 0, 0, 0}, {12039, 0, 10, 10, 1}};
    for (int32_t line = 0; line < 4; ++line)
        f.windows[302].controls.push_back({12043, line, 10, 50 + 20 * line, 1});
    f.windows[302].moveEvents = 1;
}

}  // namespace

rsf::File SampleInterface() {
    rsf::File f;
    f.textGroups = Texts();
    AddHeroCreationTexts(f.textGroups);
    AddSheetTexts(f.textGroups);
    AddResultTexts(f.textGroups);
    f.windows.resize(LastWindowId + 1);

    // --- control definitions --------------------------------------------------------------
    f.definitions = {
        // Shared.
        rsf::Button(1, 4, 120, 24, 0, 0, 0, 13),  // "OK" text button, Enter
        rsf::Button(246, 5, 800, 600),            // whole-screen hot area (help)
        rsf::Button(266, 4, 40, 24, 0, 1, 4),     // help button of the front end
        rsf::Picture(21019, 25, 800, 600),        // the screen help overlay
        // The text pop-up.
        rsf::List(9021, 10, 10, 20, 20, 0, 5),
        rsf::Button(274, 5, 800, 600),
        rsf::Picture(21014, 25, 800, 600),
        // The battle panel strip and small map.
        rsf::Button(137, 5, 800, 150),
        rsf::Picture(21087, 25, 800, 150),
        rsf::Button(103, 5, 128, 128),
        // The waiting window of a network start and the tear-down message.
        rsf::Label(12007, 200, 20, -1, 0, BodyFont),
        // The side banners: a 25 x 20 window on the sheet of colours and teams (picture 629).
        rsf::Picture(21029, 22, 25, 20, 629),
        rsf::Picture(21343, 16, 16, 0),
        rsf::Label(20100, 400, 40, 0, 1, BodyFont),
        // Victory or defeat and statistics.
        // The sheet's Accept, the result window's continue and the statistics' back button.
        rsf::Button(327, 5, 132, 40),
        rsf::Label(12062, 120, 20, -1, 0, SmallFont),
        rsf::Label(12035, 300, 20, -1, 0, SmallFont),
        // The statistics' row names (heroes' names run long: the column is as wide as the room
        // left of the gauges, in a smaller face) and the spell tree's names.
        rsf::Label(12063, NameColumnWidth, 20, -1, 0, NameColumnFont),
        rsf::Label(12064, 120, 20, -1, 0, SmallFont),
        rsf::Picture(21424, 22, 132, 40, 641),
        rsf::Picture(21425, 22, 132, 40, 642),
        // The test page: a frame, a title, a button that answers a click, a status label.
        rsf::Shape(500, 19, 400, 200, Rgb(30, 40, 70)),
        rsf::Shape(501, 18, 400, 200, Rgb(199, 145, 57)),
        rsf::Label(502, 380, 24, 1, 0, BodyFont),
        rsf::Button(503, 4, 160, 32, 0, 1, 1, 'p'),
        rsf::Label(504, 380, 24, -1, 0, BodyFont),
        // The main menu: the background and its hot areas, the buttons (hot areas over their
        // still pictures and glow strips), the description cells and the version label.
        rsf::Picture(21374, 22, 800, 545, 517),
        rsf::Picture(21373, 22, 440, 270, 516),
        rsf::Button(290, 5, 800, 600),
        rsf::Button(293, 5, 800, 60),
        rsf::Button(291, 5, 156, 60),
        rsf::Button(292, 5, 156, 60),
        rsf::Label(12004, 60, 20, -1, 0, SmallFont),
    };
    // The options screen: backdrop, background hot area, tabs, rows, help and system labels.
    const std::vector<rsf::Definition> options = {
        rsf::Picture(21440, 22, 800, 600, 618),
        rsf::Button(224, 5, 800, 600),
        rsf::Button(239, 0, 160, 20, 619, -1, 0, 0, 9, SmallFont),
        rsf::Button(328, 4, 500, 28, 0, -1, 0, 0, 0, BodyFont),
        rsf::Label(12033, 600, 20, -1, 0, SmallFont),
        rsf::Label(12049, 600, 18, -1, 0, SmallFont),
        rsf::Label(12061, 600, 18, -1, 0, SmallFont),
        // The credits: the backdrop of the frame window and the scrolling text.
        rsf::Picture(21441, 22, 800, 600, 485),
        rsf::Picture(21476, 25, 480, 256),
        // The loading screen: the background, the caption, the players panel, names and progress.
        rsf::Picture(21442, 22, 800, 600, 453),
        // The random map's progress window: its picture in the middle of the screen.
        rsf::Picture(21477, 22, 320, 200, 572),
        rsf::Label(12048, 600, 24, -1, 0, BodyFont),
        rsf::Picture(21418, 22, 300, 200, 620),
        rsf::Label(12009, 180, 20, -1, 0, SmallFont),
        rsf::Label(12005, 60, 20, -1, 0, SmallFont),
    };
    f.definitions.insert(f.definitions.end(), options.begin(), options.end());
    for (const OptionsButtonPlace& b : OptionsButtons) {
        f.definitions.push_back(rsf::Button(b.control, 5, b.width, OptionsButtonHeight));
        f.definitions.push_back(
            rsf::Picture(b.still, 22, b.width, OptionsButtonHeight, b.stillPicture));
        f.definitions.push_back(
            rsf::Picture(b.strip, 22, b.width, OptionsButtonHeight, b.stripPicture));
    }
    for (const MenuButtonPlace& b : MenuButtons) {
        f.definitions.push_back(rsf::Picture(b.still, 22, 156, 60, b.stillPicture));
        f.definitions.push_back(rsf::Picture(b.strip, 22, 156, 60, b.stripPicture));
    }

    // --- screens --------------------------------------------------------------------------
    f.screens.resize(ScreenCount);
    rsf::Screen& frontEnd = f.screens[0];
    frontEnd.backgroundKind = 5;  // a three-colour gradient
    frontEnd.colours[0] = Rgb(10, 20, 60);
    frontEnd.colours[1] = Rgb(40, 60, 120);
    frontEnd.colours[2] = Rgb(10, 10, 30);
    frontEnd.moveEvents = frontEnd.timerEvents = frontEnd.keyEvents = 1;
    rsf::Screen& battle = f.screens[1];
    battle.backgroundKind = 3;  // the battle view draws itself
    battle.moveEvents = battle.timerEvents = battle.keyEvents = 1;
    rsf::Screen& editor = f.screens[6];
    editor.backgroundKind = 3;  // the editor's map view and minimap draw themselves
    editor.moveEvents = editor.timerEvents = editor.keyEvents = 1;

    // --- windows --------------------------------------------------------------------------
    // The test page, at a window id that the game's screens leave free.
    auto& testPage = f.windows[SampleTestPageWindow];
    testPage.controls = {{500, 0, 0, 0, 0},          {501, 0, 0, 0, 1},    {502, 0, 10, 10, 2},
                         {503, 0, 120, 80, 2, 2, 0}, {504, 0, 10, 160, 2}, {266, 0, 350, 120, 2}};
    testPage.keyEvents = 1;
    testPage.timerEvents = 1;
    // 16: the screen help.
    f.windows[16].controls = {{21019, 0, 0, 0, 0}, {246, 0, 0, 0, 1}};
    f.windows[16].moveEvents = f.windows[16].timerEvents = f.windows[16].keyEvents = 1;
    // 123: the battle panel strip; 126: the small map.
    f.windows[123].controls = {{21087, 0, 0, 0, 0}, {137, 0, 0, 0, 1}};
    f.windows[126].controls = {{103, 0, 0, 0, 1}};
    // 168: the message after a network game ended.
    f.windows[168].controls = {{20100, 0, 20, 20, 0}, {1, 0, 140, 80, 1}};
    // 279: the waiting window of a network start, one row per side.
    for (int32_t side = 0; side < 6; ++side) {
        const int32_t y = 40 + side * 30;
        f.windows[279].controls.push_back({12007, side, 40, y, 1});
        f.windows[279].controls.push_back({21029, side, 260, y, 1});
        f.windows[279].controls.push_back({21343, side, 520, y, 1});
    }
    // 309: the main menu.
    auto& menu = f.windows[309].controls;
    menu = {{21374, 0, 0, 55, 0},
            {21373, 0, 180, 150, 1},
            {290, 0, 0, 0, 1},
            {293, 0, 0, 0, 4},
            {12004, 0, 730, 575, 4}};
    for (int32_t i = 0; i < 7; ++i) {
        const MenuButtonPlace& b = MenuButtons[i];
        menu.push_back({b.still, 0, b.x, b.y, 2});
        menu.push_back({b.strip, 0, b.x, b.y, 3});
        menu.push_back({i == 3 ? 292 : 291, i, b.x, b.y, 5});
    }
    f.windows[309].moveEvents = f.windows[309].timerEvents = f.windows[309].keyEvents = 1;
    // 281: the options screen.
    auto& optionsWindow = f.windows[281].controls;
    optionsWindow = {{21440, 0, 0, 0, 0}, {224, 0, 0, 0, 1}};
    for (int32_t t = 0; t < 3; ++t) optionsWindow.push_back({239, t, 140 + t * 200, 100, 2});
    for (int32_t row = 0; row < 10; ++row)
        optionsWindow.push_back({328, row, 150, 140 + row * 30, 2});
    optionsWindow.push_back({12033, 0, 100, 450, 2});
    optionsWindow.push_back({12061, 0, 100, 475, 2});
    optionsWindow.push_back({12049, 1, 100, 495, 2});
    optionsWindow.push_back({12049, 2, 100, 515, 2});
    for (const OptionsButtonPlace& b : OptionsButtons) {
        optionsWindow.push_back({b.strip, 0, b.x, b.y, 3});
        optionsWindow.push_back({b.still, 0, b.x, b.y, 4});
        optionsWindow.push_back({b.control, 0, b.x, b.y, 5});
    }
    f.windows[281].moveEvents = f.windows[281].timerEvents = f.windows[281].keyEvents = 1;
    AddSampleSetupOptionWindows(f);
    AddSampleComputerPageWindows(f);
    AddSampleOnlineWindows(f);
    AddSampleOnlineStoreWindows(f);
    AddSampleOnlineLobbyWindows(f);
    AddSampleOnlineGameWindows(f);
    // 294 and 295: the credits' frame (a click anywhere closes them) and the scrolling text.
    f.windows[294].controls = {{21441, 0, 0, 0, 0}, {246, 0, 0, 0, 1}};
    f.windows[294].timerEvents = 1;
    f.windows[295].controls = {{21476, 0, 0, 0, 0}};
    f.windows[295].timerEvents = 1;
    // 291: the progress window while a random map is made.
    f.windows[291].controls = {{21477, 0, 240, 200, 0}};
    // 278: the loading screen.
    auto& loading = f.windows[278].controls;
    loading = {{21442, 0, 0, 0, 0},
               {12048, 0, 100, 340, 2},
               {12035, 0, 250, 430, 2},
               {12035, 1, 250, 450, 2},
               {21418, 0, 250, 60, 1}};
    for (int32_t side = 0; side < 6; ++side) {
        loading.push_back({12009, side, 270, 70 + side * 30, 2});
        loading.push_back({12005, side, 460, 70 + side * 30, 2});
    }
    f.windows[278].timerEvents = 1;
    // 304: the text pop-up: the hot area lies on top, so that a click anywhere reaches it and
    // picks the line under the pointer.
    f.windows[304].moveEvents = 1;
    f.windows[304].controls = {{9021, 0, 0, 0, 1}, {21014, 0, 0, 0, 2}, {274, 0, 0, 0, 3}};
    // 323 to 328: victory or defeat and the battle statistics.
    AddResultWindows(f);
    AddHeroCreationWindows(f);
    AddSheetWindows(f);
    AddHeroScreenSample(f);
    AddRosterWindows(f);
    AddSampleSetupWindows(f);
    AddSampleEditorWindows(f);
    AddSampleEditorFileWindows(f);
    AddSampleEditorMarkerWindows(f);
    AddSampleEditorObjectWindows(f);
    AddSampleEditorPlayerWindows(f);
    AddSampleEditorEventWindows(f);
    AddCampaignWindows(f);
    return f;
}

std::string SampleSkillsText() {
    const char* attributes[] = {"Might", "Agility", "Wits", "Spirit"};
    const char* skills[] = {"Melee",   "Parry",   "Dodge",   "Archery",   "Lore",
                            "Casting", "Stealth", "Command", "Endurance", "Will"};
    const char* professions[] = {"Archmage",  "Necromancer", "Illusionist", "Pyromancer",
                                 "Alchemist", "Summoner",    "Priest",      "Druid",
                                 "Warrior",   "Barbarian",   "Ranger",      "Thief",
                                 "Assassin",  "Bard",        "Runemaster",  "Healer",
                                 "Shaman",    "Merchant",    "Ice mage",    "Death knight"};
    std::string text = "/ Headings and descriptions of the hero pages.\n";
    char key[32];
    for (int k = 0; k < 4; ++k) {
        std::snprintf(key, sizeof key, "%03d", k);
        text += std::string("[STATS_HEAD_") + key + "] " + attributes[k] + "\n";
        text += std::string("[STATS_TEXT_") + key + "] Every point of " + attributes[k] +
                " raises the skills that draw on it.\n";
    }
    for (int k = 0; k < 10; ++k) {
        std::snprintf(key, sizeof key, "%03d", k);
        text += std::string("[SKILL_HEAD_") + key + "] " + skills[k] + "\n";
        text += std::string("[SKILL_TEXT_") + key + "] " + skills[k] +
                " grows with practice and with the attributes behind it.\n";
    }
    for (int n = 0; n < 116; ++n) {
        std::snprintf(key, sizeof key, "%03d", n);
        text += std::string("[SPECL_HEAD_") + key + "] Gift " + key + "\n";
        text += std::string("[SPECL_TEXT_") + key +
                "] A gift is learnt once and kept for good; some raise a skill or a school.\n";
    }
    for (int p = 0; p < 20; ++p) {
        std::snprintf(key, sizeof key, "%03d", p);
        text += std::string("[CLASS_TEXT_") + key + "] The " + professions[p] +
                " follows a path of its own, with gifts no other hero shares.\n";
    }
    return text;
}
