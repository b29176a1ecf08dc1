/*
 * Reads and writes side records as bytes and applies the rules for changing a side's stocks, flags
 * and caps. The data lives in the shared sides state, reached through Res(), and GetSideRecord
 * gives null for a side outside 0 to 6. Adding and spending clamp each stock, tell the display
 * when a counter of the local side is touched, and hand the change actually applied to Report.
 * Report passes it on to the flow statistics only on the machine that runs the side.
 */
#include "world/sides/side_records.h"

#include <algorithm>

#include "interface/campaign_map_links.h"
#include "messages/authority/authority.h"
#include "records/player_sides.h"
#include "world/mapservices/map_display_notices.h"
#include "world/sides/local_side.h"
#include "world/sides/resource_flow.h"
#include "world/sides/sides_state.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// The fields add up to 44 bytes, with startX at offset 20 and the stocks at 32. Read takes them in
// the same order, so a change to one must be made in both.
void SideRecord::Write(ByteWriter& w) const {
    w.U8(present);
    w.U8(spare0);
    w.U16(race);
    w.U8(editorA);
    w.U8(spare1);
    w.U16(colour);
    w.U16(team);
    w.U8(editorB);
    w.U8(spare2);
    w.I16(startingLevel);
    w.U8(editorC);
    w.U8(spare3);
    w.U16(aiLevel);
    w.U8(editorD);
    w.U8(spare4);
    w.I32(startX);
    w.I32(startY);
    w.U8(randomStart);
    w.Bytes(spare5.data(), spare5.size());
    for (int16_t s : stocks) w.I16(s);
    w.U8(editorE);
    w.U8(editorF);
    w.Bytes(spare6.data(), spare6.size());
}

bool SideRecord::Read(ByteReader& r) {
    // The length is checked before the first field is assigned, so a short input leaves the record
    // untouched.
    if (!r.Ok() || r.Remaining() < SideRecordSize) {
        r.Fail("side record", "needs 44 bytes");
        return false;
    }
    present = r.U8("present");
    spare0 = r.U8("spare");
    race = r.U16("race");
    editorA = r.U8("editor flag A");
    spare1 = r.U8("spare");
    colour = r.U16("colour");
    team = r.U16("team");
    editorB = r.U8("editor flag B");
    spare2 = r.U8("spare");
    startingLevel = r.I16("starting-resource level");
    editorC = r.U8("editor flag C");
    spare3 = r.U8("spare");
    aiLevel = r.U16("AI level");
    editorD = r.U8("editor flag D");
    spare4 = r.U8("spare");
    startX = r.I32("start x");
    startY = r.I32("start y");
    randomStart = r.U8("random start");
    r.Bytes(spare5.data(), spare5.size(), "spare");
    for (int16_t& s : stocks) s = r.I16("stock");
    editorE = r.U8("editor value E");
    editorF = r.U8("editor value F");
    r.Bytes(spare6.data(), spare6.size(), "spare");
    return r.Ok();
}

SideResourcesState::SideResourcesState() {
    for (auto& c : caps) c.fill(DefaultResourceCap);
    for (int side = 0; side < SideRecordCount; ++side) {
        gained[static_cast<size_t>(side)].side = static_cast<int16_t>(side);
        // Gained records carry direction 1, while spent ones keep the default 0; both are later
        // sent with these values.
        gained[static_cast<size_t>(side)].direction = 1;
        spent[static_cast<size_t>(side)].side = static_cast<int16_t>(side);
    }
}

namespace {

SideResourcesState& Res() {
    return GetSidesState().resources;
}

// The counter box of the battle view that shows a resource (boxes show gold, metal, stone,
// crystal).
constexpr int BoxOfResource[ResourceCount] = {0, 1, 3, 2};
// Resources in the order the counter boxes are visited.
constexpr int BoxOrder[ResourceCount] = {ResourceGold, ResourceMetal, ResourceStone,
                                         ResourceCrystal};

void Report(int side, const int16_t changes[4], uint8_t direction) {
    // Every machine applies the same stock messages; without this test each of them would report
    // the change and the statistics would count it several times.
    if (!IsPlayerRunLocally(side)) return;
    ResourceFlowRecord record;
    for (int k = 0; k < ResourceCount; ++k) record.amounts[static_cast<size_t>(k)] = changes[k];
    record.side = static_cast<int16_t>(side);
    record.direction = direction;
    ReportResourceChange(record);
}

}  // namespace

bool IsValidSide(int side) {
    return side >= 0 && side < SideRecordCount;
}

SideRecord* GetSideRecord(int side) {
    return IsValidSide(side) ? &Res().records[static_cast<size_t>(side)] : nullptr;
}

int GetSideAILevel(int side) {
    const SideRecord* r = GetSideRecord(side);
    // Levels above 7 read as 7, and the field is unsigned, so the result stays within 0 to 7.
    return r != nullptr ? std::min<int>(r->aiLevel, 7) : 0;
}

void ResetResourceCaps() {
    SideResourcesState& s = Res();
    // A default slot has delivered set to 1, so an emptied queue holds no portion still to be
    // paid.
    for (auto& slot : s.transfers) slot = ResourceTransferSlot{};
    s.transfersPending = 0;
    s.periodTimer = 0;
    for (auto& c : s.caps) c.fill(DefaultResourceCap);
}

const int16_t* GetResourceCaps(int side) {
    return IsValidSide(side) ? Res().caps[static_cast<size_t>(side)].data() : nullptr;
}

// Levels 0 to 4 fill all four stocks alike, so level 2 gives 300 of each; any other level gives
// 100 gold and 50 of the rest. The amounts are counted as gained directly on this machine, without
// a flow message, and CountResourceFlow ignores them unless the play mode is non-zero and the side
// is already present and not out.
void SetStartingResources(SideRecord& record, int side) {
    static constexpr int16_t ByLevel[5] = {20, 100, 300, 600, 1000};
    if (record.startingLevel >= 0 && record.startingLevel <= 4) {
        record.stocks.fill(ByLevel[record.startingLevel]);
    } else {
        record.stocks = {100, 50, 50, 50};
    }
    for (int k = 0; k < ResourceCount; ++k) {
        CountResourceFlow(side, k, 1, record.stocks[static_cast<size_t>(k)]);
    }
}

// Adding and spending apply whatever the game's run state: every machine applies the same
// messages, and skipping them on the one machine that shows a message box would leave its stocks
// different from the others' until the next stock synchronisation.
void AddPlayerResources(int side, const int16_t amounts[4]) {
    SideRecord* record = GetSideRecord(side);
    if (record == nullptr || amounts == nullptr) return;
    const int16_t* caps = GetResourceCaps(side);
    int16_t changes[ResourceCount] = {};
    for (int k : BoxOrder) {
        if (amounts[k] == 0) continue;
        int16_t& stock = record->stocks[static_cast<size_t>(k)];
        const int old = stock;
        // The sum is made in int, so it cannot overflow 16 bits before the cap applies. A stock of
        // 980 with a cap of 1000 and an amount of 50 becomes 1000, a change of 20.
        int now = std::min(old + amounts[k], static_cast<int>(caps[k]));
        // Taking resources (a negative amount) empties a stock but never overdraws it.
        if (amounts[k] < 0) now = std::max(now, std::min(old, 0));
        stock = static_cast<int16_t>(now);
        // With a stock of 30 and an amount of -50 the change is -30; it is still reported under
        // gains.
        changes[k] = static_cast<int16_t>(now - old);
        if (side == LocalSide()) GetMapDisplayNotices().resourceCounterChanged(BoxOfResource[k]);
    }
    Report(side, changes, 1);
}

void SpendPlayerResources(int side, const int16_t amounts[4]) {
    int16_t taken[ResourceCount];
    SpendPlayerResourcesTaken(side, amounts, taken);
}

void SpendPlayerResourcesTaken(int side, const int16_t amounts[4], int16_t taken[4]) {
    // Cleared before the checks, so the caller gets zeros on an early return. taken must not be
    // the same array as amounts, or the request would be erased here.
    std::fill(taken, taken + ResourceCount, int16_t{0});
    SideRecord* record = GetSideRecord(side);
    if (record == nullptr || amounts == nullptr) return;
    for (int k : BoxOrder) {
        // Spending never raises a stock: a negative amount, or a stock already below zero,
        // leaves it as it is.
        if (amounts[k] <= 0) continue;
        int16_t& stock = record->stocks[static_cast<size_t>(k)];
        const int old = stock;
        // A stock of 30 asked for 50 drops to 0 and gives 30; a stock of -5 asked for 10 stays at
        // -5 and gives 0.
        const int now = std::min(old, std::max(old - amounts[k], 0));
        stock = static_cast<int16_t>(now);
        taken[k] = static_cast<int16_t>(old - now);
        if (side == LocalSide()) GetMapDisplayNotices().resourceCounterChanged(BoxOfResource[k]);
    }
    Report(side, taken, 0);
}

void SpendGold(int side, int16_t amount) {
    const int16_t amounts[4] = {amount, 0, 0, 0};
    SpendPlayerResources(side, amounts);
}

void SpendCrystal(int side, int16_t amount) {
    // Crystal sits at index 2 in storage order, not last as in the counter boxes.
    const int16_t amounts[4] = {0, 0, amount, 0};
    SpendPlayerResources(side, amounts);
}

int16_t GetSideResourceStock(int side, int resource) {
    const SideRecord* record = GetSideRecord(side);
    if (record == nullptr || resource < 0 || resource >= ResourceCount) return 0;
    return record->stocks[static_cast<size_t>(resource)];
}

bool IsSidePresent(int side) {
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr && record->present != 0;
}

void SetSidePresent(int side, bool present) {
    // Stores exactly 1, the value HandleResourceFlow tests for, although IsSidePresent accepts any
    // non-zero byte.
    if (SideRecord* record = GetSideRecord(side)) record->present = present ? 1 : 0;
}

bool IsSideOut(int side) {
    return IsValidSide(side) && Res().outFlags[static_cast<size_t>(side)] != 0;
}

void SetSideOut(int side, bool out) {
    if (IsValidSide(side)) Res().outFlags[static_cast<size_t>(side)] = out ? 1 : 0;
}

bool IsSideComputerControlled(int side) {
    return IsValidSide(side) && Res().computer[static_cast<size_t>(side)] != 0;
}

void SetSideComputerControlled(int side, bool computer) {
    if (IsValidSide(side)) Res().computer[static_cast<size_t>(side)] = computer ? 1 : 0;
}

int LocalSide() {
    return GetSideOfPlayerIndex(GetLocalPlayerIndex());
}

int16_t GetSideRace(int side) {
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr ? static_cast<int16_t>(record->race) : 0;
}
