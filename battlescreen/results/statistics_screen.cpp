/*
 * Collects each shown side's battle figures into a table, turns them into percentage lengths and
 * draws both as gauges on four page windows over a common frame window. Opening works in a fixed
 * order: the table is built, the lengths are computed from it, and then the hero page is shown.
 * After that the window handler drives everything: ticks grow the gauges and animate the back
 * button, and clicks change the page or close the screen. All steps share one state record, in
 * which barStep tells how far the gauges have grown: 0 starts the growth and 100 ends it.
 */
#include "battlescreen/results/statistics_screen.h"

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/results/result_window.h"
#include "battlescreen/results/results_state.h"
#include "dialogs/help/screen_help.h"
#include "frame/system/random_numbers.h"
#include "graphics/display/display.h"
#include "graphics/text/text_draw.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "world/heroes/hero_block.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

constexpr int32_t StatisticsCentred = 1;
constexpr int32_t RightAligned = 2;
constexpr int32_t StatisticsHelpScreen = 13;
constexpr int32_t StatisticsHelpKey = 266;
// Hover value for the page buttons. It differs from both -1 and StatisticsBack, so ticks keep
// counting while AnimateBack and UnhoverBack ignore it.
constexpr int32_t PageHover = 10;
constexpr int32_t StatisticsHiddenLight = 1000;
constexpr int32_t HiddenMark = 100;
// Row of the event counters that holds a side's captured buildings; it is also taken off the
// gained count in BuildStatisticsTable.
constexpr int32_t CapturedCounter = 9;
constexpr int32_t StatisticsHoverSound = 4;
constexpr int32_t StatisticsTexts = 271;
// The sides' own names ("Player 1" to "Player 6", the neutral side's), by side.
constexpr int32_t SideNameTexts = 84;
// Page 1's columns: gold, metal, stone, crystal, then the total; the side's stocks keep gold,
// metal, crystal, stone.
constexpr std::array<int, 4> ResourceOfColumn = {ResourceGold, ResourceMetal, ResourceStone,
                                                 ResourceCrystal};

// Heroes' names are made up of parts and can run past the name column: a name too wide even in
// the label's narrower fallback font is cut with "..." rather than run over the window's edge.
std::string FitRowName(InterfaceSystem& ui, int32_t row, const std::string& name) {
    // Without a label or its definition there is no width to measure against, so the name is
    // returned whole.
    const ControlInstance* label = ui.FindControl(StatisticsWindow, RowNameLabel, row);
    if (!label || !label->def) return name;
    // A placement of 0 or more on the control instance is used as the font number and overrides
    // the font of the label's definition.
    const int32_t font = label->placement >= 0 ? label->placement : label->def->LabelFont();
    // Right-aligned text ends a pixel short of the label's right edge.
    const int32_t room = label->def->width - 1;
    if (GetTextWidth(static_cast<int16_t>(font), name.c_str()) <= room) return name;
    return CutTextToWidth(static_cast<int16_t>(ui.GetFallbackFont(font)), name, room);
}

InterfaceSystem* StatisticsUi() {
    return GetInterfaceSystem();
}

void StatisticsPlaySlot(int32_t slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

int32_t RollSpentDie() {
    return RollDice(1, 5, 0);
}

// The rows the interface file gives the pages: at most six, or seven when it has a seventh row.
int32_t RowsShown() {
    // Counts label instances upwards from 0 and stops at the first one missing, so the rows must
    // be numbered without gaps. No interface gives 0, and the count cannot pass ResultSides.
    InterfaceSystem* ui = StatisticsUi();
    int32_t rows = 0;
    while (ui && rows < ResultSides &&
           ui->FindControl(StatisticsWindow, RowNameLabel, rows) != nullptr)
        ++rows;
    return rows;
}

void Hint(const std::string& text) {
    InterfaceSystem* ui = StatisticsUi();
    if (!ui) return;
    ui->SetLabelAlignment(StatisticsWindow, 12014, 0, StatisticsCentred);
    ui->SetControlText(StatisticsWindow, 12014, 0, text.c_str());
}

std::string StatisticsText(int32_t group, int32_t n) {
    InterfaceSystem* ui = StatisticsUi();
    const char* t = ui ? ui->GetInterfaceText(group, n) : nullptr;
    // A missing text or a missing interface becomes an empty string, so callers can pass the
    // result on without a null check.
    return t ? t : "";
}

void UnhoverBack(int32_t id) {
    if (id != StatisticsBack) return;
    if (InterfaceSystem* ui = StatisticsUi()) {
        ui->SetControlPictureOffset(StatisticsWindow, ContinueLight, 0, 0, 0);
        ui->SetControlPictureOffset(StatisticsWindow, ContinueStrip, 0, 0, 0);
    }
}

void HoverBack(int32_t id) {
    if (id != StatisticsBack) return;
    if (InterfaceSystem* ui = StatisticsUi())
        ui->SetControlPictureOffset(StatisticsWindow, ContinueLight, 0, StatisticsHiddenLight, 0);
}

void AnimateBack(int32_t id) {
    if (id != StatisticsBack) return;
    if (InterfaceSystem* ui = StatisticsUi())
        ui->SetControlPictureOffset(StatisticsWindow, ContinueStrip, 0,
                                    GetStatisticsScreenState().frame * ButtonFrameWidth, 0);
}

// Plays the back button's strip at half the tick rate. A new hover draws frame 0 at once; the next
// tick just sets tickParity to 1, and the one after draws frame 1. When the frame reaches 24 it
// wraps to 0 before drawing, so the largest offset is 23 * 132 = 3036.
void TickBack() {
    StatisticsScreenState& s = GetStatisticsScreenState();
    if (s.hover == -1) return;
    if (s.hover != s.animated) {
        s.animated = s.hover;
        s.frame = 0;
        AnimateBack(s.animated);
        ++s.frame;
        s.tickParity = 0;
    } else if (s.tickParity == 1) {
        s.tickParity = 0;
        if (s.frame >= ButtonFrames) s.frame = 0;
        AnimateBack(s.animated);
        ++s.frame;
    } else {
        ++s.tickParity;
    }
}

// A row's name: the side's hero, or for a side that has none (the neutral side, a side whose
// hero found no room) its player's name, or else the side's own name.
std::string RowName(int side) {
    const std::string& hero = GetPlayerHeroName(side);
    if (!hero.empty()) return hero;
    const std::string& player = GetSidesState().resources.names[static_cast<size_t>(side)];
    // A longer player name is cut to SideNameSize - 1 characters; a shorter one passes unchanged.
    if (!player.empty()) return player.substr(0, SideNameSize - 1);
    return StatisticsText(SideNameTexts, side);
}

// The last gauge of pages 2 and 3 counts what the local side did to the row's side: row 0 has
// none.
bool IsLocalVictimColumn(int32_t page, int column) {
    return (page == 2 && column == 3) || (page == 3 && column == 4);
}

}  // namespace

StatisticsScreenState& GetStatisticsScreenState() {
    static StatisticsScreenState state;
    return state;
}

// Keeps a spent amount that does not exceed the gathered one. Otherwise the division drops the
// remainder first: gathered 1250, spent 1400 and die 3 give 1250 - 12 * 3 = 1214. Below 100
// gathered the quotient is 0, so the gathered amount itself is returned.
int32_t ShownSpent(int32_t gathered, int32_t spent, int32_t die) {
    if (spent <= gathered) return spent;
    return gathered - (gathered / 100) * die;
}

int32_t StatisticsPercent(int32_t v, int32_t max) {
    // The zero test prevents a division by zero. It also means that a column holding nothing but
    // zeros gets full lengths of 100, not empty ones.
    if (v == max || max == 0) return 100;
    // The product is formed in 64 bits because v * 100 leaves the 32-bit range once v passes about
    // 21 million. The clamp turns negative shares into 0 and larger ones into 100; 50 of 200 gives
    // 25.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} * 100 / max, 0, 100));
}

// Scales against the larger of two maxima, so that two related columns can be compared by eye: 30
// against maxima of 120 and 60 gives 25 in either column.
int32_t StatisticsPairPercent(int32_t v, int32_t a, int32_t b) {
    return StatisticsPercent(v, std::max(a, b));
}

int32_t BarPictureOfColour(int32_t colour) {
    static constexpr int32_t Pictures[] = {583, 580, 581, 582, 579, 584};
    // Colours 6 and 7 have no bar of their own: they take the grey bar of colour 4.
    if (colour < 0 || colour > 5) return Pictures[4];
    return Pictures[colour];
}

// First settles the order of the sides, then fills one row per side from the statistics, the hero
// block and the side record. Clearing the rows first matters twice: the resource totals are added
// up in place, and rows past the returned count must stay blank.
int32_t BuildStatisticsTable(std::array<StatisticsRow, StatisticsRowRoom>& rows) {
    rows = {};
    StatisticsScreenState& screen = GetStatisticsScreenState();
    const BattleResultState& result = GetBattleResultState();
    const SideStatisticsState& stats = GetSidesState().statistics;
    const int local = LocalSide();
    // The rows are the battle's players: the neutral side takes part in every battle (its mines
    // and buildings gather and fight) but has no player, hero or name to show.
    auto shown = [](int side) { return side != NeutralSide && IsSidePresent(side); };
    std::array<int, ResultSides> order{};
    int count = 0;
    // The local side has to come first, because ComputeBars and the page drawing treat row 0 as
    // the local side. The loop below then skips it so that it is not listed twice.
    if (shown(local)) order[static_cast<size_t>(count++)] = local;
    for (int side = 0; side < ResultSides; ++side)
        if (side != local && shown(side)) order[static_cast<size_t>(count++)] = side;
    // The current hero's record is decoded once before the loop; the local row takes its number of
    // battles from it.
    HeroRecord hero;
    const HeroRecordBytes& heroBytes = GetCurrentHeroRecord();
    HeroRecordFromBytes(heroBytes.data(), heroBytes.size(), hero, nullptr, "the current hero",
                        false);
    for (int r = 0; r < count; ++r) {
        const int side = order[static_cast<size_t>(r)];
        const size_t si = static_cast<size_t>(side);
        StatisticsRow& row = rows[static_cast<size_t>(r)];
        // The level-up mark needs a hero, so a side without a hero name gets 0 even if its flag is
        // set.
        row.levelUp = GetPlayerHeroName(side).empty() ? 0 : result.sideLevelUp[si];
        row.name = RowName(side);
        auto& heroPage = row.values[0];
        // A side without a hero block keeps the cleared values: not dead, level 0 and no
        // experience.
        if (const PlayerHeroBlock* b = GetPlayerHeroBlock(side)) {
            row.dead = b->heroDead;
            row.level = b->level;
            heroPage[3] = b->experience;
        }
        heroPage[0] = stats.events[StatHeroKills][si];
        heroPage[1] = stats.events[StatEffectsCreated][si];
        // The local row shows the battles from the hero's record; every other row shows 1.
        heroPage[2] = side == local ? static_cast<int32_t>(hero.battlesPlayed) : 1;

        auto& resources = row.values[1];
        // Gathered amounts go to columns 0 to 3 and spent ones five columns further on, with the
        // totals in 4 and 9. Stone is column 2, so its spent amount lands in column 7.
        for (int c = 0; c < 4; ++c) {
            const size_t res = static_cast<size_t>(ResourceOfColumn[static_cast<size_t>(c)]);
            const int32_t gathered = static_cast<int32_t>(stats.resources[si].gained[res]);
            // For gold and stone the die is rolled as an argument of ShownSpent, so a roll is used
            // up even when the amount needs no change. The result is stored in the table, which
            // keeps the figure steady when the player switches pages.
            int32_t spent = static_cast<int32_t>(stats.resources[si].spent[res]);
            // Gold and stone spent from the stocks a side started with can pass what it
            // gathered; the screen shows them just below the gathered amount.
            if (res == ResourceGold || res == ResourceStone)
                spent = ShownSpent(gathered, spent,
                                   screen.spentDie ? screen.spentDie() : RollSpentDie());
            resources[static_cast<size_t>(c)] = gathered;
            resources[static_cast<size_t>(c + 5)] = spent;
            resources[4] += gathered;
            // The total adds the amount after ShownSpent, so it agrees with the four columns shown
            // beside it.
            resources[9] += spent;
        }

        const SideUnitStatistics& u = stats.units[si];
        row.values[2] = {u.gained, u.lost, u.kills,
                         stats.units[static_cast<size_t>(local)].killMatrix[si][0]};
        const SideBuildingStatistics& b = stats.buildings[si];
        const int32_t captured = stats.events[CapturedCounter][si];
        // Captures are taken off the gained count so that a building does not appear in both
        // columns: 12 gained with 3 captured shows as 9 and 3.
        row.values[3] = {b.gained - captured, b.lost, b.destroyed, captured,
                         stats.buildings[static_cast<size_t>(local)].destructionMatrix[si][0]};
        const SideRecord* record = GetSideRecord(side);
        // A side without a record is drawn with the bar of colour 0.
        row.barPicture = BarPictureOfColour(record ? record->colour : 0);
    }
    return count;
}

// Copies the table and then replaces each used value with its length. Maxima are read from the
// table while lengths go into bars, so the two must be different objects; otherwise finished
// lengths would feed into later maxima.
void ComputeBars(const std::array<StatisticsRow, StatisticsRowRoom>& table, int32_t rowCount,
                 std::array<StatisticsRow, StatisticsRowRoom>& bars) {
    bars = table;
    // Starts from row 0's value instead of 0, so a column with only negative values yields a
    // negative maximum. With no rows the result is 0.
    auto columnMax = [&](int page, int column) {
        int32_t best = 0;
        for (int r = 0; r < rowCount; ++r)
            best = r == 0 ? table[0].values[static_cast<size_t>(page)][static_cast<size_t>(column)]
                          : std::max(best, table[static_cast<size_t>(r)].values[static_cast<size_t>(
                                               page)][static_cast<size_t>(column)]);
        return best;
    };
    for (int page = 0; page < StatisticsPages; ++page) {
        const size_t p = static_cast<size_t>(page);
        for (int column = 0; column < PageColumns[p]; ++column) {
            const size_t c = static_cast<size_t>(column);
            for (int r = 0; r < rowCount; ++r) {
                const int32_t v = table[static_cast<size_t>(r)].values[p][c];
                int32_t& bar = bars[static_cast<size_t>(r)].values[p][c];
                if (page == 1) {
                    // Columns 2 and 7 both give 2, so a resource's gathered and spent gauges share
                    // one scale. If the most gathered is 400 and the most spent is 200, a spent
                    // 200 fills half the gauge.
                    const int resource = column % 5;
                    bar = StatisticsPairPercent(v, columnMax(1, resource),
                                                columnMax(1, resource + 5));
                } else if (IsLocalVictimColumn(page, column)) {
                    // Against what the local side did in all: row 0's kills or destructions.
                    bar = StatisticsPercent(v, table[0].values[p][2]);
                } else {
                    bar = StatisticsPercent(v, columnMax(page, column));
                }
            }
        }
    }
}

void OpenStatisticsScreen(uint8_t won) {
    StatisticsScreenState& s = GetStatisticsScreenState();
    InterfaceSystem* ui = StatisticsUi();
    if (!ui) return;
    // Arms the growth of the gauges; left at 100 from the last closing, AnimateStatisticsBars
    // would do nothing.
    s.barStep = 0;
    ui->OpenWindow(StatisticsWindow, 0, 0, 30000, StatisticsWindowHandler);
    for (int32_t id : {330, 331, 332, 333, StatisticsBack, ResultBackground})
        ui->SetControlState(StatisticsWindow, id, 0, 0);
    Hint("");
    s.won = won;
    // Rows without a label are dropped: seven players on six labels give 6. The dropped side also
    // stays out of the maxima and of the resource frame's height, since both use this count.
    s.rowCount = std::min(BuildStatisticsTable(s.table), RowsShown());
    ShowStatisticsNames();
    ComputeStatisticsBars();
    ShowHeroStatisticsPage();
    ui->MarkWindowDirty(StatisticsWindow);
    if (Display* d = GetDisplay()) d->SetBlackout(0);
    ShowScreenHelp(StatisticsHelpScreen, 0);
}

void ShowStatisticsNames() {
    InterfaceSystem* ui = StatisticsUi();
    if (!ui) return;
    const StatisticsScreenState& s = GetStatisticsScreenState();
    const int32_t rows = RowsShown();
    for (int32_t r = 0; r < rows; ++r) {
        ui->SetLabelAlignment(StatisticsWindow, RowNameLabel, r, RightAligned);
        // Labels past the last side are set to an empty text, which clears names left from an
        // earlier battle.
        const std::string name = r < s.rowCount ? s.table[static_cast<size_t>(r)].name : "";
        ui->SetControlText(StatisticsWindow, RowNameLabel, r, FitRowName(*ui, r, name).c_str());
    }
}

void ComputeStatisticsBars() {
    StatisticsScreenState& s = GetStatisticsScreenState();
    ComputeBars(s.table, s.rowCount, s.bars);
}

// Opens a page window and fills it with the texts and empty gauges. It neither closes the previous
// page nor resets barStep, so when changing pages the caller must do both; with barStep still at
// 100 the new gauges would stay empty. A page number outside the range is ignored.
void ShowStatisticsPage(int32_t page) {
    InterfaceSystem* ui = StatisticsUi();
    if (!ui || page < 0 || page >= StatisticsPages) return;
    StatisticsScreenState& s = GetStatisticsScreenState();
    s.page = page;
    const int32_t w = FirstStatisticsPage + page;
    const size_t p = static_cast<size_t>(page);
    // The tab picture moves 70 pixels per page, so page 2 uses an offset of 140.
    ui->SetControlPictureOffset(StatisticsWindow, PageTab, 0, 0, 70 * page);
    Display* d = GetDisplay();
    if (page == 1) {
        // The resource page's frame is sized to the rows before the page is shown.
        if (d) d->BeginScreenUpdate();
        ui->OpenWindow(w, 0, 0, 30001, nullptr);
        // Each row takes 49 pixels of the frame, so four rows give a height of 196.
        ui->ResizeControl(w, ResourceFrame, 0, 32, 49 * s.rowCount);
        ui->CloseWindow(w);
        ui->OpenWindow(w, 0, 0, 30001, nullptr);
        if (d) d->EndScreenUpdate();
    } else {
        ui->OpenWindow(w, 0, 0, 30001, nullptr);
    }
    const int32_t rows = RowsShown();
    // The gauges' colour and length are read by the render thread.
    const ScopedDisplayLock lock(ui->Graphics());
    for (int32_t r = 0; r < rows; ++r) {
        const bool used = r < s.rowCount;
        // The reference is valid for unused rows too: RowsShown returns at most 7 and the table
        // has room for 8.
        const StatisticsRow& row = s.table[static_cast<size_t>(r)];
        for (int column = 0; column < PageColumns[p]; ++column) {
            ui->SetControlColour(w, RowGauge + r, column, used ? row.barPicture : EmptyRowPicture);
            // Gauges start at zero here and get their length from AnimateStatisticsBars, tick by
            // tick.
            ui->SetControlValue(w, RowGauge + r, column, 0);
            std::string text = " ";
            if (used) {
                text = r == 0 && IsLocalVictimColumn(page, column)
                           ? "-"
                           : std::to_string(row.values[p][static_cast<size_t>(column)]);
            }
            ui->SetFieldText(w, RowGauge + r, column, text.c_str());
        }
        // The level, death and level-up controls are addressed on the hero page alone; the other
        // pages have just gauges.
        if (page == 0) {
            ui->SetLabelAlignment(w, RowLevelLabel, r, StatisticsCentred);
            ui->SetControlText(w, RowLevelLabel, r, used ? std::to_string(row.level).c_str() : "");
            const bool dead = used && row.dead == 1;
            const bool up = used && row.levelUp == 1;
            ui->SetControlPictureOffset(w, DeadMark, r, dead ? 0 : HiddenMark,
                                        dead ? 0 : HiddenMark);
            ui->SetControlPictureOffset(w, LevelUpMark, r, up ? 24 : HiddenMark,
                                        up ? 0 : HiddenMark);
        }
    }
}

void ShowHeroStatisticsPage() {
    ShowStatisticsPage(0);
}
void ShowResourceStatisticsPage() {
    ShowStatisticsPage(1);
}
void ShowUnitStatisticsPage() {
    ShowStatisticsPage(2);
}
void ShowBuildingStatisticsPage() {
    ShowStatisticsPage(3);
}

void CloseStatisticsPage(int32_t page) {
    if (InterfaceSystem* ui = StatisticsUi()) ui->CloseWindow(FirstStatisticsPage + page);
}

// Grows the gauges of the open page quickly at first and slowly at the end. barStep goes 15, 30,
// 45, 60, 75, then 80, 85, 90, 95, then by ones to 100, which takes 14 ticks. The steps add up to
// exactly 100, the longest length ComputeBars can give.
void AnimateStatisticsBars() {
    StatisticsScreenState& s = GetStatisticsScreenState();
    InterfaceSystem* ui = StatisticsUi();
    if (!ui || s.barStep >= 100) return;
    const int32_t step = s.barStep < 61 ? 15 : s.barStep < 91 ? 5 : 1;
    const int32_t w = FirstStatisticsPage + s.page;
    const size_t p = static_cast<size_t>(s.page);
    const ScopedDisplayLock lock(ui->Graphics());
    for (int32_t r = 0; r < s.rowCount; ++r) {
        for (int column = 0; column < PageColumns[p]; ++column) {
            // This cell shows "-" in place of a number, so its gauge is left at zero.
            if (r == 0 && IsLocalVictimColumn(s.page, column)) continue;
            ui->AdjustControlValue(
                w, RowGauge + r, column, step,
                s.bars[static_cast<size_t>(r)].values[p][static_cast<size_t>(column)]);
        }
    }
    s.barStep += step;
}

int32_t StatisticsWindowHandler(InterfaceEvent* event) {
    if (!event) return 0;
    StatisticsScreenState& s = GetStatisticsScreenState();
    InterfaceSystem* ui = StatisticsUi();
    switch (event->code) {
        case ev::Key:
            if (event->controlId == StatisticsHelpKey) ShowScreenHelp(StatisticsHelpScreen, 1);
            break;
        case ev::Click:
            if (event->controlId == StatisticsBack) {
                Display* d = GetDisplay();
                if (d) d->BeginScreenUpdate();
                StatisticsPlaySlot(SlotMenuClick);
                // The page is a window of its own and has to be closed separately from the frame
                // window.
                CloseStatisticsPage(s.page);
                // Stops the growth, so that a later tick does not adjust gauges on a closed page.
                s.barStep = 100;
                if (ui) ui->CloseWindow(StatisticsWindow);
                // The two sleeps hold this thread for 700 ms in all, inside the screen update
                // begun above.
                tess::clock::SleepMs(600);
                tess::clock::SleepMs(100);
                if (d) d->EndScreenUpdate();
                ReactivateResultWindow();
            } else if (event->controlId >= FirstPageButton &&
                       event->controlId < FirstPageButton + StatisticsPages) {
                StatisticsPlaySlot(SlotMenuClick);
                const int32_t page = event->controlId - FirstPageButton;
                // Clicking the tab of the open page plays the click but does not restart its
                // gauges.
                if (page != s.page) {
                    // The old page must be closed first, because ShowStatisticsPage overwrites
                    // s.page.
                    CloseStatisticsPage(s.page);
                    ShowStatisticsPage(page);
                    s.barStep = 0;
                }
            }
            break;
        case ev::Hover: {
            const int32_t id = event->controlId;
            if (id == StatisticsBack) {
                // Repeated hover events over the button end here, so the sound plays once per
                // entry and the animation is not disturbed.
                if (s.hover == StatisticsBack) break;
                StatisticsPlaySlot(StatisticsHoverSound);
                if (s.hover != -1) UnhoverBack(s.hover);
                s.hover = StatisticsBack;
                HoverBack(StatisticsBack);
                Hint(StatisticsText(StatisticsTexts, s.won ? 0 : 1));
            } else if (id >= FirstPageButton && id < FirstPageButton + StatisticsPages) {
                // Text numbers by page, not in rising order: the second button, the resource page,
                // takes text 5.
                static constexpr int32_t Hints[] = {2, 5, 4, 3};
                Hint(StatisticsText(StatisticsTexts, Hints[id - FirstPageButton]));
                s.hover = PageHover;
            } else if (id == ResultBackground || id == -1) {
                if (s.hover != -1) {
                    UnhoverBack(s.hover);
                    s.hover = -1;
                }
                Hint("");
            }
            break;
        }
        case ev::Tick:
            AnimateStatisticsBars();
            TickBack();
            break;
        default:
            break;
    }
    return 0;
}
