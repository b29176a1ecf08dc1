// The frame both mouse schemes share: the event with what lies under the pointer, the order
// families, the rubber band, the selecting clicks and the minimap press. Internal to the schemes.
#pragma once

#include <cstdint>

struct BattleCommand;
class Building;
class MapSprite;
class Unit;
class WorldObject;

// Search filters of the clicks: the local player's living units and buildings, and the other
// players' living units and buildings that the local player sees.
inline constexpr int32_t FilterOwnUnits = 0x1101;
inline constexpr int32_t FilterOwnBuildings = 0x1102;
inline constexpr int32_t FilterSeenOtherObjects = 0x9403;

struct MouseEvent {
    int32_t event = 0;
    bool left = false;
    int32_t x = 0, y = 0;
    bool ctrl = false, shift = false, alt = false;
    BattleCommand* command = nullptr;
    WorldObject* head = nullptr;
    Unit* headUnit = nullptr;  // the head when it is a unit
    bool headOwn = false;
    int32_t cellX = 0, cellY = 0;
    bool unexplored = false, fogged = false;
    // The object under the pointer (FindObjectUnderPointer).
    MapSprite* sprite = nullptr;
    WorldObject* object = nullptr;
};

enum class OrderFamily { Move, GroundAttack };

// The kind of a family from the modifiers and the options' keep-pace byte.
int16_t FamilyKind(OrderFamily family, const MouseEvent& e);
// Alt wins over Shift.
int16_t ModifierKind(const MouseEvent& e, int16_t plain, int16_t shift, int16_t alt);
// Orders refuse the map's first row and column; placements take any cell on it.
bool IsValidCell(int32_t x, int32_t y);
bool IsPlacementValidCell(int32_t x, int32_t y);

// The unit or building under the pointer: none on an unexplored cell; on a fogged one the other
// players' buildings, else the local player's own; otherwise any player's.
void FindObjectUnderPointer(MouseEvent& e);

// Writes kind, object and the cell under the pointer; false when the cell is not valid, else
// shows the marker (0: none) and true.
bool OrderAtCell(MouseEvent& e, int16_t kind, WorldObject* object, int32_t marker);
// The same with the building or unit entered or acted on as `target` and the head acting.
bool OrderOnTarget(MouseEvent& e, int16_t kind, WorldObject* target, int32_t marker);
// The plain selecting click on an own building (kind 1); remembered for the double click.
bool SelectOwnBuilding(MouseEvent& e, WorldObject* building);
// The click on an own unit at a screen point: the double click, else kind 1 (19 with Shift and a
// unit head).
bool ClickOwnUnit(MouseEvent& e, WorldObject* unit, int32_t x, int32_t y);
// Selects an object that is not the local player's (kind 1; the double click is left alone).
bool SelectOtherObject(MouseEvent& e, WorldObject* object);
// The local player's living unit, else building, under the pointer.
WorldObject* FindOwnUnderPointer(const MouseEvent& e, bool& isUnit);

// What differs between the schemes.
struct MouseScheme {
    bool ordersWithLeft;  // the minimap's order button
    bool (*rightPress)(MouseEvent& e);
    bool (*click)(MouseEvent& e);
};
bool RunMouseScheme(const MouseScheme& scheme, int32_t event, uint8_t left, int32_t x, int32_t y,
                    uint8_t flags, BattleCommand& command);

// Scheme A's order table of the right press, and its steps that scheme B shares.
bool OpenOwnBuilding(MouseEvent& e);
bool SetRallyPointOrder(MouseEvent& e);
