#include "dialogs/battle/map_dialog_notices_install.h"

#include "dialogs/battle/hero_items_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/quest_dialog.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "world/objects/map_dialog_notices.h"

namespace {

// The local hero fell: its item dialog or a quest dialog open over the map closes.
void CloseHeroDialogs() {
    const PopupDialog* open = GetMapCursorObject(GetMapView());
    if (open != nullptr && (open->kind == HeroItemsDialogKind || open->kind == QuestDialogKind)) {
        ClearMapCursorObject(GetMapView());
    }
}

}  // namespace

void InstallMapDialogNotices() {
    MapDialogNotices& notices = GetMapDialogNotices();
    notices.refresh = &RefreshMapCursorObject;
    notices.closeHeroDialogs = &CloseHeroDialogs;
}
