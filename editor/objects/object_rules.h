// The rules of placing objects in the editor that need no world: the throttles of the place
// tools, the facing of new figures, the feature brush's variation, the records of new units and
// buildings, the resource stock of a resource building, and the reading of the numbers that the
// values and type windows store into 16-bit fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world/buildings/building.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

// The place tools put down at most one unit every second tick and one building every third.
inline constexpr int32_t UnitPlaceTickGap = 2;
inline constexpr int32_t BuildingPlaceTickGap = 3;
// The owner a unit or building gets when none is chosen, and the owner of animals and quest
// buildings.
inline constexpr int16_t EditorNeutralOwner = 6;
inline constexpr int EditorOwnerCount = 7;

// The unit record's fields the editor writes beyond the game's own names.
namespace editor_unit {
inline constexpr size_t OrderKind = 8;   // u16
inline constexpr size_t OrderName = 10;  // text of 30 bytes
inline constexpr size_t OrderNameSize = 30;
inline constexpr size_t Created = 62;         // u8: made by the editor
inline constexpr size_t ValuesUnedited = 64;  // u8: cleared when the values window stores
inline constexpr size_t Named = 65;           // u8: the unit keeps its name and values
inline constexpr size_t FiveValues = 66;      // 5 x u16
inline constexpr size_t HitPoints = 76;
inline constexpr size_t ThreeValues = 78;  // 3 x u16; the middle one is the picture index
inline constexpr size_t PictureIndex = 80;
inline constexpr size_t FurtherValues = 84;  // 5 x u16
inline constexpr size_t ClassWord = 94;
inline constexpr size_t AfterClassWord = 96;
inline constexpr size_t ArmyValue = 98;
inline constexpr size_t Owner = 112;
inline constexpr size_t AfterOwner = 114;
inline constexpr uint16_t NewOrderKind = 2;
}  // namespace editor_unit

namespace editor_building {
inline constexpr size_t TypeIndex = 0;
inline constexpr size_t ValuesUnedited = 2;
inline constexpr size_t Name = 3;
inline constexpr size_t NameSize = 20;
inline constexpr size_t Named = 23;
inline constexpr size_t Values = 24;  // 10 x u16 (24 .. 42), then 44, 46 (picture), 48
inline constexpr size_t PictureIndex = 46;
inline constexpr size_t HitPoints = 50;
inline constexpr size_t ClassWord = 52;
inline constexpr size_t AfterClassWord = 54;
inline constexpr size_t Owner = 56;
inline constexpr size_t SizeIndex = 58;
inline constexpr size_t Amounts = 60;  // 4 x u16
inline constexpr size_t Levels = 68;   // 4 x u16
}  // namespace editor_building

// Whether a place tool may put down an object now: the tick counter has reached the gap since
// the last one. Resets the counter when it may.
bool TakePlaceTicks(int32_t& ticks, int32_t gap);

// The facing of the next unit figure, stepping the counter: 4, 3, 2, 6, 5, 4, ... from 5.
int32_t NextUnitFacing(int32_t& counter);

// A die of `sides` sides, giving 1 .. sides.
using EditorDie = int32_t (*)(int32_t sides);
// The row the feature brush paints for the chosen row of a category (-1: nothing); categories 0
// and 1 vary, the others paint their row.
int32_t VariedFeatureRow(int category, int row, EditorDie die);

// The resource kind (1 gold, 2 metal, 3 stone, 4 crystal) and size index (1 to 3) of a
// resource building's code ("BR" + kind letter + size digit); false for other codes.
bool BuildingCodeResource(uint32_t code, int& kind, int& size);
// Puts the stock of a resource kind and size into the building record's amount and level slots
// (the slots of kinds 3 and 4 lie in the reverse order); kind 0 leaves them all 0.
void SetBuildingResource(BuildingRecord& record, int kind, int size);

// The record of a unit of the army type `typeIndex` as the editor puts it down (owner 6).
UnitRecord NewEditorUnitRecord(const ArmyTypeRecord& type, int typeIndex);
// The record of a building of the building type `typeIndex` (owner 6, resource from its code).
BuildingRecord NewEditorBuildingRecord(const BuildingTypeRecord& type, int typeIndex);

// A number typed into an entry: leading blanks and a sign, then digits up to the first other
// character; text without digits reads 0. Very long numbers saturate.
int64_t ReadTypedNumber(std::string_view text);
// The range of a 16-bit field the windows store into.
struct TypedRange {
    int32_t low;
    int32_t high;
};
inline constexpr TypedRange SignedField{-32768, 32767};
inline constexpr TypedRange HitPointField{1, 32767};
inline constexpr TypedRange PictureField{0, 4};
// A typed number brought into the field's range: it saturates and never wraps.
int16_t TypedFieldValue(std::string_view text, TypedRange range);
