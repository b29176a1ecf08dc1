// Any bytes as a map piece (".GOM"): its descriptor and its feature records are read as the
// random map generator reads them; a descriptor it takes writes back to the same bytes, and every
// feature it takes lies inside the piece.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "scenario/random_maps/map_pieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tess::bytes::ByteReader reader(data, size, "fuzz.GOM");
    PieceDescriptor descriptor;
    if (descriptor.Read(reader)) {
        tess::bytes::ByteWriter writer;
        descriptor.Write(writer);
        if (writer.Size() != PieceDescriptorSize ||
            std::memcmp(writer.Buffer().data(), data, PieceDescriptorSize) != 0) {
            __builtin_trap();
        }
    }
    for (const PieceFeature& f : ParsePieceFeatures(data, size)) {
        if (f.pixelX < 0 || f.pixelY < 0 || f.pixelX >= 960 || f.pixelY >= 720) __builtin_trap();
    }
    return 0;
}
