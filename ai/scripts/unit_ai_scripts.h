// Unit AI scripts: small rule sets that steer a single unit (attack, follow, guard, patrol,
// wander, return home) each time its owner's unit AI runs. The library holds nine built-in
// scripts followed by the user's ".uai" files; a ".uai" file is a 254-byte header and a
// 1,204-byte body, little-endian. StepUnitAIScript (unit_ai_run.cpp) carries a script out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Unit;
class WorldObject;

inline constexpr size_t UnitAIScriptHeaderSize = 254;
inline constexpr size_t UnitAIScriptBodySize = 1204;
inline constexpr size_t UnitAIScriptFileSize = UnitAIScriptHeaderSize + UnitAIScriptBodySize;
inline constexpr size_t UnitAIRuleSize = 118;
inline constexpr size_t UnitAIConditionSize = 16;
inline constexpr size_t UnitAIActionSize = 14;
inline constexpr size_t UnitAIScriptNameField = 40;
inline constexpr size_t UnitAIScriptDescriptionField = 200;
inline constexpr size_t UnitAIRuleNameField = 20;
inline constexpr uint16_t UnitAIScriptVersion = 1;
inline constexpr const char* UnitAIScriptMagic = "UnitAIV1";
inline constexpr int MaxUnitAIScripts = 100;
inline constexpr int BuiltInUnitAIScripts = 9;
inline constexpr int UnitAIRulesPerScript = 10;
inline constexpr int UnitAIConditionsPerRule = 5;
// The script that heroes get, and the one a unit falls back to when its kept target is gone.
inline constexpr int HeroUnitAIScript = 2;
inline constexpr int GuardHereUnitAIScript = 6;
// The cached list's text lengths.
inline constexpr size_t AIScriptListNameLength = 31;
inline constexpr size_t AIScriptListDescriptionLength = 255;

// Condition subjects.
inline constexpr int16_t SubjectSelf = 0;
inline constexpr int16_t SubjectHero = 1;
inline constexpr int16_t SubjectKeptTarget = 2;

struct UnitAICondition {
    int16_t kind = 0;
    int16_t subject = 0;
    uint8_t guardArea = 0;
    int16_t value = 0;
    uint8_t used = 0;
    uint8_t sense = 1;
};

struct UnitAIAction {
    uint8_t present = 0;
    int16_t kind = 0;
    uint8_t parameter = 0;
    int16_t subject = 0;
};

struct UnitAIRule {
    std::array<UnitAICondition, UnitAIConditionsPerRule> conditions{};
    UnitAIAction action{};
    int16_t priority = 0;
    uint8_t enabled = 0;
    std::string name;  // at most 19 characters
    uint8_t busy = 0;
};

struct UnitAIScriptBody {
    int16_t leash = 20;
    std::array<UnitAIRule, UnitAIRulesPerScript> rules{};
    UnitAIAction defaultAction{};
    uint16_t icon = 0;
    uint8_t keepTarget = 0;
    uint8_t ability = 0;
};

struct UnitAIScriptHeader {
    std::string name;         // at most 39 characters
    std::string description;  // at most 199 characters
    uint16_t version = UnitAIScriptVersion;
    std::string magic = UnitAIScriptMagic;
    uint16_t bodySize = UnitAIScriptBodySize;
};

// One hit that a unit survived: who struck whom, by id, at a real time in milliseconds.
struct AttackedEvent {
    uint32_t attackerId = 0;
    uint32_t unitId = 0;
    uint32_t time = 0;
};

// The attacked queue's last pruning before the first.
inline constexpr uint32_t NeverPruned = 0xFFFFFFFF;

struct UnitAIScripts {
    std::array<UnitAIScriptHeader, MaxUnitAIScripts> headers{};
    std::array<UnitAIScriptBody, MaxUnitAIScripts> bodies{};
    int16_t count = 0;
    // The unit and rule of the step being run (the rule is null for the default action).
    Unit* currentUnit = nullptr;
    const UnitAIRule* currentRule = nullptr;
    // In order of arrival. Ids, not references: the objects may be gone by the time it is read.
    std::vector<AttackedEvent> attacked;
    uint32_t lastPrune = NeverPruned;
};

// One entry of the cached list that the menus read.
struct AIScriptListEntry {
    std::string name;
    std::string description;
    uint16_t icon = 0;
};

// --- The ".uai" file ----------------------------------------------------------------------
// Reads a whole file's bytes: false with a message naming the source, the field and the offset
// when the data is short or the body size, version or magic differ. A header that fails is
// still read into `header` (its name can be looked up); the body is then left alone.
bool ReadUnitAIScriptHeader(const uint8_t* data, size_t size, std::string_view source,
                            UnitAIScriptHeader& header, std::string* error);
bool ReadUnitAIScript(const uint8_t* data, size_t size, std::string_view source,
                      UnitAIScriptHeader& header, UnitAIScriptBody& body, std::string* error);
std::vector<uint8_t> WriteUnitAIScript(const UnitAIScriptHeader& header,
                                       const UnitAIScriptBody& body);

// --- The library --------------------------------------------------------------------------
// The library, made on first call (built-ins, then the files of the custom unit AI folders).
UnitAIScripts* GetUnitAIScripts();
// Whether the library has been made.
bool UnitAIScriptsExist();
// What the world reaches through its unit AI control (world/units/unit_ai_control.h, where
// SetUnitAIScript, RunUnitAI and QueueUnitAttacked call them): a script given to a unit with a
// target id (-1 none), one step of a unit's script, and an attack on a unit queued for its script.
void GiveUnitAIScript(Unit* unit, int script, int32_t target);
void StepUnitAIScript(Unit* unit);
void QueueUnitAttackedEvent(Unit* unit, WorldObject* attacker);
// The built-in scripts 0..8 written into a library (count becomes 9).
void DefineBuiltInUnitAIScripts(UnitAIScripts& scripts);
// Lists "*.uai" in the custom unit AI folders and loads each while there is room.
void ScanUnitAIScriptFiles(UnitAIScripts& scripts);
// Reads one file into the slot at the current count; true (and the count raised) when accepted.
bool LoadUnitAIScript(UnitAIScripts& scripts, std::string_view path);
bool GetScriptKeepTarget(int script);
int GetUnitAIScriptCount();
std::string GetUnitAIScriptName(int script);
std::string GetUnitAIScriptDescription(int script);
int GetUnitAIScriptValue(int script);
// Script numbers outside 0..count-1 mean none.
bool IsUnitAIScriptNumber(int script);
void ResetUnitAIState(Unit* unit, int32_t target);

// The cached list of the scripts for the menus: made at start-up, freed at shutdown.
void LoadAIScriptList();
void FreeAIScriptList();
int GetAIScriptCount();
int GetAIScriptValue(int32_t entry);
std::string GetAIScriptName(int32_t entry);
std::string GetAIScriptDescription(int32_t entry);

// --- The interpreter (unit_ai_run.cpp) ----------------------------------------------------
void PruneAttackedQueue();
// Forgets every attacked event: the battle world they refer to ends.
void ClearAttackedQueue();
bool AnyUnitWaitingForTarget();
// The units that wait for a target (an object id) take it as their kept target.
void SetWaitingUnitsTarget(uint32_t objectId);
bool IsInGuardArea(const Unit* unit, const WorldObject* subject);
