// Who may change which field of a slot with message 3000, and the values each field may take.
//
// Every machine applies a slot change itself, so every machine checks it against its own slot
// table before applying it: the host may make any change in range; the machine that holds a
// slot may change only what the slot's panel lets its player change, on that slot alone.
#pragma once

struct SlotChangeMessage;

// The values any slot change may carry: a slot 0-5 and a field 0-5; a kind 0-3 whose owner is a
// session slot for a person and -1 otherwise; a colour 0-7, a team 0-4, a race 0-12 (12 random),
// an option 0-4, a ready mark 0 or 1; a computer level 0-7 or -1 (unchanged); a hero level
// 0-50 wherever the handler takes it (a value of 1).
bool IsSlotChangeInRange(const SlotChangeMessage& m);

// Whether the machine at session slot `sender` may make the change (`host` is the session's
// host), as this machine's slot table stands. A colour is never one that another taken slot
// shows. The holder of a person's slot may leave it (kind open, owner -1), change its colour,
// its team (unless the rules assign the teams or the scenario locks it), its race and option
// (unless locked) and its ready mark, and never the slot's computer level.
bool MaySendSlotChange(int sender, int host, const SlotChangeMessage& m);
