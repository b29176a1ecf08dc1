// Writes the sample graphics: the catalogue "Vor4Gfx.rsg" of the install folder and its picture
// files, added as members to "GlobalPict.rsq" (which the start-up content writes first). Every
// picture number the game draws gets a picture drawn here (gradients, frames and shapes); the
// numbers between them are blank pictures. Cursors and fonts come from their own writers.
//
//   make_graphics_sample <install folder>
//   make_graphics_sample --empty-catalogue <file>   a catalogue without records
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_pictures.h"

// The build defines these when the cursor and font writers are part of it.
#ifdef TESS_HAVE_CURSOR_SAMPLE
#include "sample/graphics/cursor_sample.h"
#endif
#ifdef TESS_HAVE_FONT_SAMPLE
#include "sample/graphics/font_sample.h"
#endif

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--empty-catalogue") == 0) {
        const std::vector<uint8_t> bytes = CatalogueWriter().CatalogueBytes();
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_graphics_sample: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_graphics_sample <install folder>\n");
        return 2;
    }
    const std::string installDir = argv[1];
    CatalogueWriter writer;
    AddSamplePictures(writer);
#ifdef TESS_HAVE_CURSOR_SAMPLE
    AddSampleCursors(writer);
#endif
#ifdef TESS_HAVE_FONT_SAMPLE
    AddSampleFonts(writer, installDir);
#endif
    std::string error;
    if (!writer.Write(installDir, &error)) {
        std::fprintf(stderr, "make_graphics_sample: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
