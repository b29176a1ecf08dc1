// The bytes of an ".rsq" archive holding the given members, each verified by its checksum, for
// fuzz targets whose readers take their input out of an archive.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/archives/archive_format.h"
#include "platform/bytes/bytes.h"

namespace fuzzarchive {

struct Member {
    std::string name;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> ArchiveImage(const std::vector<Member>& members) {
    size_t total = ArchiveHeaderSize + members.size() * ArchiveDirEntrySize;
    for (const Member& m : members) total += m.data.size();
    tess::bytes::ByteWriter out;
    WriteArchiveHeader(out, static_cast<uint32_t>(members.size()), static_cast<uint32_t>(total));
    size_t offset = ArchiveHeaderSize + members.size() * ArchiveDirEntrySize;
    for (const Member& m : members) {
        ArchiveDirEntry entry;
        entry.dataOffset = static_cast<uint32_t>(offset);
        entry.name = m.name;
        entry.sourcePath = m.name;
        entry.size = static_cast<uint32_t>(m.data.size());
        entry.checksum = ComputeArchiveChecksum(m.data.data(), m.data.size());
        entry.verify = 1;
        WriteArchiveDirEntry(out, entry);
        offset += m.data.size();
    }
    std::vector<uint8_t> bytes = out.Buffer();
    for (const Member& m : members) bytes.insert(bytes.end(), m.data.begin(), m.data.end());
    return bytes;
}

}  // namespace fuzzarchive
