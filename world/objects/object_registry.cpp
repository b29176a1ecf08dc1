// The object registry: ids, side lists, the staggered per-second update, the waiting list, the
// population count and the "SDIS" chunk.

#include "world/objects/object_registry.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/saved_game_stream.h"
#include "terrain/paths/pass_grid.h"
#include "world/mapservices/map_display_notices.h"
#include "world/objects/object_pools.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {
// The id comes in as 64 bits, so a value too wide for the entry table is rejected here before it
// is used as an index.
bool ValidId(int64_t id) {
    return id >= 0 && id < ObjectIdCount;
}
bool ValidSide(int side) {
    return side >= 0 && side < SideCount;
}

// The table is a static outside the registry object, so creating or deleting a registry does not
// reset it. There is no range check here: callers test ValidSide first.
SidePopulation& Population(int side) {
    static SidePopulation table[SideCount];
    return table[side];
}

bool IsGameInProgress() {
    const auto hook = GetMessagesState().hooks.isGameInProgress;
    return hook != nullptr && hook();
}

// An object without a sprite yields 0, so it fails the 'K' test in GetKeepLevel.
uint32_t CodeOf(const WorldObject* o) {
    return o->sprite != nullptr ? o->sprite->code : 0;
}
}  // namespace

int SideOfObjectId(int64_t id) {
    // Whole division by the block size gives the side: id 4100 / 2000 is side 2.
    return ValidId(id) ? static_cast<int>(id / IdsPerSide) : -1;
}

RegistryHooks& GetRegistryHooks() {
    // The creation of the queued objects is installed by the world's message handlers.
    static RegistryHooks hooks;
    return hooks;
}

SidePopulation GetSidePopulation(int side) {
    return ValidSide(side) ? Population(side) : SidePopulation{};
}

int32_t GetLocalSideUnitLimit() {
    return static_cast<int32_t>(GetSidePopulation(LocalSide()).limit);
}

ObjectRegistry::ObjectRegistry() {
    // The first id of a side is the start of its block, so side 3 begins at 6000.
    for (int p = 0; p < SideCount; ++p) nextIds[p] = static_cast<uint16_t>(IdsPerSide * p);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            // The cast drops the fraction: entry [3][4] is 5, [1][1] is 1 and [19][19] is 26.
            distances[i][j] = static_cast<uint16_t>(std::sqrt(static_cast<double>(i * i + j * j)));
        }
    }
    SeedUpdateTimes(false, 0);
}

ObjectRegistry::~ObjectRegistry() {
    // Only the list nodes belong to the registry. The units they point to live in the pools and
    // are not touched.
    while (waitingHead != nullptr) {
        WaitingUnitNode* next = waitingHead->next;
        delete waitingHead;
        waitingHead = next;
    }
}

void ObjectRegistry::Clear() {
    for (int side = 0; side < SideCount; ++side) {
        while (WorldObject* o = sideHeads[side]) {
            // Unlinking moves the head on, which is what ends this loop. It has to come before the
            // release, because it reads the object's own links and those must not have been reset
            // yet.
            UnlinkFromPlayerList(o);
            ReleaseObject(o);
        }
    }
    selectionHead = nullptr;
    manaSwitch = ManaSwitchOn;
    manaSwitchEnd = 0;
}

int32_t ObjectRegistry::AllocObjectId(int side) {
    if (!ValidSide(side)) return -1;
    // Ids only count upwards here, so a freed id is not handed out again by this method. Side 0 is
    // exhausted when its counter reaches 2000, the first id of side 1; the counter then stays
    // there and callers get -1.
    if (nextIds[side] >= IdsPerSide * (side + 1)) return -1;
    return nextIds[side]++;
}

// The object must already carry its id and owner. An entry that is in use is simply overwritten,
// and the stored death time is left as it was.
void ObjectRegistry::RegisterObject(WorldObject* object) {
    if (object == nullptr || !ValidId(object->id)) return;
    RegistryEntry& e = entries[object->id];
    e.object = object;
    e.inUse = 1;
    // Both owners start equal. SetRegistryOwner later changes only the current one, so the first
    // owner stays on record.
    e.registeredOwner = e.currentOwner = static_cast<uint16_t>(object->owner);
    e.registrationTime = tess::clock::TimeGetTime();
}

WorldObject* ObjectRegistry::GetObjectById(int64_t id, int) const {
    // The entry of a dead id stays in use with a null object, so this returns null for dead ids as
    // well as for unused ones. The owner argument plays no part in the lookup.
    if (!ValidId(id) || !entries[id].inUse) return nullptr;
    return entries[id].object;
}

// The result has three meanings: 1 for an id out of range, -1 for an id that is unused or still
// has its object, and otherwise the stored death time.
int32_t ObjectRegistry::GetDeadObjectValue(int64_t id) const {
    if (!ValidId(id)) return 1;
    const RegistryEntry& e = entries[id];
    if (!e.inUse || e.object != nullptr) return -1;
    return e.deathTime;
}

void ObjectRegistry::MarkObjectDead(int64_t id, int32_t value) {
    if (!ValidId(id)) return;
    // Setting the in-use flag lets an id that was not registered here count as dead too. The
    // object pointer is not cleared, and GetDeadObjectValue reports the time only once it is null,
    // so RemoveObject clears it first.
    entries[id].inUse = 1;
    entries[id].deathTime = value;
}

void ObjectRegistry::ClearRegistryEntry(int64_t id) {
    // The in-use flag stays set, so the id still counts as taken in RecountNextIds. FreeObjectId
    // is the call that makes an entry unused again.
    if (ValidId(id) && entries[id].inUse) entries[id].object = nullptr;
}

void ObjectRegistry::SetRegistryOwner(int64_t id, int owner) {
    if (ValidId(id) && entries[id].inUse && entries[id].object != nullptr) {
        entries[id].currentOwner = static_cast<uint16_t>(owner);
    }
}

void ObjectRegistry::FreeObjectId(int64_t id) {
    if (!ValidId(id)) return;
    entries[id].inUse = 0;
    entries[id].deathTime = -1;
    entries[id].object = nullptr;
}

void ObjectRegistry::AddToPlayerListChecked(WorldObject* o) {
    if (o == nullptr || !ValidSide(o->owner)) return;
    if (o->inSideList) {
        // Already in its owner's list: nothing to do; in another list: move it.
        for (WorldObject* p = sideHeads[o->owner]; p != nullptr; p = p->sideNext) {
            // The owner may have changed since the object was linked, so the flag alone does not
            // tell which list it is in; only finding it in the current owner's list does.
            if (p == o) return;
        }
        // Unlinking works from the object's links and needs no side, so it succeeds although the
        // owner field already names the new side.
        UnlinkFromPlayerList(o);
    }
    const int side = o->owner;
    o->sideNext = nullptr;
    // New objects go to the tail, so the per-second update visits a side's objects in the order
    // they were added.
    o->sidePrev = sideTails[side];
    if (sideTails[side] != nullptr) {
        sideTails[side]->sideNext = o;
    } else {
        sideHeads[side] = o;
    }
    sideTails[side] = o;
    o->inSideList = 1;
}

void ObjectRegistry::UnlinkFromPlayerList(WorldObject* o) {
    if (o == nullptr || !o->inSideList) return;
    // The object's own links say where it stands; only an end of a list needs its side.
    if (o->sidePrev != nullptr) {
        o->sidePrev->sideNext = o->sideNext;
    } else {
        // The owner field may already name another side, so all the heads are compared instead of
        // picking one by owner. The reference lets the matching head be changed in place.
        for (WorldObject*& head : sideHeads) {
            if (head == o) head = o->sideNext;
        }
    }
    if (o->sideNext != nullptr) {
        o->sideNext->sidePrev = o->sidePrev;
    } else {
        for (WorldObject*& tail : sideTails) {
            if (tail == o) tail = o->sidePrev;
        }
    }
    // Once this is done the object no longer leads to its old neighbour, so a loop that may unlink
    // its current object must fetch the next one beforehand.
    o->sideNext = o->sidePrev = nullptr;
    o->inSideList = 0;
}

// Erases what the registry and the other listed objects remember of this object. It neither takes
// the object off its side list nor gives it back to its pool; those are separate calls.
void ObjectRegistry::RemoveObject(WorldObject* object) {
    if (object == nullptr) return;
    const uint16_t kind = object->GetKind();
    // The pointer comparison protects an entry whose id has since been registered for another
    // object. On the host the time of death is stored on the game clock; elsewhere the entry just
    // loses its object.
    if ((kind == ObjectKindUnitValue || kind == ObjectKindBuildingValue) && ValidId(object->id) &&
        entries[object->id].object == object) {
        entries[object->id].object = nullptr;
        if (IsNetHost()) MarkObjectDead(object->id, static_cast<int32_t>(GetGameClock()));
    }
    const RegistryHooks& hooks = GetRegistryHooks();
    for (int side = 0; side < SideCount; ++side) {
        // The lists of all sides are walked, since an enemy's orders or targets can refer to the
        // object as well as those of its own side.
        for (WorldObject* p = sideHeads[side]; p != nullptr; p = p->sideNext) {
            if (p == object) continue;
            if (p->GetKind() == ObjectKindUnitValue) {
                Unit* u = static_cast<Unit*>(p);
                OrderList_ForgetTarget(u->orders, object);
                if (u->actionTarget == object) u->actionTarget = nullptr;
                if (u->hitTarget == object) u->hitTarget = nullptr;
                if (u->followed == object) u->followed = nullptr;
                if (u->action.target == object) u->action.target = nullptr;
            }
            if (p->GetKind() == ObjectKindBuildingValue)
                static_cast<Building*>(p)->ForgetObject(object);
            // The hook runs for listed objects of any kind, not just units.
            if (hooks.unitForgetObject != nullptr) hooks.unitForgetObject(p, object);
        }
    }
    // A unit aboard leaves its carrier's list.
    if (kind == ObjectKindUnitValue && static_cast<Unit*>(object)->aboard &&
        ValidSide(object->owner)) {
        const int16_t gone = static_cast<int16_t>(object->id);
        for (WorldObject* p = sideHeads[object->owner]; p != nullptr; p = p->sideNext) {
            if (p->GetKind() != ObjectKindUnitValue) continue;
            Unit* carrier = static_cast<Unit*>(p);
            if (carrier->carriedCount <= 0) continue;
            int kept = 0;
            for (int16_t carried : carrier->carriedIds) {
                // Closes the gap in place: 12, 40, 55 with 40 gone becomes 12, 55, followed by -1
                // up to eight slots, and the count becomes 2. The write position never passes the
                // read position, so no unread id is overwritten.
                if (carried >= 0 && carried != gone) carrier->carriedIds[kept++] = carried;
            }
            for (int i = kept; i < 8; ++i) carrier->carriedIds[i] = -1;
            carrier->carriedCount = static_cast<int16_t>(kept);
        }
    }
    // The waiting list holds bare pointers, so the object must leave it before TickWaitingUnits
    // next counts down.
    RemoveWaitingUnit(object);
}

void ObjectRegistry::SeedUpdateTimes(bool haveStart, uint32_t start) {
    for (int p = 0; p < SideCount; ++p) {
        // With a start time the sides fall due at seventh parts of a second: side 0 after 142 ms,
        // side 1 after 285 and side 6 after 1000. Without one the due times are 0.
        nextUpdateTimes[p] = haveStart ? start + static_cast<uint32_t>(1000 * (p + 1) / 7) : 0;
    }
    statusPassStamp = tess::clock::TimeGetTime() + 5000;
}

void ObjectRegistry::UpdateAllObjects(uint32_t now) {
    const RegistryHooks& hooks = GetRegistryHooks();
    if (IsGameInProgress() && hooks.createPendingObjects != nullptr) hooks.createPendingObjects();
    for (int side = 0; side < SideCount; ++side) {
        // The signed difference keeps the test right when the 32-bit clock wraps: now 5 against a
        // due time of 0xFFFFFFF0 gives 21, so the side is due.
        if (static_cast<int32_t>(now - nextUpdateTimes[side]) < 0) continue;
        // One reserve serves all sides, so it is emptied before each due side's objects update. It
        // covers additions that the last count does not include yet, and the recount after the
        // loop brings that count up to date.
        ResetPopulationReserve();
        for (WorldObject* o = sideHeads[side]; o != nullptr;) {
            // Fetched before the update, because unlinking the object during it would clear its
            // sideNext.
            WorldObject* next = o->sideNext;
            o->Update(now);
            o = next;
        }
        UpdatePlayerCounts(side);
        if (side == LocalSide() && hooks.groupEffectsStep != nullptr) hooks.groupEffectsStep(now);
        // Adding to the due time, not to now, keeps the sides staggered. After a delay a side
        // catches up by one step per call.
        nextUpdateTimes[side] += 1000;
    }
    if (manaSwitchEnd != 0 && static_cast<int32_t>(now - manaSwitchEnd) > 0) {
        manaSwitchEnd = 0;
        manaSwitch = ManaSwitchOn;
    }
}

// Works out both numbers afresh from the side's list and stores nothing in the registry;
// UpdatePlayerCounts does the storing.
void ObjectRegistry::CountPlayerUnits(int side, uint32_t& units, uint32_t& limit) {
    units = 0;
    limit = 0;
    if (!ValidSide(side)) return;
    const RegistryHooks& hooks = GetRegistryHooks();
    const auto isComputer = GetMessagesState().hooks.isSideComputer;
    const bool computer = isComputer != nullptr && isComputer(side);
    int a = 0, b = 0, c = 0, sum = 0, housing = 0;
    for (WorldObject* o = sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->GetKind() == ObjectKindBuildingValue) {
            if (hooks.buildingHousing != nullptr) housing += hooks.buildingHousing(o);
            continue;
        }
        if (o->GetKind() != ObjectKindUnitValue || o->IsDead() || o->GetHitPoints() <= 0) continue;
        // Inactive units are left out for computer sides only.
        if (computer && o->inactive) continue;
        int group = 0;
        bool hero = false;
        // Without the hook a unit costs 1 and stays in group 0, so it is counted as a plain unit.
        const int cost =
            hooks.unitPopulationCost != nullptr ? hooks.unitPopulationCost(o, group, hero) : 1;
        if (hero || cost <= 0) continue;
        switch (group) {
            case 1:
                ++a;
                break;
            case 2:
                ++b;
                break;
            case 3:
                ++c;
                break;
            default:
                sum += cost;
                break;
        }
    }
    // Groups 1 and 3 take one place per four units and group 2 one per two, rounded up: five units
    // of group 1 take 2 places, three of group 2 also take 2. For these groups the cost matters
    // only in being above zero.
    units = static_cast<uint32_t>((a + 3) / 4 + (c + 3) / 4 + sum + (b + 1) / 2);
    static const int keepBase[6] = {2, 5, 10, 15, 20, 30};
    const int keep = GetKeepLevel(side);
    // The keep level is held to 0..5 because GetKeepLevel can return up to 10. With no keep the
    // base cancels out to 0; a level 3 keep with 20 housing gives 20 + 15 - 2 = 33, and two
    // housing upgrade levels raise that to 43.
    int total = housing + keepBase[keep < 0 ? 0 : (keep > 5 ? 5 : keep)] - 2;
    // The housing upgrade's levels, the computer's AI level and the tutorial's allowance.
    const int housingLevel = PlayerOwnsCode(side, tess::bytes::FourCC("PHDX"));
    total += 5 * (housingLevel > 7 ? 7 : housingLevel);
    if (computer) {
        if (const SideRecord* record = GetSideRecord(side)) total += 2 * record->aiLevel;
    }
    if (GetGameMode() == 3) total += 10;
    if (total > PopulationLimitCap) total = PopulationLimitCap;
    // A negative total has to be stopped before the cast, which would turn it into a huge limit.
    if (total < 0) total = 0;
    limit = static_cast<uint32_t>(total);
}

bool ObjectRegistry::UpdatePlayerCounts(int side) {
    if (!ValidSide(side)) return false;
    uint32_t units = 0, limit = 0;
    CountPlayerUnits(side, units, limit);
    SidePopulation& p = Population(side);
    // An unchanged count returns false and sends no notice, so the display hears only of real
    // changes on the local side.
    if (p.unitCount == units && p.limit == limit) return false;
    p.unitCount = units;
    p.limit = limit;
    if (side == LocalSide()) GetMapDisplayNotices().populationChanged();
    return true;
}

bool ObjectRegistry::CanAddPopulation(int side, int n) const {
    if (!ValidSide(side)) return false;
    const SidePopulation& p = Population(side);
    // The sum is made in 64 bits so that a negative n or reserve cannot wrap the unsigned count.
    // With 48 units, a reserve of 1 and a limit of 50, one more fits and two do not.
    return static_cast<int64_t>(p.unitCount) + populationReserve + n <=
           static_cast<int64_t>(p.limit);
}

void ObjectRegistry::AddWaitingUnit(WorldObject* unit) {
    // A unit is queued once at most; a second node would make its counter fall twice per tick.
    if (unit == nullptr || IsWaiting(unit)) return;
    waitingHead = new WaitingUnitNode{unit, waitingHead};
}

void ObjectRegistry::RemoveWaitingUnit(WorldObject* unit) {
    // Walking the links instead of the nodes lets the head be removed like any other node. The
    // link moves on only when nothing was deleted, as it already points at the next node
    // otherwise.
    for (WaitingUnitNode** link = &waitingHead; *link != nullptr;) {
        if ((*link)->unit == unit) {
            WaitingUnitNode* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            link = &(*link)->next;
        }
    }
}

bool ObjectRegistry::IsWaiting(const WorldObject* unit) const {
    for (const WaitingUnitNode* n = waitingHead; n != nullptr; n = n->next) {
        if (n->unit == unit) return true;
    }
    return false;
}

void ObjectRegistry::TickWaitingUnits() {
    for (WaitingUnitNode* n = waitingHead; n != nullptr;) {
        // Saved first because RemoveWaitingUnit deletes the current node when the wait is over.
        WaitingUnitNode* next = n->next;
        WorldObject* u = n->unit;
        // A counter of 3 ends the wait on the third tick.
        if (--u->waitCounter <= 0) {
            // The unit leaves the list before its wait is ended, so endWait can queue it again.
            // The new node goes to the front and is not visited in this pass.
            RemoveWaitingUnit(u);
            const RegistryHooks& hooks = GetRegistryHooks();
            if (hooks.endWait != nullptr) {
                hooks.endWait(u);
            } else {
                u->waiting = 0;
                u->waitCounter = -1;
                // A dead unit keeps its state, so the end of a wait does not turn it back to idle.
                if (!u->IsDead()) u->state = ObjectStateIdle;
            }
        }
        n = next;
    }
}

void ObjectRegistry::ForEachPlayerObject() {
    // The old occupants must be cleared before any object marks itself, or the clearing would wipe
    // the new marks.
    if (PassGrid* grid = GetPassGrid()) ClearPassGridOccupants(grid, 0);
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = sideHeads[side]; o != nullptr; o = o->sideNext) o->MarkOnGrid(0);
    }
}

int ObjectRegistry::GetKeepLevel(int side) const {
    if (!ValidSide(side)) return 0;
    int level = 0;
    for (const WorldObject* o = sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->GetKind() != ObjectKindBuildingValue) continue;
        const uint32_t code = CodeOf(o);
        // The second lowest byte of the code must be 'K', and the highest byte is the level digit
        // counted from '0': '0' gives level 1 and '2' gives level 3. The highest level found wins,
        // and 0 means no keep.
        if (((code >> 8) & 0xFF) != 'K') continue;
        const int digit = static_cast<int>((code >> 24) & 0xFF) - '0';
        if (digit >= 0 && digit <= 9 && digit + 1 > level) level = digit + 1;
    }
    return level;
}

bool ObjectRegistry::PlayerHasBuildingCode(int side, uint32_t code) const {
    if (!ValidSide(side)) return false;
    for (const WorldObject* o = sideHeads[side]; o != nullptr; o = o->sideNext) {
        // A building counts as soon as it is in the side's list, whatever its condition.
        if (o->GetKind() == ObjectKindBuildingValue && CodeOf(o) == code) return true;
    }
    return false;
}

void ObjectRegistry::RecountNextIds() {
    for (int p = 0; p < SideCount; ++p) {
        int highest = 0;
        for (int i = 0; i < IdsPerSide; ++i) {
            // Dead ids are still in use and so count here, which keeps their numbers from being
            // handed out again.
            if (entries[IdsPerSide * p + i].inUse) highest = i;
        }
        // Leaves a gap above the highest id: offset 37 on side 1 gives 2047, and a side with no
        // ids starts at offset 10. Near the end of the block the value stops at the next side's
        // first id, which AllocObjectId treats as exhausted.
        const int next = IdsPerSide * p + highest + 10;
        nextIds[p] =
            static_cast<uint16_t>(next < IdsPerSide * (p + 1) ? next : IdsPerSide * (p + 1));
    }
}

bool ObjectRegistry::SaveRegistryChunk(SavedGameStream& stream) const {
    tess::bytes::ByteWriter w;
    w.U32(tess::bytes::FourCC("SDIS"));
    w.U32(static_cast<uint32_t>(RegistryChunkSize));
    // The fields of an entry must add up to 20 bytes. With 14,000 entries, 14 bytes of next ids, 2
    // of padding, 28 of update times and 800 of distances, the body is the 280,844 bytes the
    // header constant states.
    for (const RegistryEntry& e : entries) {
        w.U16(e.registeredOwner);
        w.U16(e.currentOwner);
        w.U8(e.inUse);
        w.Zeros(3);
        // An object pointer means nothing in a later run, so its four bytes are written as zero.
        w.U32(0);
        w.I32(e.deathTime);
        w.U32(e.registrationTime);
    }
    for (uint16_t id : nextIds) w.U16(id);
    w.Zeros(2);
    for (uint32_t t : nextUpdateTimes) w.U32(t);
    for (const auto& row : distances) {
        for (uint16_t d : row) w.U16(d);
    }
    return stream.Write(w.Buffer().data(), w.Size());
}

bool ObjectRegistry::LoadRegistryChunk(SavedGameStream& stream) {
    std::vector<uint8_t> data(RegistryChunkSize);
    if (!stream.Read(data.data(), data.size())) return false;
    tess::bytes::ByteReader r(data.data(), data.size(), "SDIS");
    if (r.U32("tag") != tess::bytes::FourCC("SDIS")) return false;
    // The stored size covers the eight header bytes as well as the body.
    if (r.U32("size") != RegistryChunkSize) return false;
    // Everything is read into temporaries first, so a failure at any point leaves the registry as
    // it was.
    auto loaded = std::make_unique<RegistryEntry[]>(ObjectIdCount);
    for (int i = 0; i < ObjectIdCount; ++i) {
        RegistryEntry& e = loaded[i];
        e.registeredOwner = r.U16("registered owner");
        e.currentOwner = r.U16("current owner");
        e.inUse = r.U8("in use");
        r.Skip(3, "padding");
        r.U32("object");
        e.deathTime = r.I32("death time");
        e.registrationTime = r.U32("registration time");
        // Owners are checked only for entries in use; what an unused entry holds there does not
        // reject the chunk.
        if (e.inUse && (e.registeredOwner >= SideCount || e.currentOwner >= SideCount)) {
            return false;
        }
    }
    uint16_t ids[SideCount];
    for (int p = 0; p < SideCount; ++p) {
        ids[p] = r.U16("next id");
        // The upper bound itself is allowed, since it is the counter of a side that has used up
        // its ids.
        if (ids[p] < IdsPerSide * p || ids[p] > IdsPerSide * (p + 1)) return false;
    }
    r.Skip(2, "padding");
    uint32_t times[SideCount];
    for (uint32_t& t : times) t = r.U32("update time");
    uint16_t table[20][20];
    for (auto& row : table) {
        for (uint16_t& d : row) d = r.U16("distance");
    }
    if (!r.Ok()) return false;
    // The loaded entries have null objects, so ids in use look dead until RegisterObject is called
    // for the restored objects.
    for (int i = 0; i < ObjectIdCount; ++i) entries[i] = loaded[i];
    for (int p = 0; p < SideCount; ++p) {
        nextIds[p] = ids[p];
        nextUpdateTimes[p] = times[p];
    }
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) distances[i][j] = table[i][j];
    }
    return true;
}

// --- The program-wide registry ---------------------------------------------------------------

ObjectRegistry* GetObjectRegistry() {
    return GetWorldObjectsState().registry;
}

namespace {

// The status pass's source lists index the registry's pool: a new or deleted pool leaves them
// empty.
void ForgetStatusSourceLists(WorldObjectsState& s) {
    std::fill(std::begin(s.leadershipSources), std::end(s.leadershipSources), int16_t{-1});
    std::fill(std::begin(s.auraSources), std::end(s.auraSources), int16_t{-1});
}

}  // namespace

ObjectRegistry* CreateObjectRegistry() {
    // Deleting first means there is one registry at most, and pointers to the earlier one are
    // invalid after this call.
    DeleteObjectRegistry();
    GetWorldObjectsState().registry = new ObjectRegistry();
    return GetWorldObjectsState().registry;
}

void DeleteObjectRegistry() {
    WorldObjectsState& s = GetWorldObjectsState();
    delete s.registry;
    s.registry = nullptr;
    ForgetStatusSourceLists(s);
}

int16_t GetManaSwitch() {
    const ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->manaSwitch : ManaSwitchOn;
}

void SetManaSwitch(int16_t value, uint32_t end) {
    if (ObjectRegistry* registry = GetObjectRegistry()) {
        // Without a registry the setting is dropped. An end of 0 makes the value last until it is
        // set again or the registry is cleared.
        registry->manaSwitch = value;
        registry->manaSwitchEnd = end;
    }
}

void RegistryClear(ObjectRegistry* registry) {
    if (registry != nullptr) registry->Clear();
}
