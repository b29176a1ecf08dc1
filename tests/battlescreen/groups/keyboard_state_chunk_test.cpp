/*
 * Saves the battle screen's keyboard block to a stream in memory, checks fields at fixed byte
 * offsets and loads it back, then damages copies of the saved bytes to see which are refused and
 * which are repaired. The loader takes the body from a stream and writes into the shared battle
 * screen state, while the reader takes the whole chunk with its header and fills a separate block.
 * Both tests reset the shared state before saving.
 */
#include "battlescreen/groups/keyboard_state_chunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "records/saved_game_stream.h"

namespace {

using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Several values sit on their upper limit: id 13999, owner 6, spell 102 and cycle position 7. One
// more of each is cleared in the range test below.
SavedKeyboardState Sample() {
    SavedKeyboardState s;
    s.RingFlag() = 1;
    s.groups[0].used = 1;
    s.groups[0].ids.fill(-1);
    s.groups[0].ids[0] = 2001;
    s.groups[0].owners[0] = 1;
    s.groups[9].used = 1;
    s.groups[9].ids.fill(-1);
    s.groups[9].ids[31] = 13999;
    s.groups[9].owners[31] = 6;
    s.functionKeySpells = {-1, 0, 102, -1, 5, -1, -1, 7};
    s.alerts[0] = {1, 100, -3};
    s.alerts[7] = {1, 255, 256};
    s.alertCycleTime = 0xDEADBEEF;
    s.alertCyclePos = 7;
    return s;
}

// Compares the bytes the two blocks are written as, so a difference counts only if it would reach
// a saved game.
bool Same(const SavedKeyboardState& a, const SavedKeyboardState& b) {
    tess::bytes::ByteWriter wa, wb;
    WriteKeyboardStateBody(wa, a);
    WriteKeyboardStateBody(wb, b);
    return wa.Buffer() == wb.Buffer();
}

// Overwrites the shared keyboard block. The check is an EXPECT because an ASSERT cannot be used in
// a function that returns a value.
std::vector<uint8_t> SavedChunk(const SavedKeyboardState& s) {
    GetBattleScreenState().keyboard.saved = s;
    MemorySavedGameStream out;
    EXPECT_TRUE(SaveKeyboardStateChunk(out));
    return out.Written();
}

TEST(BattleKeyboardBlock, RoundTripsThroughASavedGameStream) {
    ResetBattleScreenState();
    const std::vector<uint8_t> chunk = SavedChunk(Sample());
    ASSERT_EQ(chunk.size(), KeyboardStateChunkSize);
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "SDIG");
    EXPECT_EQ(LoadU32(chunk.data() + 4), 2068u);
    EXPECT_EQ(chunk[9], 1) << "the ring flag";
    // Groups start at offset 12 and take 196 bytes each, with the ids 4 bytes in. Ten groups end
    // at 1972, where the two-byte function key spells begin.
    EXPECT_EQ(LoadU32(chunk.data() + 12 + 4), 2001u) << "group 0, slot 0";
    EXPECT_EQ(chunk[1972 + 4], 102) << "F3";
    EXPECT_EQ(LoadU32(chunk.data() + 2060), 0xDEADBEEFu);
    EXPECT_EQ(LoadU32(chunk.data() + 2064), 7u);

    ResetBattleScreenState();
    // The loader gets the body alone, past the four-byte tag and the four-byte size.
    MemorySavedGameStream in(chunk.data() + 8, chunk.size() - 8);
    ASSERT_TRUE(LoadKeyboardStateChunk(in));
    EXPECT_TRUE(Same(GetBattleScreenState().keyboard.saved, Sample()));

    // A body cut short leaves the block as it was.
    MemorySavedGameStream cut(chunk.data() + 8, chunk.size() - 9);
    // The saved bytes hold 1 here, so a load that stored part of the body before failing would
    // show.
    GetBattleScreenState().keyboard.saved.RingFlag() = 0;
    EXPECT_FALSE(LoadKeyboardStateChunk(cut));
    EXPECT_EQ(GetBattleScreenState().keyboard.saved.RingFlag(), 0);
    ResetBattleScreenState();
}

TEST(BattleKeyboardBlock, RefusesOtherSizesAndClearsEntriesOutOfRange) {
    ResetBattleScreenState();
    const std::vector<uint8_t> good = SavedChunk(Sample());
    SavedKeyboardState out;
    int cleared = 0;
    std::string error;
    ASSERT_TRUE(ReadKeyboardStateChunk(good.data(), good.size(), out, cleared, error)) << error;
    EXPECT_EQ(cleared, 0);

    // Each refusal starts from a fresh copy, so only one thing is wrong at a time.
    std::vector<uint8_t> bad = good;
    StoreU32(bad.data() + 4, 2067);
    EXPECT_FALSE(ReadKeyboardStateChunk(bad.data(), bad.size(), out, cleared, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    bad = good;
    bad[0] = 'X';
    EXPECT_FALSE(ReadKeyboardStateChunk(bad.data(), bad.size(), out, cleared, error));
    EXPECT_FALSE(ReadKeyboardStateChunk(good.data(), good.size() - 1, out, cleared, error));

    bad = good;
    StoreU16(bad.data() + 1972, static_cast<uint16_t>(103));     // F1 beyond the spells
    StoreU16(bad.data() + 1972 + 2, static_cast<uint16_t>(-2));  // F2 below -1
    StoreU32(bad.data() + 2064, 8);                              // cycle position
    StoreU16(bad.data() + 12 + 4 + 128, 7);                      // group 0 slot 0 owner
    StoreU32(bad.data() + 12 + 196 * 9 + 4 + 4 * 31, 14000);     // group 9 slot 31 id
    ASSERT_TRUE(ReadKeyboardStateChunk(bad.data(), bad.size(), out, cleared, error));
    // One count for each of the five damaged entries.
    EXPECT_EQ(cleared, 5);
    EXPECT_EQ(out.functionKeySpells[0], -1);
    EXPECT_EQ(out.functionKeySpells[1], -1);
    EXPECT_EQ(out.functionKeySpells[2], 102);
    EXPECT_EQ(out.alertCyclePos, 0u);
    // A wrong owner empties the whole slot: the valid id 2001 goes to -1 and the owner to 0,
    // counted once.
    EXPECT_EQ(out.groups[0].ids[0], -1);
    EXPECT_EQ(out.groups[0].owners[0], 0);
    EXPECT_EQ(out.groups[9].ids[31], -1);
    EXPECT_EQ(out.alertCycleTime, 0xDEADBEEFu);
}

}  // namespace
