/*
 * Reads an archive's directory and writes a new archive in which the listed members have new
 * content. ReadArchiveDirectory fills the OldArchive that RebuildArchive takes. RebuildArchive
 * works in two passes over the members: the first fixes every size, checksum and offset, the
 * second copies the data in the same order, so that each member lands at the offset already
 * written for it. Output goes to a temporary file that is renamed over the target at the very end;
 * a failure before that leaves the target as it was.
 */
#include "archivetool/rebuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "archivetool/member_checksum.h"

namespace rsq {

namespace {

// Only A to Z change, independent of the locale; other bytes, such as accented letters, must match
// exactly.
std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Members are counted from 1 in messages but from 0 in the code.
std::string MemberLabel(std::size_t index, const ArchiveDirEntry& entry) {
    return "member " + std::to_string(index + 1) + " " + Quoted(entry.Name());
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        // Runs on every early return in RebuildArchive, so its failure paths need no cleanup of
        // their own.
        if (!committed_) ::unlink(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    void Commit() { committed_ = true; }

private:
    std::string path_;
    bool committed_ = false;
};

// The permissions the new archive gets: those of the file it replaces, else the usual ones for a
// new file.
mode_t NewArchiveMode(const std::string& path) {
    struct stat existing {};
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type.
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. It belongs to the whole
    // process: a file created by another thread in between would get no masking. With a mask of
    // 022 the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens a replacement file and learns its size; it must be a regular file that fits the format's
// 32-bit size field.
bool SizeReplacement(const ToolFile& file, std::size_t index, const ArchiveDirEntry& entry,
                     std::uint32_t& size, Failure& failure) {
    const std::string what =
        "replacement file " + Quoted(file.name) + " for " + MemberLabel(index, entry);
    FileHandle handle(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!handle.IsOpen()) {
        failure = {errno, "cannot open the " + what};
        return false;
    }
    struct stat info {};
    if (::fstat(handle.Get(), &info) != 0) {
        failure = {errno, "cannot read the size of the " + what};
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = {S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "the " + what + " is not a file"};
        return false;
    }
    // A size of 4294967295 still passes; one byte more would be cut to 0 by the cast below.
    if (static_cast<std::uint64_t>(info.st_size) > std::numeric_limits<std::uint32_t>::max()) {
        failure = {EFBIG, "the " + what + " is larger than an archive member can be"};
        return false;
    }
    size = static_cast<std::uint32_t>(info.st_size);
    return true;
}

// The checksum of a replacement file's content, for the directory written before the data.
bool ChecksumReplacement(const ToolFile& file, std::size_t index, const ArchiveDirEntry& entry,
                         std::uint32_t& checksum, Failure& failure) {
    const std::string what =
        "replacement file " + Quoted(file.name) + " for " + MemberLabel(index, entry);
    FileHandle handle(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!handle.IsOpen()) {
        failure = {errno, "cannot open the " + what};
        return false;
    }
    // entry.dataSize must already hold the size found by SizeReplacement. Only that many bytes are
    // summed, so a file that has grown since then is treated as if it ended there.
    const int error = ChecksumFile(handle.Get(), entry.dataSize, checksum);
    if (error != 0) {
        failure = {error < 0 ? EINVAL : error,
                   error < 0 ? "the " + what + " became shorter while being read"
                             : "cannot read the " + what};
        return false;
    }
    return true;
}

}  // namespace

// Works from the outside in: the file's type and size, then the header, then the directory whose
// length the header gives. Each step relies on the one before, and the descriptor is closed on
// return, since only the parsed directory is kept.
bool ReadArchiveDirectory(const ToolFile& oldFile, OldArchive& archive, Failure& failure) {
    const std::string label = "existing archive " + Quoted(oldFile.name);
    FileHandle file(::open(oldFile.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        failure = {errno, "cannot open the " + label};
        return false;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        failure = {errno, "cannot read the size of the " + label};
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = {S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "the " + label + " is not a file"};
        return false;
    }
    archive.fileSize = static_cast<std::uint64_t>(info.st_size);

    std::uint8_t headerBytes[ArchiveHeaderSize] = {};
    // A file shorter than 28 bytes is read only as far as it goes. ParseArchiveHeader is given the
    // real number of bytes and can report the shortage itself.
    const auto headerRead =
        static_cast<std::size_t>(std::min<std::uint64_t>(ArchiveHeaderSize, archive.fileSize));
    const auto readError = [&](int error, std::uint64_t offset) {
        failure = {error < 0 ? EINVAL : error,
                   error < 0 ? "the " + label + " ended early while reading offset " +
                                   std::to_string(offset) + " (changed while being read?)"
                             : "cannot read the " + label + " at offset " + std::to_string(offset)};
        return false;
    };
    if (const int error = ReadExactAt(file.Get(), headerBytes, headerRead, 0)) {
        return readError(error, 0);
    }
    if (!ParseArchiveHeader(headerBytes, headerRead, archive.fileSize, oldFile.name, archive.header,
                            failure)) {
        return false;
    }
    // The count comes from the file, so this allocation must stay behind ParseArchiveHeader, which
    // checks the count and that the directory fits in the file.
    std::vector<std::uint8_t> directory(std::size_t{ArchiveDirEntrySize} * archive.header.count);
    if (const int error =
            ReadExactAt(file.Get(), directory.data(), directory.size(), ArchiveHeaderSize)) {
        return readError(error, ArchiveHeaderSize);
    }
    return ParseArchiveEntries(directory.data(), directory.size(), archive.header, archive.fileSize,
                               oldFile.name, archive.entries, failure);
}

bool RebuildArchive(const ToolFile& oldFile, const ToolFile& newFile, const OldArchive& archive,
                    const MemberListFile& list, Failure& failure) {
    const std::size_t count = archive.entries.size();

    // Names are matched without regard to letter case; a later list entry overrides an earlier.
    std::unordered_map<std::string, const ToolFile*> listed;
    // The map points into list.members, so the list must stay unchanged while it is used. A listed
    // name that matches no member has no effect.
    for (const ToolFile& member : list.members) listed[AsciiLower(member.name)] = &member;

    // First the whole directory, so that every replacement file is known to exist and the sizes
    // to fit before anything is written.
    std::vector<const ToolFile*> replacements(count, nullptr);
    // A copy, because the second pass still needs the old offsets and sizes in archive.entries to
    // find the data.
    std::vector<ArchiveDirEntry> entries = archive.entries;
    // With two members the data starts at 28 + 2 * 532 = 1092. If the first holds 100 bytes, the
    // second starts at 1192.
    std::uint64_t position = DirectoryEnd(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        ArchiveDirEntry& entry = entries[i];
        // Looked up per entry, so members whose names differ only in case all get the same
        // replacement file.
        const auto found = listed.find(AsciiLower(entry.Name()));
        if (found != listed.end()) {
            replacements[i] = found->second;
            // The new size goes straight into the entry, where the checksum and the next offset
            // take it from.
            if (!SizeReplacement(*found->second, i, entry, entry.dataSize, failure)) return false;
            // The game tests a verified member against its checksum and unscrambles a scrambled
            // one, so the entry must describe the new bytes as they are stored.
            std::uint32_t checksum = 0;
            if (!ChecksumReplacement(*found->second, i, entry, checksum, failure)) return false;
            DescribeReplacedContent(entry, checksum);
        }
        // The offset is where the data really goes, whatever the layout of the old archive.
        entry.dataOffset = static_cast<std::uint32_t>(position);
        position += entry.dataSize;
        // Checked after each member, so the position always fits 32 bits when it is cast to an
        // offset or to the total size. The 64-bit sum of two 32-bit values cannot overflow before
        // the check.
        if (position > std::numeric_limits<std::uint32_t>::max()) {
            failure = {EFBIG, "the new archive would pass 4 GiB at " + MemberLabel(i, entry) +
                                  ", more than its 32-bit offsets can address"};
            return false;
        }
    }
    ArchiveHeader header = archive.header;
    header.totalSize = static_cast<std::uint32_t>(position);

    ByteWriter writer;
    writer.Reserve(static_cast<std::size_t>(DirectoryEnd(static_cast<std::uint32_t>(count))));
    WriteArchiveHeaderFields(writer, header);
    for (const ArchiveDirEntry& entry : entries) WriteArchiveDirEntryFields(writer, entry);

    const std::string oldLabel = "existing archive " + Quoted(oldFile.name);
    const std::string newLabel = "new archive " + Quoted(newFile.name);
    // Opened before the temporary file is created, so a failure here leaves nothing to remove.
    FileHandle in(::open(oldFile.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen()) {
        failure = {errno, "cannot open the " + oldLabel};
        return false;
    }

    // Placed beside the target because rename cannot move a file to another file system. mkostemp
    // overwrites the X characters in this string with the name it chose.
    std::string pattern = newFile.path + ".tmp-XXXXXX";
    FileHandle out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!out.IsOpen()) {
        failure = {errno, "cannot create a temporary file beside the " + newLabel};
        return false;
    }
    // Made only after mkostemp succeeded, when the pattern holds the real name; earlier it would
    // not know which file to remove.
    TemporaryFile temporary(pattern);
    // mkostemp creates the file for its owner alone, so the permissions must be set explicitly.
    if (::fchmod(out.Get(), NewArchiveMode(newFile.path)) != 0) {
        failure = {errno, "cannot set the permissions of the " + newLabel};
        return false;
    }
    if (const int error = WriteAll(out.Get(), writer.Bytes().data(), writer.Bytes().size())) {
        failure = {error, "cannot write the directory of the " + newLabel};
        return false;
    }
    // The new archive's whole size is reserved at once, so that the file system places it in one
    // go instead of block by block as the copies arrive. Where it cannot, the copies go on as
    // they would have and report whatever fails (a disk without room among them).
    (void)::fallocate(out.Get(), 0, 0, static_cast<off_t>(position));

    // Old data that lies back to back in the old archive is copied in one run.
    RangeCopier copier;
    // A run is a stretch of the old archive not yet copied, and length 0 means there is none.
    // Members of 100 bytes at 1092 and 50 bytes at 1192 become one copy of 150 bytes from 1092.
    // runFirst and runLast serve only to name the members in an error.
    std::uint64_t runStart = 0;
    std::uint64_t runLength = 0;
    std::size_t runFirst = 0;
    std::size_t runLast = 0;
    const auto flushRun = [&]() {
        // Also the case for a run made of an empty member, which needs no copy.
        if (runLength == 0) return true;
        const int error = copier.Copy(in.Get(), runStart, out.Get(), runLength);
        runLength = 0;
        if (error == 0) return true;
        std::string members = MemberLabel(runFirst, archive.entries[runFirst]);
        if (runLast != runFirst) members += " to " + MemberLabel(runLast, archive.entries[runLast]);
        failure = {error < 0 ? EINVAL : error,
                   error < 0 ? "the " + oldLabel + " ended inside the data of " + members +
                                   " (changed while being read?)"
                             : "cannot copy the data of " + members + " into the " + newLabel};
        return false;
    };
    // The output position now stands just after the directory. Data must be appended in entry
    // order without gaps, because that is how the offsets were worked out.
    for (std::size_t i = 0; i < count; ++i) {
        const ArchiveDirEntry& old = archive.entries[i];
        if (replacements[i] == nullptr) {
            // Two kept members with a replaced one between them never join, even if their old data
            // touches, because the flush for the replacement ends the run.
            if (runLength > 0 && runStart + runLength == old.dataOffset) {
                runLength += old.dataSize;
                runLast = i;
                continue;
            }
            if (!flushRun()) return false;
            runStart = old.dataOffset;
            runLength = old.dataSize;
            runFirst = runLast = i;
            continue;
        }
        // The kept members before this one must be written first, or the replacement would land at
        // their offset.
        if (!flushRun()) return false;
        const ToolFile& replacement = *replacements[i];
        const std::string what =
            "replacement file " + Quoted(replacement.name) + " for " + MemberLabel(i, old);
        FileHandle source(::open(replacement.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!source.IsOpen()) {
            failure = {errno, "cannot open the " + what};
            return false;
        }
        // Copies the size recorded in the directory, not the file's present size. Extra bytes in a
        // file that has grown are left out, and a shorter file gives -1.
        const int error = copier.Copy(source.Get(), 0, out.Get(), entries[i].dataSize);
        if (error != 0) {
            failure = {error < 0 ? EINVAL : error,
                       error < 0 ? "the " + what + " became shorter while being read"
                                 : "cannot copy the " + what + " into the " + newLabel};
            return false;
        }
    }
    // Writes the run still open when the last members are kept ones.
    if (!flushRun()) return false;

    // Closed explicitly before the rename, because close can report a write error that the
    // destructor would drop; the old target is then still in place.
    if (const int error = out.Close()) {
        failure = {error, "cannot finish writing the " + newLabel};
        return false;
    }
    // The rename swaps the finished file in as one step, so a reader opening the target sees
    // either the old content or the complete new archive.
    if (::rename(temporary.Path().c_str(), newFile.path.c_str()) != 0) {
        failure = {errno, "cannot put the " + newLabel + " in place"};
        return false;
    }
    // From here the temporary name no longer belongs to this file, so the destructor must not
    // unlink it.
    temporary.Commit();
    return true;
}

}  // namespace rsq
