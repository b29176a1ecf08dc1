// Any bytes as "Font.ini", read by the font manager with a real outline face in "Fonts": it may
// refuse them; every font it takes measures and draws a text into a small picture, clipped, with
// whatever size, style and colours the file gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "graphics/text/outline_font.h"
#include "tests/fuzz_folder.h"

namespace {

constexpr const char* Face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void MakeInstall() {
    if (::chdir(fuzzfolder::Make("tess-font-fuzz").c_str()) != 0) std::abort();
    std::filesystem::create_directories("Fonts");
    std::filesystem::create_directories("English");
    std::filesystem::copy_file(Face, "Fonts/DejaVuSans.ttf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FontManager* fonts = [] {
        MakeInstall();
        return new FontManager();
    }();
    std::FILE* file = std::fopen("English/Font.ini", "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
    std::fclose(file);
    if (!fonts->Load("English\\Font.ini", "English\\")) return 0;

    std::vector<uint16_t> pixels(48 * 20);
    GlyphTarget target;
    target.pixels = pixels.data();
    target.pitchPixels = 48;
    target.width = 48;
    target.height = 20;
    target.clipX = 2;
    target.clipY = 1;
    target.clipWidth = 40;
    target.clipHeight = 16;
    const char text[] = "Wg\xe9\x80 \x01";
    for (int32_t font = 0; font < fonts->FontCount(); ++font) {
        fonts->CharHeight(font);
        fonts->TextWidth(font, text);
        fonts->DrawText(font, text, -3, 4, target);
        target.is555 = !target.is555;
    }
    fonts->Shutdown();
    return 0;
}
