// The lobby module's side of what the lobby service sends: answers to its requests and notices
// about groups and members, taken from the lobby queue by sub-type and handed to the game through
// the lobby dispatcher; and the answers the routing hands over at once (a lobby server's address,
// a server login, a removed server).
#include <cstdint>
#include <cstring>

#include "lobby/client/service_modules.h"
#include "lobby/modules/lobby_server_list.h"

namespace {

// A message of this type carries its own sub-type or status inside the body. ReadReply and
// NoticeArguments refuse messages of other types.
constexpr std::uint8_t LobbyMessageType = 209;
constexpr std::int32_t ReplyStatusSuccess = 38;
constexpr std::int32_t ReplyStatusFailure = 39;

// Widths of the texts handed to the game (characters). Texts that nobody gave a width are cut at
// LongText.
constexpr std::size_t NameText = 15;
// The widths leave out the terminator, so buffers are declared with one byte more. The width
// passed to TextAt must match the declaration, since TextAt writes up to width + 1 bytes.
constexpr std::size_t ShortText = 32;
constexpr std::size_t GameIdText = 15;
constexpr std::size_t WideText = 128;
constexpr std::size_t LongText = 255;

// Stands in for the results of a successful reply that brought none, so that handlers can
// dereference `results` without a null test. Reads from it simply fail.
const clDataList EmptyList;

// Gives null for an index past the end, a null entry and an element of another kind alike. The
// result points into `list` and lives no longer than it does.
const clDataList* ListAt(const clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    return element != nullptr && element->Type() == DataTypeList
               ? static_cast<const clDataList*>(element)
               : nullptr;
}

// Null means there is no binary element at `index`. An element that is present but empty comes
// back non-null, and some handlers depend on that difference.
const clDataBin* DataAt(const clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    return element != nullptr && element->Type() == DataTypeBin
               ? static_cast<const clDataBin*>(element)
               : nullptr;
}

// A text of at most `width` characters (longer ones are cut) into `buffer` of width + 1 bytes.
bool TextAt(const clDataList& list, std::uint32_t index, char* buffer, std::size_t width) {
    clDataStr* element = nullptr;
    if (!list.StringElementAt(index, element) || element == nullptr) return false;
    // With width 15, a text of 20 characters keeps 15 and the zero goes to buffer[15], the last
    // byte of a 16-byte buffer. When the read fails, the buffer is not written at all.
    const std::size_t kept = element->Length() < width ? element->Length() : width;
    std::memcpy(buffer, element->Text(), kept);
    buffer[kept] = '\0';
    return true;
}

bool IntAt(const clDataList& list, std::uint32_t index, std::int32_t& value) {
    // Fails past the end of the list or on an element that is not a string, and then leaves
    // `value` alone. Text without digits still succeeds and gives 0. Several loops below use the
    // failure as their end condition.
    return list.ReadInt32(index, value);
}

// Data for a callback: a copy with a zero byte after it, freed when it goes; null for no data.
class CallbackData {
public:
    explicit CallbackData(const clDataBin* element) {
        // No element and an empty element both end up as null bytes with size 0, without an
        // allocation.
        if (element == nullptr || element->Size() == 0) return;
        // Three bytes of data take a buffer of four, the last one zero. Size() still reports 3, so
        // the added zero is not counted as data.
        bytes_ = static_cast<std::uint8_t*>(ExtAlloc::Allocate(element->Size() + 1u));
        if (bytes_ == nullptr) return;
        std::memcpy(bytes_, element->Bytes(), element->Size());
        bytes_[element->Size()] = 0;
        size_ = element->Size();
    }
    ~CallbackData() { ExtAlloc::Free(bytes_); }
    // The object owns its buffer, and a copied object would free the same buffer a second time.
    CallbackData(const CallbackData&) = delete;
    CallbackData& operator=(const CallbackData&) = delete;
    // False when there was data but no memory for its copy.
    bool Ok(const clDataBin* element) const {
        // Must be given the element the object was built from, because only the element tells "no
        // data" from "no memory". Handlers test this before the callback so that lost data is not
        // passed on as empty data.
        return element == nullptr || element->Size() == 0 || bytes_ != nullptr;
    }
    const std::uint8_t* Bytes() const { return bytes_; }
    std::uint32_t Size() const { return size_; }

private:
    std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
};

// The fields of a group record, read with their widths.
struct GroupRecord {
    std::int32_t kind = 0;
    char name[ShortText + 1] = {};
    std::int32_t groupId = 0;
    std::int32_t serverId = 0;
    std::int32_t parentId = 0;
    std::int32_t flags = 0;
    std::int32_t valueA = 0;
    char gameId[GameIdText + 1] = {};
    char textB[ShortText + 1] = {};
    char textC[ShortText + 1] = {};
    // Borrowed from the record that was read, not copied. It is valid only while the message
    // holding that record is current.
    const clDataBin* data = nullptr;
    std::int32_t valueD = 0, valueE = 0, valueF = 0, valueG = 0, valueH = 0;
    char textD[LongText + 1] = {}, textE[LongText + 1] = {};
    char textF[LongText + 1] = {}, textG[LongText + 1] = {};
};

bool ReadCommon(const clDataList& r, GroupRecord& g) {
    // Read outside the && chain because a missing element at index 10 is allowed, whereas the
    // other fields of the chain are required. The chain stops at the first field that fails, so
    // after false the record may be partly filled and must not be used.
    g.data = DataAt(r, 10);  // absent: no data
    return IntAt(r, 0, g.kind) && TextAt(r, 1, g.name, ShortText) && IntAt(r, 2, g.groupId) &&
           IntAt(r, 3, g.serverId) && IntAt(r, 4, g.parentId) && IntAt(r, 5, g.flags) &&
           IntAt(r, 6, g.valueA) && TextAt(r, 7, g.gameId, GameIdText) &&
           TextAt(r, 8, g.textB, ShortText) && TextAt(r, 9, g.textC, ShortText) &&
           IntAt(r, 11, g.valueD) && IntAt(r, 12, g.valueE) && IntAt(r, 13, g.valueF);
}

bool ReadRoom(const clDataList& r, GroupRecord& g) {
    // A room record is a game record with indices 14 to 19 added: two numbers and four long texts,
    // all of them required.
    return ReadCommon(r, g) && IntAt(r, 14, g.valueG) && IntAt(r, 15, g.valueH) &&
           TextAt(r, 16, g.textD, LongText) && TextAt(r, 17, g.textE, LongText) &&
           TextAt(r, 18, g.textF, LongText) && TextAt(r, 19, g.textG, LongText);
}

std::uint16_t U16(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}
std::uint32_t U32(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// ---- taking and checking ----

bool LobbyModule::Take(std::uint16_t subType) {
    // current_ owns the message being handled. Taking the next one destroys the previous one,
    // along with each list, binary element and text pointer obtained from its body. On false
    // current_ is null, so a handler must return before touching it.
    delete current_;
    current_ = queue_ != nullptr ? queue_->TakeFirstOfType(subType) : nullptr;
    return current_ != nullptr;
}

bool LobbyModule::ReadReply(std::uint16_t subType, std::uint8_t& status, std::int32_t& error,
                            const clDataList*& results, std::uint32_t& first) {
    // Expected body: [status, [sub-type, results]]. The results are handed out as a pointer into
    // current_ and hold only until the next Take. The output values count only when the answer is
    // true.
    if (current_ == nullptr || current_->Type() != LobbyMessageType) return false;
    const clDataList& body = current_->Body();
    std::int32_t value = 0;
    if (!IntAt(body, 0, value) || (value != ReplyStatusSuccess && value != ReplyStatusFailure))
        return false;
    const clDataList* answer = ListAt(body, 1);
    std::int32_t answered = 0;
    // The reply must repeat the sub-type it was queued under. The comparison is made on the full
    // 32-bit number, so a value that matches only in its low 16 bits is refused.
    if (answer == nullptr || !IntAt(*answer, 0, answered) || answered != subType) return false;
    status = static_cast<std::uint8_t>(value);
    results = ListAt(*answer, 1);
    error = 0;
    first = 0;
    // A failure reply puts the error code in front of the results, and `first` tells callers where
    // their own values start. Success with [7] gives first 0 and error 0, while failure with
    // [1203, 7] gives error 1203 and first 1. A failure without an error code is refused.
    if (status == ReplyStatusFailure) {
        if (results == nullptr || !IntAt(*results, 0, error)) return false;
        first = 1;
    }
    if (results == nullptr) results = &EmptyList;
    return true;
}

const clDataList* LobbyModule::NoticeArguments(std::uint16_t subType) {
    if (current_ == nullptr || current_->Type() != LobbyMessageType) return nullptr;
    std::int32_t value = 0;
    // A notice carries its sub-type where a reply carries its status: [sub-type, arguments]. The
    // returned list belongs to current_, and null covers a wrong type, a wrong sub-type and
    // missing arguments.
    if (!IntAt(current_->Body(), 0, value) || value != subType) return nullptr;
    return ListAt(current_->Body(), 1);
}

// ---- lobby-server bookkeeping ----

bool LobbyModule::ServerListFailed() {
    // Having no server list counts as failed, and the test order keeps the poll from being called
    // through a null pointer.
    return servers_ == nullptr || !servers_->PollLobbyServers();
}

void LobbyModule::CheckServers() {
    // This only ever clears the flag. It stays set while the list still has an inbox or at least
    // one server.
    if (servers_ == nullptr || (!servers_->HasInbox() && servers_->ServerCount() == 0)) {
        serversConnected_ = false;
    }
}

void LobbyModule::CheckLostServers() {
    // The pointer is cleared at once because Take deletes current_ again, and a stale value would
    // be freed twice.
    delete current_;
    current_ = nullptr;
    CheckServers();
}

QueuedMessage* LobbyModule::ReceiveLobbyMessage() {
    return servers_ != nullptr ? servers_->ReceiveLobbyMessage() : nullptr;
}

void LobbyModule::OnLobbyServerJoinAnswer() {
    // The message is taken before servers_ is tested, so without a server list the answer is
    // consumed and dropped.
    if (!Take(LobbySubServerJoin) || servers_ == nullptr) return;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    if (!ReadReply(LobbySubServerJoin, status, error, results, first)) return;
    std::int32_t serverId = 0;
    if (status == ReplyStatusSuccess) {
        char address[LobbyAddressTextLength + 1];
        std::int32_t port = 0;
        // Success results are [server id, address, port]. The connection is started only when all
        // three can be read, and the port is cut to 16 bits.
        if (IntAt(*results, 0, serverId) && TextAt(*results, 1, address, LobbyAddressTextLength) &&
            IntAt(*results, 2, port)) {
            servers_->ConnectLobbyServer(U32(serverId), address, U16(port));
        }
    } else if (IntAt(*results, 1, serverId)) {
        // Failure results are [error, server id], the error having been read by ReadReply.
        // Requests waiting for that server are failed with it, provided the id can be read.
        servers_->FailPendingRequests(U32(serverId), error);
    }
}

void LobbyModule::OnLobbyServerLoginAnswer() {
    if (!Take(LobbyServerLoginType) || servers_ == nullptr) return;
    // Unlike the replies read by ReadReply, this answer carries its status as the message type
    // itself, and the results sit directly at index 1 of the body.
    const std::uint8_t status = current_->Type();
    if (status != ReplyStatusSuccess && status != ReplyStatusFailure) return;
    const clDataList* results = ListAt(current_->Body(), 1);
    if (results == nullptr) return;
    // A server answers only for itself: the id it names must be the connection's own.
    std::int32_t serverId = 0;
    if (status == ReplyStatusSuccess) {
        if (IntAt(*results, 0, serverId) && U32(serverId) == current_->Origin()) {
            servers_->OnLobbyServerLogin(U32(serverId));
        }
    } else {
        std::int32_t error = 0;
        // On failure the error comes first and the server id moves to index 1. The id must match
        // the origin here too, before any pending request is failed.
        if (IntAt(*results, 0, error) && IntAt(*results, 1, serverId) &&
            U32(serverId) == current_->Origin()) {
            servers_->FailPendingRequests(U32(serverId), error);
        }
    }
}

void LobbyModule::OnLobbyServerRemoved() {
    // Take stands last in the condition, so while no servers are connected the notice is left in
    // the queue and the current message is not replaced.
    if (!serversConnected_ || servers_ == nullptr || !Take(LobbySubServerRemoved)) return;
    if (current_->Origin() != 0) return;  // only the router removes servers
    const clDataList* arguments = NoticeArguments(LobbySubServerRemoved);
    std::int32_t serverId = 0;
    if (arguments != nullptr && IntAt(*arguments, 0, serverId)) {
        servers_->DropLobbyServer(U32(serverId));
    }
}

// ---- group records ----

bool LobbyModule::ReportGroup(const clDataList& record, bool asInfo, bool roomIfNotGame,
                              std::uint32_t& serverId) {
    // Group records are reported only while lobby servers are connected. Otherwise nothing is
    // added to the server list and no callback is made.
    if (servers_ == nullptr || !serversConnected_) return false;
    GroupRecord g;
    std::int32_t kind = 0;
    // The result is not tested because a kind that cannot be read stays 0, and the full read that
    // follows requires index 0 again.
    IntAt(record, 0, kind);
    bool game = false;
    if (kind == 0 && ReadCommon(record, g)) {
        game = true;
    } else if (!(kind != 0 || roomIfNotGame) || !ReadRoom(record, g)) {
        return false;
    }
    // The copy is made before the group is added, so running out of memory leaves the server list
    // unchanged and makes no callback.
    CallbackData data(g.data);
    if (!data.Ok(g.data)) return false;
    // The group is tied to its server before the game hears of it, so the list already knows the
    // group when the callback runs. The caller's serverId is replaced only from here on, and a
    // record that was refused leaves it as it was.
    servers_->AddGroup(U32(g.groupId), U32(g.serverId));
    serverId = U32(g.serverId);
    if (game) {
        if (asInfo) {
            callbacks_->GameGroupInfo(U16(g.kind), g.name, U32(g.groupId), U32(g.serverId),
                                      U32(g.parentId), U32(g.flags), U16(g.valueA), g.gameId,
                                      g.textB, g.textC, data.Bytes(), data.Size(), g.valueE,
                                      g.valueF, g.valueD);
        } else {
            callbacks_->GameGroupNew(U16(g.kind), g.name, U32(g.groupId), U32(g.serverId),
                                     U32(g.parentId), U32(g.flags), U16(g.valueA), g.gameId,
                                     g.textB, g.textC, data.Bytes(), data.Size(), g.valueE,
                                     g.valueF, g.valueD);
        }
        return true;
    }
    // Both callbacks take the same arguments, so a single call through a member pointer serves the
    // two. Note the order: valueD is read before valueE and valueF but is passed last.
    auto room = asInfo ? &clLobbyCallbacks::GroupInfo : &clLobbyCallbacks::GroupNew;
    (callbacks_->*room)(U16(g.kind), g.name, U32(g.groupId), U32(g.serverId), U32(g.parentId),
                        U32(g.flags), U16(g.valueA), g.gameId, g.textB, g.textC, g.textD, g.textE,
                        data.Bytes(), data.Size(), g.valueE, g.valueF, g.valueG, g.valueH, g.textF,
                        g.textG, g.valueD);
    return true;
}

bool LobbyModule::OnGroupNew() {
    if (!Take(54)) return false;
    const clDataList* record = NoticeArguments(54);
    std::uint32_t serverId = 0;
    return record != nullptr && ReportGroup(*record, false, false, serverId);
}

bool LobbyModule::OnGroupInfo() {
    if (!Take(53)) return false;
    const clDataList* info = NoticeArguments(53);
    std::int32_t groupId = 0;
    std::int32_t mask = 0;
    // Arguments are [group id, mask, group record, contained groups, members]. The mask bits 64,
    // 256 and 128 say which of the last three to process: a mask of 192 is 64 + 128, the group
    // record and the members.
    if (info == nullptr || !IntAt(*info, 0, groupId) || !IntAt(*info, 1, mask)) return false;
    // Starts as the sender's id and is replaced by the server id of a record that ReportGroup
    // accepts. It must be a variable of its own, since the member callbacks further down pass it
    // on.
    std::uint32_t serverId = current_->Origin();
    if ((mask & 64) != 0) {
        if (const clDataList* record = ListAt(*info, 2)) ReportGroup(*record, true, true, serverId);
    }
    if ((mask & 256) != 0) {
        if (const clDataList* records = ListAt(*info, 3)) {
            // Walked in order, not by index: a list of hundreds of groups stays linear.
            for (const clData* element : *records) {
                if (element == nullptr || element->Type() != DataTypeList) break;
                const auto* record = static_cast<const clDataList*>(element);
                // The groups inside are told as new groups; kind 0 that does not read as a game
                // is tried as a room.
                ReportGroup(*record, false, true, serverId);
            }
        }
    }
    if ((mask & 128) == 0) return true;
    const clDataList* members = ListAt(*info, 4);
    if (members == nullptr) return true;
    for (const clData* entry : *members) {
        if (entry == nullptr || entry->Type() != DataTypeList) break;
        const auto* member = static_cast<const clDataList*>(entry);
        char name[LongText + 1];
        char textA[LongText + 1];
        char textB[LongText + 1];
        std::int32_t flag = 0;
        // In a member entry the binary element at index 4 and the list at index 5 must both be
        // there, though either may be empty. An entry without one of them ends the handler with
        // false, and members already reported stay reported.
        const clDataBin* element = DataAt(*member, 4);
        const clDataList* further = ListAt(*member, 5);
        if (!TextAt(*member, 0, name, LongText) || !IntAt(*member, 1, flag) ||
            !TextAt(*member, 2, textA, LongText) || !TextAt(*member, 3, textB, LongText) ||
            element == nullptr || further == nullptr) {
            return false;
        }
        std::int32_t value = 65535;
        // The number at index 6 is optional. 65535 takes its place when it cannot be read, the
        // same value OnMemberJoin passes for a single join.
        if (!IntAt(*member, 6, value)) value = 65535;
        CallbackData data(element);
        if (!data.Ok(element)) return false;
        // Only the low byte of the number counts: 256 reads as not set, 257 as set.
        const bool flagSet = (flag & 0xFF) != 0;
        callbacks_->MemberJoin(name, flagSet, U32(groupId), serverId, textA, textB, U16(value),
                               data.Bytes(), data.Size(), 0);
        std::int32_t other = 0;
        // The list at index 5 names further groups of the same member, and each gets a call of its
        // own with the same data copy. A member with [12, 15] there is reported three times: for
        // the requested group, for 12 and for 15. The loop ends at the first index that gives no
        // number.
        for (std::uint32_t k = 0; IntAt(*further, k, other); ++k) {
            callbacks_->MemberJoin(name, flagSet, U32(other), serverId, textA, textB, U16(value),
                                   data.Bytes(), data.Size(), 0);
        }
    }
    return true;
}

bool LobbyModule::OnGroupRemove() {
    if (!Take(55)) return false;
    const clDataList* arguments = NoticeArguments(55);
    std::int32_t groupId = 0;
    if (arguments == nullptr || !IntAt(*arguments, 0, groupId)) return false;
    // The notice names only the group, so the server is taken from the connection the message came
    // from.
    const std::uint32_t serverId = current_->Origin();
    if (servers_ != nullptr) servers_->RemoveGroup(U32(groupId), serverId);
    callbacks_->GroupRemove(U32(groupId), serverId);
    return true;
}

bool LobbyModule::OnServerLost() {
    if (!Take(LobbySubServerLost)) return false;
    // The callback comes before CheckServers because that call may clear serversConnected_, and
    // the loss of the last server would then go unreported.
    if (serversConnected_) callbacks_->ServerLost(current_->Origin());
    CheckServers();
    return true;
}

// ---- replies ----

// Replies whose one result is a group id: 8, 15, 16, 17, 31, 33, 41.
bool LobbyModule::OnGroupReply(std::uint16_t subType) {
    if (!Take(subType)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    std::int32_t groupId = 0;
    // The group id follows the error on failure and stands alone on success, and `first` covers
    // both. A reply without a group id is dropped even when its status is readable.
    if (!ReadReply(subType, status, error, results, first) || !IntAt(*results, first, groupId)) {
        return false;
    }
    const std::uint32_t serverId = current_->Origin();
    const std::uint32_t g = U32(groupId);
    switch (subType) {
        case 8:
            callbacks_->GroupLeave(status, error, g, serverId);
            break;
        case 15:
            callbacks_->GameStart(status, error, g, serverId);
            break;
        case 16:
            callbacks_->MatchFinished(status, error, g, serverId);
            break;
        case 17:
            callbacks_->MatchStart(status, error, g, serverId);
            break;
        case 31:
            callbacks_->UpdateGroupSettings(status, error, g, serverId);
            break;
        case 33:
            callbacks_->GameReady(status, error, g, serverId);
            break;
        case 41:
            callbacks_->GameUpdateInfo(status, error, g, serverId);
            break;
        default:
            // By this point the message has already been taken, so calling with a sub-type outside
            // the cases loses it without a callback.
            return false;
    }
    return true;
}

// LB_LOBBYJOIN and LB_ROOMJOIN: value, then a text that may be missing.
bool LobbyModule::OnJoinReply(std::uint16_t subType) {
    if (!Take(subType)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    std::int32_t value = 0;
    // The number is required in both outcomes. The text after it is not, and the game then gets an
    // empty string instead of a null pointer.
    if (!ReadReply(subType, status, error, results, first) || !IntAt(*results, first, value)) {
        return false;
    }
    char text[WideText + 1] = {};
    if (!TextAt(*results, first + 1, text, WideText)) text[0] = '\0';
    if (subType == 23) {
        callbacks_->LobbyJoin(status, error, text, value, current_->Origin());
    } else {
        callbacks_->RoomJoin(status, error, text, value, current_->Origin());
    }
    return true;
}

// The kick (10) and LB_MASTERNEW (27): text, value.
bool LobbyModule::OnTextValueReply(std::uint16_t subType) {
    if (!Take(subType)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    char text[NameText + 1];
    std::int32_t value = 0;
    if (!ReadReply(subType, status, error, results, first) ||
        !TextAt(*results, first, text, NameText) || !IntAt(*results, first + 1, value)) {
        return false;
    }
    if (subType == 10) {
        callbacks_->Kick(status, error, text, value, current_->Origin());
    } else {
        callbacks_->MasterNew(status, error, text, value, current_->Origin());
    }
    return true;
}

// LB_PLAYERBAN (36) and LB_PLAYERUNBAN (40): group id, text.
bool LobbyModule::OnGroupTextReply(std::uint16_t subType) {
    if (!Take(subType)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    std::int32_t groupId = 0;
    char text[NameText + 1];
    if (!ReadReply(subType, status, error, results, first) || !IntAt(*results, first, groupId) ||
        !TextAt(*results, first + 1, text, NameText)) {
        return false;
    }
    if (subType == 36) {
        callbacks_->PlayerBan(status, error, U32(groupId), current_->Origin(), text);
    } else {
        callbacks_->PlayerUnban(status, error, U32(groupId), current_->Origin(), text);
    }
    return true;
}

// LB_LOBBYLOGIN (21) and the member data (42): nothing beyond the prefix.
bool LobbyModule::OnStatusReply(std::uint16_t subType) {
    if (!Take(subType)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    // The results list is not used here, but a failure must still bring its error code or
    // ReadReply refuses it.
    if (!ReadReply(subType, status, error, results, first)) return false;
    if (subType == 21) {
        callbacks_->LobbyLogin(status, error);
    } else {
        callbacks_->MemberData(status, error);
    }
    return true;
}

bool LobbyModule::OnRoomCreate() {
    if (!Take(12)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    if (!ReadReply(12, status, error, results, first)) return false;
    char name[ShortText + 1];
    if (status == ReplyStatusFailure) {
        // Only the name comes back; group and server carry no meaning.
        if (!TextAt(*results, 1, name, ShortText)) return false;
        callbacks_->RoomCreate(status, error, name, 0, 0);
        return true;
    }
    std::int32_t groupId = 0;
    std::int32_t serverId = 0;
    if (!IntAt(*results, 0, groupId) || !TextAt(*results, 1, name, ShortText) ||
        !IntAt(*results, 2, serverId)) {
        return false;
    }
    // The new group is recorded under the server named in the results, which need not be the
    // sender, before the game is told. Without a server list the game still gets its callback.
    if (servers_ != nullptr) servers_->AddGroup(U32(groupId), U32(serverId));
    callbacks_->RoomCreate(status, error, name, U32(groupId), U32(serverId));
    return true;
}

bool LobbyModule::OnCode14() {
    if (!Take(14)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    if (!ReadReply(14, status, error, results, first) || !IntAt(*results, first, a)) return false;
    // The second number is required only on success. On failure index 1 already holds `a`, and `b`
    // goes out as 0.
    if (status == ReplyStatusSuccess && !IntAt(*results, 1, b)) return false;
    callbacks_->Code14(status, error, a, current_->Origin(), b);
    return true;
}

bool LobbyModule::OnMatchResults() {
    if (!Take(30)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* results = nullptr;
    std::uint32_t first = 0;
    std::int32_t groupId = 0;
    if (!ReadReply(30, status, error, results, first) || !IntAt(*results, first, groupId)) {
        return false;
    }
    callbacks_->MatchResults(status, error, U32(groupId));
    return true;
}

// ---- notices ----

bool LobbyModule::OnWakeup() {
    // The arguments need no particular content, but the list itself must be there for the notice
    // to count.
    if (!Take(6) || NoticeArguments(6) == nullptr) return false;
    callbacks_->Wakeup(current_->Origin());
    return true;
}

bool LobbyModule::OnMemberJoin() {
    if (!Take(50)) return false;
    const clDataList* a = NoticeArguments(50);
    char name[LongText + 1];
    char textA[LongText + 1];
    char textB[LongText + 1];
    std::int32_t flag = 0;
    std::int32_t groupId = 0;
    if (a == nullptr || !TextAt(*a, 0, name, LongText) || !IntAt(*a, 1, flag) ||
        !IntAt(*a, 2, groupId) || !TextAt(*a, 3, textA, LongText) ||
        !TextAt(*a, 4, textB, LongText)) {
        return false;
    }
    const clDataBin* element = DataAt(*a, 5);
    // The binary element is required although it may be empty. An empty one reaches the game as
    // null with size 0.
    if (element == nullptr) return false;
    CallbackData data(element);
    if (!data.Ok(element)) return false;
    // The last argument is 1 for a join announced by its own notice, where the member entries of
    // OnGroupInfo pass 0.
    callbacks_->MemberJoin(name, (flag & 0xFF) != 0, U32(groupId), current_->Origin(), textA, textB,
                           65535, data.Bytes(), data.Size(), 1);
    return true;
}

bool LobbyModule::OnMemberLeave() {
    if (!Take(51)) return false;
    const clDataList* a = NoticeArguments(51);
    char name[ShortText + 1];
    std::int32_t groupId = 0;
    if (a == nullptr || !TextAt(*a, 0, name, ShortText) || !IntAt(*a, 1, groupId)) return false;
    // Index 1 was read above only to refuse a notice that names no group, and the loop starts
    // there again so that this group is reported too. ["x", 3, 9] gives two calls, for 3 and for
    // 9.
    for (std::uint32_t i = 1; IntAt(*a, i, groupId); ++i) {
        callbacks_->MemberLeave(name, U32(groupId), current_->Origin());
    }
    return true;
}

// Per-entry notices: LB_UPDATEPING (32), LB_PLAYERBANNEDLIST (64), LB_GMMEMBERSLIST (151).
bool LobbyModule::OnEntries(std::uint16_t subType) {
    if (!Take(subType)) return false;
    const clDataList* a = NoticeArguments(subType);
    std::int32_t groupId = 0;
    if (a == nullptr || !IntAt(*a, 0, groupId)) return false;
    const std::uint32_t g = U32(groupId);
    const std::uint32_t serverId = current_->Origin();
    char name[NameText + 1];
    // There is no count on the wire: the readers fail past the last entry, and that ends the loop.
    // A malformed entry ends it as well, and the result is still true.
    for (std::uint32_t i = 1;; ++i) {
        if (subType == 64) {
            if (!TextAt(*a, i, name, NameText)) break;
            callbacks_->PlayerBannedList(g, serverId, name);
            continue;
        }
        // Sub-type 64 lists plain texts after the group id, while the other two list pairs [name,
        // value].
        const clDataList* entry = ListAt(*a, i);
        std::int32_t value = 0;
        if (entry == nullptr || !TextAt(*entry, 0, name, NameText) || !IntAt(*entry, 1, value)) {
            break;
        }
        if (subType == 32) {
            callbacks_->PingUpdate(g, serverId, name, value);
        } else {
            callbacks_->GmMembersList(g, serverId, name, value);
        }
    }
    return true;
}

bool LobbyModule::OnGameStarted() {
    if (!Take(56)) return false;
    const clDataList* a = NoticeArguments(56);
    std::int32_t groupId = 0;
    std::int32_t value = 0;
    char text1[LongText + 1];
    char text2[LongText + 1];
    // A non-null element also proves that `a` is not null, which the reads in the condition below
    // rely on.
    const clDataBin* element = a != nullptr ? DataAt(*a, 1) : nullptr;
    if (element == nullptr || !IntAt(*a, 0, groupId) || !IntAt(*a, 2, value) ||
        !TextAt(*a, 3, text1, LongText) || !TextAt(*a, 4, text2, LongText)) {
        return false;
    }
    CallbackData data(element);
    if (!data.Ok(element)) return false;
    callbacks_->GameStarted(U32(groupId), current_->Origin(), data.Bytes(), data.Size(), text1,
                            text2, U16(value));
    return true;
}

bool LobbyModule::OnGroupConfig() {
    if (!Take(57)) return false;
    const clDataList* a = NoticeArguments(57);
    std::int32_t groupId = 0;
    std::int32_t value = 0;
    // Both numbers are read before the callback, so a notice that is cut short reports nothing.
    if (a == nullptr || !IntAt(*a, 0, groupId) || !IntAt(*a, 1, value)) return false;
    callbacks_->GroupConfig(U32(groupId), current_->Origin(), value);
    return true;
}

bool LobbyModule::OnMasterChange() {
    if (!Take(59)) return false;
    const clDataList* a = NoticeArguments(59);
    std::int32_t groupId = 0;
    char name[NameText + 1];
    char text1[WideText + 1];
    char text2[WideText + 1];
    // The name is cut at 15 characters and the two texts at 128, matching the buffers above.
    if (a == nullptr || !IntAt(*a, 0, groupId) || !TextAt(*a, 1, name, NameText) ||
        !TextAt(*a, 2, text1, WideText) || !TextAt(*a, 3, text2, WideText)) {
        return false;
    }
    callbacks_->MasterChange(U32(groupId), current_->Origin(), name, text1, text2);
    return true;
}

// Sub-types 61 and 63: value, text.
bool LobbyModule::OnValueText(std::uint16_t subType) {
    if (!Take(subType)) return false;
    const clDataList* a = NoticeArguments(subType);
    std::int32_t value = 0;
    char text[WideText + 1];
    // The texts are held in local buffers, so the pointer given to the callback is valid only
    // while the call runs.
    if (a == nullptr || !IntAt(*a, 0, value) || !TextAt(*a, 1, text, WideText)) return false;
    if (subType == 61) {
        callbacks_->Code61(value, current_->Origin(), text);
    } else {
        callbacks_->Code63(value, current_->Origin(), text);
    }
    return true;
}

bool LobbyModule::OnMatchStarted() {
    if (!Take(62)) return false;
    const clDataList* a = NoticeArguments(62);
    std::int32_t groupId = 0;
    std::int32_t value = 0;
    if (a == nullptr || !IntAt(*a, 0, groupId) || !IntAt(*a, 1, value)) return false;
    callbacks_->MatchStarted(U32(groupId), current_->Origin(), U32(value));
    return true;
}

bool LobbyModule::OnMatchReady() {
    if (!Take(65)) return false;
    const clDataList* a = NoticeArguments(65);
    std::int32_t groupId = 0;
    if (a == nullptr || !IntAt(*a, 0, groupId)) return false;
    callbacks_->MatchReady(U32(groupId), current_->Origin());
    return true;
}

bool LobbyModule::OnCode66() {
    if (!Take(66)) return false;
    const clDataList* a = NoticeArguments(66);
    char text[NameText + 1];
    // The binary element at index 1 is looked up first because its null result also covers missing
    // arguments. The text at index 0 is read only after that.
    const clDataBin* element = a != nullptr ? DataAt(*a, 1) : nullptr;
    if (element == nullptr || !TextAt(*a, 0, text, NameText)) return false;
    CallbackData data(element);
    if (!data.Ok(element)) return false;
    callbacks_->Code66(text, data.Bytes(), data.Size());
    return true;
}

// Sub-type 106: a text, then pairs [a, b]; one call per pair and a last one with 0, 0.
bool LobbyModule::OnCode106() {
    if (!Take(106)) return false;
    const clDataList* a = NoticeArguments(106);
    char text[NameText + 1];
    if (a == nullptr || !TextAt(*a, 0, text, NameText)) return false;
    for (std::uint32_t i = 1;; ++i) {
        const clDataList* pair = ListAt(*a, i);
        std::int32_t first = 0;
        std::int32_t second = 0;
        // The first index that holds no complete pair ends the run, whether it is the end of the
        // list or a malformed entry.
        if (pair == nullptr || !IntAt(*pair, 0, first) || !IntAt(*pair, 1, second)) break;
        callbacks_->Code106(text, first, second);
    }
    // This call is made even when there were no pairs, so the receiver can count on it as the end
    // mark. Two pairs give three calls.
    callbacks_->Code106(text, 0, 0);
    return true;
}

// ---- dispatch ----

bool LobbyModule::Dispatch(std::uint16_t code) {
    // The handlers use callbacks_ without testing it, so this test has to come before them. With
    // no callbacks set, nothing is taken and the message stays in the queue.
    if (callbacks_ == nullptr) return false;
    switch (code) {
        case 6:
            // The handler's own result is dropped on purpose of the return value here: true means
            // the code is one this module handles, not that a message was found or well formed.
            OnWakeup();
            return true;
        case 8:
        case 15:
        case 16:
        case 17:
        case 31:
        case 33:
        case 41:
            // The code is passed on because the handler needs it twice, to take the right message
            // from the queue and to choose the callback.
            OnGroupReply(code);
            return true;
        case 10:
        case 27:
            OnTextValueReply(code);
            return true;
        case 12:
            OnRoomCreate();
            return true;
        case 14:
            OnCode14();
            return true;
        case 18:
            OnServerLost();
            return true;
        case 21:
        case 42:
            OnStatusReply(code);
            return true;
        case 23:
        case 24:
            OnJoinReply(code);
            return true;
        case 30:
            OnMatchResults();
            return true;
        case 32:
        case 64:
        case 151:
            OnEntries(code);
            return true;
        case 36:
        case 40:
            OnGroupTextReply(code);
            return true;
        case 50:
            OnMemberJoin();
            return true;
        case 51:
            OnMemberLeave();
            return true;
        case 53:
            OnGroupInfo();
            return true;
        case 54:
            OnGroupNew();
            return true;
        case 55:
            OnGroupRemove();
            return true;
        case 56:
            OnGameStarted();
            return true;
        case 57:
            OnGroupConfig();
            return true;
        case 59:
            OnMasterChange();
            return true;
        case 61:
        case 63:
            OnValueText(code);
            return true;
        case 62:
            OnMatchStarted();
            return true;
        case 65:
            OnMatchReady();
            return true;
        case 66:
            OnCode66();
            return true;
        case 106:
            OnCode106();
            return true;
        default:
            // An unknown code takes nothing from the queue and leaves current_ as it was.
            return false;
    }
}
