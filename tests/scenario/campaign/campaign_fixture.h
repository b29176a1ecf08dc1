// A small campaign on disk for the campaign tests: an install folder with the province map, the
// master records and the texts, the user folders in a temporary home, and a current hero.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

namespace campaign_test {

// Provinces in a row: province i borders i - 1 and i + 1; the map gives each a vertical band.
inline std::vector<ProvinceRecord> RowOfProvinces(int count) {
    std::vector<ProvinceRecord> provinces(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ProvinceRecord& p = provinces[static_cast<size_t>(i)];
        p.name = "Province " + std::to_string(i);
        // The point lies in the middle of the band that BandMap draws: province 0 has x 0 to 99
        // and gets 50.
        p.mapX = static_cast<uint16_t>(i * 100 + 50);
        p.mapY = 300;
        p.income = static_cast<int16_t>(i + 1);
        p.victoryValue = static_cast<int16_t>(10 * (i + 1));
        // The lower neighbour goes in first. The ends of the row get one neighbour, and a single
        // province gets none.
        if (i > 0)
            p.neighbours[static_cast<size_t>(p.neighbourCount++)] = static_cast<uint16_t>(i - 1);
        if (i + 1 < count)
            p.neighbours[static_cast<size_t>(p.neighbourCount++)] = static_cast<uint16_t>(i + 1);
    }
    return provinces;
}

inline std::vector<uint8_t> RecordBytes(const std::vector<ProvinceRecord>& provinces) {
    std::vector<uint8_t> bytes(provinces.size() * ProvinceRecordSize);
    for (size_t i = 0; i < provinces.size(); ++i) {
        WriteProvinceRecord(provinces[i], bytes.data() + i * ProvinceRecordSize);
    }
    return bytes;
}

// Column x belongs to province x / 100 when that is below the count; the rest is sea.
inline std::vector<uint8_t> BandMap(int count) {
    std::vector<uint8_t> map(ProvinceMapSize, ProvinceMapNone);
    for (int x = 0; x < ProvinceMapWidth; ++x) {
        // The map is 800 wide, so from the ninth province on there is no band left.
        if (x / 100 >= count) continue;
        for (int y = 100; y < 500; ++y) {
            // Pixels are stored column by column: x 150, y 499 is byte 150 * 600 + 499 = 90499 and
            // holds 1.
            map[static_cast<size_t>(x) * ProvinceMapHeight + static_cast<size_t>(y)] =
                static_cast<uint8_t>(x / 100);
        }
    }
    return map;
}

// Gives each test its own temporary folder tree and an empty campaign state. A test calls
// WriteCampaign before Load, which then creates the hero's profile in the saved games folder if
// none is there.
class CampaignFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "campaign-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "Docs");
        std::filesystem::create_directories(Install() / "Data");
        std::filesystem::create_directories(Install() / "English");
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root_ / "Docs").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        // The variables above must be set first, or the folders would be made in the real home.
        CreateUserFolders(1);
        std::filesystem::create_directories(SavedGamesFolder());
        // The profile's file name contains the current hero's name, so a hero has to be set before
        // Load.
        SetHero("Aldric", 0);
        // The province table and the flow are global and could still hold an earlier test's
        // campaign.
        FreeCampaignProvinces();
        ResetCampaignFlow();
    }
    void TearDown() override {
        FreeCampaignProvinces();
        ResetCampaignFlow();
        // A test may have installed a clock that captures the fixture, which is about to be
        // destroyed.
        SetCampaignClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path Install() const { return root_ / "install"; }
    std::filesystem::path SavedGamesFolder() const {
        return root_ / "Docs" / UserFolderName / "Saved Games";
    }
    std::filesystem::path ProfileFile() const { return SavedGamesFolder() / "Quorvel.Aldric"; }

    // Zeroes the whole record first, which also drops words set with SetHeroWord, so those calls
    // must come after this one.
    static void SetHero(const std::string& name, int race) {
        HeroRecordBytes& hero = GetCurrentHeroRecord();
        std::fill(hero.begin(), hero.end(), 0);
        std::copy(name.begin(), name.end(), hero.begin() + HeroNameOffset);
        tess::bytes::StoreU16(hero.data() + 36, static_cast<uint16_t>(race));
    }
    static void SetHeroWord(size_t offset, uint16_t value) {
        tess::bytes::StoreU16(GetCurrentHeroRecord().data() + offset, value);
    }

    static void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector.
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Leaves an existing profile alone, and its owners replace those of the new records at the
    // next Load; delete ProfileFile first to start from the given owners. Without texts, a text
    // file written earlier also stays.
    void WriteCampaign(const std::vector<ProvinceRecord>& provinces,
                       const std::string& texts = {}) {
        WriteFile(Install() / "Data" / "Quorvel.cmp", RecordBytes(provinces));
        WriteFile(Install() / "Data" / "Quorvel.prv", BandMap(static_cast<int>(provinces.size())));
        if (!texts.empty()) {
            WriteFile(Install() / "English" / "Quorvel.cfg",
                      std::vector<uint8_t>(texts.begin(), texts.end()));
        }
    }

    // Can be called again within a test to see what was kept on disk, since it reads the files
    // anew.
    bool Load() {
        return LoadCampaignFrom(Install().string(), CampaignProfilePath(),
                                (Install() / "English").string() + "/", false);
    }

private:
    std::filesystem::path root_;
};

}  // namespace campaign_test
