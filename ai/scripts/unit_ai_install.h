// The unit AI scripts' answers to the world (world/units/unit_ai_control.h).
#pragma once

void InstallUnitAIControl();
