/*
 * Keeps the local player's retinue choices beside those received from other sides. Local choices
 * leave packed through GetArmyPurchaseEntry, while received ones are stored already packed, per
 * side. Saving writes a whole chunk with its header, but loading expects the header to have been
 * read already.
 */
#include "heroes/retinue/retinue_state.h"

#include <vector>

#include "heroes/heroes_state.h"
#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

RetinueState& GetRetinueState() {
    return GetHeroesState().retinue;
}

// Offered types, point totals and the choices received from other sides are left as they are. The
// loading flag also keeps its value.
void ResetRetinueState() {
    RetinueState& s = GetRetinueState();
    const uint8_t loading = s.loadingSavedGame;
    s.selection.fill(0);
    s.purchase.bought.fill(0);
    s.purchase.extraCount = 0;
    s.purchase.extraShown = 0;
    s.purchase.extraBought.fill(0);
    s.purchase.extraType.fill(-1);
    for (UnitRecord& r : GetHeroesState().collectedUnits) {
        r.SetI16(unit_record::Rank, 0);
        tess::bytes::StoreU32(&r.bytes[unit_record::Experience], 0);
        r.SetI16(unit_record::ArmyTypeIndex, -1);
        r.SetI16(unit_record::Owner, -1);
        r.SetU8(unit_record::HeroFlag, 0);
        r.SetI16(unit_record::HitPoints, 0);
        r.SetU8(62, 0);  // the first state byte after the name
        r.SetU8(unit_record::CustomValues, 0);
    }
    s.loadingSavedGame = loading;
}

uint8_t GetRetinueSelectionFlag(int i) {
    return i >= 0 && i < 8 ? GetRetinueState().selection[static_cast<size_t>(i)] : 0;
}

uint32_t GetArmyPurchaseEntry(int i) {
    const ArmyPurchase& p = GetRetinueState().purchase;
    int32_t type = -1, count = 0;
    // Only rows 0 to 6 can be asked for, although the arrays and the saved chunk have eight. Index
    // 7 is therefore the first extra offer, not row 7.
    if (i >= 0 && i < 7) {
        type = p.offeredType[static_cast<size_t>(i)];
        count = p.bought[static_cast<size_t>(i)];
    } else if (i >= 7 && i < ArmyPurchaseEntries && i - 7 < p.extraCount) {
        type = p.extraType[static_cast<size_t>(i - 7)];
        count = p.extraBought[static_cast<size_t>(i - 7)];
    }
    // Type 5 with count 2 packs to 0x00050002, and no offer to 0xFFFF0000. The 16-bit cast of the
    // count keeps a negative one from spilling into the type's half.
    return (static_cast<uint32_t>(static_cast<uint16_t>(type)) << 16) |
           static_cast<uint16_t>(count);
}

void StoreRemoteRetinueSelection(const uint8_t selection[8], int side) {
    if (side < 0 || side >= 7) return;
    for (int i = 0; i < 8; ++i) GetRetinueState().remoteSelection[side][i] = selection[i];
}

void StoreRemoteArmyPurchase(const uint32_t entries[ArmyPurchaseEntries], int side) {
    if (side < 0 || side >= 7) return;
    for (int i = 0; i < ArmyPurchaseEntries; ++i) {
        GetRetinueState().remotePurchase[side][i] = entries[i];
    }
}

bool SaveRetinue(SavedGameStream& stream) {
    const RetinueState& s = GetRetinueState();
    ByteWriter w;
    w.U32(tess::bytes::FourCC("SREC"));
    // The size includes the 8 header bytes: 8 + 32 + 32 + 8 = 80.
    w.U32(RetinueChunkSize);
    for (int32_t v : s.purchase.bought) w.I32(v);
    for (int32_t v : s.purchase.offeredType) w.I32(v);
    w.Bytes(s.selection.data(), s.selection.size());
    return stream.Write(w.Buffer().data(), w.Size());
}

bool LoadRetinue(SavedGameStream& stream) {
    std::vector<uint8_t> body(RetinueChunkBody);
    // The whole body is read before any state changes, so a stream that is too short leaves the
    // current choices intact.
    if (!stream.Read(body.data(), body.size())) return false;
    ByteReader r(body.data(), body.size(), "SREC");
    RetinueState& s = GetRetinueState();
    for (int32_t& v : s.purchase.bought) v = r.I32("bought");
    for (int32_t& v : s.purchase.offeredType) v = r.I32("offered type");
    r.Bytes(s.selection.data(), s.selection.size(), "selection");
    return r.Ok();
}

uint8_t IsLoadingSavedGame() {
    return GetRetinueState().loadingSavedGame;
}

void SetLoadingSavedGame(uint8_t loading) {
    GetRetinueState().loadingSavedGame = loading;
}
