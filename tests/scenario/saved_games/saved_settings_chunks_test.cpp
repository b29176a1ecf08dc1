// The map's header ("SSHC") and the sides' speciality slots ("SGPS") in a saved game: written
// from the running battle, read back by a load, and a slot the speciality table does not hold
// comes back empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_game_format.h"
#include "scenario/saved_games/saved_game_walk.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/scenario/saved_games/saved_game_fixture.h"
#include "world/heroes/hero_block.h"

using saved_games_test::SavedGameWorld;

namespace {

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

// The body of a chunk that the walk found, by its tag's first occurrence after the header.
size_t BodyOf(const std::vector<uint8_t>& plain, const char* tag) {
    const uint32_t want = tess::bytes::FourCC(tag);
    for (size_t at = SavedGameHeaderSize; at + SaveChunkHeaderSize <= plain.size(); ++at) {
        if (tess::bytes::LoadU32(plain.data() + at) == want) return at + SaveChunkHeaderSize;
    }
    return 0;
}

SpecialitySlot& Slot(int side, int slot) {
    return GetHeroBlocksState().specialities[static_cast<size_t>(side)][static_cast<size_t>(slot)];
}

TEST_F(SavedGameWorld, TheMapHeaderAndTheSpecialitySlotsComeBackFromTheirChunks) {
    GetBattleState().mapSettings = MakeScenarioHeader("Greenfield", 48, 48, 2);
    Slot(2, 3) = {1, 17};
    Slot(6, 7) = {1, 115};
    std::vector<uint8_t> plain;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), plain));

    const size_t settings = BodyOf(plain, "SSHC");
    ASSERT_NE(settings, 0u);
    EXPECT_TRUE(std::equal(plain.begin() + static_cast<long>(settings),
                           plain.begin() + static_cast<long>(settings + save_body::MapSettings),
                           GetBattleState().mapSettings.bytes.begin()));
    // Seven sides of eight taken bytes, then seven sides of eight 16-bit indexes.
    const size_t slots = BodyOf(plain, "SGPS");
    ASSERT_NE(slots, 0u);
    EXPECT_EQ(plain[slots + 2 * 8 + 3], 1);
    EXPECT_EQ(LoadU16(plain.data() + slots + 56 + 2 * (2 * 8 + 3)), 17);
    EXPECT_EQ(plain[slots + 6 * 8 + 7], 1);
    EXPECT_EQ(LoadU16(plain.data() + slots + 56 + 2 * (6 * 8 + 7)), 115);
    EXPECT_EQ(LoadU16(plain.data() + slots + 56), 0xFFFF) << "an empty slot holds -1";

    // The battle moves on; the load brings both back.
    GetBattleState().mapSettings.SetName("Elsewhere");
    GetHeroBlocksState().specialities = {};
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "Aldric.ZV2", error)) << error;
    EXPECT_EQ(GetMapDisplayName(), "Greenfield");
    EXPECT_EQ(GetBattleState().mapSettings.Width(), 48);
    EXPECT_EQ(Slot(2, 3).taken, 1);
    EXPECT_EQ(Slot(2, 3).index, 17);
    EXPECT_EQ(Slot(6, 7).index, 115);

    // The chunk's slots are the ones a load keeps; an index past the table empties its slot.
    StoreU16(plain.data() + slots + 56 + 2 * (2 * 8 + 3), 116);
    plain[slots + 4 * 8] = 1;
    StoreU16(plain.data() + slots + 56 + 2 * (4 * 8), 42);
    ASSERT_TRUE(LoadSavedGameContent(plain, "Aldric.ZV2", error)) << error;
    EXPECT_EQ(Slot(2, 3).taken, 0);
    EXPECT_EQ(Slot(2, 3).index, -1);
    EXPECT_EQ(Slot(4, 0).taken, 1);
    EXPECT_EQ(Slot(4, 0).index, 42);
    GetHeroBlocksState().specialities = {};
}

TEST(MapSettingsChunk, AShortBodyIsRefusedAndChangesNothing) {
    GetBattleState().mapSettings = MakeScenarioHeader("Kept", 64, 64, 2);
    const std::vector<uint8_t> body(save_body::MapSettings - 1, 0x41);
    MemorySavedGameStream stream(body.data(), body.size());
    EXPECT_FALSE(ReadMapSettingsChunk(stream));
    EXPECT_EQ(GetBattleState().mapSettings.Name(), "Kept");
}

}  // namespace
