// Names that become file names: hero and scenario names. MakeSafeFileName replaces, in place,
// each character that cannot stand in a file name on the systems the game's files travel to.
#pragma once

#include <string>

// Replaces each of . > < * ? | \ / % ; : " ' by "_". An empty text stays empty.
void MakeSafeFileName(std::string& name);
