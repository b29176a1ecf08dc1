// The fields by which the authority table finds the side a payload names, the markers of
// requests the host decides, and the range checks of the payloads' counts and indices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

namespace net_rules {

// Sides.
int SideInByte0(const uint8_t* p, size_t n);
int SideInByte2(const uint8_t* p, size_t n);
int SideInWord2(const uint8_t* p, size_t n);
int SideInWord4(const uint8_t* p, size_t n);
int SideInLow4Bits2(const uint8_t* p, size_t n);  // 506: bits 0-3 of the 16-bit field at 2
int SideOfObject16At0(const uint8_t* p, size_t n);
int SideOfObject32At0(const uint8_t* p, size_t n);
int SideOfUnitList(const uint8_t* p, size_t n);    // every listed owner, when they agree
int TransferListSide(const uint8_t* p, size_t n);  // 260: the side; "everyone" the host's
int WorkCompleteSide(const uint8_t* p, size_t n);  // 273: the building's own side
int EmbarkSide(const uint8_t* p, size_t n);        // 519: the unit's; the transport its or ally's
int YieldStocksSide(const uint8_t* p, size_t n);   // 531: the buildings' runner

// The side a request acts for, when every object it names is that side's (or, where the game lets
// a side use them, an ally's); -1 otherwise. NetAnySide for what no side owns (item piles).
int BuildRequestSide(const uint8_t* p, size_t n);       // 270: also its builder
int MorphUnitSide(const uint8_t* p, size_t n);          // 500: also the old unit
int MorphObjectSide(const uint8_t* p, size_t n);        // 501: also the old object
int MorphGroupSide(const uint8_t* p, size_t n);         // 502: also every old unit
int RemoveUnitRequestSide(const uint8_t* p, size_t n);  // 507: the object's own side
int CreateItemRequestSide(const uint8_t* p, size_t n);  // 400: the hero's side; a pile
int CreatePileRequestSide(const uint8_t* p, size_t n);  // 401: the side it is made for
int StoreItemRequestSide(const uint8_t* p, size_t n);   // 403: the hero's side; a pile
int RemoveItemRequestSide(const uint8_t* p, size_t n);  // 404: the hero's side; a pile
// The side whose machine sends a message about its own objects; -1 when they are not its own.
int UpgradeSide(const uint8_t* p, size_t n);          // 252: the building is the owner's
int GarrisonSide(const uint8_t* p, size_t n);         // 276: the unit's; the tower its or an ally's
int EnterProductionSide(const uint8_t* p, size_t n);  // 522: the unit's and the building's
int GarrisonCommandSide(const uint8_t* p, size_t n);  // 523: the building; units its or allies'

// Requests.
bool IdMinusOneAt0(const uint8_t* p, size_t n);
bool IdMinusOneAt8(const uint8_t* p, size_t n);
bool MarkerAt0(const uint8_t* p, size_t n);
bool MarkerAt2(const uint8_t* p, size_t n);
bool MarkerAt3(const uint8_t* p, size_t n);
bool MarkerAt7(const uint8_t* p, size_t n);
bool MarkerAt32(const uint8_t* p, size_t n);
bool MarkerAt33(const uint8_t* p, size_t n);
bool MarkerAt164(const uint8_t* p, size_t n);
bool HostFlagAt3(const uint8_t* p, size_t n);
bool HostDecidesBit5(const uint8_t* p, size_t n);

// Payload checks: false drops the message.
bool CheckPlayerLeftSlot(const uint8_t* p, size_t n);   // 1
bool CheckOwnerWord4(const uint8_t* p, size_t n);       // 250, 252, 253, 254, 271, 275
bool CheckTransferList(const uint8_t* p, size_t n);     // 260
bool CheckBuildRequest(const uint8_t* p, size_t n);     // 270
bool CheckSide16At0(const uint8_t* p, size_t n);        // 300, 408, 409, 455, 540, 601
bool CheckBuildingOrder(const uint8_t* p, size_t n);    // 274: also no negative amount
bool CheckTwoObjectIds14(const uint8_t* p, size_t n);   // 276, 522
bool CheckObjectId32At0(const uint8_t* p, size_t n);    // 600
bool CheckUnknownObject(const uint8_t* p, size_t n);    // 320: an id, the flag 0 or 1
bool CheckObjectId16At0(const uint8_t* p, size_t n);    // 541
bool CheckOwnerChange(const uint8_t* p, size_t n);      // 323
bool CheckCreateItem(const uint8_t* p, size_t n);       // 400
bool CheckCreatePile(const uint8_t* p, size_t n);       // 401
bool CheckStoreItem(const uint8_t* p, size_t n);        // 403
bool CheckRemoveItem(const uint8_t* p, size_t n);       // 404
bool CheckSideResult(const uint8_t* p, size_t n);       // 450
bool CheckPlayerAt2(const uint8_t* p, size_t n);        // 453
bool CheckPlayerAt9(const uint8_t* p, size_t n);        // 461
bool CheckPlayerAt12(const uint8_t* p, size_t n);       // 462
bool CheckPlayerAt43(const uint8_t* p, size_t n);       // 459
bool CheckEventDialog(const uint8_t* p, size_t n);      // 459: also slot and event
bool CheckRevealArea(const uint8_t* p, size_t n);       // 462: also the radius 6-30
bool CheckFeatureIndex(const uint8_t* p, size_t n);     // 454
bool CheckEventIndex32(const uint8_t* p, size_t n);     // 463
bool CheckEventIndex16At4(const uint8_t* p, size_t n);  // 464
bool CheckMorphUnit(const uint8_t* p, size_t n);        // 500
bool CheckMorphObject(const uint8_t* p, size_t n);      // 501
bool CheckMorphGroup(const uint8_t* p, size_t n);       // 502: no unit listed twice
bool CheckSpawnEffect(const uint8_t* p, size_t n);      // 503
bool CheckSpellCast(const uint8_t* p, size_t n);        // 280
// 503: a record sent for resolving (stage 1) names the caster's side, whose machine alone may
// send it; a resolved record names none (the host's alone). A sacrifice has no caster and names
// the side that gives up its units.
int SpawnEffectRequestSide(const uint8_t* p, size_t n);
bool CheckOwnerByte2(const uint8_t* p, size_t n);       // 504, 519 (and the carrier at 5)
bool CheckPlaceBuilding(const uint8_t* p, size_t n);    // 505
bool CheckUnitHitPoints(const uint8_t* p, size_t n);    // 506
bool CheckRemoveUnit(const uint8_t* p, size_t n);       // 507
bool CheckOwnerWord2(const uint8_t* p, size_t n);       // 508, 517, 518
bool CheckPlayerIndex(const uint8_t* p, size_t n);      // 512
bool CheckUnitList(const uint8_t* p, size_t n);         // 514, 515 (and in 526, 532)
bool CheckTimedCondition(const uint8_t* p, size_t n);   // 516
bool CheckLocationOrder(const uint8_t* p, size_t n);    // 520
bool CheckDisembark(const uint8_t* p, size_t n);        // 521
bool CheckGarrisonCommand(const uint8_t* p, size_t n);  // 523
bool CheckUngarrison(const uint8_t* p, size_t n);       // 524
bool CheckYieldStocks(const uint8_t* p, size_t n);      // 531
bool CheckAILevel(const uint8_t* p, size_t n);          // 601
bool CheckResourceGift(const uint8_t* p, size_t n);     // 291: also at most the largest gift
bool CheckPileVisibility(const uint8_t* p, size_t n);   // 405: hidden 0 or 1, a pile's id
bool CheckPileValue(const uint8_t* p, size_t n);        // 406: a pile's id, the value 0 or 1
bool CheckPileCount(const uint8_t* p, size_t n);        // 407: a pile's id, a count not below 0
bool CheckEventFlagReply(const uint8_t* p, size_t n);   // 460: an event and its action slot
// 526, 532 (the host's alone: its hits decide them): one unit, listed with its own side, that
// another side's hit turned to stone or crystal, and at most the worth of one unit; the side
// that gains it at 194.
bool CheckStoneOrCrystalKill(const uint8_t* p, size_t n);

// Senders.
// 291: a gift leaves the sender's own side, a player's, for another side.
bool GiftFromSendersSide(int senderSlot, int hostSlot, const uint8_t* p, size_t n);
// 450: the host's (the events run there); from another machine only for the sender's own side:
// its defeat (a surrender), or its victory when this machine's world has every side outside its
// alliances out.
bool SideResultFromSender(int senderSlot, int hostSlot, const uint8_t* p, size_t n);
// 460: the answer of the sender's own player to an event dialog the host showed it, for that
// event's action slot, while the question is open.
bool AnswersAHostsQuestion(int senderSlot, int hostSlot, const uint8_t* p, size_t n);
// An event dialog asking a side's player for an answer (459 with value A 1) was shown: by the
// host (`fromHost`), or by this machine's own event for its own player.
void NoteEventQuestion(int side, int32_t event, int32_t slot, bool fromHost);
// Takes the answer of a side to an open question, once; one from another machine only answers
// what the host asked. False when there is no such question.
bool TakeEventAnswer(int side, int32_t event, int32_t slot, bool fromAnotherMachine);

// Limits of the tables these indices address.
inline constexpr int MaxEvents = 128;
inline constexpr int HeroItemSlots = 11;
inline constexpr int PileItemSlots = 4;
inline constexpr int UnitListCapacity = 32;
inline constexpr int EffectTargetCapacity = 24;
inline constexpr int MorphGroupCapacity = 16;
inline constexpr int GarrisonCommandCapacity = 4;
inline constexpr int CarrierCapacity = 8;
inline constexpr int MorphCodeTableSize = 20;
inline constexpr int LastSpellNumber = 104;  // spells 0..102, abilities 103 and 104
inline constexpr int LastEffectKind = 34;
inline constexpr int SacrificeKind = 27;
inline constexpr int EventActionSlots = 4;
// The gift dialog's largest amount, and what a unit turned to stone or crystal is worth.
inline constexpr int LargestGift = 500;
inline constexpr int StoneOrCrystalOfAKill = 100;

}  // namespace net_rules
