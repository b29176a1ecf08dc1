// Feeds arbitrary bytes to the archive manager as an archive file: opening, finding, reading,
// seeking and verifying must fail cleanly or succeed, never touch memory they do not own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "tests/fuzz_folder.h"

namespace {
std::string ArchivePath() {
    static const std::string path = fuzzfolder::Make("tess-fuzz-archive") + "/fuzz.rsq";
    return path;
}

void Exercise(const uint8_t* data, size_t size) {
    const std::string path = ArchivePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    ArchiveManager am;
    am.InitArchiveManager();
    int slot = am.OpenArchive(path, false, true);
    if (slot >= 0) {
        const ArchiveSlot* s = am.GetSlot(slot);
        std::vector<uint8_t> buffer;
        size_t members = s->directory.size();
        for (size_t i = 0; i < members && i < 64; ++i) {
            const std::string name = s->directory[i].name;
            am.ArchiveHasEntry(s->baseName, name);
            am.ArchiveSlotHasEntry(slot, s->directory[i].sourcePath);
            am.GetArchiveSlotMemberSize(slot, name);
            int h = am.OpenArchiveEntryInSlot(slot, name);
            if (h < 0) continue;
            int64_t memberSize = am.GetArchiveEntrySize(h);
            uint32_t want = static_cast<uint32_t>(memberSize > 4096 ? 4096 : memberSize);
            buffer.assign(want + 16, 0);  // room for the small reads below
            am.ReadArchiveEntry(h, buffer.data(), want);
            am.ReadArchiveEntry(h, buffer.data(), want + 1);
            am.SeekArchiveEntry(h, 1, 2);
            am.ReadArchiveEntry(h, buffer.data(), 2);
            am.SeekArchiveEntry(h, -3, 1);
            am.ReadArchiveEntry(h, buffer.data(), 1);
            am.VerifyArchiveEntry(h);
            am.CloseArchiveEntry(h);
        }
        am.CloseArchiveSlot(slot);
    }
    am.ShutdownArchiveManager();
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise(data, size);
    // The same bytes behind a valid magic, so that every run also reaches the directory checks.
    if (size >= ArchiveMagicSize) {
        std::vector<uint8_t> withMagic(data, data + size);
        std::memset(withMagic.data(), 0, ArchiveMagicSize);
        std::memcpy(withMagic.data(), ArchiveMagic, std::strlen(ArchiveMagic));
        Exercise(withMagic.data(), withMagic.size());
    }
    return 0;
}
