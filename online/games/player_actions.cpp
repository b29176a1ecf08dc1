/*
 * Runs two modal windows, one for choosing a country and one for kicking or banning a member of
 * the game room. Opening a window stores what its handler will need in one shared state, and the
 * handler later reads it from there when an event arrives. The country window answers through a
 * callback, with null for no choice, while the action window sends its request straight to the
 * service. Closing either one through its handler clears what it had stored, apart from the
 * country code.
 */
#include "online/games/player_actions.h"

#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/system/country_list.h"
#include "interface/interface_system.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/lobby/player_names.h"

namespace online {

namespace {

constexpr int32_t CountryHotArea = 246;
constexpr int32_t CountryListControl = 9023;
constexpr int32_t ActionsCloseButton = 7;
constexpr int32_t KickButton = 27;
constexpr int32_t BanButton = 28;

// The country list is borrowed, not copied, so it must outlive the open window. The code buffer
// holds two characters and the terminator.
struct PlayerActionState {
    const CountryList* countries = nullptr;
    CountryChoiceCallback callback = nullptr;
    char currentCode[3] = {};
    char target[PlayerNameLimit + 1] = {};
};

PlayerActionState& ActionsState() {
    static PlayerActionState state;
    return state;
}

// Closes the country window and hands the result over (the callback may open other windows).
void FinishCountryChoice(const char* code) {
    PlayerActionState& s = ActionsState();
    CountryChoiceCallback callback = s.callback;
    // Cleared before the callback runs: if the callback opens the country window again, the new
    // callback and list must not be wiped afterwards.
    s.callback = nullptr;
    s.countries = nullptr;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(CountryWindow);
    if (callback) callback(code);
}

void CloseActionWindow() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(PlayerActionWindow);
    std::memset(ActionsState().target, 0, sizeof ActionsState().target);
}

}  // namespace

void OpenCountryChoice(const char* currentCode, const CountryList* countries,
                       CountryChoiceCallback callback) {
    PlayerActionState& s = ActionsState();
    s.countries = countries;
    s.callback = callback;
    std::memset(s.currentCode, 0, sizeof s.currentCode);
    // Longer codes are cut, so "ABC" is stored as "AB"; the zeroed third byte ends the string.
    if (currentCode) std::strncpy(s.currentCode, currentCode, sizeof s.currentCode - 1);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(CountryWindow, 0, 0, 30000, CountryChoiceHandler)) return;
    ui->MakeTopWindowModal();
    ui->SetControlState(CountryWindow, CountryHotArea, 0, state::Normal);
    ui->ClearList(CountryWindow, CountryListControl, 0);
    if (!countries) return;
    // Rows are added in list order without skipping, because CountryChoiceHandler uses the row
    // number directly as the country's index.
    for (int i = 0; i < countries->Count(); ++i) {
        const std::string row = std::string(" ") + countries->GetName(i);
        ui->AddListItem(CountryWindow, CountryListControl, 0, row.c_str());
    }
    // An unknown or empty code that gives a negative index leaves the list without a preselected
    // row.
    const int selected = countries->FindIndexByCode(s.currentCode);
    if (selected >= 0) {
        ui->SetControlValue(CountryWindow, CountryListControl, 0, selected);
        ui->ScrollListToSelection(CountryWindow, CountryListControl, 0);
    }
}

int32_t CountryChoiceHandler(InterfaceEvent* event) {
    if (!event) return 0;
    PlayerActionState& s = ActionsState();
    if (event->code == ev::ListSelect) {
        InterfaceSystem* ui = GetInterfaceSystem();
        const int32_t row = ui ? ui->GetControlValue(CountryWindow, CountryListControl, 0) : -1;
        const char* code = s.countries ? s.countries->GetCode(row) : nullptr;
        // A row outside the list counts as no choice.
        FinishCountryChoice(code);
        return 1;
    }
    // A click or key that is not a list selection ends the window without a choice, and the
    // callback gets null.
    if (event->code == ev::Click || event->code == ev::Key) {
        FinishCountryChoice(nullptr);
        return 1;
    }
    return 0;
}

void OpenPlayerActionWindow(int memberIndex) {
    // The member is read below without a null check, so this test has to turn away an index that
    // has no member.
    if (!MayActOnMember(memberIndex)) return;
    const GameMember* member = GetGameMemberAt(memberIndex);
    PlayerActionState& s = ActionsState();
    // The name is kept rather than the index, so the buttons still mean the same person if the
    // member list shifts while the window is open.
    CopyPlayerName(s.target, sizeof s.target, member->name);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(PlayerActionWindow, 247, 88, 29000, PlayerActionHandler)) return;
    ui->MakeTopWindowModal();
    for (int32_t c : {ActionsCloseButton, KickButton, BanButton})
        ui->SetControlState(PlayerActionWindow, c, 0, state::Normal);
}

int32_t PlayerActionHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    const GameEntry& game = GetCurrentGame();
    // A copy of its own, so the name given to a request survives the clearing of the shared state.
    const std::string target = ActionsState().target;
    switch (event->controlId) {
        case ActionsCloseButton:
            PlayClickSound();
            CloseActionWindow();
            return 1;
        case KickButton:
            PlayClickSound();
            // The host may have lost the game to another member since the window opened.
            if (IsGameRoomHost())
                GetGameRequests().kickPlayer(game.groupId1, game.groupId2, target.c_str(), "");
            // The window closes even when the player is no longer host and no request was sent.
            CloseActionWindow();
            return 1;
        case BanButton:
            PlayClickSound();
            if (IsGameRoomHost())
                GetGameRequests().banPlayer(game.groupId1, game.groupId2, target.c_str(), "");
            CloseActionWindow();
            return 1;
        default:
            return 0;
    }
}

// Points into the shared state and is empty once CloseActionWindow has run; a caller that needs
// the name longer must copy it.
const char* GetPlayerActionTarget() {
    return ActionsState().target;
}

}  // namespace online
