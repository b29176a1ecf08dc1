/*
 * Walks the chunks of a scenario file held in memory, either to fetch its preview picture or to
 * prove that the whole stream can be read before the editor gives up its world. Both walks start
 * alike: the file is turned into plain bytes, its header is copied and checked, and a chunk reader
 * starts just behind it. A shared table gives the body length of each known tag, and other chunks
 * are skipped by their own size. The preview walk stops at the first picture or the map, while the
 * check goes on to the end chunk.
 */
#include "editor/files/preview_reader.h"

#include <algorithm>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "terrain/grid/terrain_view.h"

using tess::bytes::FourCC;

namespace {

// The body length the scenario reader takes for a known chunk; 0 for a chunk read by its size.
size_t KnownBodyLength(uint32_t tag, const ScenarioHeader& header) {
    // A new chunk kind with a fixed body belongs here. With 0 it is skipped by the size in its own
    // header, which the walks do not use for known tags.
    if (tag == FourCC("SIDH")) return SideChunkBodySize;
    if (tag == FourCC("SAIH")) return SlotChunkBodySize;
    if (tag == FourCC("GAMH")) return ArmyTypeChunkBodySize;
    if (tag == FourCC("GBDH")) return BuildingTypeChunkBodySize;
    if (tag == FourCC("ARMH") || tag == FourCC("BLDH")) return ObjectChunkBodySize;
    if (tag == FourCC("FTRH")) return FeatureChunkBodySize;
    if (tag == FourCC("ITMH")) return GroundItemChunkBodySize;
    if (tag == FourCC("ITSH")) return ItemSetChunkBodySize;
    if (tag == FourCC("ECSH")) return SiteChunkBodySize;
    if (tag == FourCC("EVSH")) return EventTableBytes;
    if (tag == FourCC("SM24")) return Preview24BodySize;
    if (tag == FourCC("SMAP")) return Preview16BodySize;
    if (tag == FourCC("MAPH")) {
        // Rounds up, so a partly filled square counts as a whole one: CellsPerSquare cells give 1,
        // and one cell more gives 2.
        const auto squares = [](int32_t cells) {
            return static_cast<size_t>((cells - 1) / CellsPerSquare + 1);
        };
        return 2 * GridEntrySize * squares(header.Height()) * squares(header.Width());
    }
    return 0;
}

bool ReadHeader(const std::vector<uint8_t>& plain, ScenarioHeader& header, std::string& reason) {
    // The copy below takes ScenarioHeaderSize bytes without looking at the vector's length, so a
    // shorter file must be turned away first.
    if (plain.size() < ScenarioHeaderSize) {
        reason = "it is shorter than a scenario header";
        return false;
    }
    std::copy_n(plain.begin(), ScenarioHeaderSize, header.bytes.begin());
    return CheckScenarioHeader(header, reason);
}

}  // namespace

// Drops the low bits of each colour. Blue 255, green 128, red 64 become 31, 16, 8 and 0xA21F in
// the 555 format, whose spare top bit is set; in the other format green keeps six bits, giving 31,
// 32, 8 and 0x441F.
uint16_t ConvertPreviewPixel(uint8_t blue, uint8_t green, uint8_t red, bool format555) {
    if (format555) {
        return static_cast<uint16_t>(0x8000 | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
    }
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

PreviewRead ReadEditorPreview(const std::vector<uint8_t>& file, const std::string& name,
                              bool format555, std::array<uint16_t, ScenarioPreviewPixels>& out,
                              std::string& reason) {
    const std::vector<uint8_t> plain = PlainScenarioBytes(file);
    ScenarioHeader header;
    if (!ReadHeader(plain, header, reason)) {
        reason = name + ": " + reason;
        return PreviewRead::Damaged;
    }
    ScenarioChunkReader chunks(plain.data(), plain.size(), name, ScenarioHeaderSize);
    uint32_t tag = 0, size = 0;
    while (chunks.Next(tag, size)) {
        // Nothing from the map onwards is looked at, so damage there goes unnoticed here and is
        // left to CheckEditorScenario.
        if (tag == FourCC("MAPH") || tag == FourCC("ENDX")) return PreviewRead::NoPreview;
        const size_t known = KnownBodyLength(tag, header);
        if (known == 0) {
            if (!chunks.SkipBody()) break;
            continue;
        }
        // The body is taken in full before a pixel is written, so a cut-off picture leaves `out`
        // unchanged.
        const uint8_t* body = chunks.Take(known);
        if (body == nullptr) break;
        if (tag == FourCC("SMAP")) {
            // These pixels are copied as stored, two bytes each, and format555 plays no part; only
            // the 24-bit picture below is converted.
            for (size_t i = 0; i < ScenarioPreviewPixels; ++i) {
                out[i] = tess::bytes::LoadU16(body + 2 * i);
            }
            return PreviewRead::Read;
        }
        if (tag == FourCC("SM24")) {
            for (size_t i = 0; i < ScenarioPreviewPixels; ++i) {
                const uint8_t* p = body + 3 * i;
                out[i] = ConvertPreviewPixel(p[0], p[1], p[2], format555);
            }
            return PreviewRead::Read;
        }
    }
    // The loop also ends when the data runs out. Without a reader error that counts as a file with
    // no preview, though CheckEditorScenario refuses a file lacking its end chunk.
    if (!chunks.Failed()) return PreviewRead::NoPreview;
    reason = chunks.Error();
    return PreviewRead::Damaged;
}

bool CheckEditorScenario(const std::vector<uint8_t>& file, const std::string& name,
                         std::string& reason) {
    const std::vector<uint8_t> plain = PlainScenarioBytes(file);
    ScenarioHeader header;
    if (!ReadHeader(plain, header, reason)) {
        reason = name + ": " + reason;
        return false;
    }
    // The map is checked entry by entry against the tile table of the world held now, as the
    // reader will check it: a refusal after the held world is freed would lose it. Without a
    // world the slots are only checked against the table's capacity.
    const MapView* view = GetMapView();
    const int tileCount = view != nullptr ? view->tileCount : MaxTileSlots;
    const auto squares = [](int32_t cells) { return (cells - 1) / CellsPerSquare + 1; };
    ScenarioChunkReader chunks(plain.data(), plain.size(), name, ScenarioHeaderSize);
    uint32_t tag = 0, size = 0;
    // The offset is taken before Next moves past the chunk header, so an error names the place
    // where the chunk starts. It sits in the loop header so that `continue` renews it too.
    for (size_t offset = chunks.Offset(); chunks.Next(tag, size); offset = chunks.Offset()) {
        // The only way to succeed; bytes after the end chunk are not examined.
        if (tag == FourCC("ENDX")) return true;
        const size_t known = KnownBodyLength(tag, header);
        if (known == 0) {
            if (!chunks.SkipBody()) break;
            continue;
        }
        const uint8_t* body = chunks.Take(known);
        if (body == nullptr) break;
        if (tag == FourCC("MAPH")) {
            // A reader limited to this one body keeps the entry check from running on into the
            // next chunk.
            tess::bytes::ByteReader r(body, known, name);
            if (!CheckMapChunkBody(r, squares(header.Height()), squares(header.Width()),
                                   tileCount)) {
                reason =
                    name + ": chunk 'MAPH' at offset " + std::to_string(offset) + ": " + r.Error();
                return false;
            }
        }
    }
    reason = chunks.Failed() ? chunks.Error() : name + ": the file ends before its end chunk";
    return false;
}
