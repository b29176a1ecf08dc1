// Writing the player's options back to "Options.dat", and the ranges that the record's numeric
// fields must hold before anything uses them as a text index or a speed. (The live tooltip level
// is kept in records/tooltip_level.h.)
#pragma once

#include <cstdint>
#include <string>

#include "records/tooltip_level.h"

struct OptionsRecord;

// Writes the program's OptionsRecord to "Options.dat" in the user folder (atomically). With
// restartMusic 1 and a soundtrack that differs from the one remembered when the options screen
// opened, the soundtrack is read again and the music restarts. Then the interface sounds take the
// record's sound volume. False when the file could not be written (the record in memory stays).
bool WriteOptionsFile(uint8_t restartMusic);

// The soundtrack path that the options screen saw when it opened; WriteOptionsFile compares with
// it.
void RememberSavedSoundtrack(const std::string& path);
const std::string& GetSavedSoundtrack();

// Puts every numeric field outside its range back to its default (a file written by hand or by
// another version may hold anything). Answers how many fields were changed.
int ClampOptionsToRanges(OptionsRecord& record);
