/*
 * Checks how the choices made before a battle are stored, packed and reset. The state is one
 * global object, so each test resets it first, fills it by hand and reads it back through the
 * functions. The chunk test goes from saving through a reset to loading, which shows that the
 * values come from the stream.
 */
#include "heroes/retinue/retinue_state.h"

#include <gtest/gtest.h>

#include "heroes/heroes_state.h"
#include "platform/bytes/bytes.h"
#include "tests/world/memory_stream.h"

namespace {

TEST(HeroRetinue, TheSavedChunkRestoresRowsAndSelectionButNoExtras) {
    ResetHeroesState();
    RetinueState& s = GetRetinueState();
    s.purchase.offeredType = {10, 11, 12, -1, -1, -1, -1, 17};
    s.purchase.bought[2] = 3;
    s.purchase.extraCount = 1;
    s.purchase.extraType[0] = 40;
    s.purchase.extraBought[0] = 2;
    s.selection = {1, 0, 1, 0, 0, 0, 0, 1};
    MemoryStream stream;
    ASSERT_TRUE(SaveRetinue(stream));
    // The chunk is an 8-byte header, eight bought counts from byte 8, eight offered types from
    // byte 40 and eight selection bytes from 72. That makes 8 + 32 + 32 + 8 = 80, the size written
    // in the header.
    ASSERT_EQ(stream.bytes.size(), RetinueChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(&stream.bytes[0]), tess::bytes::FourCC("SREC"));
    EXPECT_EQ(tess::bytes::LoadU32(&stream.bytes[4]), 80u);
    EXPECT_EQ(tess::bytes::LoadU32(&stream.bytes[8 + 2 * 4]), 3u);    // bought, row 2
    EXPECT_EQ(tess::bytes::LoadU32(&stream.bytes[40 + 2 * 4]), 12u);  // offered, row 2
    EXPECT_EQ(stream.bytes[72 + 7], 1);

    ResetHeroesState();
    stream.readOffset = 8;  // the loader reads the header
    ASSERT_TRUE(LoadRetinue(stream));
    const RetinueState& back = GetRetinueState();
    EXPECT_EQ(back.purchase.bought[2], 3);
    EXPECT_EQ(back.purchase.offeredType[2], 12);
    EXPECT_EQ(back.purchase.offeredType[7], 17);
    EXPECT_EQ(back.selection[7], 1);
    EXPECT_EQ(back.purchase.extraCount, 0);
    EXPECT_EQ(GetArmyPurchaseEntry(7), 0xFFFF0000u);  // no extra: count 0, type -1

    MemoryStream full;
    full.writeLimit = 40;
    EXPECT_FALSE(SaveRetinue(full));
    MemoryStream shortRead;
    // The loader needs 72 bytes after the header, so 71 is one too few.
    shortRead.bytes.assign(71, 0);
    EXPECT_FALSE(LoadRetinue(shortRead));
}

TEST(HeroRetinue, PurchaseEntriesPackCountAndTypeAndRemoteCopiesStayInTheirSide) {
    ResetHeroesState();
    RetinueState& s = GetRetinueState();
    s.purchase.offeredType[1] = 300;
    s.purchase.bought[1] = 5;
    s.purchase.extraCount = 2;
    s.purchase.extraType = {21, 22, 23, 24};
    s.purchase.extraBought = {1, 2, 3, 4};
    EXPECT_EQ(GetArmyPurchaseEntry(1), (300u << 16) | 5u);
    // Extras start at entry 7, so entry 8 is extra 1: type 22, count 2. Entry 9 would be extra 2,
    // which is filled but lies beyond extraCount.
    EXPECT_EQ(GetArmyPurchaseEntry(8), (22u << 16) | 2u);
    EXPECT_EQ(GetArmyPurchaseEntry(9), 0xFFFF0000u);  // beyond the extras' number
    EXPECT_EQ(GetArmyPurchaseEntry(11), 0xFFFF0000u);

    const uint8_t selection[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    uint32_t entries[ArmyPurchaseEntries] = {};
    entries[0] = (7u << 16) | 2u;
    StoreRemoteRetinueSelection(selection, 3);
    StoreRemoteArmyPurchase(entries, 3);
    StoreRemoteRetinueSelection(selection, 7);  // no side 7
    StoreRemoteArmyPurchase(entries, -1);
    EXPECT_EQ(s.remoteSelection[3][1], 1);
    EXPECT_EQ(s.remotePurchase[3][0], (7u << 16) | 2u);

    // The loading flag has to survive the reset.
    SetLoadingSavedGame(1);
    ResetRetinueState();
    EXPECT_EQ(IsLoadingSavedGame(), 1);
    EXPECT_EQ(GetArmyPurchaseEntry(1), (300u << 16) | 0u);  // counts cleared, offers kept
    EXPECT_EQ(GetArmyPurchaseEntry(7), 0xFFFF0000u);
}

}  // namespace
