/*
 * Builds random names from naming set files. A file's "[RULES]" section lists weighted rules, each
 * naming up to four sections; one rule is rolled, then one entry from each of its sections is
 * appended to the name. TextLines has a single read position, so every section is searched from
 * the top by FindLine and then read by ReadEntries. GenerateName keeps the result in a buffer of
 * the shared frame state.
 */
#include "frame/system/naming_sets.h"

#include <cstdint>
#include <vector>

#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/text_lines.h"

namespace {

constexpr size_t RuleLineChars = 78;
constexpr size_t PartLineChars = 254;
constexpr size_t SectionNameChars = 31;
constexpr int MaxRules = 10;
// A section's entries are chosen with a die of at most this many sides.
constexpr int MaxEntries = 32767;

const char* const SetFiles[NamingSetCount] = {
    "NamingSets\\Standard.nam",      "NamingSets\\GenericEvil.nam",
    "NamingSets\\KnightlyMale.nam",  "NamingSets\\KnightlyFemale.nam",
    "NamingSets\\HumanMale.nam",     "NamingSets\\HumanFemale.nam",
    "NamingSets\\ElvenMale.nam",     "NamingSets\\ElvenFemale.nam",
    "NamingSets\\DwarvenMale.nam",   "NamingSets\\DwarvenFemale.nam",
    "NamingSets\\WizardMale.nam",    "NamingSets\\WizardFemale.nam",
    "NamingSets\\BarbarianMale.nam", "NamingSets\\BarbarianFemale.nam",
    "NamingSets\\Draconic.nam",      "NamingSets\\Fey.nam",
};

struct Rule {
    int16_t percentage = 0;
    std::string sections[4];
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%d %s %s %s %s": the number of fields scanned.
int ScanRule(std::string_view line, Rule& rule) {
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return 0;
    int64_t value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        // Digits stop being added once the value exceeds 32767, so a long number cannot overflow;
        // the rest are only skipped. "99999" ends up as 32767.
        if (value <= INT16_MAX) value = value * 10 + (line[i] - '0');
        ++i;
    }
    if (value > INT16_MAX) value = INT16_MAX;
    rule.percentage = static_cast<int16_t>(negative ? -value : value);
    int fields = 1;
    for (std::string& section : rule.sections) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i == start) break;
        section.assign(line.substr(start, i - start).substr(0, SectionNameChars));
        ++fields;
    }
    return fields;
}

// Finds the line equal to `wanted` from the top; the position is then just behind it.
bool FindLine(TextLines& file, std::string_view wanted) {
    file.Rewind();
    std::string line;
    while (file.ReadPiece(line, PartLineChars)) {
        StripLineBreak(line);
        if (line == wanted) return true;
    }
    return false;
}

// Reads the section's non-empty lines from the position, up to a "[" line or the end; stops once
// `wanted` of them have been passed and leaves the last one read in `entry`.
int ReadEntries(TextLines& file, int wanted, std::string& entry) {
    int count = 0;
    std::string line;
    // The count is tested before reading, so the position stays just behind the last wanted entry.
    while (count < wanted && file.ReadPiece(line, PartLineChars)) {
        if (!line.empty() && line[0] == '[') break;
        StripLineBreak(line);
        if (line.empty()) continue;
        entry = line;
        ++count;
    }
    return count;
}

void AppendBounded(std::string& out, std::string_view part) {
    // The comparison keeps the unsigned subtraction from wrapping when the name is already full;
    // room is then 0 and nothing is added.
    size_t room = out.size() < MaxGeneratedName ? MaxGeneratedName - out.size() : 0;
    out.append(part.substr(0, room));
}

}  // namespace

bool MakeNameFromSet(std::string_view fileName, std::string& out) {
    out.clear();
    TextLines file;
    if (!file.Load(fileName)) return false;
    if (!FindLine(file, "[RULES]")) return false;

    std::vector<Rule> rules;
    std::string line;
    bool endedByBracket = false;
    while (static_cast<int>(rules.size()) < MaxRules) {
        if (!file.ReadPiece(line, RuleLineChars)) break;
        StripLineBreak(line);
        if (!line.empty() && line[0] == '[') {
            endedByBracket = true;
            break;
        }
        // Lines of four characters or fewer, blank ones included, are not taken as rules.
        if (line.size() <= 4) continue;
        Rule rule;
        if (ScanRule(line, rule) < 2) continue;
        rules.push_back(std::move(rule));
    }
    // With fewer than ten rules, the section must be closed by a "[" line; reaching the end of the
    // file instead rejects the set.
    if (static_cast<int>(rules.size()) < MaxRules && !endedByBracket) return false;
    if (rules.empty()) return false;

    // The percentages are cumulative upper bounds ending at 100.
    rules.back().percentage = 100;
    int32_t roll = RollDice(1, 100, -1);
    const Rule* chosen = &rules.back();
    for (const Rule& rule : rules) {
        // The first bound above the roll wins. With bounds 30, 70 and 100, a roll of 45 passes 30
        // and takes the second rule. Bounds must therefore rise, or a later rule can never be
        // chosen.
        if (rule.percentage > roll) {
            chosen = &rule;
            break;
        }
    }

    for (const std::string& section : chosen->sections) {
        if (section.empty()) continue;
        // A missing section fails the whole name, and `out` may already hold earlier parts;
        // GenerateName overwrites them with its fallback.
        if (!FindLine(file, section)) return false;
        std::string entry;
        // The first pass only counts the entries, to learn how many sides the die needs. An empty
        // section adds nothing and the name continues with the next one.
        int count = ReadEntries(file, MaxEntries, entry);
        if (count < 1) continue;
        int32_t k = RollDice(1, static_cast<int16_t>(count), -1);
        if (!FindLine(file, section)) return false;
        // The second pass stops at the chosen entry: k is zero-based, so k = 2 reads three entries
        // and leaves the third in `entry`.
        if (ReadEntries(file, k + 1, entry) != k + 1) return false;
        AppendBounded(out, entry);
    }
    return true;
}

// The reference points to the shared buffer, which the next call overwrites; copy the name to keep
// it. The range test comes first because `set` indexes SetFiles.
const std::string& GenerateName(int16_t set) {
    std::string& buffer = GetFrameState().nameBuffer;
    if (set < 0 || set >= NamingSetCount || !MakeNameFromSet(SetFiles[set], buffer))
        buffer = "Sirian";
    return buffer;
}
