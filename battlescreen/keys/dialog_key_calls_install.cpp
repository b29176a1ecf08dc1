// Serves the battle keyboard's bindings to the battle's dialogs below the battle screen.

#include "battlescreen/keys/key_map.h"
#include "dialogs/battle/dialog_key_calls.h"

void InstallDialogKeyCalls() {
    DialogKeyCalls& calls = GetDialogKeyCalls();
    calls.commandKey = GetCommandKey;
    calls.spellFunctionKey = GetSpellFunctionKey;
    calls.bindSpellToFunctionKey = BindSpellToFunctionKey;
}
