// An archive written by the game's own archive code, rebuilt by the tool, and read back through
// the game's archive code: every member comes out as the bytes it should hold, replaced or not,
// and every member that the game verified before still verifies, scrambled members included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archivetool/rsq_program.h"
#include "frame/archives/archive_manager.h"
#include "tests/archivetool/archive_fixture.h"

namespace {

struct Member {
    std::string name;
    uint8_t verify;
    uint8_t scrambled;
    std::string content;
    std::string replacement;  // empty: kept
};

std::string Pattern(size_t size, int seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + seed * 13 + i / 5) & 0xFF);
    return s;
}

// Reads a whole member through the game's archive code; false when the game refuses it.
bool ReadMember(ArchiveManager& archives, const std::string& archive, const std::string& name,
                std::string& bytes, std::string& why) {
    const int handle = archives.OpenArchiveEntry(archive, name);
    if (handle < 0) {
        why = "refused on opening: error " + std::to_string(archives.GetArchiveError()) + " " +
              archives.GetArchiveErrorText();
        return false;
    }
    const int64_t size = archives.GetArchiveEntrySize(handle);
    bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    const int64_t read =
        size > 0 ? archives.ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(size)) : 0;
    const bool verified = archives.VerifyArchiveEntry(handle);
    archives.CloseArchiveEntry(handle);
    if (read != size) {
        why = "read " + std::to_string(read) + " of " + std::to_string(size) + " bytes";
        return false;
    }
    if (!verified) {
        why = "does not verify";
        return false;
    }
    return true;
}

TEST(RsqGameArchive, RebuiltArchiveReadsBackThroughTheGamesArchiveCode) {
    const std::vector<Member> members = {
        {"Plain.dat", 0, 0, Pattern(1000, 1), "a new plain member"},
        {"Checked.dat", 1, 0, Pattern(4099, 2), Pattern(70001, 12)},
        {"Hidden.dat", 0, 1, Pattern(300, 3), Pattern(3, 13)},
        {"Both.dat", 1, 1, Pattern(5000, 4), Pattern(2049, 14)},
        {"KeptChecked.dat", 1, 0, Pattern(777, 5), ""},
        {"KeptBoth.dat", 1, 1, Pattern(1234, 6), ""},
        {"Emptied.dat", 1, 0, Pattern(64, 7), std::string()},
    };
    rsqtest::TempFolder folder;
    std::filesystem::create_directories(folder.PathOf("src"));
    // The game adds members to an archive that exists: it starts with one plain member.
    const std::string seed = "seed";
    uint32_t seedChecksum = 0;
    for (size_t i = 0; i < seed.size(); ++i)
        seedChecksum ^= static_cast<uint32_t>(static_cast<uint8_t>(seed[i])) << (8 * (i % 4));
    folder.Write("old.rsq", rsqtest::BuildArchive({{"Seed.dat", seed, "Seed.dat",
                                                    rsqtest::Le32(0) + rsqtest::Le32(seedChecksum) +
                                                        std::string(4, '\0')}}));
    ArchiveManager archives;
    ASSERT_TRUE(archives.InitArchiveManager());
    const std::string oldPath = folder.PathOf("old.rsq");
    const std::string newPath = folder.PathOf("new.rsq");
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        folder.Write("src/" + m.name, m.content);
        ASSERT_TRUE(archives.AddArchiveEntry(oldPath, folder.PathOf("src/" + m.name),
                                             static_cast<uint32_t>(100 + i), m.verify, m.scrambled))
            << archives.GetArchiveErrorText();
    }
    // The last member is emptied: replaced by an empty file of its name.
    std::string list = std::to_string(members.size() - 2) + "\r\n";
    for (const Member& m : members) {
        if (m.replacement.empty() && m.name != "Emptied.dat") continue;
        folder.Write(m.name, m.replacement);
        list += m.name + "\r\n";
    }
    folder.Write("old.xxx", list);

    // What the game made, it reads.
    ASSERT_GE(archives.OpenArchive(oldPath, false, false), 0) << archives.GetArchiveErrorText();
    for (const Member& m : members) {
        std::string bytes, why;
        ASSERT_TRUE(ReadMember(archives, oldPath, m.name, bytes, why)) << m.name << ": " << why;
        ASSERT_EQ(bytes, m.content) << m.name;
    }
    archives.CloseArchive(oldPath);

    const rsq::RunOutcome outcome = rsq::RunRsq(folder.Path(), "new.rsq old.rsq");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;

    ASSERT_GE(archives.OpenArchive(newPath, false, false), 0) << archives.GetArchiveErrorText();
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const bool replaced = !m.replacement.empty() || m.name == "Emptied.dat";
        std::string bytes, why;
        ASSERT_TRUE(ReadMember(archives, newPath, m.name, bytes, why)) << why;
        EXPECT_EQ(bytes, replaced ? m.replacement : m.content);
    }
    archives.CloseArchive(newPath);
}

}  // namespace
