// The sample fonts: "Font.ini" and the DejaVu faces for the outline fonts, and bitmap fonts of
// the catalogue whose glyphs are rendered from the same faces at build time.
#pragma once

#include <string>

class CatalogueWriter;

// The outline fonts of "Font.ini" (font numbers 1 to SampleOutlineFontCount) and the catalogue's
// font records (1 to SampleCatalogueFontCount; the numbers above the outline fonts are bitmap
// fonts of their own).
inline constexpr int SampleOutlineFontCount = 25;
inline constexpr int SampleCatalogueFontCount = 27;

// Writes "English/Font.ini" and copies the DejaVu faces into "Fonts/" of the install folder, then
// adds the bitmap font pictures (after the pictures already set) and the font records. False
// with a message on stderr when a file cannot be written or a face cannot be rendered.
bool AddSampleFonts(CatalogueWriter& writer, const std::string& installDir);
