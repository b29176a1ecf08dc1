// What the world asks of the computer player's unit AI scripts: a script given to a unit (with a
// target id, -1 for none; a number outside the library means none), whether the script library
// exists yet, one step of a unit's script, and an attack on a unit that its script may answer.
// The computer player installs them at start-up (InstallUnitAIControl); while an entry is empty
// no unit carries a script.
#pragma once

#include <cstdint>

class Unit;
class WorldObject;

struct UnitAIControl {
    void (*setScript)(Unit* unit, int script, int32_t target) = nullptr;
    bool (*libraryExists)() = nullptr;
    void (*run)(Unit* unit) = nullptr;
    void (*attacked)(Unit* unit, WorldObject* attacker) = nullptr;
};

UnitAIControl& GetUnitAIControl();

void SetUnitAIScript(Unit* unit, int script, int32_t target);
bool UnitAIScriptLibraryExists();
void RunUnitAI(Unit* unit);
void QueueUnitAttacked(Unit* unit, WorldObject* attacker);
