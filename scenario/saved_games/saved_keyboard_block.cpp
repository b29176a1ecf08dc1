// The table through which the saved games reach the battle keyboard's block.

#include "scenario/saved_games/saved_keyboard_block.h"

SavedKeyboardBlock& GetSavedKeyboardBlock() {
    static SavedKeyboardBlock block;
    return block;
}
