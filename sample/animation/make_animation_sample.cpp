// Draws the sample animation sets and adds them to the install folder's archives: the ".ANI"
// records to "GameData.rsq", the frame pictures to "GamePicts.rsq".

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frame/archives/archive_manager.h"
#include "sample/animation/sample_sets.h"

namespace fs = std::filesystem;

namespace {

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_animation_sample <install folder> <work folder>\n");
        return 2;
    }
    // The members are written as files first (the archive adds files); those stay in the work
    // folder of the build, out of the install folder.
    const fs::path install = argv[1];
    const fs::path work = argv[2];
    fs::create_directories(work);

    const sampleanim::SampleSets sets = sampleanim::BuildSampleSets();
    ArchiveManager archives;
    archives.InitArchiveManager();
    auto add = [&](const fs::path& archive, const sampleanim::Member& m) {
        const fs::path file = work / m.name;
        if (!WriteBytes(file, m.bytes)) {
            std::fprintf(stderr, "make_animation_sample: cannot write %s\n", file.c_str());
            return false;
        }
        // A member from an earlier run is replaced: members are matched by their source path.
        if (!archives.AddArchiveEntry(archive.string(), file.string(), 0, 0, 0)) {
            std::fprintf(stderr, "make_animation_sample: %s\n",
                         archives.GetArchiveErrorText().c_str());
            return false;
        }
        return true;
    };
    for (const sampleanim::Member& m : sets.records)
        if (!add(install / "GameData.rsq", m)) return 1;
    for (const sampleanim::Member& m : sets.pictures)
        if (!add(install / "GamePicts.rsq", m)) return 1;
    for (const sampleanim::Member& m : sampleanim::BuildFogPictures())
        if (!add(install / "GamePicts.rsq", m)) return 1;
    std::ofstream(work / "sets.stamp")
        << sets.records.size() << " sets, " << sets.pictures.size() << " frame pictures\n";
    return 0;
}
