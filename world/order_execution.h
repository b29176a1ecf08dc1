// Order execution: the head order of a unit becomes actions of its figure, one move step, one
// action on a target, one wait at a time. It runs on the machine that runs the unit; every other
// machine replays the steps that arrive as game messages 310 (sprite move).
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

// Installs the 310 handler and the registry's calls into the order code (end of a wait, a
// removed object forgotten by the orders); the battle world's creation calls it.
void InstallOrderExecution();
