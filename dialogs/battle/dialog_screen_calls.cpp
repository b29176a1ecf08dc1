// The tables through which the battle's dialogs reach the battle screen above them, filled by the
// battle screen's installers.

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_key_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"

DialogPanelCalls& GetDialogPanelCalls() {
    static DialogPanelCalls calls;
    return calls;
}

DialogBattleCalls& GetDialogBattleCalls() {
    static DialogBattleCalls calls;
    return calls;
}

DialogKeyCalls& GetDialogKeyCalls() {
    static DialogKeyCalls calls;
    return calls;
}
