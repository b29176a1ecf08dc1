// Any bytes as a key map: read over the defaults, never a crash; only the 89 table entries
// change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "battlescreen/keys/key_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BattleKeyboardState keyboard;
    SetDefaultKeyTables(keyboard);
    const auto popupKinds = keyboard.commandKeyPopupKind;
    ParseKeyMap(data, size, keyboard);
    if (keyboard.commandKeyPopupKind != popupKinds) std::abort();
    // An empty input changes nothing; any other sets the first command key from its first byte
    // or a name.
    if (size == 0 && keyboard.commandKeys[0] != 102) std::abort();
    return 0;
}
