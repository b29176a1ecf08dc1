// The battle keyboard's block of a saved game ("SDIG": unit groups, function-key spells, the
// unit-ring switch and the alert points), which the battle keyboard above the saved games owns.
// It serves this table (InstallSavedKeyboardBlock); a write or read not installed fails.
#pragma once

class SavedGameStream;

struct SavedKeyboardBlock {
    // The whole chunk written (header and body); the body read that follows the header, which the
    // caller read and checked. False on a failed write or read.
    bool (*save)(SavedGameStream& stream) = nullptr;
    bool (*load)(SavedGameStream& stream) = nullptr;
};
SavedKeyboardBlock& GetSavedKeyboardBlock();

inline bool SaveKeyboardBlock(SavedGameStream& stream) {
    auto f = GetSavedKeyboardBlock().save;
    return f != nullptr && f(stream);
}
inline bool LoadKeyboardBlock(SavedGameStream& stream) {
    auto f = GetSavedKeyboardBlock().load;
    return f != nullptr && f(stream);
}
