// The hero archive: "HeroData.rsq" in the user folder, one member "<name>.hro" per hero and the
// index member "data.dat" that lists them in order.
//
// This module owns every write to the archive and every path made from a hero's name. Each change
// (saving a hero, storing a new one with its index entry, deleting one with its entry) is one
// rewrite of the archive that replaces the file only when the new one is complete, so a full disk
// or an archive in use leaves every stored hero as it was. A hero's name becomes a member name or
// a path only when it is a safe file name (no separator, no "..", no control character). A failing
// operation answers false and logs what went wrong; nothing is shown to the user.
#pragma once

#include <string>
#include <string_view>

#include "frame/system/safe_file_name.h"
#include "records/hero_record.h"

inline constexpr int HeroRosterLimit = 100;
inline constexpr const char* HeroArchiveName = "HeroData.rsq";
inline constexpr const char* HeroIndexMember = "data.dat";

// The hero's member name ("<name>.hro"), or false when the name may not become one.
bool HeroMemberName(std::string_view heroName, std::string& member);
// The archive's path in the user folder.
std::string HeroArchivePath();

// Reads the index and at most 100 heroes into the roster (the previous roster is dropped).
// Members that are missing, fail their checksum or fail the record checks are skipped and logged;
// a record of another version ends the roster and the index copy's count becomes its position.
// An index count above 256 marks the index damaged: nothing is listed.
void LoadHeroRoster();
void FreeHeroRoster();
// Copies the record of the first hero whose name matches (case ignored), else of the first hero.
// False, with `out` untouched, when the roster is empty.
bool CopyRosterHeroByName(std::string_view name, HeroRecord& out);

// True when the name collides with a hero of the roster (case ignored, also once both are made
// safe file names), with any hero member the archive holds (case ignored), or, without its
// spaces, with a reserved name of the interface texts.
bool IsHeroNameTaken(std::string_view name);

// Stores a record over its member; replace-only: a hero that is not stored yet is not added.
bool SaveHeroRecord(const HeroRecordBytes& record);
// Stores the current hero (online play hands it to the online store instead).
bool SaveHeroFile();
// Stores a new hero: its member and, unless an entry lists it already (case ignored), its index
// entry, in one rewrite. False, with nothing written, when the archive holds a hero member of that
// name in any case, or when the index exists but cannot be read, is damaged or full.
bool StoreNewHero(const HeroRecordBytes& record);
// Deletes the hero at the roster's selected position: its member and its own index entry in one
// rewrite, then its saved game and campaign profile.
bool DeleteSelectedHero();
// The same for a hero named by its record (a hero that dies in mode 3).
bool DeleteHeroByName(std::string_view heroName);

// The file that names the last hero started; written atomically, so a read-only file stays.
bool WritePreselectedHero(std::string_view name);
// Sets the selected position to the hero named in the file (0 when none matches).
void FindPreselectedHero();
// At start-up: fills `out` with the hero named in the file, or the first stored hero; leaves it
// as it was when no hero is stored.
void ReadPreselectedHero(HeroRecordBytes& out);
// The current hero record of the program.
HeroRecordBytes& GetCurrentHeroRecord();
// Fills `out` with zeros, then copies the current hero into it.
void CopyHeroRecord(HeroRecordBytes& out);

// The hero's save and delete when its unit dies: the record's hero stored again (mode 2), or
// deleted with its index entry and files (mode 3).
bool SaveHeroToArchive(const HeroRecordBytes& record);
bool DeleteHeroFromArchive(const HeroRecordBytes& record);
