/*
 * Checks how heroes are kept in the archive HeroData.rsq: loading the roster, saving, adding and
 * deleting heroes, and remembering the preselected one. Each test writes an archive, calls the
 * hero functions and then compares the global heroes state, the reloaded index or the raw bytes of
 * the file. The index lists member names in order, and the roster holds the records that could be
 * loaded from it, so a roster position and an index position can differ. Calls that work on the
 * selected hero need a loaded roster and a selected position first. Operations that are refused or
 * fail must leave the archive's bytes unchanged.
 */
#include "heroes/archive/hero_archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "campaign/end/campaign_end.h"
#include "tests/heroes/hero_test_util.h"

using frametest::ReadBytes;
using frametest::WriteBytes;
using namespace herotest;

namespace {

class HeroArchive : public ::testing::Test {
protected:
    // Reads the roster in memory without loading it, so the caller decides how fresh it is.
    std::vector<std::string> RosterNames() {
        std::vector<std::string> names;
        for (const HeroRosterNode& n : GetHeroesState().roster) names.push_back(n.record.name);
        return names;
    }
    // The index as stored, read back through the archive manager.
    HeroIndex StoredIndex() {
        // Loading replaces the roster in memory as well, so a RosterNames call after this sees the
        // archive as it is now.
        LoadHeroRoster();
        return GetHeroesState().indexCopy;
    }
    std::vector<std::string> StoredIndexNames() {
        HeroIndex index = StoredIndex();
        // Only the first count entries are in use; the array behind them is larger.
        return std::vector<std::string>(index.entries.begin(), index.entries.begin() + index.count);
    }
    HeroHome home;
};

TEST_F(HeroArchive, TheRosterSkipsBadMembersAndEndsAtAnotherVersion) {
    HeroRecord old = MakeHero("Old");
    old.version = 1;
    HeroRecord crafted = MakeHero("Bad");
    // This race fails the record checks. Such a member is skipped and loading goes on, while the
    // old version above ends it.
    crafted.race = 12;
    WriteHeroArchive(
        {"Ann.hro", "Gone.hro", "..\\x.hro", "Bad.hro", "Bea.hro", "Old.hro", "Cy.hro"},
        {{"Ann.hro", HeroBytes(MakeHero("Ann"))},
         {"Bad.hro", HeroBytes(crafted)},
         {"Bea.hro", HeroBytes(MakeHero("Bea"))},
         {"Old.hro", HeroBytes(old)},
         {"Cy.hro", HeroBytes(MakeHero("Cy"))}});
    LoadHeroRoster();
    const HeroesState& s = GetHeroesState();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Ann", "Bea"}));
    // Bea is second in the roster but fifth in the index, as the missing, badly named and failing
    // entries before her keep their positions.
    EXPECT_EQ(s.roster[1].indexPosition, 4);
    EXPECT_EQ(s.indexCopy.count, 5u);  // the version-1 record ends the roster at its position
    EXPECT_EQ(s.loadedCount, 2);
    // The error of a skipped member is still there after loading, with the field and its offset.
    EXPECT_NE(s.lastArchiveError.find("Bad.hro: field 'race' at offset 36"), std::string::npos)
        << s.lastArchiveError;
}

TEST_F(HeroArchive, AtMostAHundredHeroesAreListedAndADamagedIndexListsNone) {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, Bytes>> members;
    for (int i = 0; i < 120; ++i) {
        names.push_back("H" + std::to_string(i) + ".hro");
        members.emplace_back(names.back(), HeroBytes(MakeHero("H" + std::to_string(i))));
    }
    WriteHeroArchive(names, members);
    LoadHeroRoster();
    EXPECT_EQ(GetHeroesState().roster.size(), 100u);
    // The limit cuts only the roster; the index keeps all its entries, so the heroes past it are
    // not lost from the archive.
    EXPECT_EQ(GetHeroesState().indexCopy.count, 120u);

    // The last argument gives an index that loads as damaged. Storing and deleting must then
    // refuse, since rewriting the archive from such an index could drop heroes.
    WriteHeroArchive(names, members, 300);
    const Bytes before = ReadBytes("HeroData.rsq");
    LoadHeroRoster();
    EXPECT_TRUE(GetHeroesState().roster.empty());
    EXPECT_TRUE(GetHeroesState().indexDamaged);
    EXPECT_FALSE(StoreNewHero(HeroArray(MakeHero("New"))));
    EXPECT_FALSE(DeleteHeroByName("H1"));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
}

TEST_F(HeroArchive, SavingReplacesAStoredHeroOnly) {
    WriteHeroArchive({"Ann.hro", "Bea.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))},
                                              {"Bea.hro", HeroBytes(MakeHero("Bea"))}});
    HeroRecord bea = MakeHero("Bea");
    bea.level = 9;
    // SaveHeroFile takes the current hero's record and finds the member by the name in it, with no
    // selection needed.
    GetCurrentHeroRecord() = HeroArray(bea);
    EXPECT_TRUE(SaveHeroFile()) << GetHeroesState().lastArchiveError;
    LoadHeroRoster();
    ASSERT_EQ(RosterNames(), (std::vector<std::string>{"Ann", "Bea"}));
    EXPECT_EQ(GetHeroesState().roster[1].record.level, 9);

    const Bytes before = ReadBytes("HeroData.rsq");
    GetCurrentHeroRecord() = HeroArray(MakeHero("Cy"));
    // Saving never adds a member: a hero that was not stored before is an error, and adding is
    // left to StoreNewHero.
    EXPECT_FALSE(SaveHeroFile());
    EXPECT_NE(GetHeroesState().lastArchiveError.find("Cy.hro is not stored"), std::string::npos);
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_FALSE(std::filesystem::exists("HERODATA"));  // no loose files any more
}

// The campaign's export stores a copy of the current hero as it stands into its member.
TEST_F(HeroArchive, TheCampaignsExportStoresACopyOfTheCurrentHero) {
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}});
    HeroRecord ann = MakeHero("Ann");
    ann.level = 12;
    ann.campaignStarted = 1;
    GetCurrentHeroRecord() = HeroArray(ann);
    HeroRecordBytes copy;
    // Filled with another value first, so the equality below can only come from the copy.
    copy.fill(0xAA);
    CopyHeroRecord(copy);
    EXPECT_EQ(copy, GetCurrentHeroRecord());
    EXPECT_TRUE(ExportHeroFile()) << GetHeroesState().lastArchiveError;
    LoadHeroRoster();
    ASSERT_EQ(RosterNames(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(GetHeroesState().roster[0].record.level, 12);
    EXPECT_EQ(GetHeroesState().roster[0].record.campaignStarted, 1);
}

TEST_F(HeroArchive, ANewHeroEntersWithItsIndexEntryOnce) {
    // The archive starts without any member, not even an index, so the first hero stored has to
    // bring the index with it.
    WriteBytes("HeroData.rsq", frametest::BuildArchive({}));
    EXPECT_TRUE(StoreNewHero(HeroArray(MakeHero("Ann_Lee")))) << GetHeroesState().lastArchiveError;
    EXPECT_TRUE(StoreNewHero(HeroArray(MakeHero("Bea"))));
    EXPECT_EQ(StoredIndexNames(), (std::vector<std::string>{"Ann_Lee.hro", "Bea.hro"}));
    // The index member is stored checked and scrambled.
    int slot = GetArchiveManager()->OpenArchive(HeroArchivePath(), false, false);
    ASSERT_GE(slot, 0);
    // The loop covers the hero members too, not just the index.
    for (const ArchiveDirEntry& e : GetArchiveManager()->GetSlot(slot)->directory) {
        EXPECT_EQ(e.verify, 1) << e.name;
        EXPECT_EQ(e.scrambled, 1) << e.name;
    }
    GetArchiveManager()->CloseArchiveSlot(slot);
}

// A new hero never replaces a stored one, also one the roster does not show, and never adds a
// second entry for the same member: the name counts as taken and nothing is written.
TEST_F(HeroArchive, ANewHeroNeverReplacesAStoredOne) {
    HeroRecord old = MakeHero("Old");
    old.version = 1;
    HeroRecord failing = MakeHero("Bad");
    failing.race = 12;
    std::vector<std::string> names{"Ann.hro", "Bad.hro"};
    std::vector<std::pair<std::string, Bytes>> members{{"Ann.hro", HeroBytes(MakeHero("Ann"))},
                                                       {"Bad.hro", HeroBytes(failing)}};
    // Ann and Bad take index positions 0 and 1, so H0 to H99 take 2 to 101 and Old takes 102. The
    // roster's limit counts index positions, including the skipped Bad: positions 0 to 99 end at
    // H97 and give 99 heroes. Old lies beyond them, so its version does not end the loading here.
    for (int i = 0; i < 100; ++i) {
        names.push_back("H" + std::to_string(i) + ".hro");
        members.emplace_back(names.back(), HeroBytes(MakeHero("H" + std::to_string(i))));
    }
    names.push_back("Old.hro");
    members.emplace_back("Old.hro", HeroBytes(old));
    WriteHeroArchive(names, members);
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 99u) << "Ann and H0 to H97";
    const Bytes before = ReadBytes("HeroData.rsq");
    const std::pair<const char*, const char*> cases[] = {
        {"old", "a member of another record version"},
        {"Bad", "a member that fails the record checks"},
        {"h99", "the index's entry 101, past the roster's hundred"},
        {"ANN", "a name that differs only in case"},
    };
    for (const auto& [name, what] : cases) {
        HeroRecord hero = MakeHero(name);
        // A level unlike the stored one, so that an overwrite would show in the bytes.
        hero.level = 30;
        LoadHeroRoster();
        // The roster shows only one of these four heroes, Ann, so the name check has to look
        // beyond it to the stored members.
        EXPECT_TRUE(IsHeroNameTaken(name)) << what;
        EXPECT_FALSE(StoreNewHero(HeroArray(hero))) << what;
        EXPECT_EQ(ReadBytes("HeroData.rsq"), before) << what;
    }
    // An entry whose member is gone, in another case, becomes the new hero's entry: no second one.
    WriteHeroArchive({"Gone.hro"}, {});
    EXPECT_TRUE(StoreNewHero(HeroArray(MakeHero("gone"))));
    EXPECT_TRUE(StoreNewHero(HeroArray(MakeHero("Cy"))));
    // The entry keeps its old spelling, while the roster below shows the name from the record,
    // "gone". StoredIndexNames has just reloaded that roster.
    EXPECT_EQ(StoredIndexNames(), (std::vector<std::string>{"Gone.hro", "Cy.hro"}));
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"gone", "Cy"}));
}

TEST_F(HeroArchive, DeletingRemovesTheSelectedHerosOwnEntryAndFiles) {
    // The second index entry's member is missing, so roster position 1 is index position 2.
    WriteHeroArchive({"Ann.hro", "Gone.hro", "Bea.hro", "Cy.hro"},
                     {{"Ann.hro", HeroBytes(MakeHero("Ann"))},
                      {"Bea.hro", HeroBytes(MakeHero("Bea"))},
                      {"Cy.hro", HeroBytes(MakeHero("Cy"))}});
    std::filesystem::create_directory("Saved Games");
    for (const char* f :
         {"Saved Games/Bea.ZV2", "Saved Games/Quorvel.Bea", "Saved Games/Ann.ZV2"}) {
        WriteBytes(f, {1});
    }
    LoadHeroRoster();
    // Bea is roster position 1 and index position 2. Using the roster position on the index would
    // remove Gone.hro instead.
    GetHeroesState().selectedPosition = 1;
    ASSERT_TRUE(DeleteSelectedHero()) << GetHeroesState().lastArchiveError;
    EXPECT_EQ(StoredIndexNames(), (std::vector<std::string>{"Ann.hro", "Gone.hro", "Cy.hro"}));
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Ann", "Cy"}));
    EXPECT_FALSE(GetArchiveManager()->ArchiveHasEntry(HeroArchivePath(), "Bea.hro"));
    // The hero's saved games go as well, whether her name stands before the dot or after it.
    // Another hero's stay.
    EXPECT_FALSE(std::filesystem::exists("Saved Games/Bea.ZV2"));
    EXPECT_FALSE(std::filesystem::exists("Saved Games/Quorvel.Bea"));
    EXPECT_TRUE(std::filesystem::exists("Saved Games/Ann.ZV2"));

    // The hero's death in mode 3 deletes by the record's name.
    EXPECT_TRUE(DeleteHeroFromArchive(HeroArray(MakeHero("Ann"))));
    EXPECT_EQ(StoredIndexNames(), (std::vector<std::string>{"Gone.hro", "Cy.hro"}));
}

TEST_F(HeroArchive, ANameThatCouldLeaveItsFolderReachesNoPath) {
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}});
    std::filesystem::create_directory("Saved Games");
    // This file lies one folder above the saved games, just where a hero named "../x" would lead
    // if the name were joined to that path.
    WriteBytes("x.ZV2", {1});
    const Bytes before = ReadBytes("HeroData.rsq");
    // Path separators, a drive colon, a control character and the parent folder are each refused
    // by all three operations.
    for (const char* name : {"..\\x", "../x", "a/b", "C:x", "a\tb", ".."}) {
        const HeroRecordBytes record = HeroArray(MakeHero(name));
        EXPECT_FALSE(SaveHeroRecord(record)) << name;
        EXPECT_FALSE(StoreNewHero(record)) << name;
        EXPECT_FALSE(DeleteHeroFromArchive(record)) << name;
    }
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_TRUE(std::filesystem::exists("x.ZV2"));

    // A name that differs only where a safe file name has underscores collides.
    WriteHeroArchive({"Ann_Lee.hro"}, {{"Ann_Lee.hro", HeroBytes(MakeHero("Ann_Lee"))}});
    LoadHeroRoster();
    // Both names are compared as safe file names and without case: "ann:lee" becomes "ann_lee",
    // which matches Ann_Lee. A space is kept, so "Ann Lee" is another name.
    EXPECT_TRUE(IsHeroNameTaken("ann:lee"));
    EXPECT_TRUE(IsHeroNameTaken("ANN.LEE"));
    EXPECT_FALSE(IsHeroNameTaken("Ann Lee"));

    std::string s = "Ann:Lee/%.x";
    // The dot is replaced too, so this is for a bare name, before an extension is added.
    MakeSafeFileName(s);
    EXPECT_EQ(s, "Ann_Lee___x");
}

TEST_F(HeroArchive, ThePreselectedHeroIsFoundInAnyCaseWithoutItsLineEnd) {
    WriteHeroArchive({"Ann.hro", "Bea.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))},
                                              {"Bea.hro", HeroBytes(MakeHero("Bea", 7))}});
    // The trailing space has to go along with the line end, or the name would match no hero.
    WriteBytes("PreselectedHero.txt", frametest::Text("bEA \r\n"));
    HeroRecordBytes current{};
    // Works without a loaded roster: it loads one, copies the hero's record out and frees it.
    ReadPreselectedHero(current);
    HeroRecord read;
    ASSERT_TRUE(HeroRecordFromBytes(current.data(), current.size(), read, nullptr));
    EXPECT_EQ(read.name, "Bea");
    EXPECT_EQ(read.race, 7);
    EXPECT_TRUE(GetHeroesState().roster.empty());  // freed again

    // FindPreselectedHero, by contrast, searches the roster already loaded and sets the selected
    // position.
    LoadHeroRoster();
    FindPreselectedHero();
    EXPECT_EQ(GetHeroesState().selectedPosition, 1);

    ASSERT_TRUE(WritePreselectedHero("Ann"));
    EXPECT_EQ(ReadBytes("PreselectedHero.txt"), frametest::Text("Ann"));
    // With no hero stored the output is left as it was.
    WriteBytes("HeroData.rsq", frametest::BuildArchive({}));
    // A marker value, so that any write to the output would show.
    current.fill(0xAB);
    ReadPreselectedHero(current);
    EXPECT_EQ(current[100], 0xAB);
}

TEST_F(HeroArchive, AReadOnlyPreselectedFileStaysUntouched) {
    // File modes do not hold the superuser back, so the check would prove nothing there.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    WriteBytes("PreselectedHero.txt", frametest::Text("Ann"));
    // On POSIX this mode stops opening the file for writing but not renaming another file over it,
    // so a writer that works by renaming has to look at the mode itself.
    ASSERT_EQ(chmod("PreselectedHero.txt", 0444), 0);
    EXPECT_FALSE(WritePreselectedHero("Bea"));
    EXPECT_EQ(ReadBytes("PreselectedHero.txt"), frametest::Text("Ann"));
}

// A write that fails part way (a full disk) leaves the archive byte for byte as it was.
TEST_F(HeroArchive, AFullDiskLeavesTheArchiveAsItWas) {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, Bytes>> members;
    for (int i = 0; i < 12; ++i) {
        names.push_back("H" + std::to_string(i) + ".hro");
        members.emplace_back(names.back(), HeroBytes(MakeHero("H" + std::to_string(i))));
    }
    WriteHeroArchive(names, members);
    const Bytes before = ReadBytes("HeroData.rsq");
    LoadHeroRoster();
    // Gives the delete step its hero, H3. The steps share one loaded roster, as none of them is
    // meant to succeed.
    GetHeroesState().selectedPosition = 3;
    HeroRecord changed = MakeHero("H2");
    changed.level = 20;
    GetCurrentHeroRecord() = HeroArray(changed);

    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"save", [] { return SaveHeroFile(); }},
        {"store", [] { return StoreNewHero(HeroArray(MakeHero("New"))); }},
        {"delete", [] { return DeleteSelectedHero(); }},
        {"delete by name", [] { return DeleteHeroByName("H5"); }},
    };
    for (const auto& [what, step] : steps) {
        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error, as a full disk would.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, so it can be raised again afterwards. Deleting one of
        // twelve heroes still leaves far more than 60,000 bytes to write, so the delete steps meet
        // the limit too.
        small.rlim_cur = 60000;  // the archive holds about 130,000 bytes
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool done = step();
        // Limit and handler are restored before the checks, so that the test's own output and the
        // next step are not affected.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(done) << what;
        EXPECT_EQ(ReadBytes("HeroData.rsq"), before) << what;
    }
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    // The one file is HeroData.rsq itself.
    EXPECT_EQ(files, 1u);  // no temporary file left
}

}  // namespace
