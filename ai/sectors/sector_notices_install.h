// The sector graph's answers to the world's notices (world/objects/sector_notices.h).
#pragma once

void InstallSectorNotices();
