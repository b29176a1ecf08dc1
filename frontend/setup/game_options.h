// The game options of the set-up: the six option pickers of the set-up page, the random-map
// settings (window 254), the rules scroll bar, the game speed, the screen resolution with its
// warning (293) and the advanced options window (303). The host changes them; every change is a
// setting message (3006) that every machine applies to its GameSetupState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interface/interface_types.h"

struct NetMessageHeader;

inline constexpr int32_t RandomMapWindowId = 254;
inline constexpr int32_t ResolutionWarningWindowId = 293;
inline constexpr int32_t AdvancedOptionsWindowId = 303;

// Controls of the set-up page and of the option windows.
namespace optctl {
inline constexpr int32_t Picker = 222;
inline constexpr int32_t Resolution = 223;
inline constexpr int32_t MapSize = 225;
inline constexpr int32_t MapClimate = 226;
inline constexpr int32_t MapStructures = 227;
inline constexpr int32_t MapPlacements = 228;
inline constexpr int32_t MapResources = 229;
inline constexpr int32_t Speed = 249;
inline constexpr int32_t Advanced = 260;
inline constexpr int32_t AdvancedCheck = 261;
inline constexpr int32_t RuleFlags = 277;
inline constexpr int32_t RuleFlagCheck = 285;
inline constexpr int32_t Ok = 299;
inline constexpr int32_t Cancel = 300;
inline constexpr int32_t WarningClose = 1;
inline constexpr int32_t RulesBar = 6007;
inline constexpr int32_t LevelScroll = 6011;
inline constexpr int32_t RulesNumber = 12003;
inline constexpr int32_t PickerValue = 12009;
inline constexpr int32_t Help = 12033;
inline constexpr int32_t LevelLabel = 12044;
inline constexpr int32_t Title = 12055;
inline constexpr int32_t PickerStrip = 21371;
}  // namespace optctl

inline constexpr int PickerCount = 6;
inline constexpr int16_t GameTypeLast = 12;
inline constexpr int16_t TechnologyLimitMax = 5;
// The rules scroll bar's range (rules offset 26).
inline constexpr int16_t RulesOffset26Max = 100;
inline constexpr int16_t GameSpeedMax = 4;
inline constexpr int16_t FixedHeroLevelMin = 4;
inline constexpr int16_t FixedHeroLevelMax = 50;

// Setting indexes of message 3006.
enum SetupSettingIndex : int16_t {
    SettingOption0 = 0,
    SettingOption1 = 1,
    SettingOption2 = 2,
    SettingOption3 = 3,
    SettingGameType = 4,
    SettingOffset26 = 7,
    SettingTechnology = 8,
    SettingMapResources = 9,
    SettingMapSize = 10,
    SettingMapClimate = 11,
    SettingMapStructures = 12,
    SettingMapPlacements = 13,
    SettingGameSpeed = 14,
};

// String table texts announced with a change.
inline constexpr int32_t StringMapSettingChanged = 847;
inline constexpr int32_t StringOptionChanged = 848;
inline constexpr int32_t StringAdvancedChanged = 849;

// Whether message 3006 may carry `value` for `index` (indexes 5 and 6 and anything beyond 14
// are not settings).
bool IsValidSetupSetting(int16_t index, int16_t value);
// Sends 3006 to every machine, this one too.
void SendSetupSetting(int16_t index, int16_t value);
// The handler of 3006 on every machine.
void OnSetupSettingChange(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// The pop-up lines of picker `instance` (0-5), and the choice of one of them.
std::vector<std::string> PickerLines(int instance);
void OnPickerChosen(int instance, int32_t line);
// Whether picker `instance` takes a choice now: on the host, without fixed rules, while the
// scenario has not locked its value.
bool PickerEnabled(int instance);
// The game type picker's choice (its line).
void OnGameTypeChosen(int32_t choice);

// The pop-up lines of a random-map control (225-229), ending with the random line, and the
// choice of one of them.
std::vector<std::string> RandomMapLines(int32_t control);
void OnRandomMapChosen(int32_t control, int32_t line);
int32_t RandomMapSettingsEvent(InterfaceEvent* event);

// The host moved the rules scroll bar (a joined machine's bar goes back to the host's value).
void OnRulesBarChanged(int32_t value);
// One click on the page's speed button: 0, 1, 2, 3, 4, 0 ...
void StepGameSpeed();
void OnGameSpeedChosen(int32_t line);
// The resolution pop-up's choice: 1-3 open the warning window when the options ask for it.
void OnResolutionChosen(int32_t line);
void CloseResolutionWarning();

// Captions, states and locks of the pickers, the rules bar and the random-map controls.
void RefreshSetupOptions();
// The technology label (value label 1 of the pickers), shown after a scenario is loaded.
void ShowTechnologyLabel();
// Locks the teams for the current game type (4-9) or gives the saved ones back.
void ApplyGameTypeTeamLock();
// The three-line help of the page for a picker, the speed, resolution and option buttons.
void ShowSetupOptionHelp(int32_t control, int32_t instance);
void ClearSetupHelp(int32_t control);

// The advanced options window (303).
void OpenAdvancedOptionsWindow();
void OnAdvancedCheckClicked(int instance, int32_t value);
void OnAdvancedLevelScrolled(int32_t value);
void AdvancedOptionsOk();
void AdvancedOptionsCancel();
int32_t AdvancedOptionsWindowEvent(InterfaceEvent* event);

// The set-up page's events for the option controls: 1 when handled.
int32_t SetupOptionsPageEvent(InterfaceEvent* event);
// Opens window 254 and sets the page's option controls for the host or a joined machine.
void PrepareSetupOptions();

void InstallGameOptionHandlers();
