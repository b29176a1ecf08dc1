// Where the game's videos are found.
#pragma once

#include <string>

// "VIDEO\<name>" when that file opens for reading; false and an empty path otherwise.
bool FindVideoFile(const char* name, std::string& out);
