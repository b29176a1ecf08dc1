// Writers of the sample graphics: the catalogue "Vor4Gfx.rsg" and the picture files it names.
//
// A CatalogueWriter collects picture, cursor, font and animated-picture records (by number, or
// appended) and the picture files, then writes the catalogue into the install folder and adds
// each file as a member to the archive its record names (the archives must exist already).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pictures/picture_tables.h"

// The archive the sample pictures go into: one that start-up opens ("GlobalPict.rsq"), so the
// game finds every member the catalogue names.
inline constexpr const char* SamplePictureArchive = "GlobalPict.rsq";

// A 24-bit colour 0xRRGGBB.
using Rgb24 = uint32_t;

// A picture drawn in memory: width x height colours, top row first.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb24> pixels;

    RgbImage() = default;
    RgbImage(int32_t w, int32_t h, Rgb24 fill = 0);
    Rgb24& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    Rgb24 At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Fills a rectangle (clipped to the picture).
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 colour);
    // A vertical gradient from `top` to `bottom` over the rectangle.
    void Gradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 top, Rgb24 bottom);
    // A one-pixel frame.
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 colour);
    // A filled circle.
    void Disc(int32_t cx, int32_t cy, int32_t radius, Rgb24 colour);
};

inline constexpr Rgb24 Magenta = 0xFF00FF;

// Picture files.
std::vector<uint8_t> EncodeBmp24(const RgbImage& image);
// 16-bit BMP of 5-5-5 pixels.
std::vector<uint8_t> EncodeBmp16(const RgbImage& image);
// 8-bit BMP: `palette` of up to 256 colours, `indices` width x height, top row first.
std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const std::vector<Rgb24>& palette,
                                const std::vector<uint8_t>& indices);
// 4-bit BMP (rows of width/2 bytes): the loaders accept it and leave the picture unwritten.
std::vector<uint8_t> EncodeBmp4(int32_t width, int32_t height);
// "KPL8BMP" picture: `palettes` 32 x 256 5-6-5 colours (fewer are padded with black),
// `indices` width x height, top row first.
std::vector<uint8_t> EncodeKpl8(int32_t width, int32_t height,
                                const std::vector<uint16_t>& palettes,
                                const std::vector<uint8_t>& indices);

class CatalogueWriter {
public:
    // Picture records: numbers from 1. Setting a number beyond the table grows it with blank
    // records (empty file name, 1 x 1, purgeable).
    void SetPicture(int32_t number, const PictureRecord& record);
    int32_t AddPicture(const PictureRecord& record);
    // A picture whose file is `file` (a BMP or KPS image) stored as member `fileName` of
    // `archive`; width and height come from the caller (the loader reads them from the file).
    void SetPictureFile(int32_t number, PictureRecord record, std::vector<uint8_t> file);
    // A blank picture of that size (a surface the game draws into).
    void SetBlankPicture(int32_t number, const std::string& label, int32_t width, int32_t height,
                         uint8_t colourKeyed = 0);
    PictureRecord* Picture(int32_t number);
    int32_t PictureCount() const { return static_cast<int32_t>(pictures_.size()); }

    void SetCursor(int32_t number, const CursorRecord& record);
    int32_t AddCursor(const CursorRecord& record);
    int32_t CursorCount() const { return static_cast<int32_t>(cursors_.size()); }
    void SetFont(int32_t number, const FontRecord& record);
    int32_t AddFont(const FontRecord& record);
    int32_t FontCount() const { return static_cast<int32_t>(fonts_.size()); }
    void SetAnimatedPicture(int32_t number, const AnimatedPictureRecord& record);
    int32_t AddAnimatedPicture(const AnimatedPictureRecord& record);
    int32_t AnimatedPictureCount() const { return static_cast<int32_t>(animated_.size()); }

    // Adds a file to store into an archive (replaces one of the same archive and name).
    void AddMember(const std::string& archive, const std::string& member,
                   std::vector<uint8_t> bytes);

    // The catalogue file's bytes.
    std::vector<uint8_t> CatalogueBytes() const;
    // Writes every member into its archive in `folder` (through the archive manager), then the
    // catalogue as `folder`/`catalogueName`. False with a reason in `error`.
    bool Write(const std::string& folder, std::string* error,
               const std::string& catalogueName = "Vor4Gfx.rsg") const;

private:
    struct Member {
        std::string archive;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<PictureRecord> pictures_;  // entry i is picture i + 1
    std::vector<CursorRecord> cursors_;
    std::vector<FontRecord> fonts_;
    std::vector<AnimatedPictureRecord> animated_;
    std::vector<Member> members_;
};
