// The AI manager's answer to the combat's damage notices (world/combat/ai_damage_notices.h).
#pragma once

void InstallAIDamageNotices();
