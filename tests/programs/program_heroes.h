// The user folder's hero archive as the whole-program tests prepare and read it: through the
// game's own archive code, in the test process, before the game starts and after it ended. (In a
// source of its own: the game's headers and the X headers do not mix.)
#pragma once

#include <string>
#include <vector>

#include "tests/programs/program_harness.h"

namespace tess_test {

// Stores a new level 1 hero `name` with the new hero's defaults in the user folder's archive (a
// copy of the empty one the game's start-up gives a new user) and makes it the preselected one:
// the next battle is played by it.
bool StorePreselectedHero(const GameFolders& folders, const std::string& name);
// The same with the hero a creation starts from.
bool StorePreselectedCreationHero(const GameFolders& folders, const std::string& name);
// The same with a new hero that can cast: a casting skill in the first school and `spell` (3 to
// 102) known.
bool StorePreselectedCasterHero(const GameFolders& folders, const std::string& name, int spell);

// The battles the stored hero `name` has played; -1 when it is not stored.
long BattlesPlayed(const fs::path& userFolder, const std::string& name);
// The members the user folder's hero index lists.
std::vector<std::string> StoredHeroIndex(const fs::path& userFolder);

}  // namespace tess_test
