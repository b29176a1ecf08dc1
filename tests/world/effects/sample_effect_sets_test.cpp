// The built sample folder carries an animation set for every missile the game data names, for
// the particle carriers, glows and the level-up light that combat and effects spawn, and for an
// animated feature with an ambience.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "scenario/game_data.h"
#include "world/types/type_records.h"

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
                          "ELIT", "EMX0", "EMX1", "ERNX", "EX02", "FWTR"}) {
        codes.emplace_back(c);
    }
    for (const std::string& code : codes) {
        const int handle = archives.OpenArchiveEntryInSlot(slot, code + ".ANI");
        EXPECT_GE(handle, 0) << code;
        if (handle >= 0) archives.CloseArchiveEntry(handle);
    }
    // The fountain is a feature with an ambience.
    const int handle = archives.OpenArchiveEntryInSlot(slot, "FWTR.FEA");
    ASSERT_GE(handle, 0);
    std::vector<uint8_t> record(static_cast<size_t>(archives.GetArchiveEntrySize(handle)));
    ASSERT_GT(record.size(), FeatureField::AmbienceFlag);
    ASSERT_EQ(
        archives.ReadArchiveEntry(handle, record.data(), static_cast<uint32_t>(record.size())),
        static_cast<int64_t>(record.size()));
    archives.CloseArchiveEntry(handle);
    EXPECT_EQ(record[FeatureField::AmbienceFlag], 1);
    archives.CloseArchiveSlot(slot);
}

}  // namespace
