// Casting a spell: the per-side casting values, the cast asked for on one machine
// (BeginSpellCast, and the spell book through the same steps), message 280 that carries it to
// every machine as a cast order, CastSpell that charges the mana and runs the spell's routine on
// the machine that runs the caster, and message 517 that tells the other machines the new mana.
#pragma once

#include <cstddef>
#include <cstdint>

#include "heroes/spells/spell_tables.h"

class Unit;
struct NetMessageHeader;

inline constexpr int16_t NetCodeCastSpell = 280;
inline constexpr int16_t NetCodeUnitMana = 517;
inline constexpr size_t PendingSpellCastSize = 28;
inline constexpr size_t UnitManaPayloadSize = 8;
inline constexpr uint16_t NoSpellAction = 0xFFFF;

// Kinds of what a spell needs before it can act.
inline constexpr uint16_t SpellActionPlace = 7;      // a building placed with the cursor
inline constexpr uint16_t SpellActionSummon = 8;     // a unit at a chosen free cell
inline constexpr uint16_t SpellActionWeather = 9;    // a choice among four weathers
inline constexpr uint16_t SpellActionElement = 10;   // a choice among four elementals
inline constexpr uint16_t SpellActionChampion = 11;  // a choice among four champions
inline constexpr uint16_t SpellActionItem = 12;      // a choice among four made items

// The cast being prepared on this machine, and the payload of message 280.
struct PendingSpellCast {
    int16_t spell = 0;
    uint16_t side = 0;
    uint32_t casterId = 0;
    int16_t power = 0;  // -1 the roll failed
    uint16_t actionKind = NoSpellAction;
    uint16_t actionSide = 0;
    uint32_t value = 0;  // new object id, placement code, item level or weather choice
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t flag = 0;  // reserved object id (kind 7) or the elemental or champion choice
};
void WritePendingSpellCast(const PendingSpellCast& cast, uint8_t out[PendingSpellCastSize]);
PendingSpellCast ReadPendingSpellCast(const uint8_t in[PendingSpellCastSize]);
// The four target words a cast order carries: the 16 bytes from offset 10 of the record.
void SpellTargetWords(const PendingSpellCast& cast, uint32_t out[4]);
PendingSpellCast SpellCastFromTargetWords(int spell, int power, const uint32_t words[4]);

// What PrepareSpellAction works out for a spell.
struct SpellAction {
    uint16_t kind = 0;
    uint16_t side = 0;
    uint32_t value = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t flag = 0;
};

// The per-side casting values of a battle (the power levels and professions are the hero
// blocks'). Tests call ResetSpellsState for fresh ones.
struct SpellsState {
    PendingSpellCast pending;
    int16_t chanceBonus[SpellSideCount] = {};  // also the spell book's one-shot bonus
    uint16_t levelBonus[SpellSideCount][SpellCount] = {};
    uint32_t summonUnitCode = 0;  // the local side's current summon, for the unit limit
};
SpellsState& GetSpellsState();
void ResetSpellsState();

// The battle screen's cursor mode 9 completes the pending cast with the picked cell and sends it.
PendingSpellCast& GetPendingSpellCast();
bool SendPendingSpellCast();
// Message 280 to every machine, executed here as well.
bool SendSpellCast(const PendingSpellCast& cast);

// A side's level bonus of a spell: the hot keys take a non-zero value as the spell available.
int GetSideSpellCount(int side, int spell);
// Raises a side's level bonus of a spell (a technology grants it), kept within 0..65535.
void RaiseSideSpellLevel(int side, int spell, int amount);

// The success chance in percent of a caster's cast before the side's bonus.
int SpellCastChance(const Unit* caster, int spell);
// The power of a cast by a roll: -1 above the chance, else the side's power level, 0 when the
// side's hero may not use the school.
int SpellPowerForRoll(const Unit* caster, int spell, int chance, int roll);

// What the spell needs before it acts (false: nothing, it is cast at once).
bool PrepareSpellAction(int spell, SpellAction& action, uint32_t casterId, int side, int power);
// With the power decided: the spell's action worked out and the cast sent or handed to the
// cursor or a choice. `requesterTargeting`, when given, is set when the cursor takes over.
bool StartSpellCast(Unit* caster, int spell, int power, uint8_t* requesterTargeting);
// The cast asked for by a hot key or the computer player; false when the caster is missing or
// dead or the side lacks the mana.
bool BeginSpellCast(Unit* caster, int spell, uint8_t* requesterTargeting = nullptr);

// Charges the mana and runs the spell's routine (numbers 0..104); the routine's result.
int CastSpell(Unit* caster, int spell, int power, const uint32_t parameters[4]);
// The spell's routine alone (heroes/spells/spell_routines.cpp).
int RunSpellRoutine(Unit* caster, int spell, int power, const uint32_t parameters[4]);

// Whether the side may add a unit of the code (0: one unit of cost 1).
bool CheckUnitLimit(int side, uint32_t code);

// A side's mana, as the side's hero block keeps it (0 without one), and its new value.
int GetSideMana(int side);
void SetSideMana(int side, int value);

// Message 517: the unit's mana (a hero's: its side's) to the machines that do not run it.
void BroadcastUnitMana(const Unit* unit);

// The handlers of 280 and 517.
void HandleCastSpellMessage(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleUnitMana(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallSpellHandlers();
