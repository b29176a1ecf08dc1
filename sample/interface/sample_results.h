// The sample's end-of-battle windows and texts.
#pragma once

#include <string>
#include <vector>

#include "sample/interface/rsf_writer.h"

void AddResultTexts(std::vector<std::vector<std::string>>& groups);
void AddResultWindows(rsf::File& file);
