#include "messages/authority/code_rules.h"

#include <array>

#include "messages/authority/authority.h"
#include "messages/authority/world_queries.h"
#include "messages/messages_state.h"
#include "messages/side_records_access.h"
#include "platform/bytes/bytes.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace net_rules {
namespace {

constexpr int Sides = 7;

int16_t I16(const uint8_t* p, size_t at) {
    return static_cast<int16_t>(LoadU16(p + at));
}
int32_t I32(const uint8_t* p, size_t at) {
    return static_cast<int32_t>(LoadU32(p + at));
}
bool IsSide(int64_t side) {
    return side >= 0 && side < Sides;
}
bool IsPlayerSide(int64_t side) {
    return side >= 0 && side < Sides - 1;
}
bool IsId(int64_t id) {
    return id >= 0 && id < NetObjectIdCount;
}
// An id field that may also say "none" (-1).
bool IsIdOrNone(int64_t id) {
    return id == -1 || IsId(id);
}
int SideOrNone(int64_t side) {
    return IsSide(side) ? static_cast<int>(side) : -1;
}
// The side of an object id as the host knows it; -1 outside the registry.
int SideOfId(int64_t id) {
    return IsId(id) ? SideRunningObjectId(id) : -1;
}
// The owner of a live object of an id as this machine knows it; -1 when there is none (never
// registered, dead, released, outside the registry). Without a battle world the id's block
// names its side, as everywhere in these rules.
int LiveOwnerOfId(int64_t id) {
    if (!IsId(id)) return -1;
    const auto find = GetNetWorldQueries().findObjectId;
    NetObjectIdEntry entry;
    if (find == nullptr || !find(id, entry)) return SideOfId(id);
    return entry.inUse && entry.hasObject ? entry.owner : -1;
}
// An item pile: an object of the neutral side.
bool IsPileId(int64_t id) {
    return SideOfId(id) == Sides - 1;
}
bool AlliedOrSame(int a, int b) {
    if (a == b) return true;
    const auto allied = GetNetWorldQueries().areSidesAllied;
    return allied != nullptr && allied(a, b);
}
// A list of 16-bit ids at 0 that holds one id twice: a group transformation would make two new
// units of one old unit.
bool NamesAUnitTwice(const uint8_t* p, int count) {
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < i; ++k) {
            if (LoadU16(p + 2 * i) == LoadU16(p + 2 * k)) return true;
        }
    }
    return false;
}
// Prices and costs: four 16-bit amounts, none below zero (a negative price would add to the
// stock it is paid from).
bool PricesAtLeastZero(const uint8_t* p, size_t at) {
    for (size_t k = 0; k < 4; ++k) {
        if (I16(p, at + 2 * k) < 0) return false;
    }
    return true;
}

}  // namespace

int SideInByte0(const uint8_t* p, size_t n) {
    return n >= 1 ? SideOrNone(p[0]) : -1;
}
int SideInByte2(const uint8_t* p, size_t n) {
    return n >= 3 ? SideOrNone(p[2]) : -1;
}
int SideInWord2(const uint8_t* p, size_t n) {
    return n >= 6 ? SideOrNone(LoadU32(p + 2)) : -1;
}
int SideInWord4(const uint8_t* p, size_t n) {
    return n >= 8 ? SideOrNone(LoadU32(p + 4)) : -1;
}
int SideInLow4Bits2(const uint8_t* p, size_t n) {
    return n >= 4 ? SideOrNone(LoadU16(p + 2) & 0xF) : -1;
}
int SideOfObject16At0(const uint8_t* p, size_t n) {
    return n >= 2 ? SideRunningObjectId(I16(p, 0)) : -1;
}
int SideOfObject32At0(const uint8_t* p, size_t n) {
    return n >= 4 ? SideRunningObjectId(I32(p, 0)) : -1;
}
int TransferListSide(const uint8_t* p, size_t n) {
    if (n < 3) return -1;
    // Only the host hands buildings to every machine at once (a side out of the game leaves its
    // buildings to the neutral side); a side's own conversion asks the host.
    if (p[2] != 0) return Sides - 1;
    return SideOrNone(p[0]);
}
int WorkCompleteSide(const uint8_t* p, size_t n) {
    if (n < 6) return -1;
    const int side = I16(p, 4);
    return IsSide(side) && SideOfId(I32(p, 0)) == side ? side : -1;
}
int EmbarkSide(const uint8_t* p, size_t n) {
    if (n < 6) return -1;
    const int side = p[2];
    // The unit is the side's own; the transport is its own or an ally's, named with its owner.
    if (!IsSide(side) || SideOfId(LoadU16(p)) != side) return -1;
    const int carrier = SideOfId(LoadU16(p + 3));
    return carrier == p[5] && IsSide(carrier) && AlliedOrSame(side, carrier) ? side : -1;
}
int YieldStocksSide(const uint8_t* p, size_t n) {
    if (n < 17) return -1;
    const int side = SideOrNone(p[0]);
    if (side < 0) return -1;
    // The host sends the stocks of every side it runs under its own side's number; a player's
    // machine only its own buildings'.
    const auto computer = GetMessagesState().hooks.isSideComputer;
    int runner = side;
    for (int i = 0; i < 4; ++i) {
        const int16_t id = I16(p, 1 + 2 * i);
        if (id == -1) continue;
        const int owner = SideOfId(id);
        if (owner == side) continue;
        const bool hostRuns = owner == Sides - 1 || (computer != nullptr && computer(owner));
        if (!hostRuns) return -1;
        runner = Sides - 1;
    }
    return runner;
}
int SideOfUnitList(const uint8_t* p, size_t n) {
    if (!CheckUnitList(p, n)) return -1;
    const int count = I16(p, 0);
    int side = -1;
    for (int i = 0; i < count; ++i) {
        const int owner = static_cast<int>(LoadU32(p + 66 + 4 * i));
        if (side >= 0 && owner != side) return -1;
        side = owner;
    }
    return side;
}

int BuildRequestSide(const uint8_t* p, size_t n) {
    if (n < 22) return -1;
    const uint32_t word = LoadU32(p + 18);
    const int side = static_cast<int>(word & 7);
    return SideOfId((word >> 16) & 0x3FFF) == side ? SideOrNone(side) : -1;
}
int MorphUnitSide(const uint8_t* p, size_t n) {
    if (n < 5) return -1;
    const int side = p[4] & 0xF;
    return SideOfId(LoadU16(p)) == side ? SideOrNone(side) : -1;
}
int MorphObjectSide(const uint8_t* p, size_t n) {
    if (n < 3) return -1;
    return SideOfId(LoadU16(p)) == p[2] ? SideOrNone(p[2]) : -1;
}
int MorphGroupSide(const uint8_t* p, size_t n) {
    if (n < 65) return -1;
    const int side = p[64] & 7;
    const int count = p[64] >> 3;
    if (count > MorphGroupCapacity || NamesAUnitTwice(p, count)) return -1;
    for (int i = 0; i < count; ++i) {
        if (SideOfId(LoadU16(p + 2 * i)) != side) return -1;
    }
    return side;
}
int RemoveUnitRequestSide(const uint8_t* p, size_t n) {
    if (n < 3) return -1;
    const int side = p[2] & 0xF;
    return SideOfId(LoadU16(p)) == side ? SideOrNone(side) : -1;
}
namespace {
// An item's carrier: a hero is its side's; a pile lies on the ground, the neutral side's.
int CarrierSide(uint8_t place, int64_t carrier) {
    const int side = SideOfId(carrier);
    if (place == 1) return side == Sides - 1 ? NetAnySide : -1;
    return place == 0 && IsPlayerSide(side) ? side : -1;
}
}  // namespace
int CreateItemRequestSide(const uint8_t* p, size_t n) {
    return n >= 33 ? CarrierSide(p[28], LoadU32(p + 29)) : -1;
}
int CreatePileRequestSide(const uint8_t* p, size_t n) {
    return n >= 18 ? SideOrNone(LoadU16(p + 16)) : -1;
}
int StoreItemRequestSide(const uint8_t* p, size_t n) {
    if (n < 184) return -1;
    const int side = CarrierSide(p[172], LoadU32(p + 168));
    // Storing into a hero's block names that side as well.
    if (p[172] == 0 && p[183] != 0 && I16(p, 181) != side) return -1;
    return side;
}
int RemoveItemRequestSide(const uint8_t* p, size_t n) {
    return n >= 5 ? CarrierSide(p[0], LoadU32(p + 1)) : -1;
}
int UpgradeSide(const uint8_t* p, size_t n) {
    if (n < 8) return -1;
    const int side = SideOrNone(LoadU32(p + 4));
    return side >= 0 && SideOfId(I32(p, 0)) == side ? side : -1;
}
int GarrisonSide(const uint8_t* p, size_t n) {
    if (n < 4) return -1;
    const uint32_t word = LoadU32(p);
    const int side = SideOfId(word & 0x3FFF);
    const int tower = SideOfId((word >> 18) & 0x3FFF);
    return side >= 0 && tower >= 0 && AlliedOrSame(side, tower) ? side : -1;
}
int EnterProductionSide(const uint8_t* p, size_t n) {
    if (n < 4) return -1;
    const uint32_t word = LoadU32(p);
    const int side = SideOfId(word & 0x3FFF);
    return side >= 0 && SideOfId((word >> 18) & 0x3FFF) == side ? side : -1;
}
int GarrisonCommandSide(const uint8_t* p, size_t n) {
    if (n < 13) return -1;
    const uint32_t word = LoadU32(p);
    const int side = p[4] & 7;
    const bool release = (word & (1u << 30)) != 0;
    // Releasing names no building (it may have fallen); ordering out names the side's own.
    if (!release && SideOfId(word & 0x3FFF) != side) return -1;
    const int count = (p[4] >> 3) & 7;
    if (count > GarrisonCommandCapacity) return -1;
    for (int i = 0; i < count; ++i) {
        const int unit = SideOfId(LoadU16(p + 5 + 2 * i));
        if (unit < 0 || !AlliedOrSame(side, unit)) return -1;
    }
    return SideOrNone(side);
}

bool IdMinusOneAt0(const uint8_t* p, size_t n) {
    return n >= 4 && I32(p, 0) == -1;
}
bool IdMinusOneAt8(const uint8_t* p, size_t n) {
    return n >= 12 && I32(p, 8) == -1;
}
bool MarkerAt0(const uint8_t* p, size_t n) {
    return n >= 2 && LoadU16(p) == 0xFFFF;
}
bool MarkerAt2(const uint8_t* p, size_t n) {
    return n >= 4 && LoadU16(p + 2) == 0xFFFF;
}
bool MarkerAt3(const uint8_t* p, size_t n) {
    return n >= 5 && LoadU16(p + 3) == 0xFFFF;
}
bool MarkerAt7(const uint8_t* p, size_t n) {
    return n >= 9 && LoadU16(p + 7) == 0xFFFF;
}
bool MarkerAt32(const uint8_t* p, size_t n) {
    return n >= 34 && LoadU16(p + 32) == 0xFFFF;
}
bool MarkerAt33(const uint8_t* p, size_t n) {
    return n >= 35 && LoadU16(p + 33) == 0xFFFF;
}
bool MarkerAt164(const uint8_t* p, size_t n) {
    return n >= 166 && LoadU16(p + 164) == 0xFFFF;
}
bool HostFlagAt3(const uint8_t* p, size_t n) {
    return n >= 4 && p[3] == 1;
}
bool HostDecidesBit5(const uint8_t* p, size_t n) {
    return n >= 3 && (p[2] & 0x20) != 0;
}

bool CheckPlayerLeftSlot(const uint8_t* p, size_t n) {
    return n >= 4 && LoadU32(p) < static_cast<uint32_t>(NetMaxPlayers);
}
bool CheckOwnerWord4(const uint8_t* p, size_t n) {
    return n >= 8 && IsIdOrNone(I32(p, 0)) && IsSide(LoadU32(p + 4));
}
bool CheckTransferList(const uint8_t* p, size_t n) {
    if (n < 19 || !IsSide(p[0]) || p[1] > 8) return false;
    for (int i = 0; i < p[1]; ++i) {
        if (!IsId(I16(p, 3 + 2 * i))) return false;
    }
    return true;
}
bool CheckBuildRequest(const uint8_t* p, size_t n) {
    if (n < 25) return false;
    const uint32_t word = LoadU32(p + 18);
    const uint16_t id = LoadU16(p);
    return IsSide(word & 7) && (id == 0xFFFF || IsId(id)) && IsId((word >> 16) & 0x3FFF) &&
           PricesAtLeastZero(p, 6);
}
bool CheckSide16At0(const uint8_t* p, size_t n) {
    return n >= 2 && IsSide(I16(p, 0));
}
bool CheckBuildingOrder(const uint8_t* p, size_t n) {
    if (n < 20 || !IsSide(I16(p, 4)) || !IsId(I16(p, 0))) return false;
    // A negative amount would add to the stocks it is meant to spend from.
    for (size_t r = 0; r < 4; ++r) {
        if (I16(p, 12 + 2 * r) < 0) return false;
    }
    return true;
}
bool CheckTwoObjectIds14(const uint8_t* p, size_t n) {
    if (n < 4) return false;
    const uint32_t word = LoadU32(p);
    return IsId(word & 0x3FFF) && IsId((word >> 18) & 0x3FFF);
}
bool CheckObjectId32At0(const uint8_t* p, size_t n) {
    return n >= 4 && IsId(I32(p, 0));
}
bool CheckUnknownObject(const uint8_t* p, size_t n) {
    // The flag asks for the object's whole record (1) or only its death or owner (0).
    return n >= 5 && IsId(I32(p, 0)) && p[4] <= 1;
}
bool CheckObjectId16At0(const uint8_t* p, size_t n) {
    return n >= 2 && IsId(I16(p, 0));
}
bool CheckOwnerChange(const uint8_t* p, size_t n) {
    return n >= 6 && IsId(I32(p, 0)) && IsSide(LoadU16(p + 4));
}
bool CheckCreateItem(const uint8_t* p, size_t n) {
    if (n < 41) return false;
    const uint8_t place = p[28];
    const uint16_t slot = LoadU16(p + 35);
    if (place == 0) return slot < HeroItemSlots;
    return place == 1 && slot < PileItemSlots;
}
bool CheckCreatePile(const uint8_t* p, size_t n) {
    return n >= 30 && IsIdOrNone(I32(p, 8)) && IsSide(LoadU16(p + 16));
}
bool CheckStoreItem(const uint8_t* p, size_t n) {
    if (n < 184) return false;
    const uint8_t place = p[172];
    const int16_t slot = I16(p, 166);
    if (place == 0) return slot >= 0 && slot < HeroItemSlots && IsPlayerSide(I16(p, 181));
    return place == 1 && slot >= 0 && slot < PileItemSlots;
}
bool CheckRemoveItem(const uint8_t* p, size_t n) {
    if (n < 11) return false;
    const uint8_t place = p[0];
    const int16_t slot = I16(p, 5);
    if (place == 0) return slot >= 0 && slot < HeroItemSlots;
    return place == 1 && slot >= 0 && slot < PileItemSlots;
}
bool CheckSideResult(const uint8_t* p, size_t n) {
    return n >= 3 && IsPlayerSide(I16(p, 0)) && p[2] <= 1;
}
bool CheckPlayerAt2(const uint8_t* p, size_t n) {
    return n >= 4 && IsSide(I16(p, 2));
}
bool CheckPlayerAt9(const uint8_t* p, size_t n) {
    return n >= 11 && IsSide(I16(p, 9));
}
bool CheckPlayerAt12(const uint8_t* p, size_t n) {
    return n >= 14 && IsSide(LoadU16(p + 12));
}
bool CheckRevealArea(const uint8_t* p, size_t n) {
    return CheckPlayerAt12(p, n) && I32(p, 8) >= 6 && I32(p, 8) <= 30;
}
bool CheckPlayerAt43(const uint8_t* p, size_t n) {
    return n >= 45 && IsSide(I16(p, 43));
}
bool CheckEventDialog(const uint8_t* p, size_t n) {
    // The slot and event that answer a reply, -1 when the message asks for none.
    const int32_t slot = n >= 45 ? I32(p, 1) : 0;
    const int32_t event = n >= 45 ? I32(p, 5) : 0;
    return CheckPlayerAt43(p, n) && slot >= -1 && slot <= 3 && event >= -1 && event < MaxEvents;
}
bool CheckFeatureIndex(const uint8_t* p, size_t n) {
    if (n < 2) return false;
    const size_t index = LoadU16(p);
    const auto featureTypeCount = GetNetWorldQueries().featureTypeCount;
    return featureTypeCount != nullptr && index < featureTypeCount();
}
bool CheckEventIndex32(const uint8_t* p, size_t n) {
    return n >= 4 && LoadU32(p) < static_cast<uint32_t>(MaxEvents);
}
bool CheckEventIndex16At4(const uint8_t* p, size_t n) {
    if (n < 6) return false;
    const int16_t index = I16(p, 4);
    return index >= -1 && index < MaxEvents;
}
bool CheckMorphUnit(const uint8_t* p, size_t n) {
    return n >= 19 && IsId(LoadU16(p)) && IsIdOrNone(I16(p, 2)) && IsSide(p[4] & 0xF) &&
           PricesAtLeastZero(p, 11);
}
bool CheckMorphObject(const uint8_t* p, size_t n) {
    return n >= 19 && IsId(LoadU16(p)) && IsSide(p[2]) && IsIdOrNone(I16(p, 3)) &&
           PricesAtLeastZero(p, 11);
}
bool CheckMorphGroup(const uint8_t* p, size_t n) {
    if (n < 109) return false;
    const int count = p[64] >> 3;
    if (count > MorphGroupCapacity || !IsSide(p[64] & 7) || !PricesAtLeastZero(p, 101)) {
        return false;
    }
    if (NamesAUnitTwice(p, count)) return false;
    const bool request = LoadU16(p + 32) == 0xFFFF;
    for (int i = 0; i < count; ++i) {
        if (!IsId(LoadU16(p + 2 * i))) return false;
        if (!request && !IsIdOrNone(I16(p, 32 + 2 * i))) return false;
    }
    return true;
}
bool CheckSpawnEffect(const uint8_t* p, size_t n) {
    if (n < 321) return false;
    const int records = p[4];
    const int targets = p[5];
    if (p[3] > 1 || records > 2 || targets > EffectTargetCapacity) return false;
    // The spell number is the kind of the effect records; 255 marks an ability's.
    if (p[6] > LastSpellNumber && p[6] != 255) return false;
    if (LoadU16(p + 149) > LastEffectKind) return false;
    if (LoadU16(p) != 0xFFFF && (!IsId(LoadU16(p)) || !IsSide(p[2]))) return false;
    for (int i = 0; i < targets; ++i) {
        if (!IsSide(p[13 + i])) return false;
    }
    // Kind 26 turns its targets into the unit of entry A of a table of 20.
    const int16_t kind = I16(p, 149);
    const int16_t a = I16(p, 153);
    return kind != 26 || (a >= 0 && a < MorphCodeTableSize);
}
int SpawnEffectRequestSide(const uint8_t* p, size_t n) {
    if (n < 151 || p[3] != 1) return -1;
    const int side = SideOrNone(p[2]);
    // A sacrifice names no caster: it acts for the side that asks, and the host weighs the units
    // it gives up in its own world. No other request comes without a caster.
    if (LoadU16(p) == 0xFFFF) return I16(p, 149) == SacrificeKind ? side : -1;
    // The caster is a live object of the side that asks: a request names no one else's.
    return side >= 0 && LiveOwnerOfId(LoadU16(p)) == side ? side : -1;
}
bool CheckSpellCast(const uint8_t* p, size_t n) {
    if (n < 28) return false;
    const int side = LoadU16(p + 2);
    const uint32_t caster = LoadU32(p + 4);
    const int16_t power = I16(p, 8);
    const uint16_t action = LoadU16(p + 10);
    if (LoadU16(p) > LastSpellNumber || power < -1 || power > 3) return false;
    if (action != 0xFFFF && (action < 7 || action > 12)) return false;
    // The caster must be an object of the side that casts.
    return IsSide(side) && IsId(caster) && SideRunningObjectId(caster) == side;
}
bool CheckOwnerByte2(const uint8_t* p, size_t n) {
    if (n < 3 || !IsSide(p[2])) return false;
    // 519 names its carrier's owner too.
    return n < 6 || IsSide(p[5]);
}
bool CheckPlaceBuilding(const uint8_t* p, size_t n) {
    return n >= 16 && IsIdOrNone(I32(p, 0)) && IsSide(LoadU32(p + 4));
}
bool CheckUnitHitPoints(const uint8_t* p, size_t n) {
    return n >= 4 && IsId(LoadU16(p)) && IsSide(LoadU16(p + 2) & 0xF);
}
bool CheckRemoveUnit(const uint8_t* p, size_t n) {
    return n >= 3 && IsId(LoadU16(p)) && IsSide(p[2] & 0xF);
}
bool CheckOwnerWord2(const uint8_t* p, size_t n) {
    return n >= 6 && IsId(LoadU16(p)) && IsSide(LoadU32(p + 2));
}
bool CheckPlayerIndex(const uint8_t* p, size_t n) {
    return n >= 2 && LoadU16(p) < static_cast<uint16_t>(NetMaxPlayers);
}
bool CheckUnitList(const uint8_t* p, size_t n) {
    if (n < 194) return false;
    const int count = I16(p, 0);
    if (count < 0 || count > UnitListCapacity) return false;
    for (int i = 0; i < count; ++i) {
        if (!IsId(LoadU16(p + 2 + 2 * i)) || !IsSide(LoadU32(p + 66 + 4 * i))) return false;
    }
    // Petrification and crystallisation name the side that gains the stone or crystal.
    return n < 200 || IsSide(I16(p, 194));
}
bool CheckTimedCondition(const uint8_t* p, size_t n) {
    return CheckUnitList(p, n) && n >= 195 && p[194] <= 2;
}
bool CheckLocationOrder(const uint8_t* p, size_t n) {
    if (n < 33 || !IsSide(p[2])) return false;
    const int count = I16(p, 3);
    if (count < 0 || count > CarrierCapacity) return false;
    for (int i = 0; i < count; ++i) {
        if (!IsId(LoadU16(p + 5 + 2 * i)) || !IsSide(p[21 + i])) return false;
    }
    return true;
}
bool CheckDisembark(const uint8_t* p, size_t n) {
    return n >= 10 && IsSide(p[2]) && IsSide(p[5]) && IsId(LoadU16(p)) && IsId(LoadU16(p + 3));
}
bool CheckGarrisonCommand(const uint8_t* p, size_t n) {
    if (n < 13) return false;
    const int count = (p[4] >> 3) & 7;
    if (count > GarrisonCommandCapacity || !IsSide(p[4] & 7)) return false;
    for (int i = 0; i < count; ++i) {
        if (!IsId(LoadU16(p + 5 + 2 * i))) return false;
    }
    return IsId(LoadU32(p) & 0x3FFF);
}
bool CheckUngarrison(const uint8_t* p, size_t n) {
    if (n < 6) return false;
    const uint32_t word = LoadU32(p);
    return IsId(word & 0x3FFF) && IsSide((word >> 14) & 7) && IsId((word >> 17) & 0x3FFF);
}
bool CheckYieldStocks(const uint8_t* p, size_t n) {
    // The neutral side's stocks come from the host as well.
    if (n < 17 || !IsSide(p[0])) return false;
    for (int i = 0; i < 4; ++i) {
        if (!IsIdOrNone(I16(p, 1 + 2 * i))) return false;
    }
    return true;
}
bool CheckResourceGift(const uint8_t* p, size_t n) {
    // The resource row 0-3, an amount the gift dialog can give (never a loss), a player's side.
    return n >= 6 && LoadU16(p) <= 3 && I16(p, 2) > 0 && I16(p, 2) <= LargestGift &&
           IsPlayerSide(I16(p, 4));
}
bool GiftFromSendersSide(int senderSlot, int, const uint8_t* p, size_t n) {
    const auto sideOf = GetMessagesState().hooks.sideOfPlayerIndex;
    const int giver = senderSlot >= 0 && sideOf != nullptr ? sideOf(senderSlot) : -1;
    return n >= 6 && IsPlayerSide(giver) && I16(p, 4) != giver;
}
bool SideResultFromSender(int senderSlot, int hostSlot, const uint8_t* p, size_t n) {
    if (n < 3) return false;
    // The events that decide victory and defeat run on the host.
    if (senderSlot == hostSlot) return true;
    const auto sideOf = GetMessagesState().hooks.sideOfPlayerIndex;
    const int side = I16(p, 0);
    if (senderSlot < 0 || sideOf == nullptr || sideOf(senderSlot) != side) return false;
    // A side may give itself up.
    if (p[2] == 0) return true;
    // Its victory counts only when every side outside its alliances is out here as well.
    for (int other = 0; other < Sides - 1; ++other) {
        if (other == side || AlliedOrSame(side, other)) continue;
        if (NetIsSidePresent(other) && !NetIsSideOut(other)) return false;
    }
    return true;
}
namespace {
// The open question of a side's event dialog for an event's action slot; null when none.
std::array<int32_t, 4>* FindEventQuestion(int side, int32_t event, int32_t slot) {
    for (auto& q : GetMessagesState().eventQuestions) {
        if (q[0] == side && q[1] == event && q[2] == slot) return &q;
    }
    return nullptr;
}
}  // namespace
bool AnswersAHostsQuestion(int senderSlot, int, const uint8_t* p, size_t n) {
    const auto sideOf = GetMessagesState().hooks.sideOfPlayerIndex;
    if (n < 8 || senderSlot < 0 || sideOf == nullptr) return false;
    const int side = sideOf(senderSlot);
    if (!IsPlayerSide(side)) return false;
    const auto* question = FindEventQuestion(side, I32(p, 0), I32(p, 4));
    return question != nullptr && (*question)[3] != 0;
}
void NoteEventQuestion(int side, int32_t event, int32_t slot, bool fromHost) {
    if (!IsPlayerSide(side) || event < 0 || event >= MaxEvents || slot < 0 ||
        slot >= EventActionSlots) {
        return;
    }
    if (auto* q = FindEventQuestion(side, event, slot)) {
        (*q)[3] = (*q)[3] != 0 || fromHost ? 1 : 0;
        return;
    }
    // One question per side, event and slot: the list never outgrows the events' slots.
    GetMessagesState().eventQuestions.push_back({side, event, slot, fromHost ? 1 : 0});
}
bool TakeEventAnswer(int side, int32_t event, int32_t slot, bool fromAnotherMachine) {
    auto& questions = GetMessagesState().eventQuestions;
    auto* q = FindEventQuestion(side, event, slot);
    if (q == nullptr || (fromAnotherMachine && (*q)[3] == 0)) return false;
    questions.erase(questions.begin() + (q - questions.data()));
    return true;
}
bool CheckPileVisibility(const uint8_t* p, size_t n) {
    return n >= 7 && p[0] <= 1 && IsPileId(I32(p, 1));
}
bool CheckPileValue(const uint8_t* p, size_t n) {
    // The value marks a pile whose offer was taken (1) or given back (0).
    return n >= 5 && p[0] <= 1 && IsPileId(I32(p, 1));
}
bool CheckPileCount(const uint8_t* p, size_t n) {
    return n >= 6 && IsPileId(I32(p, 0)) && I16(p, 4) >= 0;
}
bool CheckEventFlagReply(const uint8_t* p, size_t n) {
    if (n < 8) return false;
    const int32_t event = I32(p, 0);
    const int32_t slot = I32(p, 4);
    return event >= 0 && event < MaxEvents && slot >= 0 && slot < EventActionSlots;
}
bool CheckStoneOrCrystalKill(const uint8_t* p, size_t n) {
    if (n < 200 || !CheckUnitList(p, n) || I16(p, 0) != 1) return false;
    const int gainer = I16(p, 194);
    const int owner = static_cast<int>(LoadU32(p + 66));
    const int16_t amount = I16(p, 198);
    // One unit that this hit killed: listed with its own side, never the gainer's own (a side
    // does not turn its own units to stone for their worth), and the worth of one unit.
    return IsSide(gainer) && SideOfId(LoadU16(p + 2)) == owner && owner != gainer && amount >= 0 &&
           amount <= StoneOrCrystalOfAKill;
}
bool CheckAILevel(const uint8_t* p, size_t n) {
    return n >= 4 && IsSide(LoadU16(p)) && LoadU16(p + 2) <= 7;
}

}  // namespace net_rules
