// Which machine runs an object or a side, whether an object id may be acted on here, and
// whether the machine that sent a message had the right to send it.
//
// There is no lockstep: each world object is run by exactly one machine. The host runs the
// neutral side and the computer sides; every player's machine runs its own side; without a game
// (the scenario editor) everything runs here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

class WorldObject;

// A machine that meets an object id it does not know asks the host for the object.
inline constexpr int16_t NetCodeUnknownObject = 320;

// True when this machine hosts the network session (the local session of single play included).
bool IsNetHost();
// Whether this machine runs the side / the object (its owner's side).
bool IsPlayerRunLocally(int side);
bool IsUnitRunLocally(const WorldObject* object);

// Whether a handler may act on an object id here. On the host: the id is registered and its
// object not dead; otherwise the host repeats the id's death (322). On a client: an id it never
// heard of makes it ask the host for the object (320); a known id is live unless marked dead.
// Ids outside the registry are never live.
bool IsObjectIdLive(int64_t id);
// Posts 320 (id, flag) to all, executed here too.
void SendUnknownObject(int32_t id, uint8_t flag);

// The side whose machine runs the object of an id as this machine knows it: the registry's owner
// of a live object, else the side whose block of ids holds it; -1 outside the registry.
int SideRunningObjectId(int64_t id);

// Whether the machine in `senderSlot` may send this message: the code's rule in the table
// (code_rules.cpp). SenderNextHost: refused only because the sender is not the host (nor runs
// the neutral and computer sides) while the session names it next in line for host.
enum class NetRefusal : uint8_t { None, NotAllowed, SenderNextHost };
NetRefusal CheckNetSender(const NetCodeInfo& info, int senderSlot, const uint8_t* payload,
                          size_t size);

// True when a received message (or a batch holding one) would be refused only because its sender
// is next in line for host: a host-only message of a new host can overtake the notice that the old
// one left, so it waits in its sender's window, unacknowledged, until the change is known here.
bool MustWaitForHostChange(const uint8_t* message, size_t length, int senderSlot);

// What a side paid with its latest spending message (510): the four amounts (gold, metal,
// crystal, stone) that its stock gave. Its machine sends it to every machine just before a
// request whose price it pays that way (a sacrifice, a building's button, units hired at a
// building): the host lets the requests use that payment, and only the latest one counts.
void NoteSidePayment(int side, const int16_t taken[4]);
// True, and the payment used up, when the side's latest spending paid at least `crystal`.
bool TakeSidePayment(int side, int crystal);
// True, and `amount` of the resource (0 gold .. 3 stone) drawn from the side's latest payment,
// when as much of it is left: the units hired with one payment draw on it one by one.
bool DrawSidePayment(int side, int resource, int amount);
// A new battle starts with nothing paid.
void ForgetSidePayments();
