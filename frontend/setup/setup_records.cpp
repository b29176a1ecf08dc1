/*
 * Turns the set-up's records into message payloads and back. The order of calls in each writer is
 * the wire layout, so its reader must take the same fields in the same order and widths. Readers
 * fill a local record, test the reader once after the last field, and only then hand the record
 * over, so a failed read leaves the caller's record untouched.
 */
#include "frontend/setup/setup_records.h"

#include "platform/bytes/bytes.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// The offset counts bytes, not words, and both bytes must lie inside the block. The cast brings
// negative values back: a stored 0xFFFF reads as -1.
int16_t GameRulesBlock::Word(size_t offset) const {
    return static_cast<int16_t>(tess::bytes::LoadU16(bytes.data() + offset));
}
void GameRulesBlock::SetWord(size_t offset, int16_t v) {
    tess::bytes::StoreU16(bytes.data() + offset, static_cast<uint16_t>(v));
}

namespace {

// Limits a name taken from a received message to SetupPlayerNameMax; shorter names pass unchanged.
std::string CutName(std::string name) {
    if (name.size() > SetupPlayerNameMax) name.resize(SetupPlayerNameMax);
    return name;
}

}  // namespace

std::vector<uint8_t> WriteSetupSlot(const SetupSlot& slot) {
    ByteWriter w;
    w.U8(slot.ready);
    w.Text(slot.name, SetupSlotNameField);
    w.I32(slot.colour);
    w.I32(slot.team);
    w.I32(slot.race);
    w.I32(slot.option);
    w.I32(slot.owner);
    w.U8(slot.teamLocked);
    w.U8(slot.optionLocked);
    w.U8(slot.raceLocked);
    w.U8(slot.levelLocked);
    w.U8(slot.humanSide);
    w.U8(slot.computerOnly);
    // Fills the two reserved bytes that ReadSetupSlot skips, so both sides agree on the record's
    // length.
    w.Zeros(2);
    return w.Take();
}

bool ReadSetupSlot(const uint8_t* data, size_t size, SetupSlot& out) {
    ByteReader r(data, size, "set-up slot");
    SetupSlot s;
    s.ready = r.U8("ready");
    s.name = r.Text(SetupSlotNameField, "name");
    s.colour = r.I32("colour");
    s.team = r.I32("team");
    s.race = r.I32("race");
    s.option = r.I32("option");
    s.owner = r.I32("owner");
    s.teamLocked = r.U8("team locked");
    s.optionLocked = r.U8("option locked");
    s.raceLocked = r.U8("race locked");
    s.levelLocked = r.U8("level locked");
    s.humanSide = r.U8("human side");
    s.computerOnly = r.U8("computer only");
    r.Skip(2, "reserved");
    if (!r.Ok()) return false;
    out = std::move(s);
    return true;
}

// The fields besides the name take 18 bytes, which with a 50-byte name field gives the 68 bytes
// registered for code 3000. A changed field width needs a changed size there.
std::vector<uint8_t> WriteSlotChange(const SlotChangeMessage& m) {
    ByteWriter w;
    w.I16(m.slot);
    w.I16(m.field);
    w.I16(m.value);
    w.Text(m.name, SlotChangeNameField);
    w.I32(m.owner);
    w.I32(m.heroLevel);
    w.I16(m.computerLevel);
    w.U8(m.expelled);
    w.U8(0);
    return w.Take();
}

bool ReadSlotChange(const uint8_t* data, size_t size, SlotChangeMessage& out) {
    ByteReader r(data, size, "message 3000");
    SlotChangeMessage m;
    m.slot = r.I16("slot");
    m.field = r.I16("field");
    m.value = r.I16("value");
    m.name = CutName(r.Text(SlotChangeNameField, "name"));
    m.owner = r.I32("owner");
    m.heroLevel = r.I32("hero level");
    m.computerLevel = r.I16("computer level");
    m.expelled = r.U8("expelled");
    r.Skip(1, "padding");
    if (!r.Ok()) return false;
    out = std::move(m);
    return true;
}

// The session slot, slot and name fill 4 + 2 + 50 bytes, so the hero level starts at byte 56,
// where CheckSlotRequestLevel reads it directly from the payload.
std::vector<uint8_t> WriteSlotRequest(const SlotRequestMessage& m) {
    ByteWriter w;
    w.I32(m.sessionSlot);
    w.I16(m.slot);
    w.Text(m.name, SlotChangeNameField);
    w.I32(m.heroLevel);
    return w.Take();
}

bool ReadSlotRequest(const uint8_t* data, size_t size, SlotRequestMessage& out) {
    ByteReader r(data, size, "message 3036");
    SlotRequestMessage m;
    m.sessionSlot = r.I32("session slot");
    m.slot = r.I16("slot");
    m.name = CutName(r.Text(SlotChangeNameField, "name"));
    m.heroLevel = r.I32("hero level");
    if (!r.Ok()) return false;
    out = std::move(m);
    return true;
}

std::vector<uint8_t> WriteGameSeed(const GameSeedMessage& m) {
    ByteWriter w;
    w.U32(m.seed);
    // The races carry no count: both sides rely on the array's fixed length, and the 16-byte
    // payload leaves room for six after the seed.
    for (int16_t race : m.races) w.I16(race);
    return w.Take();
}

bool ReadGameSeed(const uint8_t* data, size_t size, GameSeedMessage& out) {
    ByteReader r(data, size, "message 3044");
    GameSeedMessage m;
    m.seed = r.U32("seed");
    for (int16_t& race : m.races) race = r.I16("race");
    if (!r.Ok()) return false;
    out = m;
    return true;
}

std::vector<uint8_t> WriteRandomMapStart(const RandomMapStartMessage& m) {
    ByteWriter w;
    w.U32(m.seed);
    // CheckRandomMapStart reads these five words by position from byte 4 on, so their order must
    // match its own list.
    w.I16(m.settings.placements);
    w.I16(m.settings.structures);
    w.I16(m.settings.size);
    w.I16(m.settings.resources);
    w.I16(m.settings.climate);
    // Brings the payload from 14 to the 16 bytes registered for code 3028.
    w.Zeros(2);
    return w.Take();
}

bool ReadRandomMapStart(const uint8_t* data, size_t size, RandomMapStartMessage& out) {
    ByteReader r(data, size, "message 3028");
    RandomMapStartMessage m;
    m.seed = r.U32("seed");
    m.settings.placements = r.I16("placements");
    m.settings.structures = r.I16("structures");
    m.settings.size = r.I16("size");
    m.settings.resources = r.I16("resources");
    m.settings.climate = r.I16("climate");
    r.Skip(2, "not set");
    if (!r.Ok()) return false;
    out = m;
    return true;
}

// The flags stay a full unsigned 16-bit word because OnChatLine gives its two bytes separate
// meanings.
std::vector<uint8_t> WriteSetupChatLine(const SetupChatLine& m) {
    ByteWriter w;
    w.U16(m.flags);
    w.Text(m.text, SetupChatTextField);
    return w.Take();
}

bool ReadSetupChatLine(const uint8_t* data, size_t size, SetupChatLine& out) {
    ByteReader r(data, size, "message 3012");
    SetupChatLine m;
    m.flags = r.U16("flags");
    // The text is returned as the field holds it; OnChatLine applies the length limit.
    m.text = r.Text(SetupChatTextField, "text");
    if (!r.Ok()) return false;
    out = std::move(m);
    return true;
}
