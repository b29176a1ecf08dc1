// The control panel's answers to the world's panel notices (world/objects/panel_notices.h).
#pragma once

void InstallPanelNotices();
