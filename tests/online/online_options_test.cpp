// The online options file: the name always, the password only when the player asked for it and
// a key is set, a private file replaced atomically, and damaged files read safely.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "online/login/account.h"
#include "tests/online/online_test_folder.h"

namespace {

// Eighteen letters and digits, the form the key test below accepts; the tests that read a
// scrambled file back need a key that counts as set.
constexpr const char* Key = "K3y0fTheInstall8x2";

// GetAccount() hands out one account shared by the whole program, so it is blanked before and
// after a test; otherwise a name or password left by one test could pass for something read from
// the next one's file. The folder is a member, so a new one is made for each test.
class OnlineOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { online::GetAccount() = {}; }
    void TearDown() override { online::GetAccount() = {}; }
    std::string Path(const char* name = "RavelnetOptions.dat") const {
        return (folder.Path() / name).string();
    }
    onlinetest::OnlineTestFolder folder;
};

TEST_F(OnlineOptionsTest, RoundTripKeepsThePasswordOnlyWhenAskedTo) {
    struct Case {
        bool remember;
        const char* key;
        const char* passwordBack;
        uint8_t rememberBack;
    };
    const Case cases[] = {
        {false, Key, "", 0},
        {true, Key, "s3cret pass", 1},
        {true, "", "", 0},  // no key set up: the password is never written
    };
    // The account is filled, written, blanked and read back, so whatever the later checks find can
    // only have come from the file. All rows write the same path, which also makes the second and
    // third replace an existing file.
    for (const Case& c : cases) {
        online::GetAccount() = {};
        online::SetPlayerName("Ann Smith");
        online::SetPassword("s3cret pass");
        online::SetRememberPassword(c.remember);
        ASSERT_TRUE(online::WriteOnlineOptionsTo(Path(), c.key));
        const std::string bytes = folder.Read("RavelnetOptions.dat");
        ASSERT_EQ(bytes.size(), online::OptionsFileSize);
        // This holds in the second row too, where the password is stored: it may reach the disk
        // only in scrambled form.
        EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat(Path().c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries; what remains must be read
        // and write for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        online::GetAccount() = {};
        online::ReadOnlineOptionsFrom(Path(), c.key);
        EXPECT_STREQ(online::GetPlayerName(), "Ann Smith");
        EXPECT_STREQ(online::GetPassword(), c.passwordBack);
        EXPECT_EQ(online::GetAccount().rememberPassword, c.rememberBack);
        if (!c.remember && c.key[0] != '\0') {
            // The password bytes of the block are all zero before scrambling.
            uint8_t block[online::OptionsFileSize];
            // Only the first row gets here. The account just read back has no password, and the
            // empty key stands for no scrambling, so bytes 64 to 127 can be compared with plain
            // zeros.
            online::EncodeOnlineOptions(online::GetAccount(), "", block);
            for (size_t i = 64; i < 128; ++i) EXPECT_EQ(block[i], 0) << i;
        }
    }
}

// Reading with the wrong key reports no error, so the texts themselves are unpredictable. What
// must hold is that a terminator lies within AccountTextCapacity, or strlen and other readers
// would run past the field.
TEST_F(OnlineOptionsTest, AnotherKeyReadsAsGarbageButStaysTerminated) {
    online::SetPlayerName("Ann");
    online::SetPassword("pw");
    online::SetRememberPassword(true);
    ASSERT_TRUE(online::WriteOnlineOptionsTo(Path(), Key));
    online::GetAccount() = {};
    online::ReadOnlineOptionsFrom(Path(), "AnotherKey00000000");
    EXPECT_LT(std::strlen(online::GetPlayerName()), online::AccountTextCapacity);
    EXPECT_LT(std::strlen(online::GetPassword()), online::AccountTextCapacity);
}

TEST_F(OnlineOptionsTest, DamagedFilesAreReadSafely) {
    // A file of 0xFF bytes everywhere (no terminators), a longer file and a short one.
    online::SetPlayerName("Kept");
    folder.Write("short.dat", std::string(100, 'x'));
    // A file of 100 bytes is too short to be a block, and the account must stay as it was instead
    // of being half filled.
    online::ReadOnlineOptionsFrom(Path("short.dat"), "");
    EXPECT_STREQ(online::GetPlayerName(), "Kept");

    folder.Write("full.dat", std::string(300, '\xFF'));
    online::ReadOnlineOptionsFrom(Path("full.dat"), "");
    // With no zero byte in the file, the name fills its field and the reader must supply the
    // terminator in the last place, hence a length of capacity minus one.
    EXPECT_EQ(std::strlen(online::GetPlayerName()), online::AccountTextCapacity - 1);
    EXPECT_STREQ(online::GetPassword(), "");

    // A missing file changes nothing either: the long name from the step before is still there, so
    // this check depends on that order.
    online::ReadOnlineOptionsFrom(Path("missing.dat"), Key);
    EXPECT_EQ(std::strlen(online::GetPlayerName()), online::AccountTextCapacity - 1);
}

TEST_F(OnlineOptionsTest, TheKeyIsASettingOfEighteenLettersAndDigits) {
    folder.UseGameIni(std::string("[Ravelnet]\nOptionsKey=") + Key + "\n");
    EXPECT_EQ(online::OnlineOptionsKey(), Key);
    folder.UseGameIni("[Ravelnet]\nOptionsKey=short\n");
    EXPECT_EQ(online::OnlineOptionsKey(), "");
    // This key also has eighteen characters, so only the percent sign can be the reason for
    // refusing it; the five-letter one above fails on length. A refused key reads as empty, the
    // same as no key.
    folder.UseGameIni("[Ravelnet]\nOptionsKey=K3y0fTheInstall8x%\n");
    EXPECT_EQ(online::OnlineOptionsKey(), "");
}

}  // namespace

namespace {

// SetRememberPassword is not called and the fixture cleared the flag, so the password stays out of
// the file although a valid key is set. Both calls find the path and key themselves, unlike the To
// and From forms used above.
TEST_F(OnlineOptionsTest, TheUserFolderFileKeepsTheNameFromOneRunToTheNext) {
    folder.UseGameIni(std::string("[Ravelnet]\nOptionsKey=") + Key + "\n");
    online::SetPlayerName("Ann");
    online::SetPassword("pw");
    ASSERT_TRUE(online::WriteOnlineOptions());
    EXPECT_TRUE(folder.Has("RavelnetOptions.dat"));
    online::GetAccount() = {};
    online::ReadOnlineOptions();
    EXPECT_STREQ(online::GetPlayerName(), "Ann");
    EXPECT_STREQ(online::GetPassword(), "");
}

}  // namespace
