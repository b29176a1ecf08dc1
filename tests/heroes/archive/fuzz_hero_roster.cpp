// Loads the hero roster from arbitrary bytes: with a first byte of 0 the rest is the whole hero
// archive; with 1 the rest is one hero member inside a well-formed archive whose index lists it
// twice; otherwise two bytes of offset and the rest are laid over a valid record at that offset,
// so that the record checks are reached. Loading, finding the preselected hero and
// copying a hero must fail cleanly or succeed.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/archives/archive_format.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/heroes_state.h"
#include "platform/files/files.h"
#include "tests/fuzz_folder.h"

namespace {

const std::string& Folder() {
    static const std::string folder = fuzzfolder::Make("tess-fuzz-heroes");
    return folder;
}

std::vector<uint8_t> ArchiveAround(const uint8_t* member, size_t size) {
    tess::bytes::ByteWriter index;
    index.U32(2);
    index.Text("Ann.hro", HeroIndexNameSize);
    index.Text("Ann.hro", HeroIndexNameSize);
    index.Zeros(HeroIndexSize - index.Size());
    const std::vector<uint8_t> body(member, member + size);
    const std::vector<uint8_t>* data[2] = {&index.Buffer(), &body};
    const char* names[2] = {"data.dat", "Ann.hro"};
    tess::bytes::ByteWriter out;
    const uint32_t start = ArchiveHeaderSize + 2 * ArchiveDirEntrySize;
    WriteArchiveHeader(out, 2, static_cast<uint32_t>(start + index.Size() + size));
    uint32_t offset = start;
    for (int i = 0; i < 2; ++i) {
        ArchiveDirEntry e;
        e.dataOffset = offset;
        e.name = names[i];
        e.sourcePath = names[i];
        e.size = static_cast<uint32_t>(data[i]->size());
        e.checksum = ComputeArchiveChecksum(data[i]->data(), data[i]->size());
        e.verify = 1;
        WriteArchiveDirEntry(out, e);
        offset += e.size;
    }
    out.Bytes(index.Buffer().data(), index.Size());
    out.Bytes(body.data(), body.size());
    return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static bool ready = false;
    if (!ready) {
        ResetFrameState();
        GetFrameState().folders.userRoot = Folder();
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        GetArchiveManager()->InitArchiveManager();
        ready = true;
    }
    std::vector<uint8_t> archive;
    if (data[0] == 0) {
        archive.assign(data + 1, data + size);
    } else if (data[0] == 1) {
        archive = ArchiveAround(data + 1, size - 1);
    } else {
        HeroRecord base;
        base.name = "Ann";
        base.level = 1;
        std::vector<uint8_t> record = HeroRecordToBytes(base);
        const size_t at = size >= 3 ? (data[1] | (data[2] << 8)) % HeroRecordSize : 0;
        for (size_t i = 3; i < size && at + i - 3 < record.size(); ++i)
            record[at + i - 3] = data[i];
        archive = ArchiveAround(record.data(), record.size());
    }
    tess::files::WriteFileAtomically(Folder() + "/HeroData.rsq", archive.data(), archive.size());
    LoadHeroRoster();
    FindPreselectedHero();
    HeroRecord out;
    CopyRosterHeroByName("ann", out);
    FreeHeroRoster();
    HeroRecordBytes current{};
    ReadPreselectedHero(current);
    return 0;
}
