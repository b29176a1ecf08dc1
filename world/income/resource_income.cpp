/*
 * Turns what a side's objects yield into periodic income and pays it out. DeliverResourceTransfers
 * drives it: it pays the local side's portions that are due, then runs the periods that have
 * passed, where ComputeSideIncome totals each side still playing. Other sides are paid at once,
 * while the local side's total is cut to its caps and spread over the transfer slots. Due portions
 * have to be paid first, because a new period refills those slots.
 */
#include "world/income/resource_income.h"

#include <algorithm>

#include "frame/system/saturate.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "world/heroes/hero_block.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_registry.h"
#include "world/sides/resource_messages.h"
#include "world/sides/sides_state.h"
#include "world/sides/yield_stock_sender.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

void SplitIntoPortions(int16_t total, int16_t portions[16]) {
    int given = 0;
    for (int i = 0; i < TransferSlotCount; ++i) {
        // Each portion is the difference of two running totals, so rounding never loses a unit.
        // With 16 slots a total of 10 runs 0, 1, 1, 2 and so on up to 10, giving portions 0, 1, 0,
        // 1.
        const int upTo = total * (i + 1) / TransferSlotCount;
        portions[i] = static_cast<int16_t>(upTo - given);
        given = upTo;
    }
}

void ComputeSideIncome(int side, int16_t income[4], int16_t caps[4], int take, int multiplier) {
    for (int k = 0; k < ResourceCount; ++k) {
        // Filled before the side is checked, so an invalid side still yields zero income and
        // default caps.
        income[k] = 0;
        caps[k] = DefaultResourceCap;
    }
    if (!IsValidSide(side)) return;
    int fullMarks = 0;
    if (take) {
        const int16_t* current = GetResourceCaps(side);
        for (int k = 0; k < ResourceCount; ++k) {
            // Bit k tells the objects that the stock of resource k has already reached its cap.
            if (GetSideResourceStock(side, k) >= current[k]) fullMarks |= 1 << k;
        }
    }
    int producers[ResourceCount] = {};
    if (ObjectRegistry* registry = GetObjectRegistry()) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            // The object's yield and its limits (0: none).
            int16_t amounts[ResourceCount] = {};
            int16_t limits[ResourceCount] = {};
            o->AddYield(amounts, limits, take, multiplier, fullMarks);
            for (int k = 0; k < ResourceCount; ++k) {
                income[k] = SaturateToInt16(income[k] + amounts[k]);
                // The largest single limit wins; limits are not added up, and the default cap is
                // the least a side can have.
                caps[k] = std::max(caps[k], limits[k]);
                if (o->kind == ObjectKindBuildingValue && amounts[k] != 0) ++producers[k];
            }
        }
    }
    static constexpr int Bonus[8] = {0, 1, 2, 4, 6, 8, 10, 12};
    // The clamps keep both counts inside the table. Counts of 2 and 3 give 2 + 4 = 6 for each
    // building that yielded the resource, so three such buildings add 18.
    const int a = std::clamp(PlayerOwnsCode(side, FourCC("PIBX")), 0, 7);
    const int b = std::clamp(PlayerOwnsCode(side, FourCC("PHLX")), 0, 7);
    const int bonus = Bonus[a] + Bonus[b];
    if (bonus != 0) {
        for (int k = 0; k < ResourceCount; ++k) {
            if (income[k] != 0) income[k] = SaturateToInt16(income[k] + bonus * producers[k]);
        }
    }
    // Unlike the building bonus above, these additions also reach a resource whose income is 0.
    if (GetSideHeroUnit(side) != nullptr) {
        if (GetHeroIncomeFlag(side, 0))
            income[ResourceGold] = SaturateToInt16(income[ResourceGold] + 2);
        if (GetHeroIncomeFlag(side, 1)) {
            for (int k = 0; k < ResourceCount; ++k) income[k] = SaturateToInt16(income[k] + 2);
        }
    }
}

namespace {

void RunPeriod(int local, int32_t localSum[4], bool& localRan) {
    SideResourcesState& s = GetSidesState().resources;
    const bool multiplayer = GetGameMode() == 1;
    for (int side = 0; side < SideRecordCount; ++side) {
        if (!IsSidePresent(side) || IsSideOut(side)) continue;
        // Sent before this period's income is worked out and added.
        if (multiplayer && IsPlayerRunLocally(side)) SendSideResources(side);
        int16_t income[ResourceCount];
        int16_t caps[ResourceCount];
        ComputeSideIncome(side, income, caps, 1, 2);
        std::copy(caps, caps + ResourceCount, s.caps[static_cast<size_t>(side)].begin());
        if (side == local) {
            // Summed rather than paid, since one call may run several periods; the caller spreads
            // the whole sum.
            for (int k = 0; k < ResourceCount; ++k) localSum[k] += income[k];
            localRan = true;
        } else {
            AddPlayerResources(side, income);
        }
    }
    if (multiplayer) SendBuildingYieldStocks();
}

}  // namespace

void DeliverResourceTransfers(uint32_t now) {
    // Income waits while the game is halted (a message box or a cut-scene); resources that
    // messages add or take are applied at once whatever the state.
    if (CurrentGameRunState() < 2) return;
    SideResourcesState& s = GetSidesState().resources;
    const int local = LocalSide();
    if (s.transfersPending) {
        int16_t sum[ResourceCount] = {};
        for (ResourceTransferSlot& slot : s.transfers) {
            // The signed difference keeps the comparison right when the 32-bit clock wraps round.
            // Slots are filled in order of due time, so the first one not yet due ends the search.
            if (!slot.delivered && static_cast<int32_t>(slot.dueTime - now) > 0) break;
            if (slot.delivered) continue;
            slot.delivered = 1;
            for (int k = 0; k < ResourceCount; ++k) {
                sum[k] = static_cast<int16_t>(sum[k] + slot.amounts[static_cast<size_t>(k)]);
            }
        }
        AddPlayerResources(local, sum);
    }

    int32_t localSum[ResourceCount] = {};
    bool localRan = false;
    // A timer of 0 means that no period has run yet: the first one runs at once and sets the next.
    if (s.periodTimer == 0) {
        s.periodTimer = now + IncomePeriod;
        RunPeriod(local, localSum, localRan);
    } else {
        while (static_cast<int32_t>(now - s.periodTimer) > 0) {
            // Stepping from the old due time, not from now, keeps the schedule steady when a call
            // comes late, and the loop catches up on each period missed.
            s.periodTimer += IncomePeriod;
            RunPeriod(local, localSum, localRan);
        }
    }
    if (!localRan || !IsValidSide(local)) return;

    s.transfersPending = 1;
    const int16_t* caps = GetResourceCaps(local);
    int16_t totals[ResourceCount];
    for (int k = 0; k < ResourceCount; ++k) {
        int32_t amount = localSum[k];
        const int32_t stock = GetSideResourceStock(local, k);
        // Only the room left under the cap is paid: cap 500, stock 480 and income 50 give 20. A
        // stock already above the cap gives 0, not a loss.
        if (stock + amount > caps[k]) amount = std::max<int32_t>(caps[k] - stock, 0);
        totals[k] = static_cast<int16_t>(std::clamp<int32_t>(amount, INT16_MIN, INT16_MAX));
    }
    int16_t portions[ResourceCount][TransferSlotCount];
    for (int k = 0; k < ResourceCount; ++k) SplitIntoPortions(totals[k], portions[k]);
    for (int i = 0; i < TransferSlotCount; ++i) {
        ResourceTransferSlot& slot = s.transfers[static_cast<size_t>(i)];
        // Due times rise with the slot number, which the early break in the delivery loop relies
        // on.
        slot.dueTime = now + IncomePortionInterval * static_cast<uint32_t>(i + 1);
        slot.delivered = 0;
        for (int k = 0; k < ResourceCount; ++k)
            slot.amounts[static_cast<size_t>(k)] = portions[k][i];
    }
}
