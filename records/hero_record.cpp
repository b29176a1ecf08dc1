/*
 * Turns hero records and the hero index into bytes and back, one field after another. The position
 * in the stream is the only thing that places a field, so each reader and its writer must name the
 * same fields in the same order and widths. Checks report through the reader's failed state
 * instead of return values: the helpers still hand back what they read, the nested readers carry
 * on, and the caller tests Ok() at the end. HeroRecordFromBytes does that for a whole buffer and
 * passes a record on only when nothing failed.
 */
#include "records/hero_record.h"

#include <string>

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

void Refuse(ByteReader& in, size_t at, const char* field, const std::string& what) {
    // The value has already been consumed, so the position goes back to its first byte before
    // failing; the error then gives the offset of the field and not of what follows it.
    in.Seek(at, field);
    in.Fail(field, what);
}

// A 16-bit field that indexes a table: read, and with `check` refused outside lo..hi.
int16_t CheckedI16(ByteReader& in, bool check, const char* field, int lo, int hi) {
    // Taken before the read, which moves on by two bytes. A race of 12 in a record that starts at
    // 0 is read from offset 36 and refused there as outside -1..11.
    const size_t at = in.Offset();
    const int16_t v = in.I16(field);
    // A read that has already failed is not judged by its value, so the earlier error is not
    // replaced here. Both bounds are allowed values.
    if (check && in.Ok() && (v < lo || v > hi)) {
        Refuse(in, at, field,
               "value " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
                   std::to_string(hi));
    }
    // A refused value is returned as well; only the reader's state tells the caller not to use it.
    return v;
}

// A text field; with `check` it must end inside the field.
std::string CheckedText(ByteReader& in, bool check, size_t size, const char* field) {
    // The flag is handed on as the reader's demand for a terminator; without it a text may fill
    // its whole field.
    return in.Text(size, field, check);
}

// Six bytes for each value. The three parts share one field name, so an error tells them apart by
// offset alone.
HeroValue ReadValue(ByteReader& in, const char* field) {
    HeroValue v;
    v.current = in.I16(field);
    v.copy = in.I16(field);
    v.base = in.I16(field);
    return v;
}

void WriteValue(ByteWriter& out, const HeroValue& v) {
    out.I16(v.current);
    out.I16(v.copy);
    out.I16(v.base);
}

}  // namespace

// The check flag is unnamed because nothing in this entry is tested against a range; it keeps the
// signature in step with the fallen entry's reader. The unit record stays raw bytes.
RetinueEntry ReadRetinueEntry(ByteReader& in, bool) {
    RetinueEntry e;
    e.inUse = in.U8("retinue in use");
    e.fell = in.U8("retinue fell");
    e.battlesSurvived = in.U16("retinue battles");
    e.killerType = in.I32("retinue killer type");
    e.killerPlayer = in.I16("retinue killer player");
    in.Bytes(e.spare.data(), e.spare.size(), "retinue spare");
    e.unitCode = in.U32("retinue unit code");
    in.Bytes(e.unit.data(), e.unit.size(), "retinue unit record");
    return e;
}

void WriteRetinueEntry(ByteWriter& out, const RetinueEntry& e) {
    out.U8(e.inUse);
    out.U8(e.fell);
    out.U16(e.battlesSurvived);
    out.I32(e.killerType);
    out.I16(e.killerPlayer);
    out.Bytes(e.spare.data(), e.spare.size());
    out.U32(e.unitCode);
    out.Bytes(e.unit.data(), e.unit.size());
}

// Only the battlefield text depends on the check. The fields add up to 172 bytes: 8 before the
// text, 40 of text, 4 of unit code, 116 of unit record and 4 at the end.
FallenRetinueEntry ReadFallenRetinueEntry(ByteReader& in, bool check) {
    FallenRetinueEntry e;
    e.used = in.U8("fallen used");
    e.spare1 = in.U8("fallen spare");
    e.battles = in.U16("fallen battles");
    e.killerType = in.I32("fallen killer type");
    e.battlefield = CheckedText(in, check, 40, "fallen battlefield");
    e.unitCode = in.U32("fallen unit code");
    in.Bytes(e.unit.data(), e.unit.size(), "fallen unit record");
    e.age = in.U16("fallen age");
    in.Bytes(e.spare2.data(), e.spare2.size(), "fallen spare 170");
    return e;
}

void WriteFallenRetinueEntry(ByteWriter& out, const FallenRetinueEntry& e) {
    out.U8(e.used);
    out.U8(e.spare1);
    out.U16(e.battles);
    out.I32(e.killerType);
    // The width repeats the reader's 40; another number would shift the unit code and everything
    // after it.
    out.Text(e.battlefield, 40);
    out.U32(e.unitCode);
    out.Bytes(e.unit.data(), e.unit.size());
    out.U16(e.age);
    out.Bytes(e.spare2.data(), e.spare2.size());
}

// No step tests the reader, so a failure does not end the function early: the record comes back
// filled in either way and is valid only if the reader is still Ok. The numbers in names such as
// field40 or spare2004 are offsets in the record, which helps to verify the layout when a field is
// touched.
HeroRecord ReadHeroRecord(ByteReader& in, bool check) {
    HeroRecord r;
    r.version = in.U32("version");
    in.Bytes(r.spare4.data(), r.spare4.size(), "spare 4");
    r.name = CheckedText(in, check, 20, "name");
    r.battlesPlayed = in.U32("battles played");
    r.battlesWon = in.U32("battles won");
    // -1 passes here and in the three checks below, as it is the value a new record holds; the
    // level starts at 0 instead and has no -1.
    r.race = CheckedI16(in, check, "race", -1, 11);
    r.raceGroup = CheckedI16(in, check, "race group", -1, 2);
    r.field40 = in.I16("field 40");
    r.profession = CheckedI16(in, check, "profession", -1, 19);
    r.heroClass = CheckedI16(in, check, "class", -1, 3);
    r.level = CheckedI16(in, check, "level", 0, HeroMaxLevel);
    r.experience = in.I16("experience");
    // From offset 50, 4 attributes of 6 bytes reach 74, 10 skills reach 134 and 10 schools reach
    // 194, where the next field begins.
    for (HeroValue& v : r.attributes) v = ReadValue(in, "attributes");
    for (HeroValue& v : r.skills) v = ReadValue(in, "skills");
    for (HeroValue& v : r.schools) v = ReadValue(in, "schools");
    for (int16_t& v : r.field194) v = in.I16("field 194");
    // Eleven items of 164 bytes fill 200 to 2004. The item reader applies its own checks and
    // leaves empty slots unchecked.
    for (ItemRecord& item : r.items) item = ReadItemRecord(in, check);
    in.Bytes(r.spare2004.data(), r.spare2004.size(), "spare 2004");
    r.retinueName = CheckedText(in, check, 22, "retinue name");
    for (RetinueEntry& e : r.retinue) e = ReadRetinueEntry(in, check);
    for (FallenRetinueEntry& e : r.fallen) e = ReadFallenRetinueEntry(in, check);
    // The portrait has no "none" value: 0 to 255 are accepted and -1 is refused.
    r.portrait = CheckedI16(in, check, "portrait", 0, HeroPortraitCount - 1);
    in.Bytes(r.specialityTaken.data(), r.specialityTaken.size(), "speciality taken");
    // Each slot is checked by itself; -1 or 0 to 115 passes, and a number held twice is not
    // noticed.
    for (int16_t& v : r.specialities) {
        v = CheckedI16(in, check, "speciality slot", -1, SpecialityTableSize - 1);
    }
    r.improvementPoints = in.I16("improvement points");
    r.password = CheckedText(in, check, 16, "password");
    in.Bytes(r.knownSpells.data(), r.knownSpells.size(), "known spells");
    r.worldName = CheckedText(in, check, 50, "world name");
    for (int16_t& v : r.spellKeys) v = CheckedI16(in, check, "spell key", -1, HighestSpellNumber);
    in.Bytes(r.spare5186.data(), r.spare5186.size(), "spare 5186");
    r.heroMode = in.U32("hero mode");
    r.setupValue = in.U32("set-up value");
    r.campaignStrength = in.U16("campaign strength");
    r.optionsWord = in.U16("options word");
    r.campaignFlag = in.U8("campaign flag");
    r.spare5201 = in.U8("spare 5201");
    for (uint16_t& v : r.victoriesByRace) v = in.U16("victories by race");
    for (uint16_t& v : r.battlesByRace) v = in.U16("battles by race");
    r.rewardPending = in.U8("reward pending");
    r.rewardType = in.U8("reward type");
    r.rewardCount = in.U8("reward count");
    in.Bytes(r.spare5253.data(), r.spare5253.size(), "spare 5253");
    r.campaignPoints = in.U32("campaign points");
    r.campaignStarted = in.U8("campaign started");
    r.campaignValue = in.U8("campaign value");
    in.Bytes(r.identity.data(), r.identity.size(), "identity");
    r.campaignNumber = in.U32("campaign number");
    in.Bytes(r.spare5274.data(), r.spare5274.size(), "spare 5274");
    return r;
}

// Writes the values as they stand, without range checks; a record filled with a value outside the
// reader's ranges is refused only when it is read back with checks. Text widths here must equal
// those in ReadHeroRecord.
void WriteHeroRecord(ByteWriter& out, const HeroRecord& r) {
    out.U32(r.version);
    out.Bytes(r.spare4.data(), r.spare4.size());
    out.Text(r.name, 20);
    out.U32(r.battlesPlayed);
    out.U32(r.battlesWon);
    out.I16(r.race);
    out.I16(r.raceGroup);
    out.I16(r.field40);
    out.I16(r.profession);
    out.I16(r.heroClass);
    out.I16(r.level);
    out.I16(r.experience);
    for (const HeroValue& v : r.attributes) WriteValue(out, v);
    for (const HeroValue& v : r.skills) WriteValue(out, v);
    for (const HeroValue& v : r.schools) WriteValue(out, v);
    for (int16_t v : r.field194) out.I16(v);
    for (const ItemRecord& item : r.items) WriteItemRecord(out, item);
    out.Bytes(r.spare2004.data(), r.spare2004.size());
    out.Text(r.retinueName, 22);
    for (const RetinueEntry& e : r.retinue) WriteRetinueEntry(out, e);
    for (const FallenRetinueEntry& e : r.fallen) WriteFallenRetinueEntry(out, e);
    out.I16(r.portrait);
    out.Bytes(r.specialityTaken.data(), r.specialityTaken.size());
    for (int16_t v : r.specialities) out.I16(v);
    out.I16(r.improvementPoints);
    out.Text(r.password, 16);
    out.Bytes(r.knownSpells.data(), r.knownSpells.size());
    out.Text(r.worldName, 50);
    for (int16_t v : r.spellKeys) out.I16(v);
    out.Bytes(r.spare5186.data(), r.spare5186.size());
    out.U32(r.heroMode);
    out.U32(r.setupValue);
    out.U16(r.campaignStrength);
    out.U16(r.optionsWord);
    out.U8(r.campaignFlag);
    out.U8(r.spare5201);
    for (uint16_t v : r.victoriesByRace) out.U16(v);
    for (uint16_t v : r.battlesByRace) out.U16(v);
    out.U8(r.rewardPending);
    out.U8(r.rewardType);
    out.U8(r.rewardCount);
    out.Bytes(r.spare5253.data(), r.spare5253.size());
    out.U32(r.campaignPoints);
    out.U8(r.campaignStarted);
    out.U8(r.campaignValue);
    out.Bytes(r.identity.data(), r.identity.size());
    out.U32(r.campaignNumber);
    out.Bytes(r.spare5274.data(), r.spare5274.size());
}

std::vector<uint8_t> HeroRecordToBytes(const HeroRecord& record) {
    ByteWriter out;
    WriteHeroRecord(out, record);
    return out.Take();
}

bool HeroRecordFromBytes(const uint8_t* data, size_t size, HeroRecord& out, std::string* error,
                         std::string_view source, bool check) {
    ByteReader in(data, size, std::string(source));
    // The size is compared before any field is read, so a longer buffer is refused too and not
    // read as a record with a tail.
    if (size != HeroRecordSize) {
        in.Fail("record",
                "holds " + std::to_string(size) + " bytes, not " + std::to_string(HeroRecordSize));
    } else {
        HeroRecord r = ReadHeroRecord(in, check);
        // The record is built in a local and moved only after success, so a failure leaves the
        // caller's record as it was.
        if (in.Ok()) out = std::move(r);
    }
    // The text is written on failure only; after a success it keeps its old content.
    if (!in.Ok() && error) *error = in.Error();
    return in.Ok();
}

HeroIndex ReadHeroIndex(ByteReader& in) {
    HeroIndex index;
    const size_t at = in.Offset();
    index.count = in.U32("count");
    // 256 is accepted and 257 refused at the count's own offset. The index returned then still
    // carries the bad count, with its names empty.
    if (in.Ok() && index.count > HeroIndexEntryCount) {
        Refuse(in, at, "count", std::to_string(index.count) + " entries, at most 256");
        return index;
    }
    // All 256 names are read whatever the count says, since the member has a fixed size: 4 + 256 *
    // 256 = 65540 bytes.
    for (std::string& name : index.entries) name = in.Text(HeroIndexNameSize, "entry", false);
    return index;
}

void WriteHeroIndex(ByteWriter& out, const HeroIndex& index) {
    // The count is written as given and not derived from the names; unused entries are written
    // too, to keep the fixed size.
    out.U32(index.count);
    for (const std::string& name : index.entries) out.Text(name, HeroIndexNameSize);
}
