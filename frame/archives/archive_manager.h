// The archive manager: up to 17 open ".rsq" archives, each with its directory in memory and one
// open file descriptor, and up to 32 open members, each a position and a range of its archive,
// read with positioned reads through its archive's descriptor. It also rewrites an archive to
// add, replace or remove a member.
//
// Failures set a last error code (3001-3017, or -2 for a read past a member's end) with a detail
// value, and a text that names the file, the field and the offset where it can. Every count,
// offset, size and name of an archive is checked against the file before it is used: a damaged
// archive fails to open with an error code, it never makes the reader touch memory or bytes
// outside what it names.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "frame/archives/archive_format.h"
#include "platform/files/files.h"

// Error codes.
inline constexpr uint32_t ArchiveErrorNotFound = 3001;    // archive not open / file not opened
inline constexpr uint32_t ArchiveErrorNoMemory = 3002;    // no memory for a directory
inline constexpr uint32_t ArchiveErrorNoFreeSlot = 3007;  // no free slot or member handle
inline constexpr uint32_t ArchiveErrorShortRead = 3008;   // header (detail 0) or entry k unreadable
inline constexpr uint32_t ArchiveErrorBadMagic = 3009;    // not an archive
inline constexpr uint32_t ArchiveErrorBadSeekMode = 3012;     // seek mode not 0, 1 or 2
inline constexpr uint32_t ArchiveErrorNoMember = 3013;        // member not found / handle not open
inline constexpr uint32_t ArchiveErrorNotInitialised = 3014;  // InitArchiveManager not called
inline constexpr uint32_t ArchiveErrorChecksum = 3015;        // verified member's checksum differs
inline constexpr uint32_t ArchiveErrorSizeMismatch = 3016;  // rewritten archive has the wrong size
inline constexpr uint32_t ArchiveErrorAlreadyOpen = 3017;   // archive open already
inline constexpr uint32_t ArchiveErrorPastEnd = static_cast<uint32_t>(-2);

inline constexpr int ArchiveSlotCount = 17;
inline constexpr int ArchiveEntryHandleCount = 32;

struct ArchiveSlot {
    bool inUse = false;
    bool baseNameFlag = false;  // the archive may also be named by its bare file name
    std::string baseName;       // the opening name after its last folder separator
    std::string fullPath;       // the name as given to OpenArchive
    uint32_t slotIndex = 0;
    std::string diskPath;  // where the file was found when it was opened
    std::vector<ArchiveDirEntry> directory;
    int32_t memberCount = 0;
    uint32_t totalSize = 0;  // from the header
    // The member names and the source paths of the directory, found ignoring case: an open
    // addressed table (a power of two, at most half full) whose places hold a name's hash in
    // the high 32 bits and, in the low ones, 1 + 2 x its directory index + 1 for a source path
    // (0: an empty place). Entries go in in directory order, so a search meets the first entry
    // of a name first.
    std::vector<uint64_t> names;
    tess::files::File file;  // open for reading while the slot is in use
    // Small member reads are served from a piece of the file read ahead in one call, so reading
    // many small members in order costs a system call per window rather than one per member.
    std::vector<uint8_t> window;
    uint64_t windowStart = 0;
    size_t windowLength = 0;
};

// A member put by ReplaceArchiveMembers: its plain bytes come from memory.
struct ArchiveMemberPut {
    std::string name;        // the member's name, matched ignoring case
    std::string sourcePath;  // kept in the directory as the member's source path
    std::vector<uint8_t> data;
    uint32_t value = 0;
    uint8_t verify = 0;
    uint8_t scrambled = 0;
};

struct ArchiveEntryHandle {
    bool inUse = false;
    std::string sourcePath;
    uint32_t slot = 0;
    uint32_t dataOffset = 0;
    uint32_t value = 0;
    uint32_t size = 0;
    uint32_t checksum = 0;           // 0 when the member is not verified on opening
    uint32_t directoryChecksum = 0;  // the directory's value, for VerifyArchiveEntry
    uint8_t verify = 0;
    uint8_t scrambled = 0;
    int64_t position = 0;  // from the start of the archive file
};

class ArchiveManager {
public:
    ArchiveManager();  // builds the scramble tables; not initialised yet
    ~ArchiveManager();
    ArchiveManager(const ArchiveManager&) = delete;
    ArchiveManager& operator=(const ArchiveManager&) = delete;

    bool InitArchiveManager();
    bool ShutdownArchiveManager();

    // A slot 0..16, or -1. Slot 16 is only taken with `mayUseLastSlot` (the rewriting operations).
    int OpenArchive(std::string_view name, bool mayUseLastSlot, bool matchByBaseName);
    bool CloseArchive(std::string_view name);
    bool CloseArchiveSlot(int slot);

    // Whether a member has this name or this source path.
    bool ArchiveHasEntry(std::string_view archive, std::string_view member);
    bool ArchiveSlotHasEntry(int slot, std::string_view member);

    // A member handle 0..31, or -1. Takes the first entry of that name.
    int OpenArchiveEntry(std::string_view archive, std::string_view member);
    int OpenArchiveEntryInSlot(int slot, std::string_view member);
    // Zero-fills `count` bytes of the buffer, then reads them at the member's position: the bytes
    // read, -1, or -2 when the read would leave the member (nothing is read then).
    int64_t ReadArchiveEntry(int handle, void* buffer, uint32_t count);
    // Mode 0 from the member's start, 1 from the current position, 2 back from the member's end.
    // The new position from the start of the archive file, or -1.
    int64_t SeekArchiveEntry(int handle, int64_t distance, int mode);
    int64_t GetArchiveEntrySize(int handle);
    int64_t GetArchiveMemberSize(std::string_view archive, std::string_view member);
    int64_t GetArchiveSlotMemberSize(int slot, std::string_view member);
    bool VerifyArchiveEntry(int handle);
    bool CloseArchiveEntry(int handle);

    // Puts the file at `sourcePath` into an archive that is not open: the member whose source
    // path equals it is replaced, otherwise a new member is appended. The archive is rewritten
    // into a new file that replaces the old one only when complete.
    bool AddArchiveEntry(std::string_view archive, std::string_view sourcePath, uint32_t value,
                         uint8_t verify, uint8_t scrambled);
    // Removes the last member of that name from an archive that is not open; rewritten the same
    // way.
    bool RemoveArchiveEntry(std::string_view archive, std::string_view member);
    // Removes every member named in `remove` (a name that is missing is no error) and puts each
    // member of `put` in one rewrite of an archive that is not open: a put replaces the first
    // member of its name in place, later members of that name are dropped, and a new name is
    // appended. The archive is replaced only when the whole new file is on the disk, so a failure
    // at any point leaves it byte for byte as it was.
    bool ReplaceArchiveMembers(std::string_view archive, const std::vector<std::string>& remove,
                               const std::vector<ArchiveMemberPut>& put);
    // Copies a member of "System.rsq" (in the working folder) into a new file.
    bool ExtractFromSystemArchive(std::string_view member, std::string_view outputFile);

    // The last error, read under the manager's lock: the render thread loads pictures through
    // the same manager while the main thread loads sounds.
    uint32_t GetArchiveError() const {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        return error_;
    }
    uint32_t GetArchiveErrorDetail() const {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        return errorDetail_;
    }
    // What went wrong, naming the file and, for damaged archives, the field and its offset.
    std::string GetArchiveErrorText() const {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        return errorText_;
    }

    bool IsInitialised() const { return initialised_; }
    // A slot's record (its directory as read), or null for an index outside 0..16.
    const ArchiveSlot* GetSlot(int slot) const { return ValidSlot(slot) ? &slots_[slot] : nullptr; }

private:
    int FindSlot(std::string_view name) const;
    // The first directory entry of that name in an open slot, or null.
    const ArchiveDirEntry* FindEntry(const ArchiveSlot& s, std::string_view member) const;
    bool ValidSlot(int slot) const { return slot >= 0 && slot < ArchiveSlotCount; }
    ArchiveEntryHandle* OpenHandle(int handle);
    void SetError(uint32_t code, uint32_t detail, std::string text);
    bool ReadMember(ArchiveEntryHandle& h, uint32_t& checksum);
    bool PrepareRewrite(std::string_view archive, int& slot);
    bool WriteArchive(int slot, const std::vector<ArchiveDirEntry>& directory, int newIndex,
                      const std::vector<uint8_t>& newData);
    // As above, with the stored bytes of entry i in fresh[i] when that is not null.
    bool WriteArchive(int slot, const std::vector<ArchiveDirEntry>& directory,
                      const std::vector<const std::vector<uint8_t>*>& fresh);

    // The render thread loads pictures (the cursor's, the panel's) while the main thread reads
    // sounds and data: every operation on the slots and the member handles holds this. Recursive,
    // since operations call one another.
    mutable std::recursive_mutex mutex_;
    bool initialised_ = false;
    uint32_t error_ = 0;
    uint32_t errorDetail_ = 0;
    std::string errorText_;
    ArchiveSlot slots_[ArchiveSlotCount];
    ArchiveEntryHandle handles_[ArchiveEntryHandleCount];
};
