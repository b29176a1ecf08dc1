/*
 * Converts a spell effect record to and from the 321-byte payload of message 503. Writer and
 * reader walk the fields in the same order and widths, so they must change together. The reader
 * checks the length, then the raw payload's values, and only then decodes.
 */
#include "records/spell_effect_record.h"

#include <cstring>

#include "messages/authority/code_rules.h"
#include "platform/bytes/bytes.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

void WriteSpellEffectRecord(const SpellEffectRecord& r, uint8_t out[SpellEffectRecordSize]) {
    ByteWriter w;
    w.U16(r.casterId);
    w.U8(r.side);
    w.U8(r.stage);
    w.U8(r.slotCount);
    w.U8(r.targetCount);
    w.U8(r.spell);
    w.U8(r.sound);
    w.U8(r.radius);
    w.U8(r.sideFilter);
    w.U8(r.objectFilter);
    w.U8(r.casterAllowed);
    w.U8(r.lifeFilter);
    // Each array is written at full length whatever slotCount and targetCount say, which keeps
    // every later field at a fixed offset.
    for (uint8_t s : r.targetSides) w.U8(s);
    for (int16_t id : r.targetIds) w.I16(id);
    for (const auto& slot : r.slots) {
        for (int32_t word : slot) w.I32(word);  // 85 and 109, unaligned
    }
    // Offset 133: 13 single-byte and caster fields, 24 sides, 48 bytes of ids and 48 bytes of
    // slots come before it.
    w.U32(r.visualCode);
    w.U32(r.duration);  // 137
    w.U32(r.casterEffect);
    w.U32(r.targetEffect);
    w.U16(r.kind);
    w.I16(r.colour);
    for (uint16_t p : r.params) w.U16(p);
    w.Bytes(r.hostValues, sizeof r.hostValues);
    for (int16_t x : r.cellX) w.I16(x);
    for (int16_t y : r.cellY) w.I16(y);
    w.U32(r.typeCode);
    w.U32(r.hostStamp);  // 301
    w.U32(r.excludedFlags);
    w.U32(r.requiredFlags);
    w.I32(r.noCasterX);
    w.I32(r.noCasterY);
    // `out` must have room for all 321 bytes. The copy length is the constant, not the writer's
    // size, so a change to the fields needs the constant changed with it.
    std::memcpy(out, w.Buffer().data(), SpellEffectRecordSize);
}

bool ReadSpellEffectRecord(const uint8_t* data, size_t size, SpellEffectRecord& out,
                           std::string* error) {
    // Returns false in every case, so a caller can refuse and give the reason in one statement; a
    // null `error` drops the text.
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "message 503: " + why;
        return false;
    };
    // This must come first, because the rule check below is handed the raw pointer and size.
    if (data == nullptr || size != SpellEffectRecordSize) {
        return fail("payload of " + std::to_string(size) + " bytes, not 321");
    }
    if (!net_rules::CheckSpawnEffect(data, size))
        return fail("a count, kind or index is out of range");
    ByteReader r(data, size, "message 503");
    // Decoded into a local record, so `out` changes only when the whole read succeeds.
    SpellEffectRecord rec;
    rec.casterId = r.U16("caster id");
    rec.side = r.U8("side");
    rec.stage = r.U8("stage");
    rec.slotCount = r.U8("slot count");
    rec.targetCount = r.U8("target count");
    rec.spell = r.U8("spell");
    rec.sound = r.U8("sound");
    rec.radius = r.U8("radius");
    rec.sideFilter = r.U8("side filter");
    rec.objectFilter = r.U8("object filter");
    rec.casterAllowed = r.U8("caster allowed");
    rec.lifeFilter = r.U8("life filter");
    for (uint8_t& s : rec.targetSides) s = r.U8("target side");
    for (int16_t& id : rec.targetIds) id = r.I16("target id");
    for (auto& slot : rec.slots) {
        for (int32_t& word : slot) word = r.I32("data word");
    }
    rec.visualCode = r.U32("visual");
    rec.duration = r.U32("duration");
    rec.casterEffect = r.U32("caster effect");
    rec.targetEffect = r.U32("target effect");
    rec.kind = r.U16("kind");
    rec.colour = r.I16("colour");
    for (uint16_t& p : rec.params) p = r.U16("parameter");
    // These 38 bytes are copied as a block, without decoding any values inside them.
    r.Bytes(rec.hostValues, sizeof rec.hostValues, "host values");
    for (int16_t& x : rec.cellX) x = r.I16("cell x");
    for (int16_t& y : rec.cellY) y = r.I16("cell y");
    rec.typeCode = r.U32("type code");
    rec.hostStamp = r.U32("host stamp");
    rec.excludedFlags = r.U32("excluded flags");
    rec.requiredFlags = r.U32("required flags");
    rec.noCasterX = r.I32("x");
    rec.noCasterY = r.I32("y");
    if (!r.Ok()) return fail(r.Error());
    out = rec;
    return true;
}
