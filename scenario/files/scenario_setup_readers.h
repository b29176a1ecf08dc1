// What the set-up screens read of a scenario without loading its map: the seven side records,
// the computer players' slot records and the 128 x 128 preview. The parts stand at fixed offsets
// of the plain form (the inverted form is decoded first), as the editor writes them: the side
// records' body at 360, the chunk after them at 668 and, when that is the slot chunk, the
// preview chunk at 928.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t SetupSideRecordsOffset = 360;
inline constexpr size_t SetupSlotChunkOffset = 668;
inline constexpr size_t SetupPreviewChunkAfterSlots = 928;
inline constexpr size_t SetupSideRecordsSize = 308;
inline constexpr size_t SetupSlotRecordsSize = 252;
inline constexpr size_t SetupSlotRecordSize = 42;  // six computer-player slots
inline constexpr int ScenarioPreviewSide = 128;
inline constexpr size_t ScenarioPreviewPixels = 128 * 128;
// The picture whose colour-keyed pixels mask the preview's corners.
inline constexpr int32_t PreviewMaskPicture = 549;
inline constexpr uint16_t ColourKey555 = 0xFC1F;
inline constexpr uint16_t ColourKey565 = 0xF81F;

// The plain bytes of the start of a named scenario of either form, as far as the set-up readers
// look (the preview's end). False with the reason when the name may not join a path or the file
// does not open.
bool ReadScenarioSetupBytes(std::string_view name, std::vector<uint8_t>& plain,
                            std::string& reason);

// The 308 bytes of the side records; false (out unchanged) when the file ends before them.
bool ReadScenarioSideRecords(const std::vector<uint8_t>& plain,
                             std::array<uint8_t, SetupSideRecordsSize>& out);

// The computer players' slot records: the slot chunk's body when the chunk is there. Either way
// the first five 16-bit words of each slot become -1; without the chunk the slot's byte at +10
// is cleared as well and the rest of out is left as it was. True when the chunk was read.
bool ReadScenarioAISettings(const std::vector<uint8_t>& plain,
                            std::array<uint8_t, SetupSlotRecordsSize>& out);

// The preview in the display's 16-bit format (5-6-5, or 5-5-5 with `format555`): an "SMAP"
// chunk as it is, an "SM24" chunk converted from its blue, green, red bytes. Where `mask` (the
// mask picture's 128 x 128 pixels, or null) holds the colour key the preview takes it. False
// (out unchanged) when neither chunk stands where the preview belongs or its body is cut.
bool ReadScenarioPreview(const std::vector<uint8_t>& plain,
                         std::array<uint16_t, ScenarioPreviewPixels>& out, bool format555,
                         const std::vector<uint16_t>* mask);
// The same with the display's format and its mask picture (unmasked when the picture cannot be
// loaded and locked).
bool ReadScenarioPreview(const std::vector<uint8_t>& plain,
                         std::array<uint16_t, ScenarioPreviewPixels>& out);
