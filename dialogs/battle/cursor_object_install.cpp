// Serves the popup dialogs to the map view's cursor slot, and the outcome box's dismissal to a
// network game's tear-down and its notice of a new host.

#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/popup_dialog.h"
#include "map/requests/cursor_object.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/presence/presence_services.h"

void InstallCursorObjectDialog() {
    CursorObjectDialog& d = GetCursorObjectDialog();
    d.destroy = DestroyMapCursorObject;
    d.draw = DrawMapCursorObject;
    GetNetGameTearDown().dismissOutcomeBox = DismissShownOutcomeBox;
    GetNetPresenceDialogs().hostChangedAfterGame = [] {
        RefreshMapCursorObject(dialogkind::Message);
    };
}
