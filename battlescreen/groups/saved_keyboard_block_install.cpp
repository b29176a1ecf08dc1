// Serves the battle keyboard's block to the saved games below the battle screen.

#include "battlescreen/groups/keyboard_state_chunk.h"
#include "scenario/saved_games/saved_keyboard_block.h"

void InstallSavedKeyboardBlock() {
    SavedKeyboardBlock& block = GetSavedKeyboardBlock();
    block.save = SaveKeyboardStateChunk;
    block.load = LoadKeyboardStateChunk;
}
