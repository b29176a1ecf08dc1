/*
 * Runs a building from creation to removal: its work in progress, production, decay, ruin and
 * limited lifetime. BuildingUpdate drives it with the game clock, and one production word in the
 * record ties the parts together: 0 for none, ProductionWaiting for a purchase that could not
 * start, otherwise the code being made. Purchases wait in the order list, StartProduction charges
 * for them, and DeliverProduct sends the result out as a message. Decay and the end of
 * construction are decided by the host, and CompleteConstruction then frees the worker and lets
 * paused production go on.
 */
#include "world/buildings/building.h"

#include <algorithm>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/building_conversion.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/product_lists.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/unit_exit.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/quest_notices.h"
#include "world/orders/order_execution.h"
#include "world/records/level_tables.h"
#include "world/sides/refusal_texts.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/display_names.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr uint16_t GameModeTutorialValue = 3;
constexpr uint32_t DecayIntervalMs = 250;
constexpr int AnnouncementUpgradeDone = 7;

bool InTutorial() {
    return GetGameMode() == GameModeTutorialValue;
}

// Passes 0 as the first argument, which addresses every machine; SendSpawnRequest passes 1 there
// to reach the host.
void PostToAll(int16_t code, const void* data, size_t size) {
    SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
}

void TellPanel(const Building* b) {
    NotifyPanelObjectChanged(1, b->owner, b->id);
}

void Redraw(Building* b) {
    if (b->sprite != nullptr) b->sprite->InvalidateSprite();
}

// Checks the sprite's class before the cast. Callers get null for a building without a building
// sprite and then skip the crossfades.
BuildingSprite* SpriteOf(Building* b) {
    return b->sprite != nullptr && b->sprite->spriteClass == SpriteClassBuilding
               ? static_cast<BuildingSprite*>(b->sprite)
               : nullptr;
}

// progress = elapsed x 100 / duration; a duration of 0 (a product of 0 seconds, or a start
// equal to the end from a peer) is complete at once.
int ProgressPercent(uint32_t now, uint32_t start, uint32_t end) {
    const int64_t duration = static_cast<int64_t>(end) - static_cast<int64_t>(start);
    if (duration <= 0) return 100;
    // Works in 64 bits, because elapsed x 100 leaves 32 bits after about six hours of
    // milliseconds. With start 1000, end 5000 and now 2000 the result is 25. It can fall below 0
    // or rise above 100, so callers clamp it.
    const int64_t elapsed = static_cast<int64_t>(now) - static_cast<int64_t>(start);
    return static_cast<int>(elapsed * 100 / duration);
}

// Message 250 to the host: a unit of a code for a side at a cell (the host gives it its id).
struct SpawnRequest {
    uint32_t code = 0;
    int16_t owner = 0;
    int16_t x = 0, y = 0;
    int16_t experience = 0;
    uint8_t effectAtCell = 0;
    // Negative coordinates mean that there is no rally point, as in GetRallyExit.
    int16_t rallyX = -1, rallyY = -1;
    uint32_t effectCode = 0;
    int8_t aiScript = -1;
    uint16_t waitingValue = 0xFFFF;
};
// The order and width of the writes are the message's layout, so a change here has to be matched
// where it is read. The leading -1 takes the place of an id, which the sender does not know.
void SendSpawnRequest(const SpawnRequest& r) {
    tess::bytes::ByteWriter w;
    w.I32(-1);
    w.U32(static_cast<uint32_t>(r.owner));
    w.U32(r.code);
    w.I16(r.x);
    w.I16(r.y);
    w.I16(r.experience);
    w.U8(r.effectAtCell);
    w.Text("", 24);
    w.I16(r.rallyX);
    w.I16(r.rallyY);
    w.U32(r.effectCode);
    w.U32(0);
    w.U8(0);
    w.U8(static_cast<uint8_t>(r.aiScript));
    w.U16(r.waitingValue);
    SendNetMessage(1, NetCodeCreateObject, w.Buffer().data(), w.Size(), DispatchNetMessage, false,
                   false, true);
}

// The height level of a cell (0 without a map view).
int GetMapCellHeight(int x, int y) {
    const TerrainView* view = GetTerrainView();
    return view != nullptr ? GetCellHeight(view, x, y) : 0;
}

// Message 273 to every machine: the work in progress of the building ends (id, owner, the cell
// where its working unit steps out, hit points, the sender's real time). The host chooses the
// cell and every machine puts the unit there: each searching its own map, with other sides'
// units a step behind or ahead, they would let it out on different cells.
void SendConstructionComplete(const Building* b) {
    tess::bytes::ByteWriter w;
    w.U32(b->id);
    w.I16(b->owner);
    int x = 0, y = 0;
    // A cell travels as two single bytes, so it is sent only if both coordinates fit 0 to 255.
    // With no worker, or a cell outside that range, both bytes carry the no-exit mark.
    if (b->FindBuilderExit(x, y) && x >= 0 && x < 256 && y >= 0 && y < 256) {
        w.U8(static_cast<uint8_t>(x));
        w.U8(static_cast<uint8_t>(y));
    } else {
        w.U8(ConstructionNoExit);
        w.U8(ConstructionNoExit);
    }
    w.I16(b->GetHitPoints());
    w.U32(tess::clock::TimeGetTime());
    PostToAll(NetCodeConstructionComplete, w.Buffer().data(), w.Size());
}

// The codes a unit product of a race needs for its production to be repeated (at most four).
int GetUpgradeRequirements(uint32_t code, int race, uint32_t out[4]) {
    for (int i = 1; i < GetDependencyCount(); ++i) {
        // The first entry that matches both code and race decides; later ones are not looked at.
        if (GetDependencyObjectCode(i) != code || GetDependencyRace(i) != race) continue;
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            // Empty slots are closed up: requirements {x, 0, y, 0} come out as x, y with a count
            // of 2. A count of 0 means either no entry or an entry without requirements, and
            // DeliverProduct repeats the unit in neither case.
            const uint32_t c = GetDependencyRequirement(i, k);
            if (c != 0) out[n++] = c;
        }
        return n;
    }
    return 0;
}

// A building whose lifetime has passed: dust, the creatures of "BMEG" as far as the side has
// room, and the building goes with its sprite.
void EndBuildingLifetime(Building* b) {
    // Only the host asks for the creatures; if each machine did, they would be made several times
    // over.
    if (b->Code() == FourCC("BMEG") && IsNetHost()) {
        const ObjectRegistry* registry = GetObjectRegistry();
        const SidePopulation pop = GetSidePopulation(b->owner);
        const ArmyTypeRecord* type = FindArmyType(FourCC("AKKX"));
        const int cost = type != nullptr ? std::max<int>(type->I16(ArmyField::UnitSize), 1) : 1;
        // What is left under the limit after living units and room already reserved: limit 50, 45
        // units and a reserve of 1 leave 4, enough for two creatures of size 2.
        int room = static_cast<int>(pop.limit) - static_cast<int>(pop.unitCount) -
                   (registry != nullptr ? registry->populationReserve : 0);
        // The counts were read once before the loop, so the room is lowered here for each request.
        // Four creatures are the most.
        for (int k = 0; k < 4 && room >= cost; ++k, room -= cost) {
            SpawnRequest r;
            r.code = FourCC("AKKX");
            r.owner = b->owner;
            r.x = b->sprite != nullptr ? b->sprite->cellX : 0;
            r.y = b->sprite != nullptr ? b->sprite->cellY : 0;
            r.effectAtCell = 1;
            r.effectCode = FourCC("ESSP");
            SendSpawnRequest(r);
        }
    }
    if (b->sprite != nullptr) {
        // The building is ended through its sprite; one without a sprite can only be marked dead.
        DestroySpriteOwner(b->sprite);
    } else {
        b->state = ObjectStateDead;
    }
}

}  // namespace

// --- Record fields ---------------------------------------------------------------------------

Building::Building() {
    kind = ObjectKindBuildingValue;
    OrderList_Init(orders);
}

Building::~Building() {
    OrderList_Clear(orders);
    FreeQuestRecord();
}

// Record fields are reached by byte offset through the load and store helpers, so the raw bytes
// stay the single copy of these values. The caller must pass an offset that lies within the
// record.
int16_t Building::RecI16(size_t offset) const {
    return static_cast<int16_t>(LoadU16(record.bytes.data() + offset));
}
void Building::SetRecI16(size_t offset, int16_t value) {
    StoreU16(record.bytes.data() + offset, static_cast<uint16_t>(value));
}
uint32_t Building::RecU32(size_t offset) const {
    return LoadU32(record.bytes.data() + offset);
}
void Building::SetRecU32(size_t offset, uint32_t value) {
    StoreU32(record.bytes.data() + offset, value);
}
uint32_t Building::Code() const {
    return sprite != nullptr ? sprite->code : 0;
}

// Tests the object's kind in place of a dynamic cast. Null and other kinds give null, so callers
// may hand in whatever object they hold and check the result once.
Building* AsBuilding(WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindBuildingValue
               ? static_cast<Building*>(object)
               : nullptr;
}
const Building* AsBuilding(const WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindBuildingValue
               ? static_cast<const Building*>(object)
               : nullptr;
}

void MarkRecentlyCaptured(Building* building) {
    if (building == nullptr) return;
    building->recentlyCaptured = 1;
    building->capturedAt = GetGameClock();
}

// The flag is not cleared when the time is up; the protection ends because the clock has moved
// RecentCaptureProtection past the capture.
bool IsRecentlyCaptured(const WorldObject* object) {
    const Building* b = AsBuilding(object);
    // The unsigned difference stays right across the clock's wrap.
    return b != nullptr && b->recentlyCaptured != 0 &&
           GetGameClock() - b->capturedAt < RecentCaptureProtection;
}

// Goes by the code's second letter in either case, so "BKEP" is a keep.
bool IsKeepBuilding(uint32_t code) {
    const char c = CodeLetter(code, 1);
    return c == 'K' || c == 'k';
}

bool IsAnimatedEffectCode(uint32_t code) {
    for (const char* c : {"EMA0", "EMA1", "EMA2", "EMA3", "EMA4", "EMA5", "EMM3"}) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

// The building owns this array. Setting the pointer to null lets ResetObject, InitBuilding and the
// destructor each call this without freeing it twice.
void Building::FreeQuestRecord() {
    delete[] questRecord;
    questRecord = nullptr;
}

// --- Creation --------------------------------------------------------------------------------

void Building::Init(int16_t o, MapSprite* s, uint32_t i) {
    InitBuilding(BuildingRecord{}, o, s, i);
}

// The id argument has three forms: -1 takes the side's next free id, -2 leaves the building
// without one, and other values are used as given. Only a building that ends up with an id is
// registered.
void Building::InitBuilding(const BuildingRecord& r, int16_t o, MapSprite* s, uint32_t i) {
    InitWorldObject(o, s, NoObjectId);
    alternativeColour = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    const int32_t requested = static_cast<int32_t>(i);
    if (requested == -1) {
        // A side whose ids are used up, or a missing registry, gives a negative number; the
        // building is then made without an id and stays out of the registry.
        const int32_t allocated = registry != nullptr ? registry->AllocObjectId(o) : -1;
        id = allocated < 0 ? NoObjectId : static_cast<uint32_t>(allocated);
    } else if (requested == -2) {
        id = NoObjectId;
    } else {
        id = i;
    }
    if (registry != nullptr && id != NoObjectId) registry->RegisterObject(this);

    // The record is copied first and then partly cleared: production, paid costs and rally point
    // start empty whatever the source record held, while fields such as the maximum hit points are
    // kept.
    record = r;
    kind = ObjectKindBuildingValue;
    state = ObjectStateNewBuilding;
    SetProductionCode(0);
    for (int k = 0; k < 4; ++k) SetRecI16(building_record::PaidCost + 2 * k, 0);
    SetRecI16(building_record::ProductionPercent, 0);
    SetRecU32(building_record::ProductionStart, 0);
    SetRecU32(building_record::ProductionEnd, 0);
    SetRallyPoint(-1, -1);
    record.bytes[building_record::BlockedReported] = 0;
    record.bytes[building_record::ProductionPaused] = 0;
    OrderList_Clear(orders);
    working = 0;
    workPercent = 0;
    worker = nullptr;
    workerId = -1;
    workStart = workEnd = nextDecayTime = 0;
    std::fill(std::begin(garrisonIds), std::end(garrisonIds), uint16_t{0});
    nearlyDoneSound = 0;
    repairing = 0;
    repairValue = 0;
    repairSeconds = repairAmount = repairRestored = 0;
    repairStart = repairEnd = 0;
    repairPercent = 0;
    ruined = 0;
    restoreTime = 0;
    exhausted = 0;
    lifetimeEnd = 0;
    repeatProduction = 0;
    converting = 0;
    conversionRadius = 0;
    conversionEnd = conversionStart = 0;
    recentlyCaptured = 0;
    capturedAt = 0;

    // Code() reads the sprite that InitWorldObject has set; without a sprite the code is 0. The
    // type index has to be known before the flag lookups below use it.
    const uint16_t cfgIndex = FindBuildingCfgIndex(Code());
    typeIndex = cfgIndex;
    questFlag = GetBuildingCfgQuestFlag(cfgIndex);
    questOffered = questWaiting = 0;
    questTimer = 0;
    FreeQuestRecord();
    hasTarget = 0;
    targetOwner = 255;
    targetId = -1;
    forcedTarget = 0;
    nextShotTime = 0;
    searchState = 0;
    rallyScript = -1;
    rallyScriptTarget = -1;
    held = 0;
    typeAnnounced = 0;
    netStamp = netValue = 0;
    // The fire rate is capped at 16 before it is turned into an interval; RecomputeShotInterval is
    // called again after each shot.
    shotInterval = static_cast<uint16_t>(
        ShotIntervalForRate(std::min<int>(LoadU16(&record.bytes[building_record::FireRate]), 16)));
    // A count of -1 marks a building that can produce but has no garrison room; others start with
    // an empty garrison of 0.
    garrisonCount = (GetBuildingProduceFlag() != 0 && GetGarrisonCapacity(0) == 0) ? -1 : 0;
    const uint32_t code = Code();
    classFlag = 0;
    for (const char* c : {"BPHE", "BPCA", "BPMT", "BPHO"}) {
        if (code == FourCC(c)) classFlag = 1;
    }
    if (const BuildingTypeRecord* type = FindBuildingType(code)) {
        if (s != nullptr) ApplySightClass(*s, type->I16(BuildingField::SightClass));
    }
    assignment = -1;
    furtherValue = 0xFFFF;
    assigned = 0;
}

// --- The per-second update -------------------------------------------------------------------

bool Building::BuildingUpdate(uint32_t now) {
    // Collects whether anything happened that the panel should show. The function returns false
    // only when the lifetime has ended, and true otherwise, changed or not.
    bool changed = false;
    const int local = LocalSide();
    // 1. The type announced once; a tower's shots.
    if (!working) {
        // A site under construction is not counted as owned; the first update after the work ends
        // does it, once. RemoveFromWorld keeps to the same rule when it takes the code away.
        if (!typeAnnounced) {
            typeAnnounced = 1;
            AddOwnedCode(owner, Code());
        }
        if (HasBuildingValue() && hasTarget) {
            // A time of 0 means no shot yet, so the first one comes at once. The signed difference
            // keeps the comparison right when the 32-bit clock wraps, and the other timers here
            // are compared the same way.
            if (nextShotTime == 0 || static_cast<int32_t>(now - nextShotTime) >= 0) {
                TowerFire(targetOwner, targetId);
                RecomputeShotInterval();
                // The next shot is counted from the time this one was due, so late updates do not
                // slow the tower: due at 5000 with an interval of 800 and fired at 5300, the next
                // is due at 5800.
                nextShotTime = nextShotTime == 0 ? now + shotInterval : nextShotTime + shotInterval;
            }
        }
    }
    // 2. A site whose worker was lost decays: one hit point per 250 ms of game time.
    if (working && worker == nullptr) {
        if (nextDecayTime == 0) nextDecayTime = now;
        // Catches up on the steps missed since the last update: after the first point, an update
        // 1000 ms later takes four more.
        while (static_cast<int32_t>(now - nextDecayTime) >= 0 && !IsDead()) {
            nextDecayTime += DecayIntervalMs;
            // Hit points are changed by the host alone; other machines only move the timer on.
            if (IsNetHost()) ChangeHitPoints(GetHitPoints() - 1, nullptr, 1);
            changed = true;
        }
    }
    // 3. Construction or training with its worker.
    if (working && worker != nullptr) {
        // The window lets an update that does not land exactly on 90 still play the sound, and the
        // flag keeps it to one time.
        if (workPercent >= 90 && workPercent <= 94 && !nearlyDoneSound) {
            nearlyDoneSound = 1;
            if (owner == local) PlayCachedSound(8);
        }
        if (workPercent < 100 && !IsDead()) {
            const int old = workPercent;
            // Held at 1 or more, so a site that has just begun already shows progress and counts
            // as changed.
            const int now100 = std::clamp(ProgressPercent(now, workStart, workEnd), 1, 100);
            if (now100 != old) {
                const int max = GetMaxHitPoints(1);
                // The difference of two rounded shares, so rounding does not add up over the
                // steps: with a maximum of 150, going from 33 to 34 percent adds 51 - 49 = 2.
                // Adding to the present hit points keeps damage taken during the work.
                const int grow = max * now100 / 100 - max * old / 100;
                const int hp = std::min(GetHitPoints() + grow, max);
                SetHitPoints(static_cast<int16_t>(hp));
                workPercent = static_cast<int16_t>(now100);
                if (BuildingSprite* s = SpriteOf(this)) {
                    // Comparing the old and new percentages makes each picture change happen when
                    // its mark is crossed; a jump from 30 to 70 crosses both.
                    if (old < 34 && now100 >= 34) {
                        s->frame = 1;
                        s->StartBuildingCrossfade(5, 0, 5, 1, 15, -1, 0);
                    }
                    if (old < 67 && now100 >= 67) {
                        s->frame = 2;
                        s->StartBuildingCrossfade(5, 1, 5, 2, 15, -1, 0);
                    }
                }
                TellPanel(this);
                Redraw(this);
            }
            // The work stays open at 100 until CompleteConstruction ends it. Since the enclosing
            // test asks for less than 100, later updates do not come here again and the host sends
            // its message once.
            if (workPercent >= 100) {
                if (IsNetHost()) SendConstructionComplete(this);
                changed = true;
                if (InTutorial()) ClearSelectionList();
            }
        }
    }
    // 4. Production.
    const uint32_t word = ProductionCode();
    if (word == 0) {
        // A dead building must keep its state, or it would look idle and alive again.
        if (!IsDead()) state = ObjectStateIdle;
    } else {
        state = ObjectStateBusy;
        changed = true;
        const bool paused = record.bytes[building_record::ProductionPaused] != 0;
        if (word == ProductionWaiting) {
            StartNextQueued();
        } else if (paused || static_cast<int32_t>(now - ProductionEnd()) < 0) {
            // Work on the building halts a running production. The percentage reached so far is
            // left as it is, because CompleteConstruction works out the new start and end from it.
            if (working && !paused) {
                record.bytes[building_record::ProductionPaused] = 1;
            } else if (!paused) {
                const int p =
                    std::clamp(ProgressPercent(now, ProductionStart(), ProductionEnd()), 0, 100);
                SetRecI16(building_record::ProductionPercent, static_cast<int16_t>(p));
            }
        } else {
            bool delivered = false;
            // A unit without room leaves delivered false and the production word in place, so the
            // same product is tried again at the next update.
            DeliverProduct(now, delivered);
            if (delivered) StartNextQueued();
        }
    }
    // 5. A ruin rises again.
    if (ruined) {
        const bool special = IsPermanentBuilding(Code());
        // A restore time of 0 means that no return is set, so such a ruin does not rise here.
        if (restoreTime != 0 && static_cast<int32_t>(now - restoreTime) >= 0) {
            if (sprite != nullptr) {
                sprite->sequence = 0;
                sprite->frame = 0;
            }
            ruined = 0;
            SetHitPoints(GetMaxHitPoints(1));
            restoreTime = 0;
            if (special && sprite != nullptr) sprite->SetSpriteIdle();
            Redraw(this);
            changed = true;
        } else if (special && sprite != nullptr) {
            // Permanent buildings show their recovery by the time left: from 80 seconds down to 40
            // the sprite is on frame 1, below 40 seconds on frame 2. Testing the current frame
            // starts each crossfade once.
            const int32_t left = static_cast<int32_t>(restoreTime - now);
            BuildingSprite* s = SpriteOf(this);
            if (left < 40000 && sprite->frame != 2) {
                sprite->frame = 2;
                if (s != nullptr) s->StartBuildingCrossfade(5, 1, 5, 2, 15, -1, 0);
            } else if (left >= 40000 && left < 80000 && sprite->frame != 1) {
                sprite->frame = 1;
                if (s != nullptr) s->StartBuildingCrossfade(5, 0, 5, 1, 15, -1, 0);
            }
            changed = true;
        }
    }
    // 6. A limited lifetime ends.
    if (lifetimeEnd != 0 && static_cast<int32_t>(now - lifetimeEnd) > 0) {
        EndBuildingLifetime(this);
        TellPanel(this);
        // The building has ended, so the repair, quest and conversion steps below are skipped and
        // the caller is told by the result.
        return false;
    }
    // 7. Repair, quests, conversion.
    if (repairing && RepairTick(now)) changed = true;
    if (questFlag && QuestTimerStep(now)) changed = true;
    if (converting && static_cast<int32_t>(now - conversionEnd) >= 0) {
        // The converting flag is not cleared here; the handler is called again at the next update
        // unless something has cleared it by then.
        if (GetBuildingConversion().complete != nullptr) GetBuildingConversion().complete(this);
        changed = true;
    }
    if (!changed) return true;
    TellPanel(this);
    return true;
}

// Tries only the purchase at the head: both ways through the loop body return. The order is
// removed after StartProduction has accepted it, so a purchase that is refused is not lost.
void Building::StartNextQueued() {
    while (const OrderNode* head = HeadPurchase(*this)) {
        if (!StartProduction(head->targetId)) {
            // A purchase that cannot start yet stays at the head and is tried again next second.
            SetProductionCode(ProductionWaiting);
            return;
        }
        OrderList_PopFront(orders);
        return;
    }
    // No purchase is left to wait for, so the waiting word is taken back; the code of a product in
    // the works is left alone.
    if (ProductionCode() == ProductionWaiting) SetProductionCode(0);
}

// Looks at the head alone: a purchase behind an order of another type is not seen until that order
// is gone.
const OrderNode* HeadPurchase(const Building& building) {
    const OrderNode* head = building.orders.head;
    return head != nullptr && head->type == OrderPurchase ? head : nullptr;
}

// A unit product waits while the side has no room for it (population limit).
bool Building::ProductWaitsForRoom(uint32_t code) {
    const ArmyTypeRecord* type = FindArmyType(code);
    const int cost = type != nullptr ? std::max<int>(type->I16(ArmyField::UnitSize), 0) : 0;
    const SidePopulation pop = GetSidePopulation(owner);
    const ObjectRegistry* registry = GetObjectRegistry();
    const int reserve = registry != nullptr ? registry->populationReserve : 0;
    const int64_t limit = pop.limit;
    // Example: with a limit of 50, 48 units and a reserve of 1, a unit of cost 2 would make 51 and
    // waits, while one of cost 1 makes exactly 50 and may come.
    if (limit < static_cast<int64_t>(pop.unitCount) + cost ||
        static_cast<int64_t>(pop.unitCount) + reserve + cost > limit) {
        return true;
    }
    // A yes also books the room, so that the next product does not count on it before this unit
    // appears. The function must therefore be called for a real delivery and not merely to ask.
    if (ObjectRegistry* r = GetObjectRegistry()) r->AddPopulationReserve(cost);
    return false;
}

// Sends the finished product out according to the first letter of its code: A for a unit, P or R
// for a code the side acquires, B for an upgrade of this building. Only a unit without room leaves
// early, with delivered still false and the production word kept.
void Building::DeliverProduct(uint32_t, bool& delivered) {
    const uint32_t code = ProductionCode();
    const int local = LocalSide();
    int exitX = 0, exitY = 0;
    GetRallyExit(exitX, exitY);
    switch (CodeLetter(code, 0)) {
        case 'A': {
            if (ProductWaitsForRoom(code)) {
                // The product is tried again at each update, so this mark keeps the notice to one;
                // it is cleared when a unit gets out.
                if (!record.bytes[building_record::BlockedReported]) {
                    record.bytes[building_record::BlockedReported] = 1;
                    if (owner == local) {
                        AnnounceIfZero(0);  // "no room for more units", once per building
                        // Said in words too: the unit is paid for and waits for room, which a
                        // unit lost or a building that houses more gives; Stop pays it back.
                        SayRefusal(NoRoomForUnitText);
                        ShowMapAlertInset(exitX, exitY);
                    }
                }
                return;
            }
            SpawnRequest r;
            r.code = code;
            r.owner = owner;
            r.x = static_cast<int16_t>(exitX);
            r.y = static_cast<int16_t>(exitY);
            int bonus = 0;
            // Owning this code adds a flat 10, however many there are; for the next one the number
            // owned picks the value out of a level table.
            if (PlayerOwnsCode(owner, FourCC("PTRN")) > 0) bonus += 10;
            bonus += GetLevelValueG(PlayerOwnsCode(owner, FourCC("PLOX")));
            bonus += CampaignUnitBonus(owner);
            r.experience = static_cast<int16_t>(bonus);
            // Without an assignment the value 255 becomes -1 in the signed field and goes out as
            // the byte 255 again.
            r.aiScript = static_cast<int8_t>(assigned ? assignment : 255);
            r.waitingValue = furtherValue;
            // The rally point is filled in only on the machine whose local side owns the building;
            // elsewhere the request keeps -1, -1.
            if (owner == local) {
                int rx = -1, ry = -1;
                GetRallyPoint(rx, ry);
                r.rallyX = static_cast<int16_t>(rx);
                r.rallyY = static_cast<int16_t>(ry);
            }
            SendSpawnRequest(r);
            record.bytes[building_record::BlockedReported] = 0;
            break;
        }
        case 'P':
        case 'R': {
            uint8_t payload[8] = {};
            StoreU32(payload, static_cast<uint32_t>(owner));
            StoreU32(payload + 4, code);
            PostToAll(NetCodeAcquireCode, payload, sizeof payload);
            break;
        }
        case 'B': {
            uint8_t payload[12] = {};
            StoreU32(payload, id);
            StoreU32(payload + 4, static_cast<uint32_t>(owner));
            StoreU32(payload + 8, code);
            PostToAll(NetCodeBuildingUpgrade, payload, sizeof payload);
            if (owner == local) PlayAnnouncement(AnnouncementUpgradeDone);
            break;
        }
        // Codes of other families send nothing but still count as delivered, so they cannot block
        // the queue.
        default:
            break;
    }
    if (owner == local) ShowMapAlertInset(exitX, exitY);
    delivered = true;
    // Cleared before the caller starts the next purchase; StartProduction then writes the new code
    // into the word.
    SetProductionCode(0);
    if (InTutorial() && orders.head == nullptr) ClearSelectionList();
    // Repetition is for units, apart from codes with T as the second and X as the fourth letter.
    if (repeatProduction && CodeLetter(code, 0) == 'A' &&
        !(CodeLetter(code, 1) == 'T' && CodeLetter(code, 3) == 'X')) {
        uint32_t required[4] = {};
        const int n = GetUpgradeRequirements(code, GetSideRace(owner), required);
        // Starts false for a unit without listed requirements, so such a unit is not repeated;
        // otherwise each requirement has to be available to the side.
        bool all = n > 0;
        for (int k = 0; k < n && k < 4; ++k) all = all && IsUpgradeAvailable(owner, required[k]);
        if (all) {
            OrderNode node;
            node.type = OrderPurchase;
            node.targetOwner = owner;
            node.targetId = code;
            // Goes to the end of the queue, so purchases already waiting come first. With an empty
            // queue the caller starts it again right away.
            OrderList_Append(orders, node);
        }
    }
}

// --- Production ------------------------------------------------------------------------------

bool Building::StartProduction(uint32_t code) {
    const char family = CodeLetter(code, 0);
    // True here means that the order is done with, not that something has started: the caller
    // drops a code of another family and the production word stays unchanged.
    if (family != 'A' && family != 'P' && family != 'R' && family != 'B') return true;
    // The code must be on offer as the command panel lists it, at a known price.
    ProductListRecord offer;
    // Checked when the production starts and not only when it is ordered, since the offer may have
    // changed while the purchase stood in the queue.
    ListBuildingProducts(this, offer);
    bool offered = false;
    for (int k = 0; k < ProductListEntries; ++k) {
        offered =
            offered || (offer.present[k] != 0 && offer.codes[k] == code && offer.status[k] != 0);
    }
    ProductEntry listed;
    // Refuses without touching the production word; StartNextQueued then sets the waiting word
    // itself.
    if (!offered || !GetProductionCost(code, Code(), owner, listed.cost)) return false;
    const ProductEntry* entry = &listed;
    uint32_t seconds = entry->cost.time;
    // Only sides that are not run by the computer are held back by their stock. One resource short
    // is enough to wait, and nothing has been charged at that point.
    if (!IsSideComputerControlled(owner)) {
        for (int r = 0; r < 4; ++r) {
            if (GetSideResourceStock(owner, r) < static_cast<int>(entry->cost.costs[r])) {
                SetProductionCode(ProductionWaiting);
                SetRecI16(building_record::ProductionPercent, 0);
                return false;
            }
        }
    } else if (family == 'P' || family == 'R') {
        const int level = GetSideAILevel(owner);
        // Computer sides get P and R codes faster at levels 4 to 6: 60 seconds become 48 at level
        // 5. Other levels keep the full time.
        const int percent = level == 4 ? 90 : level == 5 ? 80 : level == 6 ? 70 : 100;
        seconds = seconds * static_cast<uint32_t>(percent) / 100;
    }
    const uint32_t now = GetGameClock();
    SetProductionCode(code);
    int16_t costs[4];
    for (int r = 0; r < 4; ++r) {
        // The price is kept in the record, so a refund returns what was paid even if the price has
        // changed since.
        SetRecI16(building_record::PaidCost + 2 * r, static_cast<int16_t>(entry->cost.costs[r]));
        costs[r] = static_cast<int16_t>(entry->cost.costs[r]);
    }
    SetRecI16(building_record::ProductionPercent, 0);
    SetRecU32(building_record::ProductionStart, now);
    // The time is given in seconds and the game clock runs in milliseconds.
    SetRecU32(building_record::ProductionEnd, now + seconds * 1000);
    SpendPlayerResources(owner, costs);
    TellPanel(this);
    return true;
}

namespace {
// Gives back the recorded price and zeroes it, so that it cannot be returned twice. Delivery
// leaves these fields filled, so callers must first see from the production word that something
// paid for is in the works.
void RefundPaid(Building* b) {
    int16_t paid[4];
    for (int r = 0; r < 4; ++r) paid[r] = b->RecI16(building_record::PaidCost + 2 * r);
    AddPlayerResources(b->owner, paid);
    for (int r = 0; r < 4; ++r) b->SetRecI16(building_record::PaidCost + 2 * r, 0);
}
}  // namespace

// Stops production and drops the purchases in the queue, while orders of other types stay. With
// the production word at 0 it does nothing, even if purchases are queued.
void Building::CancelPendingPurchase() {
    const uint32_t word = ProductionCode();
    if (word == 0) return;
    for (OrderNode* n = orders.head; n != nullptr;) {
        // Fetched before the node may be removed, since its own link cannot be used afterwards.
        OrderNode* next = n->next;
        if (n->type == OrderPurchase) OrderList_Remove(orders, n);
        n = next;
    }
    // A waiting purchase has not been charged, so there is nothing to give back.
    if (word != ProductionWaiting) RefundPaid(this);
    SetProductionCode(0);
    TellPanel(this);
}

// From 1 on, n picks a queued purchase, and 0 the one in the works. Only purchases are counted: in
// the queue purchase, other order, purchase, the number 2 removes the last. A number beyond the
// end removes nothing.
void Building::CancelQueuedPurchase(int n) {
    if (n >= 1) {
        int seen = 0;
        for (OrderNode* node = orders.head; node != nullptr; node = node->next) {
            if (node->type != OrderPurchase) continue;
            if (++seen == n) {
                OrderList_Remove(orders, node);
                break;
            }
        }
    } else if (n == 0) {
        const uint32_t word = ProductionCode();
        if (word == 0 || word == ProductionWaiting) return;
        RefundPaid(this);
        SetProductionCode(0);
        // Each purchase leaves the queue before it is tried, so those that cannot start are
        // dropped until one does.
        while (const OrderNode* head = HeadPurchase(*this)) {
            const uint32_t code = head->targetId;
            OrderList_PopFront(orders);
            if (StartProduction(code)) break;
        }
        // A failed attempt may have left the waiting word behind; with no purchase at the head it
        // would stand for nothing.
        if (ProductionCode() == ProductionWaiting && HeadPurchase(*this) == nullptr)
            SetProductionCode(0);
    }
    TellPanel(this);
}

// --- Work in progress ------------------------------------------------------------------------

bool Building::FindBuilderExit(int& x, int& y) const {
    // Without a worker the result is false and both coordinates are -1, which the callers read as
    // no cell.
    x = y = -1;
    const Unit* unit = worker;
    if (unit == nullptr) return false;
    // The worker steps out where the building's trained units come out, in front of it: its
    // own cell is now the building's, and the free cell nearest to it is often the row behind,
    // where the building's picture hides the worker and a click on the building picks it.
    // A unit already standing there keeps its cell: the worker takes the nearest one free.
    int fx = 0, fy = 0;
    GetRallyExit(fx, fy);
    // Heroes and units with custom values take a single cell here, whatever footprint their type
    // has.
    const bool single = unit->IsHero() || unit->record.U8(unit_record::CustomValues) != 0;
    if (!FindUnitExitCell(fx, fy, x, y, single ? 1 : GetUnitFootprintSize(unit),
                          GetUnitMovementKind(unit))) {
        // With no free cell to be found the worker is still let out, on the exit cell itself, so
        // that it does not stay inside.
        x = fx;
        y = fy;
    }
    return true;
}

// Ends the work on the cell the host has chosen. Negative coordinates mean that none was given,
// and the building then looks for one itself.
void Building::CompleteConstruction(int exitX, int exitY) {
    repairing = 0;
    nearlyDoneSound = 0;
    CountGameEvent(typeIndex, StatGained, owner, -1, 0);
    if (BuildingSprite* s = SpriteOf(this)) {
        s->sequence = 0;
        s->frame = 0;
        s->ChangeBuildingSpriteCode(s->code);
        s->StartBuildingCrossfade(0, 0, 5, 2, 0, 1, 0);
    }
    MarkOnGrid(0);
    Redraw(this);
    const int local = LocalSide();
    int ex = 0, ey = 0;
    GetBuildingExitCell(ex, ey);
    if (owner == local) ShowMapAlertInset(ex, ey);
    int cx = exitX, cy = exitY;
    // Has to come before the worker is cleared below, because the search reads its size and
    // movement kind.
    if (cx < 0 || cy < 0) FindBuilderExit(cx, cy);
    Unit* unit = worker;
    // The building lets go of the worker before the worker is placed and its orders run, so those
    // orders already meet a finished building.
    worker = nullptr;
    workerId = -1;
    working = 0;
    workPercent = 100;
    if (unit != nullptr && owner < NeutralSide) {
        PlaceUnitOnCell(unit, cx, cy);
        if (!unit->orders.head || unit->orders.head->type != OrderStop)
            unit->orders.headChanged = 1;
        // The step or stroke the unit was playing when it went in left the map with it, so no
        // end of it comes to run the queue: the builder takes up what is left of its orders now,
        // or stands idle, where a hold or any other order given later starts at once.
        if (IsPlayerRunLocally(unit->owner) && !unit->IsDead()) RunOrderQueue(unit);
        if (owner == local) {
            MarkSpriteSoundEvent(unit->sprite, 1, 13);
            ShowMapAlertInset(ex, ey);
        }
    }
    if (ObjectRegistry* r = GetObjectRegistry()) r->UpdatePlayerCounts(owner);
    if (record.bytes[building_record::ProductionPaused]) {
        record.bytes[building_record::ProductionPaused] = 0;
        const uint32_t now = GetGameClock();
        // Moves the paused production to the present with its progress kept: at 40 percent of
        // 10000 ms, the start becomes now - 4000 and the end now + 6000.
        const int64_t duration =
            static_cast<int64_t>(ProductionEnd()) - static_cast<int64_t>(ProductionStart());
        const int percent = ProductionPercent();
        SetRecU32(building_record::ProductionStart,
                  static_cast<uint32_t>(now - percent * duration / 100));
        SetRecU32(building_record::ProductionEnd,
                  static_cast<uint32_t>(now + (100 - percent) * duration / 100));
    }
    UpdateQuestCounters(3, owner, this);
    // A chosen site shows the finished building: on a guest the host's completion can come before
    // the progress that would have drawn 100 %.
    TellPanel(this);
}

namespace {
// The head both forms of message 272 share: the building, its hit points and frame, and the
// work's remaining and whole time on the game clock.
void WriteWorkReportHead(tess::bytes::ByteWriter& w, const Building& b) {
    // Times are sent as spans and not as clock values. With start 4000, end 9000 and now 7500 it
    // writes 1500 left of 5000; work that is overdue has 0 left.
    const uint32_t now = GetGameClock();
    w.U32(b.id);
    w.I16(b.GetHitPoints());
    w.U16(static_cast<uint16_t>(b.sprite != nullptr ? b.sprite->frame : 0));
    w.U32(static_cast<int32_t>(b.workEnd - now) > 0 ? b.workEnd - now : 0);
    w.U32(b.workEnd - b.workStart);
}
}  // namespace

void Building::SendTrainingReport() {
    if (!working || worker == nullptr) return;
    // The worker is inside by now, so its order to enter is finished; left at the head, it would
    // be run again once the worker is out.
    if (worker->orders.head != nullptr && worker->orders.head->type == OrderEnterWork)
        OrderList_PopFront(worker->orders);
    tess::bytes::ByteWriter w;
    WriteWorkReportHead(w, *this);
    w.U8(1);
    w.U32(tess::clock::TimeGetTime());
    w.U32(worker->id);
    w.U8(static_cast<uint8_t>(workPercent));
    PostToAll(NetCodeTrainingReport, w.Buffer().data(), w.Size());
}

// The second form of the report: the mark after the shared head tells it from a training report,
// and a cell stands where that one has the time. The unit is passed in, so it need not be the
// building's worker any more.
void Building::SendWorkerLeftAtCell(const Unit* unit, int x, int y) const {
    if (unit == nullptr) return;
    tess::bytes::ByteWriter w;
    WriteWorkReportHead(w, *this);
    w.U8(WorkLeftAtCell);
    w.I16(static_cast<int16_t>(x));
    w.I16(static_cast<int16_t>(y));
    w.U32(unit->id);
    w.U8(static_cast<uint8_t>(workPercent));
    PostToAll(NetCodeTrainingReport, w.Buffer().data(), w.Size());
}

// --- Small accessors -------------------------------------------------------------------------

uint8_t Building::GetBuildingProduceFlag() const {
    return ::GetBuildingRaceFlagB(typeIndex, GetSideRace(owner));
}
// The leading :: picks the free function; without it the name would find this member, which takes
// no arguments.
uint8_t Building::GetBuildingRaceFlagC() const {
    return ::GetBuildingRaceFlagC(typeIndex, GetSideRace(owner));
}

// A building still being worked on contributes nothing.
int Building::GetBuildingWorkValue() const {
    return working ? 0 : GetBuildingDigit73(typeIndex);
}

bool Building::IsSelectionHead() const {
    const ObjectRegistry* r = GetObjectRegistry();
    return r != nullptr && r->selectionHead == this;
}

void Building::SetRallyPoint(int x, int y) {
    SetRecI16(building_record::RallyX, static_cast<int16_t>(x));
    SetRecI16(building_record::RallyY, static_cast<int16_t>(y));
}
void Building::GetRallyPoint(int& x, int& y) const {
    x = RecI16(building_record::RallyX);
    y = RecI16(building_record::RallyY);
}

namespace {
// Gives at least one cell each way, also for a type that is not in the table, so the divisions and
// offsets built on it stay usable.
void FootprintOf(const Building* b, int& w, int& h) {
    w = h = 1;
    if (const BuildingTypeRecord* t = FindBuildingType(b->Code())) {
        w = std::max<int>(t->U8(BuildingField::FootprintWidth), 1);
        h = std::max<int>(t->U8(BuildingField::FootprintHeight), 1);
    }
}
}  // namespace

// Lies inside the footprint, a quarter of the height below the building's own cell: one row for a
// height of 4, none for 3.
void Building::GetBuildingExitCell(int& x, int& y) const {
    int w = 1, h = 1;
    FootprintOf(this, w, h);
    x = sprite != nullptr ? sprite->cellX : 0;
    y = (sprite != nullptr ? sprite->cellY : 0) + h / 4;
}

void Building::GetRallyExit(int& x, int& y) const {
    int w = 1, h = 1;
    FootprintOf(this, w, h);
    const int cx = sprite != nullptr ? sprite->cellX : 0;
    const int cy = sprite != nullptr ? sprite->cellY : 0;
    // The row in front of the building: for a height of 3 at row 5 it is 5 + 3 - 0 = 8.
    const int row = cy + h - h / 4;
    int rx = 0, ry = 0;
    GetRallyPoint(rx, ry);
    x = cx;
    y = row;
    if (rx < 0 || ry < 0) return;
    int ex = cx, ey = row;
    // The exit shifts by half the footprint towards a rally point more than 3 cells away: with
    // width 3 at column 12, a rally point in column 20 gives column 13. Nearer ones leave the
    // column or row as it is.
    if (rx > cx + 3) ex = cx + w / 2;
    if (rx < cx - 3) ex = cx - w / 2;
    if (ry > row + 3) ey = row + h / 2;
    if (ry < row - 3) ey = row - h / 2;
    // A shifted cell on another height level is given up for the middle one, so the unit comes out
    // on the level in front of the building.
    if (GetMapCellHeight(ex, ey) != GetMapCellHeight(cx, row)) return;
    x = ex;
    y = ey;
}

bool GetBuildingCharacterName(const WorldObject* object, std::string& name) {
    const Building* b = AsBuilding(object);
    if (b == nullptr || !b->CustomValues()) return false;
    const char* p = reinterpret_cast<const char*>(&b->record.bytes[building_record::Name]);
    // The name may fill its field without a closing zero, so the length is bounded by the field's
    // size. When the result is false, the caller's string is left as it was.
    const size_t length = strnlen(p, building_record::NameSize);
    if (length == 0) return false;
    name.assign(p, length);
    return true;
}

// Returns a shared static buffer that the next call overwrites, so a caller that keeps the text
// has to copy it. A custom name is used only outside the tutorial; otherwise the type's name gets
// a number.
const char* GetBuildingDisplayName(const Building* b) {
    static char buffer[96];
    buffer[0] = 0;
    if (b == nullptr) return buffer;
    if (!InTutorial() && b->CustomValues() && b->record.bytes[building_record::Name] != 0) {
        const char* p = reinterpret_cast<const char*>(&b->record.bytes[building_record::Name]);
        std::snprintf(buffer, sizeof buffer, "%.*s",
                      static_cast<int>(strnlen(p, building_record::NameSize)), p);
        return buffer;
    }
    const uint32_t code = b->Code();
    const char* name = GetBuildingName(b->typeIndex);
    if (name == nullptr) name = "";
    auto is = [code](std::initializer_list<const char*> list) {
        for (const char* c : list)
            if (code == FourCC(c)) return true;
        return false;
    };
    // The listed codes have fixed numbers, so "BAE1" shows (2). Keeps count from 1 by adding one
    // to their level, and other buildings show their level only above 0.
    const int level = b->Level();
    if (is({"BAE0", "BAS0", "BWL0"})) {
        std::snprintf(buffer, sizeof buffer, "%s (1)", name);
    } else if (is({"BAE1", "BAS1", "BWL1"})) {
        std::snprintf(buffer, sizeof buffer, "%s (2)", name);
    } else if (is({"BAE2", "BAS2"})) {
        std::snprintf(buffer, sizeof buffer, "%s (3)", name);
    } else if (IsKeepBuilding(code)) {
        std::snprintf(buffer, sizeof buffer, "%s (%d)", name, level + 1);
    } else if (level > 0) {
        std::snprintf(buffer, sizeof buffer, "%s (%d)", name, level);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s", name);
    }
    return buffer;
}

// --- Further virtual operations --------------------------------------------------------------

bool Building::SelectObject(int voice) {
    if (IsDead()) return false;
    // A building is selected alone, so whatever was chosen before is released first.
    ClearSelectionList();
    selected = 1;
    LinkIntoSelection(this);
    Redraw(this);
    ShowPanelSelection(5);
    if (voice == 1 && sprite != nullptr) MarkSpriteSoundEvent(sprite, 1, 4);
    return true;
}

// Returns false whether or not the building was selected; only a selected one is unlinked.
bool Building::DeselectObject() {
    if (selected) {
        Redraw(this);
        selected = 0;
        UnlinkFromSelection(this);
        // A building is chosen alone: the panel no longer offers its buttons (a burnt barracks
        // kept them, and its Products button then opened nothing).
        ShowPanelSelection(0);
    }
    return false;
}

bool Building::AcceptsPlayer(int side) {
    if (owner == NeutralSide) return false;
    return GetBuildingRaceFlagA(typeIndex, GetSideRace(side)) != 0;
}

// Mode 0 asks for the type's maximum, mode 1 for the record's, and other modes for the difference:
// record 600 and type 500 give 100. Custom values leave the record's maximum alone to count.
int16_t Building::GetMaxHitPoints(int mode) {
    const int16_t recordMax = RecI16(building_record::MaxHitPoints);
    if (CustomValues()) return mode == 2 ? int16_t{0} : recordMax;
    const BuildingTypeRecord* type = FindBuildingType(Code());
    // A type that is not in the table falls back on the record's own maximum, which makes the
    // difference 0.
    const int16_t typeMax = type != nullptr ? type->I16(BuildingField::MaxHitPoints) : recordMax;
    if (mode == 0) return typeMax;
    if (mode == 1) return recordMax;
    return static_cast<int16_t>(recordMax - typeMax);
}

ValueRecord* Building::FillValueRecord(ValueRecord* out) {
    if (out == nullptr) return out;
    for (int k = 0; k < 5; ++k) out->values[k] = RecI16(building_record::Resistances + 2 * k);
    return out;
}

// Lets go of the two things the building owns, orders and quest record; the remaining fields are
// set again by InitBuilding.
void Building::ResetObject() {
    OrderList_Clear(orders);
    FreeQuestRecord();
}

void Building::RemoveFromWorld() {
    UnmarkFootprint();
    if (!working) {
        const uint32_t code = Code();
        // Codes ending in 1 to 4 are taken off the owned codes; for the others the side's counter
        // is lowered. A building still under work was not counted, so neither is done for it.
        const char level = CodeLetter(code, 3);
        if (level >= '1' && level <= '4')
            RemoveOwnedCode(owner, code);
        else
            LowerTechCounter(owner, code);
    }
    OrderList_Clear(orders);
    // Comes last, because Code() above still needs the sprite.
    WorldObject::RemoveFromWorld();
}

// Objects that are not buildings count as finished, and a site does from 90 percent on, before its
// work has formally ended.
bool IsBuildingFinished(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    return building == nullptr || building->working == 0 || building->workPercent >= 90;
}

void SetBuildingRallyScript(Building* building, int script, int) {
    if (building != nullptr) building->rallyScript = script;
}

int32_t GetBuildingRallyScript(const Building* building) {
    return building != nullptr ? building->rallyScript : -1;
}

// A cached sound on a free (or stolen) channel at the options' sound volume, released when it
// ends.
void PlayCachedSound(int index) {
    SoundSystem* sound = GetSoundSystem();
    if (sound == nullptr) return;
    const int32_t channel = sound->LoadSoundChannel(index, 100, 0, 0);
    // Without a sound system or a channel the sound is dropped silently; callers are not told.
    if (channel < 0) return;
    sound->SetSoundVolume(channel, GetProgramOptions().options.soundVolume);
    sound->StartSoundChannel(channel, 0, 1);
}
