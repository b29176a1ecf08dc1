/*
 * Reads one language file in two ways and answers lookups from a single shared state. Object help
 * lines are cut at fixed character positions, split by measured width and stored by animation set.
 * Command help goes through an index of bracketed keys, from which one record per code is built
 * for the chosen race. The two loads are independent: each clears and refills its own part of the
 * state. The getters read what was last loaded and give empty text for an unknown set or code.
 */
#include "dialogs/help/help_texts.h"

#include <algorithm>

#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"

namespace {

constexpr uint16_t NoSet = 0xFFFF;
// Indexed by race number, so race 0 looks up keys ending in H and race 3 keys ending in B.
constexpr const char RaceLetters[] = "HDUBMOEWKFAV";
constexpr const char* SharedBuildings[] = {"BWG0", "BWG1", "BWG2", "BWN0", "BWN1",
                                           "BWN2", "BWE0", "BWE1", "BWE2", "BWRA"};
constexpr int NameMax = 32;
constexpr int TextMax = 100;

uint16_t ProgramSetOf(uint32_t code) {
    return FindAnimation(code);
}

// Without a display the width is 0, which is below the split width, so long lines then stay whole.
int32_t ProgramTextWidth(int32_t font, const char* text) {
    Display* d = GetDisplay();
    return d ? d->GetTextWidth(font, text) : 0;
}

std::string HelpFilePath() {
    return FormatText("%sHelp.cfg", {TextArg(GetLanguageFolder())});
}

// The race's key, then the general one; cut to max - 1 characters (max 1: the one character).
std::string Lookup(const KeyedTextIndex& index, const std::string& code, const char* field,
                   char race, int max) {
    // For code BWG0, field Name and letter H this tries [BWG0_Name_H] and then [BWG0_Name]. A race
    // key with empty text still counts as found and hides the general one.
    auto it = index.find(FormatText("[%s_%s_%c]", {TextArg(code), TextArg(field), TextArg(race)}));
    if (it == index.end()) it = index.find(FormatText("[%s_%s]", {TextArg(code), TextArg(field)}));
    if (it == index.end()) return {};
    const size_t keep = max == 1 ? 1 : static_cast<size_t>(max - 1);
    return it->second.substr(0, keep);
}

// A code listed twice answers with its earlier record. The pointer is good only until the records
// are cleared or reloaded.
const HelpRecord* FindRecord(uint32_t code) {
    for (const HelpRecord& r : GetHelpTextState().records)
        if (r.code == code) return &r;
    return nullptr;
}

}  // namespace

HelpTextState& GetHelpTextState() {
    static HelpTextState state;
    return state;
}

bool SplitHelpLine(std::string& line, std::string& rest, HelpTextWidth width) {
    if (!width || line.size() < 2 || width(HelpFont, line.c_str()) < HelpSplitWidth) return false;
    // Starting at the second last character leaves at least one for the rest, and the size check
    // above keeps the subtraction from wrapping. With blanks at 4 and 9 and the first 9 characters
    // too wide, the cut falls at 4. The rest is not measured, so it can still be too wide.
    for (size_t i = line.size() - 2;; --i) {
        if (line[i] == ' ' && width(HelpFont, line.substr(0, i).c_str()) < HelpSplitWidth) {
            rest = line.substr(i + 1);
            line.resize(i);
            return true;
        }
        if (i == 0) return false;
    }
}

void LoadHelpTextsFrom(TextLines& file, HelpSetFinder findSet, HelpTextWidth width) {
    HelpTextState& s = GetHelpTextState();
    for (auto& set : s.lines)
        for (std::string& line : set) line.clear();
    s.poolUsed = 0;
    std::string data;
    while (CfgReadDataLine(file, data)) {
        // A line has the form [CODE_LinN] text, with the code at 1 to 4, the digit at 9 and the
        // text from 12.
        if (data.size() < 10 || data.compare(5, 4, "_Lin") != 0) continue;
        const int n = data[9] - '0';
        if (n < 1 || n > HelpLinesPerSet) continue;
        const uint16_t set =
            findSet ? findSet(tess::bytes::FourCC(std::string_view(data).substr(1, 4))) : NoSet;
        // The table has one entry per set the game can have; a set beyond it has no help.
        if (set == NoSet || set >= HelpLineSetCount) continue;
        std::string text = data.size() > 12 ? data.substr(12) : std::string();
        // The first text that does not fit ends the load, even if shorter ones follow. A
        // 60-character text counts 61. A later split leaves the sum right, because the dropped
        // blank's byte pays for the second terminator.
        if (s.poolUsed + text.size() + 1 > HelpTextPoolSize) break;
        s.poolUsed += text.size() + 1;
        auto& entry = s.lines[set];
        if (n <= 2) {
            std::string rest;
            if (SplitHelpLine(text, rest, width)) entry[static_cast<size_t>(n + 2)] = rest;
        }
        entry[static_cast<size_t>(n - 1)] = std::move(text);
    }
}

void LoadHelpTexts() {
    TextLines file;
    if (!file.Load(HelpFilePath())) {
        for (auto& set : GetHelpTextState().lines)
            for (std::string& line : set) line.clear();
        GetHelpTextState().poolUsed = 0;
        return;
    }
    LoadHelpTextsFrom(file, ProgramSetOf, ProgramTextWidth);
}

const std::string& GetHelpLine(uint16_t set, int line) {
    static const std::string empty;
    if (set >= HelpLineSetCount || line < 1 || line > HelpLinesPerSet) return empty;
    return GetHelpTextState().lines[set][static_cast<size_t>(line - 1)];
}

KeyedTextIndex IndexKeyedText(TextLines& file) {
    KeyedTextIndex index;
    file.Rewind();
    std::string data;
    while (CfgReadDataLine(file, data)) {
        if (data.empty() || data[0] != '[') continue;
        const size_t close = data.find(']');
        if (close == std::string::npos) continue;
        std::string text = close + 2 <= data.size() ? data.substr(close + 2) : std::string();
        index.emplace(data.substr(0, close + 1), std::move(text));
    }
    return index;
}

// Each code gets a record even when the file has no text for it. The result counts the technology
// codes alone: 40 of them return 40, though at least 50 records are stored with the shared
// buildings.
int32_t LoadHelpCfgFrom(TextLines& file, int32_t race, const std::vector<uint32_t>& techCodes,
                        const std::vector<uint32_t>& productCodes) {
    FreeHelpCfg();
    const KeyedTextIndex index = IndexKeyedText(file);
    const char letter = RaceLetters[race < 0                ? 0
                                    : race >= HelpRaceCount ? HelpRaceCount - 1
                                                            : race];
    std::vector<uint32_t> codes = techCodes;
    for (const char* shared : SharedBuildings) codes.push_back(tess::bytes::FourCC(shared));
    for (const uint32_t code : productCodes)
        if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    std::vector<HelpRecord>& records = GetHelpTextState().records;
    records.reserve(codes.size());
    for (const uint32_t code : codes) {
        HelpRecord r;
        r.code = code;
        // The code's lowest byte is its first letter, which decides the kind.
        const char first = static_cast<char>(code & 0xFF);
        r.kind = first == 'A' ? HelpKindArmy : first == 'B' ? HelpKindBuilding : HelpKindOther;
        if (r.kind == HelpKindArmy) {
            if (const ArmyTypeRecord* type = FindArmyType(code))
                r.armyValue = type->U16(ArmyField::ArmyValue);
        }
        const std::string text = tess::bytes::FourCCText(code);
        r.name = Lookup(index, text, "Name", letter, NameMax);
        r.description = Lookup(index, text, "Desc", letter, TextMax);
        r.requirement = Lookup(index, text, "Requ", letter, TextMax);
        const std::string key = Lookup(index, text, "HKey", letter, 1);
        r.hotKey = key.empty() ? 0 : key[0];
        records.push_back(std::move(r));
    }
    return static_cast<int32_t>(techCodes.size());
}

int32_t LoadHelpCfg(int32_t race) {
    FreeHelpCfg();
    TextLines file;
    if (!file.Load(HelpFilePath())) return 0;
    return LoadHelpCfgFrom(file, race, GetTechCodesOfRace(race), GetRaceProductCodes(race));
}

void FreeHelpCfg() {
    GetHelpTextState().records.clear();
}

bool GetHelpTitle(uint32_t code, std::string& out) {
    const HelpRecord* r = FindRecord(code);
    out.clear();
    if (!r) return false;
    if (r->kind != HelpKindArmy) {
        out = r->name + "  ";
    } else {
        const std::string text = tess::bytes::FourCCText(code);
        const std::string word = GetString(825, nullptr, 0);
        // These four types show fractions, which the whole-number army value of a record cannot
        // hold, so their figures are written out here.
        if (text == "ACSH" || text == "AHBX") {
            out = FormatText("%s  %s0.25  ", {TextArg(r->name), TextArg(word)});
        } else if (text == "AABA" || text == "AKKX") {
            out = FormatText("%s  %s0.5  ", {TextArg(r->name), TextArg(word)});
        } else {
            out = FormatText("%s  %s%d  ", {TextArg(r->name), TextArg(word),
                                            TextArg(static_cast<int>(r->armyValue))});
        }
    }
    // Without a hot key the title ends in its two blanks.
    if (r->hotKey) out += std::string("(") + r->hotKey + ")";
    return true;
}

bool GetHelpDescription(uint32_t code, std::string& out) {
    const HelpRecord* r = FindRecord(code);
    out = r ? r->description : std::string();
    return r != nullptr;
}

bool GetHelpRequirement(uint32_t code, std::string& out) {
    const HelpRecord* r = FindRecord(code);
    out = r ? r->requirement : std::string();
    return r != nullptr;
}

// The key is 0 both without a record and without a hot key; the return value tells the two apart.
bool FindHelpRecord(uint32_t code, char& key) {
    const HelpRecord* r = FindRecord(code);
    key = r ? r->hotKey : 0;
    return r != nullptr;
}
