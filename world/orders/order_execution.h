// Order execution: the head order of a unit becomes actions of its figure, one move step, one
// action on a target, one wait at a time. It runs on the machine that runs the unit; every other
// machine replays the steps and actions that arrive as game messages 310 (sprite move) and 311
// (object action).
#pragma once

#include <cstddef>
#include <cstdint>

class Unit;
class WorldObject;
struct OrderNode;
struct PathPlanner;
struct NetMessageHeader;

bool RunOrderQueue(Unit* unit);
bool ExecuteCurrentOrder(Unit* unit, int event);
bool PrepareOrderAction(Unit* unit);
bool ContinueOrderAction(Unit* unit);
bool StartOrderAction(Unit* unit);
void FinishOrder(Unit* unit, OrderNode* node);
// frames -1 waits the usual 5 frames.
void StartWaiting(Unit* unit, int frames);
void EndWait(Unit* unit, bool restart);
void FollowTarget(Unit* unit, OrderNode* node);
uint16_t GetMoveSpeed(const Unit* unit);

// A planner for the unit whose path from (fromX, fromY) to (toX, toY) is planned at once; null
// when no path is found.
PathPlanner* PlanLeg(Unit* unit, int fromX, int fromY, int toX, int toY);

// Game message 310: one step of a unit's figure toward a cell, posted to all machines and
// executed here at once.
inline constexpr int16_t NetCodeSpriteMove = 310;
inline constexpr size_t SpriteMovePayloadSize = 5;
void PostSpriteMove(Unit* unit, int x, int y);
void HandleSpriteMove(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// Game message 311: a unit's action on its target, posted to all machines and executed here at
// once. Four little-endian 32-bit words; each value travels in a bit field of the width noted.
inline constexpr int16_t NetCodeObjectAction = 311;
inline constexpr size_t ObjectActionPayloadSize = 16;
struct ObjectAction {
    uint16_t objectId = 0;             // 14 bits
    uint16_t targetId = 0;             // 14 bits
    uint8_t owner = 0;                 // 4 bits
    uint8_t targetOwner = 0;           // 3 bits
    uint16_t damage = 0;               // A, 10 bits
    uint8_t shotSerial = 0;            // B, 8 bits
    uint8_t closeCombatC = 0;          // C, 7 bits
    uint8_t speed = 0;                 // D, 7 bits: the attacker's effective speed
    uint8_t x = 0, y = 0;              // the attacker's cell
    uint8_t targetX = 0, targetY = 0;  // E and F: the target's cell
    uint8_t roll = 0;                  // G, 7 bits: 1d100
    uint8_t range = 0;                 // H, 6 bits
    uint8_t facing = 0;                // 3 bits
    uint8_t closeCombatJ = 0;          // J, 3 bits
    uint8_t missileKind = 0;           // K, 4 bits

    bool operator==(const ObjectAction&) const = default;
};
// Values wider than their field are cut to its width.
void EncodeObjectAction(const ObjectAction& action, uint8_t out[ObjectActionPayloadSize]);
// False when the payload is shorter than the message.
bool DecodeObjectAction(const uint8_t* payload, size_t size, ObjectAction& out);
// The direction (0 north, clockwise to 7 north-west) from one cell toward another; 4 (south) for
// the same cell.
int DirectionToCell(int fromX, int fromY, int toX, int toY);
// Posts the unit's action on its current target toward a direction; nothing without an owner, a
// figure or a target.
void PostObjectAction(Unit* unit, int direction);
void HandleObjectAction(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// Installs the 310 and 311 handlers and the registry's calls into the order code (end of a wait, a
// removed object forgotten by the orders); the battle world's creation calls it.
void InstallOrderExecution();
