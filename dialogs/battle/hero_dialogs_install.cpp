// Serves the dialogs and the screens' help to the heroes (HeroDialogs, heroes/hero_dialogs.h).

#include "dialogs/battle/hero_items_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/spell_option_dialog.h"
#include "dialogs/battle/transmute_dialog.h"
#include "dialogs/help/screen_help.h"
#include "heroes/hero_dialogs.h"

namespace {

// A tutorial text gives way to the offer; any other dialog keeps its place.
bool OpenPileOffer(MapView* view, GroundItem* pile) {
    if (const PopupDialog* shown = GetMapCursorObject(view)) {
        if (shown->kind != dialogkind::TutorialText) return false;
        ClearMapCursorObject(view);
    }
    return OpenPileItemsDialog(pile);
}

}  // namespace

void InstallHeroDialogs() {
    HeroDialogs& dialogs = GetHeroDialogs();
    dialogs.showScreenHelp = ShowScreenHelp;
    dialogs.openSpellOptions = OpenSpellOptionDialog;
    dialogs.openTransmute = OpenTransmuteDialog;
    dialogs.openPileItems = OpenPileOffer;
}
