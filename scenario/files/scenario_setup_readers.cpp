/*
 * Reads the set-up data from the start of a scenario file, so the map behind it need not be
 * loaded. ReadScenarioSetupBytes turns a name into a buffer of plain bytes, and the other readers
 * work on that buffer at fixed offsets. Each of them checks the buffer's length before it copies,
 * so a short file gives false instead of a read past the end. Once the buffer is filled they can
 * be called in any order, since nothing is kept between calls.
 */
#include "scenario/files/scenario_setup_readers.h"

#include <algorithm>
#include <optional>

#include "graphics/display/display.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/computer_heroes.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

// The preview is the last part the set-up reads: the slot chunk and the 24-bit preview.
constexpr size_t SetupBytesNeeded =
    SetupPreviewChunkAfterSlots + ChunkHeaderSize + Preview24BodySize;

// Compares by subtraction because `at + count` could wrap; the first test keeps the subtraction
// itself from wrapping. With 100 bytes, at 96 and count 8, it finds 8 > 4 and refuses.
bool HasBytes(const std::vector<uint8_t>& plain, size_t at, size_t count) {
    return at <= plain.size() && count <= plain.size() - at;
}

// The tag of the chunk header at `at`, 0 when the bytes end before it.
uint32_t TagAt(const std::vector<uint8_t>& plain, size_t at) {
    // Zero matches none of the tags looked for, so callers need no separate test for a buffer that
    // ends early.
    return HasBytes(plain, at, ChunkHeaderSize) ? LoadU32(plain.data() + at) : 0;
}

// Keeps the top bits of each colour byte. White (255, 255, 255) gives 0x7C00 | 0x03E0 | 0x001F =
// 0x7FFF in 5-5-5 and 0xF800 | 0x07E0 | 0x001F = 0xFFFF in 5-6-5.
uint16_t Convert(uint8_t blue, uint8_t green, uint8_t red, bool format555) {
    if (format555)
        return static_cast<uint16_t>((red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3);
    return static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

// The mask picture's first 128 x 128 pixels; empty when it cannot be loaded and locked or is
// smaller.
std::vector<uint16_t> LoadPreviewMask(Display& display) {
    std::vector<uint16_t> mask;
    if (!display.LoadPicture(PreviewMaskPicture)) return mask;
    const tess::display::Surface* surface = display.GetPictureSurface(PreviewMaskPicture);
    // The size is checked before locking, so the copy below stays inside the picture and this
    // return has no lock to release.
    if (surface == nullptr || surface->Width() < ScenarioPreviewSide ||
        surface->Height() < ScenarioPreviewSide)
        return mask;
    int32_t pitch = 0;
    const uint8_t* pixels = display.LockPicture(PreviewMaskPicture, nullptr, &pitch);
    if (pixels == nullptr) return mask;
    // Sized only after the lock succeeds: an empty mask is how the caller learns that there is
    // none.
    mask.resize(ScenarioPreviewPixels);
    for (int y = 0; y < ScenarioPreviewSide; ++y) {
        for (int x = 0; x < ScenarioPreviewSide; ++x) {
            // The pitch counts bytes and a row may be wider than 128 pixels, so rows advance by
            // pitch and columns by 2 bytes.
            mask[static_cast<size_t>(y * ScenarioPreviewSide + x)] =
                LoadU16(pixels + static_cast<ptrdiff_t>(y) * pitch + 2 * x);
        }
    }
    display.UnlockPicture(PreviewMaskPicture);
    return mask;
}

}  // namespace

bool ReadScenarioSetupBytes(std::string_view name, std::vector<uint8_t>& plain,
                            std::string& reason) {
    if (!IsSafeScenarioName(name)) {
        reason = "the name is not a plain scenario name of 1 to 31 characters";
        return false;
    }
    const std::string path = FindScenarioPath(name, false);
    std::vector<uint8_t> start;
    // The 8 extra bytes make room for what the inverted form stores ahead of its data.
    if (path.empty() || !tess::files::ReadFileStart(path, start, 8 + SetupBytesNeeded)) {
        reason = "the file cannot be opened";
        return false;
    }
    // Both forms: the inverted one is decoded byte by byte, so its start decodes alone.
    plain = PlainScenarioBytes(start);
    return true;
}

bool ReadScenarioSideRecords(const std::vector<uint8_t>& plain,
                             std::array<uint8_t, SetupSideRecordsSize>& out) {
    // Only the length is tested here, not a chunk tag. The records end at 360 + 308 = 668, where
    // the slot chunk is looked for.
    if (!HasBytes(plain, SetupSideRecordsOffset, out.size())) return false;
    std::copy_n(plain.begin() + SetupSideRecordsOffset, out.size(), out.begin());
    return true;
}

bool ReadScenarioAISettings(const std::vector<uint8_t>& plain,
                            std::array<uint8_t, SetupSlotRecordsSize>& out) {
    const size_t body = SetupSlotChunkOffset + ChunkHeaderSize;
    const bool read =
        TagAt(plain, SetupSlotChunkOffset) == FourCC("SAIH") && HasBytes(plain, body, out.size());
    if (read) std::copy_n(plain.begin() + static_cast<ptrdiff_t>(body), out.size(), out.begin());
    for (size_t slot = 0; slot < SetupSlotRecordsSize / SetupSlotRecordSize; ++slot) {
        uint8_t* record = out.data() + slot * SetupSlotRecordSize;
        std::fill_n(record, 10, uint8_t{0xFF});
        // Without the chunk the record still holds the caller's bytes. Clearing the first name
        // byte makes the name empty, so the check below leaves the rest alone.
        if (!read) record[10] = 0;
        // The personality name is looked up as a file: a name not terminated in its field or
        // not a bare ".ai" file name is dropped.
        uint8_t* name = record + 10;
        const size_t field = SetupSlotRecordSize - 10;
        // The field is 42 - 10 = 32 bytes. With no zero in it the length is 32, so the text never
        // runs into the next slot's record.
        const size_t length = static_cast<size_t>(std::find(name, name + field, 0) - name);
        const std::string_view text(reinterpret_cast<const char*>(name), length);
        if (length > 0 && !IsSafePersonalityFileName(text)) std::fill_n(name, field, uint8_t{0});
    }
    return read;
}

bool ReadScenarioPreview(const std::vector<uint8_t>& plain,
                         std::array<uint16_t, ScenarioPreviewPixels>& out, bool format555,
                         const std::vector<uint16_t>* mask) {
    size_t at = SetupSlotChunkOffset;
    // With a slot chunk the preview follows at 668 + 8 + 252 = 928; without one it is expected at
    // 668 itself.
    if (TagAt(plain, at) == FourCC("SAIH")) at = SetupPreviewChunkAfterSlots;
    const uint32_t tag = TagAt(plain, at);
    const size_t body = at + ChunkHeaderSize;
    if (tag == FourCC("SMAP") && HasBytes(plain, body, Preview16BodySize)) {
        for (size_t i = 0; i < ScenarioPreviewPixels; ++i) out[i] = LoadU16(&plain[body + 2 * i]);
    } else if (tag == FourCC("SM24") && HasBytes(plain, body, Preview24BodySize)) {
        for (size_t i = 0; i < ScenarioPreviewPixels; ++i) {
            const uint8_t* p = &plain[body + 3 * i];
            out[i] = Convert(p[0], p[1], p[2], format555);
        }
    } else {
        return false;
    }
    if (mask != nullptr && mask->size() >= ScenarioPreviewPixels) {
        // The key written must suit the format of `out`, and the mask must have been read in that
        // same format for the comparison to match.
        const uint16_t key = format555 ? ColourKey555 : ColourKey565;
        for (size_t i = 0; i < ScenarioPreviewPixels; ++i) {
            if ((*mask)[i] == key) out[i] = key;
        }
    }
    return true;
}

bool ReadScenarioPreview(const std::vector<uint8_t>& plain,
                         std::array<uint16_t, ScenarioPreviewPixels>& out) {
    Display* display = GetDisplay();
    // Without a display the preview is made as 5-6-5 and left unmasked.
    const bool format555 = display != nullptr && display->IsPixelFormat555();
    const std::vector<uint16_t> mask =
        display != nullptr ? LoadPreviewMask(*display) : std::vector<uint16_t>{};
    return ReadScenarioPreview(plain, out, format555, mask.empty() ? nullptr : &mask);
}
