// The hero sheet (window 329): the player spends a hero's improvement points on its attributes,
// skills, specialities and spell schools over four pages that share one editor state. In new-hero
// mode the points are a budget from a starting level and every gain is committed at once; in
// normal mode the points are the hero's unspent points plus those of the levels it gained, and
// Accept stores the hero in the user folder's hero archive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

inline constexpr int32_t HeroSheetWindow = 329;
inline constexpr int32_t SkillsPageWindow = 330;
inline constexpr int32_t StatsPageWindow = 331;
inline constexpr int32_t SpecialitiesPageWindow = 332;
inline constexpr int32_t SpellBookPageWindow = 333;
inline constexpr int32_t SpellBookFrameWindow = 335;
inline constexpr int32_t SpellPopupWindow = 302;

namespace sheetcontrol {
inline constexpr int32_t Back = 22;
inline constexpr int32_t Accept = 327;
inline constexpr int32_t SkillsTab = 353;
inline constexpr int32_t StatsTab = 354;
inline constexpr int32_t SpecialitiesTab = 355;
inline constexpr int32_t SpellBookTab = 356;
inline constexpr int32_t Title = 12033;
inline constexpr int32_t Points = 12037;
inline constexpr int32_t Heading = 12066;
inline constexpr int32_t Body = 12067;
inline constexpr int32_t Lower = 334;
inline constexpr int32_t Raise = 335;
inline constexpr int32_t StatRow = 358;
inline constexpr int32_t SkillRow = 359;
inline constexpr int32_t Value = 12064;
inline constexpr int32_t Price = 12062;
inline constexpr int32_t SlotButton = 336;     // + slot
inline constexpr int32_t SlotPicture = 21466;  // + slot
inline constexpr int32_t SpellNode = 343;      // + node
inline constexpr int32_t NodePicture = 21456;  // + node
inline constexpr int32_t NodeLabel = 12063;    // instance 2 x node name, + 1 cost
inline constexpr int32_t SchoolTab = 357;      // instance = school
inline constexpr int32_t SchoolTabPicture = 21453;
inline constexpr int32_t PopupName = 12039;
inline constexpr int32_t PopupLine = 12043;
inline constexpr int32_t HighlightA = 21445;
inline constexpr int32_t HighlightB = 21446;
}  // namespace sheetcontrol

// Pages by number, as the tabs and the help texts count them.
namespace sheetpage {
inline constexpr int32_t None = -1;
inline constexpr int32_t Stats = 1;
inline constexpr int32_t Skills = 2;
inline constexpr int32_t Specialities = 3;
inline constexpr int32_t SpellBook = 4;
}  // namespace sheetpage

// Accept and the four tabs, indexed as their help texts: 0 Accept, then pages 1 to 4.
inline constexpr std::array<PageButtonLook, 5> SheetButtons = {{
    {327, 21424, 21425, 132},
    {354, 21454, 21455, 107},
    {353, 21447, 21448, 112},
    {355, 21449, 21450, 111},
    {356, 21451, 21452, 108},
}};

inline constexpr int32_t SkillMaximum = 99;
inline constexpr int32_t SlotNameLimit = 39;
inline constexpr int32_t SpellPopupDelayTicks = 28;

struct SheetSpecialitySlot {
    std::string name;  // at most 39 bytes
    int32_t price = 0;
    int16_t index = -1;
    uint8_t taken = 0;
    uint8_t owned = 0;
    uint8_t enabled = 0;
};

struct HeroEditorState {
    HeroRecord hero;
    HeroRecord snapshot;
    uint8_t newHeroMode = 0;
    int16_t startBudget = 0;
    int16_t startLevel = 0;
    int32_t levelsGained = 0;  // in the battle just won, as reported when the sheet opened
    int32_t points = 0;
    int32_t page = sheetpage::None;
    uint8_t spellBookAvailable = 0;
    uint8_t open = 0;
    uint8_t silentClick = 0;  // the first tab click after opening or a commit plays no sound

    std::array<int32_t, 4> statValue{}, statInitial{}, statBase{}, statPrice{};
    std::array<int32_t, 10> skillValue{}, skillInitial{}, skillPrice{};  // by skill record
    int32_t slotCount = 0;
    std::array<SheetSpecialitySlot, 8> slots{};
    std::array<int32_t, 10> schoolLevel{}, schoolInitial{}, schoolPrice{};
    std::array<uint8_t, 10> schoolKnown{};
    std::array<uint8_t, 100> spells{};  // school x 10 + node

    int32_t selectedSchool = -1;
    int32_t hoveredTab = -1;
    int32_t popupTicks = 0;
    uint8_t popupShown = 0;

    PageButtons buttons{HeroSheetWindow, SheetButtons.data(), 5};
};
HeroEditorState& GetHeroEditorState();

// Points for a new hero made at this level: the level bonuses of the levels below it plus one
// and a half per level, truncated toward zero.
int16_t StartingBudget(int16_t startLevel);
// The profession tables of the attributes: the price of the first point above the base, the
// price step of each further point and the highest value.
struct StatRule {
    int32_t start;
    int32_t step;
    int32_t maximum;
};
StatRule GetStatRule(int16_t profession, int32_t attribute);
// The skill record shown in each row of the skills page.
int32_t SkillOfRow(int32_t row);
inline constexpr std::array<int32_t, 10> SpellNodeCost = {1, 1, 1, 1, 2, 2, 2, 4, 4, 6};

void OpenHeroEditor(const HeroRecord& hero, uint8_t newHeroMode, int16_t startLevel);
int32_t HeroSheetHandler(InterfaceEvent* event);
void SaveEditedHero(int32_t controlId);
void CloseHeroSheet();
void CommitHeroEditorStep();
void InitHeroEditorState();
void StoreHeroEditorState();
void ApplyHeroEditorGains();
void ShowPoints();
// Fills the sheet's description box from the Skills text file; cleared when it cannot be read.
void ShowSheetDescription(const std::string& headKey, const std::string& textKey);
void ClearSheetDescription();

// The game start after a new hero's sheet; tests replace it.
using SheetGameStart = bool (*)();
void SetSheetGameStart(SheetGameStart start);

// Holds the display lock while windows of the sheet open, close or change under the render
// thread.
class SheetScreenLock {
public:
    SheetScreenLock();
    ~SheetScreenLock();
    SheetScreenLock(const SheetScreenLock&) = delete;
    SheetScreenLock& operator=(const SheetScreenLock&) = delete;
};

// The pages.
void OpenStatsPage();
int32_t StatsPageHandler(InterfaceEvent* event);
void RaiseStat(int32_t attribute);
void LowerStat(int32_t attribute);
void DrawStatsPage();

void OpenSkillsPage();
int32_t SkillsPageHandler(InterfaceEvent* event);
void RaiseSkill(int32_t row);
void LowerSkill(int32_t row);
void DrawSkillsPage();

void OpenSpecialitiesPage();
int32_t SpecialitiesPageHandler(InterfaceEvent* event);
void DrawSpecialityList();
// What the speciality of an effect number gives the hero when it is taken.
void ApplySpecialityEffect(HeroRecord& hero, int32_t effect);

void OpenSpellBookPage();
int32_t SpellBookPageHandler(InterfaceEvent* event);
int32_t SpellPopupHandler(InterfaceEvent* event);
void DrawSpellBookPage();
bool IsSpellNodeReachable(int32_t node);
bool IsSpellNodeKnown(int32_t node);
// Where the spell popup opens for a pointer position: inside the 800 x 600 screen.
void SpellPopupPlace(int32_t& x, int32_t& y);
// Closes the window(s) of the current page.
void CloseSheetPage();
