/*
 * Keeps a table of open archives (slots) and a table of open members (handles), both of fixed
 * size, and serves reads of members through them. Opening an archive loads and checks its whole
 * directory and indexes the names; opening a member copies its directory entry into a handle,
 * which then reads through the file of its slot. Changes to an archive go a separate way: the
 * archive must not be open, is opened for the duration of the call, and is written anew as a whole
 * from an edited copy of its directory. One recursive mutex guards the tables, since public
 * methods call each other while holding it.
 */
#include "frame/archives/archive_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "frame/archives/unscramble.h"
#include "platform/bytes/bytes.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::EqualsNoCase;

namespace {

// Piece size for checking and copying members, so that neither needs a whole member in memory.
constexpr size_t CopyPieceSize = 64 * 1024;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The part of a path after its last folder separator ("\" on the original system; "/" too here,
// since folders outside the install folder are spelled with it).
std::string_view AfterLastSeparator(std::string_view path) {
    // `i` is one past the character looked at, so the result starts right after the separator:
    // "a/b" gives "b". A path that ends in a separator gives an empty name.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) return path.substr(i);
    }
    return path;
}

// A hash of a name that ignores case (FNV-1a over the lower-case bytes, its bits mixed at the
// end so that the low bits, which pick a place in the names table, depend on every byte).
uint32_t HashNoCase(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        const uint8_t b = static_cast<uint8_t>(c);
        // Only the letters A to Z are folded. The folding has to agree with EqualsNoCase: two
        // names that it calls equal but that hash differently would not find each other.
        hash = (hash ^ (b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b)) * 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    return hash ^ (hash >> 13);
}

// The names table of a directory (see ArchiveSlot::names): every member name and source path,
// in directory order.
std::vector<uint64_t> IndexNames(const std::vector<ArchiveDirEntry>& directory) {
    // The size is a power of two, so that a mask can replace the division, and at least four
    // places per member. A member takes two places, so the table is at most half full and a search
    // ends at an empty place. Five members need 20 and get 32 places, of which 10 are used.
    size_t size = 16;
    while (size < 4 * directory.size()) size *= 2;
    std::vector<uint64_t> table(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < directory.size(); ++i) {
        // Kind 0 is the member name, kind 1 the source path.
        for (uint32_t kind = 0; kind < 2; ++kind) {
            const uint32_t hash = HashNoCase(kind ? directory[i].sourcePath : directory[i].name);
            size_t at = hash & mask;
            while (table[at] != 0) at = (at + 1) & mask;
            // The upper half holds the hash, the lower half the entry number and kind plus 1, so
            // that 0 can mean an empty place. The source path of entry 3 is stored as 1 + 6 + 1 =
            // 8; reading it back, 8 - 1 = 7 is odd, hence a source path, and 7 >> 1 is 3.
            table[at] = (static_cast<uint64_t>(hash) << 32) | (1 + 2 * i + kind);
        }
    }
    return table;
}

// The two kinds are bits, so a search can ask for both at once.
constexpr unsigned FindByName = 1;
constexpr unsigned FindBySourcePath = 2;

// The first directory entry whose name (FindByName) or source path (FindBySourcePath) equals
// `key` ignoring case, or null.
const ArchiveDirEntry* FindIndexed(const ArchiveSlot& s, std::string_view key, unsigned kinds) {
    // A table without places would make the mask below wrap round, so it is answered first.
    if (s.names.empty()) return nullptr;
    const uint32_t hash = HashNoCase(key);
    const size_t mask = s.names.size() - 1;
    // Equal keys start at the same place and were put in directory order without later removals,
    // so the first match on this walk is the first in the directory.
    for (size_t at = hash & mask; s.names[at] != 0; at = (at + 1) & mask) {
        const uint64_t place = s.names[at];
        // Comparing the stored hash first avoids a string comparison for most unrelated names that
        // share a run of places.
        if (static_cast<uint32_t>(place >> 32) != hash) continue;
        const uint32_t value = static_cast<uint32_t>(place) - 1;
        const unsigned kind = value & 1 ? FindBySourcePath : FindByName;
        if ((kinds & kind) == 0) continue;
        const ArchiveDirEntry& e = s.directory[value >> 1];
        // Different names can have the same hash, so the text itself decides.
        if (EqualsNoCase(kind == FindByName ? e.name : e.sourcePath, key)) return &e;
    }
    return nullptr;
}

std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted.append(name);
    quoted += '"';
    return quoted;
}

}  // namespace

ArchiveManager::ArchiveManager() {
    ScrambleTable();  // build the shared tables now, not in the middle of a read
}

ArchiveManager::~ArchiveManager() {
    ShutdownArchiveManager();
}

// Records the last failure. Successful calls leave it in place; only starting and shutting down
// the manager clear it, so the error says something only after a call has reported failure.
void ArchiveManager::SetError(uint32_t code, uint32_t detail, std::string text) {
    error_ = code;
    errorDetail_ = detail;
    errorText_ = std::move(text);
}

// Puts the manager into its starting state and lets OpenArchive work. Calling it again closes the
// archives and members that were open, so slot numbers and handles from before must not be used
// further.
bool ArchiveManager::InitArchiveManager() {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < ArchiveSlotCount; ++i) CloseArchiveSlot(i);
    for (int i = 0; i < ArchiveEntryHandleCount; ++i) CloseArchiveEntry(i);
    initialised_ = true;
    SetError(0, 0, {});
    return true;
}

// Closes what is open and makes later OpenArchive calls fail until InitArchiveManager is called
// again. The destructor ends here too, so calling it twice does no harm.
bool ArchiveManager::ShutdownArchiveManager() {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < ArchiveSlotCount; ++i) {
        if (slots_[i].inUse) CloseArchiveSlot(i);
    }
    for (int i = 0; i < ArchiveEntryHandleCount; ++i) CloseArchiveEntry(i);
    initialised_ = false;
    SetError(0, 0, {});
    return true;
}

// Gives the lowest slot that matches, or -1. The name is compared with the spelling used when the
// archive was opened, not with the resolved disk path, so another spelling of the same file is not
// recognised. It takes no lock itself; its callers here hold the mutex.
int ArchiveManager::FindSlot(std::string_view name) const {
    for (int i = 0; i < ArchiveSlotCount; ++i) {
        const ArchiveSlot& s = slots_[i];
        if (!s.inUse) continue;
        if (EqualsNoCase(s.fullPath, name)) return i;
        // The file name alone is enough only for archives opened with matchByBaseName.
        if (s.baseNameFlag && EqualsNoCase(s.baseName, name)) return i;
    }
    return -1;
}

// Opens an archive and gives its slot, or -1. Everything is read and checked in local variables,
// and the slot is filled only at the end, so a failure on the way leaves the slot free and the
// other archives undisturbed.
int ArchiveManager::OpenArchive(std::string_view name, bool mayUseLastSlot, bool matchByBaseName) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!initialised_) {
        SetError(ArchiveErrorNotInitialised, 0, "the archive manager is not initialised");
        return -1;
    }
    if (name.empty()) return -1;
    if (FindSlot(name) >= 0) {
        SetError(ArchiveErrorAlreadyOpen, 0, "archive " + Quoted(name) + " is already open");
        return -1;
    }
    // The last slot is held back from callers that do not ask for it. PrepareRewrite does ask, so
    // an archive can still be rewritten when the ordinary slots are full.
    int last = mayUseLastSlot ? ArchiveSlotCount : ArchiveSlotCount - 1;
    int slot = -1;
    for (int i = 0; i < last && slot < 0; ++i) {
        if (!slots_[i].inUse) slot = i;
    }
    if (slot < 0) {
        SetError(ArchiveErrorNoFreeSlot, 0, "no free archive slot for " + Quoted(name));
        return -1;
    }

    // The resolved path is kept in the slot, so that WriteArchive reopens the same file later.
    std::string diskPath = tess::files::ResolvePath(name);
    tess::files::File file;
    if (!file.OpenResolved(diskPath, "rb")) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(name) + " cannot be opened");
        return -1;
    }
    // The size taken here is the limit for the checks of the directory and of the member data
    // below.
    const int64_t fileSize = file.Size();
    uint8_t headerBytes[ArchiveHeaderSize];
    if (fileSize < 0 ||
        file.Read(headerBytes, sizeof headerBytes) != static_cast<int64_t>(sizeof headerBytes)) {
        SetError(ArchiveErrorShortRead, 0,
                 Quoted(name) + ": header: needs " + std::to_string(ArchiveHeaderSize) +
                     " bytes, the file has " + std::to_string(std::max<int64_t>(fileSize, 0)));
        return -1;
    }
    ByteReader headerReader(headerBytes, sizeof headerBytes, Quoted(name));
    ArchiveHeader header = ReadArchiveHeader(headerReader);
    if (!IsArchiveMagic(header.magic)) {
        SetError(ArchiveErrorBadMagic, 0,
                 Quoted(name) + ": field 'magic' at offset 0: not an archive");
        return -1;
    }

    // The directory must fit in the file: entry k (from 1) is the first one that would be cut.
    const uint64_t directoryRoom = static_cast<uint64_t>(fileSize) - ArchiveHeaderSize;
    // Counts whole entries only. A file of 1,100 bytes leaves 1,072 after the header, room for 2
    // entries; a member count of 3 is refused and entry 3 is named as the one cut short.
    const uint64_t fitting = directoryRoom / ArchiveDirEntrySize;
    // This test must precede the allocations below, which take their size from the member count:
    // after it the directory cannot be larger than the file.
    if (header.memberCount > fitting) {
        uint32_t k = static_cast<uint32_t>(fitting + 1);
        SetError(ArchiveErrorShortRead, k,
                 Quoted(name) +
                     ": field 'member count' at offset 20: " + std::to_string(header.memberCount) +
                     " entries do not fit in " + std::to_string(fileSize) + " bytes; entry " +
                     std::to_string(k) + " is cut short");
        return -1;
    }
    const uint64_t directoryEnd =
        ArchiveHeaderSize + static_cast<uint64_t>(header.memberCount) * ArchiveDirEntrySize;

    // The directory is read whole into memory that is not cleared first (every byte is read).
    const size_t directorySize = static_cast<size_t>(directoryEnd - ArchiveHeaderSize);
    std::unique_ptr<uint8_t[]> directoryBytes;
    std::vector<ArchiveDirEntry> directory;
    // The allocations can be large for a large archive, so running out of memory is reported as an
    // error of the archive instead of leaving the method as an exception.
    try {
        directoryBytes.reset(new uint8_t[directorySize]);
        directory.reserve(header.memberCount);
    } catch (const std::bad_alloc&) {
        SetError(ArchiveErrorNoMemory, 0, Quoted(name) + ": no memory for the directory");
        return -1;
    }
    int64_t got = file.Read(directoryBytes.get(), directorySize);
    if (got < 0 || static_cast<uint64_t>(got) < directorySize) {
        // The file shrank since its size was taken.
        uint64_t k = (got < 0 ? 0 : static_cast<uint64_t>(got)) / ArchiveDirEntrySize + 1;
        SetError(ArchiveErrorShortRead, static_cast<uint32_t>(k),
                 Quoted(name) + ": directory entry " + std::to_string(k) + " cannot be read");
        return -1;
    }

    ByteReader in(directoryBytes.get(), directorySize, Quoted(name));
    // Entries are counted from 1 here because the number goes into the messages and the error
    // detail.
    for (uint32_t k = 1; k <= header.memberCount; ++k) {
        // Entry 2 starts at 28 + 532 = 560 in the file, and its data offset field lies at 560 +
        // 512 = 1,072.
        const size_t entryStart = ArchiveHeaderSize + (k - 1) * ArchiveDirEntrySize;
        ArchiveDirEntry e = ReadArchiveDirEntry(in);
        // An entry is refused if it cannot be decoded, if its data begins inside the header or
        // directory, or if its data ends beyond the file. The end is computed in 64 bits, so a
        // large offset plus a large size cannot wrap round and pass. An empty member at the very
        // end of the file is accepted.
        std::string problem;
        if (!in.Ok()) {
            problem = in.Error();
        } else if (e.dataOffset < directoryEnd ||
                   static_cast<uint64_t>(e.dataOffset) + e.size > static_cast<uint64_t>(fileSize)) {
            problem = Quoted(name) + ": field 'data offset' at offset " +
                      std::to_string(entryStart + 512) + ": member " + Quoted(e.name) + " at " +
                      std::to_string(e.dataOffset) + " with " + std::to_string(e.size) +
                      " bytes lies outside the data (" + std::to_string(directoryEnd) + " to " +
                      std::to_string(fileSize) + ")";
        }
        if (!problem.empty()) {
            // The reader counts offsets within the directory; name the entry as well.
            SetError(ArchiveErrorShortRead, k,
                     "directory entry " + std::to_string(k) + " (at offset " +
                         std::to_string(entryStart) + "): " + problem);
            return -1;
        }
        // The order must stay that of the file, since the names table refers to entries by their
        // number.
        directory.push_back(std::move(e));
    }
    std::vector<uint64_t> names;
    try {
        names = IndexNames(directory);
    } catch (const std::bad_alloc&) {
        SetError(ArchiveErrorNoMemory, 0, Quoted(name) + ": no memory for the directory");
        return -1;
    }

    // All the checks have passed, and from here the slot is taken over.
    ArchiveSlot& s = slots_[slot];
    s.inUse = true;
    s.baseNameFlag = matchByBaseName;
    // Stored as the caller spelled it; this is what FindSlot compares and what WriteArchive uses
    // as the path to replace.
    s.fullPath = std::string(name);
    s.baseName = std::string(AfterLastSeparator(name));
    s.slotIndex = static_cast<uint32_t>(slot);
    s.memberCount = static_cast<int32_t>(header.memberCount);
    s.totalSize = header.totalSize;
    s.diskPath = std::move(diskPath);
    s.directory = std::move(directory);
    s.file = std::move(file);
    // The table holds entry numbers, not pointers, so it stays correct although the directory was
    // moved after it was built.
    s.names = std::move(names);
    return slot;
}

// Looks by member name only, not by source path. The result points into the slot's directory and
// is valid only until the slot is closed.
const ArchiveDirEntry* ArchiveManager::FindEntry(const ArchiveSlot& s,
                                                 std::string_view member) const {
    return FindIndexed(s, member, FindByName);
}

bool ArchiveManager::CloseArchive(std::string_view name) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = FindSlot(name);
    if (slot < 0) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(name) + " is not open");
        return false;
    }
    return CloseArchiveSlot(slot);
}

// Frees a slot together with the member handles that belong to it. Closing a slot that is not in
// use does nothing and still gives true; only a number outside the table gives false.
bool ArchiveManager::CloseArchiveSlot(int slot) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ValidSlot(slot)) return false;
    // Handles refer to their slot by number. One left open would read from whichever archive is
    // put into the slot next, so they are closed first.
    for (int i = 0; i < ArchiveEntryHandleCount; ++i) {
        if (handles_[i].inUse && handles_[i].slot == static_cast<uint32_t>(slot)) {
            CloseArchiveEntry(i);
        }
    }
    slots_[slot] = ArchiveSlot{};
    return true;
}

bool ArchiveManager::ArchiveHasEntry(std::string_view archive, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = FindSlot(archive);
    if (slot < 0) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(archive) + " is not open");
        return false;
    }
    return ArchiveSlotHasEntry(slot, member);
}

bool ArchiveManager::ArchiveSlotHasEntry(int slot, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ValidSlot(slot) || !slots_[slot].inUse) {
        SetError(ArchiveErrorNotFound, 0, "archive slot " + std::to_string(slot) + " is not open");
        return false;
    }
    const ArchiveSlot& s = slots_[slot];
    // A source path counts here as well as a name, whereas OpenArchiveEntryInSlot looks by name
    // only. A key that equals just a source path gives true here but cannot be used to open the
    // member.
    return FindIndexed(s, member, FindByName | FindBySourcePath) != nullptr;
}

int ArchiveManager::OpenArchiveEntry(std::string_view archive, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = FindSlot(archive);
    if (slot < 0) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(archive) + " is not open");
        return -1;
    }
    return OpenArchiveEntryInSlot(slot, member);
}

// Opens a member by name and gives a handle, or -1. The handle gets its own copy of the directory
// fields and remembers the slot by number, so several handles can read the same archive, each with
// its own position.
int ArchiveManager::OpenArchiveEntryInSlot(int slot, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ValidSlot(slot) || !slots_[slot].inUse) {
        SetError(ArchiveErrorNotFound, 0, "archive slot " + std::to_string(slot) + " is not open");
        return -1;
    }
    const ArchiveSlot& s = slots_[slot];
    const ArchiveDirEntry* entry = FindEntry(s, member);
    if (!entry) {
        SetError(ArchiveErrorNoMember, 0, Quoted(s.fullPath) + " has no member " + Quoted(member));
        return -1;
    }
    int handle = -1;
    // The lowest free handle is taken, so a number comes back into use soon after it is closed.
    for (int i = 0; i < ArchiveEntryHandleCount && handle < 0; ++i) {
        if (!handles_[i].inUse) handle = i;
    }
    if (handle < 0) {
        SetError(ArchiveErrorNoFreeSlot, 0, "no free member handle for " + Quoted(member));
        return -1;
    }

    ArchiveEntryHandle& h = handles_[handle];
    h.inUse = true;
    h.sourcePath = entry->sourcePath;
    h.slot = static_cast<uint32_t>(slot);
    h.dataOffset = entry->dataOffset;
    h.value = entry->value;
    h.size = entry->size;
    h.verify = entry->verify;
    h.scrambled = entry->scrambled;
    // Kept even when the member is not marked for checking, because VerifyArchiveEntry compares
    // against it on request.
    h.directoryChecksum = entry->checksum;
    h.checksum = entry->verify ? entry->checksum : 0;
    // Positions count from the start of the archive file, not from the start of the member.
    // SeekArchiveEntry and ReadArchiveEntry rely on the same convention.
    h.position = entry->dataOffset;

    // A member marked for checking is read completely before the handle is given out, so opening
    // it costs a full read. On a mismatch the handle, which is already marked as in use, has to be
    // given back.
    if (h.verify) {
        uint32_t actual = 0;
        if (!ReadMember(h, actual) || actual != h.directoryChecksum) {
            SetError(
                ArchiveErrorChecksum, 0,
                Quoted(s.fullPath) + ": member " + Quoted(member) + " does not match its checksum");
            CloseArchiveEntry(handle);
            return -1;
        }
        h.position = h.dataOffset;
    }
    return handle;
}

// Turns a handle number into its table entry. For a number outside the table or a closed handle it
// records the error and gives null, so callers only need to return.
ArchiveEntryHandle* ArchiveManager::OpenHandle(int handle) {
    if (handle < 0 || handle >= ArchiveEntryHandleCount || !handles_[handle].inUse) {
        SetError(ArchiveErrorNoMember, 0,
                 "member handle " + std::to_string(handle) + " is not open");
        return nullptr;
    }
    return &handles_[handle];
}

// Reads the whole stored member and takes its checksum; false when it cannot all be read.
bool ArchiveManager::ReadMember(ArchiveEntryHandle& h, uint32_t& checksum) {
    tess::files::File& file = slots_[h.slot].file;
    ArchiveChecksum sum;
    // The buffer is no larger than the member, 100 bytes for a member of 100, and never empty. An
    // empty member skips the loop and has the checksum 0.
    std::vector<uint8_t> piece(std::min<size_t>(CopyPieceSize, std::max<uint32_t>(h.size, 1)));
    uint64_t done = 0;
    while (done < h.size) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), h.size - done));
        // Reads at an explicit offset and past the read-ahead window. The bytes are summed as
        // stored, without unscrambling, since the checksum in the directory was also taken after
        // scrambling.
        int64_t n = file.ReadAt(h.dataOffset + done, piece.data(), want);
        if (n != static_cast<int64_t>(want)) return false;
        sum.Add(piece.data(), want);
        done += want;
    }
    checksum = sum.Value();
    return true;
}

namespace {

// Reads count bytes at offset of a slot's file, small reads through the slot's read-ahead
// window. Returns what the file's own read would: the bytes read (fewer at the end of the file)
// or -1.
int64_t ReadSlotBytes(ArchiveSlot& s, uint64_t offset, uint8_t* out, size_t count) {
    constexpr size_t kWindowSize = 64 * 1024;
    constexpr size_t kLargestWindowedRead = 16 * 1024;
    // A large read goes straight to the file and leaves the window as it is, so small reads
    // elsewhere can go on using it.
    if (count > kLargestWindowedRead) return s.file.ReadAt(offset, out, count);
    // The window is described by file offsets and belongs to the slot, so handles on the same
    // archive share it. Two handles that take turns at distant places make it reload each time.
    const bool inside = offset >= s.windowStart && offset + count <= s.windowStart + s.windowLength;
    if (!inside) {
        // The window is marked empty before the file is read into it. Otherwise a failed read
        // would leave the old range claimed for bytes that may have been overwritten.
        s.windowLength = 0;
        if (s.window.size() < kWindowSize) s.window.resize(kWindowSize);
        // A full window is asked for whatever the count, so it may also take in bytes of the
        // members that follow; those serve later reads.
        const int64_t n = s.file.ReadAt(offset, s.window.data(), kWindowSize);
        if (n < 0) return -1;
        s.windowStart = offset;
        s.windowLength = static_cast<size_t>(n);
    }
    const uint64_t windowEnd = s.windowStart + s.windowLength;
    // Near the end of the file the window is shorter than its full size. Loaded at offset 1,000 of
    // a file of 1,100 bytes it holds 100, so a request for 300 there gets 100.
    const size_t available =
        offset >= windowEnd ? 0
                            : static_cast<size_t>(std::min<uint64_t>(count, windowEnd - offset));
    if (available > 0) std::memcpy(out, s.window.data() + (offset - s.windowStart), available);
    return static_cast<int64_t>(available);
}

}  // namespace

// Reads `count` bytes at the handle's position and moves it on. A read is served whole or refused:
// one that would cross either end of the member gives -2 and leaves the position alone. -1 stands
// for a closed handle, a null buffer with a count above 0, or a failed file read.
int64_t ArchiveManager::ReadArchiveEntry(int handle, void* buffer, uint32_t count) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    ArchiveEntryHandle* h = OpenHandle(handle);
    if (!h) return -1;
    if (!buffer && count > 0) return -1;
    // The limits are signed 64-bit values, because the position may lie before the member and a
    // 32-bit sum of offset and size could overflow.
    const int64_t start = h->dataOffset;
    const int64_t end = start + static_cast<int64_t>(h->size);
    // The position may have been sought anywhere; only reads inside the member are served.
    if (h->position < start || h->position + static_cast<int64_t>(count) > end) {
        SetError(ArchiveErrorPastEnd, 0,
                 "a read of " + std::to_string(count) + " bytes at " + std::to_string(h->position) +
                     " leaves the member (" + std::to_string(start) + " to " + std::to_string(end) +
                     ")");
        // The buffer is cleared on a refused read too, so a caller that goes on regardless sees
        // zeros and not old memory.
        if (count > 0) std::memset(buffer, 0, count);
        return -2;
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int64_t n = ReadSlotBytes(slots_[h->slot], static_cast<uint64_t>(h->position), bytes, count);
    // What could not be read reads as zeros.
    const size_t got = static_cast<size_t>(std::max<int64_t>(n, 0));
    if (got < count) std::memset(bytes + got, 0, count - got);
    if (n < 0) return -1;
    // Moves on by the bytes that were really read, not by the bytes asked for.
    h->position += n;
    if (h->scrambled) {
        // Each byte is mapped on its own, so a read may start anywhere in the member. Only the
        // bytes that came from the file are mapped; zeros filled in above stay zeros.
        UnscrambleBlock(bytes, static_cast<size_t>(n));
        return count;
    }
    return n;
}

// Moves a handle's position and gives the new one, counted from the start of the archive file. A
// target outside the member is accepted here and refused only when a read is tried there. An
// unknown mode or a target below 0 leaves the position unchanged.
int64_t ArchiveManager::SeekArchiveEntry(int handle, int64_t distance, int mode) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    ArchiveEntryHandle* h = OpenHandle(handle);
    if (!h) return -1;
    int64_t target;
    switch (mode) {
        case 0:
            target = static_cast<int64_t>(h->dataOffset) + distance;
            break;
        case 1:
            target = h->position + distance;
            break;
        case 2:
            // Here the distance counts backwards from the end: for a member at 1,000 with 200
            // bytes, a distance of 50 gives 1,150.
            target = static_cast<int64_t>(h->dataOffset) + static_cast<int64_t>(h->size) - distance;
            break;
        default:
            SetError(ArchiveErrorBadSeekMode, 0, "seek mode " + std::to_string(mode));
            return -1;
    }
    if (target < 0) return -1;  // a file position cannot lie before the file
    h->position = target;
    return target;
}

int64_t ArchiveManager::GetArchiveEntrySize(int handle) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    ArchiveEntryHandle* h = OpenHandle(handle);
    return h ? static_cast<int64_t>(h->size) : -1;
}

int64_t ArchiveManager::GetArchiveMemberSize(std::string_view archive, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = FindSlot(archive);
    if (slot < 0) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(archive) + " is not open");
        return -1;
    }
    return GetArchiveSlotMemberSize(slot, member);
}

// Answers from the directory alone, so it needs no handle and does not run the checksum test that
// opening may do.
int64_t ArchiveManager::GetArchiveSlotMemberSize(int slot, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ValidSlot(slot) || !slots_[slot].inUse) {
        SetError(ArchiveErrorNotFound, 0, "archive slot " + std::to_string(slot) + " is not open");
        return -1;
    }
    if (const ArchiveDirEntry* e = FindEntry(slots_[slot], member)) return e->size;
    SetError(ArchiveErrorNoMember, 0,
             Quoted(slots_[slot].fullPath) + " has no member " + Quoted(member));
    return -1;
}

// Checks the member whether or not it is marked for checking. A mismatch gives false without
// recording an error; an invalid handle does record one.
bool ArchiveManager::VerifyArchiveEntry(int handle) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    ArchiveEntryHandle* h = OpenHandle(handle);
    if (!h) return false;
    uint32_t actual = 0;
    return ReadMember(*h, actual) && actual == h->directoryChecksum;  // the position is untouched
}

// Gives true even for a handle that is closed or outside the table, so callers can close without
// asking first.
bool ArchiveManager::CloseArchiveEntry(int handle) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (handle < 0 || handle >= ArchiveEntryHandleCount) return true;
    ArchiveEntryHandle& h = handles_[handle];
    if (!h.inUse) return true;
    h = ArchiveEntryHandle{};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rewriting

// Opens an archive that is not yet open into a slot of its own for a rewrite.
bool ArchiveManager::PrepareRewrite(std::string_view archive, int& slot) {
    if (!tess::files::CanOpenForReading(archive)) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(archive) + " cannot be opened");
        return false;
    }
    // An archive in use is refused, because the directory held by its slot would no longer
    // describe the file once it is rewritten.
    if (FindSlot(archive) >= 0) {
        SetError(ArchiveErrorAlreadyOpen, 0, "archive " + Quoted(archive) + " is open");
        return false;
    }
    // Takes the last slot if need be. On success the caller owns the slot and must close it on
    // every way out; on failure none stays open.
    slot = OpenArchive(archive, true, false);
    if (slot < 0) return false;
    // The archive itself must be writable, even though its new content goes to a new file.
    tess::files::File writable;
    // Opens for update without truncating, so this test does not alter the archive.
    if (!writable.Open(archive, "r+b")) {
        SetError(ArchiveErrorNotFound, 0,
                 "archive " + Quoted(archive) + " cannot be opened for writing");
        CloseArchiveSlot(slot);
        return false;
    }
    return true;
}

// Writes the archive anew from `directory`: every entry's data comes from its offset in the old
// file, except entry `newIndex`, whose data is `newData`. Offsets are laid out without gaps in
// directory order. The old file is replaced only when the new one is complete and on the disk.
bool ArchiveManager::WriteArchive(int slot, const std::vector<ArchiveDirEntry>& directory,
                                  int newIndex, const std::vector<uint8_t>& newData) {
    std::vector<const std::vector<uint8_t>*> fresh(directory.size(), nullptr);
    // An index of -1 means no new data, as when a member is removed; every remaining entry is then
    // copied from the old file.
    if (newIndex >= 0 && static_cast<size_t>(newIndex) < fresh.size()) fresh[newIndex] = &newData;
    return WriteArchive(slot, directory, fresh);
}

// `fresh` runs parallel to `directory`: a null pointer means that the data is copied from the old
// file at the entry's old offset. Where data is given, its length must equal the entry's size,
// since the offsets are computed from the sizes before anything is written.
bool ArchiveManager::WriteArchive(int slot, const std::vector<ArchiveDirEntry>& directory,
                                  const std::vector<const std::vector<uint8_t>*>& fresh) {
    const std::string& path = slots_[slot].fullPath;
    uint64_t total =
        ArchiveHeaderSize + static_cast<uint64_t>(directory.size()) * ArchiveDirEntrySize;
    for (const ArchiveDirEntry& e : directory) total += e.size;
    // Offsets and the total are stored as 32-bit numbers, so a larger archive cannot be described.
    // The test comes before the casts below and before any file is made.
    if (total > UINT32_MAX) {
        SetError(ArchiveErrorSizeMismatch, 0,
                 Quoted(path) + " would grow past 4 GiB (" + std::to_string(total) + " bytes)");
        return false;
    }

    ByteWriter head;
    WriteArchiveHeader(head, static_cast<uint32_t>(directory.size()), static_cast<uint32_t>(total));
    uint64_t offset =
        ArchiveHeaderSize + static_cast<uint64_t>(directory.size()) * ArchiveDirEntrySize;
    // The members follow the directory one after another. Two members of 100 and 50 bytes start at
    // 28 + 2 * 532 = 1,092 and at 1,192, and the total is 1,242.
    for (const ArchiveDirEntry& e : directory) {
        // The new offset goes into a copy, because the loop below still needs the old one to find
        // the data in the old file.
        ArchiveDirEntry placed = e;
        placed.dataOffset = static_cast<uint32_t>(offset);
        WriteArchiveDirEntry(head, placed);
        offset += e.size;
    }

    tess::files::File old;
    if (!old.OpenResolved(slots_[slot].diskPath, "rb")) {
        SetError(ArchiveErrorNotFound, 0, "archive " + Quoted(path) + " cannot be opened");
        return false;
    }
    tess::files::AtomicFileWriter out;
    if (!out.Begin(path)) {
        SetError(ArchiveErrorNotFound, 0,
                 "no new file can be made beside " + Quoted(path) + ": " +
                     std::strerror(out.LastError()));
        return false;
    }
    bool ok = out.Write(head.Buffer().data(), head.Size());
    std::vector<uint8_t> piece(CopyPieceSize);
    for (size_t i = 0; ok && i < directory.size(); ++i) {
        const ArchiveDirEntry& e = directory[i];
        if (i < fresh.size() && fresh[i] != nullptr) {
            ok = out.Write(fresh[i]->data(), fresh[i]->size());
            continue;
        }
        // Copied as stored: scrambled members stay scrambled, and their checksums remain right
        // without being computed again.
        for (uint64_t done = 0; ok && done < e.size;) {
            size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), e.size - done));
            if (old.ReadAt(e.dataOffset + done, piece.data(), want) != static_cast<int64_t>(want)) {
                SetError(
                    ArchiveErrorShortRead, static_cast<uint32_t>(i + 1),
                    Quoted(path) + ": the data of member " + Quoted(e.name) + " cannot be read");
                return false;  // the writer removes its file; the archive is untouched
            }
            ok = out.Write(piece.data(), want);
            done += want;
        }
    }
    // Commit is reached only when every write has succeeded.
    if (!ok || !out.Commit()) {
        SetError(ArchiveErrorSizeMismatch, 0,
                 "the new " + Quoted(path) + " could not be written (" +
                     std::strerror(out.LastError()) + "); the archive is unchanged");
        return false;
    }
    old.Close();

    // By now the new file has taken the place of the old one, so a failure here, unlike those
    // above, does not mean that the archive is unchanged.
    if (tess::files::FileSize(path) != static_cast<int64_t>(total)) {
        SetError(ArchiveErrorSizeMismatch, 0,
                 Quoted(path) + " does not have the computed size " + std::to_string(total));
        return false;
    }
    return true;
}

// Stores a file from disk as a member, replacing an entry with the same source path or adding one
// at the end. The whole archive is rewritten on each call. The archive must not be open
// beforehand, and the slot used here is closed on every way out.
bool ArchiveManager::AddArchiveEntry(std::string_view archive, std::string_view sourcePath,
                                     uint32_t value, uint8_t verify, uint8_t scrambled) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = -1;
    if (!PrepareRewrite(archive, slot)) return false;

    std::vector<uint8_t> data;
    tess::files::File source;
    if (!source.Open(sourcePath, "rb")) {
        SetError(ArchiveErrorNotFound, 0, "file " + Quoted(sourcePath) + " cannot be opened");
        CloseArchiveSlot(slot);
        return false;
    }
    int64_t size = source.Size();
    std::string name(AfterLastSeparator(sourcePath));
    // At most 255 bytes fit, as the 256-byte field also needs the terminating zero that
    // ReadArchiveDirEntry insists on.
    if (name.size() >= ArchiveNameSize || sourcePath.size() >= ArchiveNameSize) {
        SetError(ArchiveErrorNotFound, 0,
                 Quoted(sourcePath) + ": a member's name and path must be shorter than 256 bytes");
        CloseArchiveSlot(slot);
        return false;
    }
    if (size < 0 || size > UINT32_MAX) {
        SetError(ArchiveErrorShortRead, 0, "file " + Quoted(sourcePath) + " cannot be read");
        CloseArchiveSlot(slot);
        return false;
    }
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        SetError(ArchiveErrorNoMemory, 0, "no memory for " + Quoted(sourcePath));
        CloseArchiveSlot(slot);
        return false;
    }
    if (source.Read(data.data(), data.size()) != size) {
        SetError(ArchiveErrorShortRead, 0, "file " + Quoted(sourcePath) + " cannot be read");
        CloseArchiveSlot(slot);
        return false;
    }
    source.Close();
    // Scrambling must come before the checksum is taken, because reading checks the bytes as they
    // are stored.
    if (scrambled) {
        const auto& table = ScrambleTable();
        for (uint8_t& b : data) b = table[b];
    }

    ArchiveDirEntry entry;
    entry.name = name;
    entry.sourcePath = std::string(sourcePath);
    entry.size = static_cast<uint32_t>(data.size());
    entry.value = value;
    entry.verify = verify;
    entry.scrambled = scrambled;
    entry.checksum = ComputeArchiveChecksum(data.data(), data.size());  // of the stored bytes

    std::vector<ArchiveDirEntry> directory = slots_[slot].directory;
    int index = -1;
    // Searches from the end and compares source paths, not names. Files with the same name from
    // different folders thus both stay in the archive, and a search by name finds the earlier one.
    for (size_t i = directory.size(); i > 0; --i) {
        if (EqualsNoCase(directory[i - 1].sourcePath, sourcePath)) {
            index = static_cast<int>(i - 1);
            break;
        }
    }
    if (index >= 0) {
        // A replaced member keeps its place in the directory.
        directory[index] = entry;
    } else {
        directory.push_back(entry);
        index = static_cast<int>(directory.size() - 1);
    }
    bool ok = WriteArchive(slot, directory, index, data);
    CloseArchiveSlot(slot);
    return ok;
}

// Removes one member by name and rewrites the archive without it. When several members share the
// name, the last one goes and the earlier ones stay.
bool ArchiveManager::RemoveArchiveEntry(std::string_view archive, std::string_view member) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = -1;
    if (!PrepareRewrite(archive, slot)) return false;
    std::vector<ArchiveDirEntry> directory = slots_[slot].directory;
    int index = -1;
    for (size_t i = directory.size(); i > 0; --i) {
        if (EqualsNoCase(directory[i - 1].name, member)) {
            index = static_cast<int>(i - 1);
            break;
        }
    }
    if (index < 0) {
        SetError(ArchiveErrorNoMember, 0, Quoted(archive) + " has no member " + Quoted(member));
        CloseArchiveSlot(slot);
        return false;
    }
    // Dropping the entry is enough to drop the data, since WriteArchive copies only what the
    // directory lists.
    directory.erase(directory.begin() + index);
    bool ok = WriteArchive(slot, directory, -1, {});
    CloseArchiveSlot(slot);
    return ok;
}

// Removes and stores several members in a single rewrite, so the archive gets all of the changes
// or, when the new file cannot be completed, none. Removals come first: a name in both lists loses
// its old place and is added at the end.
bool ArchiveManager::ReplaceArchiveMembers(std::string_view archive,
                                           const std::vector<std::string>& remove,
                                           const std::vector<ArchiveMemberPut>& put) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The puts are checked before a slot is taken, so these early returns have nothing to close.
    for (const ArchiveMemberPut& p : put) {
        if (p.name.empty() || p.name.size() >= ArchiveNameSize ||
            p.sourcePath.size() >= ArchiveNameSize) {
            SetError(ArchiveErrorNotFound, 0,
                     Quoted(p.name) + ": a member's name and path must be 1 to 255 bytes");
            return false;
        }
        if (p.data.size() > UINT32_MAX) {
            SetError(ArchiveErrorSizeMismatch, 0, Quoted(p.name) + " is too large");
            return false;
        }
    }
    int slot = -1;
    if (!PrepareRewrite(archive, slot)) return false;

    std::vector<ArchiveDirEntry> directory;
    for (const ArchiveDirEntry& e : slots_[slot].directory) {
        bool removed = false;
        // Unlike RemoveArchiveEntry, this drops every member with a listed name.
        for (const std::string& name : remove) removed = removed || EqualsNoCase(e.name, name);
        if (!removed) directory.push_back(e);
    }
    // The stored bytes of each put, scrambled when asked; kept alive until the file is written.
    std::vector<std::vector<uint8_t>> stored(put.size());
    for (size_t k = 0; k < put.size(); ++k) {
        const ArchiveMemberPut& p = put[k];
        stored[k] = p.data;
        if (p.scrambled) {
            const auto& table = ScrambleTable();
            for (uint8_t& b : stored[k]) b = table[b];
        }
        ArchiveDirEntry entry;
        entry.name = p.name;
        entry.sourcePath = p.sourcePath;
        entry.size = static_cast<uint32_t>(stored[k].size());
        entry.value = p.value;
        entry.verify = p.verify;
        entry.scrambled = p.scrambled;
        entry.checksum = ComputeArchiveChecksum(stored[k].data(), stored[k].size());
        int first = -1;
        // The first entry of the name keeps its place and later ones are erased. `i` stands still
        // after an erase because the next entry has moved into its position.
        for (size_t i = 0; i < directory.size();) {
            if (!EqualsNoCase(directory[i].name, p.name)) {
                ++i;
            } else if (first < 0) {
                first = static_cast<int>(i++);
            } else {
                directory.erase(directory.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (first >= 0) {
            directory[first] = entry;
        } else {
            directory.push_back(entry);
        }
    }
    // Each name now has one entry. A later put of the same name replaced an earlier one's entry,
    // so the later bytes win.
    std::vector<const std::vector<uint8_t>*> fresh(directory.size(), nullptr);
    for (size_t k = 0; k < put.size(); ++k) {
        for (size_t i = 0; i < directory.size(); ++i) {
            if (EqualsNoCase(directory[i].name, put[k].name)) fresh[i] = &stored[k];
        }
    }
    // A put without data still has a pointer here, to an empty vector, so WriteArchive never looks
    // for its data in the old file.
    bool ok = WriteArchive(slot, directory, fresh);
    CloseArchiveSlot(slot);
    return ok;
}

// Copies one member into a file of its own, unscrambled as it is read. It opens the archive only
// for this call, so it fails when that archive is already open under the same name.
bool ArchiveManager::ExtractFromSystemArchive(std::string_view member,
                                              std::string_view outputFile) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = OpenArchive("System.rsq", false, false);
    if (slot < 0) return false;
    int handle = OpenArchiveEntryInSlot(slot, member);
    if (handle < 0) {
        CloseArchiveSlot(slot);
        return false;
    }
    tess::files::File out;
    if (!out.Open(outputFile, "wb")) {
        SetError(ArchiveErrorNotFound, 0, "file " + Quoted(outputFile) + " cannot be created");
        CloseArchiveEntry(handle);
        CloseArchiveSlot(slot);
        return false;
    }
    // Copies in pieces of 1,024 bytes; a member of 2,500 bytes takes reads of 1,024, 1,024 and
    // 452. The last one is cut to what is left because ReadArchiveEntry refuses a read beyond the
    // member.
    uint8_t piece[1024];
    uint32_t left = handles_[handle].size;
    bool ok = true;
    while (ok && left > 0) {
        uint32_t want = std::min<uint32_t>(left, sizeof piece);
        int64_t n = ReadArchiveEntry(handle, piece, want);
        if (n != want) {
            ok = false;
            break;
        }
        if (!out.Write(piece, want)) {
            SetError(ArchiveErrorNotFound, 0, "file " + Quoted(outputFile) + " cannot be written");
            ok = false;
        }
        left -= want;
    }
    out.Close();
    CloseArchiveEntry(handle);
    CloseArchiveSlot(slot);
    return ok;
}
