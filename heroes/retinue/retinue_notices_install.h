// The retinue's answer to a fallen retinue unit (world/units/retinue_notices.h).
#pragma once

void InstallRetinueNotices();
