// The computer player's records, its bookkeeping and its think step.

#include "ai/players/ai_player.h"

#include <algorithm>

#include "ai/ai_state.h"
#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/world_reads/ai_world.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "messages/session/net_session.h"
#include "records/options_record.h"
#include "world/buildings/production_costs.h"
#include "world/conversion/conversion.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

using namespace ai_world;

namespace {
constexpr int WorkAbility = 50;

// '0' does not count as a level here, since a level 0 building has no lower level to require.
// MarkNeeds and RecountBuildingKinds step downwards from a level and rely on this to stop.
bool HasDigitLevel(uint32_t code) {
    const char d = AICodeLetter(code, 3);
    return d >= '1' && d <= '9';
}
}  // namespace

// The third letter may be anything. RecountUnitKinds uses this test to disallow such kinds once
// producedTransformable is set.
bool IsTransformableCode(uint32_t code) {
    return AICodeLetter(code, 0) == 'A' && AICodeLetter(code, 1) == 'T' &&
           AICodeLetter(code, 3) == 'X';
}

// The flag lives in the shared AIState, not in a player, so it is set while any one player is
// inside Think.
bool IsAIThinkBusy() {
    return GetAIState().thinkBusy != 0;
}

// The lists are filled with -1 first because BuildRecords looks for -1 to find a free tower cell.
// The records must exist before MarkDependencies, which stores its marks by record index.
AIPlayer::AIPlayer(int slotNumber) : slot(static_cast<int16_t>(slotNumber)) {
    for (auto& cell : towerCells) cell = {0xFFFF, 0xFFFF};
    for (auto& list : towerLists) list.fill(-1);
    for (auto& list : constructionLists) list.fill(-1);
    rankedUnits.fill(-1);
    rankedBuildings.fill(-1);
    unitCostOrder.fill(-1);
    researchOrder.fill(-1);
    groups = std::make_unique<ArmyGroupManager>(*this);
    BuildRecords();
    MarkDependencies();
    BuildRoleTable();
    personalNumber = RollDice(1, 100, 0);
}

// The player owns the site, object and task nodes. Each next pointer is read before its node is
// deleted, and the group manager, which was constructed with a reference to this player, goes
// while the player's other members still exist.
AIPlayer::~AIPlayer() {
    while (sites != nullptr) {
        SiteNode* next = sites->next;
        delete sites;
        sites = next;
    }
    while (ownObjects != nullptr) {
        OwnObjectNode* next = ownObjects->next;
        delete ownObjects;
        ownObjects = next;
    }
    while (tasks != nullptr) {
        UnitTask* next = tasks->next;
        delete tasks;
        tasks = next;
    }
    wishes = nullptr;
    groups.reset();
}

AISettings* AIPlayer::Settings() const {
    return GetAISettings(slot, nullptr);
}

// A side without a record counts as level 0, for which Think stops right after RunPlayerObjectAI.
int AIPlayer::AILevel() const {
    const SideRecord* record = GetSideRecord(slot);
    return record != nullptr ? record->aiLevel : 0;
}

// --- Records ---------------------------------------------------------------------------------

void AIPlayer::BuildRecords() {
    // The dependency table, filtered by race, fills the three record arrays from the front without
    // gaps. The index lookups stop at the first unused record, and RecountBuildingKinds depends on
    // the order in which building levels are stored, so records must not be removed or reordered.
    const int race = GetSideRace(slot);
    const int techLevel = GetTechLevel();
    // The race's construction lists at the game's tech level.
    for (int kind = 0; kind < 2; ++kind) {
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            const uint32_t code = GetConstructionValue(race, kind, i);
            // A zero code ends the list, while an unavailable one is merely skipped. As n counts
            // only the kept codes, the list stays packed and its tail keeps the -1 from the
            // constructor.
            if (code == 0) break;
            if (!IsProductionSlotAvailable(slot, code, techLevel,
                                           GetConstructionWord(race, kind, i)))
                continue;
            constructionLists[kind][n++] = static_cast<int32_t>(code);
        }
    }
    const int count = GetDependencyCount();
    for (int i = 0; i < count; ++i) {
        if (GetDependencyRace(i) != race) continue;
        const uint32_t code = GetDependencyObjectCode(i);
        const char a = AICodeLetter(code, 0), b = AICodeLetter(code, 1), c = AICodeLetter(code, 2);
        if (a == 'B') {
            // Codes starting with BW get a record only when the third letter is T.
            if (b == 'W' && c != 'T') continue;
            // The table may name a code more than once; the first mention makes the record. Once
            // the array is full, further kinds are dropped.
            if (BuildingKindIndex(code) >= 0 || buildingKindCount >= AIBuildingKindCount) continue;
            BuildingKindRecord& r = buildingKinds[buildingKindCount];
            r = BuildingKindRecord{};
            r.code = code;
            r.index = buildingKindCount;
            r.used = 1;
            r.levelledOrTower = HasDigitLevel(code) ? 1 : 0;
            if (b == 'K' && IsCodeDigit(AICodeLetter(code, 3))) {
                const int level = AICodeLetter(code, 3) - '0';
                // A BK code ending in 3 goes to keepCodes[3]. Levels from 5 up still get a record
                // but no cell here, and keepIndex points at the level 0 record.
                if (level < 5) keepCodes[level] = static_cast<int32_t>(code);
                if (level == 0) keepIndex = buildingKindCount;
            }
            if (b == 'W' && c == 'T') {
                r.levelledOrTower = 1;
                // A tower code goes into one list only: the first that still has a free cell among
                // its first nine. The second list is therefore not touched until the first holds
                // nine codes.
                for (auto& list : towerLists) {
                    auto it = std::find(list.begin(), list.begin() + 9, -1);
                    if (it != list.begin() + 9) {
                        *it = static_cast<int32_t>(code);
                        break;
                    }
                }
            }
            // Counted up last, because the record's index and keepIndex above use the count as the
            // position being filled.
            ++buildingKindCount;
        } else if (a == 'A' && b != 'C') {
            if (UnitKindIndex(code) >= 0 || unitKindCount >= AIUnitKindCount) continue;
            UnitKindRecord& r = unitKinds[unitKindCount];
            r = UnitKindRecord{};
            r.code = code;
            r.index = unitKindCount;
            r.used = 1;
            const ArmyTypeRecord* type = FindArmyType(code);
            // A worker is recognised by its values, not by a fixed code: ability 50, at most 80
            // hit points, at most 20 damage and layer 0. If several kinds match, the last one in
            // table order is kept.
            if (type != nullptr && HasAbility(code, WorkAbility) &&
                type->I16(ArmyField::MaxHitPoints) <= 80 && type->I16(ArmyField::Damage) <= 20 &&
                type->U8(ArmyField::Layer) == 0) {
                workerIndex = unitKindCount;
                workerCode = static_cast<int32_t>(code);
            }
            ++unitKindCount;
        } else if (a == 'P' || a == 'R') {
            if (ResearchIndex(code) >= 0 || researchCount >= AIResearchCount) continue;
            ResearchRecord& r = research[researchCount];
            r = ResearchRecord{};
            r.code = code;
            r.index = researchCount;
            r.used = 1;
            ++researchCount;
        }
    }
}

// A code without an upgrade record, or a race outside the table, counts as having no requirements
// and gives true. Otherwise the list is read up to its first zero, and one unavailable entry is
// enough for false.
bool AIPlayer::RequirementsAvailable(uint32_t code) const {
    const int race = GetSideRace(slot);
    const TechRecord* record = FindUpgradeRecord(code);
    if (record == nullptr || race < 0 || race >= TechRaces) return true;
    for (uint32_t required : record->requirements[race]) {
        if (required == 0) break;
        if (!IsUpgradeAvailable(slot, required)) return false;
    }
    return true;
}

// What a unit kind or research needs: buildings and research, directly, through the codes it
// requires, through the building that provides it and through the lower levels of a building.
void AIPlayer::MarkNeeds(int unitKind, int researchIndex, uint32_t code, int depth) {
    // One of unitKind and researchIndex is a record index and the other is -1; this decides where
    // the marks go. The depth limit bounds the recursion in addition to the visited list, which a
    // call at depth 0 starts afresh.
    if (depth > 12 || code == 0) return;
    // Each code is followed once per kind: requirements may share codes or form loops.
    if (depth == 0) markVisited_.clear();
    if (std::find(markVisited_.begin(), markVisited_.end(), code) != markVisited_.end()) return;
    markVisited_.push_back(code);
    const char first = AICodeLetter(code, 0);
    if (first == 'B') {
        const int b = BuildingKindIndex(code);
        if (b >= 0) {
            BuildingKindRecord& building = buildingKinds[static_cast<size_t>(b)];
            uint8_t& mark = unitKind >= 0 ? building.unitNeeds[static_cast<size_t>(unitKind)]
                                          : research[static_cast<size_t>(researchIndex)]
                                                .buildingNeeds[static_cast<size_t>(b)];
            if (mark) return;  // marked before, with everything it needs
            mark = 1;
            // This is the same need seen from the building's side. It is stored only for research
            // indices below AIUnitKindCount, while buildingNeeds above has no such limit.
            if (unitKind < 0 && researchIndex < AIUnitKindCount)
                building.researchNeeds[static_cast<size_t>(researchIndex)] = 1;
        }
        if (HasDigitLevel(code)) {
            // The level digit is the top byte of the code, so taking one from it names the level
            // below. A building ending in 3 leads to 2, then 1, then 0, where HasDigitLevel ends
            // the chain.
            const uint32_t lower =
                (code & 0x00FFFFFFu) | (static_cast<uint32_t>(AICodeLetter(code, 3) - 1) << 24);
            MarkNeeds(unitKind, researchIndex, lower, depth + 1);
        }
    } else if (first == 'P' || first == 'R') {
        // The per-kind marks of a research record hold the first 28 unit kinds.
        const int r = ResearchIndex(code);
        if (r >= 0 && unitKind >= 0 && unitKind < 28)
            research[static_cast<size_t>(r)].kindMarks[static_cast<size_t>(unitKind)] = 1;
    }
    const int race = GetSideRace(slot);
    if (const TechRecord* record = FindUpgradeRecord(code);
        record != nullptr && race >= 0 && race < TechRaces) {
        for (uint32_t required : record->requirements[race]) {
            if (required == 0) break;
            if (required != code) MarkNeeds(unitKind, researchIndex, required, depth + 1);
        }
    }
    // For a unit or research the building that provides it is a need as well. Buildings are not
    // followed this way, only through their requirements and lower levels.
    if (first != 'B') {
        const int64_t provider = FindProvidingBuildingForSlot(code, slot);
        if (provider > 0)
            MarkNeeds(unitKind, researchIndex, static_cast<uint32_t>(provider), depth + 1);
    }
}

void AIPlayer::MarkDependencies() {
    using tess::bytes::FourCC;
    // The promotion line counts as needs of the kinds promoted from it.
    static const char* const Line[][2] = {{"AUAX", "AULX"}, {"AULX", "AUJX"}, {"AUMX", "AUJX"},
                                          {"AUXX", "AUKX"}, {"AUJX", "AUIX"}, {"AUKX", "AUIX"}};
    // Starting from AUAX the steps lead to AULX, AUJX and AUIX, and the fourth finds no pair and
    // stops. Everything those codes need is marked for the starting kind u, not for the kinds
    // along the way.
    for (int u = 0; u < unitKindCount; ++u) {
        MarkNeeds(u, -1, unitKinds[u].code, 0);
        uint32_t code = unitKinds[u].code;
        for (int step = 0; step < 4; ++step) {
            bool found = false;
            for (const auto& pair : Line) {
                if (code == FourCC(pair[0])) {
                    code = FourCC(pair[1]);
                    MarkNeeds(u, -1, code, 0);
                    found = true;
                    break;
                }
            }
            if (!found) break;
        }
        // Reached by the kinds whose line ends at AUIX and by AUIX itself; they also need the
        // building BAGR.
        if (code == FourCC("AUIX")) MarkNeeds(u, -1, FourCC("BAGR"), 0);
    }
    for (int r = 0; r < researchCount; ++r) MarkNeeds(-1, r, research[r].code, 0);
}

void AIPlayer::BuildRoleTable() {
    const int race = GetSideRace(slot);
    // Rows follow the game's building type index, not the order of buildingKinds, so the two
    // indices must not be mixed. Types beyond AIBuildingTypeRoles get no row.
    const int count = std::min<int>(GetBuildingCount(), AIBuildingTypeRoles);
    for (int i = 0; i < count; ++i) {
        const uint32_t code = GetBuildingCode(i);
        auto& role = roles[static_cast<size_t>(i)];
        role.fill(0);
        const char b = AICodeLetter(code, 1), c = AICodeLetter(code, 2), d = AICodeLetter(code, 3);
        // A keep's value grows with its level: digit 0 gives 2 and digit 3 gives 5, so 0 remains
        // free to mean that the type lacks this role.
        if (b == 'K' && IsCodeDigit(d)) role[0] = static_cast<int16_t>(d - '0' + 2);
        bool units = false, other = false;
        for (int s = 0; s < 9; ++s) {
            const uint32_t product = GetProductionCode(race, code, s);
            // An empty production slot is skipped rather than ending the search, so products after
            // a gap still count. A building that makes both units and other things is entered as a
            // unit producer only.
            if (product == 0) continue;
            if (AICodeLetter(product, 0) == 'A')
                units = true;
            else
                other = true;
        }
        if (units)
            role[1] = 3;
        else if (other)
            role[2] = 3;
        if (b == 'W' && c == 'T') role[3] = 3;
        if (b == 'R' && IsCodeDigit(d)) role[4] = static_cast<int16_t>(d - '0' + 1);
        if (b == 'T') role[4] = 5;
    }
}

UnitKindRecord* AIPlayer::FindUnitKind(uint32_t code) {
    const int i = UnitKindIndex(code);
    return i >= 0 ? &unitKinds[i] : nullptr;
}
BuildingKindRecord* AIPlayer::FindBuildingKind(uint32_t code) {
    const int i = BuildingKindIndex(code);
    return i >= 0 ? &buildingKinds[i] : nullptr;
}
ResearchRecord* AIPlayer::FindResearch(uint32_t code) {
    const int i = ResearchIndex(code);
    return i >= 0 ? &research[i] : nullptr;
}
// Returns -1 for an unknown code. The search ends at the first unused record, which works because
// BuildRecords leaves no gaps.
int AIPlayer::UnitKindIndex(uint32_t code) const {
    for (int i = 0; i < AIUnitKindCount && unitKinds[i].used; ++i)
        if (unitKinds[i].code == code) return i;
    return -1;
}
int AIPlayer::BuildingKindIndex(uint32_t code) const {
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i)
        if (buildingKinds[i].code == code) return i;
    return -1;
}
int AIPlayer::ResearchIndex(uint32_t code) const {
    for (int i = 0; i < AIResearchCount && research[i].used; ++i)
        if (research[i].code == code) return i;
    return -1;
}

// --- Bookkeeping -------------------------------------------------------------------------------

void AIPlayer::RefreshOwnUnitList() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    // The marks tell which objects already have a node. They are cleared first, set while the old
    // nodes are checked, and then used to add nodes only for objects without a mark.
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext)
        o->scratchMark = 0;
    // Holding the address of the link instead of the previous node lets the first node be unhooked
    // in the same way as a later one.
    OwnObjectNode** link = &ownObjects;
    while (*link != nullptr) {
        OwnObjectNode* node = *link;
        WorldObject* object = ObjectById(node->id);
        // A node also goes when its object now belongs to another side, not only when the object
        // is dead or missing.
        if (object != nullptr && object->owner == slot && !object->IsDead() && !object->inactive) {
            node->code = CodeOf(object);
            object->scratchMark = 1;
            link = &node->next;
            continue;
        }
        *link = node->next;
        // The task and the group still refer to this node's object, so both are dealt with before
        // the node is deleted. The task is cancelled first and then freed.
        if (node->task != nullptr) {
            CancelTask(*node->task);
            FreeTask(node->task);
        }
        if (node->group >= 0) groups->ForgetMember(node->group, node->id);
        delete node;
    }
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        if (o->IsDead() || o->inactive || o->scratchMark) continue;
        if (o->kind != ObjectKindUnitValue && o->kind != ObjectKindBuildingValue) continue;
        auto* node = new OwnObjectNode;
        node->id = static_cast<int16_t>(o->id);
        node->code = CodeOf(o);
        node->next = ownObjects;
        ownObjects = node;
    }
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext)
        o->scratchMark = 0;
}

void AIPlayer::RecountUnitKinds() {
    for (auto& r : unitKinds) r.own = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry != nullptr) {
        for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
            // Units inside something are left out of the count, although RefreshOwnUnitList keeps
            // nodes for them.
            if (o->kind != ObjectKindUnitValue || o->inside || o->IsDead() || o->inactive) continue;
            if (UnitKindRecord* r = FindUnitKind(CodeOf(o))) ++r->own;
        }
    }
    for (int i = 0; i < AIUnitKindCount && unitKinds[i].used; ++i) {
        UnitKindRecord& r = unitKinds[i];
        bool allowed;
        if (IsTransformableCode(r.code) && producedTransformable) {
            allowed = false;
        } else {
            allowed = RequirementsAvailable(r.code);
            // Having the requirements is not enough: the building that provides the kind must be
            // available too. A kind without a provider is judged by its requirements alone.
            const int64_t provider = FindProvidingBuildingForSlot(r.code, slot);
            if (provider > 0 && !IsUpgradeAvailable(slot, static_cast<uint32_t>(provider)))
                allowed = false;
        }
        r.allowed = allowed ? 1 : 0;
        // A disallowed kind loses whatever wait it had, so an old value does not survive until it
        // is allowed again.
        if (!allowed) r.wait = -1;
    }
}

void AIPlayer::RecountBuildingKinds() {
    for (auto& r : buildingKinds) r.own = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry != nullptr) {
        for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
            if (!IsFinishedBuilding(o) || o->inactive) continue;
            const uint32_t code = CodeOf(o);
            const int b = BuildingKindIndex(code);
            if (b < 0) continue;
            ++buildingKinds[b].own;
            if (HasDigitLevel(code)) {
                const int d = AICodeLetter(code, 3) - '0';
                // A building also counts for the levels below its own: one at level 2 adds to the
                // records b, b - 1 and b - 2. This needs the levels of a building to lie next to
                // each other in rising order.
                for (int k = 1; k <= d && b - k >= 0; ++k) ++buildingKinds[b - k].own;
            }
        }
    }
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i) {
        BuildingKindRecord& r = buildingKinds[i];
        bool allowed = RequirementsAvailable(r.code);
        if (allowed && HasDigitLevel(r.code)) {
            // A level is allowed while some building of the level below has not been raised or
            // planned for it. With two buildings, one of them at level 1, the counts are 2 and 1,
            // so another upgrade is allowed; one pending makes it 2 > 2 and stops it.
            allowed = i > 0 && buildingKinds[i - 1].own > r.own + r.pending;
        }
        r.allowed = allowed ? 1 : 0;
    }
}

void AIPlayer::RecountResearch() {
    for (int i = 0; i < AIResearchCount && research[i].used; ++i) {
        ResearchRecord& r = research[i];
        // The two flags are independent: finished research may still have canResearch set, so a
        // caller looking for new research has to check both.
        r.researched = IsUpgradeAvailable(slot, r.code) ? 1 : 0;
        bool can = RequirementsAvailable(r.code);
        const int64_t provider = FindProvidingBuildingForSlot(r.code, slot);
        if (provider > 0 && !IsUpgradeAvailable(slot, static_cast<uint32_t>(provider))) can = false;
        r.canResearch = can ? 1 : 0;
    }
}

// --- Think ---------------------------------------------------------------------------------------

void AIPlayer::Think() {
    AIState& state = GetAIState();
    // Another player thinking, or a call from within a think step, makes this one return before it
    // reaches the mutex, so it skips its turn instead of waiting.
    if (state.thinkBusy) return;
    state.thinkBusy = 1;
    std::lock_guard<std::mutex> hold(mutex_);
    // Clears the busy flag on every way out, including the early returns below. Without it a
    // single early return would stop all later thinking.
    struct Release {
        AIState& s;
        ~Release() { s.thinkBusy = 0; }
    } release{state};
    if (!AIGameInProgress()) return;
    // The start position and the map scan wait for the first think step in a running game instead
    // of being done in the constructor. Without a side record, homeX and homeY keep their values.
    if (firstThink) {
        if (const SideRecord* record = GetSideRecord(slot)) {
            homeX = static_cast<uint16_t>(record->startX);
            homeY = static_cast<uint16_t>(record->startY);
        }
        ScanMapStructures();
        firstThink = 0;
    }
    const int level = AILevel();
    const bool level7 = level == 7;
    // This runs at level 0 too; only the planning below is left out for such a side.
    RunPlayerObjectAI(slot);
    if (level == 0) return;
    now = static_cast<int32_t>(GetGameClock());
    taskStarted = 0;
    ChooseEnemyPlayer();
    ProtectHero();
    if (level7) ChooseLevel7Targets();
    DefendHome();
    // Lost objects and their tasks are removed before any task runs. The recounts then bring the
    // own counts and allowed flags up to date before the quotas, the missions and the production
    // plan.
    RefreshOwnUnitList();
    RunUnitTasks(false);
    RecountBuildingKinds();
    RecountUnitKinds();
    RecountResearch();
    if (!level7) {
        ListFortifications();
        TallyResourceSites();
        ChooseTowerSite();
        UpdateUnitKindQuotas();
        PlanMissions();
        if (groups != nullptr) groups->Update();
    }
    // 0 makes the first plan due at once. After a plan at 20000 the next one waits until the clock
    // has passed 35000, and as the time is counted from now, missed plans are not made up.
    if (nextPlanTime == 0 || now > nextPlanTime) {
        RunProductionPlan();
        nextPlanTime = now + 15000;
        UseKeepAbilities();
    }
    RunUnitTasks(true);
    AIUseAbilities(slot);
    AIRepairBuildings(slot);
    // Level 7 works from its chosen targets and does not reach the surrender test. Other levels
    // give up only if the option is on, the side is not the local one and ShouldSurrender agrees.
    if (level7) {
        SendUnitsToTargets();
    } else if (GetProgramOptions().advanced.computerMayGiveUp != 0 && slot != LocalSide() &&
               ShouldSurrender(true)) {
        // The command for the side's units is sent before the notice that the side has
        // surrendered.
        SendPlayerUnitsCommand(slot);
        uint8_t payload[2];
        tess::bytes::StoreU16(payload, static_cast<uint16_t>(slot));
        SendNetMessage(0, NetCodeSideSurrendered, payload, sizeof payload, DispatchNetMessage, true,
                       false, true);
    }
}
