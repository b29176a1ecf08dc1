/*
 * Passes each notice on through function pointers held in one shared record, skipping empty
 * entries.
 */
#include "world/objects/map_dialog_notices.h"

MapDialogNotices& GetMapDialogNotices() {
    static MapDialogNotices notices;
    return notices;
}

void RefreshMapDialog(int kind) {
    if (auto* f = GetMapDialogNotices().refresh) f(kind);
}

void CloseMapHeroDialogs() {
    if (auto* f = GetMapDialogNotices().closeHeroDialogs) f();
}
