/*
 * Turns map pieces into bytes and back, and reads them from the random-map archive. A reader gets
 * a prefix and a count from GetPieceSet, compares pieces by the short descriptors of
 * ReadPieceDescriptor, and loads a chosen piece whole with ReadPieceEntry for ParsePieceFeatures;
 * the archive has to be open by then. In the other direction WriteRandomMapPiece takes over the
 * edge codes of an existing file, and BuildPieceFile samples tiles and features from the current
 * map. Both directions depend on one byte layout, so a change to the writing side needs the same
 * change on the reading side.
 */
#include "scenario/random_maps/map_pieces.h"

#include <algorithm>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "map/view/map_view.h"
#include "platform/files/files.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

// The order of the fields is the file layout: 2 + 2 + 36 + 18 + 8 + 2 = 68 bytes. Read takes them
// in the same order.
void PieceDescriptor::Write(ByteWriter& w) const {
    w.U16(marker);
    w.U8(reserved[0]);
    w.U8(reserved[1]);
    for (uint32_t code : tileCodes) w.U32(code);
    for (uint16_t part : tileParts) w.U16(part);
    w.U16(top);
    w.U16(right);
    w.U16(bottom);
    w.U16(left);
    w.U8(reserved[2]);
    w.U8(reserved[3]);
}

bool PieceDescriptor::Read(ByteReader& r) {
    if (r.Remaining() < PieceDescriptorSize) return false;
    // Decoding goes into a local copy, so a return on a bad part or a failed reader leaves the
    // object as it was.
    PieceDescriptor d;
    d.marker = r.U16("marker");
    d.reserved[0] = r.U8("reserved");
    d.reserved[1] = r.U8("reserved");
    for (uint32_t& code : d.tileCodes) code = r.U32("tile code");
    for (uint16_t& part : d.tileParts) {
        part = r.U16("tile part");
        if (part > 3) return false;
    }
    d.top = r.U16("top edge");
    d.right = r.U16("right edge");
    d.bottom = r.U16("bottom edge");
    d.left = r.U16("left edge");
    d.reserved[2] = r.U8("reserved");
    d.reserved[3] = r.U8("reserved");
    if (!r.Ok()) return false;
    *this = d;
    return true;
}

std::vector<PieceFeature> ParsePieceFeatures(const uint8_t* data, size_t size) {
    std::vector<PieceFeature> out;
    // Steps by whole records, so a cut-off last record is not read and an empty entry gives no
    // features.
    for (size_t at = PieceFeaturesOffset; at + PieceFeatureRecordSize <= size;
         at += PieceFeatureRecordSize) {
        if (tess::bytes::LoadU32(data + at) != FourCC("FTRH")) break;
        // Skips the tag and the length word; the stored length is not consulted. The other 24
        // bytes are the code, three values and the position.
        ByteReader r(data + at + 8, PieceFeatureRecordSize - 8);
        PieceFeature f;
        f.code = r.U32("code");
        for (int32_t& v : f.values) v = r.I32("value");
        f.pixelX = r.I32("pixel x");
        f.pixelY = r.I32("pixel y");
        if (f.pixelX < 0 || f.pixelY < 0 || f.pixelX >= PieceCells * CellWidth ||
            f.pixelY >= PieceCells * CellHeight) {
            // A misplaced record is passed over, and the records after it still count.
            continue;
        }
        out.push_back(f);
    }
    return out;
}

bool GetPieceSet(int kind, int mapSize, std::string& prefix, int& count) {
    struct Set {
        const char* prefix;
        int counts[4];
    };
    static const Set Sets[10] = {
        {"Woods", {71, 71, 71, 71}}, {"Grass", {81, 81, 81, 81}}, {"HGrass", {33, 34, 35, 36}},
        {"HDirt", {43, 44, 45, 46}}, {"Sand", {45, 45, 45, 45}},  {"Waste", {48, 48, 48, 48}},
        {"Dirt", {90, 90, 90, 90}},  {"Ice", {45, 46, 47, 48}},   {"Snow", {34, 36, 38, 40}},
        {"Water", {32, 33, 34, 35}},
    };
    if (kind < 0 || kind > 9) return false;
    // Sizes 64, 128, 192 and 256 select counts 0 to 3, with the index clamped at both ends. Kind 7
    // at size 192 gives index 2: "Ice" with 47 pieces.
    const int sizeIndex = std::clamp(mapSize / 64 - 1, 0, 3);
    prefix = Sets[kind].prefix;
    count = Sets[kind].counts[sizeIndex];
    return count > 0;
}

std::string PieceEntryName(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number) + ".GOM";
}

std::vector<uint8_t> ReadPieceEntry(std::string_view prefix, int number) {
    ArchiveManager* archives = GetArchiveManager();
    const std::string name = PieceEntryName(prefix, number);
    if (archives == nullptr || !archives->ArchiveHasEntry(RandomDataArchive, name)) return {};
    const int handle = archives->OpenArchiveEntry(RandomDataArchive, name);
    if (handle < 0) return {};
    const int64_t size = archives->GetArchiveEntrySize(handle);
    std::vector<uint8_t> bytes;
    if (size > 0 && size <= MaxPieceEntrySize) {
        bytes.resize(static_cast<size_t>(size));
        // A short read empties the buffer, so the caller gets either the whole entry or nothing.
        if (archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(size)) != size) {
            bytes.clear();
        }
    }
    archives->CloseArchiveEntry(handle);
    return bytes;
}

PieceDescriptor ReadPieceDescriptor(std::string_view prefix, int number) {
    // The default descriptor carries the missing marker, so each early return below reports an
    // unusable piece.
    PieceDescriptor d;
    ArchiveManager* archives = GetArchiveManager();
    const std::string name = PieceEntryName(prefix, number);
    if (archives == nullptr || !archives->ArchiveHasEntry(RandomDataArchive, name)) return d;
    const int handle = archives->OpenArchiveEntry(RandomDataArchive, name);
    if (handle < 0) return d;
    uint8_t bytes[PieceDescriptorSize];
    if (archives->ReadArchiveEntry(handle, bytes, PieceDescriptorSize) ==
        static_cast<int64_t>(PieceDescriptorSize)) {
        ByteReader r(bytes, sizeof bytes, name);
        PieceDescriptor read;
        if (read.Read(r)) d = read;
    }
    archives->CloseArchiveEntry(handle);
    return d;
}

std::vector<uint8_t> BuildPieceFile(PieceDescriptor d) {
    const MapView* view = GetMapView();
    for (int k = 0; k < 9; ++k) {
        // A tile square covers 10 x 10 cells and is sampled inside, at offset 5: k = 5 is column
        // 2, row 1, so cell (25, 15).
        const int x = 5 + 10 * (k % 3), y = 5 + 10 * (k / 3);
        d.tileCodes[static_cast<size_t>(k)] = GetBaseTileCode(view, x, y);
        d.tileParts[static_cast<size_t>(k)] = GetBaseTilePart(view, x, y);
    }
    d.marker = UsablePieceMarker;
    ByteWriter w;
    d.Write(w);
    for (int side = 0; side < SideRecordCount; ++side) {
        // A side without a record is written as a default one, because the features have to begin
        // at the fixed offset 376.
        const SideRecord* r = GetSideRecord(side);
        (r != nullptr ? *r : SideRecord{}).Write(w);
    }
    if (const SpriteManager* m = GetSpriteManager()) {
        for (int row = 0; row < PieceCells && row < m->GetRowCount(); ++row) {
            for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                if (s->owner == nullptr || s->owner->GetKind() != 2) continue;
                if (s->cellX >= PieceCells || s->cellY >= PieceCells) continue;
                w.U32(FourCC("FTRH"));
                w.U32(PieceFeatureRecordSize);
                w.U32(s->code);
                // These three become the values that PlacePieceFeatures hands on to
                // AllocFeatureSprite, in this order.
                w.I32(s->sequence);
                w.I32(s->row);
                w.I32(s->frame);
                w.I32(s->pixelX);
                w.I32(s->pixelY);
            }
        }
    }
    // A tag other than "FTRH" is what stops ParsePieceFeatures.
    w.U32(FourCC("ENDX"));
    w.U32(8);
    return w.Take();
}

bool WriteRandomMapPiece(std::string_view name) {
    // The editor names pieces with a folder or two under "Random\": separators are allowed, a
    // way out of it is not.
    if (name.empty() || name.size() > 200 || name.find("..") != std::string_view::npos ||
        name.find(':') != std::string_view::npos || name.front() == '\\' || name.front() == '/') {
        return false;
    }
    for (char c : name) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    const std::string path = "Random\\" + std::string(name);
    PieceDescriptor start;
    // A piece with no readable earlier file starts with edge code 2 on all four sides, so new
    // pieces fit each other.
    start.top = start.right = start.bottom = start.left = 2;
    std::vector<uint8_t> existing;
    if (tess::files::ReadFileStart(path, existing, PieceDescriptorSize) &&
        existing.size() == PieceDescriptorSize) {
        ByteReader r(existing.data(), existing.size(), path);
        PieceDescriptor old;
        if (old.Read(r)) start = old;
    }
    const std::vector<uint8_t> bytes = BuildPieceFile(start);
    return tess::files::WriteFileAtomically(path, bytes.data(), bytes.size());
}
