/*
 * Keeps the lobby's list of games and paints its rows. Running games stay in the list but take no
 * row, so a row number counts only the games not in progress; GetShownGameAt and
 * GetSelectedGameIndex convert between rows and entries, and the selection is held as a pair of
 * ids. A new game without a latency is queued for a ping, whose result OnGamePinged writes back by
 * ids. The list changes under the display lock, and adding, updating or removing a game then marks
 * the rows for repainting.
 */
#include "online/games/games_list.h"

#include <cstring>
#include <string>
#include <vector>

#include "frame/settings/rankings.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "interface/interface_system.h"
#include "interface/windows/interface_graphics.h"
#include "online/ping/ping_service.h"

namespace online {

namespace {

constexpr int32_t ListNameFont = 5;
constexpr int32_t ListDetailFont = 2;
constexpr int32_t LockPicture = 514;
constexpr int32_t ListQualityPicture = 321;
constexpr int32_t SelectedWidth = 300;
constexpr int32_t SelectedHeight = 47;
constexpr int32_t ListLatencyText = 622;
constexpr int32_t PlayersUnknownText = 615;
constexpr int32_t PlayersText = 616;
constexpr int32_t LimitUnknownText = 617;
constexpr int32_t LimitText = 618;
constexpr int32_t LevelsUnknownText = 619;
constexpr int32_t LevelRangeText = 620;
constexpr int32_t ListAnyLevelText = 621;

// The render thread paints the rows from this list: it changes only under the display lock.
struct GamesList {
    // In order of arrival.
    std::vector<GameEntry> entries;
    // The selected game by its ids, so that games arriving, ending or starting around it leave
    // the highlight (and the next Join) on the game the player chose.
    bool hasSelection = false;
    uint32_t selectedId1 = 0;
    uint32_t selectedId2 = 0;
};

GamesList& List() {
    static GamesList list;
    return list;
}

// The ids go along with the ping, so the result finds its game even if the list has shifted in the
// meantime.
void QueueMeasurement(const GameEntry& e) {
    PingService* ping = GetPingService();
    if (!ping) return;
    ping->QueuePing(e.firstAddress, e.secondAddress, OnGamePinged, e.groupId1, e.groupId2, e.name,
                    false);
}

bool SameIds(const GameEntry& e, uint32_t id1, uint32_t id2) {
    return e.groupId1 == id1 && e.groupId2 == id2;
}

// The pointer leads into the vector and is good only until a game is added or removed.
GameEntry* FindListed(uint32_t groupId1, uint32_t groupId2) {
    for (GameEntry& e : List().entries) {
        if (SameIds(e, groupId1, groupId2)) return &e;
    }
    return nullptr;
}

bool IsSelected(const GamesList& list, uint32_t id1, uint32_t id2) {
    return list.hasSelection && list.selectedId1 == id1 && list.selectedId2 == id2;
}

std::string ListStr(int32_t id) {
    return GetString(id, nullptr, 0);
}

}  // namespace

void AddOrUpdateGame(const GameEntry& entry) {
    GamesList& list = List();
    // A copy for use after the lock is released, when a reference into the vector might no longer
    // hold.
    GameEntry added;
    bool isNew = false;
    {
        const ProgramDisplayLock lock;
        if (GameEntry* existing = FindListed(entry.groupId1, entry.groupId2)) {
            // The announcement does not decide the latency of a listed game: one measured at 80
            // keeps 80 whatever the new entry says.
            const uint16_t latency = existing->latency;
            *existing = entry;
            existing->latency = latency;
            // An update can also be the news that the game has started, which takes it out of the
            // shown rows, so the selection goes as in SetGameInProgress.
            if (existing->inProgress && IsSelected(list, entry.groupId1, entry.groupId2))
                list.hasSelection = false;
        } else {
            // A full list drops the new game, with no repaint and no ping; updates of listed games
            // still pass.
            if (list.entries.size() >= static_cast<size_t>(MaxListedGames)) return;
            list.entries.push_back(entry);
            GameEntry& stored = list.entries.back();
            // Fields come from the service: keep them terminated whatever the sender wrote.
            stored.name[sizeof stored.name - 1] = '\0';
            stored.firstAddress[sizeof stored.firstAddress - 1] = '\0';
            stored.secondAddress[sizeof stored.secondAddress - 1] = '\0';
            added = stored;
            isNew = true;
        }
    }
    MarkGameRowsDirty();
    if (isNew && added.latency == GameLatencyNotMeasured && !added.inProgress)
        QueueMeasurement(added);
}

void RemoveGame(uint32_t groupId1, uint32_t groupId2) {
    GamesList& list = List();
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (!SameIds(list.entries[i], groupId1, groupId2)) continue;
        {
            const ProgramDisplayLock lock;
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
            if (IsSelected(list, groupId1, groupId2)) list.hasSelection = false;
        }
        MarkGameRowsDirty();
        // Leaves right after the erase, since the loop's index no longer matches the shifted
        // entries.
        return;
    }
}

void ClearGames() {
    GamesList& list = List();
    const ProgramDisplayLock lock;
    list.entries.clear();
    list.hasSelection = false;
}

const GameEntry* FindGame(uint32_t groupId1, uint32_t groupId2) {
    return FindListed(groupId1, groupId2);
}

const GameEntry* GetShownGameAt(int index) {
    if (index < 0) return nullptr;
    for (const GameEntry& e : List().entries) {
        if (e.inProgress) continue;
        // Counts down over the shown games alone: with A, B in progress and C, index 0 gives A and
        // index 1 gives C. Null when the rows run out.
        if (index-- == 0) return &e;
    }
    return nullptr;
}

int CountGames(bool includeInProgress) {
    int count = 0;
    for (const GameEntry& e : List().entries) {
        if (includeInProgress || !e.inProgress) ++count;
    }
    return count;
}

void SetGameInProgress(uint32_t groupId1, uint32_t groupId2, bool inProgress) {
    GameEntry* e = FindListed(groupId1, groupId2);
    if (!e) return;
    {
        const ProgramDisplayLock lock;
        e->inProgress = inProgress ? 1 : 0;
        // A game that started is no longer shown nor joinable: it loses the selection.
        GamesList& list = List();
        if (inProgress && IsSelected(list, groupId1, groupId2)) list.hasSelection = false;
    }
    MarkGameRowsDirty();
}

// The selected game's row is counted anew at each call, so it follows games that come or go above
// it. -1 when nothing is selected or the game is not among the shown ones.
int GetSelectedGameIndex() {
    const GamesList& list = List();
    if (!list.hasSelection) return -1;
    int index = 0;
    for (const GameEntry& e : list.entries) {
        if (e.inProgress) continue;
        if (SameIds(e, list.selectedId1, list.selectedId2)) return index;
        ++index;
    }
    return -1;
}

// The row is turned into ids at once. A row without a game, -1 included, clears the selection.
void SetSelectedGameIndex(int index) {
    GamesList& list = List();
    const GameEntry* game = GetShownGameAt(index);
    const ProgramDisplayLock lock;
    list.hasSelection = game != nullptr;
    list.selectedId1 = game ? game->groupId1 : 0;
    list.selectedId2 = game ? game->groupId2 : 0;
}

// Repeats the ping for games whose earlier one failed or has not come back. Running games are
// passed over, as they have no row to show it in.
void PingUnmeasuredGames() {
    for (const GameEntry& e : List().entries) {
        if (e.latency == GameLatencyNotMeasured && !e.inProgress) QueueMeasurement(e);
    }
    MarkGameRowsDirty();
}

// A failed ping leaves the game unmeasured, and a game removed in the meantime is ignored.
void OnGamePinged(uint8_t succeeded, uint32_t latency, uint32_t groupId1, uint32_t groupId2,
                  const char*) {
    if (!succeeded) return;
    GameEntry* e = FindListed(groupId1, groupId2);
    if (!e) return;
    {
        const ProgramDisplayLock lock;
        // Compared before narrowing to 16 bits, so that a huge latency cannot wrap round to a
        // small, good-looking one.
        e->latency = latency < GameLatencyNotMeasured ? static_cast<uint16_t>(latency)
                                                      : GameLatencyNotMeasured;
    }
    MarkGameRowsDirty();
}

void MarkGameRowsDirty() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(LobbyWindow)) return;
    for (int32_t i = 0; i < GameRowsShown; ++i)
        ui->MarkControlDirty(LobbyWindow, GameRowsControl, i);
}

std::string GameDetailsText(const GameEntry& e) {
    // The announced values are unsigned; a value the service marks as unknown arrives as the
    // top of the range, which reads as negative in 16 bits.
    const int16_t players = static_cast<int16_t>(e.players);
    const int16_t limit = static_cast<int16_t>(e.playerLimit);
    const int16_t lowest = static_cast<int16_t>(e.lowestLevel);
    const int16_t highest = static_cast<int16_t>(e.highestLevel);
    const std::string playersText = players < 0 ? ListStr(PlayersUnknownText)
                                                : FormatText(ListStr(PlayersText), {int{players}});
    const std::string limitText =
        limit < 0 ? ListStr(LimitUnknownText) : FormatText(ListStr(LimitText), {int{limit}});
    std::string levelText;
    // One unknown bound makes the whole range unknown. Otherwise 1 to 50 reads as any level, while
    // 5 to 50 or 1 to 30 is written out.
    if (lowest < 0 || highest < 0) {
        levelText = ListStr(LevelsUnknownText);
    } else if (lowest > 1 || highest < 50) {
        levelText = FormatText(ListStr(LevelRangeText), {int{lowest}, int{highest}});
    } else {
        levelText = ListStr(ListAnyLevelText);
    }
    return playersText + "  " + limitText + "  " + levelText;
}

void DrawGameRow(int32_t x, int32_t y, int row) {
    const GameEntry* e = GetShownGameAt(row);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!e || !ui) return;
    InterfaceGraphics& g = ui->Graphics();
    if (IsSelected(List(), e->groupId1, e->groupId2)) {
        const Colour black{0, 0, 0};
        const Colour grey{64, 64, 64};
        g.FillGradient3(x, y, SelectedWidth, SelectedHeight, black, grey, black);
    }
    // The spaces keep the name clear of the lock picture, 11 pixels wide, drawn at the same x
    // below.
    std::string title = e->hasPassword ? "   " : "";
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    title += e->name[0] ? std::string(e->name, strnlen(e->name, sizeof e->name)) : "???";
    g.DrawText(ListNameFont, x, y + 1, title.c_str(), 0);
    if (e->hasPassword) g.DrawPicture(LockPicture, 0, 0, 11, 17, x, y);
    if (e->latency != GameLatencyNotMeasured) {
        const std::string latency = FormatText(ListStr(ListLatencyText), {int{e->latency}});
        const int bars = LatencyToQualityBars(e->latency);
        // The picture's place in the sheet comes from the bar count, five to a column: 4 bars are
        // cut out at 0, 80.
        g.DrawPicture(ListQualityPicture, (bars / 5) * 32, (bars % 5) * 20, 32, 20, x + 270, y);
        g.DrawText(ListDetailFont, x + 230, y + 5, latency.c_str(), 0);
    } else {
        g.DrawText(ListDetailFont, x + 230, y + 5, "-", 0);
    }
    g.DrawText(ListDetailFont, x + 4, y + 21, GameDetailsText(*e).c_str(), 0);
}

}  // namespace online
