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

constexpr int32_t NameFont = 5;
constexpr int32_t DetailFont = 2;
constexpr int32_t LockPicture = 514;
constexpr int32_t QualityPicture = 321;
constexpr int32_t SelectedWidth = 300;
constexpr int32_t SelectedHeight = 47;
constexpr int32_t LatencyText = 622;
constexpr int32_t PlayersUnknownText = 615;
constexpr int32_t PlayersText = 616;
constexpr int32_t LimitUnknownText = 617;
constexpr int32_t LimitText = 618;
constexpr int32_t LevelsUnknownText = 619;
constexpr int32_t LevelRangeText = 620;
constexpr int32_t AnyLevelText = 621;

struct GamesList {
    // In order of arrival.
    std::vector<GameEntry> entries;
    int selected = -1;
};

GamesList& List() {
    static GamesList list;
    return list;
}

void QueueMeasurement(const GameEntry& e) {
    PingService* ping = GetPingService();
    if (!ping) return;
    ping->QueuePing(e.firstAddress, e.secondAddress, OnGamePinged, e.groupId1, e.groupId2, e.name,
                    false);
}

bool SameIds(const GameEntry& e, uint32_t id1, uint32_t id2) {
    return e.groupId1 == id1 && e.groupId2 == id2;
}

std::string Str(int32_t id) {
    return GetString(id, nullptr, 0);
}

}  // namespace

void AddOrUpdateGame(const GameEntry& entry) {
    GamesList& list = List();
    if (GameEntry* existing = FindGame(entry.groupId1, entry.groupId2)) {
        const uint16_t latency = existing->latency;
        *existing = entry;
        existing->latency = latency;
        MarkGameRowsDirty();
        return;
    }
    if (list.entries.size() >= static_cast<size_t>(MaxListedGames)) return;
    list.entries.push_back(entry);
    GameEntry& added = list.entries.back();
    // Fields come from the service: keep them terminated whatever the sender wrote.
    added.name[sizeof added.name - 1] = '\0';
    added.firstAddress[sizeof added.firstAddress - 1] = '\0';
    added.secondAddress[sizeof added.secondAddress - 1] = '\0';
    MarkGameRowsDirty();
    if (added.latency == GameLatencyNotMeasured && !added.inProgress) QueueMeasurement(added);
}

void RemoveGame(uint32_t groupId1, uint32_t groupId2) {
    GamesList& list = List();
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (!SameIds(list.entries[i], groupId1, groupId2)) continue;
        // The position the selection is compared with counts every entry, those in progress too.
        const int position = static_cast<int>(i);
        list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.selected >= 0) {
            if (position < list.selected) {
                --list.selected;
            } else if (position == list.selected) {
                list.selected = -1;
            }
        }
        MarkGameRowsDirty();
        return;
    }
}

void ClearGames() {
    GamesList& list = List();
    list.entries.clear();
    list.selected = -1;
}

GameEntry* FindGame(uint32_t groupId1, uint32_t groupId2) {
    for (GameEntry& e : List().entries) {
        if (SameIds(e, groupId1, groupId2)) return &e;
    }
    return nullptr;
}

const GameEntry* GetShownGameAt(int index) {
    if (index < 0) return nullptr;
    for (const GameEntry& e : List().entries) {
        if (e.inProgress) continue;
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
    if (GameEntry* e = FindGame(groupId1, groupId2)) {
        e->inProgress = inProgress ? 1 : 0;
        MarkGameRowsDirty();
    }
}

int GetSelectedGameIndex() {
    return List().selected;
}

void SetSelectedGameIndex(int index) {
    List().selected = index < 0 ? -1 : index;
}

void PingUnmeasuredGames() {
    for (const GameEntry& e : List().entries) {
        if (e.latency == GameLatencyNotMeasured && !e.inProgress) QueueMeasurement(e);
    }
    MarkGameRowsDirty();
}

void OnGamePinged(uint8_t succeeded, uint32_t latency, uint32_t groupId1, uint32_t groupId2,
                  const char*) {
    if (!succeeded) return;
    GameEntry* e = FindGame(groupId1, groupId2);
    if (!e) return;
    e->latency =
        latency < GameLatencyNotMeasured ? static_cast<uint16_t>(latency) : GameLatencyNotMeasured;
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
    const std::string playersText =
        players < 0 ? Str(PlayersUnknownText) : FormatText(Str(PlayersText), {int{players}});
    const std::string limitText =
        limit < 0 ? Str(LimitUnknownText) : FormatText(Str(LimitText), {int{limit}});
    std::string levelText;
    if (lowest < 0 || highest < 0) {
        levelText = Str(LevelsUnknownText);
    } else if (lowest > 1 || highest < 50) {
        levelText = FormatText(Str(LevelRangeText), {int{lowest}, int{highest}});
    } else {
        levelText = Str(AnyLevelText);
    }
    return playersText + "  " + limitText + "  " + levelText;
}

void DrawGameRow(int32_t x, int32_t y, int row) {
    const GameEntry* e = GetShownGameAt(row);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!e || !ui) return;
    InterfaceGraphics& g = ui->Graphics();
    if (row == List().selected) {
        const Colour black{0, 0, 0};
        const Colour grey{64, 64, 64};
        g.FillGradient3(x, y, SelectedWidth, SelectedHeight, black, grey, black);
    }
    std::string title = e->hasPassword ? "   " : "";
    title += e->name[0] ? std::string(e->name, strnlen(e->name, sizeof e->name)) : "???";
    g.DrawText(NameFont, x, y + 1, title.c_str(), 0);
    if (e->hasPassword) g.DrawPicture(LockPicture, 0, 0, 11, 17, x, y);
    if (e->latency != GameLatencyNotMeasured) {
        const std::string latency = FormatText(Str(LatencyText), {int{e->latency}});
        const int bars = LatencyToQualityBars(e->latency);
        g.DrawPicture(QualityPicture, (bars / 5) * 32, (bars % 5) * 20, 32, 20, x + 270, y);
        g.DrawText(DetailFont, x + 230, y + 5, latency.c_str(), 0);
    } else {
        g.DrawText(DetailFont, x + 230, y + 5, "-", 0);
    }
    g.DrawText(DetailFont, x + 4, y + 21, GameDetailsText(*e).c_str(), 0);
}

}  // namespace online
