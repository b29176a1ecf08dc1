// Animation sets: slots and categories, records and frame pictures as read from the archives
// (damaged ones refused without harm), the budget's making room and ageing, and the hit test.
#include "graphics/sprites/animation_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/clock/clock.h"
#include "tests/graphics/sprites/sprite_test_support.h"

namespace {

using sampleanim::SpriteSheet;
using spritetest::Code;

// Tests the readers of animation records and frame pictures, and the AnimationManager that keeps
// them in slots under a byte budget. The fixture puts a manual clock in place and a temporary
// folder for archives built from bytes in memory. A test calls Open, reserves slots by category,
// attaches a record to a slot with LoadAnimation, and only then brings in the frame picture with
// LoadAnimationAction, which is where the budget is charged. Managers are locals that point to the
// shared archives_, so they are gone before TearDown shuts it down, deletes the folder and takes
// the clock out.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock_);
        std::string pattern = (std::filesystem::temp_directory_path() / "tessanim-XXXXXX").string();
        // mkdtemp fills in the X's in place, which is why the pattern is a writable string, and
        // returns null on failure, which leaves folder_ empty for the check below.
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        ASSERT_FALSE(folder_.empty());
        archives_.InitArchiveManager();
    }
    void TearDown() override {
        archives_.ShutdownArchiveManager();
        // The installed clock is a member of this fixture, so it has to be taken out before the
        // fixture is destroyed.
        tess::clock::InstallClock(nullptr);
        std::error_code ec;
        // The error code overload keeps a failed deletion from throwing out of the teardown.
        std::filesystem::remove_all(folder_, ec);
    }
    void Open(const spritetest::Members& records, const spritetest::Members& pictures) {
        ASSERT_TRUE(spritetest::OpenSetArchives(archives_, folder_, records, pictures))
            << archives_.GetArchiveErrorText();
    }
    // A set with action 0 present.
    static std::vector<uint8_t> RecordOf(int16_t width, int16_t height) {
        // After the size come the anchor (2, 3) and the number of frames, 1. The other actions
        // keep their defaults and count as absent.
        AnimationRecord r;
        r.actions[0] = sampleanim::MakeAction(width, height, 2, 3, 1);
        return WriteAnimationRecord(r);
    }
    // A bitmap frame picture of width x height bytes of pixels.
    static std::vector<uint8_t> Bitmap(int32_t width, int32_t height) {
        // Pixels take one byte each and only they are charged, so Bitmap(100, 300) costs the
        // budget 30,000 bytes.
        SpriteSheet s = spritetest::TestSheet(width, height);
        return sampleanim::EncodeBitmap(s);
    }

    // Time stands still until a test calls Advance, so the ageing steps happen exactly where the
    // test puts them.
    tess::clock::ManualClock clock_{50000};
    ArchiveManager archives_;
    std::string folder_;
};

TEST_F(AnimationTest, SlotsFollowTheCategories) {
    AnimationManager m(AnimationSlotCapacity, 1000000, &archives_);
    m.ReserveAnimationSlots(0, 3);
    m.ReserveAnimationSlots(2, 5);
    m.ReserveAnimationSlots(7, 50);  // no such category
    m.ReserveAnimationSlots(3, 2);
    m.ReserveAnimationSlots(4, 2);
    // A base is the sum of the reservations before it: category 2 starts at 3, and its 5 slots put
    // category 3 at 8. Category 1 has no slots and shares base 3 with category 2. The refused
    // category 7 adds nothing to the count of 12.
    const uint16_t expectedBases[7] = {0, 3, 3, 8, 10, 12, 12};
    for (int16_t c = 0; c < 7; ++c) EXPECT_EQ(m.CategoryBase(c), expectedBases[c]) << c;
    EXPECT_EQ(m.Count(), 12);

    m.LoadAnimation(3, 1, Code("EZ01"));  // slot 9
    m.LoadAnimation(4, 0, Code("EZ01"));  // slot 10: the same code in a later category
    m.LoadAnimation(0, 2, Code("AHPX"));
    // The code stands in slots 9 and 10, and the search returns the lower one.
    EXPECT_EQ(m.FindAnimation(Code("EZ01")), 9);
    EXPECT_EQ(m.FindAnimation(Code("AHPX")), 2);
    EXPECT_EQ(m.FindAnimation(Code("NONE")), NoAnimationSlotFound);
    EXPECT_EQ(m.GetAnimationCode(10), Code("EZ01"));
    EXPECT_EQ(m.GetAnimationCode(12), 0u);  // at the count
    EXPECT_EQ(m.GetAnimationSlot(4, 1), 11);
    // An invalid category gives 0, which is also the number of the first real slot, so the result
    // alone does not tell a caller that the category was wrong.
    EXPECT_EQ(m.GetAnimationSlot(9, 1), 0);
    // The index is the slot minus the base of its category: 9 - 8 = 1, 11 - 10 = 1 and 2 - 0 = 2.
    EXPECT_EQ(m.SlotToCategoryIndex(9), 1);
    EXPECT_EQ(m.SlotToCategoryIndex(11), 1);
    EXPECT_EQ(m.SlotToCategoryIndex(2), 2);

    // Beyond the capacity nothing is stored, and lookups stay inside the slots that exist.
    AnimationManager small(4, 1000, &archives_);
    // Ten slots are asked for where four exist, so index 6 passes the reservation but has no slot
    // to go to.
    small.ReserveAnimationSlots(0, 10);
    small.LoadAnimation(0, 6, Code("AHPX"));
    EXPECT_EQ(small.FindAnimation(Code("AHPX")), NoAnimationSlotFound);
    EXPECT_EQ(small.GetAnimationCode(6), 0u);
}

TEST_F(AnimationTest, RecordsAreReadAndDamagedOnesRefused) {
    AnimationRecord r;
    // Size 40 x 30, anchor (20, 25), 6 frames. Action 2 rather than 0 makes an error in stepping
    // from action to action visible.
    r.actions[2] = sampleanim::MakeAction(40, 30, 20, 25, 6, 1, 13, 80);
    r.actions[2].pointX = 7;
    r.actions[2].pointY = 9;
    r.actions[2].param = -4;
    const std::vector<uint8_t> good = WriteAnimationRecord(r);
    ASSERT_EQ(good.size(), AnimationRecordSize);
    AnimationRecord back;
    std::string error;
    ASSERT_TRUE(ReadAnimationRecord(good.data(), good.size(), "X.ANI", back, error)) << error;
    EXPECT_EQ(back, r);

    struct Bad {
        const char* what;
        // Actions take 26 bytes each, so action 2 starts at byte 52. Byte 8 in it is the low byte
        // of the width, and clearing it turns 40 into 0; byte 11 is the high byte of the height,
        // and 0x80 there makes it negative. Both are reported under the width's name.
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* field;
    } bad[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }, "frame time"},
        {"present with width 0", [](auto& b) { b[26 * 2 + 8] = 0; }, "frame width"},
        {"present with a negative height", [](auto& b) { b[26 * 2 + 11] = 0x80; }, "frame width"},
    };
    for (const Bad& b : bad) {
        // A fresh copy for each case, so that one damage does not hide the next.
        std::vector<uint8_t> bytes = good;
        b.damage(bytes);
        error.clear();
        EXPECT_FALSE(ReadAnimationRecord(bytes.data(), bytes.size(), "X.ANI", back, error))
            << b.what;
        EXPECT_NE(error.find("X.ANI"), std::string::npos) << error;
        EXPECT_NE(error.find(b.field), std::string::npos) << error;
    }

    // Through the manager: a refused record leaves the set absent.
    std::vector<uint8_t> shortRecord = good;
    // 100 bytes still hold action 2 whole (3 * 26 = 78), yet none of it may be used: a record is
    // taken complete or not at all.
    shortRecord.resize(100);
    Open({{"GOOD.ANI", good}, {"SHRT.ANI", shortRecord}}, {});
    AnimationManager m(16, 1000000, &archives_);
    m.ReserveAnimationSlots(4, 3);
    m.LoadAnimation(4, 0, Code("GOOD"));
    m.LoadAnimation(4, 1, Code("SHRT"));
    m.LoadAnimation(4, 2, Code("MISS"));
    AnimationManager::FrameRect rect;
    ASSERT_TRUE(m.GetAnimationFrameRect(0, 2, rect));
    // The rectangle is relative to the anchor: left is -20, right 40 - 20 = 20, top -25 and bottom
    // 30 - 25 = 5.
    EXPECT_EQ(rect.left, -20);
    EXPECT_EQ(rect.top, -25);
    EXPECT_EQ(rect.right, 20);
    EXPECT_EQ(rect.bottom, 5);
    EXPECT_EQ(m.GetAnimationFrameCount(0, 2), 6);
    EXPECT_EQ(m.GetAnimationActionParam(0, 2), -4);
    uint16_t px = 0, py = 0;
    m.GetAnimationActionPoint(0, 2, px, py);
    EXPECT_EQ(px, 7);
    EXPECT_EQ(py, 9);
    for (uint16_t slot : {1, 2}) {
        EXPECT_FALSE(m.GetAnimationFrameRect(slot, 2, rect));
        EXPECT_EQ(m.GetAnimationFrameCount(slot, 2), 0);
        // The slot keeps its code even though the record was refused or missing, so a code in a
        // slot does not prove that there is anything to draw.
        EXPECT_EQ(m.GetAnimationCode(slot), slot == 1 ? Code("SHRT") : Code("MISS"));
    }
}

TEST_F(AnimationTest, DamagedFramePicturesAreRefused) {
    SpriteSheet sheet = spritetest::TestSheet(200, 3);
    // Only the middle row gets values of its own. At 200 pixels the row spans two strips, so the
    // run-length file has 2 * 3 = 6 row offsets.
    for (int x = 0; x < 200; ++x) sheet.At(x, 1) = static_cast<uint8_t>(x % 200);
    const std::vector<uint8_t> rl = sampleanim::EncodeRunLength(sheet, false);
    const std::vector<uint8_t> bmp = sampleanim::EncodeBitmap(sheet);
    FramePicture picture;
    std::string error;
    // The reader returns the number of bytes it keeps: all but the header for run-length files,
    // and 200 * 3 = 600 pixels for the bitmap. 0 therefore can stand for a refusal.
    ASSERT_EQ(ReadFramePicture(rl.data(), rl.size(), "A.RLE", false, picture, error),
              rl.size() - RleHeaderSize);
    ASSERT_EQ(ReadFramePicture(bmp.data(), bmp.size(), "A.BMP", false, picture, error), 600u);

    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        tess::bytes::StoreU32(b.data() + at, v);
    };
    struct Bad {
        const char* what;
        // Chooses which of the two good files is copied and damaged; offsets in the damage
        // functions count from the start of that file.
        bool bitmap;
        std::function<void(std::vector<uint8_t>&)> damage;
    } bad[] = {
        {"unknown magic", false, [](auto& b) { b[1] = 'X'; }},
        {"header cut short", false, [](auto& b) { b.resize(4000); }},
        {"row data larger than the member", false,
         [&](auto& b) { put32(b, 2, static_cast<uint32_t>(b.size())); }},
        {"sheet of zero width", false,
         [](auto& b) {
             b[6] = 0;
             b[7] = 0;
         }},
        {"taller sheet than the offset table", false, [](auto& b) { b[8] = 100; }},
        {"offset beyond the row data", false,
         [&](auto& b) { put32(b, RleHeaderSize + 8, 1u << 30); }},
        {"offset into the offset table", false, [&](auto& b) { put32(b, RleHeaderSize + 4, 2); }},
        {"24 bits per pixel", true, [](auto& b) { b[28] = 24; }},
        {"file size beyond the member", true,
         [&](auto& b) { put32(b, 2, static_cast<uint32_t>(b.size() + 1)); }},
        {"rows beyond the file size", true, [&](auto& b) { put32(b, 2, 60); }},
        {"top-down rows", true, [&](auto& b) { put32(b, 22, static_cast<uint32_t>(-3)); }},
        {"huge width", true, [&](auto& b) { put32(b, 18, 0x7FFFFFFF); }},
        {"header cut short", true, [](auto& b) { b.resize(40); }},
    };
    for (const Bad& b : bad) {
        std::vector<uint8_t> bytes = b.bitmap ? bmp : rl;
        b.damage(bytes);
        error.clear();
        // The same picture object is passed again and again, so only the return value and the
        // error text tell that a read failed.
        EXPECT_EQ(ReadFramePicture(bytes.data(), bytes.size(), "A", false, picture, error), 0u)
            << b.what;
        EXPECT_FALSE(error.empty()) << b.what;
    }
}

TEST_F(AnimationTest, DamagedRowCodesNeverWriteOutsideTheFrame) {
    // Valid offset tables over rows of arbitrary codes: decoding stops at the row data's end
    // and at the frame's edge, and the pixels around the frame stay as they were.
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        const uint8_t kind = round % 2 ? FramePictureRs : FramePictureRl;
        FramePicture p;
        p.kind = kind;
        p.sheetWidth = 150;
        p.sheetHeight = 4;
        // 150 pixels need two strips; with 4 rows and 4 bytes an offset the table takes 32 bytes,
        // and the row data follows it.
        const size_t table = 2 * 4 * 4;
        // Between 1 and 40 bytes of row data. The 1 keeps the remainder taken for the offsets
        // below from dividing by zero.
        p.pixels.resize(table + 1 + next() % 40);
        for (size_t i = table; i < p.pixels.size(); ++i) {
            const uint8_t b = next();
            // About a third of the bytes become 255 and, in "RS" pictures, another third 250, the
            // shadow run. Plain random bytes would give each of these codes only once in 256.
            p.pixels[i] = b % 3 == 0 ? 255 : b % 3 == 1 && kind == FramePictureRs ? 250 : b;
        }
        for (size_t e = 0; e < 8; ++e)
            tess::bytes::StoreU32(
                p.pixels.data() + e * 4,
                static_cast<uint32_t>(table + next() % (p.pixels.size() - table)));
        constexpr int Pitch = 170;
        // The frame is drawn at column 5 of row 2, so there is a margin on all sides, filled with
        // a value that any stray write would most likely change.
        std::vector<uint16_t> canvas(Pitch * 8, 0xABCD);
        // Cells start at columns 100 to 139 and are 10 to 16 wide, so some reach past the sheet's
        // 150 columns: round 39 covers 139 to 152.
        const FrameCell cell{100 + round % 40, round % 3, 10 + round % 7, 1 + round % 2};
        // The four draws share one canvas, so a single check of the margin afterwards covers them
        // all.
        for (int32_t modes : {0, 1, 13, 9}) {
            DrawFrameCell(p, cell, canvas.data() + Pitch * 2 + 5, Pitch, 0, modes,
                          modes == 13 ? 13 : 0, round % 4 < 2);
        }
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < Pitch; ++x) {
                if (y < 2 || y >= 2 + cell.height || x < 5 || x >= 5 + cell.width) {
                    ASSERT_EQ(canvas[static_cast<size_t>(y * Pitch + x)], 0xABCD) << round;
                }
            }
        }
    }
}

TEST_F(AnimationTest, MakingRoomReleasesTheLongestUnusedFirst) {
    Open({{"AAAA.ANI", RecordOf(10, 10)},
          {"BBBB.ANI", RecordOf(10, 10)},
          {"CCCC.ANI", RecordOf(10, 10)},
          {"DDDD.ANI", RecordOf(10, 10)}},
         {{"AAAA.BMP", Bitmap(100, 300)},
          {"BBBB.BMP", Bitmap(100, 300)},
          {"CCCC.BMP", Bitmap(200, 300)},
          {"DDDD.BMP", Bitmap(200, 300)}});
    AnimationManager m(16, 100000, &archives_);
    m.ReserveAnimationSlots(4, 4);
    const char* codes[4] = {"AAAA", "BBBB", "CCCC", "DDDD"};
    for (int16_t i = 0; i < 4; ++i) m.LoadAnimation(4, i, Code(codes[i]));

    ASSERT_TRUE(m.LoadAnimationAction(0, 0));
    ASSERT_TRUE(m.LoadAnimationAction(1, 0));
    EXPECT_EQ(m.Used(), 60000);
    // The first call ages both pictures to 1 at once, and the second, a full interval later, to 2.
    m.PurgeIdleAnimations();
    clock_.Advance(AnimationAgeingInterval);
    m.PurgeIdleAnimations();
    EXPECT_EQ(m.LoadedPicture(0, 0)->idleCount, 2);
    EXPECT_EQ(m.LoadedPicture(1, 0)->idleCount, 2);

    // 60,000 more: of the two equally idle pictures the first in slot order goes, and that is
    // enough.
    ASSERT_TRUE(m.LoadAnimationAction(2, 0));
    // 60,000 used and 60,000 wanted is 20,000 over the budget of 100,000; releasing 30,000 leaves
    // 90,000. A pointer from LoadedPicture is therefore good only until the next load.
    EXPECT_EQ(m.LoadedPicture(0, 0), nullptr);
    EXPECT_NE(m.LoadedPicture(1, 0), nullptr);
    EXPECT_EQ(m.Used(), 90000);

    // The next one takes the idle picture first, then the one in use.
    ASSERT_TRUE(m.LoadAnimationAction(3, 0));
    // 90,000 + 60,000 is 50,000 too many. The 30,000 of the picture idle for 2 do not cover that,
    // so the one with idle count 0 goes as well, leaving just the new 60,000.
    EXPECT_EQ(m.LoadedPicture(1, 0), nullptr);
    EXPECT_EQ(m.LoadedPicture(2, 0), nullptr);
    EXPECT_EQ(m.Used(), 60000);

    // Preloading stops once another picture of the same size would not fit.
    EXPECT_FALSE(m.LoadAnimationFrames(Code("AAAA"), 1));
    EXPECT_EQ(m.Used(), 90000);
    // An unknown code loads nothing and returns true, so a gap in the list does not end the
    // preloading.
    EXPECT_TRUE(m.LoadAnimationFrames(Code("NONE"), 1));

    // A picture larger than the whole budget fails, and nothing else is lost for it.
    AnimationManager tiny(16, 20000, &archives_);
    tiny.ReserveAnimationSlots(0, 1);
    tiny.LoadAnimation(0, 0, Code("AAAA"));
    // The picture needs 30,000 bytes and the budget is 20,000, so no amount of releasing could
    // make it fit.
    EXPECT_FALSE(tiny.LoadAnimationAction(0, 0));
    EXPECT_EQ(tiny.Used(), 0);
}

TEST_F(AnimationTest, AgeingRunsOncePerIntervalAndUseResetsIt) {
    Open({{"AAAA.ANI", RecordOf(10, 10)}}, {{"AAAA.BMP", Bitmap(10, 10)}});
    AnimationManager m(4, 100000, &archives_);
    m.ReserveAnimationSlots(0, 1);
    m.LoadAnimation(0, 0, Code("AAAA"));
    ASSERT_TRUE(m.LoadAnimationAction(0, 0));
    m.PurgeIdleAnimations();
    // One tick short of the interval the call does nothing; the single tick added below reaches it
    // exactly, and that is enough to age again.
    clock_.Advance(AnimationAgeingInterval - 1);
    m.PurgeIdleAnimations();
    EXPECT_EQ(m.LoadedPicture(0, 0)->idleCount, 1);
    clock_.Advance(1);
    m.PurgeIdleAnimations();
    EXPECT_EQ(m.LoadedPicture(0, 0)->idleCount, 2);
    // The picture is already loaded, so this call only marks it as used and sets its idle count
    // back to 0.
    ASSERT_TRUE(m.LoadAnimationAction(0, 0));
    EXPECT_EQ(m.LoadedPicture(0, 0)->idleCount, 0);
}

TEST_F(AnimationTest, FramePicturesFallBackToBitmapsAndRetryAfterFailing) {
    SpriteSheet sheet = spritetest::TestSheet(8, 8);
    std::vector<uint8_t> wide = sampleanim::EncodeBitmap(sheet);
    // Byte 28 is the bit count; 24 makes the reader refuse the bitmap.
    wide[28] = 24;
    // RLEX has a good run-length file beside a bad bitmap, so its success shows that the
    // run-length file is preferred. BMPX has only a bitmap, and BADX only a bad one.
    Open({{"RLEX.ANI", RecordOf(8, 8)}, {"BMPX.ANI", RecordOf(8, 8)}, {"BADX.ANI", RecordOf(8, 8)}},
         {{"RLEX.RLE", sampleanim::EncodeRunLength(sheet, true)},
          {"RLEX.BMP", wide},
          {"BMPX.BMP", sampleanim::EncodeBitmap(sheet)},
          {"BADX.BMP", wide}});
    AnimationManager m(4, 100000, &archives_);
    m.ReserveAnimationSlots(1, 3);
    m.LoadAnimation(1, 0, Code("RLEX"));
    m.LoadAnimation(1, 1, Code("BMPX"));
    m.LoadAnimation(1, 2, Code("BADX"));
    ASSERT_TRUE(m.LoadAnimationAction(0, 0));
    EXPECT_EQ(m.LoadedPicture(0, 0)->kind, FramePictureRs);
    ASSERT_TRUE(m.LoadAnimationAction(1, 0));
    EXPECT_EQ(m.LoadedPicture(1, 0)->kind, FramePictureBitmap);
    EXPECT_EQ(m.ChargedBytes(1, 0), 64u);
    EXPECT_FALSE(m.LoadAnimationAction(2, 0));
    EXPECT_NE(m.LastError().find("bits per pixel"), std::string::npos) << m.LastError();
    EXPECT_FALSE(m.LoadAnimationAction(2, 0));
    EXPECT_FALSE(m.LoadAnimationAction(1, 1));  // an absent action has no picture
    // The failed loads have charged nothing: the total is the first picture's charge plus the 8 *
    // 8 bytes of the second.
    EXPECT_EQ(m.Used(), static_cast<int32_t>(m.ChargedBytes(0, 0) + 64));
}

TEST_F(AnimationTest, RunLengthPicturesAreChargedWithTheirDecodedRows) {
    SpriteSheet sheet = spritetest::TestSheet(200, 30);
    // The first drawn pixel moves right by one in each row, so the rows differ and break into many
    // short runs. The values stay below 200, clear of the glow and shadow values from 240 up.
    for (int y = 0; y < 30; ++y)
        for (int x = y; x < 200; x += 3) sheet.At(x, y) = static_cast<uint8_t>(x % 240);
    const std::vector<uint8_t> bytes = sampleanim::EncodeRunLength(sheet, true);
    Open({{"SPAN.ANI", RecordOf(200, 30)}}, {{"SPAN.RLE", bytes}});
    AnimationManager m(4, 1000000, &archives_);
    m.ReserveAnimationSlots(0, 1);
    m.LoadAnimation(0, 0, Code("SPAN"));
    ASSERT_TRUE(m.LoadAnimationAction(0, 0));
    const FramePicture* p = m.LoadedPicture(0, 0);
    ASSERT_FALSE(p->spanRows.empty());
    // The budget counts the encoded rows and their decoded form together, since both stay in
    // memory while the picture is loaded. Charging the file's size alone would let the memory in
    // use grow past the limit.
    EXPECT_EQ(m.ChargedBytes(0, 0), bytes.size() - RleHeaderSize + p->DecodedBytes());
    EXPECT_EQ(m.Used(), static_cast<int32_t>(m.ChargedBytes(0, 0)));
}

TEST_F(AnimationTest, HitTestFindsDrawnPixels) {
    // Row 0 of a 140-wide frame: 3 transparent, ordinary 10, shadow 250 (a run in "RS"),
    // glow 240, shadow-class 248, then transparent; at x = 130 (the second strip) ordinary 20.
    SpriteSheet sheet = spritetest::TestSheet(140, 2);
    sheet.At(3, 0) = 10;
    sheet.At(4, 0) = 250;
    sheet.At(5, 0) = 250;
    sheet.At(6, 0) = 240;
    sheet.At(7, 0) = 248;
    sheet.At(130, 0) = 20;
    // With the anchor at (0, 0) and a single frame, frame coordinates equal sheet coordinates.
    AnimationRecord r;
    r.actions[0] = sampleanim::MakeAction(140, 2, 0, 0, 1);
    Open({{"HRLX.ANI", WriteAnimationRecord(r)},
          {"HRSX.ANI", WriteAnimationRecord(r)},
          {"HBMX.ANI", WriteAnimationRecord(r)}},
         {{"HRLX.RLE", sampleanim::EncodeRunLength(sheet, false)},
          {"HRSX.RLE", sampleanim::EncodeRunLength(sheet, true)},
          {"HBMX.BMP", sampleanim::EncodeBitmap(sheet)}});
    AnimationManager m(4, 1000000, &archives_);
    m.ReserveAnimationSlots(0, 3);
    m.LoadAnimation(0, 0, Code("HRLX"));
    m.LoadAnimation(0, 1, Code("HRSX"));
    m.LoadAnimation(0, 2, Code("HBMX"));
    struct Case {
        int x;
        int y;
        bool shadows;
        // The order is that of slots 0, 1 and 2. The bitmap column is true for shadow pixels even
        // when shadows are not counted: the flag changes the answer only for the run-length kinds.
        bool expected[3];  // RL, RS, bitmap
    } cases[] = {
        {1, 0, true, {false, false, false}},  // transparent run
        {3, 0, false, {true, true, true}},    // ordinary
        {4, 0, false, {false, false, true}},  // shadow: class pixel or run, not counted
        {5, 0, true, {true, true, true}},     // shadow counted
        {6, 0, false, {true, true, true}},    // glow
        {7, 0, false, {false, false, true}},  // shadow class
        {7, 0, true, {true, true, true}},      {100, 0, true, {false, false, false}},
        {130, 0, false, {true, true, true}},    // second strip
        {140, 0, true, {false, false, false}},  // x = frame width
        {3, 1, true, {false, false, false}},    // an empty row
        {-1, 0, true, {false, false, false}},
    };
    for (const Case& c : cases)
        for (uint16_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(m.IsAnimationPixelOpaque(slot, 0, 0, 0, c.x, c.y, c.shadows),
                      c.expected[slot])
                << "slot " << slot << " at " << c.x << "," << c.y << " shadows " << c.shadows;
}

}  // namespace
