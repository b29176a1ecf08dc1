/*
 * Turns a unit into the fixed-size body of an SDAA chunk and back, and carries a short status
 * record between machines. WriteUnitBody and LoadUnitChunk go through the same fields in the same
 * order, so a change to one needs the same change in the other. The loader makes its checks before
 * it writes to the unit. On the network side SendUnitStatus packs the record, HandleUnitNetState
 * decides whether to accept it and ApplyUnitNetState stores it; InstallUnitNetState has to
 * register the handler first.
 */
#include "world/units/unit_save.h"

#include <cstring>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/saved_game_stream.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sprites/map_sprite.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

namespace {

// The disease and poison block: 16 bytes at body offset 88 and at the start of the net state.
void WriteSicknessBlock(const Unit& u, ByteWriter& w) {
    w.U8(u.diseaseTicks);
    w.U8(u.diseasePenalty);
    w.U8(u.diseased);
    w.U8(u.immuneToDisease);
    w.U32(u.diseaseEnd);
    w.U8(u.poisoned);
    w.U8(u.immuneToPoison);
    // Two unused bytes put poisonEnd at offset 12 and bring the block to 16 bytes;
    // ReadSicknessBlock skips the same two.
    w.Zeros(2);
    w.U32(u.poisonEnd);
}

// Holds the decoded values apart from the unit, so that ApplyUnitNetState can call the status
// setters before the exact numbers are stored.
struct SicknessBlock {
    uint8_t ticks, penalty, diseased, immuneDisease;
    uint32_t diseaseEnd;
    uint8_t poisoned, immunePoison;
    uint32_t poisonEnd;
};
SicknessBlock ReadSicknessBlock(ByteReader& r) {
    SicknessBlock b{};
    b.ticks = r.U8("disease ticks");
    b.penalty = r.U8("disease penalty");
    b.diseased = r.U8("diseased");
    b.immuneDisease = r.U8("immune to disease");
    b.diseaseEnd = r.U32("disease end");
    b.poisoned = r.U8("poisoned");
    b.immunePoison = r.U8("immune to poison");
    r.Skip(2, "reserved");
    b.poisonEnd = r.U32("poison end");
    return b;
}
// Plain stores that tell nobody of the change; a caller that needs the effects of falling ill or
// recovering must call SetPoisoned and SetDiseased itself.
void ApplySicknessBlock(Unit& u, const SicknessBlock& b) {
    u.diseaseTicks = b.ticks;
    u.diseasePenalty = b.penalty;
    u.diseased = b.diseased;
    u.immuneToDisease = b.immuneDisease;
    u.diseaseEnd = b.diseaseEnd;
    u.poisoned = b.poisoned;
    u.immuneToPoison = b.immunePoison;
    u.poisonEnd = b.poisonEnd;
}

// ReadRemoteStateSlot relies on this list, so a new slot kind has to be added here or saved games
// that hold it will be refused.
bool KnownSlotKind(uint8_t kind) {
    return kind == RemoteSlotEmpty || kind == RemoteSlotMove || kind == RemoteSlotPlaceAndAct ||
           kind == RemoteSlotThirdAction;
}

// A held unit stops at once: no acknowledgement, no orders, no remembered target.
void StopHeldUnit(Unit* unit) {
    AckStop(unit);
    // The running order is finished while it is still in the list; after the clearing there would
    // be no head to finish.
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    unit->path = nullptr;
    // A dead unit keeps its state, as setting it to idle would bring it back to life.
    if (!unit->IsDead()) unit->state = ObjectStateIdle;
    unit->autoTargetOwner = -1;
    unit->autoTargetId = -1;
    unit->autoTargetSearch = 0;
    unit->retarget = 0;
}

// Accepts -1 and 0 to 13999, so -2 and 14000 are refused.
bool ValidCarriedId(int16_t id) {
    return id == -1 || (id >= 0 && id < int16_t{14000});
}

// The machine that may tell others about a unit: the host, or the machine that runs its side.
bool MaySendStatusOf(const Unit* unit, int senderSlot) {
    MessagesState& state = GetMessagesState();
    const NetSession* session = state.session.get();
    // The host may speak for any unit, including those of computer sides, which the test below
    // turns away.
    if (session != nullptr && senderSlot == session->GetHostSlot()) return true;
    // The owner's range is tested before the hooks are asked, so they are not called with a side
    // outside 0 to 5.
    return unit->owner >= 0 && unit->owner < 6 && !state.hooks.isSideComputer(unit->owner) &&
           state.hooks.playerIndexOfSide(unit->owner) == senderSlot;
}
}  // namespace

void WriteRemoteStateSlot(const RemoteStateSlot& slot, uint8_t out[RemoteStateSlotSize]) {
    // Bytes 1, 8, 9, 20, 21 and 25 belong to no field; clearing the slot first keeps them 0
    // instead of leaving stray memory in the saved game.
    std::memset(out, 0, RemoteStateSlotSize);
    out[0] = slot.kind;
    tess::bytes::StoreU16(out + 2, static_cast<uint16_t>(slot.damage));
    tess::bytes::StoreU16(out + 4, slot.missileKind);
    tess::bytes::StoreU16(out + 6, static_cast<uint16_t>(slot.range));
    tess::bytes::StoreU16(out + 10, static_cast<uint16_t>(slot.targetId));
    tess::bytes::StoreU16(out + 12, static_cast<uint16_t>(slot.targetSide));
    // The target's position lies behind the speed byte, at 26 and 28, so the offsets here do not
    // rise line by line.
    tess::bytes::StoreU16(out + 26, static_cast<uint16_t>(slot.targetX));
    tess::bytes::StoreU16(out + 28, static_cast<uint16_t>(slot.targetY));
    tess::bytes::StoreU16(out + 14, static_cast<uint16_t>(slot.x));
    tess::bytes::StoreU16(out + 16, static_cast<uint16_t>(slot.y));
    tess::bytes::StoreU16(out + 18, slot.value);
    tess::bytes::StoreU16(out + 22, static_cast<uint16_t>(slot.facing));
    out[24] = slot.speed;
}

bool ReadRemoteStateSlot(const uint8_t* in, RemoteStateSlot& slot) {
    // The kind is checked before anything is stored, so a refused slot leaves the caller's
    // structure as it was.
    if (!KnownSlotKind(in[0])) return false;
    slot.kind = in[0];
    slot.damage = static_cast<int16_t>(tess::bytes::LoadU16(in + 2));
    slot.missileKind = tess::bytes::LoadU16(in + 4);
    slot.range = static_cast<int16_t>(tess::bytes::LoadU16(in + 6));
    slot.targetId = static_cast<int16_t>(tess::bytes::LoadU16(in + 10));
    slot.targetSide = static_cast<int16_t>(tess::bytes::LoadU16(in + 12));
    slot.targetX = static_cast<int16_t>(tess::bytes::LoadU16(in + 26));
    slot.targetY = static_cast<int16_t>(tess::bytes::LoadU16(in + 28));
    slot.x = static_cast<int16_t>(tess::bytes::LoadU16(in + 14));
    slot.y = static_cast<int16_t>(tess::bytes::LoadU16(in + 16));
    slot.value = tess::bytes::LoadU16(in + 18);
    // The mask brings the facing into 0 to 7 whatever was stored: 9 becomes 1 and 0xFFFF becomes
    // 7.
    slot.facing = static_cast<int16_t>(tess::bytes::LoadU16(in + 22) & 7);
    slot.speed = in[24];
    return true;
}

// Fields are written one after another with no offsets in the code; the numbers in the trailing
// comments are where each field must land. The loader seeks straight to some of them, such as the
// state at 6, the carried ids at 300 and the script index at 330, so a field inserted in the
// middle would shift them all.
void WriteUnitBody(const Unit& u, uint8_t out[UnitChunkBodySize]) {
    ByteWriter w;
    w.U32(u.id);
    w.U8(u.selected);
    w.Zeros(1);
    w.U16(u.state);
    w.I16(u.waitCounter);
    w.U8(u.waiting);
    w.U8(u.inside);
    w.Zeros(2);
    // A unit without a script has -1 here, which goes out as 0xFFFF; the loader turns numbers
    // outside the library back into -1.
    w.U16(static_cast<uint16_t>(u.aiScript));
    w.Zeros(16);
    w.U16(u.pendingHitPoints);
    w.Zeros(2);
    w.I32(u.nextRegenerationTick);
    w.U8(u.actionRunning);  // 40
    w.Zeros(1);
    w.U16(u.actionValue);
    w.U32(u.actionEnd);
    w.U32(u.actionStart);
    w.U8(u.casting);  // 52
    w.U8(u.castPending);
    w.I16(u.spellNumber);
    w.I16(u.spellPower);
    w.Zeros(2);
    for (uint32_t p : u.spellParameters) w.U32(p);  // 60
    w.I32(u.nextManaTick);                          // 76
    w.U8(u.leadershipSelector);                     // 80
    w.U8(u.leadershipByte);
    w.U16(u.leaderValue);
    w.U8(u.statusCountdown);  // 84
    w.U8(u.leadershipCountdown);
    w.Zeros(2);
    WriteSicknessBlock(u, w);  // 88
    w.Zeros(4);
    w.U32(u.flags);  // 108
    w.U8(u.questVisited);
    w.U8(u.retinue);
    w.U16(u.retinueSlot);
    w.U8(u.holdAbility);  // 116
    w.U8(u.transformActive);
    w.U8(u.transformKind);
    w.Zeros(1);
    w.U16(u.transformDamage);  // 120
    w.U16(u.transformScript);
    w.U32(u.transformNextDamage);  // 124
    w.U32(u.transformPeriod);
    w.U32(u.transformEnd);
    // An owner of -1 is stored as 255, and the loader's cast through int8_t makes it -1 again.
    w.U8(static_cast<uint8_t>(u.autoTargetOwner));  // 136
    w.Zeros(3);
    w.I32(u.autoTargetId);  // 140
    w.U8(u.autoTargetSearch);
    w.U8(u.formationArrived);
    w.U16(u.reach);
    w.U32(u.retarget);   // 148
    w.U8(u.speedBonus);  // 152
    w.U8(u.speedBonusAmount);
    w.U8(u.buffResistance);
    w.U8(u.buffResistanceValue);
    w.U32(u.speedBonusEnd);  // 156
    w.U32(u.lifetimeEnd);    // 160
    w.U8(u.illusion);        // 164
    w.U8(u.secondMark);
    w.Zeros(2);
    w.U32(u.secondMarkEnd);  // 168
    w.U8(u.wardActive);      // 172
    w.U8(u.wardAbility);
    w.U8(u.wardRequest);
    w.Zeros(1);
    w.U32(u.wardEnd);  // 176
    w.Zeros(4);
    w.U8(u.abilityMark);  // 184
    w.Zeros(1);
    w.U16(u.impactSoundKind);  // 186
    w.I16(u.mana);
    w.I16(u.maxMana);
    w.U16(u.threatValue);  // 192
    w.U8(u.remoteMoving);
    w.U8(u.ownPortrait);
    w.U8(u.aboard);  // 196
    w.U8(u.garrisoned);
    w.Zeros(2);
    w.U32(u.armyWordPair);  // 200
    w.U32(u.lastCowTime);
    w.U8(u.spareByte);  // 208
    w.U8(u.orderStartByte);
    w.U16(u.spareWord);
    uint8_t slot[RemoteStateSlotSize];
    // The slots take 30 bytes each: the current one starts at 212 and the pending one at 242,
    // which puts the stamps at 272.
    WriteRemoteStateSlot(u.remoteCurrent, slot);  // 212
    w.Bytes(slot, sizeof slot);
    WriteRemoteStateSlot(u.remotePending, slot);
    w.Bytes(slot, sizeof slot);
    // The stamps lie in the order first, third, second. The loader skips all twelve bytes, so they
    // only have to keep their place.
    w.U32(u.syncStamp);  // 272
    w.U32(u.syncStamp3);
    w.U32(u.syncStamp2);
    for (uint32_t id : u.combineGroup) w.U32(id);  // 284
    for (int16_t id : u.carriedIds) w.I16(id);     // 300
    w.U8(u.aiWish);                                // 316
    w.Zeros(1);
    w.I16(u.carriedCount);  // 318
    w.I32(u.rememberedTargetId);
    w.I16(u.rememberedTargetSide);
    w.U16(u.rememberedX);  // 326
    w.U16(u.rememberedY);
    w.I32(u.aiScriptIndex);  // 330
    for (uint32_t v : u.aiScriptValues) w.U32(v);
    w.U16(u.aiScriptWord);
    // Copies exactly UnitChunkBodySize bytes, so the fields above must add up to that size: with
    // more the tail would be cut off, with fewer the copy would run past the writer's buffer.
    std::memcpy(out, w.Buffer().data(), UnitChunkBodySize);
}

// The pieces follow in a fixed order: tag and size, body, spell effects, orders. A failed write
// returns false at once and leaves what was already written in the stream, so the caller has to
// treat the whole save as failed.
bool SaveUnitChunk(const Unit& unit, SavedGameStream& stream) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, FourCC("SDAA"));
    tess::bytes::StoreU32(header + 4, static_cast<uint32_t>(UnitChunkSize));
    if (!stream.Write(header, sizeof header)) return false;
    uint8_t body[UnitChunkBodySize];
    WriteUnitBody(unit, body);
    if (!stream.Write(body, sizeof body)) return false;
    // The unit's spell effects come between body and orders.
    if (!SaveEffectChunks(unit, stream)) return false;
    return SaveOrderList(unit.orders, stream);
}

bool Unit::SaveChunk(SavedGameStream& stream) {
    return SaveUnitChunk(*this, stream);
}

// Loads the body only; the effects and orders that SaveUnitChunk writes after it are not read
// here. On failure the reason goes to error, if one is given, and the unit is unchanged.
bool LoadUnitChunk(Unit* unit, const uint8_t* body, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "SDAA: " + why;
        return false;
    };
    if (unit == nullptr || body == nullptr) return fail("no unit or body");
    if (size != UnitChunkBodySize) {
        return fail("body of " + std::to_string(size) + " bytes, not " +
                    std::to_string(UnitChunkBodySize));
    }
    // First everything that could be out of range, before the unit is touched.
    ByteReader check(body, size, "SDAA");
    // A reader of its own jumps between the fields to be checked, so the main reader below can
    // still start at byte 0.
    check.Seek(6, "state");
    const uint16_t state = check.U16("state");
    if (state != ObjectStateIdle && state != ObjectStateBusy && state != ObjectStateDead &&
        state != ObjectStateNewBuilding) {
        return fail("field 'state' at offset 6: " + std::to_string(state));
    }
    check.Seek(300, "carried ids");
    for (int i = 0; i < 8; ++i) {
        const int16_t id = check.I16("carried id");
        if (!ValidCarriedId(id)) {
            // The offset in the message is worked out from the index: the fourth id, i = 3, is
            // reported at 306.
            return fail("field 'carried id' at offset " + std::to_string(300 + 2 * i) + ": " +
                        std::to_string(id));
        }
    }
    check.Seek(318, "carried count");
    const int16_t carried = check.I16("carried count");
    // The body has room for eight carried ids, from 300 to 316, so a larger count would point past
    // the array.
    if (carried < 0 || carried > 8) {
        return fail("field 'carried count' at offset 318: " + std::to_string(carried));
    }
    check.Seek(330, "script index");
    const int32_t script = check.I32("script index");
    // Here -1 is valid, while other values outside the range make the load fail; the script number
    // at offset 14 is treated more gently and becomes -1 instead.
    if (script < -1 || script > MaxUnitAIScriptIndex) {
        return fail("field 'script index' at offset 330: " + std::to_string(script));
    }
    RemoteStateSlot current, pending;
    // The slots are decoded into locals, so a bad kind in the second one cannot leave the unit
    // with only the first replaced.
    if (!ReadRemoteStateSlot(body + 212, current) || !ReadRemoteStateSlot(body + 242, pending)) {
        return fail("remote state slot of an unknown kind");
    }

    // From here on nothing rejects the body. Reads and skips must match WriteUnitBody byte for
    // byte, or the fields after a mismatch would take their neighbours' values.
    Unit& u = *unit;
    ByteReader r(body, size, "SDAA");
    u.id = r.U32("id");
    r.Skip(2, "selected");  // a loaded unit starts unselected
    u.state = r.U16("state");
    u.waitCounter = r.I16("wait counter");
    // Kept aside and stored at the end, next to the step that puts the unit on the registry's
    // waiting list.
    const uint8_t waiting = r.U8("waiting");
    u.inside = r.U8("inside");
    r.Skip(2, "reserved");
    // A number outside the library means no script.
    const uint16_t scriptNumber = r.U16("unit AI script");
    u.aiScript = scriptNumber < MaxUnitAIScriptNumber ? static_cast<int16_t>(scriptNumber) : -1;
    r.Skip(16, "reserved");
    u.pendingHitPoints = r.U16("pending hit points");
    r.Skip(2, "reserved");
    u.nextRegenerationTick = r.I32("next regeneration");
    u.actionRunning = r.U8("timed action");
    r.Skip(1, "reserved");
    u.actionValue = r.U16("timed action value");
    u.actionEnd = r.U32("timed action end");
    u.actionStart = r.U32("timed action start");
    u.casting = r.U8("casting");
    u.castPending = r.U8("cast pending");
    u.spellNumber = r.I16("spell");
    u.spellPower = r.I16("spell power");
    r.Skip(2, "reserved");
    for (uint32_t& p : u.spellParameters) p = r.U32("spell parameter");
    u.nextManaTick = r.I32("next mana tick");
    u.leadershipSelector = r.U8("leadership selector");
    u.leadershipByte = r.U8("leadership byte");
    u.leaderValue = r.U16("leader value");
    u.statusCountdown = r.U8("status countdown");
    u.leadershipCountdown = r.U8("leadership countdown");
    r.Skip(2, "reserved");
    ApplySicknessBlock(u, ReadSicknessBlock(r));
    r.Skip(4, "reserved");
    u.flags = r.U32("flags");
    u.questVisited = r.U8("quest visited");
    u.retinue = r.U8("retinue");
    u.retinueSlot = r.U16("retinue slot");
    u.holdAbility = r.U8("hold ability");
    u.transformActive = r.U8("timed condition");
    u.transformKind = r.U8("timed condition level");
    r.Skip(1, "reserved");
    u.transformDamage = r.U16("timed condition strength");
    u.transformScript = r.U16("script to restore");
    // A script number outside the library becomes 0xFFFF, so that an unknown script is not
    // restored when the condition ends.
    if (u.transformScript >= MaxUnitAIScriptNumber) u.transformScript = 0xFFFF;
    u.transformNextDamage = r.U32("condition next tick");
    u.transformPeriod = r.U32("condition period");
    u.transformEnd = r.U32("condition end");
    u.autoTargetOwner = static_cast<int8_t>(r.U8("auto target owner"));
    r.Skip(3, "reserved");
    u.autoTargetId = r.I32("auto target id");
    u.autoTargetSearch = r.U8("search state");
    u.formationArrived = r.U8("formation arrived");
    u.reach = r.U16("reach");
    u.retarget = r.U32("retarget");
    u.speedBonus = r.U8("stat buff");
    u.speedBonusAmount = r.U8("speed bonus");
    u.buffResistance = r.U8("resistance bonus");
    u.buffResistanceValue = r.U8("resistance value bonus");
    u.speedBonusEnd = r.U32("stat buff end");
    u.lifetimeEnd = r.U32("lifetime end");
    u.illusion = r.U8("illusion");
    u.secondMark = r.U8("timed mark");
    r.Skip(2, "reserved");
    u.secondMarkEnd = r.U32("timed mark end");
    u.wardActive = r.U8("ward active");
    u.wardAbility = r.U8("ward ability");
    u.wardRequest = r.U8("ward request");
    r.Skip(1, "reserved");
    u.wardEnd = r.U32("ward end");
    r.Skip(4, "reserved");
    u.abilityMark = r.U8("ability mark");
    r.Skip(1, "reserved");
    u.impactSoundKind = r.U16("impact sound");
    u.mana = r.I16("mana");
    u.maxMana = r.I16("maximum mana");
    u.threatValue = r.U16("threat");
    u.remoteMoving = r.U8("remote move");
    u.ownPortrait = r.U8("own portrait");
    u.aboard = r.U8("aboard");
    u.garrisoned = r.U8("garrisoned");
    r.Skip(2, "reserved");
    u.armyWordPair = r.U32("army words");
    u.lastCowTime = r.U32("last cow");
    u.spareByte = r.U8("spare byte");
    u.orderStartByte = r.U8("order start");
    u.spareWord = r.U16("spare word");
    // Both slots were decoded during the checks, so the reader only steps over their 60 bytes.
    r.Skip(2 * RemoteStateSlotSize, "remote slots");
    u.remoteCurrent = current;
    u.remotePending = pending;
    r.Skip(12, "stamps");  // every machine's stamps start again from 0
    u.syncStamp = u.syncStamp2 = u.syncStamp3 = 0;
    for (uint32_t& id : u.combineGroup) id = r.U32("combine group");
    for (int16_t& id : u.carriedIds) id = r.I16("carried id");
    u.aiWish = r.U8("AI wish");
    r.Skip(1, "reserved");
    u.carriedCount = r.I16("carried count");
    u.rememberedTargetId = r.I32("remembered target");
    u.rememberedTargetSide = r.I16("remembered side");
    u.rememberedX = r.U16("remembered x");
    u.rememberedY = r.U16("remembered y");
    u.aiScriptIndex = r.I32("script index");
    for (uint32_t& v : u.aiScriptValues) v = r.U32("script value");
    u.aiScriptWord = r.U16("script word");

    u.selected = 0;
    u.waiting = waiting;
    // The waiting list is not part of the body, so a waiting unit has to be entered again. Its
    // action is reset first, which drops any old target, and then set to wait; this happens even
    // when there is no registry.
    if (waiting) {
        if (ObjectRegistry* registry = GetObjectRegistry()) registry->AddWaitingUnit(unit);
        u.action = UnitAction{};
        u.action.type = ActionWait;
    }
    return true;
}

// --- Network state ---------------------------------------------------------------------------

void FillUnitNetState(const Unit& unit, uint8_t out[UnitNetStateSize]) {
    // The record is the 16-byte sickness block, the countdown, one unused byte and the two status
    // bytes, 20 in all, which is why the stamp follows at 26 in the payload.
    ByteWriter w;
    WriteSicknessBlock(unit, w);
    w.U8(unit.statusCountdown);
    w.Zeros(1);
    w.U16(unit.Condition());
    std::memcpy(out, w.Buffer().data(), UnitNetStateSize);
}

void SendUnitStatus(Unit* unit) {
    // The id travels in two bytes, so one outside the object table is not sent; cut short it could
    // name another unit.
    if (unit == nullptr || unit->id >= ObjectIdCount) return;
    uint8_t payload[UnitNetStatePayloadSize];
    tess::bytes::StoreU16(payload, static_cast<uint16_t>(unit->id));
    // The owner is widened with its sign, so -1 goes out as 0xFFFFFFFF and the receiver reads -1
    // again.
    tess::bytes::StoreU32(payload + 2, static_cast<uint32_t>(static_cast<int32_t>(unit->owner)));
    FillUnitNetState(*unit, payload + 6);
    // The sender's clock is the stamp by which ApplyUnitNetState tells newer records from older
    // ones.
    tess::bytes::StoreU32(payload + 26, tess::clock::CurrentClock().NowMs());
    SendNetMessage(0, NetCodeUnitNetState, payload, sizeof payload, DispatchNetMessage, true, false,
                   true);
}

void ApplyUnitNetState(Unit* unit, const uint8_t record[UnitNetStateSize], uint32_t stamp) {
    if (unit == nullptr) return;
    // The signed difference keeps working when the clock wraps: stamp 5 after 0xFFFFFFFB differs
    // by 10 and is accepted, while an equal or older stamp is dropped. A syncStamp2 of 0 means no
    // record has been taken yet, so the first one passes.
    if (unit->syncStamp2 != 0 && static_cast<int32_t>(stamp - unit->syncStamp2) <= 0) return;
    // Held is the one flag, whatever other statuses the unit carries with it.
    const bool wasHeld = (unit->Condition() & StatusHeld) != 0;
    unit->syncStamp2 = stamp;
    ByteReader r(record, UnitNetStateSize, "game message 518");
    const SicknessBlock block = ReadSicknessBlock(r);
    unit->statusCountdown = r.U8("status countdown");
    r.Skip(1, "reserved");
    const uint16_t statusFlags = r.U16("status flags");
    unit->record.SetI16(unit_record::Condition, static_cast<int16_t>(statusFlags));
    // The setters run before the block is stored, so the sender's exact ticks, penalty and end
    // times replace whatever the setters put there.
    unit->SetPoisoned(block.poisoned != 0);
    unit->SetDiseased(block.diseased != 0);
    ApplySicknessBlock(*unit, block);
    // Only the change from free to held stops the unit, and only on the machine that runs it. A
    // repeated record for a unit already held does not clear its orders again.
    if (!wasHeld && (unit->Condition() & StatusHeld) != 0 && IsUnitRunLocally(unit)) {
        // Held: the unit stops what it does and forgets its target.
        StopHeldUnit(unit);
    }
    if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
}

void HandleUnitNetState(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    // A payload that is too short is ignored; a longer one is accepted and its extra bytes are not
    // read.
    if (payload == nullptr || size < UnitNetStatePayloadSize) return;
    const uint16_t id = tess::bytes::LoadU16(payload);
    const int32_t side = static_cast<int32_t>(tess::bytes::LoadU32(payload + 2));
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object =
        registry != nullptr && id < ObjectIdCount ? registry->GetObjectById(id, -1) : nullptr;
    // The side in the message must match the unit's present owner, so a record sent before the
    // unit changed sides is dropped without being counted.
    if (object == nullptr || object->kind != ObjectKindUnitValue || object->owner != side) return;
    Unit* unit = static_cast<Unit*>(object);
    const NetDelivery* delivery = GetMessagesState().delivery;
    // The sender is checked only for messages that came over the network; a record dispatched on
    // this machine goes straight on. A refused one is counted with its reason and changes nothing
    // on the unit.
    if (delivery != nullptr && delivery->fromNetwork &&
        !MaySendStatusOf(unit, delivery->senderSlot)) {
        CountDroppedNetMessage(&NetDropCounters::notAllowed, header.code, delivery->senderSlot,
                               "sender runs neither the game nor the unit's side");
        return;
    }
    ApplyUnitNetState(unit, payload + 6, tess::bytes::LoadU32(payload + 26));
}

void InstallUnitNetState() {
    SetNetCodeHandler(NetCodeUnitNetState, HandleUnitNetState);
}
