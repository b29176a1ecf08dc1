// The scenario preview: the minimap's terrain with the feature icons over it, stored as 24-bit
// pixels so that it does not depend on the display that wrote it.
#include "graphics/display/display.h"
#include "map/minimap/minimap.h"
#include "platform/bytes/bytes.h"

// Each channel moves to the top of its byte and the low bits stay zero, so white 0xFFFF in 5-6-5
// form becomes F8, FC, F8 in the order blue, green, red. In 5-5-5 form the top bit of the colour
// is dropped.
void PreviewPixelFromColour(uint16_t c, bool is555, uint8_t bgr[3]) {
    bgr[0] = static_cast<uint8_t>((c & 0x1F) << 3);
    if (is555) {
        bgr[1] = static_cast<uint8_t>((c >> 2) & 0xF8);
        bgr[2] = static_cast<uint8_t>((c >> 7) & 0xF8);
    } else {
        bgr[1] = static_cast<uint8_t>((c >> 3) & 0xFC);
        bgr[2] = static_cast<uint8_t>((c >> 8) & 0xF8);
    }
}

// Inverse of PreviewPixelFromColour for the layout asked for: F8, FC, F8 gives 0xFFFF again in
// 5-6-5 form. The 5-5-5 result has its top bit set whatever the colour was before.
uint16_t PreviewPixelToColour(const uint8_t bgr[3], bool is555) {
    const int blue = bgr[0], green = bgr[1], red = bgr[2];
    if (is555)
        return static_cast<uint16_t>(0x8000 | (red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3);
    return static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

bool RenderScenarioPreview(tess::bytes::ByteWriter& file) {
    const MinimapState& m = GetMinimapState();
    Display* display = GetDisplay();
    if (!m.loaded || display == nullptr || !display->EnsurePictureLoaded(ScenarioPreviewPicture)) {
        return false;
    }
    // The terrain must come first, because it covers the whole square and the features are then
    // drawn over it.
    display->CopyPictureUnclipped(MinimapTerrainPicture, 0, 0, MinimapSide, MinimapSide,
                                  ScenarioPreviewPicture, 0, 0);
    display->DrawPictureUnclipped(MinimapFeaturePicture, 0, 0, MinimapSide, MinimapSide,
                                  ScenarioPreviewPicture, 0, 0);
    int32_t pitch = 0;
    const uint8_t* pixels = display->LockPicture(ScenarioPreviewPicture, nullptr, &pitch);
    // Without the picture's pixels the scenario is written without a preview.
    if (pixels == nullptr) return true;
    // Tag and size follow only a successful lock, so a failed one leaves no half-written chunk.
    file.U8('S');
    file.U8('M');
    file.U8('2');
    file.U8('4');
    file.U32(ScenarioPreviewChunkSize);
    for (int y = 0; y < MinimapSide; ++y) {
        // Rows are found through the pitch in bytes, which may exceed the width of the pixels.
        const auto* row =
            reinterpret_cast<const uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < MinimapSide; ++x) {
            uint8_t bgr[3];
            PreviewPixelFromColour(row[x], m.is555, bgr);
            file.Bytes(bgr, 3);
        }
    }
    display->UnlockPicture(ScenarioPreviewPicture);
    return true;
}
