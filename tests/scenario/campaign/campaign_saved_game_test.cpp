// A battle of the campaign saved and loaded: the campaign block brings the campaign's state back,
// and the province owners come from the hero's profile as it is at the load, not from the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "records/game_mode.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/scenario/campaign/campaign_fixture.h"
#include "tests/scenario/saved_games/saved_game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Follows a campaign battle through save and load and checks where each part of the state comes
// from. SetUp writes a three-province campaign into a temporary install folder and makes that the
// working directory, because the campaign files have relative paths. The test builds the saved
// game first, then changes the hero's profile, wipes the state in memory and loads, so the saved
// content and the profile disagree about province 1. The game mode, flow and province table are
// global, so TearDown puts them back.
class CampaignSavedGame : public saved_games_test::SavedGameWorld {
protected:
    void SetUp() override {
        SavedGameWorld::SetUp();
        previousFolder_ = fs::current_path();
        fs::create_directories(Root() / "install" / "Data");
        // Must come before the Write calls below, whose "Data/..." names are resolved against the
        // working directory.
        fs::current_path(Root() / "install");
        auto provinces = campaign_test::RowOfProvinces(3);
        provinces[0].owner = 0;
        provinces[2].owner = 5;
        Write("Data/Quorvel.cmp", campaign_test::RecordBytes(provinces));
        Write("Data/Quorvel.prv", campaign_test::BandMap(3));
        SetGameMode(2);
        ResetCampaignFlow();
    }
    void TearDown() override {
        SetGameMode(0);
        FreeCampaignProvinces();
        ResetCampaignFlow();
        // Leaves the install folder before the base class tears down its own world.
        fs::current_path(previousFolder_);
        SavedGameWorld::TearDown();
    }
    static void Write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static uint16_t OwnerOf(int16_t index) {
        ProvinceRecord p;
        // An index the table refuses yields 9999, which no check here expects, so a missing
        // province shows up as a failed comparison.
        return GetProvince(index, p) ? p.owner : uint16_t{9999};
    }

private:
    fs::path previousFolder_;
};

TEST_F(CampaignSavedGame, TheStateComesBackAndTheOwnersFromTheProfile) {
    ASSERT_TRUE(LoadCampaign()) << GetProvinceTable().lastError;
    CampaignFlowState& flow = GetCampaignFlow();
    flow.selectedProvince = 1;
    flow.chosenBattle = 0;
    flow.fieldedRace = 0;
    flow.state.eventTitle = "Border attack";
    std::vector<uint8_t> plain;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), plain));

    // After the save the hero conquers province 1; the profile keeps it.
    ProvinceRecord p;
    ASSERT_TRUE(GetProvince(1, p));
    p.owner = 0;
    ASSERT_TRUE(SetProvince(1, p));
    ASSERT_TRUE(WriteCampaignProfile());
    // Wiping the flow and the table means that what the checks below find was put there by the
    // load. The reference flow stays in use across the reset.
    ResetCampaignFlow();
    FreeCampaignProvinces();

    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "campaign", error)) << error;
    EXPECT_EQ(GetGameMode(), 2);
    EXPECT_EQ(flow.selectedProvince, 1);
    EXPECT_EQ(flow.chosenBattle, 0);
    EXPECT_EQ(flow.fieldedRace, 0);
    EXPECT_EQ(flow.state.eventTitle, "Border attack");
    ASSERT_EQ(GetProvinceCount(), 3);
    EXPECT_EQ(OwnerOf(0), 0);
    // The saved content was built before the conquest, so owner 0 here can only have come from the
    // profile.
    EXPECT_EQ(OwnerOf(1), 0);
    EXPECT_EQ(OwnerOf(2), 5);
}

}  // namespace
