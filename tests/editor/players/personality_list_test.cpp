// The personality list of the player settings dialog over files in a CustomAI folder: the head
// read within its bytes, names that do not fit a slot skipped rather than cut, at most 1000
// entries, a stable order by name, and a scenario's personality name opened only as a bare name
// inside the CustomAI folders.
#include "editor/players/personality_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "platform/bytes/bytes.h"

namespace {

std::vector<uint8_t> Head(const std::string& name, int32_t race) {
    tess::bytes::ByteWriter w;
    for (int k = 0; k < 30; ++k) w.U8(0);
    w.Text(name, 22);
    w.I32(race);
    return w.Take();
}

std::vector<std::string> Files(const std::vector<PersonalityEntry>& list) {
    std::vector<std::string> files;
    for (const PersonalityEntry& e : list) files.push_back(e.fileName);
    return files;
}

class EditorPersonalityFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tess_editor_personalities_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "CustomAI");
        saved_ = GetFrameState().folders;
        GetFrameState().folders.installFolder = folder_.string();
        GetFrameState().folders.useUserFolders = false;
    }
    void TearDown() override {
        GetFrameState().folders = saved_;
        std::filesystem::remove_all(folder_);
    }
    std::string Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::string Ai(const std::string& file, const std::string& name, int32_t race = -1) {
        return Write(folder_ / "CustomAI" / file, Head(name, race));
    }
    std::filesystem::path folder_;
    UserFolderState saved_;
};

TEST(EditorPersonalityHead, NameAndRaceComeFromTheirBytesOnly) {
    PersonalityHead head;
    std::vector<uint8_t> bytes = Head("Raider", 3);
    ASSERT_TRUE(ReadPersonalityHead(bytes.data(), bytes.size(), head));
    EXPECT_EQ(head.name, "Raider");
    EXPECT_EQ(head.race, 3);
    // A name field without its end stops at the field's last byte, before the race.
    std::fill(bytes.begin() + 30, bytes.begin() + 52, uint8_t{'n'});
    ASSERT_TRUE(ReadPersonalityHead(bytes.data(), bytes.size(), head));
    EXPECT_EQ(head.name, std::string(22, 'n'));
    EXPECT_FALSE(ReadPersonalityHead(bytes.data(), 55, head));
    EXPECT_TRUE(PersonalityFitsRace(-1, 7));
    EXPECT_TRUE(PersonalityFitsRace(3, 3));
    EXPECT_FALSE(PersonalityFitsRace(3, 4));
}

TEST(EditorPersonalityOrder, EqualNamesKeepTheirScanOrder) {
    // An exchanging selection sort would give A, b2, B1.
    std::vector<PersonalityEntry> entries = {{"B", "B1.ai"}, {"b", "b2.ai"}, {"A", "A.ai"}};
    SortPersonalities(entries);
    EXPECT_EQ(Files(entries), (std::vector<std::string>{"A.ai", "B1.ai", "b2.ai"}));
}

TEST_F(EditorPersonalityFiles, TheListSkipsWhatItCannotHoldWhole) {
    const std::string fits = std::string(28, 'f') + ".ai";  // 31 characters: the field's limit
    const std::string tooLong = std::string(29, 'l') + ".ai";
    const std::vector<std::string> paths = {
        Ai("B1.ai", "Bold"),
        Ai("b2.ai", "bold"),
        Ai(tooLong, "Long"),
        Ai(fits, "Fits"),
        Write(folder_ / "CustomAI" / "short.ai", {1, 2, 3}),
        (folder_ / "CustomAI" / "missing.ai").string(),
        Ai("A.ai", "Able"),
    };
    const std::vector<PersonalityEntry> list = CollectPersonalities(paths);
    EXPECT_EQ(Files(list), (std::vector<std::string>{"A.ai", "B1.ai", "b2.ai", fits}));
    EXPECT_EQ(list[0].displayName, "Able");
}

TEST_F(EditorPersonalityFiles, TheListHoldsAtMostAThousand) {
    std::vector<std::string> paths;
    for (int i = 0; i < 1003; ++i) {
        const std::string file = "p" + std::to_string(i) + ".ai";
        paths.push_back(Ai(file, "Same"));
    }
    const std::vector<PersonalityEntry> list = CollectPersonalities(paths);
    ASSERT_EQ(list.size(), MaxPersonalityEntries);
    // The first thousand in scan order, still in scan order under one name.
    EXPECT_EQ(list.front().fileName, "p0.ai");
    EXPECT_EQ(list.back().fileName, "p999.ai");
}

TEST_F(EditorPersonalityFiles, AScenariosNameOpensOnlyABareNameInTheCustomAIFolder) {
    Ai("Raider.ai", "Raider");
    // Files outside the folder that a crafted name could reach.
    Write(folder_ / "outside.ai", Head("Outside", -1));
    std::filesystem::create_directories(folder_ / "CustomAI" / "sub");
    Write(folder_ / "CustomAI" / "sub" / "inner.ai", Head("Inner", -1));
    std::string name;
    EXPECT_TRUE(FindSlotPersonalityName("Raider.ai", name));
    EXPECT_EQ(name, "Raider");
    const std::string absolute = (folder_ / "outside.ai").string();
    for (const std::string& hostile :
         {std::string("../outside.ai"), std::string("..\\outside.ai"), absolute,
          std::string("sub/inner.ai"), std::string("sub\\inner.ai"), std::string("Raider.ai\n")}) {
        name = "unchanged";
        EXPECT_FALSE(FindSlotPersonalityName(hostile, name)) << hostile;
        EXPECT_EQ(name, "unchanged");
    }
    EXPECT_FALSE(FindSlotPersonalityName("Missing.ai", name));
}

}  // namespace
