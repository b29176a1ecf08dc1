/*
 * Supplies the editor's placement and record rules as plain functions that work only on their
 * arguments, with randomness coming in through the die passed by the caller. A new record is built
 * by copying type values to fixed byte offsets; for a building, the type's code is then decoded
 * into a resource kind and size, which select the stock slot to fill. Typed text goes through one
 * number reader and is clamped before it is narrowed to 16 bits.
 */
#include "editor/objects/object_rules.h"

#include <algorithm>
#include <cctype>

#include "platform/bytes/bytes.h"

namespace eu = editor_unit;
namespace eb = editor_building;

namespace {

void PutU16(uint8_t* at, uint16_t value) {
    tess::bytes::StoreU16(at, value);
}

bool InRows(int row, std::initializer_list<int> rows) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

}  // namespace

// The counter is set to 0, not reduced by the gap, so surplus ticks are lost: 5 ticks with gap 2
// allow one object, not two. A refusal leaves the counter as it was.
bool TakePlaceTicks(int32_t& ticks, int32_t gap) {
    if (ticks < gap) return false;
    ticks = 0;
    return true;
}

int32_t NextUnitFacing(int32_t& counter) {
    --counter;
    if (counter < 2) counter = 6;
    return counter;
}

int32_t VariedFeatureRow(int category, int row, EditorDie die) {
    if (category == 1) {
        // Rows 0 to 11 come up once in 13 draws each; a 12 is drawn again as 12 to 15, so those
        // four share the remaining chance.
        const int32_t drawn = die(13) - 1;
        return drawn == 12 ? die(4) + 11 : drawn;
    }
    if (category != 0) return row;
    if (InRows(row, {0, 1, 2, 3, 6, 7, 9, 10, 11, 12, 15, 16})) {
        // The group's rows lie among 0-16; the rows of the other groups are drawn again.
        for (;;) {
            // Redrawing keeps the 12 accepted rows equally likely. The loop ends only when the die
            // yields one of them, so a die with a constant result of 5 (row 4) would hang it.
            const int32_t drawn = die(17) - 1;
            if (!InRows(drawn, {4, 5, 8, 13, 14})) return drawn;
        }
    }
    if (row == 4 || row == 13) return die(2) - 1 == 1 ? 4 : 13;
    if (InRows(row, {5, 8, 14, 17})) {
        static constexpr int32_t Rows[4] = {5, 8, 14, 17};
        return Rows[std::clamp(die(4) - 1, 0, 3)];
    }
    if (row >= 18 && row <= 22) return die(5) + 17;
    if (row >= 23 && row <= 28) return die(6) + 22;
    if (row >= 29 && row <= 35) return die(7) + 28;
    if (row >= 36 && row <= 38) return die(3) + 35;
    return -1;
}

bool BuildingCodeResource(uint32_t code, int& kind, int& size) {
    // The first character sits in the lowest byte. "BRG2" gives kind 1 and size 3, because the
    // digits 0 to 2 become sizes 1 to 3.
    const char c0 = static_cast<char>(code & 0xFF), c1 = static_cast<char>((code >> 8) & 0xFF);
    const char k = static_cast<char>((code >> 16) & 0xFF);
    const char s = static_cast<char>((code >> 24) & 0xFF);
    if (c0 != 'B' || c1 != 'R' || s < '0' || s > '2') return false;
    switch (k) {
        case 'G':
            kind = 1;
            break;
        case 'M':
            kind = 2;
            break;
        case 'S':
            kind = 3;
            break;
        case 'C':
            kind = 4;
            break;
        default:
            return false;
    }
    size = s - '0' + 1;
    return true;
}

void SetBuildingResource(BuildingRecord& record, int kind, int size) {
    uint8_t* out = record.bytes.data();
    // Clearing comes before the range check, so an invalid kind or size leaves an empty stock
    // instead of the old one.
    for (size_t k = 0; k < 4; ++k) {
        PutU16(out + eb::Amounts + 2 * k, 0);
        PutU16(out + eb::Levels + 2 * k, 0);
    }
    if (kind < 1 || kind > 4 || size < 0 || size > 3) return;
    static constexpr uint16_t Amounts[4] = {0, 3000, 8000, 15000};
    static constexpr uint16_t Levels[4] = {0, 1, 2, 4};
    // Kinds 1 to 4 use slots 0, 1, 3, 2.
    static constexpr size_t Slots[4] = {0, 1, 3, 2};
    // Kind 3 with size 3 takes slot 3: amount 15000 at offset 66 and level 4 at offset 74.
    const size_t slot = Slots[kind - 1];
    PutU16(out + eb::Amounts + 2 * slot, Amounts[size]);
    PutU16(out + eb::Levels + 2 * slot, Levels[size]);
}

UnitRecord NewEditorUnitRecord(const ArmyTypeRecord& type, int typeIndex) {
    UnitRecord r;
    uint8_t* out = r.bytes.data();
    PutU16(out + eu::OrderKind, eu::NewOrderKind);
    PutU16(out + unit_record::ArmyTypeIndex, static_cast<uint16_t>(typeIndex));
    out[eu::Created] = 1;
    out[eu::ValuesUnedited] = 1;
    for (size_t k = 0; k < 5; ++k) {
        PutU16(out + eu::FiveValues + 2 * k, type.U16(ArmyField::CombatValue + 2 * k));
        PutU16(out + eu::FurtherValues + 2 * k, type.U16(ArmyField::ResistanceLevels + 2 * k));
    }
    PutU16(out + eu::HitPoints, type.U16(ArmyField::MaxHitPoints));
    for (size_t k = 0; k < 3; ++k)
        PutU16(out + eu::ThreeValues + 2 * k, type.U16(ArmyField::Damage + 2 * k));
    PutU16(out + eu::ClassWord, type.U16(ArmyField::ClassWord));
    PutU16(out + eu::AfterClassWord, type.U16(ArmyField::Value92));
    PutU16(out + eu::ArmyValue, type.U16(ArmyField::ArmyValue));
    PutU16(out + eu::Owner, static_cast<uint16_t>(EditorNeutralOwner));
    return r;
}

BuildingRecord NewEditorBuildingRecord(const BuildingTypeRecord& type, int typeIndex) {
    BuildingRecord r;
    uint8_t* out = r.bytes.data();
    PutU16(out + eb::TypeIndex, static_cast<uint16_t>(typeIndex));
    out[eb::ValuesUnedited] = 1;
    for (size_t k = 0; k < 5; ++k) {
        PutU16(out + eb::Values + 2 * k, type.U16(36 + 2 * k));
        PutU16(out + eb::Values + 10 + 2 * k, type.U16(46 + 2 * k));
    }
    for (size_t k = 0; k < 3; ++k) PutU16(out + 44 + 2 * k, type.U16(56 + 2 * k));
    // Type offset 42 is also the fourth value copied above, to record offset 30, so current and
    // maximum hit points start equal.
    PutU16(out + eb::HitPoints, type.U16(42));
    PutU16(out + eb::ClassWord, type.U16(96));
    PutU16(out + eb::AfterClassWord, type.U16(98));
    PutU16(out + eb::Owner, static_cast<uint16_t>(EditorNeutralOwner));
    int kind = 0, size = 0;
    if (BuildingCodeResource(type.Code(), kind, size)) {
        out[eb::SizeIndex] = static_cast<uint8_t>(size);
        SetBuildingResource(r, kind, size);
    }
    return r;
}

int64_t ReadTypedNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The cap lies far above any field range, yet low enough that value * 10 + 9 cannot overflow
    // 64 bits.
    constexpr int64_t Limit = int64_t{1} << 40;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
        value = std::min(Limit, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

int16_t TypedFieldValue(std::string_view text, TypedRange range) {
    // Clamping happens in 64 bits before the cast: "40000" becomes 32767 in a signed field, and
    // empty text becomes 1 in the hit point field.
    return static_cast<int16_t>(std::clamp<int64_t>(ReadTypedNumber(text), range.low, range.high));
}
