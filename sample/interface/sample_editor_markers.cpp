// The sample's windows of the editor's features, items, sites and start-positions pages (87,
// 231, 307, 121), the pile dialog (256) with its item window (257), and the texts they show.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;
// The options screen's tab picture: 20 x 20 cells, unticked states then ticked.
constexpr int32_t OptionPicture = 619;
// The page frame of the editor's pages (sample_editor.cpp) and this file's own frame.
constexpr int32_t PageFrame = 21801;
constexpr int32_t DialogFrame = 21850;
constexpr int32_t PageWidth = 480;
constexpr int32_t PageHeight = 148;
// Captions of the pile dialog's and the item window's buttons: group 187 after the four slots.
constexpr int32_t PileTexts = 187;

void AddTexts(rsf::File& f) {
    // The cell label shares its width with the object dialogs' captions (90 pixels).
    rsf::FillEmptyTexts(f, 83, {"Random start", "", "Player", "Not placed"});
    rsf::FillEmptyTexts(f, 239,
                        {"Explosion", "Allies", "Enemies", "Healing", "Treasure", "Tribute",
                         "Mana spring", "Used only once"});
    rsf::FillEmptyTexts(f, 240, {"Place", "Select", "Remove"});
    rsf::FillEmptyTexts(f, 55, {"Plants", "", "Rocks", "", "Buildings", "", "Other"});
    rsf::FillEmptyTexts(f, 165, {"Place", "Select", "Remove", "Named", "Random", "Treasure"});
    rsf::FillEmptyTexts(f, PileTexts, {"Item 1", "Item 2", "Item 3", "Item 4", "Done", "Delete"});
    rsf::FillEmptyTexts(f, 188,
                        {"Combat +%d", "Hit points +%d", "Damage +%d", "Speed +%d", "Armour +%d",
                         "Sight +%d", "Mana +%d", "Healing +%d"});
    rsf::FillEmptyTexts(f, 189,
                        {"Fire +%d", "Frost +%d", "Storm +%d", "Gold: %d", "Metal: %d", "Stone: %d",
                         "Crystal: %d"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(DialogFrame, 19, PageWidth, PageHeight, Rgb(46, 56, 60)),
        // The lists of the items and sites pages and of the start-positions page.
        rsf::ScrollBar(6003, 8, 16, 128, 0, 0, 16, true),
        rsf::List(9015, 10, 250, 128, 16, 6003, SmallFont),
        rsf::List(9008, 10, 250, 128, 16, 0, SmallFont),
        // The cell label 12002 and the item window's close button 82 are the object dialogs'
        // (sample_editor_objects.cpp).
        // The features page's list, its categories (option group 1) and tools (group 2).
        rsf::ScrollBar(6001, 8, 16, 128, 0, 0, 16, true),
        rsf::List(9002, 10, 250, 128, 16, 6001, SmallFont),
        rsf::Button(64, 0, 110, 20, OptionPicture, -1, 0, 0, 1, SmallFont),
        rsf::Button(65, 0, 110, 20, OptionPicture, -1, 0, 0, 2, SmallFont),
        // The items page's categories (option group 11) and tools (group 10).
        rsf::Button(211, 0, 150, 20, OptionPicture, -1, 0, 0, 11, SmallFont),
        rsf::Button(210, 0, 150, 20, OptionPicture, -1, 0, 0, 10, SmallFont),
        // The sites page's tools (group 14) and the recharge check box.
        rsf::Button(286, 0, 150, 20, OptionPicture, -1, 0, 0, 14, SmallFont),
        rsf::Button(287, 1, 150, 20, OptionPicture, -1, 0, 0, 0, SmallFont),
        // The pile dialog and the item window.
        rsf::Button(186, 4, 100, 24, 0, PileTexts, 0, 0, 0, BodyFont),
        rsf::Button(187, 4, 100, 24, 0, PileTexts, 1, 0, 0, BodyFont),
        rsf::Button(188, 4, 100, 24, 0, PileTexts, 2, 0, 0, BodyFont),
        rsf::Button(189, 4, 100, 24, 0, PileTexts, 3, 0, 0, BodyFont),
        rsf::Button(190, 4, 100, 24, 0, PileTexts, 4, 13, 0, BodyFont),
        rsf::Button(230, 4, 100, 24, 0, PileTexts, 5, 0, 0, BodyFont),
        rsf::Label(12032, 330, 24, -1, 0, BodyFont),
        rsf::Label(12015, 300, 24, -1, 0, BodyFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

void AddWindows(rsf::File& f) {
    // 231: the items page.
    auto& items = W(f, 231).controls;
    items = {{PageFrame, 0, 0, 0, 0}, {9015, 0, 8, 10, 1}, {6003, 0, 260, 10, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        items.push_back({211, i, 300, 8 + 22 * i, 1});
        items.push_back({210, i, 300, 80 + 22 * i, 1});
    }
    // 87: the features page.
    auto& features = W(f, 87).controls;
    features = {{PageFrame, 0, 0, 0, 0}, {9002, 0, 8, 10, 1}, {6001, 0, 260, 10, 1}};
    for (int32_t i = 0; i < 4; ++i)
        features.push_back({64, i, 300 + (i / 2) * 90, 8 + 22 * (i % 2), 1});
    for (int32_t i = 0; i < 3; ++i) features.push_back({65, i, 300, 80 + 22 * i, 1});
    // 307: the sites page.
    auto& sites = W(f, 307).controls;
    sites = {{PageFrame, 0, 0, 0, 0},
             {9015, 0, 8, 10, 1},
             {6003, 0, 260, 10, 1},
             {287, 0, 300, 80, 1},
             {12004, 0, 300, 110, 1}};
    for (int32_t i = 0; i < 3; ++i) sites.push_back({286, i, 300, 8 + 22 * i, 1});
    // 121: the start-positions page.
    W(f, 121).controls = {{PageFrame, 0, 0, 0, 0}, {9008, 0, 8, 10, 1}, {12002, 0, 300, 20, 1}};
    // 256: the pile dialog.
    auto& pile = W(f, 256).controls;
    pile = {{DialogFrame, 0, 0, 0, 0}, {190, 0, 360, 112, 1}};
    for (int32_t i = 0; i < 4; ++i) pile.push_back({186 + i, 0, 12 + 112 * i, 20, 1});
    // 257: the item window over it.
    auto& item = W(f, 257).controls;
    item = {{DialogFrame, 0, 0, 0, 0},
            {12032, 0, 12, 10, 1},
            {230, 0, 360, 40, 1},
            {82, 0, 360, 112, 1}};
    for (int32_t i = 1; i <= 3; ++i) item.push_back({12015, i, 12, 16 + 28 * i, 1});
}

}  // namespace

void AddSampleEditorMarkerWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}

const char* SampleItemNamesText() {
    // The editor's built-in item keys and the names the items page shows for them.
    return "<Sword of Dawn> <The Sword of Dawn>\r\n"
           "<Shield of Ages> <The Shield of Ages>\r\n"
           "<Ember Ring> <Ring of Embers>\r\n"
           "<Frost Ring> <Ring of Frost>\r\n"
           "<Crown of Wits> <The Crown of Wits>\r\n"
           "<Boots of Haste> <Boots of Haste>\r\n"
           "<Cloak of Mist> <Cloak of Mist>\r\n"
           "<Amulet of Life> <Amulet of Life>\r\n"
           "<Staff of Storms> <Staff of Storms>\r\n"
           "<Helm of Iron> <Iron Helm>\r\n"
           "<Bow of Reach> <Bow of Reach>\r\n"
           "<Tome of Lore> <Tome of Lore>\r\n"
           "<Orb of Sight> <Orb of Sight>\r\n"
           "<Gauntlets> <Gauntlets of Might>\r\n"
           "<Horn of Calls> <Horn of Calls>\r\n"
           "<Relic Stone> <The Relic Stone>\r\n";
}
