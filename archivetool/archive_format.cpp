/*
 * Reads, checks and writes the header and directory of an archive, field by field through
 * ByteReader and ByteWriter. ParseArchiveHeader has to succeed first, because ParseArchiveEntries
 * takes the member count from the header without checking it again. Both return false on bad input
 * and describe the problem in failure, with the file's label and the numbers involved. The read
 * and write functions for a record go through the same fields in the same order, so a change to
 * one must be made in its partner too.
 */
#include "archivetool/archive_format.h"

#include <cerrno>
#include <cstring>

namespace rsq {

// The name ends at the first zero byte, or fills the whole field when there is none. The view
// points into the entry, so it must not outlive it.
std::string_view ArchiveDirEntry::Name() const {
    const auto* chars = reinterpret_cast<const char*>(name.data());
    const void* zero = std::memchr(chars, 0, name.size());
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - chars) : name.size();
    return std::string_view(chars, length);
}

// The chain stops at the first read that fails, so on false the header may be partly filled.
bool ReadArchiveHeaderFields(ByteReader& reader, ArchiveHeader& header) {
    return reader.ReadBytes(header.text.data(), header.text.size()) &&
           reader.ReadBytes(header.rest.data(), header.rest.size()) &&
           reader.ReadU32(header.count) && reader.ReadU32(header.totalSize);
}

bool ReadArchiveDirEntryFields(ByteReader& reader, ArchiveDirEntry& entry) {
    return reader.ReadBytes(entry.name.data(), entry.name.size()) &&
           reader.ReadBytes(entry.secondName.data(), entry.secondName.size()) &&
           reader.ReadU32(entry.dataOffset) && reader.ReadU32(entry.dataSize) &&
           reader.ReadBytes(entry.tail.data(), entry.tail.size());
}

void WriteArchiveHeaderFields(ByteWriter& writer, const ArchiveHeader& header) {
    writer.PutBytes(header.text.data(), header.text.size());
    writer.PutBytes(header.rest.data(), header.rest.size());
    writer.PutU32(header.count);
    writer.PutU32(header.totalSize);
}

void WriteArchiveDirEntryFields(ByteWriter& writer, const ArchiveDirEntry& entry) {
    writer.PutBytes(entry.name.data(), entry.name.size());
    writer.PutBytes(entry.secondName.data(), entry.secondName.size());
    writer.PutU32(entry.dataOffset);
    writer.PutU32(entry.dataSize);
    writer.PutBytes(entry.tail.data(), entry.tail.size());
}

// data may hold just the front of the file; fileSize is the length of the whole, and the directory
// is measured against that.
bool ParseArchiveHeader(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                        std::string_view fileLabel, ArchiveHeader& header, Failure& failure) {
    ByteReader reader(data, size);
    // The file size is tested first, so for a file that is too short the header stays untouched.
    if (fileSize < ArchiveHeaderSize || !ReadArchiveHeaderFields(reader, header)) {
        failure = {EINVAL, "archive " + Quoted(fileLabel) + " is " + std::to_string(fileSize) +
                               " bytes long, shorter than its " +
                               std::to_string(ArchiveHeaderSize) + "-byte header"};
        return false;
    }
    // An archive without members is refused. The upper bound also limits how many entries
    // ParseArchiveEntries allocates.
    if (header.count == 0 || header.count > MaxArchiveMembers) {
        failure = {EINVAL, "archive " + Quoted(fileLabel) + ": member count " +
                               std::to_string(header.count) + " at offset " +
                               std::to_string(ArchiveCountOffset) + " is not between 1 and " +
                               std::to_string(MaxArchiveMembers)};
        return false;
    }
    // A directory that ends exactly at the end of the file passes.
    if (DirectoryEnd(header.count) > fileSize) {
        failure = {EINVAL, "archive " + Quoted(fileLabel) + ": the directory of " +
                               std::to_string(header.count) + " entries ends at offset " +
                               std::to_string(DirectoryEnd(header.count)) +
                               ", past the end of the file (" + std::to_string(fileSize) +
                               " bytes)"};
        return false;
    }
    return true;
}

// data must begin at the first directory entry, not at the start of the file, since the reader
// skips no header.
bool ParseArchiveEntries(const std::uint8_t* data, std::size_t size, const ArchiveHeader& header,
                         std::uint64_t fileSize, std::string_view fileLabel,
                         std::vector<ArchiveDirEntry>& entries, Failure& failure) {
    // Earlier contents are replaced and all entries exist from the start, so after a failure the
    // vector still has header.count elements, with those behind the failing one blank.
    entries.assign(header.count, ArchiveDirEntry{});
    ByteReader reader(data, size);
    for (std::uint32_t i = 0; i < header.count; ++i) {
        // The entry's position in the file, used only in the messages; reading simply runs on from
        // one entry to the next.
        const std::uint64_t entryOffset =
            ArchiveHeaderSize + std::uint64_t{ArchiveDirEntrySize} * i;
        ArchiveDirEntry& entry = entries[i];
        if (!ReadArchiveDirEntryFields(reader, entry)) {
            failure = {EINVAL, "archive " + Quoted(fileLabel) + ": directory entry " +
                                   std::to_string(i + 1) + " at offset " +
                                   std::to_string(entryOffset) + " is cut short"};
            return false;
        }
        // Widened before adding, because a 32-bit sum could wrap: offset 0xFFFFFFF0 plus size 0x20
        // would become 0x10 and pass the check, while in 64 bits it is 0x100000010.
        const std::uint64_t dataEnd = std::uint64_t{entry.dataOffset} + entry.dataSize;
        if (dataEnd > fileSize) {
            failure = {EINVAL, "archive " + Quoted(fileLabel) + ": member " +
                                   std::to_string(i + 1) + " " + Quoted(entry.Name()) +
                                   " (directory entry at offset " + std::to_string(entryOffset) +
                                   "): data offset " + std::to_string(entry.dataOffset) +
                                   " and size " + std::to_string(entry.dataSize) +
                                   " reach past the end of the file (" + std::to_string(fileSize) +
                                   " bytes)"};
            return false;
        }
    }
    return true;
}

}  // namespace rsq
