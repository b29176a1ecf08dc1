/*
 * Takes the player into a game, by creating one or by joining the one selected in the list, and
 * keeps the state for it in one shared object. For a new game the create window fills the pending
 * game and SendCreateGame sends it; the creation answer adds the ids, ContinueGameEntry(0) joins
 * that room, and the join answer leads to ContinueGameEntry with another step, which opens the
 * game room. A listed game skips the creation: JoinSelected copies it into the pending game and
 * sends the join, with a password from its own window where one is asked for. Requests are
 * answered later, so the busy state set before a request is cleared here only when sending fails.
 */
#include "online/games/game_entry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/lobby/lobby_screen.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"

namespace online {

namespace {

constexpr int32_t EntryCancelButton = 4;
constexpr int32_t CreateButton = 5;
constexpr int32_t RaiseButton = 11;
constexpr int32_t LowerButton = 12;
constexpr int32_t CreateEntries = 3024;
constexpr int32_t EntryNameEntry = 0;
constexpr int32_t PasswordEntry = 1;
constexpr int32_t ValueLabels = 12003;
constexpr int32_t EntryPasswordField = 3019;
constexpr int32_t PasswordOk = 299;
constexpr int32_t PasswordCancel = 300;
constexpr int32_t EntryWaitCursor = 5;
constexpr uint16_t DefaultPlayerLimit = 4;

// Both ids are written even when the result is false; the result says whether a lobby is set,
// which needs just one of the ids to differ from zero.
bool EntryLobbyIds(uint32_t* groupId1, uint32_t* groupId2) {
    const LobbyEntry& lobby = GetCurrentLobby();
    *groupId1 = lobby.groupId1;
    *groupId2 = lobby.groupId2;
    return lobby.groupId1 != 0 || lobby.groupId2 != 0;
}

// The default links to the lobby screen. SetLobbyScreenLinks can put another set in their place,
// possibly with gaps, so callers test each pointer before using it.
LobbyScreenLinks LobbyScreenOperations() {
    LobbyScreenLinks links;
    links.getCurrentLobby = EntryLobbyIds;
    links.refreshLobbyScreen = RefreshLobbyScreen;
    links.leaveLobby = LeaveLobby;
    links.addLobbyChatLine = AddLobbyChatLine;
    links.joinLobbyChannel = JoinLobbyChannel;
    links.leaveLobbyChannel = LeaveLobbyChannel;
    links.firstShownGameRow = GetGamesTop;
    return links;
}

// The values are what the arrows change, and ShowCreateGameValues copies them into the pending
// game. The typed password belongs to the password window and is separate from pending.password,
// which goes with a created game.
struct GameEntryState {
    PendingGame pending;
    GameEntry current;
    bool host = false;
    CreateGameValues values;
    ArrowRepeat repeat;
    char typedPassword[64] = {};
    LobbyScreenLinks links = LobbyScreenOperations();
};

// The one state object, built at first use and shared by both windows and the accessors below.
// References to its members stay valid until the program ends.
GameEntryState& EntryState() {
    static GameEntryState state;
    return state;
}

InterfaceSystem* EntryUi() {
    return GetInterfaceSystem();
}

void EntryEnable(int32_t w, int32_t c, int32_t i, bool on) {
    if (InterfaceSystem* ui = EntryUi())
        ui->SetControlState(w, c, i, on ? state::Normal : state::Disabled);
}

void EntryShowWaitCursor() {
    if (Display* display = GetDisplay()) display->SetMouseCursor(EntryWaitCursor);
}

// Copies a text into a fixed field, cut to `limit` characters and terminated.
template <size_t N>
void EntryCopyCut(char (&field)[N], const char* text, size_t limit) {
    // The count is the smallest of the text's length, the limit and N - 1, so at least one zero
    // byte follows the text. With a field of 8 and a limit of 5, "abcdefg" is stored as "abcde"
    // and three zeros. Null gives an empty field.
    const size_t n = text ? std::min({std::strlen(text), limit, N - 1}) : 0;
    if (n) std::memcpy(field, text, n);
    std::memset(field + n, 0, N - n);
}

// The level is read as a signed number and then clamped, so a negative value in the record counts
// as LowestHeroLevel and not as a huge level.
uint16_t CurrentHeroLevel() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const auto level = static_cast<int16_t>(tess::bytes::LoadU16(hero.data() + hero_offset::Level));
    return static_cast<uint16_t>(std::clamp<int>(level, LowestHeroLevel, HighestHeroLevel));
}

std::string EntryText(int32_t w, int32_t c, int32_t i) {
    InterfaceSystem* ui = EntryUi();
    const char* t = ui ? ui->GetControlText(w, c, i) : nullptr;
    // A missing interface or a null text becomes an empty string, since a std::string must not be
    // built from null.
    return t ? t : "";
}

// Keeps what the player typed in a pending field, cutting the entry itself when it grew too long.
template <size_t N>
void TakeEntry(char (&field)[N], int32_t instance, size_t limit) {
    std::string text = EntryText(CreateGameWindow, CreateEntries, instance);
    if (text.size() >= limit) {
        text.resize(limit);
        if (InterfaceSystem* ui = EntryUi())
            ui->SetEditText(CreateGameWindow, CreateEntries, instance, text.c_str());
    }
    EntryCopyCut(field, text.c_str(), limit);
}

// With defaults set, the pending game is emptied, name and password included, and both entries are
// blanked to match. In either case the three values are then copied into the pending game, so a
// request sent later carries what the labels show.
void ShowCreateGameValues(bool defaults) {
    GameEntryState& s = EntryState();
    InterfaceSystem* ui = EntryUi();
    if (defaults) {
        s.pending = PendingGame{};
        s.pending.playerLimit = DefaultPlayerLimit;
        s.values = CreateGameValues{};
        if (ui) {
            ui->SetEditMasked(CreateGameWindow, CreateEntries, PasswordEntry, 1);
            ui->SetEditText(CreateGameWindow, CreateEntries, EntryNameEntry, "");
            ui->SetEditText(CreateGameWindow, CreateEntries, PasswordEntry, "");
        }
    }
    s.pending.playerLimit = s.values.playerLimit;
    s.pending.lowestLevel = s.values.lowestLevel;
    s.pending.highestLevel = s.values.highestLevel;
    // The pending game has been brought up to date by now, so a missing interface only costs the
    // display.
    if (!ui) return;
    // The order is that of the label instances and of the arrow pairs in ArrowValue: player limit,
    // lowest level, highest level.
    const uint16_t shown[3] = {s.values.playerLimit, s.values.lowestLevel, s.values.highestLevel};
    for (int32_t i = 0; i < 3; ++i) {
        ui->SetControlText(CreateGameWindow, ValueLabels, i, std::to_string(shown[i]).c_str());
        ui->SetLabelAlignment(CreateGameWindow, ValueLabels, i, 1);
    }
}

void RefreshCreateGameButtons() {
    const GameEntryState& s = EntryState();
    const CreateGameValues& v = s.values;
    EntryEnable(CreateGameWindow, EntryCancelButton, 0, true);
    // Create is enabled only when the game has a name; the password may stay empty.
    EntryEnable(CreateGameWindow, CreateButton, 0, s.pending.name[0] != '\0');
    // The buttons look enabled within the plain bounds; the hero's level is checked on the step.
    EntryEnable(CreateGameWindow, RaiseButton, 0, v.playerLimit < HighestPlayerLimit);
    EntryEnable(CreateGameWindow, LowerButton, 0, v.playerLimit >= 3);
    EntryEnable(CreateGameWindow, RaiseButton, 1, v.lowestLevel < v.highestLevel);
    EntryEnable(CreateGameWindow, LowerButton, 1, v.lowestLevel >= 2);
    EntryEnable(CreateGameWindow, RaiseButton, 2, v.highestLevel < HighestHeroLevel);
    EntryEnable(CreateGameWindow, LowerButton, 2, v.highestLevel > v.lowestLevel);
}

// Shows the outcome of an arrow, with a click sound only if a value changed. The buttons are
// refreshed each time because a step can bring another value to its bound.
void ShowArrowStep(bool stepped) {
    if (stepped) PlayClickSound();
    ShowCreateGameValues(false);
    RefreshCreateGameButtons();
}

// The pending game is not touched, so SendCreateGame can still read it after the window has gone.
void CloseCreateWindow() {
    if (InterfaceSystem* ui = EntryUi()) ui->CloseWindow(CreateGameWindow);
    if (const LobbyScreenLinks& l = EntryState().links; l.refreshLobbyScreen)
        l.refreshLobbyScreen();
}

// OK needs a typed password, the same rule that the handler applies to Enter.
void RefreshGamePasswordButtons() {
    EntryEnable(GamePasswordWindow, PasswordOk, 0, EntryState().typedPassword[0] != '\0');
    EntryEnable(GamePasswordWindow, PasswordCancel, 0, true);
}

// The join of the selected game (steps shared by the plain and the password join).
void JoinSelected(const char* password, bool setCurrent) {
    const GameEntry* game = GetShownGameAt(GetSelectedGameIndex());
    // The selection may no longer point at a listed game; nothing has been changed or sent at this
    // point.
    if (!game) return;
    SetOnlineBusy(true);
    PendingGame p;
    EntryCopyCut(p.name, game->name, sizeof p.name - 1);
    p.playerLimit = game->playerLimit;
    p.players = game->players;
    p.lowestLevel = game->lowestLevel;
    p.highestLevel = game->highestLevel;
    p.groupId1 = game->groupId1;
    p.groupId2 = game->groupId2;
    SetPendingGame(p);
    if (setCurrent) SetCurrentGame(*game);
    // The expected answer is noted before the request goes out and forgotten again if sending
    // fails, so that no later answer is taken for this join.
    AwaitGameAnswer(GameAnswer::Join);
    if (!GetGameRequests().joinRoom(p.groupId1, p.groupId2, password, 0, GameVersionText,
                                    JoinFieldMask)) {
        ForgetGameAnswer();
        StopOnlineService();
        ShowOnlineMessageBox(false, 16);
        SetOnlineBusy(false);
    }
}

}  // namespace

// The block is six bytes: highest level at 0, lowest level at 2, password mark at 4 and spare at
// 5. DecodeGameSettings reads the same places, so the two must change together.
void EncodeGameSettings(const GameSettingsBlock& block, uint8_t out[GameSettingsBlockSize]) {
    tess::bytes::StoreU16(out, block.highestLevel);
    tess::bytes::StoreU16(out + 2, block.lowestLevel);
    out[4] = block.hasPassword;
    out[5] = block.spare;
}

GameSettingsBlock DecodeGameSettings(const uint8_t in[GameSettingsBlockSize]) {
    GameSettingsBlock block;
    block.highestLevel = tess::bytes::LoadU16(in);
    block.lowestLevel = tess::bytes::LoadU16(in + 2);
    // Another client's byte is brought down to 0 or 1, so a mark of 7 reads as 1.
    block.hasPassword = in[4] ? 1 : 0;
    block.spare = in[5];
    return block;
}

void GetPendingGame(PendingGame* out) {
    if (out) *out = EntryState().pending;
}

// The whole record is copied, so the last byte of each text is set to zero afterwards, whatever
// the caller filled in.
void SetPendingGame(const PendingGame& game) {
    PendingGame& p = EntryState().pending;
    p = game;
    p.name[sizeof p.name - 1] = '\0';
    p.password[sizeof p.password - 1] = '\0';
}

void SetCurrentGame(const GameEntry& game) {
    GameEntry& c = EntryState().current;
    c = game;
    c.name[sizeof c.name - 1] = '\0';
    c.firstAddress[sizeof c.firstAddress - 1] = '\0';
    c.secondAddress[sizeof c.secondAddress - 1] = '\0';
}

const GameEntry& GetCurrentGame() {
    return EntryState().current;
}

// Gives direct write access to the current game. The closing zeros that SetCurrentGame sets are
// not applied here, so a caller must terminate the texts it writes.
GameEntry& CurrentGameForUpdate() {
    return EntryState().current;
}

// Builds the current game from the player's own settings, as there is no list record to copy. Only
// the fact that a password exists is carried over, not its text, and the player himself counts as
// the first player.
void SetCurrentGameFromPending(const PendingGame& pending) {
    GameEntry& c = EntryState().current;
    c = GameEntry{};
    c.hasPassword = pending.password[0] != '\0' ? 1 : 0;
    EntryCopyCut(c.name, pending.name, sizeof c.name - 1);
    c.playerLimit = pending.playerLimit;
    c.lowestLevel = pending.lowestLevel;
    c.highestLevel = pending.highestLevel;
    c.players = 1;
    c.inProgress = 0;
    c.groupId1 = pending.groupId1;
    c.groupId2 = pending.groupId2;
    c.latency = GameLatencyNotMeasured;
}

void SetGameHost(bool host) {
    EntryState().host = host;
}

bool IsGameHost() {
    return EntryState().host;
}

// An arrow number is twice the value's place, plus one for lowering: 0 and 1 are the player limit,
// 2 and 3 the lowest level, 4 and 5 the highest level.
uint16_t& ArrowValue(CreateGameValues& v, int arrow) {
    switch (arrow / 2) {
        case 0:
            return v.playerLimit;
        case 1:
            return v.lowestLevel;
        default:
            return v.highestLevel;
    }
}

// The level bounds stop at the hero's own level, so that the arrows do not shut the creator out of
// his game. For a hero of level 10 and a range of 5 to 20, the lowest level can rise to 10 and the
// highest can fall to 10. The two bounds also cannot cross each other.
bool CanStepArrow(const CreateGameValues& v, int arrow, uint16_t heroLevel) {
    switch (arrow) {
        case 0:
            return v.playerLimit < HighestPlayerLimit;
        case 1:
            return v.playerLimit > LowestPlayerLimit;
        case 2:
            return v.lowestLevel < std::min(heroLevel, v.highestLevel);
        case 3:
            return v.lowestLevel > LowestHeroLevel;
        case 4:
            return v.highestLevel < HighestHeroLevel;
        case 5:
            return v.highestLevel > std::max(heroLevel, v.lowestLevel);
        default:
            return false;
    }
}

// A refused step leaves the values as they were and returns false.
bool StepArrow(CreateGameValues& values, int arrow, uint16_t heroLevel) {
    if (!CanStepArrow(values, arrow, heroLevel)) return false;
    uint16_t& value = ArrowValue(values, arrow);
    value = static_cast<uint16_t>(arrow % 2 == 0 ? value + 1 : value - 1);
    return true;
}

// The arrow is noted as held even when the first step is refused. The value is taken before that
// step, so the distance that speeds up the repeat includes it.
bool PressArrow(ArrowRepeat& repeat, CreateGameValues& values, int arrow, uint16_t heroLevel) {
    repeat.heldArrow = arrow;
    repeat.counter = 0;
    repeat.valueAtPress = ArrowValue(values, arrow);
    return StepArrow(values, arrow, heroLevel);
}

// Steps the held arrow once the counter has passed 4, then restarts the counter higher the further
// the value has moved since the press. From 0 the next step comes on the sixth tick, from 4 on the
// second. A player limit of 4 raised to 7 has moved 3, so the counter restarts at 1 and the next
// step comes on the fifth tick.
bool TickArrowRepeat(ArrowRepeat& repeat, CreateGameValues& values, uint16_t heroLevel) {
    const uint16_t old = repeat.counter++;
    if (old <= 4 || repeat.heldArrow < 0) return false;
    repeat.counter = 0;
    const bool stepped = StepArrow(values, repeat.heldArrow, heroLevel);
    // Both numbers are widened to int before the subtraction, and the absolute value serves
    // raising and lowering alike.
    const int d = std::abs(static_cast<int>(repeat.valueAtPress) -
                           static_cast<int>(ArrowValue(values, repeat.heldArrow)));
    repeat.counter = d >= 9 ? 4 : d >= 7 ? 3 : d >= 5 ? 2 : d >= 3 ? 1 : 0;
    return stepped;
}

// A repeat left from an earlier use is dropped first, and the defaults are set only once the
// window is open, as they write to its entries.
void OpenCreateGameWindow() {
    GameEntryState& s = EntryState();
    s.repeat = ArrowRepeat{};
    InterfaceSystem* ui = EntryUi();
    if (!ui || !ui->OpenWindow(CreateGameWindow, 207, 95, 25000, CreateGameHandler)) return;
    ui->MakeTopWindowModal();
    ShowCreateGameValues(true);
    RefreshCreateGameButtons();
    ui->SetEditState(CreateGameWindow, CreateEntries, EntryNameEntry, state::Normal);
    ui->SetEditState(CreateGameWindow, CreateEntries, PasswordEntry, state::Normal);
    ui->SetEditFocus(CreateGameWindow, CreateEntries, EntryNameEntry, 1);
}

int32_t CreateGameHandler(InterfaceEvent* event) {
    if (!event) return 0;
    GameEntryState& s = EntryState();
    InterfaceSystem* ui = EntryUi();
    switch (event->code) {
        case ev::Press:
            if (event->controlId != RaiseButton && event->controlId != LowerButton) return 0;
            if (event->instance < 0 || event->instance > 2) return 0;
            {
                // The lower button of instance 1 gives 1 * 2 + 1 = 3, the arrow that lowers the
                // lowest level.
                const int arrow = event->instance * 2 + (event->controlId == LowerButton ? 1 : 0);
                ShowArrowStep(PressArrow(s.repeat, s.values, arrow, CurrentHeroLevel()));
            }
            return 1;
        case ev::Tick:
            if (s.repeat.heldArrow >= 0) {
                // The counter is read before the tick, which resets it. A value above 4 means that
                // a step was due, so the display is refreshed even if the step was refused at a
                // bound.
                const uint16_t counter = s.repeat.counter;
                const bool stepped = TickArrowRepeat(s.repeat, s.values, CurrentHeroLevel());
                if (stepped || counter > 4) ShowArrowStep(stepped);
            }
            return 0;
        case ev::LeftUp:
            // Letting go of the button ends the repeat wherever the pointer is; -1 stands for no
            // held arrow.
            s.repeat.heldArrow = -1;
            return 0;
        case ev::Click:
            s.repeat.heldArrow = -1;
            if (event->controlId == EntryCancelButton) {
                PlayClickSound();
                CloseCreateWindow();
                return 1;
            }
            if (event->controlId == CreateButton) {
                PlayClickSound();
                // The window can close first because the request is built from the pending game,
                // which was kept up to date with each key, and not from the entries.
                CloseCreateWindow();
                SendCreateGame();
                return 1;
            }
            return 0;
        case ev::EntryKey:
            if (event->controlId != CreateEntries) return 0;
            if (event->instance == EntryNameEntry) {
                // The entry is copied on every key, Enter and Tab included, so the pending name is
                // current before the focus moves on.
                TakeEntry(s.pending.name, EntryNameEntry, PendingNameLimit);
                if (event->value == key::Enter || event->value == key::Tab) {
                    PlayClickSound();
                    if (ui) ui->SetEditFocus(CreateGameWindow, CreateEntries, PasswordEntry, 1);
                } else {
                    RefreshCreateGameButtons();
                }
                return 1;
            }
            if (event->instance == PasswordEntry) {
                TakeEntry(s.pending.password, PasswordEntry, PendingPasswordLimit);
                if (event->value == key::Enter) {
                    // A game needs a name: Enter without one only moves back to the name.
                    PlayClickSound();
                    if (s.pending.name[0] == '\0') {
                        if (ui)
                            ui->SetEditFocus(CreateGameWindow, CreateEntries, EntryNameEntry, 1);
                        return 1;
                    }
                    CloseCreateWindow();
                    SendCreateGame();
                } else if (event->value == key::Tab) {
                    PlayClickSound();
                    if (ui) ui->SetEditFocus(CreateGameWindow, CreateEntries, EntryNameEntry, 1);
                } else {
                    RefreshCreateGameButtons();
                }
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

// Sends the pending game to the current lobby. The level range and the password mark travel in the
// settings block, which other players' lists decode in OnGameRecord, while the password itself
// goes as a separate argument.
void SendCreateGame() {
    GameEntryState& s = EntryState();
    SetOnlineBusy(true);
    GameSettingsBlock block;
    block.highestLevel = s.pending.highestLevel;
    block.lowestLevel = s.pending.lowestLevel;
    block.hasPassword = s.pending.password[0] != '\0' ? 1 : 0;
    uint8_t data[GameSettingsBlockSize];
    EncodeGameSettings(block, data);
    uint32_t lobby1 = 0, lobby2 = 0;
    const bool inLobby = s.links.getCurrentLobby && s.links.getCurrentLobby(&lobby1, &lobby2);
    AwaitGameAnswer(GameAnswer::Creation);
    // With no lobby the request is not sent at all, and both cases share the same clean-up and
    // message.
    if (!inLobby ||
        !GetGameRequests().createRoom(lobby1, lobby2, s.pending.name, GetCurrentGameId(), 2,
                                      s.pending.playerLimit, 0, data, GameSettingsBlockSize,
                                      s.pending.password, GameVersionText, GameVersionText)) {
        ForgetGameAnswer();
        SetOnlineBusy(false);
        ShowOnlineMessageBox(false, 15);
    }
}

// Step 0 follows a creation answer and joins the new room with the ids and password of the pending
// game. Other steps follow a join answer and open the room.
void ContinueGameEntry(int step) {
    GameEntryState& s = EntryState();
    if (step == 0) {
        SetOnlineBusy(true);
        AwaitGameAnswer(GameAnswer::Join);
        if (!GetGameRequests().joinRoom(s.pending.groupId1, s.pending.groupId2, s.pending.password,
                                        0, GameVersionText, JoinFieldMask)) {
            ForgetGameAnswer();
            SetOnlineBusy(false);
            ShowOnlineMessageBox(false, 16);
        }
        SetCurrentGameFromPending(s.pending);
        return;
    }
    // The lobby channel is left before the game channel is joined, and without a chat registration
    // the room opens with no channel change.
    if (IsChatRegistered()) {
        if (s.links.leaveLobbyChannel) s.links.leaveLobbyChannel();
        JoinGameChannel();
    }
    OpenGameRoom(IsGameHost());
}

void JoinSelectedGame() {
    JoinSelected("", true);
}

void OpenGamePasswordWindow() {
    GameEntryState& s = EntryState();
    // The password of an earlier attempt is wiped before the window opens, so the OK button starts
    // disabled.
    std::memset(s.typedPassword, 0, sizeof s.typedPassword);
    InterfaceSystem* ui = EntryUi();
    if (!ui || !ui->OpenWindow(GamePasswordWindow, 137, 55, 24000, GamePasswordHandler)) return;
    ui->MakeTopWindowModal();
    ui->SetEditState(GamePasswordWindow, EntryPasswordField, 0, state::Normal);
    ui->SetEditText(GamePasswordWindow, EntryPasswordField, 0, "");
    ui->SetEditMasked(GamePasswordWindow, EntryPasswordField, 0, 1);
    ui->SetEditFocus(GamePasswordWindow, EntryPasswordField, 0, 1);
    RefreshGamePasswordButtons();
}

int32_t GamePasswordHandler(InterfaceEvent* event) {
    if (!event) return 0;
    GameEntryState& s = EntryState();
    InterfaceSystem* ui = EntryUi();
    // Shared by Enter and the OK button. Closing the window first does no harm, because the join
    // reads the stored copy of the password and not the entry.
    auto join = [&] {
        EntryShowWaitCursor();
        PlayClickSound();
        if (ui) ui->CloseWindow(GamePasswordWindow);
        JoinSelectedGameWithPassword();
    };
    if (event->code == ev::EntryKey && event->controlId == EntryPasswordField) {
        EntryCopyCut(s.typedPassword, EntryText(GamePasswordWindow, EntryPasswordField, 0).c_str(),
                     sizeof s.typedPassword - 1);
        // Enter on an empty entry does not join; it only refreshes the buttons, and the window
        // stays open.
        if (event->value == key::Enter && s.typedPassword[0] != '\0') {
            join();
        } else {
            RefreshGamePasswordButtons();
        }
        return 1;
    }
    if (event->code != ev::Click) return 0;
    if (event->controlId == PasswordOk) {
        join();
        return 1;
    }
    if (event->controlId == PasswordCancel) {
        PlayClickSound();
        if (ui) ui->CloseWindow(GamePasswordWindow);
        return 1;
    }
    return 0;
}

void JoinSelectedGameWithPassword() {
    JoinSelected(EntryState().typedPassword, false);
}

// The set is copied, so the caller's object need not outlive the call. Null brings back the lobby
// screen's own functions.
void SetLobbyScreenLinks(const LobbyScreenLinks* links) {
    EntryState().links = links ? *links : LobbyScreenOperations();
}

const LobbyScreenLinks& GetLobbyScreenLinks() {
    return EntryState().links;
}

}  // namespace online
