// Serves the popup dialogs to the map view's cursor slot.

#include "dialogs/battle/popup_dialog.h"
#include "map/requests/cursor_object.h"

void InstallCursorObjectDialog() {
    CursorObjectDialog& d = GetCursorObjectDialog();
    d.destroy = DestroyMapCursorObject;
    d.draw = DrawMapCursorObject;
}
