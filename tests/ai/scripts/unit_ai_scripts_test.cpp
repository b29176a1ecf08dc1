// The ".uai" reader and writer, the script library with its built-ins and files, attaching a
// script to a unit, and the cached list.

#include "ai/scripts/unit_ai_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ai/ai_state.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "sample/ai/sample_unit_scripts.h"
#include "tests/ai/ai_fixture.h"
#include "world/orders/orders.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

// Builds the body that most tests here write and read back. Nearly all its values differ from
// zero, and it fills rule 3 and condition 4 instead of the first ones, so a reader with a wrong
// stride or offset returns values that fail the checks.
UnitAIScriptBody GuardBody() {
    UnitAIScriptBody body;
    body.leash = 7;
    body.icon = 12;
    body.keepTarget = 1;
    body.ability = 1;
    UnitAIRule& rule = body.rules[3];
    rule.enabled = 1;
    // Negative on purpose: the priority has to come back from the file with its sign.
    rule.priority = -5;
    rule.busy = 1;
    rule.name = "close up";
    // Kind 8 with value 20 and sense 0 reads as "distance to the kept target is not below 20", the
    // same test the built-in escort's busy rule makes.
    rule.conditions[4] = UnitAICondition{8, SubjectKeptTarget, 1, 20, 1, 0};
    rule.action = UnitAIAction{1, 1, 1, SubjectKeptTarget};
    body.defaultAction = UnitAIAction{1, 9, 0, -1};
    return body;
}

// Serialises GuardBody under the given name. Tests patch single bytes of the result to make
// damaged files, so their offsets depend on the layout spot-checked in RoundTripsEveryField.
std::vector<uint8_t> GuardFile(const std::string& name = "Guard") {
    UnitAIScriptHeader header;
    header.name = name;
    header.description = "Stays put.";
    return WriteUnitAIScript(header, GuardBody());
}

TEST(UnitAIScriptFile, RoundTripsEveryField) {
    const std::vector<uint8_t> file = GuardFile();
    // The offsets below read the buffer directly, so a wrong size has to end the test here.
    ASSERT_EQ(file.size(), UnitAIScriptFileSize);
    // Spot checks of the layout: the magic, the body size, the icon and the two flags.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 242), "UnitAIV1");
    EXPECT_EQ(tess::bytes::LoadU16(file.data() + 252), 1204);
    // The body starts at 254, right after the header, so offsets inside the body are added to
    // that. The icon is at body offset 1200, which is file offset 1454.
    EXPECT_EQ(tess::bytes::LoadU16(file.data() + 254 + 1200), 12);
    EXPECT_EQ(file[254 + 1202], 1);
    // Rules start 6 bytes into the body and take 118 bytes each, with the busy flag as the last
    // byte: 254 + 6 + 3 * 118 + 117 = 731.
    EXPECT_EQ(file[254 + 6 + 3 * 118 + 117], 1);  // busy flag of rule 3

    UnitAIScriptHeader header;
    UnitAIScriptBody body;
    std::string error;
    ASSERT_TRUE(ReadUnitAIScript(file.data(), file.size(), "Guard.uai", header, body, &error))
        << error;
    EXPECT_EQ(header.name, "Guard");
    EXPECT_EQ(header.description, "Stays put.");
    EXPECT_EQ(body.leash, 7);
    EXPECT_EQ(body.keepTarget, 1);
    EXPECT_EQ(body.ability, 1);
    const UnitAIRule& rule = body.rules[3];
    EXPECT_EQ(rule.priority, -5);
    EXPECT_EQ(rule.name, "close up");
    EXPECT_EQ(rule.conditions[4].kind, 8);
    EXPECT_EQ(rule.conditions[4].value, 20);
    EXPECT_EQ(rule.conditions[4].sense, 0);
    EXPECT_EQ(rule.conditions[4].guardArea, 1);
    EXPECT_EQ(rule.action.subject, SubjectKeptTarget);
    EXPECT_EQ(body.defaultAction.kind, 9);
    EXPECT_EQ(body.defaultAction.subject, -1);
    // Rule 0 was never filled in, so it must come back disabled and not pick up data from rule 3.
    EXPECT_FALSE(body.rules[0].enabled);
}

// Each case overwrites a few bytes of a good file, so only the named field can cause the refusal.
// The error text must name both that field and the file.
TEST(UnitAIScriptFile, RefusesWhatIsNotAVersionOneScript) {
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* field;
    };
    // Numbers are stored low byte first: 0xB3, 0x04 is 0x04B3 = 1203, one less than the required
    // 1204. The last case writes nine characters, so its X lands on the magic's terminator at
    // offset 250; matching the first eight letters is not enough.
    const Case cases[] = {
        {"body size 1203", 252, {0xB3, 0x04}, "body size"},
        {"version 2", 240, {2, 0}, "version"},
        {"other magic", 242, {'U', 'n', 'i', 't', 'A', 'I', 'V', '2'}, "magic"},
        {"magic without its end", 242, {'U', 'n', 'i', 't', 'A', 'I', 'V', '1', 'X'}, "magic"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = GuardFile();
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(c.offset));
        UnitAIScriptHeader header;
        UnitAIScriptBody body;
        // A marker value: if it is still 99 after the call, the reader refused the file before
        // touching the caller's body.
        body.icon = 99;
        std::string error;
        EXPECT_FALSE(ReadUnitAIScript(file.data(), file.size(), "Bad.uai", header, body, &error))
            << c.what;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("Bad.uai"), std::string::npos) << error;
        EXPECT_EQ(body.icon, 99) << c.what << ": the body of a refused file is not read";
    }
    // A body cut short is refused whole, and so is a header alone.
    const std::vector<uint8_t> file = GuardFile();
    // The sizes are an empty file, one byte less than a header, a header without a body, and a
    // body missing its last byte. Passing nullptr for the error shows that the message is
    // optional.
    for (size_t size : {size_t{0}, size_t{253}, size_t{254}, UnitAIScriptFileSize - 1}) {
        UnitAIScriptHeader header;
        UnitAIScriptBody body;
        EXPECT_FALSE(ReadUnitAIScript(file.data(), size, "Short.uai", header, body, nullptr))
            << size;
    }
}

TEST(UnitAIScriptFile, TextsEndInsideTheirFields) {
    std::vector<uint8_t> file = GuardFile();
    // Fills the name (40 bytes) and the description (200 bytes) completely. It stops at 240, where
    // the version begins, so the file is still accepted.
    std::fill(file.begin(), file.begin() + 240, static_cast<uint8_t>('n'));  // no terminators
    // Rule 0's name takes bytes 97 to 116 of the rule. The fill ends just before the busy flag at
    // 117, which the last check expects unchanged.
    std::fill(file.begin() + 254 + 6 + 97, file.begin() + 254 + 6 + 117, static_cast<uint8_t>('r'));
    UnitAIScriptHeader header;
    UnitAIScriptBody body;
    ASSERT_TRUE(ReadUnitAIScript(file.data(), file.size(), "Long.uai", header, body, nullptr));
    // One byte of each field is kept for the terminator, so 40, 200 and 20 filled bytes give texts
    // of 39, 199 and 19 characters.
    EXPECT_EQ(header.name, std::string(39, 'n'));
    EXPECT_EQ(header.description, std::string(199, 'n'));
    EXPECT_EQ(body.rules[0].name, std::string(19, 'r'));
    EXPECT_EQ(body.rules[0].busy, GuardBody().rules[0].busy);
}

TEST(UnitAIScriptFile, TheSampleGuardReads) {
    const std::vector<uint8_t> file = sampleai::GuardScriptFile();
    UnitAIScriptHeader header;
    UnitAIScriptBody body;
    std::string error;
    ASSERT_TRUE(ReadUnitAIScript(file.data(), file.size(), "Guard.uai", header, body, &error))
        << error;
    EXPECT_TRUE(body.rules[0].enabled && body.rules[1].enabled);
    EXPECT_EQ(body.defaultAction.kind, 9);
}

// Gives each test its own temporary folder for script files, on top of the world that AiFixture
// sets up.
class UnitAIScriptLibrary : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        // The test's name is part of the path, so tests of this fixture do not find each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("uai_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The name records are global state. Left in place, they could rename a script that a
        // later test loads under the same file name.
        GetTypeTablesState().names.unitAIScripts.clear();
        std::filesystem::remove_all(folder);
        AiFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the caller can load the file as soon as it has the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path folder;
};

TEST_F(UnitAIScriptLibrary, BuiltInsComeFirst) {
    UnitAIScripts* scripts = GetUnitAIScripts();
    ASSERT_NE(scripts, nullptr);
    ASSERT_GE(scripts->count, BuiltInUnitAIScripts);
    // Icons do not follow the slot numbers throughout: slots 5 to 8 have icons 9, 7, 5 and 6.
    const uint16_t icons[] = {0, 1, 2, 3, 4, 9, 7, 5, 6};
    for (int s = 0; s < BuiltInUnitAIScripts; ++s) {
        const UnitAIScriptBody& b = scripts->bodies[static_cast<size_t>(s)];
        EXPECT_EQ(b.leash, 20) << s;
        EXPECT_EQ(b.icon, icons[s]) << s;
        // Only slots 7 and 8 keep a target, and only slot 8 also has the ability flag.
        EXPECT_EQ(b.keepTarget != 0, s >= 7) << s;
        EXPECT_EQ(b.ability != 0, s == 8) << s;
    }
    // The escort's busy rule: distance to the kept target not below 20 brings the unit back.
    const UnitAIRule& back = scripts->bodies[7].rules[1];
    EXPECT_EQ(back.priority, 100);
    EXPECT_EQ(back.busy, 1);
    EXPECT_EQ(back.conditions[0].kind, 8);
    EXPECT_EQ(back.conditions[0].value, 20);
    EXPECT_EQ(back.conditions[0].sense, 0);
    EXPECT_EQ(back.action.kind, 1);
    EXPECT_EQ(back.action.subject, SubjectKeptTarget);
    EXPECT_EQ(scripts->bodies[2].defaultAction.kind, 9);
    EXPECT_EQ(scripts->bodies[5].defaultAction.kind, 7);
}

TEST_F(UnitAIScriptLibrary, RefusedFilesLeaveTheirSlotToTheNext) {
    UnitAIScripts* scripts = GetUnitAIScripts();
    ASSERT_NE(scripts, nullptr);
    // Slots are counted from here, not from the number of built-ins, because the library may
    // already hold more than those.
    const int start = scripts->count;
    std::vector<uint8_t> badSize = GuardFile("BadSize");
    badSize[252] = 0xB3;  // 1203
    std::vector<uint8_t> badVersion = GuardFile("BadVersion");
    badVersion[240] = 2;
    std::vector<uint8_t> badMagic = GuardFile("BadMagic");
    // Offset 249 is the eighth letter of the magic, the "1" in "UnitAIV1".
    badMagic[249] = 'X';
    EXPECT_FALSE(LoadUnitAIScript(*scripts, Write("a.uai", badSize)));
    EXPECT_FALSE(LoadUnitAIScript(*scripts, Write("b.uai", badVersion)));
    EXPECT_FALSE(LoadUnitAIScript(*scripts, Write("c.uai", badMagic)));
    EXPECT_FALSE(LoadUnitAIScript(*scripts, (folder / "missing.uai").string()));
    EXPECT_EQ(scripts->count, start);
    EXPECT_TRUE(LoadUnitAIScript(*scripts, Write("d.uai", GuardFile("Good"))));
    ASSERT_EQ(scripts->count, start + 1);
    // The good file gets the very slot number that the four failed loads before it could have used
    // up.
    EXPECT_EQ(GetUnitAIScriptName(start), "Good");
    EXPECT_EQ(GetUnitAIScriptValue(start), 12);
    EXPECT_TRUE(GetScriptKeepTarget(start));
}

TEST_F(UnitAIScriptLibrary, NamesCfgNamesAFileByItsName) {
    KeyedNameRecord r;
    // The key is in lower case while the file is written as "Sentry.uai", so the match must ignore
    // case.
    r.key = "sentry.uai";
    r.text = std::string(" Sentry") + std::string(40, 's');
    r.description = "Watches the gate.";
    GetTypeTablesState().names.unitAIScripts.push_back(r);
    UnitAIScripts* scripts = GetUnitAIScripts();
    const int slot = scripts->count;
    ASSERT_TRUE(LoadUnitAIScript(*scripts, Write("Sentry.uai", GuardFile("Own name"))));
    // The configured text replaces the file's "Own name". It is 7 + 40 = 47 characters long and is
    // cut to 39, with its leading space kept.
    EXPECT_EQ(GetUnitAIScriptName(slot), r.text.substr(0, 39));
    EXPECT_EQ(GetUnitAIScriptDescription(slot), "Watches the gate.");
}

TEST_F(UnitAIScriptLibrary, TheLibraryStopsAtAHundredScripts) {
    UnitAIScripts* scripts = GetUnitAIScripts();
    // One file is loaded again and again: duplicates are not merged, and each load takes a slot of
    // its own.
    const std::string path = Write("e.uai", GuardFile());
    while (scripts->count < MaxUnitAIScripts) ASSERT_TRUE(LoadUnitAIScript(*scripts, path));
    EXPECT_FALSE(LoadUnitAIScript(*scripts, path));
    EXPECT_EQ(scripts->count, MaxUnitAIScripts);
}

TEST_F(UnitAIScriptLibrary, TheCachedListCutsItsTexts) {
    UnitAIScripts* scripts = GetUnitAIScripts();
    const int slot = scripts->count;
    ASSERT_TRUE(LoadUnitAIScript(*scripts, Write("f.uai", GuardFile(std::string(35, 'x')))));
    LoadAIScriptList();
    ASSERT_EQ(GetAIScriptCount(), slot + 1);
    // The cached list cuts names shorter than the library does: 35 characters become 31 here,
    // though the library's own limit is 39.
    EXPECT_EQ(GetAIScriptName(slot), std::string(31, 'x'));
    EXPECT_EQ(GetAIScriptDescription(slot), "Stays put.");
    EXPECT_EQ(GetAIScriptValue(slot), 12);
    // An index one past the end or below zero gives an empty text, so callers need no range check
    // of their own.
    EXPECT_EQ(GetAIScriptName(slot + 1), "");
    EXPECT_EQ(GetAIScriptName(-1), "");
    FreeAIScriptList();
    EXPECT_EQ(GetAIScriptCount(), 0);
}

TEST_F(UnitAIScriptLibrary, AttachingResetsTheStateAndKeepsAPlayersOrders) {
    MakeSide(0, -1);
    // The library must exist before the unit is added, or the unit would start without its type's
    // default script.
    GetUnitAIScripts();
    Unit* u = world->AddUnit("AHSX", 0, 20, 20);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->aiScript, 0) << "the type's default script";

    // A keep-target script without a target waits for one.
    u->aiState.lastAction = 5;
    u->aiState.aiTarget = 77;
    SetUnitAIScript(u, 7, -1);
    EXPECT_EQ(u->aiScript, 7);
    EXPECT_EQ(u->aiState.waiting, 1);
    EXPECT_EQ(u->aiState.keptTarget, -1);
    EXPECT_EQ(u->aiState.lastAction, -1);
    EXPECT_EQ(u->aiState.aiTarget, -1);
    // Both halves of the packed cell hold 20, the unit's own position: 20 + 20 * 65536 = 1310740.
    EXPECT_EQ(u->aiState.guardCell, 20u | (20u << 16));
    EXPECT_TRUE(AnyUnitWaitingForTarget());
    SetWaitingUnitsTarget(42);
    EXPECT_EQ(u->aiState.keptTarget, 42);
    EXPECT_EQ(u->aiState.waiting, 0);
    EXPECT_FALSE(AnyUnitWaitingForTarget());

    // A player's order stays; a queue of unit-AI orders goes whole.
    ASSERT_TRUE(OrderMoveTo(u, 30, 30, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr));
    SetUnitAIScript(u, 3, -1);
    EXPECT_NE(u->orders.head, nullptr);
    // Attaching with target -1 also drops the 42 kept from the previous script.
    EXPECT_EQ(u->aiState.keptTarget, -1);
    // Removes the player's order, so that the queue built next holds unit-AI orders only.
    OrderList_Clear(u->orders);
    ASSERT_TRUE(OrderMoveTo(u, 30, 30, NoSpeedOverride, 2, 1, QueueReplace, false, nullptr));
    ASSERT_TRUE(OrderMoveTo(u, 31, 30, NoSpeedOverride, 2, 1, QueueAtBack, false, nullptr));
    SetUnitAIScript(u, 3, -1);
    EXPECT_EQ(u->orders.head, nullptr);

    // Numbers outside the library mean none.
    for (int bad : {-1, -7, GetUnitAIScriptCount(), 255, 40000}) {
        // The script count is itself out of range, since the last valid number is one lower.
        SetUnitAIScript(u, bad, -1);
        EXPECT_EQ(u->aiScript, -1) << bad;
    }
}

// The default script is looked up when a unit is created, so the outcome depends on whether the
// library exists by then and whether the type's number lies inside it.
TEST_F(UnitAIScriptLibrary, NewUnitsTakeTheirDefaultScript) {
    MakeSide(0, -1);
    ArmyTypeRecord* t = FindArmyType(tess::bytes::FourCC("AHAX"));
    ASSERT_NE(t, nullptr);
    t->SetU8(ArmyField::DefaultUnitAIScript, 4);
    Unit* before = world->AddUnit("AHAX", 0, 10, 10);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->aiScript, -1) << "no library yet";
    GetUnitAIScripts();
    Unit* archer = world->AddUnit("AHAX", 0, 11, 10);
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->aiScript, 4);
    // 200 fits the one-byte field but lies beyond the library's limit of a hundred scripts, so the
    // new unit gets -1.
    t->SetU8(ArmyField::DefaultUnitAIScript, 200);
    Unit* beyond = world->AddUnit("AHAX", 0, 12, 10);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->aiScript, -1);
}

}  // namespace
