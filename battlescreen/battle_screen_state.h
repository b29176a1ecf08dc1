// The battle screen's program-wide state (one battle at a time), gathered in one place: the
// screen's own values, the cursor modes with the waypoints and the wall chain, the rubber band,
// the pause and the mouse schemes' double-click memory. Tests call ResetBattleScreenState() for a
// fresh state.
#pragma once

#include <array>
#include <cstdint>

#include "battlescreen/keyboard_state.h"

class WorldObject;
struct BattleCommand;

// A battlefield mouse handler: event (1 press, 2 release, 3 held move, 4 held), left button, screen
// point, event flags, the record to fill, and a seventh byte both callers pass as 1. True: the
// caller executes the record.
using MouseSchemeFn = bool (*)(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                               BattleCommand& command, uint8_t seventh);

inline constexpr int WaypointCapacity = 16;
inline constexpr int WallChainCapacity = 64;

struct WallPiece {
    uint32_t code = 0;
    int16_t x = 0;
    int16_t y = 0;
};

struct BattleScreenState {
    // --- the screen and its tick
    MouseSchemeFn mouseSchemeHandler = nullptr;
    uint16_t gameRunState = 2;  // 0 halted, 1 cut-scene, 2 running
    uint8_t battleLogicActive = 0;
    uint8_t battleStarted = 0;
    uint8_t battleScreenOpen = 0;
    int16_t panelStripTop = 450;
    uint8_t widePanelLayout = 0;
    uint32_t siteEventTicks = 0;
    uint16_t statsBroadcastRounds = 0;
    uint32_t clickTicks = 0;
    int16_t spritePassPhase = 0;
    int16_t cutSceneSpritePhase = 0;
    uint16_t occupancyCheckTicks = 0;
    uint8_t battleStartTimerOn = 0;
    uint32_t battleStartTimerSeconds = 0;
    uint8_t panelButtonHeld = 0;
    uint8_t aiStepCounter = 0;
    uint32_t victoryCounterRefreshTime = 0;

    // --- cursor modes, placement, waypoints and the wall chain
    uint16_t cursorMode = 0;  // 65535 after the screen was left
    uint32_t placementCode = 0;
    std::array<uint32_t, WaypointCapacity> waypointTable{};  // x low 16 bits, y high 16 bits
    int16_t waypointCount = 0;
    int16_t waypointAnchorX = 0;
    int16_t waypointAnchorY = 0;
    uint8_t keepCursorModeOnce = 0;
    uint8_t placementResetPending = 0;
    std::array<WallPiece, WallChainCapacity> wallChain{};
    uint8_t wallChainActive = 0;
    uint16_t wallChainCount = 0;
    uint16_t wallChainBuildCount = 0;
    int16_t wallChainStartX = 0;
    int16_t wallChainStartY = 0;
    int16_t wallChainLastX = 0;
    int16_t wallChainLastY = 0;

    // --- the rubber band (screen pixels)
    uint8_t dragArmed = 0;
    uint8_t dragMoved = 0;
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    int32_t dragEndX = 0;
    int32_t dragEndY = 0;

    // --- pause: what a pause saved
    uint16_t savedGameSpeed = 0;
    uint16_t savedEffectVolume = 0;

    // --- the mouse schemes' memory
    WorldObject* lastClickedObject = nullptr;
    uint32_t doubleClickTypeCode = 0;

    // --- the keyboard: key tables, chat line, unit groups and alert points
    BattleKeyboardState keyboard;
};

BattleScreenState& GetBattleScreenState();
void ResetBattleScreenState();
