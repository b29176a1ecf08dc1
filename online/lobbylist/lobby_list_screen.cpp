/*
 * Runs the lobby list window, from entering it after login to joining a lobby or going back to the
 * multiplayer set-up. One static state holds the entries, the lobby last chosen and the timers;
 * changes to the entries pass through SyncRow, which repeats them in the window. LobbyListHandler
 * takes the window's events, and its ticks keep the chat registration, the information requests
 * and the buttons current. A join is sent by JoinListedLobby and completed by OnListedLobbyJoined,
 * which closes this screen before the lobby opens.
 */
#include "online/lobbylist/lobby_list_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/name_page.h"
#include "interface/interface_system.h"
#include "lobby/client/flat_interface.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "online/accounts/account_windows.h"
#include "online/lobby/lobby_players.h"
#include "online/lobby/lobby_screen.h"
#include "online/login/account.h"
#include "online/service/message_box.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "online/store/hero_store_windows.h"
#include "online/store/player_statistics.h"
#include "online/store/rankings_page.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"
#include "world/units/experience.h"
#include "world/units/hero_texts.h"

namespace online {

namespace {

constexpr int32_t LobbyListW = LobbyListWindow;
constexpr int32_t LobbyListBackButton = 7;
constexpr int32_t LobbyListRankingsButton = 8;
constexpr int32_t LobbyListAccountButton = 20;
constexpr int32_t JoinButton = 21;
constexpr int32_t HeroesButton = 24;
constexpr int32_t StatisticsButton = 246;
constexpr int32_t LobbyRows = 9013;
constexpr int32_t HelpLabel = 12041;
constexpr int32_t HelpLines = 12;
constexpr int16_t HelpFont = 2;
constexpr int HelpWidth = 240;
constexpr int32_t HeroNameLabel = 12066;
constexpr int32_t HeroLinesLabel = 12067;
constexpr int32_t HeroPicture = 21404;
constexpr int32_t ModeBadge = 21403;
constexpr int32_t HeroPictureNumber = 560;
constexpr int32_t LobbyListWaitCursor = 5;
constexpr uint32_t LobbyListInformationPeriod = 60000;
// The counter starts below zero to delay the first chat check: it falls on tick 282 after the list
// is shown, when the old value is 81. Later checks restart from 0 and come every 82 ticks.
constexpr int16_t LobbyListTickStart = -200;
constexpr int16_t ChatRenewTicks = 80;
constexpr uint16_t LobbyListFailed = 13;
constexpr uint16_t HeroStoreFailed = 26;
constexpr int StatusFetchingHeroes = 14;

struct LobbyListState {
    bool open = false;
    uint32_t entered = 0;
    uint32_t nextInformation = 0;
    int16_t tick = LobbyListTickStart;
    LobbyEntryList list;
    LobbyEntry current;
    uint32_t rankingKind = 2;
    RowDoubleClick doubleClick;
};

LobbyListState& ListScreenState() {
    static LobbyListState state;
    return state;
}

uint32_t LobbyListNow() {
    return tess::clock::TimeGetTime();
}

// The signed difference survives the wrap of the millisecond clock: now 5 and time 0xFFFFFFFB
// differ by 10, so the time is past. Equal times are not past, and the two must lie less than 2^31
// ms (about 24 days) apart.
bool Past(uint32_t now, uint32_t time) {
    return static_cast<int32_t>(now - time) > 0;
}

InterfaceSystem* LobbyListUi() {
    return GetInterfaceSystem();
}

// A control in state 1 or 2 (hovered, pressed) keeps it while it stays on.
void SetOn(int32_t control, bool on) {
    InterfaceSystem* ui = LobbyListUi();
    if (!ui) return;
    // The buttons are refreshed on every tick while the list is open, so the state is read first
    // and written only when it has to change.
    const int32_t now = ui->GetControlState(LobbyListW, control, 0);
    if (!on) {
        if (now != state::Disabled) ui->SetControlState(LobbyListW, control, 0, state::Disabled);
    } else if (now == state::Disabled || now < 0) {
        // A negative state is handled like Disabled, so the control ends in a defined state.
        ui->SetControlState(LobbyListW, control, 0, state::Normal);
    }
}

void LobbyListShowWaitCursor() {
    if (Display* d = GetDisplay()) d->SetMouseCursor(LobbyListWaitCursor);
}

// Repeats one change of the entry list in the window. Appending on both sides keeps the window's
// row numbers equal to the entry indices, which SelectedRow and JoinSelectedRow rely on. While the
// list is not open only the entries change.
void SyncRow(const LobbyEntryList::Change& change) {
    InterfaceSystem* ui = LobbyListUi();
    if (!ui || !ListScreenState().open || change.kind == LobbyEntryList::Change::None) return;
    const std::string text = LobbyRowText(ListScreenState().list.Get(change.row));
    if (change.kind == LobbyEntryList::Change::Appended) {
        ui->AddListItem(LobbyListW, LobbyRows, 0, text.c_str());
    } else {
        ui->SetListItemText(LobbyListW, LobbyRows, 0, static_cast<int32_t>(change.row),
                            text.c_str());
        ui->MarkControlDirty(LobbyListW, LobbyRows, 0);
    }
}

// Both hero buttons depend on this, and RefreshLobbyListButtons takes it as the end of the wait
// for the heroes.
bool HeroStoreReady() {
    return GetOnlineStateWords().secureMode && GetOnlineStateWords().persistentPump &&
           IsOnlineHeroStoreLoaded();
}

int SelectedRow() {
    InterfaceSystem* ui = LobbyListUi();
    return ui ? ui->GetControlValue(LobbyListW, LobbyRows, 0) : -1;
}

std::string StringText(int32_t id) {
    return GetString(id, nullptr, 0);
}

void SetLabel(int32_t control, int32_t instance, const std::string& text) {
    if (InterfaceSystem* ui = LobbyListUi())
        ui->SetControlText(LobbyListW, control, instance, text.c_str());
}

// The hero panel: the chosen hero's picture, badge, name and five lines.
void ShowHeroPanel() {
    InterfaceSystem* ui = LobbyListUi();
    if (!ui) return;
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const char* name = reinterpret_cast<const char*>(hero.data() + hero_offset::Name);
    // The length is bounded, so a name field without a terminator is not read past its end.
    const std::string heroName(name, strnlen(name, hero_offset::NameSize - 1));
    // Removes the help texts ShowHelpPanel may have left, since both panels share the window.
    for (int32_t i = 0; i < HelpLines; ++i) SetLabel(HelpLabel, i, "");
    // The record is read byte by byte, low byte first, so no field needs alignment: bytes 0x2C
    // 0x01 give 300.
    auto u16 = [&](size_t at) { return static_cast<int32_t>(hero[at] | (hero[at + 1] << 8)); };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(hero[at] | (hero[at + 1] << 8) | (hero[at + 2] << 16) |
                                     (static_cast<uint32_t>(hero[at + 3]) << 24));
    };
    const int16_t level = static_cast<int16_t>(u16(hero_offset::Level));
    // Through int16_t the bytes 0xFF 0xFF become -1, which the range check below rejects.
    const int16_t portrait = static_cast<int16_t>(u16(hero_offset::Portrait));
    // The hero's own picture when the portrait archive holds one, else its portrait's.
    const std::string own = heroName + "HeroPic.bmp";
    ArchiveManager* archives = GetArchiveManager();
    // An empty name would look for plain "HeroPic.bmp", so it never counts as having its own
    // picture.
    const bool hasOwn =
        !heroName.empty() && archives && archives->ArchiveHasEntry(PortraitArchive, own);
    if (Display* d = GetDisplay();
        d && (hasOwn || (portrait >= 0 && portrait < HeroPortraitCount))) {
        const std::string file = hasOwn ? own : "HeroPic" + std::to_string(portrait) + ".bmp";
        d->SetPictureFile(HeroPictureNumber, file.c_str());
        ui->SetControlPictureOffset(LobbyListW, HeroPicture, 0, 0, 0);
    } else {
        ui->SetControlPictureOffset(LobbyListW, HeroPicture, 0, 1000, 1000);
    }
    const uint32_t mode = u32(hero_offset::HeroMode);
    // Modes 1 to 3 pick a badge in steps of 32: mode 1 is at offset 0, mode 3 at 64. Any other
    // value moves the badge out of view with the offset of 1000.
    if (mode == 0 || mode > 3)
        ui->SetControlPictureOffset(LobbyListW, ModeBadge, 0, 1000, 1000);
    else
        ui->SetControlPictureOffset(LobbyListW, ModeBadge, 0, 0,
                                    static_cast<int32_t>(mode - 1) * 32);
    SetLabel(HeroNameLabel, 0, heroName);
    const std::string rankName = GetRankName(hero, true);
    const std::string rankLine = FormatText(StringText(842), {TextArg(rankName), TextArg(level)});
    // Only the branch taken is evaluated, so the experience of level + 1 is never asked for at the
    // highest level; a fixed text stands there instead.
    const std::string lines[5] = {
        GetRaceText(hero),
        rankName.empty() ? WithoutEmptyName(rankLine) : rankLine,
        FormatText(StringText(265), {TextArg(static_cast<int16_t>(u16(48)))}),
        level < HeroMaxLevel
            ? FormatText(StringText(26), {TextArg(static_cast<int>(GetLevelExperience(level + 1)))})
            : StringText(27),
        FormatText(StringText(841), {TextArg(u32(28)), TextArg(u32(32))}),
    };
    for (int32_t i = 0; i < 5; ++i) {
        ui->SetLabelAlignment(LobbyListW, HeroLinesLabel, i, 1);
        SetLabel(HeroLinesLabel, i, lines[i]);
    }
}

// The secure mode before a hero is chosen: help texts instead of the hero.
void ShowHelpPanel() {
    InterfaceSystem* ui = LobbyListUi();
    if (!ui) return;
    ui->SetControlPictureOffset(LobbyListW, HeroPicture, 0, 1000, 1000);
    ui->SetControlPictureOffset(LobbyListW, ModeBadge, 0, 1000, 1000);
    SetLabel(HeroNameLabel, 0, "");
    for (int32_t i = 0; i < 5; ++i) SetLabel(HeroLinesLabel, i, "");
    // The first two texts share instances 0 to 7, each starting where the one before ended; the
    // third takes 8 to 11.
    int32_t next = 0;
    // Writes one text from instance `next` up to and including `last` and leaves `next` behind its
    // final line, which is how the second text continues after the first.
    const auto fill = [&](const char* key, int32_t last) {
        const std::string text = GetOnlineKeyedText(key);
        LaidOutText lines;
        // The line limit is the room left: if the first text took 3 lines, the second may take 7 -
        // 3 + 1 = 5.
        LayoutText({text}, HelpFont, HelpWidth, last - next + 1, false, lines);
        for (const std::string& line : lines) {
            // The first empty line ends the text, and lines beyond `last` are dropped.
            if (line.empty() || next > last) break;
            ui->SetLabelAlignment(LobbyListW, HelpLabel, next, 1);
            SetLabel(HelpLabel, next++, line);
        }
    };
    // All instances are blanked first, as the texts may fill fewer than their share.
    for (int32_t i = 0; i < HelpLines; ++i) SetLabel(HelpLabel, i, "");
    fill("[ORVSTAT_HELP_1]", 7);
    // Skipped when the first text used all eight instances; `next` is then 8 and no room is left.
    if (next <= 7) fill("[ORVSTAT_HELP_2]", 7);
    // The third text starts here however few lines the first two needed.
    next = 8;
    fill("[ORVSTAT_HELP_3]", 11);
}

// With `init` the list starts over: counter reset, rows emptied. Outside the secure mode there is
// no hero to pick from the store, so the current one counts as chosen and the hero panel is shown
// at once.
void ShowLobbyListPanel(bool init) {
    if (init) {
        ListScreenState().tick = LobbyListTickStart;
        ClearLobbyList();
        if (!GetOnlineStateWords().secureMode) GetOnlineStateWords().heroChosen = 1;
    }
    if (GetOnlineStateWords().heroChosen)
        ShowHeroPanel();
    else
        ShowHelpPanel();
}

// Back to the multiplayer set-up: the connection ends.
void LeaveForSetup() {
    LeaveLobbyList();
    CloseStatusWindow();
    StopOnlineService();
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
    EnterMultiplayerSetupFromOnline();
    GetOnlineStateWords().onlineActive = 0;
}

void LobbyListSendMemberData() {
    uint8_t block[MemberDataSize];
    EncodeMemberData(GetCurrentHeroRecord().data(), block);
    LobbySetMemberData(block, MemberDataSize);
}

void JoinSelectedRow() {
    const int row = SelectedRow();
    // Past the end the list yields an all-zero entry, so without this check a join for group ids 0
    // would be sent.
    if (row < 0 || static_cast<size_t>(row) >= ListScreenState().list.Size()) return;
    ListScreenState().current = ListScreenState().list.Get(static_cast<size_t>(row));
    JoinListedLobby(row);
}

void LobbyListTick() {
    LobbyListState& s = ListScreenState();
    s.doubleClick.Tick();
    const int16_t old = s.tick;
    s.tick = static_cast<int16_t>(s.tick + 1);
    // The old value is tested, so 80 itself does not trigger; the check comes one tick later.
    if (old > ChatRenewTicks) {
        s.tick = 0;
        if (!IsChatRegistered()) RegisterWithChat();
    }
    const uint32_t now = LobbyListNow();
    if (Past(now, s.nextInformation)) {
        uint32_t first = 0, second = 0, ranking = 0;
        GetProductLobby(first, second, ranking);
        LobbyRequestGroupInfo(first, second, LobbyRefreshFieldMask);
        // Counted from now rather than from the missed time, so a long pause leads to one request
        // and not to a burst.
        s.nextInformation = now + LobbyListInformationPeriod;
    }
    // The chat check and the request above run whatever `open` says; the buttons and the give-up
    // belong to the open list.
    if (!s.open) return;
    // Must come before the give-up test: it closes the status window once the hero store is ready,
    // so heroes that arrive just at the time limit still count.
    RefreshLobbyListButtons();
    // A status window still open this long after entering means the awaited answer did not come,
    // and the player is taken back as if by the Back button.
    if (Past(now, s.entered + AnswerGiveUpMs) && IsStatusWindowOpen()) {
        PlayClickSound();
        LeaveForSetup();
    }
}

}  // namespace

// Opens the screen. A nonzero `fresh` also asks the service for the lobbies and leaves the screen
// busy, so that only Back and the ticks work; with 0 no list is requested here. In the secure mode
// the heroes are fetched next if that has not begun.
void EnterLobbyList(int fresh) {
    LobbyListState& s = ListScreenState();
    // Set before the panel is shown, because ClearLobbyList and RefreshLobbyListButtons leave the
    // window alone while this is false.
    s.open = true;
    const uint32_t now = LobbyListNow();
    s.entered = now;
    s.nextInformation = now + LobbyListInformationPeriod;
    SetOnlineBusy(false);
    if (!fresh) std::fprintf(stderr, "online: logged in as %s\n", GetPlayerName());
    std::fprintf(stderr, "online: lobby list for %s\n", GetPlayerName());
    if (InterfaceSystem* ui = LobbyListUi()) {
        // The display lock covers only the opening of the window and is released before the panel
        // is filled.
        ScopedDisplayLock lock(ui->Graphics());
        ui->OpenWindow(LobbyListW, 0, 0, 4000, LobbyListHandler);
    }
    // Empties the list before the request below, so entries that answer it are not cleared away.
    ShowLobbyListPanel(true);
    RefreshLobbyListButtons();
    if (fresh) {
        SetOnlineBusy(true);
        SetOnlineState(StateLoggedIn);
        uint32_t first = 0, second = 0, ranking = 0;
        GetProductLobby(first, second, ranking);
        // If the request cannot be sent, the busy flag and the state are put back, as no answer
        // will come to do it.
        if (!LobbyRequestGroupInfo(first, second, LobbyListFieldMask)) {
            StopOnlineService();
            ShowOnlineMessageBox(false, LobbyListFailed);
            SetOnlineState(StateIdle);
            SetOnlineBusy(false);
            s.open = false;
            return;
        }
    }
    if (GetOnlineStateWords().secureMode && !GetOnlineStateWords().persistentPump) {
        if (!IsStatusWindowOpen()) OpenStatusWindow();
        SetStatusText(GetOnlineText(StatusFetchingHeroes));
        // On success the status window stays open until the store is ready or the wait is given
        // up. The member data is not sent on this path, since it is built from the current hero
        // record.
        if (StartPersistentData()) return;
        CloseStatusWindow();
        ShowOnlineMessageBox(true, HeroStoreFailed);
        return;
    }
    LobbyListSendMemberData();
    CloseStatusWindow();
}

// The rows are cleared while `open` is still set, otherwise the window's list would keep them. The
// current lobby is left untouched, so GetCurrentLobby still answers after the screen is closed.
void LeaveLobbyList() {
    ClearLobbyList();
    if (InterfaceSystem* ui = LobbyListUi()) {
        ScopedDisplayLock lock(ui->Graphics());
        ui->CloseWindow(LobbyListW);
    }
    ListScreenState().open = false;
}

bool IsLobbyListOpen() {
    return ListScreenState().open;
}

void RefreshLobbyListScreen() {
    ShowLobbyListPanel(false);
    RefreshLobbyListButtons();
}

void RefreshLobbyListButtons() {
    if (!ListScreenState().open) return;
    const OnlineStateWords& words = GetOnlineStateWords();
    SetOn(LobbyListBackButton, true);
    SetOn(LobbyListAccountButton, true);
    SetOn(LobbyListRankingsButton, words.secureMode != 0);
    const int row = SelectedRow();
    const LobbyEntry entry =
        row >= 0 ? ListScreenState().list.Get(static_cast<size_t>(row)) : LobbyEntry{};
    // Join needs a valid row, a chosen hero and a free place: a lobby at 8 / 8 keeps the button
    // off, and so does one with limit 0.
    SetOn(JoinButton, row >= 0 && static_cast<size_t>(row) < ListScreenState().list.Size() &&
                          words.heroChosen && entry.players < entry.playerLimit);
    const bool store = HeroStoreReady();
    if (store && IsStatusWindowOpen()) CloseStatusWindow();
    SetOn(HeroesButton, store);
    SetOn(StatisticsButton, store);
}

int32_t LobbyListHandler(InterfaceEvent* event) {
    if (!event) return 0;
    // Ticks pass before the busy check, so the chat renewal and the give-up go on while a request
    // is in flight.
    if (event->code == ev::Tick) {
        LobbyListTick();
        return 0;
    }
    // While a request is in flight only the way back is open: an answer that never comes (a list
    // request answered with no lobby at all) must not hold the player on the screen.
    if (IsOnlineBusy() && !(event->code == ev::Click && event->controlId == LobbyListBackButton))
        return 0;
    InterfaceSystem* ui = LobbyListUi();
    if (event->code == ev::ListSelect && event->controlId == LobbyRows) {
        ListScreenState().doubleClick.RowSelected();
        RefreshLobbyListButtons();
        PlayClickSound();
        return 1;
    }
    if (event->code == ev::ListActivate && event->controlId == LobbyRows) {
        // Only the left button's double click on the row already chosen joins.
        if ((event->flags & EventLeft) && GetOnlineStateWords().heroChosen &&
            ListScreenState().doubleClick.Counts()) {
            PlayClickSound();
            JoinSelectedRow();
        }
        // The event counts as handled even when the conditions for joining are not met.
        return 1;
    }
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case LobbyListBackButton:
            PlayClickSound();
            LeaveForSetup();
            return 1;
        case LobbyListRankingsButton:
            PlayClickSound();
            OpenRankingsPage();
            return 1;
        case LobbyListAccountButton:
            PlayClickSound();
            // SetOn leaves a pressed control as it is, so the button is put back to normal here;
            // the heroes and statistics buttons need the same.
            if (ui) ui->SetControlState(LobbyListW, LobbyListAccountButton, 0, state::Normal);
            OpenAccountDetails();
            return 1;
        case JoinButton:
            PlayClickSound();
            JoinSelectedRow();
            return 1;
        case HeroesButton:
            PlayClickSound();
            OpenHeroStoreWindow();
            if (ui) ui->SetControlState(LobbyListW, HeroesButton, 0, state::Normal);
            return 1;
        case StatisticsButton:
            // Statistics open on the right button only; other clicks are consumed without effect.
            if (!(event->flags & EventRight)) return 1;
            PlayClickSound();
            OpenPlayerStatistics(GetPlayerName());
            if (ui) ui->SetControlState(LobbyListW, StatisticsButton, 0, state::Normal);
            return 1;
        default:
            return 0;
    }
}

void ClearLobbyList() {
    ListScreenState().list.Clear();
    if (InterfaceSystem* ui = LobbyListUi(); ui && ListScreenState().open)
        ui->ClearList(LobbyListW, LobbyRows, 0);
}

void AddLobbyEntry(const LobbyEntry& entry) {
    // Taken from each announcement, even if the list is full and drops the entry.
    ListScreenState().rankingKind = entry.rankingKind;
    SyncRow(ListScreenState().list.Add(entry));
}

LobbyEntry GetLobbyEntry(int index) {
    return index < 0 ? LobbyEntry{} : ListScreenState().list.Get(static_cast<size_t>(index));
}

void AddOrUpdateLobbyEntry(const LobbyEntry& entry, bool hasPlayerCount) {
    ListScreenState().rankingKind = entry.rankingKind;
    // The flag is turned round: without a count in the announcement the listed one is kept, so a
    // lobby shown with 5 players stays at 5, within its new limit.
    SyncRow(ListScreenState().list.AddOrUpdate(entry, !hasPlayerCount));
}

void CountLobbyMemberIn(uint32_t groupId1, uint32_t groupId2) {
    // A lobby that is not listed gives an empty Change, and SyncRow then does nothing.
    SyncRow(ListScreenState().list.CountMemberIn(groupId1, groupId2));
}

void CountLobbyMemberOut(uint32_t groupId1, uint32_t groupId2) {
    SyncRow(ListScreenState().list.CountMemberOut(groupId1, groupId2));
}

const LobbyEntry& GetCurrentLobby() {
    return ListScreenState().current;
}

uint32_t GetRankingKind() {
    return ListScreenState().rankingKind;
}

// Sends the join for a listed lobby; OnListedLobbyJoined takes over when it succeeds. The chosen
// entry is stored before the request, so it is already current when the answer arrives. Until then
// the busy flag blocks everything but Back and the ticks.
void JoinListedLobby(int index) {
    const LobbyEntry entry = GetLobbyEntry(index);
    ListScreenState().current = entry;
    ListScreenState().rankingKind = entry.rankingKind;
    LobbyListShowWaitCursor();
    SetOnlineBusy(true);
    SetOnlineState(StateJoiningLobby);
    if (!LobbyJoin(entry.groupId1, entry.groupId2, "", LobbyListFieldMask)) {
        // No answer will follow a request that was not sent, so the service is stopped and the
        // state and busy flag are reset here.
        StopOnlineService();
        ShowOnlineMessageBox(true, LobbyListFailed);
        SetOnlineState(StateIdle);
        SetOnlineBusy(false);
        return;
    }
    // OnListedLobbyJoined enters the chat channel only if the chat is registered by then, so a
    // missing registration is requested now.
    if (!IsChatRegistered()) RegisterWithChat();
}

void OnListedLobbyJoined(int status) {
    // A failed join changes nothing here; the list stays open.
    if (status != 0) return;
    // With a registered chat the channel comes first, and its failure keeps the lobby from
    // opening. Without one the lobby opens and the channel is not joined here.
    if (IsChatRegistered() && !JoinLobbyChannel()) return;
    // The list window is closed and its entries dropped before the lobby opens; the status window
    // goes last.
    LeaveLobbyList();
    EnterLobby();
    CloseStatusWindow();
}

}  // namespace online
