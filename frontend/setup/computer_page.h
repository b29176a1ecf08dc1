// The computer player page of the set-up: the hero (race, class, profession, level) and the
// personality file of a computer slot. The host edits them in window 322 and publishes them with
// message 3037; the other machines see them read-only in window 296. Window 337 lists the
// personality files of the custom AI folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/setup/computer_page_state.h"
#include "interface/interface_types.h"

inline constexpr int32_t ComputerPageWindowId = 322;
inline constexpr int32_t HeroInfoWindowId = 296;
inline constexpr int32_t PersonalityListWindowId = 337;
// The catalogue picture that shows a hero's portrait on both windows.
inline constexpr int32_t HeroPortraitPictureId = 324;

namespace cpuctl {
inline constexpr int32_t Close = 253;
inline constexpr int32_t ListOk = 299;
inline constexpr int32_t Cancel = 300;
inline constexpr int32_t Ok = 321;
inline constexpr int32_t Race = 322;
inline constexpr int32_t Class = 323;
inline constexpr int32_t Profession = 324;
inline constexpr int32_t Personality = 325;
inline constexpr int32_t LevelUp = 362;
inline constexpr int32_t LevelDown = 363;
inline constexpr int32_t ListBar = 6010;
inline constexpr int32_t List = 9022;
inline constexpr int32_t PopupTitle = 12028;
inline constexpr int32_t Lines = 12043;
inline constexpr int32_t Captions = 12044;
inline constexpr int32_t Speciality = 12048;
inline constexpr int32_t HeroName = 12055;
inline constexpr int32_t Level = 12056;
inline constexpr int32_t Statistics = 12058;
inline constexpr int32_t AnswerTime = 12059;
}  // namespace cpuctl

inline constexpr int StatisticLabelCount = 24;

// String table texts of the page.
inline constexpr int32_t StringDefaultPersonality = 294;
inline constexpr int32_t StringAny = 492;
inline constexpr int32_t StringAutomatic = 499;
inline constexpr int32_t StringStandardPersonality = 634;
inline constexpr int32_t StringPersonalityFormat = 636;
// The file name of the personality a random map's computer players start with.
inline constexpr int32_t StringRandomMapPersonality = 854;

inline constexpr int16_t ComputerHeroLevelMin = 3;
inline constexpr int16_t ComputerHeroLevelMax = 50;

// A record's values as the page uses them: outside its range a race, class or profession is
// "any" (-1) and a level automatic (-1), so none of them indexes a table or text group.
int16_t HeroRaceOrAny(int32_t race);
int16_t HeroClassOrAny(int32_t heroClass);
int16_t HeroProfessionOrAny(int32_t profession);
int16_t HeroLevelOrAutomatic(int32_t level);
// One press of the level buttons: up from automatic gives 3, up from 50 automatic; down from
// automatic gives 50, down from 3 automatic.
int16_t StepComputerHeroLevel(int16_t level, bool up);

// The names of the interface text groups; "" outside their ranges.
std::string HeroRaceName(int32_t race);
std::string HeroClassName(int32_t heroClass, int32_t race);
std::string HeroProfessionName(int32_t profession, int32_t race);
// "HeroPic%d_Panel.bmp" with the number the hero race gives (2 for any race).
std::string ComputerHeroPortraitFile(int32_t race);
// The classes a hero of the race may take, and the professions of the class for the race, in
// order (none for "any").
std::vector<int16_t> ComputerHeroClasses(int16_t race);
std::vector<int16_t> ComputerHeroProfessions(int16_t heroClass, int16_t race);

// Opens window 322 on the host and window 296 elsewhere for a computer slot.
void OpenComputerHeroPage(int slot);
int32_t ComputerHeroPageEvent(InterfaceEvent* event);
// The menus of the race, class and profession buttons (line 0: any).
void OnHeroRaceChosen(int32_t line, int32_t a, int32_t b, int32_t c);
void OnHeroClassChosen(int32_t line, int32_t a, int32_t b, int32_t c);
void OnHeroProfessionChosen(int32_t line, int32_t a, int32_t b, int32_t c);
void RefreshComputerHeroPage();
void ComputerHeroPageOk();
void ComputerHeroPageCancel();

// The personality files of the custom AI folders for a slot race (12 random: files for any race
// only), sorted by display name ignoring case.
std::vector<PersonalityListEntry> ListAIPersonalities(int32_t slotRace);
// Whether the file's header opens and names `slotRace` or any race.
bool AcceptAIPersonalityFile(const std::string& path, int32_t slotRace);
// Whether a personality file name of a slot, looked up in the custom AI folders, still plays the
// slot once its race is `slotRace`: the list of that race would offer it.
bool PersonalityFitsRace(const std::string& fileName, int32_t slotRace);
// The personality a random map gives every computer hero: the content's (the file that string 854
// names) when the custom AI folders hold it as a personality for any race, the default one
// otherwise.
void GiveRandomMapPersonalities();
// Button 325's caption for a personality file name.
std::string PersonalityCaption(const std::string& fileName);
void OpenPersonalityList();
int32_t AIPersonalityListEvent(InterfaceEvent* event);
// OK on the list with `row` selected (0: the default personality).
void PersonalityListOk(int32_t row);
void PersonalityListCancel();
