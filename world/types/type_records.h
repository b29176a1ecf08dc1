// The stored type records of "GameData.rsq": one member per army type ("%s.ARM", 332 bytes),
// building type ("%s.BUI", 200 bytes, or an older 1700-byte form) and feature type ("%s.FEA",
// 68 bytes), named by the type's four-letter code.
//
// The records are kept in memory exactly as stored (little-endian bytes) and every reader takes
// its field at a fixed offset, so this header is the one place that says where each field lies.
// Offsets marked "assigned" are this project's choice for fields whose readers need them; the
// sample content writes them there. Everything else is the layout the game data has always had.
// A field a record does not fill is 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/bytes.h"

inline constexpr size_t ArmyTypeRecordSize = 332;
inline constexpr size_t BuildingTypeRecordSize = 200;
inline constexpr size_t LegacyBuildingRecordSize = 1700;
inline constexpr size_t FeatureTypeRecordSize = 68;

// A record as stored. Reads and writes outside the record give 0 and change nothing.
template <size_t Size>
struct RawTypeRecord {
    static constexpr size_t RecordSize = Size;
    std::array<uint8_t, Size> bytes{};

    uint32_t Code() const { return U32(0); }
    uint8_t U8(size_t offset) const { return offset < Size ? bytes[offset] : 0; }
    uint16_t U16(size_t offset) const {
        return Fits(offset, 2) ? tess::bytes::LoadU16(&bytes[offset]) : 0;
    }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const {
        return Fits(offset, 4) ? tess::bytes::LoadU32(&bytes[offset]) : 0;
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    void SetU8(size_t offset, uint8_t v) {
        if (offset < Size) bytes[offset] = v;
    }
    void SetU16(size_t offset, uint16_t v) {
        if (Fits(offset, 2)) tess::bytes::StoreU16(&bytes[offset], v);
    }
    void SetI16(size_t offset, int16_t v) { SetU16(offset, static_cast<uint16_t>(v)); }
    void SetU32(size_t offset, uint32_t v) {
        if (Fits(offset, 4)) tess::bytes::StoreU32(&bytes[offset], v);
    }
    // A zero-terminated text field of `fieldSize` bytes; a field without a zero ends at its end.
    std::string Text(size_t offset, size_t fieldSize) const {
        std::string out;
        for (size_t i = 0; i < fieldSize && offset + i < Size && bytes[offset + i] != 0; ++i)
            out += static_cast<char>(bytes[offset + i]);
        return out;
    }
    // Writes the text cut to fieldSize - 1 characters and fills the rest of the field with zeros.
    void SetText(size_t offset, size_t fieldSize, std::string_view text) {
        if (fieldSize == 0 || !Fits(offset, fieldSize)) return;
        for (size_t i = 0; i < fieldSize; ++i)
            bytes[offset + i] =
                i + 1 < fieldSize && i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    }

private:
    static constexpr bool Fits(size_t offset, size_t width) {
        return offset <= Size && width <= Size - offset;
    }
};

// ---------------------------------------------------------------------------------------------
// Army type record, "%s.ARM", 332 bytes.
namespace ArmyField {
inline constexpr size_t Code = 0;       // u32; replaced at load by the Army.cfg code
inline constexpr size_t StockType = 4;  // u8; non-zero for shipped types, 0 for custom types
inline constexpr size_t Name = 6;       // text of 22 bytes; receives the Army.cfg name
inline constexpr size_t NameSize = 22;
inline constexpr size_t ProductionTime = 28;    // u16
inline constexpr size_t CombatValue = 30;       // i16
inline constexpr size_t Speed = 32;             // i16
inline constexpr size_t Resistance = 34;        // i16: resists poison, disease and auras
inline constexpr size_t MaxHitPoints = 36;      // i16
inline constexpr size_t SightClass = 38;        // i16
inline constexpr size_t ResistanceLevels = 40;  // 5 x i16: damage types 0..4, 0..8, 9 immune
inline constexpr size_t Damage = 50;            // i16
inline constexpr size_t MissileKind = 52;       // u16; also the editor's picture index
inline constexpr size_t Range = 54;             // i16
// Assigned: footprint and movement.
inline constexpr size_t FootprintWidth = 56;   // u8, cells
inline constexpr size_t FootprintHeight = 57;  // u8, cells
inline constexpr size_t MovementKind = 58;     // u8, 0..3: the path cost class
inline constexpr size_t Layer = 59;            // u8: 0 ground, 1 second grid layer, 2 third kind
inline constexpr size_t MovementClass = 60;    // u16: which classes leave footprints
// Assigned: u32 flag word. Bit 0 turns when starting from standing, bit 1 dies facing north,
// bit 2 has an idle gesture threshold, bit 3 has further thresholds, bit 4 shows the walking
// frame while turning, bit 5 has no walk animation, bit 8 turns while walking.
inline constexpr size_t Flags = 62;
inline constexpr size_t DeathKind = 66;          // i16, assigned
inline constexpr size_t DeathSound = 68;         // i16, assigned; above 0: has a death sound
inline constexpr size_t IdleThreshold = 70;      // i16, assigned
inline constexpr size_t GestureVoice = 72;       // i16, assigned
inline constexpr size_t SoundValue = 74;         // i16, assigned: voice variant + 1
inline constexpr size_t SoundSet = 76;           // i16, assigned
inline constexpr size_t ImpactValue = 78;        // i16, assigned
inline constexpr size_t TargetClass = 80;        // u16, assigned; 0 acts on nothing
inline constexpr size_t BaseAnimationKind = 82;  // u16, assigned: animation drawn beneath
inline constexpr size_t HitEffect = 84;          // u16, assigned: hit effect kind 1..6
inline constexpr size_t AuraRadius = 86;         // i16, assigned
inline constexpr size_t UnitSize = 88;           // i16, assigned: population cost, target size
inline constexpr size_t ClassWord = 90;          // u16: the class value in its high byte
inline constexpr size_t Value92 = 92;            // u16
inline constexpr size_t ListPrices = 94;         // 4 x u16: gold, metal, crystal, stone
// Assigned: four ability slots of 4 bytes each: u16 ability number, i16 value (ability 50 is
// the work ability).
inline constexpr size_t Abilities = 102;
inline constexpr size_t AbilitySlotSize = 4;
inline constexpr size_t AbilitySlotCount = 4;
inline constexpr size_t MaxMana = 118;              // i16, assigned
inline constexpr size_t ManaRegeneration = 120;     // i16, assigned
inline constexpr size_t AiWish = 122;               // u8, assigned
inline constexpr size_t DefaultUnitAIScript = 123;  // u8, assigned (255 none)
inline constexpr size_t RetinueAllowed = 124;       // u8, assigned
inline constexpr size_t HeroRace = 125;             // u8, assigned
inline constexpr size_t WalkWeights = 126;          // 16 x u8, assigned: one per walk frame
inline constexpr size_t WalkWeightCount = 16;
// Assigned: i16 straight numerator, straight denominator, diagonal numerator, denominator.
inline constexpr size_t MovementRatios = 142;
inline constexpr size_t Anchors = 150;        // 8 x (i16 x, i16 y), assigned: per facing
inline constexpr size_t ArmyValue = 200;      // u16: shown in command titles
inline constexpr size_t WorkerValue = 202;    // u16
inline constexpr size_t LaunchOffsets = 204;  // 8 x (i16 x, i16 y), assigned: per facing
inline constexpr size_t AttackLayers = 256;   // u16: 1 lower, 2 both (buildings below), 3 both
inline constexpr size_t VoiceCount = 258;     // u16, assigned: 0..4 Select and Order voices
inline constexpr size_t ArmyPointCost = 260;  // i16, assigned: the price in army points
}  // namespace ArmyField

// ---------------------------------------------------------------------------------------------
// Building type record, "%s.BUI", 200 bytes.
namespace BuildingField {
inline constexpr size_t Code = 0;       // u32
inline constexpr size_t StockType = 4;  // u8; non-zero for shipped types, 0 for custom types
inline constexpr size_t Name = 5;       // text of 21 bytes; receives the Building.cfg name
inline constexpr size_t NameSize = 21;
inline constexpr size_t ConstructionTime = 26;  // u16
inline constexpr size_t ListPrices = 28;        // 4 x u16: gold, metal, crystal, stone
inline constexpr size_t AttackStrength = 36;    // i16
inline constexpr size_t FireRate = 38;          // i16
inline constexpr size_t Value40 = 40;           // i16
inline constexpr size_t MaxHitPoints = 42;      // i16
inline constexpr size_t SightClass = 44;        // i16
inline constexpr size_t ResistanceLevels = 46;  // 5 x i16, each below 9 in a valid record
inline constexpr size_t TowerAttack = 56;       // i16
inline constexpr size_t PictureIndex = 58;      // i16: second value of the tower's status record
inline constexpr size_t Range = 60;             // i16
inline constexpr size_t FootprintWidth = 62;    // u8, cells
inline constexpr size_t FootprintHeight = 63;   // u8, cells
// Assigned: 16 x u16 footprint row masks; bit c set leaves column c of that row out.
inline constexpr size_t FootprintRowMasks = 64;
inline constexpr size_t FootprintRowCount = 16;
inline constexpr size_t ClassWord = 96;          // u16: the class value in its high byte
inline constexpr size_t Value98 = 98;            // u16
inline constexpr size_t Housing = 100;           // i16, assigned: population room it gives
inline constexpr size_t TargetingValue = 102;    // u16, assigned: bit 0 may target buildings
inline constexpr size_t GarrisonCapacity = 104;  // u8, assigned
inline constexpr size_t AmbienceFlag = 105;      // u8, assigned: looping ambience sound
inline constexpr size_t FirePoints = 106;        // 3 x (i16 x, i16 y)
inline constexpr size_t Anchors = 118;           // 8 x (i16 x, i16 y): per direction
inline constexpr size_t RemainsKind = 150;       // i16: 1, 2 or 3
inline constexpr size_t AttackLayers = 152;      // u16
inline constexpr size_t FootprintCopy = 154;     // 2 x u8: width and height again
inline constexpr size_t GroundMarkMasks = 156;   // 16 x i16: ground marks per footprint row
inline constexpr size_t SmokePoints = 188;       // 3 x (i16 x, i16 y); x 0: no smoke point
}  // namespace BuildingField

// ---------------------------------------------------------------------------------------------
// Feature type record, "%s.FEA", 68 bytes.
namespace FeatureField {
inline constexpr size_t Code = 0;  // u32
inline constexpr size_t Name = 4;  // text of 20 bytes; receives the Feature.cfg name
inline constexpr size_t NameSize = 20;
inline constexpr size_t FootprintWidth = 24;   // u8, assigned
inline constexpr size_t FootprintHeight = 25;  // u8
inline constexpr size_t NoFootprint = 26;      // u8, assigned: marks no cells
inline constexpr size_t AmbienceFlag = 27;     // u8, assigned
// Assigned: 16 x u16 footprint row masks; bit c set leaves column c of that row out.
inline constexpr size_t FootprintRowMasks = 28;
inline constexpr size_t FootprintRowCount = 16;
}  // namespace FeatureField

using ArmyTypeRecord = RawTypeRecord<ArmyTypeRecordSize>;
using BuildingTypeRecord = RawTypeRecord<BuildingTypeRecordSize>;
using FeatureTypeRecord = RawTypeRecord<FeatureTypeRecordSize>;

static_assert(ArmyField::AttackLayers + 2 <= ArmyTypeRecordSize);
static_assert(ArmyField::LaunchOffsets + 32 <= ArmyField::AttackLayers);
static_assert(ArmyField::Anchors + 32 <= ArmyField::ArmyValue);
static_assert(ArmyField::WalkWeights + ArmyField::WalkWeightCount <= ArmyField::MovementRatios);
static_assert(BuildingField::SmokePoints + 12 == BuildingTypeRecordSize);
static_assert(BuildingField::FootprintRowMasks + 32 == BuildingField::ClassWord);
static_assert(FeatureField::FootprintRowMasks + 32 <= FeatureTypeRecordSize);
