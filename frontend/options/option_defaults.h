// Default option files.
//
// When "AdvancedOptions.dat" or "Options.dat" is missing (or shorter than its record) the start-up
// writes it with its defaults; some option defaults depend on the processor speed, so that slower
// machines start with lighter settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/options_record.h"

AdvancedOptionsRecord MakeDefaultAdvancedOptions();
// The option defaults for a processor of `speedMHz`, with the soundtrack path at offset 304.
OptionsRecord MakeDefaultOptions(int32_t speedMHz, std::string_view soundtrackPath);

// Fills the program's AdvancedOptionsRecord with its defaults and writes it to the user root's
// "AdvancedOptions.dat". A file that cannot be written is not reported.
void WriteDefaultAdvancedOptions();
// Fills the program's OptionsRecord with the defaults for this machine's processor speed and
// writes its 562 bytes to the user root's "Options.dat".
void WriteDefaultOptions();
// Reads "AdvancedOptions.dat" of the user root into the program's record; when it is missing or
// short, writes the defaults instead. True when the file was read.
bool ReadAdvancedOptionsOrDefaults();
// The same for "Options.dat". A file that was read has the 3D sound, EAX and 3D provider options
// cleared in memory in simple sound mode; defaults are kept as they are.
bool ReadOptionsOrDefaults();
