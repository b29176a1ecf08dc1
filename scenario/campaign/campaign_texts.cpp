// The campaign texts: keyed lines whose 19-character key names a province (and a battle of it),
// a separator, and the text from the 21st character on.

#include <cstdio>
#include <cstring>

#include "frame/texts/keyed_text.h"
#include "scenario/campaign/campaign_data.h"

namespace {

constexpr size_t KeyLength = 19;
constexpr size_t TextStart = 20;

// The number of a key's digits field: up to `width` characters, blanks first, then digits only.
bool ParseNumber(const std::string& line, size_t at, size_t width, int& out) {
    if (line.size() < at + width) return false;
    int value = 0;
    bool digits = false;
    for (size_t i = at; i < at + width; ++i) {
        const char c = line[i];
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        digits = true;
    }
    out = value;
    return digits;
}

std::string TextOf(const std::string& line) {
    return line.size() > TextStart ? line.substr(TextStart) : std::string();
}

}  // namespace

void ApplyCampaignTexts(const std::string& text, std::vector<ProvinceRecord>& provinces) {
    KeyedTextFile file;
    file.LoadText(text);
    std::string line;
    while (CfgReadDataLine(file, line)) {
        if (line.size() < KeyLength || line[KeyLength - 1] != ']') continue;
        int province = -1;
        int battle = 0;
        std::string* field = nullptr;
        size_t fieldSize = 0;
        if (line.compare(0, 15, "[CAMP_PROVNAME_") == 0 && ParseNumber(line, 15, 3, province)) {
            if (province >= static_cast<int>(provinces.size())) continue;
            field = &provinces[static_cast<size_t>(province)].name;
            fieldSize = 64;
        } else if (line.compare(0, 15, "[CAMP_PROVDESC_") == 0 &&
                   ParseNumber(line, 15, 3, province)) {
            if (province >= static_cast<int>(provinces.size())) continue;
            field = &provinces[static_cast<size_t>(province)].description;
            fieldSize = 256;
        } else if ((line.compare(0, 13, "[CAMP_SCENVIC") == 0 ||
                    line.compare(0, 13, "[CAMP_SCENRUL") == 0) &&
                   ParseNumber(line, 13, 1, battle) && line[14] == '_' &&
                   ParseNumber(line, 15, 3, province)) {
            // A line that names no province or no battle slot is not copied anywhere.
            if (province >= static_cast<int>(provinces.size()) || battle >= ProvinceBattleSlots) {
                continue;
            }
            CampaignBattle& b = provinces[static_cast<size_t>(province)].battles[battle];
            field = line[10] == 'V' ? &b.victoryText : &b.rulesText;
            fieldSize = 128;
        } else {
            continue;
        }
        // Texts longer than their fixed field are cut to fit it.
        std::string value = TextOf(line);
        if (value.size() > fieldSize - 1) value.resize(fieldSize - 1);
        *field = std::move(value);
    }
}
