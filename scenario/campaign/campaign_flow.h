// The campaign's flow between battles: the turn in which the computer races expand and events
// appear, the results of a won battle, the bonuses each side of a campaign battle gets from its
// race's provinces, and the campaign block of saved games.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_records.h"

// The campaign's program-wide state.
struct CampaignFlowState {
    CampaignState state;
    int32_t selectedProvince = -1;  // saved
    int32_t chosenBattle = -1;      // saved
    int32_t fieldedRace = -1;       // saved
    int32_t lastWonProvince = -1;
    std::array<uint8_t, 12> raceChoices{};
    uint32_t nextEventTime = 0;  // the multimedia clock's time of the next turn, 0 none yet
    uint8_t mapOpen = 0;
    // Set while a battle of the campaign is played; the main menu clears it.
    uint8_t battleFlag = 0;
    // Per side of a battle: whether it has a summary, and the summary.
    std::array<uint8_t, 7> sideBonusValid{};
    std::array<ProvinceBonusSummary, 7> sideBonus{};
};
CampaignFlowState& GetCampaignFlow();
// Back to a fresh program's state (tests, and nothing of a campaign outlives the program).
void ResetCampaignFlow();

// What the turn asks of the screens and of the hero above it. Unset entries do nothing and
// open nothing.
struct CampaignFlowCalls {
    // The markers of the campaign map rebuilt after an owner changed.
    void (*rebuildMarkers)() = nullptr;
    // The event window (OpenCampaignEventWindow); the three offers, each true when it opened.
    void (*openEventWindow)() = nullptr;
    bool (*offerItem)() = nullptr;
    bool (*offerRetinue)() = nullptr;
    bool (*offerMercenary)() = nullptr;
    // A green zoom marker onto a won province.
    void (*zoomOnProvince)(int province) = nullptr;
    // A random item for an item-quest event (164 bytes); false when none can be made.
    bool (*makeEventItem)(std::array<uint8_t, CampaignItemSize>& item) = nullptr;
    // The event texts (string table, at most 79 characters each).
    std::string (*eventString)(int number) = nullptr;
};
CampaignFlowCalls& GetCampaignFlowCalls();

// The fields of the current hero that the flow reads and writes.
int CampaignHeroRace();
int CampaignHeroLevel();
int CampaignDifficulty();
int CampaignBattlesWonWith(int race);
int CampaignBattlesStartedWith(int race);
int32_t GetCampaignPoints();
void AddCampaignPoints(int32_t points);

// The multimedia clock the turn's 20-minute gate reads (tests replace it).
void SetCampaignClock(std::function<uint32_t()> clock);
// Whether the clock has passed `time`, as a signed difference so that a clock that wraps still
// compares right.
bool ClockPassed(uint32_t now, uint32_t time);

// One campaign turn: expansion of the computer races, then an event or an offer. True when it
// opened a window.
bool CampaignTurn();
// Fills the state with a new event for the hero's race; false when there is none.
bool GenerateCampaignEvent(int heroRace, CampaignState& state);
// The event window's buttons: the province passes to the attacker for a border attack or a
// claim whichever button; `fight` then readies the event battle (the caller starts it).
void ResolveCampaignEvent(bool fight);

// After a won campaign battle, in this order.
void ApplyCampaignVictory();
int32_t AddProvinceIncome();

// The province of the running campaign battle; false while an event battle runs or none is
// selected.
bool GetCurrentProvince(ProvinceRecord& out);
// The side's province bonuses for a battle (flag and summary in the flow state).
void PrepareSideProvinceBonuses(int side);
// A side's summary, null when it has none.
const ProvinceBonusSummary* GetSideProvinceBonuses(int side);

// Saved games' campaign block "SGCC" (1,724 bytes with its header).
bool WriteCampaignChunk(SavedGameStream& stream);
bool ReadCampaignChunk(SavedGameStream& stream);
