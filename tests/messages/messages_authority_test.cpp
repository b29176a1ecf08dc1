// Who may send each game code: for every code of the dispatcher's table, a message from a
// machine with the right is accepted, one from a machine without it, or with a count or an
// index outside its table, is refused and counted.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "messages/authority/authority.h"
#include "messages/authority/code_rules.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/types/type_tables_state.h"

namespace {

using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Slots: 0 the host (runs the neutral side and computer side 3), 1 and 2 the players of sides 1
// and 2. Side 0 is played on the host's machine.
constexpr int HostSlot = 0;
// The slot and the side are both 1 here. The hooks in SetUp map sides 0 to 2 onto the same slot
// numbers, so a test that mixes the two up would still pass.
constexpr int RunnerSlot = 1;
// The player of side 2, used as the guest who is not the owner of what a payload names. The 'Q'
// row also puts the host's question to this slot.
constexpr int OtherSlot = 2;
constexpr int RunnerSide = 1;

// H host only; S the side's machine; O the side's machine or the host; R a request from the
// machine of the side it acts for, the decided message from the host; A anyone; N refused from
// everyone; Q the answer of the player of side 2 to a question the host asked it (event 0, slot
// 0), from its machine alone.
struct Row {
    // Looked up in the dispatcher's table by FindNetCodeInfo, which gives the payload size. The
    // offsets that put and bad write must lie within that size, since nothing checks them.
    int16_t code;
    // Picks the branch of the switch in EveryGameCodeHasItsRule. That switch has no default, so a
    // new letter needs its own case there or the row's sender goes unchecked.
    char rule;
    // Names side 1 in the payload (S, O) or marks it a request (R).
    void (*put)(uint8_t* p);
    // Puts a count or an index outside its table (null: the code has none to check).
    void (*bad)(uint8_t* p);
};

// Names the side in a 16-bit field. Rows whose side is a single byte or a 32-bit word write it
// directly instead.
void Side16(uint8_t* p, size_t at) {
    StoreU16(p + at, RunnerSide);
}
// Same store as StoreU16; the separate name marks the value as an object id, whose block tells the
// owner.
void Id16(uint8_t* p, size_t at, uint16_t id) {
    StoreU16(p + at, id);
}
// An object of side 1's block: this machine knows no such object, so its block decides.
constexpr uint16_t RunnerObject = 2005;

// An item pile: an object of the neutral side's block.
constexpr uint32_t PileObject = 12005;

// Side 1's hit turned one of side 2's units to stone or crystal, worth 100.
void KillOfOtherSidesUnit(uint8_t* p) {
    // The payload starts with a count, then a list of 16-bit ids from byte 2, then 32-bit owners
    // from byte 66. That leaves room for 32 of each: 2 + 32 * 2 = 66 and 66 + 32 * 4 = 194.
    StoreU16(p, 1);
    StoreU16(p + 2, 4005);
    // The owner listed for the first unit. It agrees with the id's block, 4005 lying in side 2's;
    // a later case sets the two at odds.
    StoreU32(p + 66, 2);
    // The side that gains from the hit, which is not the owner of the unit listed above.
    Side16(p, 194);
    StoreU16(p + 198, 100);
}

// A request (id -1) for side 1.
void RequestWithOwnerWord4(uint8_t* p) {
    // The id is what tells a request from a decided message. An all-zero payload has id 0 and so
    // counts as the host's decision, which is why the 'R' rows are first tried without this.
    StoreU32(p, 0xFFFFFFFF);
    StoreU32(p + 4, RunnerSide);
}

// Each payload starts as zeros of the code's size. For 'R' rows put is held back for the request
// form, so bad edits plain zeros there; for the others bad edits what put has written. bad is
// judged by the range check alone, so it need not keep the sender right.
const Row Rows[] = {
    {0, 'H', nullptr, nullptr},
    {1, 'H', nullptr, [](uint8_t* p) { StoreU32(p, 9); }},
    {250, 'R', RequestWithOwnerWord4, [](uint8_t* p) { StoreU32(p + 4, 7); }},
    {251, 'O', [](uint8_t* p) { StoreU32(p, RunnerSide); }, nullptr},
    {252, 'O',
     [](uint8_t* p) {
         // Both the object and the side must be the sender's. The case "upgrade another side's
         // building" keeps side 1, changes only this id to 4005 and is refused.
         StoreU32(p, RunnerObject);
         StoreU32(p + 4, RunnerSide);
     },
     [](uint8_t* p) { StoreU32(p + 4, 9); }},
    {253, 'R', RequestWithOwnerWord4, [](uint8_t* p) { StoreU32(p + 4, 7); }},
    {254, 'H', nullptr, [](uint8_t* p) { StoreU32(p, 14000); }},
    {260, 'S', [](uint8_t* p) { p[0] = RunnerSide; }, [](uint8_t* p) { p[1] = 9; }},
    {261, 'S', [](uint8_t* p) { Id16(p, 0, RunnerObject); }, nullptr},
    {270, 'R',
     [](uint8_t* p) {
         StoreU16(p, 0xFFFF);
         // One word carries the side in its low 16 bits and the builder's id above them: 1 | 2005
         // << 16 = 131399681. Both have to belong to the sender.
         StoreU32(p + 18, RunnerSide | (uint32_t{RunnerObject} << 16));
     },
     [](uint8_t* p) { p[18] = 7; }},
    {271, 'R', RequestWithOwnerWord4, [](uint8_t* p) { StoreU32(p + 4, 7); }},
    {272, 'O', [](uint8_t* p) { StoreU32(p, RunnerObject); },
     [](uint8_t* p) { StoreU32(p, 14000); }},
    {273, 'O',
     [](uint8_t* p) {
         StoreU32(p, RunnerObject);
         Side16(p, 4);
     },
     [](uint8_t* p) { StoreU32(p, 20000); }},
    {274, 'S', [](uint8_t* p) { Side16(p, 4); }, [](uint8_t* p) { StoreU16(p + 4, 8); }},
    {275, 'H', nullptr, [](uint8_t* p) { StoreU32(p + 4, 9); }},
    {276, 'S', [](uint8_t* p) { StoreU32(p, RunnerObject | (uint32_t{RunnerObject + 1} << 18)); },
     [](uint8_t* p) { StoreU32(p, 0x3FFF); }},
    {280, 'S',
     [](uint8_t* p) {
         Side16(p, 2);
         StoreU32(p + 4, RunnerObject);
         StoreU16(p + 10, 0xFFFF);
     },
     [](uint8_t* p) { StoreU16(p, 200); }},
    {290, 'A', nullptr, nullptr},
    // A gift leaves the sender's own side: any player's machine gives, never beyond the dialog's
    // largest amount.
    {291, 'A', [](uint8_t* p) { StoreU16(p + 2, 500); }, [](uint8_t* p) { StoreU16(p + 2, 501); }},
    {300, 'S', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 7); }},
    {310, 'S', [](uint8_t* p) { p[0] = RunnerSide; }, nullptr},
    {311, 'O', [](uint8_t* p) { StoreU32(p, 1u << 28); }, nullptr},
    {312, 'H', nullptr, nullptr},
    {320, 'A', nullptr, [](uint8_t* p) { StoreU32(p, 14000); }},
    {322, 'H', nullptr, nullptr},
    {323, 'H', nullptr, [](uint8_t* p) { StoreU16(p + 4, 7); }},
    {400, 'R',
     [](uint8_t* p) {
         // No side is written in this request, so the hero's id alone says whose it is: 2005 lies
         // in side 1's block.
         StoreU32(p + 29, RunnerObject);
         StoreU16(p + 33, 0xFFFF);
     },
     [](uint8_t* p) { StoreU16(p + 35, 11); }},
    {401, 'R',
     [](uint8_t* p) {
         StoreU32(p + 8, 0xFFFFFFFF);
         StoreU16(p + 16, RunnerSide);
     },
     [](uint8_t* p) { StoreU16(p + 16, 7); }},
    {402, 'N', nullptr, nullptr},
    {403, 'R',
     [](uint8_t* p) {
         // The mark of a request. With 0 here the same payload reads as the host's decided message
         // and a guest may not send it.
         StoreU16(p + 164, 0xFFFF);
         StoreU32(p + 168, RunnerObject);
         // The side whose block the item is to be stored in. It must agree with the hero above: a
         // later case writes 2 here for a hero of side 1 and is refused.
         StoreU16(p + 181, RunnerSide);
         p[183] = 1;
     },
     [](uint8_t* p) { StoreU16(p + 166, 11); }},
    {404, 'R',
     [](uint8_t* p) {
         // The id starts at byte 1, right after a one-byte field, so it is not aligned and has to
         // go through StoreU32 rather than a cast pointer.
         StoreU32(p + 1, RunnerObject);
         StoreU16(p + 7, 0xFFFF);
     },
     [](uint8_t* p) {
         // The index 4 is tried together with byte 0 set to 1, so the row shows it refused for
         // that value of the byte only.
         p[0] = 1;
         StoreU16(p + 5, 4);
     }},
    // A pile a hero stands by: any player's machine on arrival, the pile's id and value checked
    // (its handler weighs where the sender's hero stands); its count the host's.
    {405, 'A', [](uint8_t* p) { StoreU32(p + 1, PileObject); },
     [](uint8_t* p) { StoreU32(p + 1, RunnerObject); }},
    {406, 'A', [](uint8_t* p) { StoreU32(p + 1, PileObject); },
     [](uint8_t* p) { StoreU32(p + 1, RunnerObject); }},
    {407, 'H', [](uint8_t* p) { StoreU32(p, PileObject); },
     [](uint8_t* p) { StoreU16(p + 4, 0xFFFF); }},
    {408, 'O', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 0xFFFF); }},
    {409, 'H', nullptr, [](uint8_t* p) { StoreU16(p, 7); }},
    {450, 'O', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 6); }},
    {451, 'O', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 7); }},
    {452, 'H', nullptr, nullptr},
    {453, 'O', [](uint8_t* p) { Side16(p, 2); }, [](uint8_t* p) { StoreU16(p + 2, 7); }},
    {454, 'H', nullptr, [](uint8_t* p) { StoreU16(p, 1); }},
    {455, 'O', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 7); }},
    {456, 'H', nullptr, nullptr},
    {457, 'H', nullptr, nullptr},
    {458, 'H', nullptr, nullptr},
    {459, 'O', [](uint8_t* p) { Side16(p, 43); }, [](uint8_t* p) { StoreU16(p + 43, 0xFFFF); }},
    {460, 'Q', nullptr, [](uint8_t* p) { StoreU32(p + 4, 4); }},
    {461, 'O', [](uint8_t* p) { Side16(p, 9); }, [](uint8_t* p) { StoreU16(p + 9, 7); }},
    {462, 'O',
     [](uint8_t* p) {
         Side16(p, 12);
         StoreU32(p + 8, 10);
     },
     [](uint8_t* p) { StoreU16(p + 12, 7); }},
    {463, 'H', nullptr, [](uint8_t* p) { StoreU32(p, 128); }},
    {464, 'H', nullptr, [](uint8_t* p) { StoreU16(p + 4, 128); }},
    {480, 'H', nullptr, nullptr},
    {481, 'H', nullptr, nullptr},
    {500, 'R',
     [](uint8_t* p) {
         // The unit's id and the side in byte 4 are checked against each other as well as against
         // the sender. Player 2 is refused both when naming side 1 and when naming its own side
         // for unit 2005.
         Id16(p, 0, RunnerObject);
         StoreU16(p + 2, 0xFFFF);
         p[4] = RunnerSide;
     },
     [](uint8_t* p) { p[4] = 7; }},
    {501, 'R',
     [](uint8_t* p) {
         Id16(p, 0, RunnerObject);
         // The side comes before the request mark here, so the mark sits at the odd offset 3,
         // unlike in code 500.
         p[2] = RunnerSide;
         StoreU16(p + 3, 0xFFFF);
     },
     [](uint8_t* p) { p[2] = 7; }},
    {502, 'R',
     [](uint8_t* p) {
         Id16(p, 0, RunnerObject);
         StoreU16(p + 32, 0xFFFF);
         // The low three bits hold the side and the bits above them the count of units: (1 << 3) |
         // 1 = 9. Ids fill bytes 0 to 31, which is room for 16, so the bad count below is 17.
         p[64] = (1 << 3) | RunnerSide;
     },
     [](uint8_t* p) { p[64] = 17 << 3; }},
    // A record for resolving comes from the caster's side's machine only.
    {503, 'O',
     [](uint8_t* p) {
         Id16(p, 0, RunnerObject);
         p[2] = RunnerSide;
         p[3] = 1;
     },
     [](uint8_t* p) { p[5] = 25; }},
    {504, 'O', [](uint8_t* p) { p[2] = RunnerSide; }, [](uint8_t* p) { p[2] = 7; }},
    {505, 'R', RequestWithOwnerWord4, [](uint8_t* p) { StoreU32(p + 4, 7); }},
    {506, 'O', [](uint8_t* p) { StoreU16(p + 2, RunnerSide); },
     [](uint8_t* p) { StoreU16(p + 2, 9); }},
    {507, 'R',
     [](uint8_t* p) {
         Id16(p, 0, RunnerObject);
         // The 0x20 bit makes this a request and the low bits name the side, giving 0x21 for side
         // 1. A zero byte is the host's decided form.
         p[2] = 0x20 | RunnerSide;
     },
     [](uint8_t* p) { p[2] = 9; }},
    {508, 'H', nullptr, [](uint8_t* p) { StoreU32(p + 2, 7); }},
    {509, 'O', [](uint8_t* p) { Side16(p, 0); }, nullptr},
    {510, 'O', [](uint8_t* p) { Side16(p, 0); }, nullptr},
    {511, 'H', nullptr, nullptr},
    // The player index is the sender's own.
    {512, 'S', [](uint8_t* p) { StoreU16(p, RunnerSlot); }, [](uint8_t* p) { StoreU16(p, 8); }},
    {513, 'H', nullptr, nullptr},
    {514, 'S',
     [](uint8_t* p) {
         StoreU16(p, 1);
         // The unit's id is left at 0, so this owner word is the one place in the payload that
         // names side 1. The bad count 33 is one more than the list's 32 entries.
         StoreU32(p + 66, RunnerSide);
     },
     [](uint8_t* p) { StoreU16(p, 33); }},
    {515, 'S',
     [](uint8_t* p) {
         StoreU16(p, 1);
         StoreU32(p + 66, RunnerSide);
     },
     [](uint8_t* p) { StoreU16(p, 0xFFFF); }},
    {516, 'O',
     [](uint8_t* p) {
         StoreU16(p, 1);
         // The same list as in codes 514 and 515, but the host may send this one too, so the rule
         // is 'O' and not 'S'.
         StoreU32(p + 66, RunnerSide);
     },
     [](uint8_t* p) { p[194] = 3; }},
    {517, 'S', [](uint8_t* p) { StoreU32(p + 2, RunnerSide); },
     [](uint8_t* p) { StoreU32(p + 2, 7); }},
    {518, 'O', [](uint8_t* p) { StoreU32(p + 2, RunnerSide); },
     [](uint8_t* p) { StoreU32(p + 2, 7); }},
    {519, 'S',
     [](uint8_t* p) {
         Id16(p, 0, RunnerObject);
         p[2] = RunnerSide;
         // A second pair of id and side follows the first at byte 3. Both are filled with side
         // 1's, as zeros would name side 0 in the second.
         Id16(p, 3, RunnerObject + 1);
         p[5] = RunnerSide;
     },
     [](uint8_t* p) { p[5] = 8; }},
    {520, 'S', [](uint8_t* p) { p[2] = RunnerSide; }, [](uint8_t* p) { StoreU16(p + 3, 9); }},
    {521, 'H', nullptr, [](uint8_t* p) { p[5] = 7; }},
    {522, 'S', [](uint8_t* p) { StoreU32(p, RunnerObject | (uint32_t{RunnerObject + 1} << 18)); },
     [](uint8_t* p) { StoreU32(p, 15000u << 18); }},
    {523, 'S',
     [](uint8_t* p) {
         StoreU32(p, RunnerObject);
         // Only the side is set, so the count in the bits above it is 0 and the object in the
         // first word decides. The bad value 5 << 3 gives a count of 5.
         p[4] = RunnerSide;
     },
     [](uint8_t* p) { p[4] = 5 << 3; }},
    {524, 'H', nullptr, [](uint8_t* p) { StoreU32(p, 7u << 14); }},
    {525, 'H', nullptr, nullptr},
    {526, 'H', KillOfOtherSidesUnit, [](uint8_t* p) { StoreU16(p + 198, 30000); }},
    {527, 'H', nullptr, nullptr},
    {528, 'N', nullptr, nullptr},
    {529, 'N', nullptr, nullptr},
    {530, 'S', [](uint8_t* p) { p[0] = RunnerSide; }, nullptr},
    {531, 'S',
     [](uint8_t* p) {
         p[0] = RunnerSide;
         // Four 16-bit ids follow the side byte, at bytes 1, 3, 5 and 7. 0xFFFF marks each as
         // unused; left at 0 they would be ids from the host's block and not side 1's.
         for (int k = 0; k < 4; ++k) Id16(p, 1 + 2 * k, 0xFFFF);
     },
     [](uint8_t* p) { p[0] = 7; }},
    {532, 'H', KillOfOtherSidesUnit, [](uint8_t* p) { StoreU16(p, 2); }},
    {533, 'H', nullptr, nullptr},
    {540, 'S', [](uint8_t* p) { Side16(p, 0); }, [](uint8_t* p) { StoreU16(p, 9); }},
    {541, 'O', [](uint8_t* p) { Id16(p, 0, RunnerObject); },
     [](uint8_t* p) { Id16(p, 0, 0xFFFF); }},
    {598, 'S', [](uint8_t* p) { Side16(p, 8); }, nullptr},
    {599, 'O', [](uint8_t* p) { Side16(p, 20); }, nullptr},
    {600, 'H', nullptr, [](uint8_t* p) { StoreU32(p, 14000); }},
    {601, 'H', nullptr, [](uint8_t* p) { StoreU16(p + 2, 8); }},
    {602, 'H', nullptr, [](uint8_t* p) { StoreU16(p + 2, 4); }},
    {4000, 'S', [](uint8_t* p) { Side16(p, 2); }, nullptr},
    {4001, 'S', [](uint8_t* p) { Side16(p, 2); }, nullptr},
    {5000, 'S', [](uint8_t* p) { Side16(p, 2); }, [](uint8_t* p) { StoreU16(p + 2, 6); }},
    {5001, 'S', [](uint8_t* p) { Side16(p, 2); }, [](uint8_t* p) { StoreU16(p + 2, 6); }},
    {5002, 'S', [](uint8_t* p) { Side16(p, 2); }, [](uint8_t* p) { StoreU16(p + 2, 6); }},
};

// A global because the table's handler is a plain function pointer and cannot carry a reference to
// the fixture. It is not reset between tests, so compare it before and after instead of reading
// its value.
uint64_t g_handled = 0;
void CountHandled(const NetMessageHeader&, const uint8_t*, size_t) {
    ++g_handled;
}

// Gives each test its own MessagesState, with no drops counted and no questions open. The code
// table and the type tables live outside it, so Arrive and TearDown have to put those back
// themselves.
class MessagesAuthority : public ::testing::Test {
protected:
    void SetUp() override {
        // Sides 0 to 2 have a player each; side 3, run by the computer, and side 6, the neutral
        // one, give -1 and so belong to no player's machine.
        state_.hooks.playerIndexOfSide = [](int side) { return side < 3 ? side : -1; };
        // The inverse of the hook above. The two must stay in step, or a slot would speak for one
        // side and be looked up under another.
        state_.hooks.sideOfPlayerIndex = [](int index) { return index < 3 ? index : -1; };
        state_.hooks.isSideComputer = [](int side) { return side == 3; };
        state_.hooks.isGameInProgress = [] { return true; };
        // One feature type makes index 0 valid, which is what an all-zero payload holds. Index 1
        // is then the first one outside the table, as the bad value of code 454 expects.
        GetTypeTablesState().features.types.resize(1);
    }
    // Leaves the shared table empty so that the one made-up type does not reach tests that run
    // later in the same process.
    void TearDown() override { GetTypeTablesState().features.types.clear(); }

    // Hands the message to the dispatcher as one that arrived from `slot`, with every handler
    // replaced by a counter; true when it was handled.
    bool Arrive(int16_t code, const std::vector<uint8_t>& payload, int slot) {
        // Points at the live table entry, so the changes below are what the dispatcher sees. The
        // code must exist: the result is used without a null check.
        NetCodeInfo* info = FindNetCodeInfo(code);
        // A full copy, written back after the dispatch. Without it the counter would stay
        // installed as this code's handler for the tests that follow.
        const NetCodeInfo saved = *info;
        info->handler = CountHandled;
        // Drops the code's further check, which leaves the sender rule and rangeCheck in force. A
        // refusal seen here therefore comes from one of those or from the dispatcher itself.
        info->check = nullptr;
        std::vector<uint8_t> message(NetHeaderSize + payload.size());
        NetMessageHeader header;
        header.code = code;
        // The header names the same slot as the delivery below, so no case fails merely because
        // the two disagree.
        header.sender = static_cast<uint16_t>(slot);
        WriteNetHeader(message.data(), header);
        std::memcpy(message.data() + NetHeaderSize, payload.data(), payload.size());
        NetDelivery delivery;
        delivery.fromNetwork = true;
        delivery.senderSlot = slot;
        // The state holds a bare pointer to a local, so it has to be cleared before this method
        // returns.
        state_.delivery = &delivery;
        const uint64_t before = g_handled;
        // The dispatcher's own decisions for transport and start codes stand aside here: the
        // rule and the checks are what is tested.
        DispatchNetMessage(message.data(), message.size());
        state_.delivery = nullptr;
        *info = saved;
        // A difference tells that the handler ran during this call, whatever earlier calls left in
        // the counter.
        return g_handled != before;
    }

    // Declared before current_, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the state outlives its scope object.
    MessagesState state_;
    ScopedMessagesState current_{state_};
};

// Zeros of the length the table gives for the code. A negative size yields an empty payload, which
// put and bad must then not write to.
std::vector<uint8_t> BasePayload(int16_t code) {
    const NetCodeInfo* info = FindNetCodeInfo(code);
    return std::vector<uint8_t>(info->size < 0 ? 0 : static_cast<size_t>(info->size), 0);
}

// Asks the sender rule alone, with no range check and no dispatch, so a failure points at the
// rule. The slot is passed directly and no delivery has to be set up.
bool Allowed(int16_t code, const std::vector<uint8_t>& payload, int slot) {
    const NetCodeInfo* info = FindNetCodeInfo(code);
    return CheckNetSender(*info, slot, payload.data(), payload.size()) == NetRefusal::None;
}

bool InRange(int16_t code, const std::vector<uint8_t>& payload) {
    const NetCodeInfo* info = FindNetCodeInfo(code);
    // A code with no range check accepts anything, so giving its row a bad edit would make the
    // test fail.
    return info->rangeCheck == nullptr || info->rangeCheck(payload.data(), payload.size());
}

TEST_F(MessagesAuthority, EveryGameCodeHasItsRule) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(::testing::Message() << "code " << row.code << " rule " << row.rule);
        ASSERT_NE(FindNetCodeInfo(row.code), nullptr);
        std::vector<uint8_t> p = BasePayload(row.code);
        // For 'R' the payload stays in its all-zero form, the host's decided message; put turns a
        // copy into a request further down.
        if (row.put && row.rule != 'R') row.put(p.data());
        // An assert, not an expect: the sender checks below mean little on a payload that is
        // already out of range. It ends the whole test, so the rows after a failing one are not
        // tried.
        ASSERT_TRUE(InRange(row.code, p));
        switch (row.rule) {
            case 'H':
                EXPECT_TRUE(Allowed(row.code, p, HostSlot));
                EXPECT_FALSE(Allowed(row.code, p, RunnerSlot));
                break;
            case 'S':
                EXPECT_TRUE(Allowed(row.code, p, RunnerSlot));
                EXPECT_FALSE(Allowed(row.code, p, OtherSlot));
                // Being the host gives no right here: the message must come from the machine of
                // the side it names. This is what sets 'S' apart from 'O'.
                EXPECT_FALSE(Allowed(row.code, p, HostSlot));
                break;
            case 'O':
                EXPECT_TRUE(Allowed(row.code, p, RunnerSlot));
                EXPECT_TRUE(Allowed(row.code, p, HostSlot));
                EXPECT_FALSE(Allowed(row.code, p, OtherSlot));
                break;
            case 'R': {
                EXPECT_TRUE(Allowed(row.code, p, HostSlot));
                // The owner's machine may ask but not decide, even about its own side.
                EXPECT_FALSE(Allowed(row.code, p, RunnerSlot));
                std::vector<uint8_t> request = p;
                row.put(request.data());
                EXPECT_TRUE(InRange(row.code, request));
                EXPECT_TRUE(Allowed(row.code, request, RunnerSlot));
                EXPECT_FALSE(Allowed(row.code, request, OtherSlot))
                    << "a request for another machine's side passes";
                break;
            }
            case 'A':
                // The guest of side 2 is tried because put, where it names an owner at all, does
                // not name side 2.
                EXPECT_TRUE(Allowed(row.code, p, OtherSlot));
                break;
            case 'N':
                EXPECT_FALSE(Allowed(row.code, p, HostSlot));
                EXPECT_FALSE(Allowed(row.code, p, RunnerSlot));
                break;
            case 'Q':
                EXPECT_FALSE(Allowed(row.code, p, OtherSlot)) << "an answer nobody asked for";
                // Event 0 and slot 0 match the all-zero answer. The last argument is false, so the
                // question is noted as one the host did not ask and the answer must still be
                // refused.
                net_rules::NoteEventQuestion(OtherSlot, 0, 0, false);
                EXPECT_FALSE(Allowed(row.code, p, OtherSlot)) << "a question the host never asked";
                net_rules::NoteEventQuestion(OtherSlot, 0, 0, true);
                EXPECT_TRUE(Allowed(row.code, p, OtherSlot));
                EXPECT_FALSE(Allowed(row.code, p, RunnerSlot)) << "another player's answer";
                // The open question would otherwise outlast this row, and a second 'Q' row would
                // find its first answer already allowed.
                state_.eventQuestions.clear();
                break;
        }
        if (row.bad) {
            // A copy of the accepted payload, so the one thing that bad changes is what makes it
            // fail.
            std::vector<uint8_t> bad = p;
            row.bad(bad.data());
            EXPECT_FALSE(InRange(row.code, bad)) << "a bad count or index passes";
        }
    }
}

// Anyone may ask the host about an object it does not know, for its whole record or its death
// and owner: no other flag.
TEST_F(MessagesAuthority, AnUnknownObjectIsAskedForWholeOrNot) {
    std::vector<uint8_t> p = BasePayload(320);
    // 0 and 1 are the two accepted flags, 2 is the first beyond them, and 255 is what -1 becomes
    // in a byte.
    for (uint8_t flag : {0, 1, 2, 255}) {
        p[4] = flag;
        EXPECT_EQ(InRange(320, p), flag <= 1) << int{flag};
    }
}

// The same through the dispatcher: what is refused is counted and never handled.
TEST_F(MessagesAuthority, RefusedMessagesAreCountedAndNeverHandled) {
    struct Case {
        int16_t code;
        int slot;
        bool bad;
        bool handled;
    };
    // The two cases of code 460 depend on their order: the bad answer comes first and the good one
    // must still be handled, so a refused answer may not use up the question. Cases that break
    // both the rule and the range, such as 512 from the other player, must still count as one
    // drop.
    const Case cases[] = {
        {600, HostSlot, false, true},    {600, RunnerSlot, false, false},
        {531, RunnerSlot, false, true},  {531, OtherSlot, false, false},
        {503, OtherSlot, true, false},   {502, HostSlot, true, false},
        {402, HostSlot, false, false},   {514, RunnerSlot, true, false},
        {523, RunnerSlot, true, false},  {454, OtherSlot, true, false},
        {463, HostSlot, true, false},    {512, OtherSlot, true, false},
        {454, RunnerSlot, false, false}, {407, RunnerSlot, false, false},
        {480, RunnerSlot, false, false}, {481, OtherSlot, false, false},
        {405, OtherSlot, true, false},   {406, RunnerSlot, true, false},
        {460, OtherSlot, true, false},   {460, OtherSlot, false, true},
        {526, OtherSlot, false, false},  {532, RunnerSlot, true, false},
    };
    // The host asked the player of side 2 (event 0, slot 0).
    net_rules::NoteEventQuestion(OtherSlot, 0, 0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " from slot " << c.slot);
        const Row* row = nullptr;
        for (const Row& r : Rows) {
            // There is no break, so if a code stood in the table twice its last row would be used.
            if (r.code == c.code) row = &r;
        }
        ASSERT_NE(row, nullptr);
        std::vector<uint8_t> p = BasePayload(c.code);
        if (row->put && row->rule != 'R') row->put(p.data());
        // Called without a null check, so a case marked bad needs a row that has a bad edit.
        if (c.bad) row->bad(p.data());
        const uint64_t dropped = state_.drops.Total();
        EXPECT_EQ(Arrive(c.code, p, c.slot), c.handled);
        // The total covers every code and reason, so this also catches a message that is counted
        // twice or a handled one that is counted as dropped.
        EXPECT_EQ(state_.drops.Total() - dropped, c.handled ? 0u : 1u);
    }
}

// The host keeps every machine's copy of the neutral side's resource buildings in step: their
// stocks come under side 6, from the host alone; a player's machine sends only its own side's,
// for its own buildings.
TEST_F(MessagesAuthority, TheNeutralSidesStocksComeFromTheHost) {
    // The ids used in this test fit blocks of 2000 per side: 5 / 2000 = 0 for the host, 2005 /
    // 2000 = 1, and 12005 / 2000 = 6 for the neutral side.
    constexpr uint16_t NeutralObject = 12005, HostObject = 5;
    struct Case {
        int side;
        uint16_t building;
        int slot;
        bool handled;
    };
    // The last two cases name the sender's own side but a building from another block, so a check
    // of the side byte alone would let them through.
    const Case cases[] = {
        {6, NeutralObject, HostSlot, true},
        {6, NeutralObject, RunnerSlot, false},
        {0, HostObject, HostSlot, true},
        {RunnerSide, RunnerObject, RunnerSlot, true},
        {RunnerSide, HostObject, RunnerSlot, false},
        {RunnerSide, NeutralObject, RunnerSlot, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "side " << c.side << " building " << c.building << " from slot " << c.slot);
        std::vector<uint8_t> p = BasePayload(531);
        p[0] = static_cast<uint8_t>(c.side);
        Id16(p.data(), 1, c.building);
        // Marks the other three entries unused, so that the one building written above decides the
        // result.
        for (int k = 1; k < 4; ++k) Id16(p.data(), 1 + 2 * k, 0xFFFF);
        EXPECT_EQ(Arrive(531, p, c.slot), c.handled);
    }
}

// What a hostile member sends in place of an honest message: objects, player indexes and sides
// of other machines, and prices below zero. Each is refused, by the rule or by the range check;
// its honest form next to it passes.
TEST_F(MessagesAuthority, OtherSidesObjectsAndNegativePricesAreRefused) {
    constexpr uint16_t OtherObject = 4005;  // side 2's block
    struct Case {
        const char* what;
        int16_t code;
        int slot;
        // Null leaves the payload all zeros, for codes where the sender alone settles the matter.
        void (*put)(uint8_t* p);
        bool passes;
    };
    const Case cases[] = {
        {"transform own unit", 500, RunnerSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             StoreU16(p + 2, 0xFFFF);
             p[4] = RunnerSide;
         },
         true},
        {"transform another side's unit, naming that side", 500, OtherSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             StoreU16(p + 2, 0xFFFF);
             p[4] = RunnerSide;
         },
         false},
        {"transform another side's unit, naming its own", 500, OtherSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             StoreU16(p + 2, 0xFFFF);
             // The side now matches the sender, so only the unit's id, from side 1's block, can
             // give the message away.
             p[4] = 2;
         },
         false},
        {"transform at a negative price", 500, RunnerSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             StoreU16(p + 2, 0xFFFF);
             p[4] = RunnerSide;
             // Stored as 65036, which read as a signed 16-bit price is -500. The rest equals the
             // accepted first case, so the price alone causes the refusal.
             StoreU16(p + 11, static_cast<uint16_t>(-500));
         },
         false},
        {"raise another side's object", 501, OtherSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             p[2] = 2;
             StoreU16(p + 3, 0xFFFF);
         },
         false},
        {"raise at a negative price", 501, RunnerSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             p[2] = RunnerSide;
             StoreU16(p + 3, 0xFFFF);
             StoreU16(p + 17, 0xFFFF);
         },
         false},
        {"group with one unit of another side", 502, OtherSlot,
         [](uint8_t* p) {
             Id16(p, 0, OtherObject);
             // The first unit is the sender's own and the second is not, so a check that stopped
             // at the first would pass this. The count and side pack to (2 << 3) | 2 = 18.
             Id16(p, 2, RunnerObject);
             StoreU16(p + 32, 0xFFFF);
             p[64] = (2 << 3) | 2;
         },
         false},
        {"group at a negative price", 502, RunnerSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             StoreU16(p + 32, 0xFFFF);
             p[64] = (1 << 3) | RunnerSide;
             // 0x8001 is -32767 as a signed 16-bit number.
             StoreU16(p + 103, 0x8001);
         },
         false},
        {"spawn a unit for another side", 250, OtherSlot, RequestWithOwnerWord4, false},
        {"create a unit for another side", 253, OtherSlot, RequestWithOwnerWord4, false},
        {"create an object for another side", 271, OtherSlot, RequestWithOwnerWord4, false},
        {"place a building for another side", 505, OtherSlot, RequestWithOwnerWord4, false},
        {"build with another side's builder", 270, OtherSlot,
         [](uint8_t* p) {
             StoreU16(p, 0xFFFF);
             StoreU32(p + 18, 2 | (uint32_t{RunnerObject} << 16));
         },
         false},
        {"build at a negative cost", 270, RunnerSlot,
         [](uint8_t* p) {
             StoreU16(p, 0xFFFF);
             StoreU32(p + 18, RunnerSide | (uint32_t{RunnerObject} << 16));
             // 0xFF00 is -256 as a signed 16-bit number; side and builder are the sender's own.
             StoreU16(p + 8, 0xFF00);
         },
         false},
        {"item for another side's hero", 400, OtherSlot,
         [](uint8_t* p) {
             StoreU32(p + 29, RunnerObject);
             StoreU16(p + 33, 0xFFFF);
         },
         false},
        {"item into a pile", 403, OtherSlot,
         [](uint8_t* p) {
             StoreU16(p + 164, 0xFFFF);
             StoreU32(p + 168, 12005);  // the neutral side's block: a pile
             // Bytes 181 and 183 stay 0, as no hero's side is involved. Any player may ask for
             // this, since a pile lies in the neutral block.
             p[172] = 1;
         },
         true},
        {"item into own hero, stored in another side's block", 403, RunnerSlot,
         [](uint8_t* p) {
             StoreU16(p + 164, 0xFFFF);
             StoreU32(p + 168, RunnerObject);
             // The hero passes on its own, being side 1's. The disagreement between this side and
             // the hero's block is what has to be caught.
             StoreU16(p + 181, 2);
             p[183] = 1;
         },
         false},
        {"take another side's hero's item", 404, OtherSlot,
         [](uint8_t* p) {
             StoreU32(p + 1, RunnerObject);
             StoreU16(p + 7, 0xFFFF);
         },
         false},
        {"pile for another side", 401, OtherSlot,
         [](uint8_t* p) {
             StoreU32(p + 8, 0xFFFFFFFF);
             StoreU16(p + 16, RunnerSide);
         },
         false},
        {"host to kill another side's unit", 507, OtherSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             // The side named is the sender's, 0x20 | 2 = 0x22, while the unit is side 1's. The
             // next case is the same request with both matching, and it passes.
             p[2] = 0x20 | 2;
         },
         false},
        {"host to kill own unit", 507, RunnerSlot,
         [](uint8_t* p) {
             Id16(p, 0, RunnerObject);
             p[2] = 0x20 | RunnerSide;
         },
         true},
        {"release another side's units", 523, RunnerSlot,
         [](uint8_t* p) {
             StoreU32(p, 1u << 30);
             p[4] = RunnerSide | (1 << 3);
             // The list of units starts at byte 5 and the count in byte 4 is 1, so this one id is
             // read and found to be side 2's although the side given is the sender's.
             Id16(p, 5, OtherObject);
         },
         false},
        {"order another side's building's garrison out", 523, RunnerSlot,
         [](uint8_t* p) {
             // The count is 0 here, so no list is read and the building in the first word must be
             // the sender's.
             StoreU32(p, OtherObject);
             p[4] = RunnerSide;
         },
         false},
        {"garrison another side's tower", 276, RunnerSlot,
         [](uint8_t* p) { StoreU32(p, RunnerObject | (uint32_t{OtherObject} << 18)); }, false},
        {"enter another side's building", 522, RunnerSlot,
         [](uint8_t* p) { StoreU32(p, RunnerObject | (uint32_t{OtherObject} << 18)); }, false},
        {"upgrade another side's building", 252, RunnerSlot,
         [](uint8_t* p) {
             StoreU32(p, OtherObject);
             StoreU32(p + 4, RunnerSide);
         },
         false},
        {"another player ready", 512, OtherSlot, [](uint8_t* p) { StoreU16(p, RunnerSlot); },
         false},
        {"weather", 511, RunnerSlot, [](uint8_t* p) { StoreU16(p, 1); }, false},
        {"rain", 456, RunnerSlot, nullptr, false},
        {"gift of a negative amount", 291, RunnerSlot, [](uint8_t* p) { StoreU16(p + 2, 0xFE00); },
         false},
        {"gift beyond the dialog's largest", 291, RunnerSlot,
         [](uint8_t* p) { StoreU16(p + 2, 32767); }, false},
        {"gift to its own side", 291, RunnerSlot,
         [](uint8_t* p) {
             // 500 is the largest amount allowed, so the refusal comes from the receiving side
             // below and not from the amount.
             StoreU16(p + 2, 500);
             StoreU16(p + 4, RunnerSide);
         },
         false},
        {"stone from its own unit", 526, RunnerSlot,
         [](uint8_t* p) {
             KillOfOtherSidesUnit(p);
             StoreU16(p + 2, RunnerObject);
             // Id and owner now agree on side 1, the side that gains. Code 526 is the host's
             // alone, so a guest is refused whatever the list says.
             StoreU32(p + 66, RunnerSide);
         },
         false},
        {"crystal from a unit listed with another owner", 532, RunnerSlot,
         [](uint8_t* p) {
             KillOfOtherSidesUnit(p);
             StoreU32(p + 66, 0);
         },
         false},
        {"crystal from a whole list", 532, RunnerSlot,
         [](uint8_t* p) {
             KillOfOtherSidesUnit(p);
             StoreU16(p, 2);
             StoreU16(p + 4, 4006);
             // The second entry's owner, four bytes after the first, to match the id added at byte
             // 4. Code 532 refuses a count of 2 in any case, as its row's bad edit shows.
             StoreU32(p + 70, 2);
         },
         false},
        {"stone from another side's kill", 526, OtherSlot, KillOfOtherSidesUnit, false},
        // The host's hit decides the kill: the side that gains claims nothing.
        {"stone from its own kill", 526, RunnerSlot, KillOfOtherSidesUnit, false},
        {"stone from the host's hit", 526, HostSlot, KillOfOtherSidesUnit, true},
        {"feature placed by a guest", 454, RunnerSlot, nullptr, false},
        {"pile count from a guest", 407, RunnerSlot, [](uint8_t* p) { StoreU32(p, PileObject); },
         false},
        {"hero's item pile hidden by any machine", 405, OtherSlot,
         [](uint8_t* p) {
             p[0] = 1;
             // Any player may hide a pile, so slot 2 passes. The next case differs only in the id,
             // a unit's, and is refused.
             StoreU32(p + 1, PileObject);
         },
         true},
        {"a unit hidden as a pile", 405, OtherSlot,
         [](uint8_t* p) {
             p[0] = 1;
             StoreU32(p + 1, RunnerObject);
         },
         false},
        {"another side's tower shot, from the host", 311, HostSlot,
         [](uint8_t* p) { StoreU32(p, 1u << 28); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << ": " << c.what);
        std::vector<uint8_t> p = BasePayload(c.code);
        if (c.put) c.put(p.data());
        // Counted for this code alone, where the earlier tests use the total, so the refusal has
        // to be booked under the code that was sent.
        const uint64_t before = state_.drops.Refused(c.code);
        const bool handled = Arrive(c.code, p, c.slot);
        // The dispatcher hands a gift to the side records itself, past the table's handler.
        if (c.code != NetCodeResourceTransfer) EXPECT_EQ(handled, c.passes);
        // For a gift this is the only check made, since Arrive's counter does not see it. For the
        // other codes it also makes sure that a message not handled was refused exactly once.
        EXPECT_EQ(state_.drops.Refused(c.code) - before, c.passes ? 0u : 1u);
    }
}

}  // namespace
