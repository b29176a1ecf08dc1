// What the editor's load dialog reads of a scenario file before loading it: the preview picture
// and a check of the whole chunk stream. Both walk the chunks by their headers, wherever they
// stand, and both refuse a damaged file with the reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/files/scenario_setup_readers.h"

enum class PreviewRead {
    Read,       // the preview chunk was read into the picture
    NoPreview,  // a sound file without a preview chunk: the picture is left as it was
    Damaged,    // the header or a chunk is damaged: the picture is left as it was
};

// A 24-bit preview pixel (blue, green, red) in the display's 16-bit format.
uint16_t ConvertPreviewPixel(uint8_t blue, uint8_t green, uint8_t red, bool format555);

// The preview of a scenario file of either form, by its chunk headers: the side and slot chunks
// and any other chunk before the preview are stepped over by their sizes; the preview ends the
// walk, and so does the map chunk or the end chunk (no preview). `reason` says why a file is
// damaged (`name` names the file in it).
PreviewRead ReadEditorPreview(const std::vector<uint8_t>& file, const std::string& name,
                              bool format555, std::array<uint16_t, ScenarioPreviewPixels>& out,
                              std::string& reason);

// Checks a whole scenario file of either form before the editor replaces its world by it: the
// header, then every chunk to the end chunk, each body present in full at the length the reader
// takes for it (the map chunk's from the header's size), and every map entry as the reader
// checks it. False with the reason.
bool CheckEditorScenario(const std::vector<uint8_t>& file, const std::string& name,
                         std::string& reason);
