/*
 * Leads the player from the choice of a connection to the set-up of a hosted or joined game.
 * EnterMultiplayerSetup opens the connection screen; windows over it ask for host or join, then
 * for a game name, or for an address and a game from a list, and one handler opens the window of
 * the next. Their answers collect in the info of MultiplayerScreensState, which EnterGameSetup
 * finally receives, while texts to remember go into the MPOptions record. While such a window is
 * up, connectionEnabled is 0 and the connection screen ignores events. The online service leaves
 * this path for its own login.
 */
#include "frontend/multiplayer/multiplayer_screens.h"

#include <strings.h>

#include <cstring>

#include "audio/sound/sound_sets.h"
#include "dialogs/help/screen_help.h"
#include "frame/settings/rankings.h"
#include "frame/texts/text_format.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/mp_options.h"
#include "frontend/online_links.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "interface/interface_system.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t Continue = 311;
constexpr int32_t Back = 310;
constexpr int32_t HostButton = 234;
constexpr int32_t JoinButton = 233;
constexpr int32_t FirstChoice = 235;
constexpr int32_t Help = 12033;
constexpr int32_t MultiCancel = 4;
constexpr int32_t MultiOk = 5;
// The online message box's texts for a failure of the local network connection.
constexpr int32_t LanConnectFailedMessage = 60;
constexpr int32_t LanJoinFailedMessage = 61;
constexpr int32_t Entry = 3020;
constexpr int32_t Label = 12043;
constexpr int32_t List = 9001;
constexpr int32_t ListScroll = 6010;
constexpr int32_t ConnectionHelpScreen = 11;
constexpr size_t HeroIdentityOffset = 5266;
// Turns the stored choice, which is also the radio button's number, into the connection kind used
// by the session: modem 0 becomes 1, IPX 1 becomes 2, TCP/IP 2 becomes 3. The tests on
// connectionKind below use these kinds, not the choices.
constexpr uint16_t KindOfChoice[] = {1, 2, 3, ConnectionOnline};
// The glowing buttons: Continue (index 0) and Back (1), each a still picture over a strip of
// frames 132 pixels apart.
constexpr PageButtonLook ButtonLooks[] = {{Continue, 21391, 21392, 132}, {Back, 21393, 21394, 132}};

InterfaceSystem* MultiUi() {
    return GetInterfaceSystem();
}

// A missing interface or text gives an empty string, as a std::string must not be built from a
// null pointer.
std::string MultiText(int32_t group, int32_t n) {
    InterfaceSystem* ui = MultiUi();
    const char* t = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return t ? t : "";
}

// Reaches instance 0 only. The four connection choices carry instances 0 to 3 and are therefore
// enabled directly in EnterMultiplayerSetup.
void MultiEnable(int32_t w, int32_t c, bool on) {
    if (InterfaceSystem* ui = MultiUi())
        ui->SetControlState(w, c, 0, on ? state::Normal : state::Disabled);
}

std::string EntryText(int32_t w) {
    InterfaceSystem* ui = MultiUi();
    const char* t = ui ? ui->GetControlText(w, Entry, 0) : nullptr;
    return t ? t : "";
}

void SetLabel(int32_t w, int32_t c, const std::string& text) {
    if (InterfaceSystem* ui = MultiUi()) {
        ui->SetControlText(w, c, 0, text.c_str());
        ui->SetLabelAlignment(w, c, 0, 1);
    }
}

// Back at the connection screen after a failure of the local network: its message names the
// local network connection, not the online service (whose failures share the screen).
void EnterAfterLanFailure(bool join) {
    // Called with zeros so that the screen does not show its own failure messages; the message box
    // then opens over the finished screen.
    EnterMultiplayerSetup(0, 0);
    ShowOnlineMessageBox(join ? LanJoinFailedMessage : LanConnectFailedMessage);
}

// The old screen and session are closed before the connection screen is opened again. If both
// flags are set, the join message is the one shown.
void BackToConnection(uint8_t connectFailed, uint8_t joinFailed) {
    CloseConnectionScreen();
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
    if (connectFailed || joinFailed) {
        EnterAfterLanFailure(joinFailed != 0);
    } else {
        EnterMultiplayerSetup(0, 0);
    }
}

// InitNetConnection's outcome is asked for afterwards through IsConnectionInitialised. Hosts and
// IPX pass an empty address; joining by TCP/IP or modem passes what the player typed.
bool InitConnection(uint16_t kind, const std::string& address) {
    NetSession* session = GetNetSession();
    if (!session) return false;
    NetConnectionRecord record;
    record.providerKind = kind;
    record.address = address;
    session->InitNetConnection(&record, 0);
    return session->IsConnectionInitialised();
}

void OpenHostNameEntry() {
    SetConnectionScreenEnabled(0);
    InterfaceSystem* ui = MultiUi();
    if (!ui) return;
    ui->OpenWindow(HostNameWindow, 219, 173, 20000, HostNameHandler);
    MultiEnable(HostNameWindow, MultiCancel, true);
    const std::string& name = GetMPOptions().hostGameName;
    ui->SetEditState(HostNameWindow, Entry, 0, state::Normal);
    ui->SetEditText(HostNameWindow, Entry, 0, name.c_str());
    ui->SetEditFocus(HostNameWindow, Entry, 0, 1);
    // The remembered text is selected: typing replaces it, Enter or OK keeps it.
    ui->SelectEditText(HostNameWindow, Entry, 0);
    SetLabel(HostNameWindow, Label, MultiText(193, 4));
    // The same test as in HostNameHandler: a name must not be empty or begin with a space. A
    // remembered name that passes can be confirmed at once.
    MultiEnable(HostNameWindow, MultiOk, !name.empty() && name[0] != ' ');
}

void OpenJoinAddressEntry() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    SetConnectionScreenEnabled(0);
    InterfaceSystem* ui = MultiUi();
    if (!ui) return;
    ui->OpenWindow(JoinAddressWindow, 219, 173, 20000, JoinAddressHandler);
    MultiEnable(JoinAddressWindow, MultiCancel, true);
    // Only kinds 1 and 3 get here: IPX goes straight to the games list and the online service
    // never opens the host or join window. What is not TCP/IP is thus a modem and asks for the
    // phone number.
    const bool tcp = s.info.connectionKind == 3;
    const std::string& text = tcp ? GetMPOptions().tcpAddress : GetMPOptions().phoneNumber;
    ui->SetEditState(JoinAddressWindow, Entry, 0, state::Normal);
    ui->SetEditText(JoinAddressWindow, Entry, 0, text.c_str());
    ui->SetEditFocus(JoinAddressWindow, Entry, 0, 1);
    ui->SelectEditText(JoinAddressWindow, Entry, 0);
    SetLabel(JoinAddressWindow, Label, MultiText(193, tcp ? 5 : 6));
    MultiEnable(JoinAddressWindow, MultiOk, !text.empty());
}

// Needs a connection that InitConnection has set up. OK stays disabled until a game with a free
// place is selected.
void OpenSessionList() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    s.foundCount = 0;
    if (InterfaceSystem* ui = MultiUi()) {
        ui->OpenWindow(SessionListWindow, 207, 95, 20000, SessionListHandler);
        MultiEnable(SessionListWindow, MultiCancel, true);
        MultiEnable(SessionListWindow, MultiOk, false);
        ui->SetListState(SessionListWindow, List, 0, state::Normal);
        ui->ClearList(SessionListWindow, List, 0);
        SetLabel(SessionListWindow, Label, MultiText(193, 3));
    }
    // Comes after the window is opened, because OnSessionFound adds rows only to an open window.
    RefreshSessionList();
}

void OpenHostOrJoin() {
    if (InterfaceSystem* ui = MultiUi()) {
        ui->OpenWindow(HostOrJoinWindow, 219, 173, 20000, HostOrJoinHandler);
        for (int32_t c : {MultiCancel, JoinButton, HostButton})
            MultiEnable(HostOrJoinWindow, c, true);
    }
}

void Continue_() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    PlayClickSound();
    if (s.info.connectionKind == ConnectionOnline) {
        // The online path opens no further window of this screen, so the choice is stored now. The
        // other kinds store it at a later confirmation.
        WriteMPOptions();
        OpenOnlineLogin();
        return;
    }
    SetConnectionScreenEnabled(0);
    OpenHostOrJoin();
}

// The join address confirmed: the games list opens for it.
void ConfirmJoinAddress() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    // Read before the window is closed, since the entry belongs to it.
    const std::string text = EntryText(JoinAddressWindow);
    // Cut to 31 characters, which leaves one byte of the 32-byte field for the terminator.
    if (s.info.connectionKind == 3) GetMPOptions().tcpAddress = text.substr(0, 31);
    if (s.info.connectionKind == 1) GetMPOptions().phoneNumber = text.substr(0, 31);
    if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(JoinAddressWindow);
    // On failure the new address is not written. The connection screen then reads the options file
    // again, so a text stored there earlier replaces the one just typed.
    if (!InitConnection(s.info.connectionKind, text)) {
        BackToConnection(1, 0);
        return;
    }
    OpenSessionList();
    WriteMPOptions();
}

// The game name confirmed: the set-up opens as host.
void ConfirmHostName(bool byEnter) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    const std::string text = EntryText(HostNameWindow);
    // The session may use 32 characters, the options field 31: from a name of 40, the game gets
    // the first 32 and the file the first 31.
    s.info.sessionName = text.substr(0, 32);
    GetMPOptions().hostGameName = text.substr(0, 31);
    // Written before the connection is tried, so the name survives a failure, after which the
    // options are read from the file again.
    WriteMPOptions();
    if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(HostNameWindow);
    s.info.host = 1;
    if (!InitConnection(s.info.connectionKind, "")) {
        BackToConnection(1, 0);
        return;
    }
    CloseConnectionScreen();
    // On success the set-up screen has taken over. Otherwise whatever it opened is taken down,
    // first the slot panels, then the set-up, then the session, before another screen is shown.
    if (EnterGameSetup(s.info, &GetCurrentHeroRecord(), false)) return;
    CloseSlotPanels();
    CloseGameSetup();
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
    // A modem game confirmed with Enter falls back to the main menu; every other failure here
    // returns to the connection screen with the local network message.
    if (byEnter && s.info.connectionKind == 1) {
        EnterMainMenu();
    } else {
        EnterAfterLanFailure(false);
    }
}

// Builds a row such as "Arena (2/6)". The name's length is bounded by its array, because a name
// that fills it need not have a terminator.
std::string RowText(const SessionListEntry& e) {
    return FormatText("%s (%d/%d)", {TextArg(std::string(e.name, strnlen(e.name, sizeof e.name))),
                                     TextArg(static_cast<int>(e.currentPlayers)),
                                     TextArg(static_cast<int>(e.maxPlayers))});
}

}  // namespace

MultiplayerScreensState& GetMultiplayerScreensState() {
    static MultiplayerScreensState state;
    return state;
}

// Keeps the name together with the number at HeroIdentityOffset. ReloadStoredHero needs both to
// tell whether the current hero record is still the same hero.
void StoreLocalHeroIdentity(const HeroRecordBytes& hero) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    tess::bytes::ByteReader r(hero.data() + HeroNameOffset, hero_offset::NameSize, "hero");
    s.heroName = r.Text(hero_offset::NameSize, "name");
    s.heroIdentity = tess::bytes::LoadU32(hero.data() + HeroIdentityOffset);
}

// Makes the remembered hero current again if another has taken its place. The name, compared
// without regard to case, and the identity number must both match for the record to be left alone;
// otherwise the hero is looked up by name in a freshly loaded roster. A hero not found there
// leaves the current record as it is.
void ReloadStoredHero() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (s.heroName.empty()) return;
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    tess::bytes::ByteReader r(hero.data() + HeroNameOffset, hero_offset::NameSize, "hero");
    const std::string current = r.Text(hero_offset::NameSize, "name");
    if (strcasecmp(current.c_str(), s.heroName.c_str()) == 0 &&
        tess::bytes::LoadU32(hero.data() + HeroIdentityOffset) == s.heroIdentity) {
        return;
    }
    LoadHeroRoster();
    HeroRecord stored;
    if (CopyRosterHeroByName(s.heroName, stored)) {
        const std::vector<uint8_t> bytes = HeroRecordToBytes(stored);
        // The current record has a fixed size, so only a conversion of exactly that length may be
        // copied over it.
        if (bytes.size() == HeroRecordSize) {
            std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
        }
    }
}

void CloseConnectionScreen() {
    // Ended while the window is still open, as the highlight acts on that window's controls.
    GetMultiplayerScreensState().buttons.EndHighlight();
    if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(ConnectionWindow);
}

void SetConnectionScreenEnabled(uint8_t flag) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    s.connectionEnabled = flag;
    // Enabling needs nothing more: the next hover sets the highlight again.
    if (flag || s.buttons.highlighted < 0) return;
    // As when the pointer leaves the buttons: the window opened over the screen now takes it.
    s.buttons.EndHighlight();
    SetLabel(ConnectionWindow, Help, "");
}

// Hero and options are brought up to date first, because the rankings and the preselected
// connection depend on them. False means the window could not be opened, and then neither a
// message nor the help is shown.
bool EnterMultiplayerSetup(int showConnectFailed, int showJoinFailed) {
    ReloadStoredHero();
    ReadMPOptions();
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    // A new set of buttons starts without the highlight an earlier visit may have left.
    s.buttons = PageButtons(ConnectionWindow, ButtonLooks, 2);
    LoadGlobalRankings(s.heroName);
    // A new hero's creation fades the screen out before it comes here: the connection screen
    // brings the picture back, or the player faces a black screen that takes no input.
    if (Display* d = GetDisplay()) d->SetBlackout(0);
    s.connectionEnabled = 1;
    const uint16_t choice = GetMPOptions().connectionChoice;
    // A fresh record drops the name, game and host flag of an earlier attempt.
    s.info = SetupSessionInfo{};
    // A stored choice of 2 gives kind 3. A value above 3 is not looked up in the table: it gives
    // kind 2, and no radio button is selected below.
    s.info.connectionKind = choice < 4 ? KindOfChoice[choice] : 2;
    InterfaceSystem* ui = MultiUi();
    if (!ui || !ui->OpenWindow(ConnectionWindow, 0, 0, 10000, ConnectionScreenHandler)) {
        return false;
    }
    {
        for (int32_t c : {Back, Continue}) MultiEnable(ConnectionWindow, c, true);
        // The four choices are controls 235-238, instances 0-3 of option group 0.
        for (int32_t i = 0; i < 4; ++i) {
            ui->SetControlState(ConnectionWindow, FirstChoice + i, i, state::Normal);
        }
        SetLabel(ConnectionWindow, Help, "");
        if (choice < 4) ui->SelectRadioButton(ConnectionWindow, 0, choice);
    }
    if (showConnectFailed) ShowOnlineMessageBox(1);
    if (showJoinFailed) ShowOnlineMessageBox(27);
    NetSleep(100);
    ShowScreenHelp(ConnectionHelpScreen, 0);
    return true;
}

// Returns 0 for everything while the screen is disabled, so a click cannot start a second path
// under an open window.
int32_t ConnectionScreenHandler(InterfaceEvent* event) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (!event || !s.connectionEnabled) return 0;
    switch (event->code) {
        case ev::Key:
            if (event->controlId == 266) ShowScreenHelp(ConnectionHelpScreen, 1);
            return 1;
        case ev::Hover:
            if (event->controlId == Continue || event->controlId == Back) {
                // The index follows ButtonLooks and also picks the help text: 0 for Continue, 1
                // for Back. The text is set only when MoveHighlight reports a change.
                const int32_t index = event->controlId == Continue ? 0 : 1;
                if (s.buttons.MoveHighlight(
                        index, index == 0 ? HighlightRightSound : HighlightLeftSound)) {
                    SetLabel(ConnectionWindow, Help, MultiText(192, index));
                }
            } else if (event->controlId >= FirstChoice && event->controlId < FirstChoice + 4) {
                // Texts 2 to 5 belong to the four choices: control 237 gives 2 + 237 - 235 = 4.
                SetLabel(ConnectionWindow, Help,
                         MultiText(192, 2 + event->controlId - FirstChoice));
            } else if (event->controlId == -1) {
                s.buttons.EndHighlight();
                SetLabel(ConnectionWindow, Help, "");
            }
            return 1;
        case ev::Tick:
            s.buttons.Tick();
            return 1;
        case ev::OptionClick: {
            const int32_t choice = event->value;
            if (choice < 0 || choice > 3) return 1;
            const uint32_t now = NetTimeNow();
            // A second click within 500 ms acts as Continue. A click at time 1000 sets the limit
            // to 1500, so one at 1400 counts as the second and one at 1500 does not. choiceTimeSet
            // keeps the very first click from being compared with a time never set.
            const bool twice = s.choiceTimeSet && now < s.choiceTime;
            s.choiceTime = now + 500;
            s.choiceTimeSet = 1;
            if (twice) {
                // Continue_ plays the click sound itself, hence the return before the one below.
                Continue_();
                return 1;
            }
            PlayClickSound();
            // Kind and stored choice are changed together, so that the session and the options
            // file name the same connection.
            s.info.connectionKind = KindOfChoice[choice];
            GetMPOptions().connectionChoice = static_cast<uint16_t>(choice);
            return 1;
        }
        case ev::Click:
            if (event->controlId == Back) {
                PlayClickSound();
                CloseConnectionScreen();
                if (NetSession* session = GetNetSession()) session->CloseNetSession();
                EnterMainMenu();
            } else if (event->controlId == Continue) {
                Continue_();
            } else if (event->controlId == HostButton) {
                PlayClickSound();
                s.info.host = 1;
                OpenHostNameEntry();
            }
            return 1;
        default:
            return 0;
    }
}

// Any click closes this window first, then the control decides what follows. The connection screen
// is enabled again only on Cancel; the other ways open a further window or build the screen anew.
int32_t HostOrJoinHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    PlayClickSound();
    if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(HostOrJoinWindow);
    if (event->controlId == MultiCancel) {
        SetConnectionScreenEnabled(1);
    } else if (event->controlId == JoinButton) {
        s.info.host = 0;
        // IPX needs no address, so its connection is set up here and the address window is
        // skipped.
        if (s.info.connectionKind == 2) {
            // IPX does not exist here: the connection answers "not ready".
            if (!InitConnection(2, "")) {
                BackToConnection(1, 0);
                return 1;
            }
            OpenSessionList();
        } else {
            OpenJoinAddressEntry();
        }
    } else if (event->controlId == HostButton) {
        s.info.host = 1;
        OpenHostNameEntry();
    }
    return 1;
}

// Cancel is handled before the text is looked at, so it works whatever the entry holds. OK and
// Enter both require a usable name and differ only in the flag given to ConfirmHostName.
int32_t HostNameHandler(InterfaceEvent* event) {
    if (!event) return 0;
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (event->code == ev::Click && event->controlId == MultiCancel) {
        PlayClickSound();
        if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(HostNameWindow);
        SetConnectionScreenEnabled(1);
        return 1;
    }
    const std::string text = EntryText(HostNameWindow);
    const bool usable = !text.empty() && text[0] != ' ';
    if (event->code == ev::Click && event->controlId == MultiOk && usable) {
        PlayClickSound();
        ConfirmHostName(false);
        return 1;
    }
    if ((event->code == ev::Click || event->code == ev::EntryKey) && event->controlId == Entry) {
        if (event->value == key::Enter && usable) {
            ConfirmHostName(true);
            return 1;
        }
        // Every other event of the entry copies the text so far and sets OK to match. Enter on an
        // unusable name also ends here and leaves OK disabled.
        s.info.sessionName = text.substr(0, 32);
        GetMPOptions().hostGameName = text.substr(0, 31);
        MultiEnable(HostNameWindow, MultiOk, usable);
        return 1;
    }
    return 0;
}

int32_t JoinAddressHandler(InterfaceEvent* event) {
    if (!event) return 0;
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (event->code == ev::Click && event->controlId == MultiCancel) {
        PlayClickSound();
        if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(JoinAddressWindow);
        SetConnectionScreenEnabled(1);
        return 1;
    }
    if (event->code == ev::Click && event->controlId == MultiOk) {
        PlayClickSound();
        ConfirmJoinAddress();
        return 1;
    }
    if ((event->code == ev::Click || event->code == ev::EntryKey) && event->controlId == Entry) {
        const std::string text = EntryText(JoinAddressWindow);
        // Holds the typed address only for the time being: ChooseSessionRow puts the chosen game's
        // name in its place.
        s.info.sessionName = text.substr(0, 32);
        if (event->value == key::Enter && !text.empty()) {
            CloseConnectionScreen();
            ConfirmJoinAddress();
            return 1;
        }
        // Any text will do here, even one that begins with a space, unlike a game name.
        MultiEnable(JoinAddressWindow, MultiOk, !text.empty());
        return 1;
    }
    return 0;
}

// Called for the games an enumeration finds. Each is stored and listed in the same step, so a row
// number of the list is also the index into found; code that clears one must clear the other.
void OnSessionFound(const SessionListEntry& entry) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    // The list holds 16 games; later answers of the same enumeration are not shown.
    if (s.foundCount >= FoundSessionLimit) return;
    s.found[s.foundCount++] = entry;
    if (InterfaceSystem* ui = MultiUi(); ui && ui->IsWindowOpen(SessionListWindow)) {
        ui->AddListItem(SessionListWindow, List, 0, RowText(entry).c_str());
    }
}

// A game is joinable while it has a free place: 3 of 4 players is, 4 of 4 is not. Row -1 gives
// false, so the result of SelectedSessionRow can be passed in unchecked.
bool SessionRowJoinable(int32_t row) {
    const MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (row < 0 || row >= s.foundCount) return false;
    return s.found[row].currentPlayers < s.found[row].maxPlayers;
}

// Copies what the set-up needs to find the game into info and marks this machine as a guest. A row
// outside the list changes nothing and returns false.
bool ChooseSessionRow(int32_t row) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    if (row < 0 || row >= s.foundCount) return false;
    const SessionListEntry& e = s.found[row];
    s.info.sessionName.assign(e.name, strnlen(e.name, sizeof e.name));
    s.info.instance = e.instance;
    s.info.host = 0;
    return true;
}

int32_t SelectedSessionRow() {
    InterfaceSystem* ui = MultiUi();
    if (!ui || !ui->IsWindowOpen(SessionListWindow)) return -1;
    const int32_t row = ui->GetControlValue(SessionListWindow, List, 0);
    // The list's value is checked against the games now held, so a selection beyond them counts as
    // none.
    return row >= 0 && row < GetMultiplayerScreensState().foundCount ? row : -1;
}

// Asks for the games again while keeping the player's selection and scroll position. The selected
// game is remembered by its instance, since the answers may arrive in another order: a game chosen
// in row 2 that now comes first is selected in row 0.
void RefreshSessionList() {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    InterfaceSystem* ui = MultiUi();
    const bool shown = ui && ui->IsWindowOpen(SessionListWindow);
    const int32_t scroll = shown ? ui->GetListScroll(SessionListWindow, List, 0) : 0;
    // Has to be read before foundCount is cleared, because SelectedSessionRow checks the row
    // against that count.
    const int32_t row = SelectedSessionRow();
    platform::session::SessionGuid remembered{};
    const bool hadSelection = row >= 0;
    if (hadSelection) remembered = s.found[row].instance;
    s.foundCount = 0;
    if (shown) ui->ClearList(SessionListWindow, List, 0);
    NetSession* session = GetNetSession();
    if (!session || session->EnumNetSessionsWait(OnSessionFound) != 0) return;
    int32_t select = -1;
    for (int32_t i = 0; i < s.foundCount; ++i) {
        if (hadSelection && s.found[i].instance == remembered) select = i;
    }
    // A single game is selected without a click, also when the remembered one has gone.
    if (select < 0 && s.foundCount == 1) select = 0;
    if (shown) {
        if (select >= 0) ui->SetControlValue(SessionListWindow, List, 0, select);
        // With nothing selected the row is -1, which disables OK.
        MultiEnable(SessionListWindow, MultiOk, SessionRowJoinable(select));
        ui->SetListScroll(SessionListWindow, List, 0, scroll);
    }
}

int32_t SessionListHandler(InterfaceEvent* event) {
    if (!event) return 0;
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    switch (event->code) {
        case ev::ListSelect:
            MultiEnable(SessionListWindow, MultiOk, SessionRowJoinable(SelectedSessionRow()));
            return 1;
        case ev::Tick:
            // The counter is compared before it is raised: starting from 0, forty ticks pass and
            // the forty-first refreshes the list.
            if (s.refreshCounter++ >= 40) {
                s.refreshCounter = 0;
                RefreshSessionList();
            }
            return 0;
        case ev::Click:
            if (event->controlId == MultiOk) {
                WriteMPOptions();
                PlayClickSound();
                // Row and game are taken before the window closes, as SelectedSessionRow answers
                // -1 for a closed window. Without a selection the first row is tried.
                const int32_t row = SelectedSessionRow();
                ChooseSessionRow(row < 0 ? 0 : row);
                if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(SessionListWindow);
                CloseConnectionScreen();
                if (EnterGameSetup(s.info, &GetCurrentHeroRecord(), false)) return 1;
                // The same clearing up as after a failed host set-up, but followed by the message
                // for a failed join.
                CloseSlotPanels();
                CloseGameSetup();
                if (NetSession* session = GetNetSession()) session->CloseNetSession();
                EnterAfterLanFailure(true);
            } else if (event->controlId == MultiCancel) {
                if (NetSession* session = GetNetSession()) {
                    // The search is stopped before its session is closed further down, so that no
                    // more answers are delivered to OnSessionFound for a list the player has left.
                    session->RequestStopEnumeration();
                    session->StopSessionEnumeration(OnSessionFound);
                }
                PlayClickSound();
                if (InterfaceSystem* ui = MultiUi()) ui->CloseWindow(SessionListWindow);
                if (NetSession* session = GetNetSession()) session->CloseNetSession();
                CloseConnectionScreen();
                // Opens the connection screen anew instead of enabling the old one, which also
                // resets info and reads the options again.
                EnterMultiplayerSetup(0, 0);
            }
            return 1;
        default:
            return 0;
    }
}
