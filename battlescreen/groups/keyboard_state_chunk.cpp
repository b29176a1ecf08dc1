// The keyboard block of a saved game.

#include "battlescreen/groups/keyboard_state_chunk.h"

#include <string>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "frame/system/logs.h"
#include "records/saved_game_stream.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"

namespace {

constexpr uint32_t ChunkTag = 0x47494453;  // "SDIG"
constexpr size_t HeaderBytes = 8;
// These tie the header's sizes to the layout: 8 + 2060 = 2068 for the chunk and 4 + 32 * 6 = 196
// for a group. Changing a capacity breaks the build here before it can change the saved format.
static_assert(KeyboardStateChunkSize == HeaderBytes + KeyboardStateBodySize);
static_assert(UnitGroupRecordSize == 4 + UnitGroupCapacity * 6);

}  // namespace

// The order and padding must match ReadKeyboardStateBody step by step. The body adds up to 4 + 10
// * 196 + 16 + 8 + 32 + 32 + 8 = 2060 bytes.
void WriteKeyboardStateBody(tess::bytes::ByteWriter& w, const SavedKeyboardState& s) {
    for (uint8_t flag : s.flags) w.U8(flag);
    w.Zeros(1);
    for (const UnitGroup& g : s.groups) {
        w.U8(g.used);
        w.Zeros(3);
        for (int32_t id : g.ids) w.I32(id);
        for (int16_t owner : g.owners) w.I16(owner);
    }
    for (int16_t spell : s.functionKeySpells) w.I16(spell);
    // Alerts are stored by field, not by record: eight used bytes, then eight x values, then eight
    // y values.
    for (const AlertPoint& a : s.alerts) w.U8(a.used);
    for (const AlertPoint& a : s.alerts) w.I32(a.x);
    for (const AlertPoint& a : s.alerts) w.I32(a.y);
    w.U32(s.alertCycleTime);
    w.U32(s.alertCyclePos);
}

bool ReadKeyboardStateBody(tess::bytes::ByteReader& r, SavedKeyboardState& out, int& cleared) {
    cleared = 0;
    // The length is checked once for the whole body, before any field is read.
    if (r.Remaining() < KeyboardStateBodySize) {
        r.Fail("body", "needs " + std::to_string(KeyboardStateBodySize) + " bytes, " +
                           std::to_string(r.Remaining()) + " left");
        return false;
    }
    // Everything is read into a local copy, so a failure leaves `out` as it was. `cleared` is
    // reset even then.
    SavedKeyboardState s;
    for (uint8_t& flag : s.flags) flag = r.U8("flags");
    r.Skip(1, "padding");
    for (UnitGroup& g : s.groups) {
        g.used = r.U8("group used");
        r.Skip(3, "group padding");
        for (int32_t& id : g.ids) id = r.I32("group ids");
        for (int16_t& owner : g.owners) owner = r.I16("group owners");
        for (int i = 0; i < UnitGroupCapacity; ++i) {
            // Either bad value empties the whole slot and counts once. An id of -1 is a valid
            // empty slot, but with an owner out of range it is still reset and counted.
            const bool badOwner = g.owners[i] < 0 || g.owners[i] >= SideCount;
            const bool badId = g.ids[i] < -1 || g.ids[i] >= ObjectIdCount;
            if (badOwner || badId) {
                g.ids[i] = -1;
                g.owners[i] = 0;
                ++cleared;
            }
        }
    }
    for (int16_t& spell : s.functionKeySpells) {
        spell = r.I16("function-key spells");
        if (spell < -1 || spell > HighestStoredSpell) {
            spell = -1;
            ++cleared;
        }
    }
    for (AlertPoint& a : s.alerts) a.used = r.U8("alert used");
    for (AlertPoint& a : s.alerts) a.x = r.I32("alert x");
    for (AlertPoint& a : s.alerts) a.y = r.I32("alert y");
    s.alertCycleTime = r.U32("alert cycle time");
    s.alertCyclePos = r.U32("alert cycle position");
    // The position indexes the alert array, so it must be below 8 before the state is handed over.
    if (s.alertCyclePos >= AlertPointCount) {
        s.alertCyclePos = 0;
        ++cleared;
    }
    if (!r.Ok()) return false;
    out = s;
    return true;
}

bool ReadKeyboardStateChunk(const uint8_t* data, size_t size, SavedKeyboardState& out, int& cleared,
                            std::string& error) {
    // One reader serves header and body, so after the tag and size it stands at offset 8, where
    // the body begins.
    tess::bytes::ByteReader r(data, size, "SDIG");
    const uint32_t tag = r.U32("tag");
    const uint32_t chunkSize = r.U32("size");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    if (tag != ChunkTag) {
        error = "SDIG: the tag at offset 0 is not \"SDIG\"";
        return false;
    }
    if (chunkSize != KeyboardStateChunkSize) {
        error = "SDIG: field 'size' at offset 4: " + std::to_string(chunkSize) + ", expected " +
                std::to_string(KeyboardStateChunkSize);
        return false;
    }
    // Only a shortage of bytes fails here; data beyond the body is not looked at.
    if (!ReadKeyboardStateBody(r, out, cleared)) {
        error = r.Error();
        return false;
    }
    return true;
}

// The chunk is built in memory first, then written as header and body separately. A failed header
// write skips the body.
bool SaveKeyboardStateChunk(SavedGameStream& stream) {
    tess::bytes::ByteWriter w;
    w.U32(ChunkTag);
    w.U32(static_cast<uint32_t>(KeyboardStateChunkSize));
    WriteKeyboardStateBody(w, GetBattleScreenState().keyboard.saved);
    const std::vector<uint8_t>& bytes = w.Buffer();
    return stream.Write(bytes.data(), HeaderBytes) &&
           stream.Write(bytes.data() + HeaderBytes, bytes.size() - HeaderBytes);
}

// Reads 2060 bytes without a header, so the stream must already stand just past it. The battle's
// block is passed as the output directly, which works because ReadKeyboardStateBody assigns it
// only on success.
bool LoadKeyboardStateChunk(SavedGameStream& stream) {
    std::vector<uint8_t> body(KeyboardStateBodySize);
    if (!stream.Read(body.data(), body.size())) return false;
    tess::bytes::ByteReader r(body.data(), body.size(), "SDIG");
    int cleared = 0;
    if (!ReadKeyboardStateBody(r, GetBattleScreenState().keyboard.saved, cleared)) return false;
    if (cleared > 0) {
        LogLine(StartupLog(), "SDIG: " + std::to_string(cleared) +
                                  " unit group, spell or alert entries out of range were cleared");
    }
    return true;
}
