// The built sample folder carries an animation set for every missile the game data names and
// for the particle carriers, glows and the level-up light that combat and effects spawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/archives/archive_manager.h"
#include "scenario/game_data.h"

#ifndef TESS_SAMPLE_GAMEDATA_DIR
#error "TESS_SAMPLE_GAMEDATA_DIR must name the sample install folder"
#endif

namespace {

TEST(WorldSampleEffectSets, EveryMissileAndCarrierHasItsAnimationRecord) {
    const std::filesystem::path archive =
        std::filesystem::path(TESS_SAMPLE_GAMEDATA_DIR) / "GameData.rsq";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "not built: " << archive;
    ArchiveManager archives;
    archives.InitArchiveManager();
    const int slot = archives.OpenArchive(archive.string(), false, false);
    ASSERT_GE(slot, 0) << archives.GetArchiveErrorText();
    std::vector<std::string> codes(MissileAnimationCodes.begin(), MissileAnimationCodes.end());
    for (const char* c : {"EPA0", "EPA1", "EPA2", "EPA3", "EPA4", "EPA5", "EPA6", "EZ06", "EZ07",
                          "ELIT", "EMX0", "EMX1", "ERNX", "EX02"}) {
        codes.emplace_back(c);
    }
    for (const std::string& code : codes) {
        const int handle = archives.OpenArchiveEntryInSlot(slot, code + ".ANI");
        EXPECT_GE(handle, 0) << code;
        if (handle >= 0) archives.CloseArchiveEntry(handle);
    }
    archives.CloseArchiveSlot(slot);
}

}  // namespace
