// A new player's hero: the new-hero record and the services that fill it, the built-in race and
// portrait tables, the start of a creation and the steps that finish the hero and lead on into
// the chosen game mode.
//
// A creation is a chain of full-screen pages: the race page, the name and portrait page, and with
// the set-up flag the class page, the profession page and the hero sheet. Only the normal path
// stores the hero, through the hero archive's one rewrite; the set-up path writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/hero_record.h"
#include "world/types/cfg_reading.h"

inline constexpr int PortraitRowSize = 16;
// The world name a hero made in the campaign mode carries.
inline constexpr const char* CampaignWorldName = "Quorvel";

// One row of the race table: the four attribute values and the race group.
struct RaceRow {
    std::array<int16_t, 4> attributes;
    int16_t group;
};
const RaceRow& GetRaceRow(int race);

// The state of a creation: the new-hero record and the two flags of the chain.
struct HeroCreationState {
    HeroRecord newHero;
    uint8_t multiplayer = 0;
    uint8_t setupCreation = 0;
};
HeroCreationState& GetHeroCreationState();
void ResetHeroCreationState();

// Resets the new-hero record to the defaults of a hero not made yet.
void InitNewHero();
// Race (kept in 0..11 by the caller): race, level 1, group, attributes; skills recomputed.
void SetNewHeroRace(int16_t race);
HeroRecord& GetNewHero(HeroRecord& out);
// The race's row of the portrait table and its count (0 for a race outside the table).
void GetRacePortraits(int race, std::array<uint16_t, PortraitRowSize>& list, int& count);
// Level 1, the group, attributes and skills of the record's race, the progress cleared.
void ApplyNewHeroDefaults(HeroRecord& record);
// Each skill from two attributes, in all three values, in 16 bits.
void RecomputeSkills(HeroRecord& record);

// Starts a creation: stores the flags, prepares the race page's idle text and opens the page.
void OpenRaceChoice(int multiplayer, int setupCreation);

// The result of finishing a hero on the name page.
enum class FinishResult { Stored, NameTaken, StoreFailed, BadName };
// The normal path: defaults, the typed name made safe, the password, then the name test and the
// store. Nothing is stored unless the whole store succeeds; on success the record becomes the
// current hero. `record` is the name page's copy.
FinishResult FinishNewHero(HeroRecord& record, const std::string& typedName,
                           const std::string& password, uint16_t gameMode);
// The set-up path: the hero is announced to every machine and the record prepared for the class
// page; nothing is written.
void FinishSetupHero(HeroRecord& record, const std::string& typedName);
// The 24-byte announcement of a side's hero (the name cut to 19 characters).
std::array<uint8_t, 24> HeroAnnouncement(const std::string& name, uint16_t side);

// Leads from a stored hero into the game mode of the chain.
void ContinueAfterNewHero();
