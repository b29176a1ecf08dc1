// The hero and army screen (window 233). Before a battle its army page lets the player choose
// which retinue units join and buy troops with army points; after a battle its retinue page lets
// the player move the units collected in the battle into the hero's retinue slots, rename them
// and name the retinue, and stores the hero when it is left. The screen works on a copy of the
// current hero record and writes it back after every change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

struct UnitRecord;

inline constexpr int32_t HeroScreenWindow = 233;
inline constexpr int32_t RetinueRowWindow = 234;  // + slot 0..7
inline constexpr int32_t LowerRowWindow = 242;    // + row 0..7
inline constexpr int32_t RenameUnitWindow = 250;
inline constexpr int32_t RetinueNameWindow = 251;
inline constexpr int32_t UnitInfoWindow = 300;
inline constexpr int32_t HeroScreenRows = 8;

namespace heroscreen {
inline constexpr int32_t Done = 326;
inline constexpr int32_t Viewer = 214;
inline constexpr int32_t RetinueName = 217;
inline constexpr int32_t NextExtra = 23;
inline constexpr int32_t Title = 12053;
inline constexpr int32_t Label = 12033;
inline constexpr int32_t Points = 12051;
inline constexpr int32_t RowName = 12053;
inline constexpr int32_t RowNumber = 12005;
inline constexpr int32_t RowCost = 12003;
inline constexpr int32_t RowTake = 215;
inline constexpr int32_t RowRename = 216;
inline constexpr int32_t RowLevel = 21286;
inline constexpr int32_t RowPicture = 21285;
inline constexpr int32_t RenameEntry = 3017;
inline constexpr int32_t NameEntry = 3018;
inline constexpr int32_t InfoLine = 12057;
// The paint ids of the rows' figures: the retinue rows and the lower rows.
inline constexpr int32_t RetinueFigurePaint = 21287;
inline constexpr int32_t LowerFigurePaint = 21288;
inline constexpr int32_t BackgroundPicture = 394;
inline constexpr int32_t StarPicture = 395;
inline constexpr int32_t NumberPicture = 396;
inline constexpr int32_t ShadePicture = 400;
inline constexpr int32_t OfferShadePicture = 401;
}  // namespace heroscreen

// The viewer button (index 0) and Done (index 1): hot area, cover, strip and frame width.
inline constexpr std::array<PageButtonLook, 2> HeroScreenButtons = {{
    {heroscreen::Viewer, 21420, 21421, 132},
    {heroscreen::Done, 21422, 21423, 132},
}};

inline constexpr uint32_t DoneGuardMs = 1000;
inline constexpr int32_t MaxOpeningPoints = 80;
inline constexpr int32_t InfoPopupTicks = 650;
inline constexpr int32_t RetinueUnitNameLimit = 19;
inline constexpr int32_t RetinueNameLimit = 21;

struct HeroScreenState {
    uint8_t armyPage = 0;
    uint8_t open = 0;
    uint8_t handlersEnabled = 0;
    std::array<uint8_t, HeroScreenRows> slotAvailable{};
    std::array<uint8_t, HeroScreenRows> retinueAffordable{};
    std::array<uint8_t, HeroScreenRows> offerAffordable{};
    int32_t pickedRetinue = -1;
    int32_t pickedLower = -1;
    int32_t renamingRow = -1;
    uint8_t noPick = 1;
    int32_t pointerX = 0;  // where the picked row's figure is drawn
    int32_t pointerY = 0;
    int32_t hoverCounter = 0;
    uint32_t openedAt = 0;
    // Retinue entries moved out of a slot, by the lower row they went to (in use 0: none).
    std::array<RetinueEntry, HeroScreenRows> displaced{};
    // The current hero, as the screen edits it.
    HeroRecord hero;
    PageButtons buttons{HeroScreenWindow, HeroScreenButtons.data(), 2};
};
HeroScreenState& GetHeroScreenState();

// The retinue slots a hero may fill by its skill 5 (below 0 none, above 20 all eight).
int32_t RetinueSlotsBySkill(int32_t skill);
// Opens the screen: the army page (1) with army points, or the retinue page (0). False when the
// interface or the current hero is not there (the caller goes on without the screen).
bool OpenHeroScreen(int armyPage, int points);
bool IsHeroScreenOpen();
bool IsArmyPointsPageOpen();
void SuspendHeroScreen();
void ResumeHeroScreen();
void CloseHeroScreen(bool releaseAnimations);
void RefreshHeroScreen();
void RedrawHeroScreen();
// The big buttons (0 the viewer, 1 Done): the strip's current frame, the cover moved away, and
// both pictures back in place.
void DrawHeroScreenButtonFrame(int32_t button);
void HighlightHeroScreenButton(int32_t button);
void ClearHeroScreenButtonHighlight(int32_t button);
// Campaign points turned into army points by the campaign points screen; nothing happens when
// the hero has fewer campaign points than asked.
void ExchangeCampaignPoints(int32_t armyPoints, int32_t campaignPoints);

// The offers of the army page for the local hero's race.
void BuildArmyOffers(int side);
// Whether the race may hire AHJX, AOOX, AEEX and AUCX, in that order.
void GetSpecialUnitAvailability(int race, uint8_t out[4]);
// The army page's clicks: a retinue row taken or given back, an offered unit bought (left) or
// given back (any other button), the next extra offer shown.
void ToggleRetinueSelection(int32_t slot);
void BuyOfferedUnit(int32_t row, bool buy);
void ShowNextExtraOffer();

// The retinue page's clicks on a row's take/place button: a retinue slot or a lower row.
void ClickRetinueRow(int32_t slot);
void ClickLowerRow(int32_t row);
// A unit's new name as stored: at most 19 characters, a reserved name with "2" behind it.
std::string RetinueUnitName(const std::string& typed);
void OpenRenameUnit(int32_t slot);
void OpenRetinueNaming();

// The window callbacks.
int32_t HeroScreenHandler(InterfaceEvent* event);
int32_t RetinueRowHandler(InterfaceEvent* event);
int32_t CandidateRowHandler(InterfaceEvent* event);
int32_t RenameRetinueUnitHandler(InterfaceEvent* event);
int32_t RetinueNameHandler(InterfaceEvent* event);
int32_t UnitInfoPopupHandler(InterfaceEvent* event);
void ShowUnitInfoPopup(int32_t window, int32_t x, int32_t y);
// A pointer move over any window of the screen: it closes the information popup, restarts the
// hover count and moves the picked row's figure.
void HeroScreenPointerEvent(const InterfaceEvent& event);

// A unit's figure (its portrait frames, column 1 small, 3 large): loaded by the main thread,
// drawn by the paint hooks only when loaded. The battle's animation manager holds them; without
// one nothing is drawn.
void LoadUnitFigure(uint32_t code);
void DrawUnitFigure(uint32_t code, int32_t x, int32_t y, int32_t column);
void LoadRowFigures();
// The paint hooks of the rows' figures (paint record words: id, row, x, y, ...).
void DrawRetinueRowUnits(const int32_t* record);
void DrawCandidateRowUnits(const int32_t* record);

// The unit shown in a row: a retinue slot's record, or a lower row's candidate; false when the
// row is blank.
bool RetinueRowRecord(int32_t slot, UnitRecord& out);
bool LowerRowRecord(int32_t row, UnitRecord& out);
// The hero copy written back into the current hero record.
void StoreHeroScreenHero();
void HeroScreenClickSound();

// Holds the display lock while the screen's windows or what its paint hooks read change under
// the render thread.
class HeroScreenLock {
public:
    HeroScreenLock();
    ~HeroScreenLock();
    HeroScreenLock(const HeroScreenLock&) = delete;
    HeroScreenLock& operator=(const HeroScreenLock&) = delete;
};
