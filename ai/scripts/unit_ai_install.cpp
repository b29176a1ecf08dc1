/*
 * Points the world's control table at the functions that attach, check and step scripts and record
 * hits on units.
 */
#include "ai/scripts/unit_ai_install.h"

#include "ai/scripts/unit_ai_scripts.h"
#include "world/units/unit_ai_control.h"

void InstallUnitAIControl() {
    UnitAIControl& control = GetUnitAIControl();
    control.setScript = &GiveUnitAIScript;
    control.libraryExists = &UnitAIScriptsExist;
    control.run = &StepUnitAIScript;
    control.attacked = &QueueUnitAttackedEvent;
}
