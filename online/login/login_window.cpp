/*
 * Runs the mode choice and login windows and the first half of the login. Choosing a mode sets the
 * game id and opens the login window, which is filled from the saved options. Each key typed in a
 * field is copied into the account record, and the button and the login itself work from that
 * record. Starting a login saves the options, reads the service settings, starts the service,
 * connects to a router and sends LOGIN. The busy flag blocks the login window's events while that
 * is under way.
 */
#include "online/login/login_window.h"

#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "online/accounts/account_windows.h"
#include "online/login/account.h"
#include "online/login/connect_steps.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/settings/service_settings.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"

namespace online {

namespace {

constexpr int32_t SecureButton = 25;
constexpr int32_t OpenButton = 26;
constexpr int32_t ModeBackButton = 7;
constexpr int32_t LoginBackButton = 4;
constexpr int32_t LoginButton = 6;
constexpr int32_t NewAccountButton = 16;
constexpr int32_t RememberBox = 360;
constexpr int32_t LoginFields = 3024;
// Both entries share the control id 3024 and are told apart by these instance numbers.
constexpr int32_t NameField = 0;
constexpr int32_t LoginPasswordField = 1;
constexpr int32_t LoginWaitCursor = 5;

// The caret goes to a field with its text selected, as the LAN entries open: typing a name
// again replaces the remembered one instead of being added to it.
void FocusField(int32_t field) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->SetEditFocus(LoginWindow, LoginFields, field, 1);
        ui->SelectEditText(LoginWindow, LoginFields, field);
    }
}

void LoginShowWaitCursor() {
    if (Display* display = GetDisplay()) display->SetMouseCursor(LoginWaitCursor);
}

void LoginEnable(int32_t w, int32_t c, bool on) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlState(w, c, 0, on ? state::Normal : state::Disabled);
}

// The game id has to be set here because BeginLogin later reads the service settings for the
// current one. The choice window is closed before the login window opens.
void ChooseMode(bool secure) {
    LoginShowWaitCursor();
    PlayClickSound();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ModeChoiceWindow);
    GetOnlineStateWords().secureMode = secure ? 1 : 0;
    SetCurrentGameId(secure ? SecureGameId : OpenGameId);
    OpenLoginWindow();
}

// Gives an empty text when there is no interface or no control text, so callers can hand the
// result on without a null check.
std::string FieldText(int32_t instance) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetControlText(LoginWindow, LoginFields, instance) : nullptr;
    return text ? text : "";
}

// The options are saved before the login is tried, so they are kept even if it fails. A failed
// write does not hold the login back.
void StartLogin() {
    WriteOnlineOptions();
    BeginLogin();
}

std::string LoginVersionText() {
    const IniFile* ini = GetGameIni();
    return ini ? std::string(ini->GetString("Ravelnet", "Version", "").View()) : std::string();
}

// A failure of the first half of the login.
bool LoginFailed(uint16_t message, bool stopService) {
    // stopService is set once the service has been started. Message 0 shows no box, for instance
    // when the caller has already shown its own. The result is false in every case so that callers
    // can return it directly.
    if (stopService) StopOnlineService();
    if (message) ShowOnlineMessageBox(false, message);
    SetOnlineState(StateIdle);
    SetOnlineBusy(false);
    CloseStatusWindow();
    return false;
}

}  // namespace

void OpenModeChoice() {
    InterfaceSystem* ui = GetInterfaceSystem();
    // Returning when the window did not open matters: the modal call acts on the top window, which
    // would then be a different one.
    if (!ui || !ui->OpenWindow(ModeChoiceWindow, 137, 57, 15000, ModeChoiceHandler)) return;
    ui->MakeTopWindowModal();
    for (int32_t c : {SecureButton, OpenButton, ModeBackButton})
        LoginEnable(ModeChoiceWindow, c, true);
}

int32_t ModeChoiceHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    switch (event->controlId) {
        case SecureButton:
            ChooseMode(true);
            return 1;
        case OpenButton:
            ChooseMode(false);
            return 1;
        case ModeBackButton:
            LoginShowWaitCursor();
            PlayClickSound();
            if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ModeChoiceWindow);
            return 1;
        default:
            return 0;
    }
}

void OpenLoginWindow() {
    // The file is read before the window opens, since the button states and the field texts below
    // are both taken from the account record.
    ReadOnlineOptions();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(LoginWindow, 207, 95, 20000, LoginWindowHandler)) return;
    ui->MakeTopWindowModal();
    RefreshLoginButtons();
    ShowLoginFields(true);
}

void RefreshLoginButtons() {
    const AccountRecord& a = GetAccount();
    // Login needs both a name and a password. The handler calls this after ordinary typing, so the
    // button follows the text.
    LoginEnable(LoginWindow, LoginButton, a.playerName[0] != '\0' && a.password[0] != '\0');
    for (int32_t c : {LoginBackButton, RememberBox, NewAccountButton})
        LoginEnable(LoginWindow, c, true);
}

void ShowLoginFields(bool init) {
    InterfaceSystem* ui = GetInterfaceSystem();
    // The fields are filled only on opening; a call with false leaves everything as it is.
    if (!ui || !init) return;
    const AccountRecord& a = GetAccount();
    ui->SetEditMasked(LoginWindow, LoginFields, LoginPasswordField, 1);
    ui->SetEditText(LoginWindow, LoginFields, NameField, a.playerName);
    ui->SetEditText(LoginWindow, LoginFields, LoginPasswordField, a.password);
    ui->SetEditState(LoginWindow, LoginFields, NameField, state::Normal);
    ui->SetEditState(LoginWindow, LoginFields, LoginPasswordField, state::Normal);
    // The caret goes to the first thing missing: with a remembered name but no password it starts
    // in the password field, otherwise in the name field.
    FocusField(a.playerName[0] != '\0' && a.password[0] == '\0' ? LoginPasswordField : NameField);
    ui->SetControlValue(LoginWindow, RememberBox, 0, a.rememberPassword);
}

int32_t LoginWindowHandler(InterfaceEvent* event) {
    // While a login is running every event is dropped, so a second click or Enter cannot start
    // another one. LoginFailed clears the flag and the window responds again.
    if (!event || IsOnlineBusy()) return 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event->code == ev::Click) {
        switch (event->controlId) {
            case LoginBackButton:
                PlayClickSound();
                if (ui) ui->CloseWindow(LoginWindow);
                return 1;
            case LoginButton:
                LoginShowWaitCursor();
                PlayClickSound();
                StartLogin();
                return 1;
            case NewAccountButton:
                PlayClickSound();
                if (ui) ui->CloseWindow(LoginWindow);
                OpenNewAccountWindow();
                return 1;
            default:
                return 0;
        }
    }
    if (event->code == ev::CheckClick && event->controlId == RememberBox) {
        PlayClickSound();
        // Changes only the record; the choice reaches the file when a login is started.
        SetRememberPassword(event->value != 0);
        return 1;
    }
    if (event->code != ev::EntryKey || event->controlId != LoginFields) return 0;
    const bool enter = event->value == key::Enter;
    const bool tab = event->value == key::Tab;
    if (event->instance == NameField) {
        // The whole text is taken over before the key is looked at, so the record is current even
        // when Enter or Tab moves the caret on.
        SetPlayerName(FieldText(NameField).c_str());
        if (enter || tab) {
            FocusField(LoginPasswordField);
            return 1;
        }
    } else if (event->instance == LoginPasswordField) {
        SetPassword(FieldText(LoginPasswordField).c_str());
        if (enter) {
            // Enter in the password field starts the login as the button does, from the record
            // updated just above.
            StartLogin();
            return 1;
        }
        if (tab) {
            FocusField(NameField);
            return 1;
        }
    }
    RefreshLoginButtons();
    return 1;
}

bool BeginLogin() {
    SetOnlineBusy(true);
    OpenStatusWindow();
    SetStatusText(GetOnlineText(0));
    // The settings come before the service and the router search because the router list is read
    // from them.
    const ServiceSettingsOutcome settings =
        ReadOnlineServiceSettings(GetPlayerName(), GetCurrentGameId());
    if (!settings.ok) {
        // The box is shown here because it carries a reason text; LoginFailed then gets message 0
        // and shows no second one.
        ShowOnlineMessageBox(false, settings.messageNumber, settings.reason);
        return LoginFailed(0, false);
    }
    SetStatusText(GetOnlineText(1));
    if (!StartOnlineService()) return LoginFailed(0, false);
    SetOnlineState(StateLoggingIn);
    SetOnlineBusy(true);
    SetStatusText(GetOnlineText(2));
    // From here on the service is running, so a failure also has to stop it.
    if (!ConnectToRouterList(0)) return LoginFailed(3, true);
    SetStatusText(GetOnlineText(3));
    const std::string version = LoginVersionText();
    if (!GetConnectRequests().loginSendLogin(GetPlayerName(), GetPassword(), version.c_str(),
                                             true)) {
        return LoginFailed(5, true);
    }
    // True means only that LOGIN was sent. The busy flag and the status window stay on until the
    // answer is handled.
    return true;
}

}  // namespace online
