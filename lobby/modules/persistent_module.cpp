// The persistent-data module: stores and fetches the player's records on the service's
// persistent-data service, reached through a proxy that the router names and lets the client join.
#include <cstring>

#include "lobby/client/service_modules.h"
#include "lobby/proxy/proxy_manager.h"

namespace {

// Joins a proxy in steps and then trades record requests and answers with it. Start asks the
// router which proxies carry the service; the locate answer registers them and requests a join,
// the join answer starts the proxy login, and the login answer marks the proxy ready and reports
// to the callbacks. Each On... method takes one message of its own code from the shared queue into
// current_, checks its shape and only then acts on it. Reads and writes go out through the proxy
// manager, which must exist first, so Start comes before them.
constexpr std::uint8_t TypeProxy = 204;
constexpr std::uint8_t RouterModule = 1;
// The first element of an answer body is one of these two; ReadReplyStatus refuses any other
// value.
constexpr std::int32_t PersistentStatusSuccess = 38;
constexpr std::int32_t PersistentStatusFailure = 39;
// Not read from a message: OnNoProxy passes this code to the Login callback itself.
constexpr std::int32_t ErrorNoProxy = 55;
constexpr char ServiceName[] = "persistantdata";
constexpr std::uint16_t ServiceA = 0;
constexpr std::uint16_t ServiceB = 0;
// Each code serves twice: as the code of the outgoing request and as the queue type under which
// its answer is taken.
constexpr std::uint16_t CodeRead = 1025;
constexpr std::uint16_t CodeWrite = 1026;

// Gives null both for a missing element and for one that is not a list, so callers can probe any
// index; the loop in OnLocateAnswer ends on that null.
const clDataList* PersistentListAt(const clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    return element != nullptr && element->Type() == DataTypeList
               ? static_cast<const clDataList*>(element)
               : nullptr;
}

bool IsText(const clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    return element != nullptr && element->Type() == DataTypeStr;
}

// A text that fits `length` characters; a longer one refuses the answer.
bool TextInto(const clDataList& list, std::uint32_t index, char* buffer, std::size_t length) {
    clDataStr* element = nullptr;
    if (!list.StringElementAt(index, element) || element == nullptr || element->Length() > length) {
        return false;
    }
    // The length was checked above, so the zero lands at buffer[length] at the latest; the buffer
    // must therefore hold length + 1 characters.
    std::memcpy(buffer, element->Text(), element->Length());
    buffer[element->Length()] = '\0';
    return true;
}

bool Read16(const clDataList& list, std::uint32_t index, std::uint16_t& value) {
    return list.ReadInt16(index, value);
}

}  // namespace

// ---- start, stop, poll ----

bool PersistentModule::Start(CConnection* router, CMsgQueue* queue, CProxyHandler* handler,
                             const char* playerName, const char* versionText) {
    // The arguments count only while there is no manager; a later call keeps the stored ones and
    // goes straight to the join check.
    if (manager_ == nullptr) {
        router_ = router;
        queue_ = queue;
        handler_ = handler;
        manager_ = new clProxyManager(router, handler, playerName, versionText);
        if (manager_ == nullptr) return false;
    }
    // Already joined: nothing is sent and the call still succeeds. Otherwise true means only that
    // the locate request went out, not that a proxy is ready.
    if (manager_->IsEntryJoined(ServiceName, ServiceA, ServiceB)) return true;
    // Locate: which proxies carry the service.
    clDataList service;
    clDataList body;
    // The body becomes (1, (name, ServiceA, ServiceB)); the leading 1 is also the code that
    // OnLocateAnswer expects back.
    if (router_ == nullptr || !service.AddString(ServiceName) || !service.AddInt(ServiceA) ||
        !service.AddInt(ServiceB) || !body.AddInt(1) || !body.AddList(service)) {
        return false;
    }
    return router_->Send(TypeProxy, RouterModule, body);
}

// Only the proxy of this service is dropped. The manager stays, so a later Start can locate and
// join again without building a new one.
bool PersistentModule::Stop() {
    if (manager_ == nullptr) return false;
    manager_->DropProxyOfEntry(ServiceName, ServiceA, ServiceB);
    return true;
}

void PersistentModule::PollProxy(std::uint32_t budget) {
    if (manager_ != nullptr) manager_->PollProxy(ServiceName, ServiceA, ServiceB, budget);
}

QueuedMessage* PersistentModule::TakeNotice() {
    return manager_ != nullptr ? manager_->TakeNotice() : nullptr;
}

void PersistentModule::ForgetRouter() {
    // The manager was given the same router pointer in Start, so both copies have to be cleared
    // together.
    router_ = nullptr;
    if (manager_ != nullptr) manager_->ForgetRouter();
}

// ---- answers ----

bool PersistentModule::TakeReply(std::uint16_t code) {
    // current_ owns the message taken last. It is freed even when no new one is found, so field
    // pointers from an earlier answer are invalid after this call.
    delete current_;
    current_ = queue_ != nullptr ? queue_->TakeFirstOfType(code) : nullptr;
    return current_ != nullptr;
}

// Unpacks (status, (code, fields)) from current_. The list handed out in fields lies inside
// current_ and lives only until the next TakeReply. error is written only for a failure, so
// callers set it to 0 beforehand.
bool PersistentModule::ReadReplyStatus(std::uint16_t code, std::uint8_t& status,
                                       std::int32_t& error, const clDataList*& fields) {
    if (current_ == nullptr || current_->Type() != TypeProxy) return false;
    std::int32_t value = 0;
    if (!current_->Body().ReadInt32(0, value) ||
        (value != PersistentStatusSuccess && value != PersistentStatusFailure)) {
        return false;
    }
    const clDataList* answer = PersistentListAt(current_->Body(), 1);
    std::int32_t answered = 0;
    if (answer == nullptr || !answer->ReadInt32(0, answered) || answered != code) return false;
    fields = PersistentListAt(*answer, 1);
    if (fields == nullptr) return false;
    status = static_cast<std::uint8_t>(value);
    // A failure puts its error code at index 0 of the fields, which moves what follows up by one:
    // a request number at index 0 in a success is at index 1 in a failure.
    if (status == PersistentStatusFailure && !fields->ReadInt32(0, error)) return false;
    return true;
}

bool PersistentModule::OnLocateAnswer() {
    if (!TakeReply(1) || manager_ == nullptr) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* fields = nullptr;
    if (!ReadReplyStatus(1, status, error, fields)) return false;
    char name[ProxyServiceNameLength + 1];
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    if (status == PersistentStatusFailure) {
        // Failure fields are (error, name, a, b). The failure becomes a notice in the manager, to
        // be fetched with TakeNotice; no callback runs here.
        if (TextInto(*fields, 1, name, ProxyServiceNameLength) && Read16(*fields, 2, a) &&
            Read16(*fields, 3, b)) {
            manager_->QueueNotice(0, ProxyNoticeNoProxy, name, a, b);
        }
        return false;
    }
    // Success fields are (name, a, b, proxies), and each proxy is (id, host, port).
    const clDataList* proxies = PersistentListAt(*fields, 3);
    if (!TextInto(*fields, 0, name, ProxyServiceNameLength) || !Read16(*fields, 1, a) ||
        !Read16(*fields, 2, b) || proxies == nullptr) {
        return false;
    }
    // Stops at the first element that is not a list. A malformed proxy ends the whole step without
    // a join, but proxies registered before it stay in the manager.
    for (std::uint32_t i = 0; const clDataList* proxy = PersistentListAt(*proxies, i); ++i) {
        std::uint16_t proxyId = 0;
        std::uint16_t port = 0;
        char host[ProxyRecordHostLength + 1];
        if (!Read16(*proxy, 0, proxyId) || !TextInto(*proxy, 1, host, ProxyRecordHostLength) ||
            !Read16(*proxy, 2, port)) {
            return false;
        }
        manager_->AddProxy(proxyId, host, port);
        manager_->AddEntry(proxyId, name, a, b);
    }
    // The join uses the service key from the answer, the same one the entries were just added
    // under.
    return manager_->RequestJoin(name, a, b);
}

bool PersistentModule::OnJoinAnswer() {
    if (!TakeReply(2) || manager_ == nullptr) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* fields = nullptr;
    std::uint16_t proxyId = 0;
    if (!ReadReplyStatus(2, status, error, fields)) return false;
    // Failure fields are (error, proxyId), success fields (proxyId). The manager hears of a failed
    // join only if the id can be read.
    if (status == PersistentStatusFailure) {
        if (Read16(*fields, 1, proxyId)) manager_->OnJoinFailed(proxyId, error);
        return false;
    }
    // True means that the login to the proxy was started; its outcome arrives later and is handled
    // by OnModuleLogin.
    return Read16(*fields, 0, proxyId) && manager_->LoginProxy(proxyId);
}

bool PersistentModule::OnModuleLogin() {
    if (!TakeReply(77)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* fields = nullptr;
    std::uint16_t proxyId = 0;
    if (!ReadReplyStatus(77, status, error, fields) ||
        !Read16(*fields, status == PersistentStatusSuccess ? 0 : 1, proxyId)) {
        return false;
    }
    // Marked before the callback runs, so that the manager already counts the proxy as logged in
    // when Login is called.
    if (status == PersistentStatusSuccess && manager_ != nullptr)
        manager_->SetProxyLoggedIn(proxyId);
    // The router hears how the wait-module login went.
    clDataList report;
    clDataList body;
    // The body holds one list, (3, proxyId) after a success or (4, proxyId) after a failure. The
    // result of the send is ignored: the Login callback runs with or without a router.
    if (router_ != nullptr && report.AddInt(status == PersistentStatusSuccess ? 3 : 4) &&
        report.AddInt(proxyId) && body.AddList(report)) {
        router_->Send(TypeProxy, RouterModule, body);
    }
    callbacks_->Login(status, error);
    return true;
}

bool PersistentModule::OnNoProxy() {
    if (!TakeReply(200)) return false;
    const clDataList* service = PersistentListAt(current_->Body(), 1);
    // The three service fields must be texts here, but they are not compared with this module's
    // own service.
    if (service == nullptr || !IsText(*service, 0) || !IsText(*service, 1) ||
        !IsText(*service, 2)) {
        return false;
    }
    callbacks_->Login(PersistentStatusFailure, ErrorNoProxy);
    return true;
}

bool PersistentModule::OnProxyLost() {
    if (!TakeReply(201)) return false;
    std::int32_t code = 0;
    const clDataList* service = PersistentListAt(current_->Body(), 1);
    // Unlike OnNoProxy, this also requires the body to repeat the message code 201 as its first
    // element.
    if (!current_->Body().ReadInt32(0, code) || code != 201 || service == nullptr ||
        !IsText(*service, 0) || !IsText(*service, 1) || !IsText(*service, 2)) {
        return false;
    }
    callbacks_->Logout();
    return true;
}

bool PersistentModule::OnWriteAnswer() {
    if (!TakeReply(CodeWrite)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* fields = nullptr;
    std::uint32_t number = 0;
    // The request number is at index 0 after a success and at index 1 behind the error code after
    // a failure.
    if (!ReadReplyStatus(CodeWrite, status, error, fields) ||
        !fields->ReadInt32(status == PersistentStatusSuccess ? 0 : 1, number)) {
        return false;
    }
    callbacks_->Write(status, error, number);
    return true;
}

// The status is read first; a failure carries no record. A success's record must be a binary of
// exactly the announced size, which is then handed over with a zero byte after it.
bool PersistentModule::OnReadAnswer() {
    if (!TakeReply(CodeRead)) return false;
    std::uint8_t status = 0;
    std::int32_t error = 0;
    const clDataList* fields = nullptr;
    std::uint32_t number = 0;
    if (!ReadReplyStatus(CodeRead, status, error, fields)) return false;
    if (status == PersistentStatusFailure) {
        if (!fields->ReadInt32(1, number)) return false;
        callbacks_->Read(status, error, number, nullptr, 0);
        return true;
    }
    std::uint32_t size = 0;
    // Index 2 is tried first because it tells the two success forms apart: (record, size, number)
    // or just (number).
    if (!fields->ReadInt32(2, number)) {
        // Only the request number: no record.
        if (!fields->ReadInt32(0, number)) return false;
        callbacks_->Read(status, error, number, nullptr, 0);
        return true;
    }
    if (!fields->ReadInt32(1, size)) return false;
    // An announced size of 0 is reported as a success without data, and the element at index 0 is
    // not looked at.
    if (size == 0) {
        callbacks_->Read(status, error, number, nullptr, 0);
        return true;
    }
    const clData* element = fields->ElementAt(0);
    // The size must match before the copy, since memcpy below reads that many bytes from the
    // element.
    if (element == nullptr || element->Type() != DataTypeBin ||
        static_cast<const clDataBin*>(element)->Size() != size) {
        return false;
    }
    // One byte more than the record for the closing zero: a record of 5 bytes takes 6, buffer[5]
    // is 0, and the callback is still told 5.
    auto* buffer = static_cast<std::uint8_t*>(ExtAlloc::Allocate(size + 1u));
    if (buffer == nullptr) return false;
    std::memcpy(buffer, static_cast<const clDataBin*>(element)->Bytes(), size);
    buffer[size] = 0;
    callbacks_->Read(status, error, number, buffer, size);
    // The buffer lives only for the length of the callback; a receiver that needs the record later
    // must copy it.
    ExtAlloc::Free(buffer);
    return true;
}

// ---- requests ----

std::uint32_t PersistentModule::SendRequest(std::uint16_t code, const clDataList& arguments) {
    // 0 stands for a request that was not sent; the public methods below return the same value
    // when their arguments cannot be built.
    if (manager_ == nullptr) return 0;
    return manager_->SendRequest(ServiceName, ServiceA, ServiceB, code, arguments);
}

namespace {

// Builds the five leading arguments shared by reads and writes, in the order game, first, name,
// second, kind. A null text is sent as an empty one.
bool RecordKey(clDataList& list, const char* gameId, std::int32_t first, const char* name,
               std::int32_t second, const char* kind) {
    return list.AddString(gameId != nullptr ? gameId : "") && list.AddInt(first) &&
           list.AddString(name != nullptr ? name : "") && list.AddInt(second) &&
           list.AddString(kind);
}

// Appends the record and then its size, the same order in which OnReadAnswer finds them. Null data
// is accepted only with size 0, which writes an empty record.
bool RecordData(clDataList& list, const void* data, std::uint32_t size) {
    if (data == nullptr && size != 0) return false;
    return list.AddBinary(data, size) && list.AddInt(static_cast<std::int32_t>(size));
}

}  // namespace

std::uint32_t PersistentModule::ReadPrivate(const char* gameId, const char* playerName,
                                            std::int32_t first, std::int32_t second) {
    clDataList arguments;
    if (!RecordKey(arguments, gameId, first, playerName, second, "PRIVATE")) return 0;
    return SendRequest(CodeRead, arguments);
}

std::uint32_t PersistentModule::WritePrivate(const char* gameId, const char* playerName,
                                             std::int32_t first, std::int32_t second,
                                             const void* data, std::uint32_t size) {
    clDataList arguments;
    if (!RecordKey(arguments, gameId, first, playerName, second, "PRIVATE") ||
        !RecordData(arguments, data, size)) {
        return 0;
    }
    return SendRequest(CodeWrite, arguments);
}

std::uint32_t PersistentModule::ReadPublic(const char* gameId, const char* ownerName,
                                           std::int32_t first, std::int32_t second) {
    clDataList arguments;
    // The owner's name takes the place in the key that WritePublic fills with playerName, so a
    // record is found again only under the name it was written with.
    if (!RecordKey(arguments, gameId, first, ownerName, second, "PUBLIC")) return 0;
    return SendRequest(CodeRead, arguments);
}

std::uint32_t PersistentModule::WritePublic(const char* gameId, const char* playerName,
                                            std::int32_t first, std::int32_t second,
                                            const void* data, std::uint32_t size) {
    clDataList arguments;
    if (!RecordKey(arguments, gameId, first, playerName, second, "PUBLIC") ||
        !RecordData(arguments, data, size)) {
        return 0;
    }
    return SendRequest(CodeWrite, arguments);
}
