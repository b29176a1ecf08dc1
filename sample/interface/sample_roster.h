// The hero roster's windows in the sample interface: the roster (316), its detail panel (296),
// the delete confirmation (261), the password dialog (260), the saved-game question (1) and the
// saved game's preview (2), with their texts.
#pragma once

#include "sample/interface/rsf_writer.h"

void AddRosterWindows(rsf::File& f);
