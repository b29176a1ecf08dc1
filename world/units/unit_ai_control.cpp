/*
 * Passes the world's script requests on to function pointers kept in one shared table; an empty
 * entry makes the call do nothing, or answer false when asked whether the library exists.
 */
#include "world/units/unit_ai_control.h"

UnitAIControl& GetUnitAIControl() {
    static UnitAIControl control;
    return control;
}

void SetUnitAIScript(Unit* unit, int script, int32_t target) {
    if (auto* f = GetUnitAIControl().setScript) f(unit, script, target);
}

bool UnitAIScriptLibraryExists() {
    auto* f = GetUnitAIControl().libraryExists;
    return f != nullptr && f();
}

void RunUnitAI(Unit* unit) {
    if (auto* f = GetUnitAIControl().run) f(unit);
}

void QueueUnitAttacked(Unit* unit, WorldObject* attacker) {
    if (auto* f = GetUnitAIControl().attacked) f(unit, attacker);
}
