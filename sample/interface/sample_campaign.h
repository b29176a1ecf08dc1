// The campaign's windows and their interface texts in the sample interface.
#pragma once

#include "sample/interface/rsf_writer.h"

void AddCampaignWindows(rsf::File& f);
