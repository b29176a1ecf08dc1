/*
 * Checks the text holder, its growing array and the ini file. Parse or Load reads a file into
 * memory, GetString and GetInt look values up there, and SetString changes them there and marks
 * the object as changed. Save writes the file back if something changed, on request after a
 * backup; parsing another file also saves, and so does the destructor when asked to at Parse. The
 * tests therefore read the file from disk after each of these steps to see what was really
 * written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "frame/settings/ini_file.h"
#include "frame/texts/string_holder.h"
#include "tests/frame/texts/texts_test_util.h"
#include "tests/platform/files/as_unprivileged_user.h"

namespace {

using textstest::ReadFile;
using textstest::WriteFile;

TEST(FrameTextsStringHolder, PartsComparisonsAndEdits) {
    StringHolder empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Size(), 0u);
    // A null pointer makes an empty text, so Text() can still be read.
    EXPECT_STREQ(StringHolder(static_cast<const char*>(nullptr)).Text(), "");

    StringHolder h("Hello");
    EXPECT_EQ(h.Length(), 5u);
    // Size counts the terminating zero, 5 + 1 here, but is 0 for an empty text.
    EXPECT_EQ(h.Size(), 6u);
    // A count past the end is clipped, so Mid(3, 99) gives "lo". A negative start or count gives
    // an empty text and is not moved to 0.
    struct {
        StringHolder got;
        const char* expected;
    } parts[] = {
        {h.Mid(1, 3), "ell"},  {h.Mid(3, 99), "lo"}, {h.Mid(5, 1), ""},     {h.Mid(-1, 2), ""},
        {h.Mid(1, 0), ""},     {h.Mid(2), "llo"},    {h.Left(2), "He"},     {h.Left(0), ""},
        {h.Left(50), "Hello"}, {h.Right(3), "llo"},  {h.Right(9), "Hello"}, {h.Right(-1), ""},
    };
    for (const auto& p : parts) EXPECT_STREQ(p.got.Text(), p.expected);

    EXPECT_EQ(h.Find("ll"), 2);
    EXPECT_EQ(h.Find("x"), -1);
    StringHolder e("abcdef");
    // Clipped to the two characters left. Erasing two from index 1 then takes "bc", and a start
    // past the end does nothing.
    e.Erase(4, 100);
    EXPECT_STREQ(e.Text(), "abcd");
    e.Erase(1, 2);
    EXPECT_STREQ(e.Text(), "ad");
    e.Erase(9, 1);
    EXPECT_STREQ(e.Text(), "ad");

    EXPECT_EQ(StringHolder("abc").Compare(StringHolder("ABC"), true), 0);
    // With letter case, "a" (0x61) orders after "A" (0x41).
    EXPECT_GT(StringHolder("abc").Compare(StringHolder("ABC"), false), 0);
    EXPECT_LT(empty.Compare(StringHolder("a"), false), 0) << "an empty text orders first";
    EXPECT_EQ(empty.Compare(StringHolder(""), true), 0);

    StringHolder f;
    f.Format("%s=%03d", "key", 7);
    EXPECT_STREQ(f.Text(), "key=007");
    // Longer output is cut at MaxFormatted and does not overrun.
    f.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(f.Length(), StringHolder::MaxFormatted);
}

TEST(FrameTextsStringHolder, ArrayGrowsByItsStep) {
    StringArray stepped(5);
    // Setting index 2 of an empty array makes three elements, the first two of them empty, and one
    // step of 5 gives the room.
    stepped.SetAt(2, StringHolder("c"));
    EXPECT_EQ(stepped.Count(), 3);
    EXPECT_EQ(stepped.Capacity(), 5);
    EXPECT_TRUE(stepped.At(0).IsEmpty());
    EXPECT_STREQ(stepped.At(2).Text(), "c");
    // Index 11 needs 12 places; one more step would give 10, so the array takes 12.
    stepped.SetAt(11, StringHolder("l"));
    EXPECT_EQ(stepped.Capacity(), 12) << "at least the size asked for";
    EXPECT_TRUE(stepped.At(-1).IsEmpty());
    EXPECT_TRUE(stepped.At(12).IsEmpty());
    // A negative index is ignored and the count stays.
    stepped.SetAt(-3, StringHolder("ignored"));
    EXPECT_EQ(stepped.Count(), 12);

    StringArray automatic;  // step 0: count / 8 within 4..1024
    EXPECT_EQ(automatic.Add(StringHolder("a")), 0);
    // With no elements, count / 8 is 0 and is raised to the smallest step, 4.
    EXPECT_EQ(automatic.Capacity(), 4);
    for (int i = 0; i < 40; ++i) automatic.Add(StringHolder("x"));
    EXPECT_EQ(automatic.Count(), 41);
    EXPECT_GE(automatic.Capacity(), 41);
}

class FrameTextsIni : public textstest::TextsTest {
protected:
    std::string PathOf(const std::string& name) const { return (Root() / name).string(); }
};

// Holds the awkward cases together: a key before any section, blanks around a header and around
// "=", a key given twice, a key without "=", an empty section, and two sections that differ in
// letter case alone.
const char* const Settings =
    "// the game's settings\n"
    "top=level\n"
    "\n"
    "  [Video]  \n"
    "Width=800\n"
    "Width=1024\n"
    "Title = Vornhalt ; a comment\n"
    "Flag\n"
    "[Empty]\n"
    "[video]\n"
    "Width=9999\n";

TEST_F(FrameTextsIni, LookupsFollowTheFileRules) {
    WriteFile(PathOf("Game.ini"), Settings);
    IniFile ini;
    // The flags are, in order: save on destruction, start with an emptied file, ignore letter
    // case. The last one stays false throughout these tests.
    ASSERT_TRUE(ini.Parse(PathOf("Game.ini"), false, false, true, false));
    EXPECT_STREQ(ini.GetString("Video", "Width", "none").Text(), "1024")
        << "a key given twice: the last";
    // Ignoring case, the first "[Video]" answers and the 9999 of "[video]" stays hidden.
    EXPECT_STREQ(ini.GetString("VIDEO", "WIDTH", "none").Text(), "1024") << "ignore-case";
    // Blanks around "=" belong to the key and to the value, so the key is "Title " with its blank.
    // The value ends before the ";".
    EXPECT_STREQ(ini.GetString("Video", "Title ", "none").Text(), " Vornhalt ");
    EXPECT_STREQ(ini.GetString("Video", "Flag", "none").Text(), "");
    // Lines before the first header are found under the empty section name.
    EXPECT_STREQ(ini.GetString("", "top", "none").Text(), "level");
    EXPECT_STREQ(ini.GetString("Empty", "x", "dflt").Text(), "dflt");
    EXPECT_STREQ(ini.GetString("Audio", "x", "dflt").Text(), "dflt");
    EXPECT_EQ(ini.GetInt("Video", "Width", "0"), 1024);
    // The default goes through the same conversion as a value: leading blanks are skipped and
    // reading stops at the first character that is no digit.
    EXPECT_EQ(ini.GetInt("Video", "Missing", " -42xyz"), -42);
    EXPECT_EQ(ini.GetInt("Video", "Title ", "0"), 0);
    // A number too large for 32 bits is held at the largest value and does not wrap.
    EXPECT_EQ(ini.GetInt("Video", "Missing", "99999999999"), INT32_MAX);
    EXPECT_FALSE(ini.IsChanged());

    IniFile exact;
    ASSERT_TRUE(exact.Parse(PathOf("Game.ini"), false, false, false, false));
    EXPECT_STREQ(exact.GetString("video", "Width", "none").Text(), "9999") << "case matters now";
}

TEST_F(FrameTextsIni, SetStringAndSaveWriteTheFileBack) {
    WriteFile(PathOf("Game.ini"), Settings);
    {
        // The block ends this object's life before the file is read below, because the destructor
        // does the saving.
        IniFile ini;
        ASSERT_TRUE(ini.Parse(PathOf("Game.ini"), true, false, true, false));
        ini.SetString("VIDEO", "width", "1024");
        EXPECT_FALSE(ini.IsChanged()) << "the same value is no change";
        // The comparison takes in the text after ";" and ignores letter case. The new spelling is
        // stored even so, and goes out with the next real change, as the file below shows.
        ini.SetString("Video", "Title ", " VORNHALT ; A COMMENT");
        EXPECT_FALSE(ini.IsChanged()) << "a change of letter case only is no change";
        ini.SetString("Video", "Depth", "16");
        EXPECT_TRUE(ini.IsChanged());
        ini.SetString("Audio", "Volume", "3");
        // Saved by the destructor.
    }
    // The file is rebuilt from memory: comment lines, blank lines and the empty section are gone,
    // "Flag" gains a "=", and both Width lines stay. A new key goes to the end of its section, a
    // new section to the end of the file.
    EXPECT_EQ(ReadFile(PathOf("Game.ini")),
              "top=level\n"
              "[Video]\n"
              "Width=800\n"
              "Width=1024\n"
              "Title = VORNHALT ; A COMMENT\n"
              "Flag=\n"
              "Depth=16\n"
              "[video]\n"
              "Width=9999\n"
              "[Audio]\n"
              "Volume=3\n");
}

TEST_F(FrameTextsIni, SaveOnlyWhenChangedAndKeepLongValuesWhole) {
    std::string url = "http://127.0.0.1/" + std::string(400, 'u');
    WriteFile(PathOf("Game.ini"), "[Ravelnet]\nOrvIniFile=" + url + "\n");
    IniFile ini;
    ASSERT_TRUE(ini.Parse(PathOf("Game.ini"), false, false, true, false));
    // The "//" inside the value does not start a comment, and more than 400 characters come back
    // whole.
    EXPECT_EQ(ini.GetString("Ravelnet", "OrvIniFile", "").View(), url);
    // Changed from outside, so that a write by Save would show.
    WriteFile(PathOf("Game.ini"), "changed behind our back\n");
    EXPECT_TRUE(ini.Save(true).IsEmpty());
    EXPECT_EQ(ReadFile(PathOf("Game.ini")), "changed behind our back\n")
        << "nothing changed: no write";

    ini.SetString("Ravelnet", "Version", "2");
    // With a change pending, the content in memory replaces the whole file, the outside change
    // included.
    ini.Save(false);
    EXPECT_EQ(ReadFile(PathOf("Game.ini")), "[Ravelnet]\nOrvIniFile=" + url + "\nVersion=2\n");
}

TEST_F(FrameTextsIni, BackupsAreNumberedPastTheHighest) {
    // The dot in the folder's name must not be taken for the start of an extension.
    std::filesystem::create_directories(Root() / "john.doe");
    std::string path = (Root() / "john.doe" / "Game.ini").string();
    WriteFile(path, "[A]\nk=old\n");
    WriteFile(path + ".001", "first backup");
    WriteFile(path + ".002", "second backup");
    // Starts like the file's name but belongs to another file; counting it would make the next
    // backup .008 and not .003.
    WriteFile((Root() / "john.doe" / "Gamer.ini.007").string(), "someone else's");
    IniFile ini;
    ASSERT_TRUE(ini.Parse(path, false, false, true, false));
    ini.SetString("A", "k", "new");
    // Save returns the backup's path. The backup holds the file as it was before this save.
    EXPECT_EQ(std::string(ini.Save(true).View()), path + ".003");
    EXPECT_EQ(ReadFile(path + ".003"), "[A]\nk=old\n");
    EXPECT_EQ(ReadFile(path), "[A]\nk=new\n");
    ini.SetString("A", "k", "newer");
    EXPECT_EQ(std::string(ini.Save(true).View()), path + ".003") << "one backup name per object";
    // The second save writes over the same backup, which now holds the result of the first.
    EXPECT_EQ(ReadFile(path + ".003"), "[A]\nk=new\n");
}

TEST_F(FrameTextsIni, MissingReadOnlyAndCreatedFiles) {
    IniFile ini;
    EXPECT_FALSE(ini.Parse(PathOf("Missing.ini"), false, false, true, false));
    // After a failed Parse the object can still be asked and answers with the defaults.
    EXPECT_STREQ(ini.GetString("A", "b", "dflt").Text(), "dflt");
    EXPECT_FALSE(std::filesystem::exists(PathOf("Missing.ini")));

    WriteFile(PathOf("ReadOnly.ini"), "[A]\nb=kept\n");
    ::chmod(PathOf("ReadOnly.ini").c_str(), 0444);
    IniFile readOnly;
    ASSERT_TRUE(readOnly.Parse(PathOf("ReadOnly.ini"), false, false, true, false));
    EXPECT_STREQ(readOnly.GetString("A", "b", "").Text(), "kept");

    WriteFile(PathOf("Fresh.ini"), "[A]\nb=old\n");
    IniFile created;
    // The second flag empties an existing file already at Parse, before any Save.
    ASSERT_TRUE(created.Parse(PathOf("Fresh.ini"), false, true, true, false));
    EXPECT_STREQ(created.GetString("A", "b", "none").Text(), "none");
    EXPECT_EQ(ReadFile(PathOf("Fresh.ini")), "");

    // Load takes a name in the working folder.
    WriteFile(PathOf("Font.ini"), "[Fonts]\nSize=12\n");
    IniFile font;
    ASSERT_TRUE(font.Load("Font.ini", false, false, true, false));
    EXPECT_EQ(font.GetInt("Fonts", "Size", "0"), 12);
}

TEST_F(FrameTextsIni, AReadOnlyFileKeepsItsContentAndTheChangesStayInMemory) {
    WriteFile(PathOf("Game.ini"), "[Game]\nSpeed=3\n");
    ::chmod(PathOf("Game.ini").c_str(), 0444);
    const std::string path = PathOf("Game.ini");
    // Root may write to files whatever their mode, so the check runs as another user. The function
    // returns what went wrong, or an empty text.
    const std::string failure = tess_test::RunAsUnprivilegedUser(Root(), [&path] {
        IniFile ini;
        if (!ini.Parse(path, false, false, true, false)) return std::string("not read");
        ini.SetString("Game", "Speed", "5");
        if (!ini.Save(false).IsEmpty()) return std::string("Save named a backup");
        if (ReadFile(path) != "[Game]\nSpeed=3\n") return "file changed: " + ReadFile(path);
        // The failed write must leave the change pending and readable.
        if (!ini.IsChanged() || ini.GetInt("Game", "Speed", "0") != 5) {
            return std::string("the change was lost");
        }
        // Saved again later (here: on destruction) it still leaves the file alone.
        IniFile onDestroy;
        // The first flag makes the destructor try to save when the function returns; the file is
        // read once more after that.
        onDestroy.Parse(path, true, false, true, false);
        onDestroy.SetString("Game", "Speed", "1");
        return std::string();
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(path), "[Game]\nSpeed=3\n");
}

TEST_F(FrameTextsIni, ParsingAnotherFileSavesTheFirst) {
    WriteFile(PathOf("One.ini"), "[A]\nk=1\n");
    WriteFile(PathOf("Two.ini"), "[B]\nk=2\n");
    IniFile ini;
    ASSERT_TRUE(ini.Parse(PathOf("One.ini"), false, false, true, false));
    ini.SetString("A", "k", "changed");
    // The first file is saved here although its save-on-destruction flag was false.
    ASSERT_TRUE(ini.Parse(PathOf("Two.ini"), false, false, true, false));
    EXPECT_EQ(ReadFile(PathOf("One.ini")), "[A]\nk=changed\n");
    // Nothing of the first file may remain in memory.
    EXPECT_STREQ(ini.GetString("A", "k", "gone").Text(), "gone");
    EXPECT_STREQ(ini.GetString("B", "k", "").Text(), "2");
    EXPECT_FALSE(ini.IsChanged());
}

}  // namespace
