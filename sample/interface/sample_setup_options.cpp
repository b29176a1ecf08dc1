// The sample's windows of the set-up's options: the random-map settings (254), the resolution
// warning (293), the advanced options (303) and the rule flags (306), with the text groups that
// the option pickers, their pop-ups, captions and help come from.
#include <algorithm>

#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t GreyFont = 11;  // a disabled button's caption
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;
// The options screen's check-box picture: eight 20 x 20 cells, unticked states then ticked.
constexpr int32_t CheckBoxPicture = 619;

// Definitions of this file's frames and the warning's text.
constexpr int32_t MapSettingsFrame = 21570;
constexpr int32_t WarningFrame = 21571;
constexpr int32_t OptionsFrame = 21572;
constexpr int32_t RuleFlagsFrame = 21573;
constexpr int32_t WarningText = 20125;

void Define(rsf::File& f, const rsf::Definition& d) {
    rsf::DefineOnce(f, d);
}

void FillGroup(rsf::File& f, size_t group, const std::vector<std::string>& texts) {
    rsf::FillEmptyTexts(f, group, texts);
}

void AddTexts(rsf::File& f) {
    FillGroup(f, 83, {"Random"});
    // Game types 0-7 and 8-12, with their descriptions.
    FillGroup(f, 172,
              {"Standard battle", "Conquest", "Hold the hill", "Treasure hunt", "Team battle",
               "Alliances", "Siege", "Fixed armies"});
    FillGroup(f, 173,
              {"Last stand", "One against all", "Relic guard", "Endless waves", "Network duel"});
    FillGroup(f, 196,
              {"Every side fights until one is left.", "Take the enemy's buildings to win.",
               "Hold the centre of the map longest.", "Find the hidden treasure first.",
               "Teams share their victory.", "Sides join in alliances.",
               "Defenders hold their walls against the attackers.",
               "Every side starts with the same army."});
    FillGroup(f, 197,
              {"Survive the longest.", "One player stands against all the others.",
               "Guard the relic from the others.", "Wave after wave comes on.",
               "Two players meet over the network."});
    // Technology limit: text 0 the lowest, text 2 the label's word, text 5 a level.
    FillGroup(f, 174,
              {"Technology: basic only", "", "Technology", "", "", "Technology up to level %d"});
    // The shroud (text 0 off, 2 on) and the fog of war's three modes (texts 0, 2 and 5).
    FillGroup(f, 175, {"Map revealed", "", "Map hidden"});
    FillGroup(f, 176,
              {"Fog of war: off", "", "Fog of war: on", "", "", "Fog of war: line of sight"});
    FillGroup(f, 177, {"Shared vision: off", "Shared vision: on", "", "Shared vision: -"});
    FillGroup(f, 178, {"Heroes return", "", "Heroes may fall"});
    // Help headings (3-5 are the rules region's).
    FillGroup(
        f, 179,
        {"Game options", "", "", "Rules of the game", "Set by the host", "Locked by the map"});
    // Random-map settings.
    FillGroup(f, 180, {"Small map", "Medium map", "Large map", "Huge map"});
    FillGroup(f, 182, {"Corners", "Edges", "Centre", "Scattered", "Paired"});
    FillGroup(f, 183, {"Scarce resources", "Normal resources", "Plenty of resources"});
    // The random map's grounds, by the piece set each lays: woods, grass, highland grass and
    // earth, sand, waste, dirt, ice, snow and water.
    FillGroup(f, 216,
              {"Forest", "Grassland", "Highland meadows", "Highland", "Desert", "Wasteland",
               "Steppe", "Glacier"});
    FillGroup(f, 250, {"Arctic", "Coast"});
    FillGroup(f, 237,
              {"More options of the game", "Rules of the game", "No structures", "structure",
               "structures"});
    FillGroup(f, 212,
              {"Speed: slowest", "Speed: slow", "Speed: normal", "Speed: fast", "Speed: fastest"});
    // The advanced options window: title, five boxes, the warning of window 293, the level.
    FillGroup(f, 233,
              {"Advanced options", "Changing weather", "Tell the others when a player quits",
               "Computer players may give up", "Fixed hero level", "Fixed rules",
               "A higher resolution may slow the game down.", "Hero level"});
    FillGroup(f, 236, {"Altered start objects"});
    // The seven rule flags as the battle applies them (records/game_rules.h).
    FillGroup(f, 238,
              {"Rule flags", "No towers", "No walls", "No elite troops", "Stronger race buildings",
               "No dragons", "No elemental altars", "No heroes"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(MapSettingsFrame, 19, 130, 124, Rgb(30, 40, 70)),
        rsf::Shape(WarningFrame, 19, 440, 130, Rgb(30, 40, 70)),
        rsf::Shape(OptionsFrame, 19, 520, 440, Rgb(30, 40, 70)),
        rsf::Shape(RuleFlagsFrame, 19, 520, 330, Rgb(30, 40, 70)),
        rsf::Label(WarningText, 400, 40, 233, 6, BodyFont),
        // The random-map settings: one pop-up button each.
        rsf::Button(225, 4, 126, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(226, 4, 126, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(227, 4, 126, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(228, 4, 126, 20, 0, -1, 0, 0, 0, SmallFont),
        rsf::Button(229, 4, 126, 20, 0, -1, 0, 0, 0, SmallFont),
        // The option windows: check boxes, the level, the speed, OK and Cancel.
        rsf::Button(261, 1, 400, 20, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::Button(285, 1, 400, 20, CheckBoxPicture, -1, 0, 0, 0, SmallFont),
        rsf::ScrollBar(6011, 9, 200, 16, 4, 50, 1),
        rsf::Label(12044, 200, 20, -1, 0, SmallFont),
        rsf::Label(12055, 480, 24, -1, 0, BodyFont),
        rsf::Button(249, 4, 150, 20, 0, -1, 0, 0, 0, SmallFont),
        // A disabled OK (the online heroes window's too) shows its caption grey.
        rsf::Button(299, 4, 120, 24, 0, 0, 0, 13, 0, BodyFont).Word(96, GreyFont),
        rsf::Button(300, 4, 120, 24, 0, 0, 1, 27, 0, BodyFont),
        rsf::Button(1, 4, 120, 24, 0, 0, 0, 13),
    };
    for (const rsf::Definition& d : defs) Define(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

void AddWindows(rsf::File& f) {
    // 254: over the set-up's preview, the five random-map settings.
    if (W(f, 254).controls.empty()) {
        auto& c = W(f, 254).controls;
        c = {{MapSettingsFrame, 0, 0, 0, 0}};
        for (int32_t i = 0; i < 5; ++i) c.push_back({225 + i, 0, 2, 2 + 24 * i, 1});
    }
    // 293: the resolution warning.
    if (W(f, 293).controls.empty()) {
        W(f, 293).controls = {
            {WarningFrame, 0, 0, 0, 0}, {WarningText, 0, 20, 20, 1}, {1, 0, 160, 90, 2}};
    }
    // 303: the advanced options.
    if (W(f, 303).controls.empty()) {
        auto& c = W(f, 303).controls;
        c = {{OptionsFrame, 0, 0, 0, 0}, {12055, 0, 20, 12, 1}};
        for (int32_t i = 0; i < 6; ++i) c.push_back({261, i, 40, 50 + 30 * i, 1});
        c.push_back({6011, 0, 40, 250, 1});
        c.push_back({12044, 0, 260, 248, 1});
        c.push_back({249, 0, 40, 290, 1});
        c.push_back({299, 0, 120, 390, 1});
        c.push_back({300, 0, 280, 390, 1});
    }
    // 306: the rule flags.
    if (W(f, 306).controls.empty()) {
        auto& c = W(f, 306).controls;
        c = {{RuleFlagsFrame, 0, 0, 0, 0}, {12055, 0, 20, 12, 1}};
        for (int32_t i = 0; i < 7; ++i) c.push_back({285, i, 40, 50 + 30 * i, 1});
        c.push_back({299, 0, 120, 280, 1});
        c.push_back({300, 0, 280, 280, 1});
    }
}

}  // namespace

void AddSampleSetupOptionWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}
