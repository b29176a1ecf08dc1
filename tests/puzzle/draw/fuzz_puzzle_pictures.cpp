// Any bytes as one of the puzzle's pictures: the TGA and BMP readers may refuse them; a picture
// they take has its size within the limits and a texel for every pixel, and one of the size of a
// background or the font is cut into texture slots as the game does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "puzzle/draw/image_readers.h"
#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "tests/fuzz_folder.h"

namespace {

void CheckPicture(const Picture& picture) {
    if (picture.width < 1 || picture.height < 1 || picture.width > MaxPictureSide ||
        picture.height > MaxPictureSide ||
        picture.texels.size() != size_t(picture.width) * size_t(picture.height)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        Video().openGL = 0;  // no OpenGL context here: slots stay in memory
        return fuzzfolder::Make("pelmoran-pictures-fuzz") + "/picture.bmp";
    }();
    const std::span<const uint8_t> bytes(data, size);
    std::string error;
    Picture tga;
    if (DecodeTga(bytes, "fuzz.tga", tga, error)) CheckPicture(tga);
    Picture bmp;
    if (!DecodeBmp24(bytes, "fuzz.bmp", bmp, error)) return 0;
    CheckPicture(bmp);
    // The cutting readers report a wrong size on standard error; only pictures they take go on.
    const bool font = bmp.width == FontSide && bmp.height == FontSide / 2;
    const bool background = bmp.width >= 640 && bmp.height >= 480;
    if (!font && !background) return 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    if (font && !LoadFontFrom(path)) __builtin_trap();
    if (background && !LoadBackgroundFrom(SlotGameBackground, path)) __builtin_trap();
    return 0;
}
