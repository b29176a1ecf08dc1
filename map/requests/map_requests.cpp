// The interfaces that the rooms above the battle map serve to it.

#include "map/requests/battle_scenario.h"
#include "map/requests/battle_screen_marks.h"
#include "map/requests/cursor_object.h"

BattleScenario& GetBattleScenario() {
    static BattleScenario scenario;
    return scenario;
}

BattleScreenMarks& GetBattleScreenMarks() {
    static BattleScreenMarks marks;
    return marks;
}

CursorObjectDialog& GetCursorObjectDialog() {
    static CursorObjectDialog dialog;
    return dialog;
}
