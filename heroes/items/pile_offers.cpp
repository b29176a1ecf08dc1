// The offer of a pile's items to the local hero who stands by it.

#include "interface/dialogs/popup_dialog.h"
#include "interface/not_yet_built.h"
#include "map/view/map_view.h"
#include "world/not_yet_built.h"

bool OfferPileItems(GroundItem* pile) {
    MapView* view = GetMapView();
    if (pile == nullptr || view == nullptr) return false;
    if (const PopupDialog* shown = GetMapCursorObject(view)) {
        // A tutorial text gives way to the offer; any other dialog keeps its place.
        if (shown->kind != dialogkind::TutorialText) return false;
        ClearMapCursorObject(view);
    }
    if (!OpenPileItemsDialog(pile)) return false;
    RefreshCommandPanel(1);
    return true;
}
