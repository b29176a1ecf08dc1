/*
 * Turns a race's summed province bonuses into two columns of text, and the races' province counts
 * into a sorted list with bars. The column builders and RaceStandings only compute; the two Open
 * functions call them and fill the window's labels. For the standings, the sorted rows are also
 * copied into ShownStandings, because the bars are painted later by DrawStandingsBar, which gets
 * just a row number and a position. That copy must therefore match the order of the labels. One
 * click handler serves both windows.
 */
#include "campaign/offers/race_windows.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "campaign/map/campaign_texts.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "scenario/campaign/campaign_data.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"

namespace {

constexpr int32_t BonusWindow = 9;
constexpr int32_t StandingsWindow = 10;
constexpr int32_t CloseButton = 299;
constexpr int32_t RaceTitleLabel = 12070;
constexpr int32_t RightLabel = 12071;
constexpr int32_t LeftLabel = 12072;
constexpr int32_t ListFont = 23;
constexpr int32_t LeftLines = 24;
constexpr int32_t RightLines = 12;
constexpr int32_t BarWidth = 240;

// The races' colours of the standings bars.
constexpr Colour RaceColours[CampaignRaceCount] = {
    {255, 255, 255}, {0, 0, 128}, {10, 10, 10},  {0, 220, 220}, {200, 150, 100}, {220, 0, 0},
    {220, 220, 0},   {0, 220, 0}, {220, 0, 220}, {0, 120, 0},   {120, 120, 120}, {220, 80, 0}};

// The rows the standings window shows, read by its bars' drawing on the render thread: changed
// only under the display lock.
std::vector<std::pair<int, int>>& ShownStandings() {
    static std::vector<std::pair<int, int>> rows;
    return rows;
}

// Shared by both windows, so it closes whichever of them is open; testing each one first lets a
// click arrive with just one open. The answer is 1 on every path, for ignored events too.
int32_t CloseHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || event->controlId != CloseButton) return 1;
    if (ui->IsWindowOpen(BonusWindow)) ui->CloseWindow(BonusWindow);
    if (ui->IsWindowOpen(StandingsWindow)) ui->CloseWindow(StandingsWindow);
    return 1;
}

// Appends the text wrapped to `width` in the list font, at most `maxLines` lines of it.
void AppendWrapped(std::vector<std::string>& lines, const std::string& text, int32_t width,
                   int maxLines) {
    for (std::string& line : WrappedLines(ListFont, text, width, maxLines))
        lines.push_back(std::move(line));
}

// Writes exactly `count` items: those past the end of `lines` are blanked, which clears text left
// from an earlier showing, and lines beyond `count` are not shown.
void ShowLines(int32_t window, int32_t label, const std::vector<std::string>& lines, int count) {
    InterfaceSystem* ui = GetInterfaceSystem();
    for (int i = 0; i < count; ++i)
        ui->SetControlText(
            window, label, i,
            i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)].c_str() : "");
}

// The range is checked on the full int before it is narrowed for the lookup. An index out of range
// or an army without a name gives an empty string.
std::string ArmyName(int index) {
    if (index < 0 || index >= GetArmyCount()) return "";
    if (const char* name = GetArmyName(static_cast<int16_t>(index))) return name;
    return "";
}

}  // namespace

// Builds the heading, one line per non-zero plain sum, one wrapped line of sums 14 to 18, and then
// the sorted names of the armies made available.
std::vector<std::string> RaceBonusLeftLines(const ProvinceBonusSummary& s) {
    std::vector<std::string> lines{StringText(707)};
    // Pairs of an index into `sums` and its text number; the order here is the order on screen,
    // not the order of the indices.
    const std::pair<int, int> plain[] = {{10, 708}, {9, 782},  {8, 783},
                                         {12, 785}, {11, 784}, {13, 786}};
    for (const auto& [sum, text] : plain)
        if (s.sums[static_cast<size_t>(sum)])
            lines.push_back(
                FormatText(StringText(text), {static_cast<int>(s.sums[static_cast<size_t>(sum)])}));
    // Non-zero sums 14 to 18 contribute a name but no amount. With sums 14 and 16 set, the texts
    // 788 and 790 are joined by a comma after the prefix 787.
    std::string resist;
    for (int k = 0; k < 5; ++k) {
        if (!s.sums[static_cast<size_t>(14 + k)]) continue;
        if (!resist.empty()) resist += ", ";
        resist += StringText(788 + k);
    }
    if (!resist.empty()) AppendWrapped(lines, StringText(787) + resist, 250, 4);
    // A size of 1 means that just the heading was added, so no bonus applied; the heading itself
    // is then replaced by the indented text 294.
    if (lines.size() == 1) lines = {FormatText("  %s", {StringText(294)})};
    // The blank line before the army list is given up once eight or more lines are used.
    if (lines.size() < 8) lines.push_back("");
    std::vector<std::string> names;
    for (int i = 0; i < CampaignArmyTypeCount; ++i)
        if (s.madeAvailable[static_cast<size_t>(i)]) names.push_back(ArmyName(i));
    // Sorted by displayed name, since the loop above collects them in army type order.
    std::sort(names.begin(), names.end());
    std::string list = StringText(709);
    if (names.empty()) {
        list += StringText(294);
    } else {
        for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + names[i];
        list += StringText(710);
    }
    AppendWrapped(lines, list, 250, 16);
    return lines;
}

// Sum 0 comes first, then 1 to 4 as names with a repeat count, 5 to 7, 19 and 20 as formatted
// amounts, and the kind 23 flag last. Without any bonus the column is the single text 711.
std::vector<std::string> RaceBonusRightLines(const ProvinceBonusSummary& s) {
    if (!s.anyBonus) return {StringText(711)};
    std::vector<std::string> lines;
    auto sum = [&](int k) { return static_cast<int>(s.sums[static_cast<size_t>(k)]); };
    if (sum(0)) lines.push_back(FormatText(StringText(731), {sum(0)}));
    for (int k = 0; k < 4; ++k) {
        const int count = sum(1 + k);
        if (!count) continue;
        // A sum of 3 at index 2 gives text 713 followed by "(x3)"; a sum of 1 shows the bare text.
        lines.push_back(count > 1 ? FormatText("%s (x%d)", {StringText(712 + k), count})
                                  : StringText(712 + k));
    }
    for (int k = 0; k < 3; ++k)
        if (sum(5 + k)) lines.push_back(FormatText(StringText(716 + k), {sum(5 + k)}));
    if (sum(19)) lines.push_back(FormatText(StringText(779), {sum(19)}));
    if (sum(20)) lines.push_back(FormatText(StringText(780), {sum(20)}));
    if (s.kind23) lines.push_back(StringText(781));
    return lines;
}

std::vector<std::pair<int, int>> RaceStandings() {
    std::vector<std::pair<int, int>> rows;
    for (int race = 0; race < CampaignRaceCount; ++race)
        rows.emplace_back(race, CountProvincesOfOwner(race));
    // The stable sort keeps races with equal counts in the race order in which they were added.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
}

void OpenCampaignBonusWindow(int32_t race) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || race < 0 || race >= CampaignRaceCount) return;
    if (!ui->OpenWindow(BonusWindow, 61, 48, 30000, CloseHandler)) return;
    ui->SetControlState(BonusWindow, CloseButton, 0, state::Normal);
    ProvinceBonusSummary summary;
    SumProvinceBonuses(race, summary);
    ui->SetLabelAlignment(BonusWindow, RaceTitleLabel, 0, 1);
    ui->SetControlText(BonusWindow, RaceTitleLabel, 0, StringText(719 + race).c_str());
    ShowLines(BonusWindow, LeftLabel, RaceBonusLeftLines(summary), LeftLines);
    ShowLines(BonusWindow, RightLabel, RaceBonusRightLines(summary), RightLines);
}

void OpenCampaignStandingsWindow(int32_t race) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(StandingsWindow, 61, 48, 30000, CloseHandler)) return;
    ui->SetControlState(StandingsWindow, CloseButton, 0, state::Normal);
    const auto rows = RaceStandings();
    {
        // The lock covers just the copy into the shared rows; the labels below are filled from the
        // local `rows`, so it need not be held for them.
        ScopedDisplayLock lock(ui->Graphics());
        ShownStandings() = rows;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [r, count] = rows[i];
        // Each race has one text for no province and a neighbouring pair for one and for several:
        // race 3 uses 759, 738 and 739. The race passed in is marked with a star.
        std::string text = count == 0   ? StringText(756 + r)
                           : count == 1 ? FormatText(StringText(732 + 2 * r), {1})
                                        : FormatText(StringText(733 + 2 * r), {count});
        if (r == race) text = "* " + text;
        ui->SetControlText(StandingsWindow, RightLabel, static_cast<int32_t>(i), text.c_str());
    }
}

void DrawStandingsBar(const int32_t* record) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !record || !ui->IsWindowOpen(StandingsWindow)) return;
    const auto& rows = ShownStandings();
    const int32_t row = record[1];
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
    // Starting at 1 keeps the division below valid when no race holds a province.
    int largest = 1;
    for (const auto& r : rows) largest = std::max(largest, r.second);
    const auto& [race, count] = rows[static_cast<size_t>(row)];
    // Widths are relative to the leading race: with 20 provinces as the largest count, 5 provinces
    // give 5 * 240 / 20 = 60 pixels. A count of 0 still gets a bar 2 pixels wide.
    const int32_t width = std::max(count * BarWidth / largest, 2);
    const int32_t x = record[2], y = record[3];
    const Colour c = RaceColours[race];
    const Colour half{static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2),
                      static_cast<uint8_t>(c.b / 2)};
    InterfaceGraphics& g = ui->Graphics();
    g.FillRect(x + 1, y + 1, width, 16, c);
    g.FillGradient3(x + 1, y + 1, width, 16, c, c, half);
    g.DrawRectOutline(x, y, width + 2, 18, Colour{0, 0, 0});
}
