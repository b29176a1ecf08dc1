/*
 * Shows one player's statistics page and keeps everything it displays in a single shared view
 * record. Opening resets that record and stores the name, loading adds the wording and asks the
 * hero store for the values, and the answer turns them into levels, titles and a rank. Drawing
 * only reads the record, and until an answer has been accepted it shows dashes. Changes to the
 * record go through ChangeView, and the name must be stored before the request because the answer
 * is matched against it.
 */
#include "online/store/player_statistics.h"

#include <cstring>
#include <memory>
#include <string>

#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "online/lobby/player_names.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "online/texts/online_texts.h"

namespace online {

namespace {

constexpr int32_t HotArea = 246;
constexpr int32_t StatisticsBackButton = 7;
constexpr int32_t StatisticsWindowDepth = 31500;
constexpr int32_t StatisticsScreen = 0;
constexpr int32_t BadgePicture = 321;
constexpr int32_t BadgeWidth = 48;
constexpr int32_t BadgeHeight = 16;
constexpr int32_t StatisticsNameFont = 1;
constexpr int32_t StatisticsSmallFont = 2;
constexpr int32_t StatisticsBodyFont = 5;
// The page's rectangle and its rows of statistics.
constexpr int32_t StatisticsPageX = 21;
constexpr int32_t StatisticsPageY = 12;
constexpr int32_t StatisticsPageWidth = 487;
constexpr int32_t PageHeight = 570;
constexpr int32_t FirstRowY = 107;
// The eighth row starts at 107 + 7 * 55 = 492, which leaves room for its title 20 below and for
// the help lines from 550 on.
constexpr int32_t RowStep = 55;
// The shade over the screen beneath the page: level 2 keeps 3/16 of it.
constexpr int32_t StatisticsShadeLevel = 2;

// T(i, 1) .. T(i, 10) of each statistic; entry 0 is not used.
constexpr int32_t Thresholds[StatisticsCount][MaxStatisticLevel + 1] = {
    {0, 1, 5, 10, 20, 40, 80, 160, 250, 400, 600},
    {0, 1, 4, 8, 15, 25, 40, 80, 150, 250, 350},
    {0, 1, 6, 12, 25, 50, 100, 200, 350, 550, 800},
    {0, 1, 1500, 3000, 6000, 12000, 25000, 50000, 100000, 200000, 400000},
    {0, 1, 10, 25, 45, 80, 125, 200, 300, 425, 600},
    {0, 1, 5, 10, 20, 40, 80, 160, 240, 350, 500},
    {0, 1, 5, 15, 30, 50, 80, 150, 300, 500, 700},
    {0, 1, 20, 80, 100, 200, 400, 800, 1500, 2500, 4000},
};

// The view outlives the window: closing does not clear it, so an answer that comes after closing
// is still matched against the last player opened.
PlayerStatisticsView& View() {
    static PlayerStatisticsView view;
    return view;
}

// The display draws the page from the view: it changes only under the display lock.
template <class Change>
void ChangeView(Change&& change) {
    // The lock lasts until the function returns, so the whole change is made under it. Without an
    // interface there is nothing to lock and the change is made directly.
    InterfaceSystem* ui = GetInterfaceSystem();
    std::unique_ptr<ScopedDisplayLock> lock;
    if (ui) lock = std::make_unique<ScopedDisplayLock>(ui->Graphics());
    change(View());
}

// Cuts the text to the field and always ends it with a zero: a 32-byte name field keeps at most 31
// bytes.
template <size_t N>
void StatisticsCopyCut(char (&target)[N], std::string_view text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// Returning a string copies the text out of the shared lookup buffer at once, so callers can hold
// several texts together, as the two help lines need.
std::string KeyedText(const std::string& key) {
    return GetOnlineKeyedText(key);
}

// Rank keys use two digits: a total of 7 becomes "07", and the highest total, 8 * 10 = 80, stays
// "80".
std::string TwoDigits(int value) {
    std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

bool IsOwnName(const char* name) {
    return SamePlayerName(name, GetPlayerName());
}

}  // namespace

const PlayerStatisticsView& GetPlayerStatisticsView() {
    return View();
}

// Walks up the rising thresholds and stops at the first one above the value. For statistic 0 a
// value of 7 passes 1 and 5 but not 10, the third, so the level is 2. Zero and negative values
// give 0, and 600 or more gives 10.
int GetStatisticLevel(int statistic, int32_t value) {
    if (statistic < 0 || statistic >= StatisticsCount) return 0;
    for (int k = 1; k <= MaxStatisticLevel; ++k) {
        if (value < Thresholds[statistic][k]) return k - 1;
    }
    return MaxStatisticLevel;
}

void OpenPlayerStatistics(const char* name) {
    if (!GetOnlineStateWords().secureMode) return;
    // The record is replaced before the window opens, so the new page cannot show the previous
    // player's values: ready is back to 0. A null name becomes an empty one.
    ChangeView([&](PlayerStatisticsView& view) {
        view = PlayerStatisticsView();
        StatisticsCopyCut(view.name, name ? name : "");
    });
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(PlayerStatisticsWindow, 0, 0, StatisticsWindowDepth,
                               PlayerStatisticsHandler)) {
        return;
    }
    ui->MakeTopWindowModal();
    ui->SetControlState(PlayerStatisticsWindow, HotArea, 0, state::Normal);
    ui->SetControlState(PlayerStatisticsWindow, StatisticsBackButton, 0, state::Normal);
    // The request comes last because the answer may arrive within this call; by then the name is
    // stored and the window is open. If the window did not open, nothing is requested.
    LoadPlayerStatistics(true);
}

int32_t PlayerStatisticsHandler(InterfaceEvent* event) {
    if (!event) return 0;
    // A click anywhere (its Back button too) closes the page, and so do Escape and Return.
    const bool closingKey = event->code == ev::Key &&
                            (event->controlId == key::Escape || event->controlId == key::Enter);
    if (event->code != ev::Click && !closingKey) return 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(PlayerStatisticsWindow);
    return 1;
}

void LoadPlayerStatistics(bool init) {
    if (init) {
        // All wording is looked up first and then copied in one change, so the display lock is not
        // held during the lookups. Without init only the values are asked for again.
        std::string headings[StatisticsCount];
        for (int i = 0; i < StatisticsCount; ++i) {
            headings[i] = KeyedText("[ORVSTAT_HEAD_" + std::to_string(i) + "]");
        }
        const std::string help4 = KeyedText("[ORVSTAT_HELP_4]");
        const std::string help5 = KeyedText("[ORVSTAT_HELP_5]");
        ChangeView([&](PlayerStatisticsView& view) {
            for (int i = 0; i < StatisticsCount; ++i)
                StatisticsCopyCut(view.headings[i], headings[i]);
            StatisticsCopyCut(view.help4, help4);
            StatisticsCopyCut(view.help5, help5);
        });
    }
    // The callback overwrites the whole view, possibly during the request, so the request gets its
    // own copy of the name.
    const std::string name = View().name;
    GetOnlineHeroStore().RequestPlayerStats(name, OnPlayerStatistics);
}

void OnPlayerStatistics(const char* owner, const HeroStoreStats& values) {
    // An answer for a player the page showed before comes late: it is not this player's.
    if (!owner || !SamePlayerName(owner, View().name)) return;
    // The answer is worked out in a copy and put in place by one change at the end, so the page
    // never shows new values beside old titles.
    PlayerStatisticsView next = View();
    PlayerStatisticsView& view = next;
    // The copy still holds the sum of an earlier answer, so a repeated answer would add to it
    // without this reset.
    view.total = 0;
    for (int i = 0; i < StatisticsCount; ++i) {
        // The service keeps unsigned counters; the window shows them as signed 32-bit values.
        view.values[i] = static_cast<int32_t>(values.values[i]);
        const int level = GetStatisticLevel(i, view.values[i]);
        view.levels[i] = static_cast<int16_t>(level);
        view.total = static_cast<int16_t>(view.total + level);
        // Title keys join the statistic and the level less one: statistic 3 at level 5 uses
        // "[ORVSTAT_TITL_34]". Level 10 gives the digit 9, so the key keeps its length. Level 0 of
        // every statistic shares the XX title.
        const std::string key =
            level <= 0 ? std::string("[ORVSTAT_TITL_XX]")
                       : "[ORVSTAT_TITL_" + std::to_string(i) + std::to_string(level - 1) + "]";
        StatisticsCopyCut(view.titles[i], KeyedText(key));
    }
    const std::string templ = KeyedText("[ORVSTAT_RANK_XX]").substr(0, 127);
    const std::string rankName = KeyedText("[ORVSTAT_RANK_" + TwoDigits(view.total) + "]");
    StatisticsCopyCut(view.rankText, FormatText(templ, {rankName, static_cast<int>(view.total)}));
    view.ready = 1;
    ChangeView([&](PlayerStatisticsView& shown) { shown = next; });
    if (Display* d = GetDisplay()) d->InvalidateScreen();
}

void DrawPlayerStatistics() {
    Display* d = GetDisplay();
    if (!d) return;
    const PlayerStatisticsView& view = View();
    // The page darkens the screen beneath it rather than hiding it: the lobby stays in view,
    // faint, around and under the statistics.
    d->FillRectTranslucent(StatisticsScreen, StatisticsPageX, StatisticsPageY, StatisticsPageWidth,
                           PageHeight, 0, 0, 0, StatisticsShadeLevel);
    d->DrawRectOutlineRGB(StatisticsScreen, StatisticsPageX + 1, StatisticsPageY + 1,
                          StatisticsPageWidth - 2, PageHeight - 2, 200, 160, 100);
    d->DrawTextCentered(StatisticsNameFont, 207, 18, view.name);
    for (int i = 0; i < StatisticsCount; ++i) {
        d->DrawTextRight(StatisticsBodyFont, 199, FirstRowY + RowStep * i, view.headings[i]);
    }
    if (view.ready) {
        d->DrawTextCentered(StatisticsBodyFont, 207, 64, view.rankText);
        for (int i = 0; i < StatisticsCount; ++i) {
            // The value stands on the heading's line and the title 20 below it: row 2 has its
            // value at 217 and its title at 237.
            const int32_t y = FirstRowY + 20 + RowStep * i;
            const int level = view.levels[i];
            d->DrawTextLeft(StatisticsBodyFont, 215, y - 20,
                            std::to_string(view.values[i]).c_str());
            d->DrawTextLeft(StatisticsBodyFont, 215, y, view.titles[i]);
            // The badges lie in the picture in columns of three, starting at 80, 56. Level 7 is
            // column 2, row 1, so its badge is cut from x 2 * 48 + 80 = 176 and y 16 + 56 = 72.
            d->DrawPicture(BadgePicture, (level / 3) * BadgeWidth + 80,
                           (level % 3) * BadgeHeight + 56, BadgeWidth, BadgeHeight,
                           StatisticsScreen, 149, y - 1);
        }
    } else {
        for (int i = 0; i < StatisticsCount; ++i)
            d->DrawTextLeft(StatisticsBodyFont, 215, FirstRowY + RowStep * i, "-");
    }
    if (IsOwnName(view.name)) {
        d->DrawTextLeft(StatisticsSmallFont, 29, 550, view.help4);
        d->DrawTextLeft(StatisticsSmallFont, 29, 566, view.help5);
    }
}

}  // namespace online
