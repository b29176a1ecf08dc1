/*
 * Runs two account windows, one to create an account and one to show and change its details, with
 * the requests behind them. Both keep their country list and chosen code in one shared state,
 * while the other entries are read back from the controls when needed. Creation goes from the
 * handler through CreateAccountWith, which connects and sends the request; LoginNewAccount then
 * logs in with the name and password stored there. The details window opens once its request is
 * sent and is filled by OnAccountDetails. The online state and busy flag decide which events the
 * handlers accept.
 */
#include "online/accounts/account_windows.h"

#include <cstdio>
#include <memory>

#include "audio/sound/sound_sets.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/country_list.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "lobby/client/flat_interface.h"
#include "online/games/player_actions.h"
#include "online/login/account.h"
#include "online/login/connect_steps.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/settings/service_settings.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"
#include "platform/clock/clock.h"

namespace online {

namespace {

constexpr int32_t CancelButton = 4;
constexpr int32_t SendButton = 5;
constexpr int32_t CountryButton = 364;
constexpr int32_t Fields = 3024;
constexpr int32_t NameLabel = 12073;
constexpr int32_t CountryLabel = 12074;
constexpr int32_t AccountLobbyListWindow = 14;
constexpr int32_t AccountButton = 20;
constexpr int32_t WaitCursor = 5;
constexpr int32_t WindowDepth = 20000;
constexpr int32_t WindowX = 207, WindowY = 95;
// Instances of the Fields control run from 0 to 5: 0 is the name, 1 the password, 2 its
// repetition, and 3 to 5 are further texts handed to the requests in that order. The details
// window uses 1 to 5, because it shows the name as a label.
constexpr int FieldCount = 6;
constexpr int PasswordField = 1;
constexpr int PasswordAgainField = 2;
constexpr int LastField = 5;

// Messages: the passwords differ; the account request, the login, the change not sent.
constexpr uint16_t PasswordsDifferMessage = 6;
constexpr uint16_t CreateNotSentMessage = 7;
constexpr uint16_t LoginNotSentMessage = 5;
constexpr uint16_t ChangeNotSentMessage = 14;
constexpr uint16_t NoRouterMessage = 3;

// Gives the request table a function with exactly these seven parameters and passes them on
// unchanged.
bool RealCreateUser(const char* version, const char* name, const char* password, const char* field3,
                    const char* field4, const char* field5, const char* country) {
    return LoginCreateUser(version, name, password, field3, field4, field5, country);
}

constexpr AccountRequests AccountRealRequests = {RealCreateUser, LoginModifyUser,
                                                 LoginRequestPlayerInfo};

// Returns a reference to the pointer itself, so that SetAccountRequests can assign through it. The
// static starts on the real requests, which means a caller gets a usable table even if nothing was
// ever set.
const AccountRequests*& AccountRequestsInUse() {
    static const AccountRequests* requests = &AccountRealRequests;
    return requests;
}

// Outlives both windows. The lists are loaded when a window opens and freed when it closes, but
// the country codes stay, so their getters still answer after closing.
struct AccountWindowState {
    std::unique_ptr<CountryList> newAccountCountries;
    std::string newAccountCountry;
    std::unique_ptr<CountryList> detailsCountries;
    std::string detailsCountry;
    // Set by a key that may edit an entry and by a country choice, cleared when the details window
    // is opened. Without it Send stays disabled, so unaltered details are not sent.
    bool changed = false;
    uint32_t detailsAsked = 0;  // when the details were asked for
};

AccountWindowState& AccountState() {
    static AccountWindowState state;
    return state;
}

std::unique_ptr<CountryList> LoadCountries() {
    auto list = std::make_unique<CountryList>();
    list->Load();
    return list;
}

void Enable(int32_t w, int32_t c, bool on) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlState(w, c, 0, on ? state::Normal : state::Disabled);
}

// Copies the control's text, so the result does not depend on the control afterwards. A missing
// interface or a null text reads as empty, which the button refreshes count as not filled in.
std::string FieldText(int32_t w, int instance) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetControlText(w, Fields, instance) : nullptr;
    return text ? text : "";
}

void Focus(int32_t w, int instance) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->SetEditFocus(w, Fields, instance, 1);
}

// Falls back to the bare code when there is no list or the list does not know the code, so the
// label shows what would be sent even without a name for it.
void ShowCountry(int32_t w, const CountryList* list, const std::string& code) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    const char* name = list ? list->FindNameByCode(code) : nullptr;
    ui->SetControlText(w, CountryLabel, 0, name ? name : code.c_str());
}

void ShowWaitCursor() {
    if (Display* display = GetDisplay()) display->SetMouseCursor(WaitCursor);
}

std::string VersionText() {
    const IniFile* ini = GetGameIni();
    return ini ? std::string(ini->GetString("Ravelnet", "Version", "").View()) : std::string();
}

// Common way out for failures after the service has started: it takes back the state and busy flag
// set for the creation, stops the service and closes the status window. It returns false so that
// the caller can return its result directly.
bool CreationFailed(uint16_t message) {
    SetOnlineState(StateIdle);
    SetOnlineBusy(false);
    StopOnlineService();
    ShowOnlineMessageBox(false, message);
    CloseStatusWindow();
    return false;
}

// The entries' keys: Enter or Tab moves on; Enter in the last opens the country choice and Tab
// there goes back to the first; any other key may have changed a field.
template <class OnEdit, class OnCountry>
int32_t EntryKey(int32_t w, const InterfaceEvent& event, int first, OnEdit onEdit,
                 OnCountry onCountry) {
    // `first` is 0 in the new account window and 1 in the details window. With 1, Tab leads from
    // entry 1 to 2 and from 5 back to 1. A result of 0 means the event was not handled; every key
    // in an accepted entry gives 1.
    if (event.instance < first || event.instance > LastField) return 0;
    const bool enter = event.value == key::Enter;
    const bool tab = event.value == key::Tab;
    if (event.instance < LastField && (enter || tab)) {
        Focus(w, event.instance + 1);
    } else if (event.instance == LastField && enter) {
        // Takes the focus off the last entry before the country choice opens over it.
        if (InterfaceSystem* ui = GetInterfaceSystem()) ui->SetEditFocus(w, Fields, LastField, 0);
        onCountry();
    } else if (event.instance == LastField && tab) {
        Focus(w, first);
    } else {
        onEdit();
    }
    return 1;
}

// The choice gets a bare pointer to the list, which the state goes on owning. Closing the account
// window frees the list, so the pointer must not be used after that.
void ChooseNewAccountCountry() {
    AccountWindowState& s = AccountState();
    OpenCountryChoice(s.newAccountCountry.c_str(), s.newAccountCountries.get(),
                      OnNewAccountCountry);
}

void ChooseDetailsCountry() {
    AccountWindowState& s = AccountState();
    OpenCountryChoice(s.detailsCountry.c_str(), s.detailsCountries.get(), OnAccountDetailsCountry);
}

}  // namespace

const AccountRequests& GetAccountRequests() {
    return *AccountRequestsInUse();
}

// Null puts the real requests back. The table is not copied, so the caller must keep it alive for
// as long as it is in use.
void SetAccountRequests(const AccountRequests* requests) {
    AccountRequestsInUse() = requests ? requests : &AccountRealRequests;
}

const std::string& GetNewAccountCountry() {
    return AccountState().newAccountCountry;
}

const std::string& GetAccountDetailsCountry() {
    return AccountState().detailsCountry;
}

// ---- the new account window ----

void OpenNewAccountWindow() {
    AccountWindowState& s = AccountState();
    // The list must be loaded before the fields are shown, because the preselected country and its
    // name are looked up in it.
    s.newAccountCountries = LoadCountries();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui ||
        !ui->OpenWindow(NewAccountWindow, WindowX, WindowY, WindowDepth, NewAccountHandler)) {
        return;
    }
    ui->MakeTopWindowModal();
    RefreshNewAccountButtons();
    ShowNewAccountFields(true);
}

// With `init` the entries are emptied and the country is chosen afresh; without it just the
// country label is written again and the typed texts stay.
void ShowNewAccountFields(bool init) {
    AccountWindowState& s = AccountState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (init && ui) {
        ui->SetEditMasked(NewAccountWindow, Fields, PasswordField, 1);
        ui->SetEditMasked(NewAccountWindow, Fields, PasswordAgainField, 1);
        for (int i = 0; i < FieldCount; ++i) {
            ui->SetEditText(NewAccountWindow, Fields, i, "");
            ui->SetEditState(NewAccountWindow, Fields, i, state::Normal);
        }
        Focus(NewAccountWindow, 0);
    }
    if (init) {
        // The default code is set first, so that a missing list or a null code for the found entry
        // still leaves a country selected.
        s.newAccountCountry = DefaultCountryCode;
        if (s.newAccountCountries) {
            const int found = FindUserCountry(*s.newAccountCountries);
            if (const char* code = s.newAccountCountries->GetCode(found)) {
                s.newAccountCountry = code;
            }
        }
    }
    ShowCountry(NewAccountWindow, s.newAccountCountries.get(), s.newAccountCountry);
}

// Send needs a country and text in all six entries; the loop ends at the first empty one. Whether
// the two passwords match is not tested here but when the request is made.
void RefreshNewAccountButtons() {
    bool filled = !AccountState().newAccountCountry.empty();
    for (int i = 0; i < FieldCount && filled; ++i) {
        filled = !FieldText(NewAccountWindow, i).empty();
    }
    Enable(NewAccountWindow, SendButton, filled);
    Enable(NewAccountWindow, CancelButton, true);
    Enable(NewAccountWindow, CountryButton, true);
}

void CloseNewAccountWindow() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(NewAccountWindow);
    AccountState().newAccountCountries.reset();
}

// A null or empty code keeps the country chosen before. The label and buttons are refreshed in
// either case.
void OnNewAccountCountry(const char* code) {
    AccountWindowState& s = AccountState();
    if (code && code[0] != '\0') s.newAccountCountry = code;
    ShowCountry(NewAccountWindow, s.newAccountCountries.get(), s.newAccountCountry);
    RefreshNewAccountButtons();
}

int32_t NewAccountHandler(InterfaceEvent* event) {
    // While an online step is running, the window takes no events at all, Cancel included, so a
    // creation cannot be started twice from here.
    if (!event || IsOnlineBusy()) return 0;
    if (event->code == ev::Click) {
        switch (event->controlId) {
            case CancelButton:
                PlayClickSound();
                CloseNewAccountWindow();
                return 1;
            case SendButton:
                ShowWaitCursor();
                PlayClickSound();
                CreateAccount();
                return 1;
            case CountryButton:
                PlayClickSound();
                ChooseNewAccountCountry();
                return 1;
            default:
                return 0;
        }
    }
    if (event->code != ev::EntryKey || event->controlId != Fields) return 0;
    return EntryKey(NewAccountWindow, *event, 0, RefreshNewAccountButtons, ChooseNewAccountCountry);
}

bool CreateAccount() {
    // AccountFieldCount must be at least FieldCount, since the loop fills entries 0 to 5 of this
    // array.
    std::array<std::string, AccountFieldCount> fields;
    for (int i = 0; i < FieldCount; ++i) fields[i] = FieldText(NewAccountWindow, i);
    return CreateAccountWith(fields, AccountState().newAccountCountry);
}

bool CreateAccountWith(const std::array<std::string, AccountFieldCount>& fields,
                       const std::string& country) {
    // Compared before anything is opened or started, so a mismatch needs no cleaning up and leaves
    // the account window as it was.
    if (fields[PasswordField] != fields[PasswordAgainField]) {
        ShowOnlineMessageBox(false, PasswordsDifferMessage);
        return false;
    }
    OpenStatusWindow();
    SetStatusText(GetOnlineText(0));
    // The service settings are read for the entered name before the service starts. A failure up
    // to this point has just the status window to close, as neither state nor busy flag has been
    // touched.
    const ServiceSettingsOutcome settings =
        ReadOnlineServiceSettings(fields[0].c_str(), GetCurrentGameId());
    if (!settings.ok) {
        ShowOnlineMessageBox(false, settings.messageNumber, settings.reason);
        CloseStatusWindow();
        return false;
    }
    SetStatusText(GetOnlineText(1));
    if (!StartOnlineService()) {
        CloseStatusWindow();
        return false;
    }
    // From here on a failure has to go through CreationFailed, because the service is running and
    // the state and busy flag are set.
    SetOnlineState(StateCreatingAccount);
    SetOnlineBusy(true);
    SetStatusText(GetOnlineText(2));
    if (!ConnectToRouterList(0)) return CreationFailed(NoRouterMessage);
    SetStatusText(GetOnlineText(13));
    const std::string version = VersionText();
    // Success means that the request went out, not that the account exists. The status window,
    // state and busy flag therefore stay as they are. The repeated password in entry 2 is not
    // sent; it served the comparison above.
    if (!GetAccountRequests().createUser(version.c_str(), fields[0].c_str(),
                                         fields[PasswordField].c_str(), fields[3].c_str(),
                                         fields[4].c_str(), fields[5].c_str(), country.c_str())) {
        return CreationFailed(CreateNotSentMessage);
    }
    // The new name and password log in next; the password reaches the options file only when
    // the player ticked "remember" in the login window.
    SetPlayerName(fields[0].c_str());
    SetPassword(fields[PasswordField].c_str());
    WriteOnlineOptions();
    return true;
}

// Second half of a creation: it relies on the name and password that CreateAccountWith stored and
// on the connection opened there. True again means the login was sent, and the status window stays
// open for what follows.
bool LoginNewAccount() {
    std::fprintf(stderr, "online: account %s created\n", GetPlayerName());
    SetOnlineState(StateLoggingIn);
    SetOnlineBusy(true);
    CloseNewAccountWindow();
    SetStatusText(GetOnlineText(3));
    const std::string version = VersionText();
    if (!GetConnectRequests().loginSendLogin(GetPlayerName(), GetPassword(), version.c_str(),
                                             true)) {
        RequestOnlineStop();
        ShowOnlineMessageBox(false, LoginNotSentMessage);
        SetOnlineState(StateIdle);
        SetOnlineBusy(false);
        CloseStatusWindow();
        return false;
    }
    return true;
}

// ---- the account details window ----

void OpenAccountDetails() {
    AccountWindowState& s = AccountState();
    s.detailsCountries = LoadCountries();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui) ui->SetControlState(AccountLobbyListWindow, AccountButton, 0, state::Normal);
    s.changed = false;
    // If the request cannot be sent, no window opens and the state and busy flag remain untouched.
    if (!GetAccountRequests().requestPlayerInfo(GetPlayerName())) return;
    // Start of the wait that AccountDetailsHandler measures on each tick while the state is
    // StateReadingAccount.
    s.detailsAsked = tess::clock::TimeGetTime();
    SetOnlineState(StateReadingAccount);
    SetOnlineBusy(true);
    if (!ui || !ui->OpenWindow(AccountDetailsWindow, WindowX, WindowY, WindowDepth,
                               AccountDetailsHandler)) {
        return;
    }
    ui->MakeTopWindowModal();
    // `changed` was cleared above, so Send starts disabled whatever country code an earlier
    // opening left behind.
    RefreshAccountDetailsButtons();
    ShowAccountDetails(true);
}

void ShowAccountDetails(bool init) {
    AccountWindowState& s = AccountState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (init && ui) {
        const AccountRecord& account = GetAccount();
        // The stored password is shown only when the player asked for it to be remembered.
        const char* password = account.rememberPassword ? account.password : "";
        ui->SetControlText(AccountDetailsWindow, NameLabel, 0, account.playerName);
        // Both password entries get the same text, so a player who changes something else passes
        // the comparison in SendAccountChanges without retyping. When the password is not
        // remembered both are empty, and Send waits until they are filled.
        for (int i : {PasswordField, PasswordAgainField}) {
            ui->SetEditMasked(AccountDetailsWindow, Fields, i, 1);
            ui->SetEditText(AccountDetailsWindow, Fields, i, password);
        }
        for (int i = 3; i < FieldCount; ++i) ui->SetEditText(AccountDetailsWindow, Fields, i, "");
    }
    // The country comes with the answer. Until then it is empty, which also keeps the Send button
    // disabled.
    if (init) s.detailsCountry.clear();
    ShowCountry(AccountDetailsWindow, s.detailsCountries.get(), s.detailsCountry);
}

void RefreshAccountDetailsButtons() {
    const AccountWindowState& s = AccountState();
    bool filled = !s.detailsCountry.empty();
    // Starts at the password, as this window has no name entry. Even with everything filled in,
    // Send needs a change: an answer that fills all the entries leaves it disabled until the
    // player edits something.
    for (int i = PasswordField; i < FieldCount && filled; ++i) {
        filled = !FieldText(AccountDetailsWindow, i).empty();
    }
    Enable(AccountDetailsWindow, SendButton, filled && s.changed);
    Enable(AccountDetailsWindow, CancelButton, true);
    Enable(AccountDetailsWindow, CountryButton, true);
}

// Serves Cancel, the expired wait and a successful change. The state has to be tested before it is
// overwritten with StateLoggedIn; in any state but StateReadingAccount the busy flag is left as it
// is.
void CloseAccountDetails() {
    // A details answer still awaited is walked away from: when it comes it finds the state
    // changed and fills nothing.
    if (GetOnlineState() == StateReadingAccount) SetOnlineBusy(false);
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(AccountDetailsWindow);
    SetOnlineState(StateLoggedIn);
    AccountState().detailsCountries.reset();
}

// Fills the window from the service's answer; the first argument is ignored and null texts become
// empty. The online state is not tested here, so the caller decides whether the answer is still
// wanted.
void OnAccountDetails(const char*, const char* field3, const char* field4, const char* field5,
                      const char* country) {
    SetOnlineState(StateIdle);
    AccountWindowState& s = AccountState();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        const char* texts[] = {field3, field4, field5};
        // Entry 3 takes texts[0], entry 4 texts[1] and entry 5 texts[2].
        for (int i = 3; i < FieldCount; ++i) {
            ui->SetEditText(AccountDetailsWindow, Fields, i, texts[i - 3] ? texts[i - 3] : "");
        }
        // The password entries are set to normal along with the three filled ones, and the focus
        // then goes to the first password. `changed` is not set, since these texts come from the
        // service and not from the player.
        for (int i = PasswordField; i < FieldCount; ++i) {
            ui->SetEditState(AccountDetailsWindow, Fields, i, state::Normal);
        }
        ui->SetEditFocus(AccountDetailsWindow, Fields, PasswordField, 1);
    }
    s.detailsCountry = country ? country : "";
    ShowCountry(AccountDetailsWindow, s.detailsCountries.get(), s.detailsCountry);
    RefreshAccountDetailsButtons();
}

void OnAccountDetailsCountry(const char* code) {
    AccountWindowState& s = AccountState();
    // Unlike the new account window, this one returns at once without a code, so that `changed` is
    // not set when no country was chosen.
    if (!code || code[0] == '\0') return;
    s.detailsCountry = code;
    s.changed = true;
    ShowCountry(AccountDetailsWindow, s.detailsCountries.get(), s.detailsCountry);
    RefreshAccountDetailsButtons();
}

int32_t AccountDetailsHandler(InterfaceEvent* event) {
    if (!event) return 0;
    // While the details are awaited Cancel still closes the window, and a service that never
    // answers is given up on after the lobby list's wait.
    const bool awaiting = GetOnlineState() == StateReadingAccount;
    // Subtracting before the signed comparison keeps the wait right when the 32-bit clock wraps:
    // asked at 0xFFFFFF00 and now 0x00000100 gives 0x200, or 512 ms.
    if (awaiting && event->code == ev::Tick &&
        static_cast<int32_t>(tess::clock::TimeGetTime() - AccountState().detailsAsked) >=
            static_cast<int32_t>(AnswerGiveUpMs)) {
        std::fprintf(stderr, "online: the account details were not answered\n");
        CloseAccountDetails();
        return 1;
    }
    // Tested ahead of the general busy check, because the flag is set while the details are
    // awaited and would block Cancel. During any other online step Cancel has to wait too.
    if (event->code == ev::Click && event->controlId == CancelButton &&
        (awaiting || !IsOnlineBusy())) {
        PlayClickSound();
        CloseAccountDetails();
        return 1;
    }
    if (IsOnlineBusy()) return 0;
    if (event->code == ev::Click) {
        switch (event->controlId) {
            case SendButton:
                PlayClickSound();
                SendAccountChanges();
                return 1;
            case CountryButton:
                PlayClickSound();
                ChooseDetailsCountry();
                return 1;
            default:
                return 0;
        }
    }
    if (event->code != ev::EntryKey || event->controlId != Fields) return 0;
    return EntryKey(
        AccountDetailsWindow, *event, PasswordField,
        [] {
            // The flag must be set before the refresh, which reads it to decide whether Send is
            // enabled.
            AccountState().changed = true;
            RefreshAccountDetailsButtons();
        },
        ChooseDetailsCountry);
}

bool SendAccountChanges() {
    ShowWaitCursor();
    // Busy is set before the entries are read, and each failure below clears it again, so the
    // window stays open and usable with what the player typed.
    SetOnlineBusy(true);
    std::string fields[FieldCount];
    for (int i = PasswordField; i < FieldCount; ++i) fields[i] = FieldText(AccountDetailsWindow, i);
    const std::string country = AccountState().detailsCountry;
    if (fields[PasswordField] != fields[PasswordAgainField]) {
        SetOnlineBusy(false);
        ShowOnlineMessageBox(false, PasswordsDifferMessage);
        return false;
    }
    // The request carries one password, the three texts and the country; no account name is
    // passed.
    if (!GetAccountRequests().modifyUser(fields[PasswordField].c_str(), fields[3].c_str(),
                                         fields[4].c_str(), fields[5].c_str(), country.c_str())) {
        SetOnlineBusy(false);
        ShowOnlineMessageBox(false, ChangeNotSentMessage);
        return false;
    }
    // Stored after the request has gone out, so a change that could not be sent leaves the old
    // password in place for the next login.
    SetPassword(fields[PasswordField].c_str());
    WriteOnlineOptions();
    CloseAccountDetails();
    return true;
}

}  // namespace online
