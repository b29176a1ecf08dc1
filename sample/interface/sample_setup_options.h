// The sample's windows of the set-up's options (254, 293, 303, 306) and their texts.
#pragma once

#include "sample/interface/rsf_writer.h"

void AddSampleSetupOptionWindows(rsf::File& f);
