// The popup dialogs' answers to the world's notices (world/objects/map_dialog_notices.h).
#pragma once

void InstallMapDialogNotices();
