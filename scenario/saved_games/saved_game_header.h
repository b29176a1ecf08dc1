// The header of a saved game (84,040 bytes at the start of the plain content): what the loader
// needs before the chunks (clock, view centre, countdown, map counter) and what the load
// dialogs show (summary, date and a 242 x 173 preview, always stored 5-6-5).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "scenario/saved_games/saved_game_format.h"

struct SavedGameHeader {
    uint16_t gameMode = 0;
    uint32_t clock = 0;
    uint16_t randomNumber = 0;
    uint16_t playerCount = 0;
    uint16_t localPlayer = 0;
    uint16_t resolution = 0;
    int16_t viewCentreX = 0;
    int16_t viewCentreY = 0;
    uint32_t timerElapsed = 0;
    uint32_t timerDuration = 0;
    int16_t timerEvent = -1;
    std::array<uint8_t, save_header::MapCounterSize> mapCounter{};
    std::vector<uint16_t> preview = std::vector<uint16_t>(PreviewWidth * PreviewHeight, 0);
    std::string summary;
    std::string date;

    // Appends exactly SavedGameHeaderSize bytes.
    void Write(tess::bytes::ByteWriter& w) const;
    // False (with the reader's error) when fewer than SavedGameHeaderSize bytes are there.
    bool Read(tess::bytes::ByteReader& r);
};

// The resolution code of a screen width: 1600 gives 3, 1280 gives 2, 1024 gives 1, others 0;
// and back (0 for a code above 3: the setting stays).
uint16_t ResolutionCode(int screenWidth);
int ResolutionWidth(uint16_t code);

// The preview of a screen image: each preview pixel is the channel-wise average of a 2 x 2 block
// of the 484 x 346 rectangle at (left, top); pixels outside the image stay black. The result is
// 5-6-5 whatever the image's format.
std::vector<uint16_t> MakeSavedGamePreview(const uint16_t* pixels, int width, int height,
                                           int pitchPixels, int left, int top, bool is555);
// A stored 5-6-5 preview pixel in the display's format.
inline uint16_t PreviewPixelForDisplay(uint16_t p, bool is555) {
    return is555 ? static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x001F)) : p;
}

// Fills the summary ("<hero>  -  <second part>"), the date text of now, and the preview from
// the screen image (taken under the display lock with the mouse cursor hidden).
void FillSavedGameSummary(SavedGameHeader& header);
