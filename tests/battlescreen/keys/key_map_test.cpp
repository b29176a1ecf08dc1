/*
 * Checks how the text of a key map becomes key codes and how the key tables and function key
 * spells are set up when a battle starts. A line's place in the text decides which entry it sets:
 * command keys come first, then hot keys, and entries past the end of the text keep what they
 * held. Most parsing tests therefore begin from the default tables and compare with them. The
 * later tests work on the global battle screen state and reset it first.
 */
#include "battlescreen/keys/key_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/hero_record.h"

namespace {

// Parses over a fresh set of defaults, so an entry the text does not reach can be compared with
// its default value.
BattleKeyboardState Parsed(const std::string& text) {
    BattleKeyboardState k;
    SetDefaultKeyTables(k);
    ParseKeyMap(reinterpret_cast<const uint8_t*>(text.data()), text.size(), k);
    return k;
}

TEST(BattleKeyMap, LineNamesGiveTheirKeyCodes) {
    struct Case {
        std::string line;
        bool commandKey;
        uint16_t code;
    };
    // A Ctrl name gives the letter's code less 96 ('x' is 120, so 24), and an Alt name the
    // lower-case letter plus 368 ('s' is 115, so 483). Text that matches no name falls back to its
    // first character: "F1" gives 70 for 'F', and "ctrl " without a letter gives 99 for 'c'.
    // PageUp is a name just for command keys; as a hot key it gives 80 for 'P'.
    const Case cases[] = {
        {"f\n", true, 102},        {"F\n", true, 70},       {"f11\n", true, 276},
        {"F12\n", true, 277},      {"ctrl x\n", true, 24},  {"CTRL X\n", true, 24},
        {"alt s\n", true, 483},    {"CTRL\n", true, 67},    {"ctrl \n", true, 99},
        {"\n", true, 10},          {"space\n", true, 32},   {"PageUp\n", true, 260},
        {"pagedown\n", true, 261}, {"PageUp\n", false, 80}, {"\xE9\n", true, 233},
        {"F1\n", true, 70},        {"l", true, 108},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeOfLine(c.line.data(), c.line.size(), c.commandKey), c.code)
            << '"' << c.line << '"';
    }
}

TEST(BattleKeyMap, LinesArePositionalReadsOf78CharactersWithCrLfAsOneLineEnd) {
    BattleKeyboardState defaults;
    SetDefaultKeyTables(defaults);

    // The empty line is not skipped: it takes entry 1 with the line end's own code, 10, so "alt g"
    // lands in entry 2 as 103 + 368 = 471.
    const BattleKeyboardState crlf = Parsed("a\r\n\r\nalt g\r\n");
    EXPECT_EQ(crlf.commandKeys[0], 97);
    EXPECT_EQ(crlf.commandKeys[1], 10);
    EXPECT_EQ(crlf.commandKeys[2], 471);
    EXPECT_EQ(crlf.commandKeys[3], defaults.commandKeys[3]);

    // 200 characters make three reads (78, 78 and the rest with its line end).
    const BattleKeyboardState longLine = Parsed(std::string(200, 'x') + "\nq\n");
    EXPECT_EQ(longLine.commandKeys[0], 'x');
    EXPECT_EQ(longLine.commandKeys[1], 'x');
    EXPECT_EQ(longLine.commandKeys[2], 'x');
    // The long line used up entries 0 to 2, so the second line of the text sets entry 3 and not
    // entry 1.
    EXPECT_EQ(longLine.commandKeys[3], 'q');
    EXPECT_EQ(longLine.commandKeys[4], defaults.commandKeys[4]);

    // A short file leaves the hot keys alone; 58 lines more reach them, and the rest is unread.
    std::string full;
    for (int i = 0; i < CommandKeyCount; ++i) full += "c\n";
    // The first line after the command keys sets hot key 0, and Ctrl+A gives 97 - 96 = 1. The line
    // "extra" comes after the last hot key.
    full += "ctrl a\n";
    for (int i = 1; i < HotKeyCount; ++i) full += "h\n";
    full += "extra\n";
    const BattleKeyboardState all = Parsed(full);
    EXPECT_EQ(all.commandKeys[57], 'c');
    EXPECT_EQ(all.hotKeys[0], 1);
    EXPECT_EQ(all.hotKeys[30], 'h');
    EXPECT_EQ(Parsed("c\n").hotKeys, defaults.hotKeys);
    EXPECT_EQ(Parsed("").commandKeys, defaults.commandKeys);
}

TEST(BattleKeyMap, TheSampleKeyMapIsTheDefaultsWithPauseOnL) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(TESS_SAMPLE_KEY_MAP, bytes, 1 << 16));
    BattleKeyboardState defaults;
    SetDefaultKeyTables(defaults);
    BattleKeyboardState sample = defaults;
    // Zeroing both tables proves that the values compared below were read from the file and not
    // left over from the defaults.
    sample.commandKeys.fill(0);
    sample.hotKeys.fill(0);
    ParseKeyMap(bytes.data(), bytes.size(), sample);
    EXPECT_EQ(sample.commandKeys[41], 'l');
    // Entry 41 is the one expected difference; putting its default back allows the whole tables to
    // be compared.
    sample.commandKeys[41] = defaults.commandKeys[41];
    EXPECT_EQ(sample.commandKeys, defaults.commandKeys);
    EXPECT_EQ(sample.hotKeys, defaults.hotKeys);
}

TEST(BattleKeyMap, TheLanguageFoldersKeyMapIsReadAtTheStartOfABattle) {
    namespace fs = std::filesystem;
    // mkdtemp writes the folder's final name over the X characters, so it needs a buffer it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "tesskeys-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    const fs::path previous = fs::current_path();
    fs::create_directories(root / "english");
    std::ofstream(root / "english" / "keymap.TXT") << "x\r\nalt g\r\n";
    // The key map is looked up relative to the working folder, so the test moves there and goes
    // back before the folder is removed.
    fs::current_path(root);
    ResetBattleScreenState();
    SetDefaultKeyBindings();
    fs::current_path(previous);
    fs::remove_all(root);
    EXPECT_EQ(GetCommandKey(0), 'x');
    EXPECT_EQ(GetCommandKey(1), 471);
    EXPECT_EQ(GetCommandKey(2), 99) << "past the file's end the default stays";
}

TEST(BattleKeyMap, DefaultsAndTheStartOfABattle) {
    ResetBattleScreenState();
    BattleKeyboardState& k = GetBattleScreenState().keyboard;
    // Each kind of saved state gets a value other than its starting one, so the checks below can
    // tell that the start of a battle cleared it.
    k.saved.groups[3].used = 1;
    k.saved.alerts[0] = {1, 5, 6};
    k.saved.alertCyclePos = 4;
    k.saved.RingFlag() = 1;
    k.saved.functionKeySpells[2] = 7;
    // No key map in the working folder: every default stays.
    SetDefaultKeyBindings();
    EXPECT_EQ(GetCommandKey(41), 277);
    EXPECT_EQ(GetCommandKey(56), 260);
    // Entry 57 is the last command key; asking for the one after it gives 0.
    EXPECT_EQ(GetCommandKey(58), 0);
    EXPECT_EQ(k.hotKeys[16], 'S');
    EXPECT_EQ(k.commandKeyPopupKind[1], RepairDialogKind);
    EXPECT_EQ(k.commandKeyPopupKind[10], SpellBookDialogKind);
    EXPECT_EQ(k.commandKeyPopupKind[11], 0);
    EXPECT_EQ(k.saved.groups[3].used, 0);
    EXPECT_EQ(k.saved.alerts[0].used, 0);
    EXPECT_EQ(k.saved.alertCyclePos, 0u);
    EXPECT_EQ(k.saved.RingFlag(), 0);
    EXPECT_EQ(k.saved.functionKeySpells[2], -1);
}

TEST(BattleKeyMap, ASpellIsOnOneFunctionKeyInBothCopies) {
    ResetBattleScreenState();
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    // Hero slots are 16-bit values two bytes apart. The signed cast turns a stored 0xFFFF into the
    // -1 that marks an empty slot.
    const auto heroSlot = [&](int slot) {
        return static_cast<int16_t>(
            tess::bytes::LoadU16(hero.data() + hero_offset::SpellKeys + 2 * slot));
    };
    // Slots count from 0 but the key number returned counts from 1, so slot 2 is reported as 3. A
    // result of 0 means the spell is on no key.
    BindSpellToFunctionKey(2, 12);
    EXPECT_EQ(GetSpellFunctionKey(12), 3);
    BindSpellToFunctionKey(4, 12);
    EXPECT_EQ(GetSpellFunctionKey(12), 5);
    EXPECT_EQ(GetBattleScreenState().keyboard.saved.functionKeySpells[2], -1);
    EXPECT_EQ(heroSlot(2), -1);
    EXPECT_EQ(heroSlot(4), 12);
    EXPECT_EQ(GetSpellFunctionKey(40), 0);
    BindSpellToFunctionKey(8, 40);  // no such slot
    EXPECT_EQ(GetSpellFunctionKey(40), 0);

    // A new battle empties the battle's slots; the hero's spells above 0 are bound again.
    tess::bytes::StoreU16(hero.data() + hero_offset::SpellKeys, 0);
    SetDefaultKeyBindings();
    EXPECT_EQ(GetSpellFunctionKey(12), 0);
    BindHeroFunctionKeys();
    EXPECT_EQ(GetSpellFunctionKey(12), 5);
    EXPECT_EQ(GetBattleScreenState().keyboard.saved.functionKeySpells[0], -1);
}

}  // namespace
