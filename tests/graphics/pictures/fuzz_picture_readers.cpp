// Feeds arbitrary bytes to the catalogue reader and to both picture decoders: none may read or
// write outside what it was given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pictures/picture_formats.h"
#include "graphics/pictures/picture_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GraphicsCatalogue catalogue;
    CatalogueError error;
    ReadGraphicsCatalogue(data, size, "fuzz.rsg", catalogue, error);
    for (size_t i = 1; i < catalogue.animatedPictures.size(); ++i) {
        (void)MakeAnimatedPictureTimes(catalogue.animatedPictures[i]);
    }

    // A BMP file: the header, then the block the loader would read.
    BmpHeader header;
    if (ParseBmpHeader(data, size, header, nullptr) && header.fileSize >= BmpHeaderSize &&
        header.fileSize <= size) {
        const size_t blockSize = header.fileSize - BmpHeaderSize;
        if (BmpBlockHoldsPixels(header, blockSize) && int64_t{header.width} *
                                                              (header.height < 0 ? -int64_t{header.height}
                                                                                 : header.height) <=
                                                          (1 << 20)) {
            const int32_t height = header.height < 0 ? -header.height : header.height;
            const int32_t pitch = header.width * 2;
            std::vector<uint8_t> surface(static_cast<size_t>(pitch) * height + 2);
            for (const bool is555 : {false, true}) {
                DecodeBmpPixels(header, data + BmpHeaderSize, blockSize, is555, surface.data(),
                                pitch);
            }
        }
    }

    int32_t width = 0;
    int32_t height = 0;
    if (ParseKpl8Header(data, size, width, height) && size >= Kpl8FileSize(width, height)) {
        volatile uint16_t sink = 0;
        for (int index = 0; index < 256; ++index) {
            sink = Kpl8PaletteColour(data, Kpl8DrawPalette, static_cast<uint8_t>(index));
        }
        (void)sink;
    }
    return 0;
}
