// The campaign event's text: pieces of the string table joined with blanks, in which the first
// "%s" stands for the province's (or the promised item's) name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The pieces are language data that a player may edit, so they are never used as a format: the
// first "%s" is replaced by `subject`, "%%" gives "%", and every other "%" stays as it is. The
// result is cut to `maxLength` characters.
std::string ComposeEventText(const std::vector<std::string>& pieces, const std::string& subject,
                             size_t maxLength);
