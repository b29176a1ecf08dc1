// Readers of the puzzle's picture files: uncompressed true-colour TGA (24 bits, or 32 bits with
// 8 alpha bits) and uncompressed 24-bit BMP. Every header field is checked before use; a
// refused file gives an error naming the file, the field and its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A decoded picture: rows from the top, texels packed as PackTexel (textures.h).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
};

// Pictures larger than this on a side are refused.
inline constexpr int MaxPictureSide = 4096;
inline constexpr size_t MaxPictureFileBytes = size_t(64) << 20;

// A TGA block picture. Pixels are blue, green, red (and alpha) in the stored order; the
// descriptor's origin bits give where the first stored row and column lie. 24-bit pixels get
// alpha 255.
bool DecodeTga(std::span<const uint8_t> bytes, const std::string& source, Picture& out,
               std::string& error);

// A 24-bit uncompressed BMP, bottom-up or top-down (negative height). Alpha 255.
bool DecodeBmp24(std::span<const uint8_t> bytes, const std::string& source, Picture& out,
                 std::string& error);

// Reads a whole picture file. False when it cannot be opened (a missing file is not an error
// to report) or, with *error set, when it is larger than MaxPictureFileBytes or unreadable.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
