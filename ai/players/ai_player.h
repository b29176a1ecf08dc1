// The strategic mind of one computer-controlled side: its picture of the battle (own objects,
// the kinds of units, buildings and research its race can have, the resource sites, wishes and
// the tasks of single units) and the think step that updates that picture and acts on it. One
// class per race derives from it (ai/races); the base does nearly all the work.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The kinds a player keeps and the saved sizes of its fixed blocks.
#include "scenario/saved_games/computer_player_sizes.h"
#include "world/sides/providing_building.h"

class AIPlayer;
class ArmyGroupManager;
class SavedGameStream;
class WorldObject;
struct AISettings;

inline constexpr int AIWishPoolSize = 60;
inline constexpr int AIRankedBuildingCount = 40;
inline constexpr int AIFortificationCount = 20;
inline constexpr int AITowerCellCount = 10;
inline constexpr int AIBuildingTypeRoles = 200;

// A four-letter code's letter (0 = first, stored in the lowest byte).
inline char AICodeLetter(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}
inline bool IsCodeDigit(char c) {
    return c >= '0' && c <= '9';
}

struct UnitKindRecord {
    uint32_t code = 0;
    int16_t index = 0;
    uint16_t proportion = 50;  // 0xFFFF: not used
    int16_t extraScore = 0;
    uint8_t allowed = 0;
    uint8_t used = 0;
    int16_t pending = 0;
    int16_t own = 0;
    int32_t lastStart = 0;
    int32_t wait = -1;
    uint16_t defaultProportion = 50;
};

struct BuildingKindRecord {
    uint32_t code = 0;
    int16_t index = 0;
    int16_t own = 0;
    int16_t pending = 0;
    int32_t lastStart = 0;
    int32_t wait = -1;
    uint8_t used = 0;
    uint16_t defaultProportion = 50;
    std::array<uint8_t, AIUnitKindCount> unitNeeds{};
    std::array<uint8_t, AIRankedBuildingCount> buildingNeeds{};
    std::array<uint8_t, AIUnitKindCount> researchNeeds{};
    uint8_t levelledOrTower = 0;
    uint8_t allowed = 0;
    // Not saved: the quota of the kind (-1 none) and its rate, set by UpdateUnitKindQuotas.
    int16_t quota = -1;
};

struct ResearchRecord {
    uint32_t code = 0;
    int16_t index = 0;
    uint16_t proportion = 0;
    uint8_t researched = 0;
    uint8_t canResearch = 0;
    uint8_t pending = 0;
    int32_t lastStart = 0;
    int32_t wait = -1;
    uint8_t used = 0;
    std::array<uint8_t, 28> kindMarks{};
    std::array<uint8_t, AIRankedBuildingCount> buildingNeeds{};
};

// Resource picture: per resource (gold 0, metal 1, crystal 2, stone 3) a site value, a pending
// site value, a worker capacity and the workers present; kept in saved games as 21 bytes.
struct ResourcePicture {
    std::array<uint8_t, 4> siteValue{};
    std::array<uint8_t, 4> pendingValue{};
    std::array<uint8_t, 4> capacity{};
    std::array<uint8_t, 4> workers{};
    uint8_t keepBuilding = 0;
};

enum UnitTaskKind : uint8_t { TaskBuild = 0, TaskProduce = 1, TaskOccupy = 2, TaskTransform = 3 };

struct UnitTask {
    uint8_t kind = TaskBuild;
    int16_t objectId = -1;
    uint32_t code = 0;
    uint8_t stage = 0;
    uint8_t done = 0;
    int16_t targetX = -1, targetY = -1;
    int16_t siteX = -1, siteY = -1;
    std::array<int16_t, 4> costs{};  // Transform only, in place of the cells when saved
    int16_t siteIndex = -1;          // Occupy: the site node's object id
    UnitTask* next = nullptr;
    UnitTask* prev = nullptr;
};

struct OwnObjectNode {
    int16_t id = -1;
    uint32_t code = 0;
    UnitTask* task = nullptr;
    int16_t group = -1;
    uint8_t noTask = 0;
    OwnObjectNode* next = nullptr;
};

struct SiteNode {
    int16_t id = -1;
    int16_t x = 0, y = 0;
    uint8_t resource = 0;
    uint8_t level = 0;
    uint8_t own = 0;
    uint8_t claimed = 0;
    uint8_t assigned = 0;
    uint8_t freeUnguarded = 0;
    uint8_t workerCount = 0;
    uint8_t depleted = 0;
    SiteNode* next = nullptr;
};

// Wish categories.
inline constexpr uint16_t WishUnits = 1;
inline constexpr uint16_t WishResearch = 2;
inline constexpr uint16_t WishUnitNeeds = 4;
inline constexpr uint16_t WishResearchNeeds = 8;
inline constexpr uint16_t WishMoreBuildings = 16;
inline constexpr uint16_t WishTowers = 32;
inline constexpr uint16_t WishWorkers = 64;

struct Wish {
    uint32_t code = 0;
    int16_t priority = 0;
    int16_t initialPriority = 0;
    std::array<int16_t, 4> costs{};  // gold, metal, crystal, stone
    uint16_t category = 0;
    uint16_t score = 0;
    uint8_t inProgress = 0;
    uint8_t inUse = 0;
    Wish* next = nullptr;
};

class AIPlayer {
public:
    explicit AIPlayer(int slot);
    virtual ~AIPlayer();
    AIPlayer(const AIPlayer&) = delete;
    AIPlayer& operator=(const AIPlayer&) = delete;

    // --- Virtual operations ------------------------------------------------------------------
    virtual void RecountUnitKinds();
    virtual void RecountResearch();
    virtual void RecountBuildingKinds();
    virtual void ApplyUnitKindProportions();
    virtual void ApplyResearchProportions();
    virtual void RunProductionPlan();
    virtual void PlanMissions();
    // What SetAIPersonality runs after the proportions; the Undead link their promotion line.
    virtual void AfterProportions() {}

    void Think();
    void RefreshOwnUnitList();

    // Record lookups by code (null when absent).
    UnitKindRecord* FindUnitKind(uint32_t code);
    BuildingKindRecord* FindBuildingKind(uint32_t code);
    ResearchRecord* FindResearch(uint32_t code);
    int UnitKindIndex(uint32_t code) const;
    int BuildingKindIndex(uint32_t code) const;
    int ResearchIndex(uint32_t code) const;

    // Saved-game state after the manager's slot number.
    bool SaveState(SavedGameStream& stream) const;
    bool LoadState(SavedGameStream& stream);

    // --- Wishes (ai/production/wishes.cpp) ----------------------------------------------------
    void AddWish(uint32_t code, int priority, const std::array<int16_t, 4>& costs,
                 uint16_t category);
    void RemoveWish(uint32_t code);
    Wish* FindWish(uint32_t code);
    bool HasWish(uint32_t code) { return FindWish(code) != nullptr; }
    uint32_t FindWishByCategory(uint16_t mask) const;
    void SetWishScore(uint32_t code, uint16_t score);
    void SetWishPriority(uint32_t code, int priority, bool replan);
    bool IsCategoryInProgress(uint16_t mask) const;
    void SetWishInProgress(uint32_t code, bool on);
    void MarkWished(uint32_t code, bool started);
    bool MayStart(uint32_t code);
    int WishCount() const;

    // --- Production (ai/production) ------------------------------------------------------------
    int CategoryBudget(uint16_t category) const;
    int SiteCount(int resource) const;
    void ComputeResourceWeights();
    void PlanProduction();
    // termBonus is added to each resource term before the largest is taken.
    void PlanCategory(uint16_t category, int termBonus = 0);
    // The costs a wish is planned with (the Undead count their promotion line cumulatively).
    virtual std::array<int32_t, 4> PlanningCosts(const Wish& wish, uint16_t category);
    void UpdateUnitKindQuotas();
    void ListFortifications();
    void TallyResourceSites();
    void RefreshSiteList();
    void ChooseTowerSite();
    void RankUnitKinds();
    void PlanWorkers();
    // Four idle "AEBX" without a task are ordered to combine into one "AEAX".
    void CombineUnits();
    void PlanUnitKinds();
    void PlanResearch();
    void PlanMoreBuildings();
    void PlanTowers();
    void PlanUnitKindNeeds();
    void PlanResearchNeeds();
    void RunUnitTasks(bool giveNew);
    UnitTask* ChooseUnitTask(OwnObjectNode& node);
    bool StepTask(UnitTask& task);
    void CancelTask(UnitTask& task);
    void FreeTask(UnitTask* task);
    int CountOrdinaryBuildings() const;
    void GetBaseCell(int& x, int& y);

    // --- Targets (ai/targets) ------------------------------------------------------------------
    void ChooseEnemyPlayer();
    void ProtectHero();
    void DefendHome();
    void ChooseLevel7Targets();
    void SendUnitsToTargets();
    void UseKeepAbilities();
    void ScanMapStructures();
    bool ShouldSurrender(bool networkTest) const;

    AISettings* Settings() const;
    int AILevel() const;

    // --- State ---------------------------------------------------------------------------------
    int16_t slot = 0;
    uint16_t homeX = 0, homeY = 0;
    uint8_t firstThink = 1;
    int32_t now = 0;
    int32_t nextPlanTime = 0;
    uint8_t taskStarted = 0;

    std::array<UnitKindRecord, AIUnitKindCount> unitKinds{};
    std::array<BuildingKindRecord, AIBuildingKindCount> buildingKinds{};
    std::array<ResearchRecord, AIResearchCount> research{};
    int16_t unitKindCount = 0, buildingKindCount = 0, researchCount = 0;

    int16_t keepIndex = -1;
    std::array<int32_t, 5> keepCodes{-1, -1, -1, -1, -1};
    int16_t workerIndex = -1;
    int32_t workerCode = -1;
    std::array<std::array<int32_t, 10>, 2> towerLists{};
    std::array<std::array<int32_t, 10>, 2> constructionLists{};

    ResourcePicture resources{};
    std::array<int16_t, 4> resourceWeights{};

    OwnObjectNode* ownObjects = nullptr;
    SiteNode* sites = nullptr;
    UnitTask* tasks = nullptr;
    Wish* wishes = nullptr;
    std::array<Wish, AIWishPoolSize> wishPool{};

    int16_t targetSide = -1;
    std::array<int32_t, 7> damageTally{};
    std::array<std::array<int16_t, 2>, AIFortificationCount> fortifications{};
    int16_t fortificationCount = 0;
    std::array<std::array<uint16_t, 2>, AITowerCellCount> towerCells{};
    std::array<uint16_t, 2> towerSite{0xFFFF, 0xFFFF};
    std::array<int32_t, 3> level7Targets{};
    uint8_t heroProtection = 0;
    uint8_t hasHoldUnit = 1;

    std::array<int16_t, AIUnitKindCount + 1> rankedUnits{};
    std::array<int16_t, AIRankedBuildingCount + 1> rankedBuildings{};
    std::array<int16_t, AIUnitKindCount + 1> unitCostOrder{};
    std::array<int16_t, AIResearchCount + 1> researchOrder{};
    std::array<std::array<int16_t, 5>, AIBuildingTypeRoles> roles{};
    uint8_t replan = 1;
    int16_t recruitTarget = -1;

    std::string personalityPath;
    int32_t personalNumber = 0;
    uint8_t producedTransformable = 0;

    std::unique_ptr<ArmyGroupManager> groups;

protected:
    void BuildRecords();
    void MarkDependencies();
    void MarkNeeds(int unitKindIndex, int researchIndex, uint32_t code, int depth);
    bool RequirementsAvailable(uint32_t code) const;
    void BuildRoleTable();

private:
    // Held for the whole think step.
    std::mutex mutex_;
    // The codes one MarkNeeds walk has followed.
    std::vector<uint32_t> markVisited_;
};

// Whether a unit-kind code of the race may never be produced any more (A?T?X once produced).
bool IsTransformableCode(uint32_t code);
// Is a think step running (no second one starts meanwhile).
bool IsAIThinkBusy();
