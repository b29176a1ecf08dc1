// What the scenarios ask of the game's dialogs and help above them: the popup over the battle
// view replaced by a tutorial text, the victory or defeat box or a quest dialog, closed, asked
// after or handed a hint; the objectives message; and the help texts loaded. The game's dialogs
// serve it (InstallScenarioDialogs); an entry not installed does nothing and answers false.
#pragma once

#include <cstdint>
#include <string>

class Building;
class MapView;

struct ScenarioDialogs {
    // Each replaces the view's popup (if any) with the new dialog.
    void (*showTutorialText)(MapView* view, const std::string& name, uint8_t notifyOnClose,
                             int32_t eventIndex, int32_t slot) = nullptr;
    void (*showOutcomeBox)(MapView* view, const char* frameCode) = nullptr;
    void (*showQuestDialog)(MapView* view, int16_t mode, const uint8_t* record,
                            const Building* giver) = nullptr;
    // The view's popup destroyed (if any); whether there is one; the tutorial hint on it.
    void (*closePopup)(MapView* view) = nullptr;
    bool (*popupShown)(const MapView* view) = nullptr;
    void (*showPopupHint)(MapView* view, const std::string& text) = nullptr;
    // The battle's objectives as a message over the map.
    void (*showBattleObjectives)() = nullptr;
    // The object help lines of "Help.cfg", and the command help records of a race.
    void (*loadHelpTexts)() = nullptr;
    void (*loadCommandHelp)(int32_t race) = nullptr;
};
ScenarioDialogs& GetScenarioDialogs();

namespace scenariodialogs {
inline void ShowTutorialText(MapView* view, const std::string& name, uint8_t notifyOnClose,
                             int32_t eventIndex, int32_t slot) {
    if (auto f = GetScenarioDialogs().showTutorialText)
        f(view, name, notifyOnClose, eventIndex, slot);
}
inline void ShowOutcomeBox(MapView* view, const char* frameCode) {
    if (auto f = GetScenarioDialogs().showOutcomeBox) f(view, frameCode);
}
inline void ShowQuestDialog(MapView* view, int16_t mode, const uint8_t* record,
                            const Building* giver) {
    if (auto f = GetScenarioDialogs().showQuestDialog) f(view, mode, record, giver);
}
inline void ClosePopup(MapView* view) {
    if (auto f = GetScenarioDialogs().closePopup) f(view);
}
inline bool PopupShown(const MapView* view) {
    auto f = GetScenarioDialogs().popupShown;
    return f != nullptr && f(view);
}
inline void ShowPopupHint(MapView* view, const std::string& text) {
    if (auto f = GetScenarioDialogs().showPopupHint) f(view, text);
}
inline void ShowBattleObjectives() {
    if (auto f = GetScenarioDialogs().showBattleObjectives) f();
}
inline void LoadHelpTexts() {
    if (auto f = GetScenarioDialogs().loadHelpTexts) f();
}
inline void LoadCommandHelp(int32_t race) {
    if (auto f = GetScenarioDialogs().loadCommandHelp) f(race);
}
}  // namespace scenariodialogs
