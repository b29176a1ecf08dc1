// The sample's account windows (334 new account, 15 account details), the online heroes windows
// (20 the slots, 21 a new hero, 22 the deletion), the player statistics window (24), their texts
// in the online text file and the country list.
#include <string>

#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

// Fills in the account, online hero and statistics windows of an interface file and, separately,
// produces two plain texts: the keyed statistics texts and the list of countries. The window part
// writes into the file it is given, by text group, control id and window number, and indexes the
// window list directly, so that list must already reach window 334. The two text functions take no
// input and touch no shared state, so they can be called at any time.
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t TextButtonStyle = 4;
constexpr int32_t HotAreaStyle = 5;
constexpr int32_t PaintStyle = 25;
constexpr int32_t GreyFont = 11;  // a disabled button's caption
constexpr int32_t PictureStyle = 22;
constexpr int32_t WindowFrame = 21565;  // 362 x 254, defined with the login window
constexpr int32_t AccountGroup = 340;
constexpr int32_t HeroesGroup = 341;
constexpr int32_t AccountDetailsGroup = 345;
constexpr int32_t AccountTitle = 12199;
constexpr int32_t AccountDetailsTitle = 12208;
constexpr int32_t FieldCaption = 12200;  // 12200 to 12205, one per account field
constexpr int32_t HeroesTitle = 12206;
constexpr int32_t DeleteQuestion = 12207;
constexpr int32_t NewHeroCaption = 12209;  // 12209 to 12211: name, race, hero mode
constexpr int32_t HeroesBackdrop = 21592;
constexpr int32_t NewHeroBackdrop = 21593;
constexpr int32_t PortraitSheet = 75;

// Builds both account windows from one set of captions and one loop, so a change to the layout
// reaches both. Text 0 of the group is the title of the new account window, 1 to 6 are the field
// captions and 7 is the country button; the details window only needs a title of its own.
void AddAccountWindows(rsf::File& f) {
    rsf::FillEmptyTexts(f, AccountGroup,
                        {"Create an account", "Name", "Password", "Password again", "E-mail",
                         "Real name", "Age", "Country"});
    rsf::FillEmptyTexts(f, AccountDetailsGroup, {"Your account"});
    rsf::DefineOnce(f, rsf::Label(AccountTitle, 322, 24, AccountGroup, 0, BodyFont));
    rsf::DefineOnce(f, rsf::Label(AccountDetailsTitle, 322, 24, AccountDetailsGroup, 0, BodyFont));
    // Field i takes id 12200 + i and text 1 + i, because text 0 is the title: i = 3 gives label
    // 12203 with "E-mail".
    for (int32_t i = 0; i < 6; ++i) {
        rsf::DefineOnce(f, rsf::Label(FieldCaption + i, 120, 20, AccountGroup, 1 + i, SmallFont));
    }
    rsf::DefineOnce(
        f, rsf::Button(364, TextButtonStyle, 110, 24, 0, AccountGroup, 7, 0, 0, SmallFont));
    rsf::DefineOnce(f, rsf::Label(12073, 220, 24, -1, 0, BodyFont));
    rsf::DefineOnce(f, rsf::Label(12074, 200, 20, -1, 0, SmallFont));
    // The windows differ in two places only, the title and the first field.
    for (const int32_t w : {334, 15}) {
        rsf::Window& window = f.windows[w];
        window.controls = {{WindowFrame, 0, 0, 0, 0},
                           {w == 334 ? AccountTitle : AccountDetailsTitle, 0, 20, 8, 1}};
        for (int32_t i = 0; i < 6; ++i) {
            // Fields start every 27 pixels from 36 to 171. The country button below at 198 is the
            // next step, 36 + 27 * 6, so a seventh field would land on it.
            const int32_t y = 36 + 27 * i;
            window.controls.push_back({FieldCaption + i, 0, 14, y + 4, 1});
            // The details window shows the name in a label instead of an entry. The other entries
            // keep instances 1 to 5, so an instance number means the same field in both windows.
            if (w == 15 && i == 0) {
                window.controls.push_back({12073, 0, 136, y, 1});
            } else {
                window.controls.push_back({3024, i, 136, y, 1});
            }
        }
        window.controls.push_back({364, 0, 14, 198, 1});
        window.controls.push_back({12074, 0, 136, 202, 1});
        window.controls.push_back({4, 0, 20, 226, 1});
        window.controls.push_back({5, 0, 222, 226, 1});
        window.keyEvents = 1;
    }
}

// Defines the controls of the hero windows first and then places them; windows 20 to 22 and 24
// have their control lists replaced, not extended. Captions are chosen by position in HeroesGroup:
// 0 is the title, 1 to 3 the buttons 43, 44 and 46, 4 the question and 5 to 7 the new hero
// captions.
void AddHeroesWindows(rsf::File& f) {
    rsf::FillEmptyTexts(f, HeroesGroup,
                        {"Your online heroes", "New hero", "Delete", "Portrait",
                         "Delete this hero for good?", "Name", "Race", "Hero mode"});
    const rsf::Definition defs[] = {
        rsf::Shape(HeroesBackdrop, 21, 420, 280, Rgb(40, 30, 20), Rgb(90, 70, 40), Rgb(20, 14, 8)),
        rsf::Shape(NewHeroBackdrop, 21, 420, 200, Rgb(40, 30, 20), Rgb(90, 70, 40), Rgb(20, 14, 8)),
        rsf::Label(HeroesTitle, 380, 24, HeroesGroup, 0, BodyFont),
        rsf::Label(DeleteQuestion, 322, 24, HeroesGroup, 4, BodyFont),
        rsf::Picture(21034, PaintStyle, 370, 24),
        rsf::Button(45, HotAreaStyle, 370, 24),
        rsf::Button(43, TextButtonStyle, 124, 24, 0, HeroesGroup, 1, 0, 0, BodyFont)
            .Word(96, GreyFont),
        rsf::Button(44, TextButtonStyle, 110, 24, 0, HeroesGroup, 2, 0, 0, BodyFont)
            .Word(96, GreyFont),
        rsf::Button(46, TextButtonStyle, 100, 24, 0, HeroesGroup, 3, 0, 0, SmallFont),
        rsf::TextEntry(3027, 6, 200, 24, 19, BodyFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::Picture(21052, PictureStyle, 20, 20, PortraitSheet),
        rsf::Picture(21035, PaintStyle, 800, 600),
        rsf::Label(NewHeroCaption, 100, 20, HeroesGroup, 5, SmallFont),
        rsf::Label(NewHeroCaption + 1, 100, 20, HeroesGroup, 6, SmallFont),
        rsf::Label(NewHeroCaption + 2, 100, 20, HeroesGroup, 7, SmallFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
    // 20: the five slots, then new, delete, use and back.
    rsf::Window& heroes = f.windows[20];
    heroes.controls = {{HeroesBackdrop, 0, 0, 0, 0}, {HeroesTitle, 0, 20, 10, 1}};
    // The slots start at 44, 74, 104, 134 and 164; at 24 high the last ends at 188, above button
    // 299 at 206. Row and hot area share place and instance, so instance number and slot number
    // are the same.
    for (int32_t slot = 0; slot < 5; ++slot) {
        heroes.controls.push_back({21034, slot, 25, 44 + 30 * slot, 1});
        heroes.controls.push_back({45, slot, 25, 44 + 30 * slot, 2});
    }
    // The first element must be spelled out as a Placement: the type of the braced list is deduced
    // from it, and the bare braces after it are then converted. Without it the loop does not
    // compile.
    for (const rsf::Placement& p : {rsf::Placement{43, 0, 20, 240, 1},
                                    {44, 0, 154, 240, 1},
                                    {299, 0, 20, 206, 1},
                                    {7, 0, 280, 240, 1}}) {
        heroes.controls.push_back(p);
    }
    // 21: the name, race and mode choices with their captions, the portrait, create and back.
    f.windows[21].controls = {{NewHeroBackdrop, 0, 0, 0, 0},
                              {NewHeroCaption, 0, 20, 22, 1},
                              {3027, 0, 130, 18, 1},
                              {NewHeroCaption + 1, 0, 20, 56, 1},
                              {123, 0, 130, 52, 1},
                              {NewHeroCaption + 2, 0, 20, 90, 1},
                              {123, 1, 130, 86, 1},
                              {46, 0, 20, 120, 1},
                              {21052, 0, 130, 122, 1},
                              {299, 0, 20, 160, 1},
                              {7, 0, 280, 160, 1}};
    // This window has the name entry 3027 to type in; windows 20 and 22 have no entry and are left
    // without this flag here.
    f.windows[21].keyEvents = 1;
    // 22: the question, delete and back.
    f.windows[22].controls = {{WindowFrame, 0, 0, 0, 0},
                              {DeleteQuestion, 0, 20, 60, 1},
                              {299, 0, 20, 200, 1},
                              {7, 0, 222, 200, 1}};
    // 24: the statistics page, drawn; a click anywhere (its Back button too) closes it, and so does
    // Escape.
    f.windows[24].controls = {{21035, 0, 0, 0, 0}, {246, 0, 0, 0, 1}, {7, 0, 520, 494, 2}};
    f.windows[24].keyEvents = 1;
    // The race and mode names of the new-hero window (kept when another screen set them).
    rsf::FillEmptyTexts(
        f, 15, {"Humans", "Elves", "Dwarves", "Orcs", "Trolls", "Undead", "Goblins", "Giants"});
    // A group holds at most eight texts, so the last four race names go on in a second group.
    rsf::FillEmptyTexts(f, 104, {"Centaurs", "Gnomes", "Lizardmen", "Nomads"});
    // The singular names keep the order of the plural ones, 132 matching 15 and 245 matching 104,
    // so one race has the same position in both: position 2 is "Dwarves" and "Dwarf".
    rsf::FillEmptyTexts(f, 132,
                        {"Human", "Elf", "Dwarf", "Orc", "Troll", "Undead", "Goblin", "Giant"});
    rsf::FillEmptyTexts(f, 245, {"Centaur", "Gnome", "Lizardman", "Nomad"});
    rsf::FillEmptyTexts(f, 234, {"Normal", "Veteran", "Hardcore", "Ironman"});
}

}  // namespace

// The two calls do not depend on each other's definitions.
void AddSampleOnlineStoreWindows(rsf::File& f) {
    AddAccountWindows(f);
    AddHeroesWindows(f);
}

// Builds the text as lines of a key in square brackets, a space and the wording. The numbers in
// the keys come from the loop counters, so the order of the headings decides which key each one
// gets.
std::string SampleOnlineStoreTexts() {
    const char* headings[] = {"Games played",  "Games won",    "Heroes slain", "Units slain",
                              "Dragons slain", "Trolls slain", "Quests done",  "Spells cast"};
    std::string text = "/ The player statistics window.\n";
    for (int i = 0; i < 8; ++i) {
        text += "[ORVSTAT_HEAD_" + std::to_string(i) + "] " + headings[i] + "\n";
        for (int level = 0; level < 10; ++level) {
            // Heading and level are written side by side without a separator, which stays
            // unambiguous only while both are single digits. Heading 3 at level 7 gives the key
            // ORVSTAT_TITL_37 with "Units slain, grade 8", as the grade shown counts from one.
            text += "[ORVSTAT_TITL_" + std::to_string(i) + std::to_string(level) + "] " +
                    headings[i] + ", grade " + std::to_string(level + 1) + "\n";
        }
    }
    // XX stands where the numbered keys have digits, so these two lines cannot clash with them.
    text += "[ORVSTAT_TITL_XX] Not yet ranked\n";
    // The placeholders are stored as they are, nothing is formatted here; whoever formats the line
    // must pass a string and then an integer.
    text += "[ORVSTAT_RANK_XX] Rank: %s (%d)\n";
    // Runs to 80 inclusive, which equals eight headings times ten levels, and so writes 81 rank
    // lines.
    for (int total = 0; total <= 80; ++total) {
        const char* names[] = {"Recruit", "Soldier", "Captain", "Warlord", "Legend"};
        // The leading zero keeps every key at two digits, from 00 to 80. The integer division
        // gives steps of twenty: 19 * 4 / 80 is 0, "Recruit", 20 gives 1, "Soldier", and only 80
        // itself reaches 4, "Legend". A higher upper limit would need the divisor changed too, or
        // the index could pass the last name.
        text += "[ORVSTAT_RANK_" + std::string(total < 10 ? "0" : "") + std::to_string(total) +
                "] " + names[total * 4 / 80] + "\n";
    }
    // The adjacent literals join into one string, so each needs its own line end to stay a
    // separate entry.
    text +=
        "[ORVSTAT_HELP_1] Choose a hero for the online games with Online heroes.\n"
        "[ORVSTAT_HELP_2] Heroes of the secure mode are kept on the service.\n"
        "[ORVSTAT_HELP_3] Join a lobby once a hero is chosen.\n"
        "[ORVSTAT_HELP_4] Your statistics count the games you play in the secure mode.\n"
        "[ORVSTAT_HELP_5] Other players see them with a right click on your name.\n";
    return text;
}

// Returns a string literal, which lives as long as the program and must not be freed or written
// to. Names may contain spaces, so a line is to be split at its first space only: "US United
// States" is the code US and the name "United States".
const char* SampleCountries() {
    return "/ Two-letter code, a space, the country's name.\n"
           "US United States\nGB United Kingdom\nDE Germany\nFR France\nSE Sweden\n"
           "PL Poland\nES Spain\nIT Italy\nNL Netherlands\nCA Canada\n";
}
