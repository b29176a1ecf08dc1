// Reading the old archive's directory and writing the new archive with the listed members
// replaced.
#pragma once

#include <cstdint>
#include <vector>

#include "archivetool/archive_format.h"
#include "archivetool/failure.h"
#include "archivetool/file_io.h"
#include "archivetool/member_list.h"

namespace rsq {

struct OldArchive {
    ArchiveHeader header;
    std::vector<ArchiveDirEntry> entries;
    std::uint64_t fileSize = 0;  // the real size, against which every entry was checked
};

// Reads the header and directory of the old archive and checks them against its size.
bool ReadArchiveDirectory(const ToolFile& oldFile, OldArchive& archive, Failure& failure);

// Writes the new archive: the old header and directory with new offsets, sizes and total, then
// each member's data, the listed ones from their replacement files. The data is written in
// directory order right after the directory, and each offset is where its data is written.
// The archive is written to a temporary file beside `newFile` and renamed over it only when
// complete; after a failure nothing of it remains.
bool RebuildArchive(const ToolFile& oldFile, const ToolFile& newFile, const OldArchive& archive,
                    const MemberListFile& list, Failure& failure);

}  // namespace rsq
