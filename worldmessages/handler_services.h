// What the world's message handlers ask of the rooms above them: the control panel and the unit
// groups (battle screen), the units' effect lists (heroes), the computer player's unit scripts
// (computer player) and the quest counters (scenario).
//
// Each room installs its entries at start-up (InstallRoomInterfaces). An entry left empty does
// nothing or answers "none".
#pragma once

#include <cstdint>

class MapSprite;
class Unit;
class WorldObject;

// The data words of an effect record that 503 carries for each of its passes (the heroes' effect
// list keeps as many; its installer checks that they agree).
inline constexpr int EffectRecordWords = 6;

struct WorldMessagePanel {
    // An object shown on the panel changed: kind 0 its values, 1 its selection.
    void (*objectChanged)(int kind, int side, uint32_t id) = nullptr;
    // The panel gathers its selection again.
    void (*refreshSelection)() = nullptr;
    // A transformed unit takes the place of the old one in the local player's unit groups.
    void (*replaceUnitInGroups)(int32_t oldId, int32_t newId) = nullptr;
};
WorldMessagePanel& GetWorldMessagePanel();

struct WorldMessageEffects {
    void (*clearEffectList)(Unit* unit) = nullptr;
    // Adds an effect record of EffectRecordWords words to the unit's list until `endTime`.
    void (*addEffect)(Unit* owner, const int32_t* words, uint32_t endTime, MapSprite* visual,
                      uint16_t kind) = nullptr;
};
WorldMessageEffects& GetWorldMessageEffects();

struct WorldMessageScripts {
    // Gives a unit a script of the unit script library, with a target id (-1 none).
    void (*setUnitAIScript)(Unit* unit, int script, int32_t target) = nullptr;
    bool (*anyUnitWaitingForTarget)() = nullptr;
    // The units that wait for a target take the object id as their kept target.
    void (*setWaitingUnitsTarget)(uint32_t objectId) = nullptr;
};
WorldMessageScripts& GetWorldMessageScripts();

struct WorldMessageQuests {
    // A quest event (`event`, e.g. an owner change) for a side and an object.
    void (*updateQuestCounters)(int event, int side, WorldObject* object) = nullptr;
};
WorldMessageQuests& GetWorldMessageQuests();

// The panel's notice that an object changed; nothing while none is installed.
void NotifyPanelOfObject(int kind, int side, uint32_t id);
// Clears a unit's effect list; nothing while none is installed.
void ClearUnitEffects(Unit* unit);

// The host refuses a request that another machine sent (its objects gone or not the sender's to
// use): counted and logged as a dropped message. Nothing for a message of this machine's own.
void RefuseNetRequest(int16_t code, const char* reason);
// Whether the message being handled came from another machine (a request the host weighs).
bool IsFromAnotherMachine();
