/*
 * Holds the player's heroes and statistics in memory and mirrors them to the service through
 * requests answered later. Begin sends the first reads, and their request numbers go into the
 * pending table, where OnRead and OnWrite look up what an answer belongs to. A change updates
 * memory and sets a flag first; Push then turns flags into writes and clears a flag once its write
 * is sent and noted. Answers free table entries and call Push again, so changes that had to wait
 * go out then. OnWrite resends a failed write until its tries run out.
 */
#include "online/store/hero_store.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "lobby/client/flat_interface.h"
#include "online/login/account.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "platform/bytes/bytes.h"

namespace online {

namespace {

constexpr PersistentRequests StoreRealRequests = {
    PersistentReadPrivate,
    PersistentWritePrivate,
    PersistentReadPublic,
    PersistentWritePublic,
};

// Returned by reference so that SetPersistentRequests can exchange the pointer itself. It starts
// at the real set, so the store works before anyone sets one.
const PersistentRequests*& StoreRequests() {
    static const PersistentRequests* requests = &StoreRealRequests;
    return requests;
}

// Message 29: the online heroes could not be stored.
constexpr uint16_t StoreFailedMessage = 29;
constexpr uint32_t HighestHeroMode = 3;
// The reserved names: texts 0 and 1 of one interface group and 0 to 7 of another.
constexpr int32_t ReservedGroupA = 103;
constexpr int32_t ReservedGroupB = 214;

// The text written for a deleted slot, and for its retry.
constexpr char DeletedMark = '0';
constexpr char DeletedRetryMark = '1';

// The name may fill its field without a closing zero, so the search stops at the field's size. The
// view points into the record: it is valid only while that record lives and keeps its name.
std::string_view StoreNameOf(const HeroRecordBytes& hero) {
    const char* name = reinterpret_cast<const char*>(hero.data() + hero_offset::Name);
    return std::string_view(name, strnlen(name, hero_offset::NameSize));
}

// The sizes are compared first because neither view has to end in a zero; strncasecmp then stays
// inside both.
bool StoreSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string WithoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// The slots are drawn by the online heroes window: they change only under the display lock.
using SlotChange = ProgramDisplayLock;

// The lobby fills three numbers, but only the third selects the record that the requests read and
// write. Reads and writes must both take it from here, or a hero would be stored where it is not
// looked for.
int32_t RecordNumber() {
    uint32_t first = 0, second = 0, ranking = 0;
    GetProductLobby(first, second, ranking);
    return static_cast<int32_t>(ranking);
}

}  // namespace

const PersistentRequests& GetPersistentRequests() {
    return *StoreRequests();
}

// The set is kept by pointer, not copied, so it has to outlive its use by the store.
void SetPersistentRequests(const PersistentRequests* requests) {
    StoreRequests() = requests ? requests : &StoreRealRequests;
}

// The conversion to a HeroRecord does the checks shared with other hero data; the checks after it
// are the store's own. The first one that fails decides the text in `why`, which stays untouched
// when the hero is accepted.
bool IsAcceptableStoredHero(const uint8_t* data, size_t size, std::string* why) {
    HeroRecord hero;
    std::string error;
    // The null test comes first, so the conversion never sees missing data; `error` is still empty
    // then, and the reason becomes "no data".
    if (!data || !HeroRecordFromBytes(data, size, hero, &error, "stored hero")) {
        if (why) *why = data ? error : "no data";
        return false;
    }
    if (hero.name.empty()) {
        if (why) *why = "stored hero: no name";
        return false;
    }
    if (hero.level < 1) {
        if (why) *why = "stored hero: level " + std::to_string(hero.level);
        return false;
    }
    // Every hero has a race from its creation on; a class comes only later.
    if (hero.race < 0) {
        if (why) *why = "stored hero: no race";
        return false;
    }
    if (hero.heroMode > HighestHeroMode) {
        if (why) *why = "stored hero: hero mode " + std::to_string(hero.heroMode);
        return false;
    }
    return true;
}

// ---- reading ----

void OnlineHeroStore::Begin() {
    // Requests of an earlier run are never answered now; the new client numbers its requests
    // from 1 again.
    for (Pending& p : pending_) p = Pending();
    started_ = 1;
    // The slots count as loaded again only after six answers, so both the mark and the counter
    // start over with the new reads.
    loaded_ = 0;
    readCount_ = 0;
    statsKnown_ = 0;
    const PersistentRequests& r = GetPersistentRequests();
    const int32_t record = RecordNumber();
    for (int slot = 0; slot < HeroSlotCount; ++slot) {
        AddPending(r.readPrivate(GetCurrentGameId(), record, slot), slot, StoreRequest::Read, 0);
    }
    // The public record is asked for under the player's own name. Its table entry carries slot 6,
    // past the hero slots 0 to 4 and slot 5 for other players, so OnRead can tell the three apart.
    AddPending(r.readPublic(GetCurrentGameId(), GetPlayerName(), record, 0), OwnStatsSlot,
               StoreRequest::Read, 0);
}

// The waiting changes are pushed while the store still counts as started. Afterwards a late answer
// can still be taken from the table, but it no longer starts another push.
void OnlineHeroStore::End() {
    if (!started_) return;
    Push();
    started_ = 0;
    loaded_ = 0;
}

void OnlineHeroStore::Reset() {
    *this = OnlineHeroStore();
}

// Takes the entry noted when the read was sent; its slot decides whether the bytes are a hero, the
// own statistics or another player's. An answer with an unknown number changes nothing.
void OnlineHeroStore::OnRead(uint32_t request, const uint8_t* data, uint32_t size, bool failed) {
    Pending p;
    if (!TakePending(request, p) || p.slot > OwnStatsSlot) return;
    if (readCount_ < 6) ++readCount_;
    // Worked out before loaded_ is set, so it is true for just one answer after Begin, and the
    // summary below is printed once.
    const bool justLoaded = readCount_ >= 6 && !loaded_;
    if (readCount_ >= 6) loaded_ = 1;
    if (p.slot < HeroSlotCount) {
        HeroRecordBytes& plain = plain_[p.slot];
        std::string why;
        // The size is tested before the bytes are looked at. A deleted slot holds a single mark
        // character, so it comes back with size 1, is not accepted and ends up as an empty slot
        // without a message.
        const bool accepted =
            !failed && size == HeroRecordSize && IsAcceptableStoredHero(data, size, &why);
        // Held to the end of this branch, so the window cannot draw a slot whose used mark and
        // bytes do not match yet. The check above needs no lock, as it reads only the answer.
        SlotChange change;
        // Only a failed read makes the slot unknown. An answer without data leaves it known and
        // empty, so a new hero may go there.
        unknown_[p.slot] = failed ? 1 : 0;
        if (failed) std::fprintf(stderr, "online: hero slot %u could not be read\n", p.slot);
        if (accepted) {
            used_[p.slot] = 1;
            std::memcpy(plain.data(), data, HeroRecordSize);
        } else {
            if (size == HeroRecordSize)
                std::fprintf(stderr, "online: hero slot %u refused: %s\n", p.slot, why.c_str());
            used_[p.slot] = 0;
            plain.fill(0);
        }
    } else {
        // Starts as zeros and stays so when the answer has no data or another size. A player
        // without a record therefore begins counting from zero.
        HeroStoreStats stats;
        if (data && size == HeroStoreStatsSize) std::memcpy(&stats, data, HeroStoreStatsSize);
        if (p.slot == OwnStatsSlot) {
            // A failed read keeps the record unknown: adding a battle to zeros and writing them
            // would replace what the service holds.
            if (failed) {
                std::fprintf(stderr, "online: own statistics could not be read\n");
            } else {
                stats_ = stats;
                statsKnown_ = 1;
            }
        } else if (viewCallback_ && !failed) {
            // One receiver serves all such answers, the one set last; the owner noted with the
            // request tells it whose numbers these are.
            viewCallback_(p.owner, stats);
        }
    }
    if (justLoaded) {
        const int used = static_cast<int>(std::count(std::begin(used_), std::end(used_), 1));
        std::fprintf(stderr, "online: online heroes loaded, %d of %d slots used\n", used,
                     HeroSlotCount);
    }
    // An entry came free: a change that waited for one can go now.
    if (dirty_ && started_) Push();
}

// ---- writing ----

bool OnlineHeroStore::SendWrite(int slot, StoreRequest kind, int tries, bool retry) {
    // Checked before sending: without a free entry the answer could not be matched to its slot,
    // and a failure would go unnoticed.
    if (!HasFreePending()) return false;
    const PersistentRequests& r = GetPersistentRequests();
    const int32_t record = RecordNumber();
    uint32_t request = 0;
    if (kind == StoreRequest::Delete) {
        const char mark = retry ? DeletedRetryMark : DeletedMark;
        request = r.writePrivate(GetCurrentGameId(), record, slot, &mark, 1);
    } else if (kind == StoreRequest::NewHero || kind == StoreRequest::ChangedHero) {
        // The bytes are taken from memory at the moment of sending, so a retry carries the slot's
        // newest hero and not the one that failed. The statistics below work the same way.
        request = r.writePrivate(GetCurrentGameId(), record, slot, plain_[slot].data(),
                                 static_cast<uint32_t>(HeroRecordSize));
    } else if (kind == StoreRequest::StatsWritten) {
        request = r.writePublic(GetCurrentGameId(), record, 0, &stats_,
                                static_cast<uint32_t>(HeroStoreStatsSize));
    }
    // Zero means the request was not sent, and it is also what a kind that is no write leaves
    // here. The caller then keeps its flag or gives up.
    if (request == 0) return false;
    AddPending(request, slot, kind, tries);
    return true;
}

// A change waits in its flag until its request is sent and noted: a request that cannot be sent,
// or whose answer could not be awaited because the pending table is full, stays for the next push.
void OnlineHeroStore::Push() {
    if (!dirty_) return;
    bool waiting = false;
    for (int slot = 0; slot < HeroSlotCount; ++slot) {
        // The order matters when a slot was deleted and filled again before the deletion went out:
        // the deletion is tried first and the new hero after it, so the mark does not land on top
        // of the hero.
        struct {
            uint8_t* flag;
            StoreRequest kind;
        } const writes[] = {{&deleteFlag_[slot], StoreRequest::Delete},
                            {&newFlag_[slot], StoreRequest::NewHero},
                            {&updateFlag_[slot], StoreRequest::ChangedHero}};
        for (const auto& w : writes) {
            if (!*w.flag) continue;
            if (SendWrite(slot, w.kind, 1, false)) {
                *w.flag = 0;
            } else {
                waiting = true;
            }
        }
    }
    if (statsDirty_) {
        if (SendWrite(OwnStatsSlot, StoreRequest::StatsWritten, 1, false)) {
            statsDirty_ = 0;
        } else {
            waiting = true;
        }
    }
    // Stays set while any flag is left, which makes the next answer call Push again.
    dirty_ = waiting ? 1 : 0;
}

// Taking the entry out of the table first also frees a place for the retry. A successful write
// needs nothing more, since its flag was cleared when it was sent.
void OnlineHeroStore::OnWrite(uint32_t request, bool failed) {
    Pending p;
    if (!TakePending(request, p) || p.slot > OwnStatsSlot) return;
    if (failed) {
        // Sent again at once, but not for ever: a service that keeps refusing gets a few tries,
        // then the player is told and the change stays only in memory.
        // A retry that a later change of the slot has overtaken is not sent: it would undo it.
        const bool slotHero = p.slot < HeroSlotCount && used_[p.slot];
        // Example: a deletion of slot 2 fails, but a new hero is in slot 2 by now. Sending the
        // mark again would wipe that hero, so the deletion is dropped. In the same way a hero
        // write is dropped once its slot is empty.
        const bool overtaken =
            (p.kind == StoreRequest::Delete && slotHero) ||
            ((p.kind == StoreRequest::NewHero || p.kind == StoreRequest::ChangedHero) && !slotHero);
        // The first send counts as try 1, so failures at tries 1, 2 and 3 send again as 2, 3 and
        // 4, and a failure at try 4 ends it. An overtaken write counts as kept, so the player gets
        // no message for it.
        const bool kept =
            overtaken || (p.tries < WriteTries &&
                          SendWrite(static_cast<int>(p.slot), p.kind, p.tries + 1, true));
        if (!kept) {
            ++givenUp_;
            std::fprintf(stderr, "online: a write of hero slot %u was given up\n", p.slot);
            ShowOnlineMessageBox(false, StoreFailedMessage);
        }
    }
    if (dirty_ && started_) Push();
}

// ---- the pending table ----

bool OnlineHeroStore::HasFreePending() const {
    return std::any_of(std::begin(pending_), std::end(pending_),
                       [](const Pending& p) { return !p.inUse; });
}

// Request number 0 is not noted, as no answer will come for it. With a full table nothing is noted
// either, which is why SendWrite asks HasFreePending first.
void OnlineHeroStore::AddPending(uint32_t request, int slot, StoreRequest kind, int tries) {
    if (request == 0) return;
    for (Pending& p : pending_) {
        if (p.inUse) continue;
        p.inUse = 1;
        p.request = request;
        p.slot = static_cast<uint32_t>(slot);
        p.kind = kind;
        p.tries = static_cast<uint8_t>(tries);
        return;
    }
}

// The entry is cleared as it is handed out, so an answer is handled once; a repeated number, or
// one from before Begin, finds nothing.
bool OnlineHeroStore::TakePending(uint32_t request, Pending& out) {
    for (Pending& p : pending_) {
        if (!p.inUse || p.request != request) continue;
        out = p;
        p = Pending();
        return true;
    }
    return false;
}

int OnlineHeroStore::PendingCount() const {
    return static_cast<int>(std::count_if(std::begin(pending_), std::end(pending_),
                                          [](const Pending& p) { return p.inUse != 0; }));
}

// dirty_ covers changes still held in flags, the table those already sent. The two kinds of read
// are left out because losing them loses no change.
bool OnlineHeroStore::AreWritesPending() const {
    return dirty_ || std::any_of(std::begin(pending_), std::end(pending_), [](const Pending& p) {
               return p.inUse && p.kind != StoreRequest::Read &&
                      p.kind != StoreRequest::OtherStatsRead;
           });
}

// ---- slots ----

bool OnlineHeroStore::IsSlotUsed(int slot) const {
    // Before loading ends no slot counts as used, so callers that look for an empty slot must ask
    // IsLoaded as well.
    return loaded_ && slot >= 0 && slot < HeroSlotCount && used_[slot];
}

bool OnlineHeroStore::IsSlotUnknown(int slot) const {
    return slot >= 0 && slot < HeroSlotCount && unknown_[slot];
}

// `out` is left as it was when the slot holds no hero.
bool OnlineHeroStore::GetSlot(int slot, HeroRecordBytes& out) const {
    if (!IsSlotUsed(slot)) return false;
    out = plain_[slot];
    return true;
}

int OnlineHeroStore::FindSlot(std::string_view name) const {
    for (int slot = 0; slot < HeroSlotCount; ++slot) {
        if (used_[slot] && StoreSameName(StoreNameOf(plain_[slot]), name)) return slot;
    }
    return -1;
}

// The name must differ from the heroes in the slots as typed, and from the reserved texts with its
// spaces taken out, so spreading a reserved word with spaces does not get it through. Without an
// interface there are no texts to compare, and only the slots decide.
bool OnlineHeroStore::IsNameFree(std::string_view name) const {
    if (FindSlot(name) >= 0) return false;
    const std::string bare = WithoutSpaces(name);
    const InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return true;
    const std::pair<int32_t, int32_t> reserved[] = {{ReservedGroupA, 2}, {ReservedGroupB, 8}};
    for (const auto& [group, count] : reserved) {
        for (int32_t n = 0; n < count; ++n) {
            const char* text = ui->GetInterfaceText(group, n);
            if (text && StoreSameName(bare, text)) return false;
        }
    }
    return true;
}

// True means the hero is in memory and its write is flagged; whether the service took it is known
// only in OnWrite.
bool OnlineHeroStore::StoreInSlot(int slot, const HeroRecordBytes& hero) {
    if (slot < 0 || slot >= HeroSlotCount || unknown_[slot]) return false;
    // The flag has to be chosen before used_ is set below; afterwards a new hero would look like a
    // changed one.
    if (used_[slot]) {
        updateFlag_[slot] = 1;
    } else {
        newFlag_[slot] = 1;
    }
    dirty_ = 1;
    {
        SlotChange change;
        used_[slot] = 1;
        plain_[slot] = hero;
    }
    Push();
    return true;
}

bool OnlineHeroStore::StoreByName(const HeroRecordBytes& hero) {
    const int slot = FindSlot(StoreNameOf(hero));
    return slot >= 0 && StoreInSlot(slot, hero);
}

// Also turns down -1, so DeleteByName can pass on the result of FindSlot unchecked.
bool OnlineHeroStore::DeleteSlot(int slot) {
    if (slot < 0 || slot >= HeroSlotCount || !used_[slot]) return false;
    // A write of the hero that has not gone yet is replaced by the deletion.
    newFlag_[slot] = updateFlag_[slot] = 0;
    deleteFlag_[slot] = 1;
    dirty_ = 1;
    {
        SlotChange change;
        used_[slot] = 0;
        plain_[slot].fill(0);
    }
    Push();
    return true;
}

bool OnlineHeroStore::DeleteByName(std::string_view name) {
    return DeleteSlot(FindSlot(name));
}

// The numbers replace the old ones as a whole, so a caller that wants to add must read them with
// GetStats first.
void OnlineHeroStore::SetStats(const HeroStoreStats& stats) {
    stats_ = stats;
    statsKnown_ = 1;
    statsDirty_ = 1;
    dirty_ = 1;
    Push();
}

bool OnlineHeroStore::RequestPlayerStats(std::string_view name, StatsReceiver receiver) {
    // Cut to 31 characters, so that the copy into the entry's 32 bytes keeps its closing zero.
    const std::string owner(name.substr(0, sizeof(Pending::owner) - 1));
    if (StoreSameName(name, GetPlayerName())) {
        if (receiver && statsKnown_) receiver(owner.c_str(), stats_);
        return true;
    }
    const uint32_t request =
        GetPersistentRequests().readPublic(GetCurrentGameId(), owner.c_str(), RecordNumber(), 0);
    AddPending(request, OtherStatsSlot, StoreRequest::OtherStatsRead, 0);
    // AddPending takes no owner, so the entry just made is looked up by its request number. If
    // nothing was noted, no entry matches and nothing is written.
    for (Pending& p : pending_) {
        if (p.inUse && p.request == request && p.slot == OtherStatsSlot)
            std::memcpy(p.owner, owner.c_str(), owner.size() + 1);
    }
    viewCallback_ = receiver;
    return true;
}

OnlineHeroStore& GetOnlineHeroStore() {
    static OnlineHeroStore store;
    return store;
}

void AddOnlineBattleToStatistics(bool won, const OnlineBattleCounters& counters) {
    OnlineHeroStore& store = GetOnlineHeroStore();
    // The service's record was not read: writing would replace its statistics with ours.
    if (!store.IsLoaded() || !store.AreOwnStatsKnown()) return;
    HeroStoreStats stats;
    store.GetStats(stats);
    // A count at its top stays there.
    const auto add = [](uint32_t& value, int32_t amount) {
        if (amount <= 0) return;
        const uint32_t room = UINT32_MAX - value;
        value += std::min(room, static_cast<uint32_t>(amount));
    };
    // The places follow the service's record, not the counters' order: killed heroes come before
    // killed units here. A lost battle still counts as played.
    add(stats.values[0], 1);
    add(stats.values[1], won ? 1 : 0);
    add(stats.values[2], counters.heroesKilled);
    add(stats.values[3], counters.unitsKilled);
    add(stats.values[4], counters.dragonsKilled);
    add(stats.values[5], counters.trollsKilled);
    add(stats.values[6], counters.questsCompleted);
    add(stats.values[7], counters.effectsCreated);
    store.SetStats(stats);
}

bool IsOnlineHeroStoreLoaded() {
    return GetOnlineHeroStore().IsLoaded();
}

bool IsOnlineHeroStoreInUse() {
    const OnlineStateWords& s = GetOnlineStateWords();
    return s.onlineActive && s.secureMode;
}

// Works only for a hero whose name is already in a slot; a current hero from elsewhere is not
// added.
bool StoreCurrentHeroOnline() {
    return GetOnlineHeroStore().StoreByName(GetCurrentHeroRecord());
}

bool DeleteCurrentHeroOnline() {
    return GetOnlineHeroStore().DeleteByName(StoreNameOf(GetCurrentHeroRecord()));
}

}  // namespace online
