// The table through which the scenarios reach the game's dialogs and help above them.

#include "scenario/events/scenario_dialogs.h"

ScenarioDialogs& GetScenarioDialogs() {
    static ScenarioDialogs dialogs;
    return dialogs;
}
