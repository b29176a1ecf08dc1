// Advanced options and rule flags: the fixed line-up and its way back, the advanced options
// window's check rules and file, and the rule flags window on the host and a joined machine.

#include "frontend/setup/advanced_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/frame_state.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/slots/player_slots.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_machines.h"

namespace fs = std::filesystem;

namespace {

// A scenario counts as the random map when its title equals text 287 of the string table, so the
// fixture puts this string in both places.
constexpr const char* RandomTitle = "Random map";

// A user data folder of the test's own, where the advanced options file is written.
class TempUserRoot {
public:
    TempUserRoot() {
        // The process number in the name keeps test programs that run at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("setup_options_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // The user root is global state, so the previous value is kept here for the destructor to
        // put back.
        saved_ = GetFrameState().folders.userRoot;
        GetFrameState().folders.userRoot = folder_.string();
    }
    ~TempUserRoot() {
        GetFrameState().folders.userRoot = saved_;
        // The error-code form reports a failed removal through ec instead of throwing a file
        // system error, which matters in a destructor.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const fs::path& Folder() const { return folder_; }

private:
    fs::path folder_;
    std::string saved_;
};

// A single-player set-up with a user folder of its own, the random map's title in the string
// table, and a line-up of every kind.
class FixedRules : public ::testing::Test {
protected:
    void SetUp() override {
        GetFrameState().stringTable.texts[287] = RandomTitle;
        m_.On(0, [] {
            SetGameMode(0);
            GameSetupState& s = GetGameSetupState();
            s.singlePlayer = 1;
            s.scenarioTitle = RandomTitle;
            const int32_t kinds[] = {SlotOpen,   SlotComputer, SlotHuman,
                                     SlotClosed, SlotComputer, SlotOpen};
            // The slots get mixed kinds, teams, races and levels, so a field that is not restored,
            // or is restored to the wrong slot, shows up in the comparison with before_.
            for (int i = 0; i < SetupSlotCount; ++i) {
                s.slotKind[i] = kinds[i];
                s.slots[i].team = i % 3;
                s.slots[i].race = i;
                s.slots[i].option = 1;
                s.computerLevel[i] = i + 1;
            }
            s.slots[2].name = "Brin";
            s.slots[2].owner = 3;
            s.computerLevel[3] = -1;  // kept as a 16-bit word: comes back sign-extended
            s.setupRules.SetWord(rules::GameType, 6);
            // Rule flags are stored in pairs of bytes from offset 29, the value first and then the
            // lock. Byte 33 is 29 + 2 * 2, the value of flag 2.
            s.setupRules.SetByte(33, 1);
            s.randomMap.size = 0;
            RefreshAllSlotPanels();
        });
        // Copied after the panels were refreshed, so whatever the refresh settles is part of the
        // expected state.
        before_ = m_.Setup(0);
    }
    void TearDown() override { GetFrameState().stringTable.texts.erase(287); }

    // Goes the way a player would: open the window, click box 4, press OK. The messages this sends
    // are then delivered before the test looks at the set-up.
    void SetFixedRules(bool on) {
        m_.On(0, [&] {
            OpenAdvancedOptionsWindow();
            OnAdvancedCheckClicked(4, on ? 1 : 0);
            AdvancedOptionsOk();
        });
        m_.Settle();
    }
    // Returns an empty vector when the file cannot be opened, so the size check in the test
    // catches a missing file.
    std::vector<uint8_t> File() {
        std::ifstream in(root_.Folder() / "AdvancedOptions.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Compares what the fixed line-up replaces. The advanced record is left out because its
    // fixed-rules byte differs by design, and so is the scenario title, which one test changes
    // after before_ was taken.
    void ExpectLineUpAsBefore() {
        const GameSetupState& s = m_.Setup(0);
        EXPECT_EQ(s.setupRules, before_.setupRules);
        EXPECT_EQ(s.slotKind, before_.slotKind);
        EXPECT_EQ(s.computerLevel, before_.computerLevel);
        EXPECT_EQ(s.randomMap, before_.randomMap);
        EXPECT_EQ(s.playerCount, before_.playerCount);
        for (int i = 0; i < SetupSlotCount; ++i) EXPECT_EQ(s.slots[i], before_.slots[i]) << i;
    }

    // Declared before the machines, so the temporary user folder exists while they are built and
    // is removed after they are gone.
    TempUserRoot root_;
    SetupMachines m_{1};
    GameSetupState before_;
};

TEST_F(FixedRules, ARandomMapGetsTheFixedLineUpAndGivesTheOldOneBack) {
    SetFixedRules(true);
    const GameSetupState& s = m_.Setup(0);
    EXPECT_EQ(s.advanced.fixedRules, 1);
    // One human against three computers: slot 0 is the human on team 0, slots 1 to 3 are computers
    // on team 1. Slots 4 and 5 lie beyond the four players and must keep their earlier contents.
    EXPECT_EQ(s.playerCount, 4);
    EXPECT_EQ(s.slotKind[0], SlotHuman);
    EXPECT_EQ(s.localSetupSlot, 0);
    EXPECT_EQ(s.slots[0].race, RandomRace);
    EXPECT_EQ(s.slots[0].team, 0);
    EXPECT_EQ(s.slots[0].option, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.slotKind[i], SlotComputer) << i;
        EXPECT_EQ(s.computerLevel[i], FixedLineUpLevel) << i;
        EXPECT_EQ(s.slots[i].team, 1) << i;
        EXPECT_EQ(s.slots[i].option, FixedLineUpOption) << i;
        EXPECT_EQ(s.slots[i].race, RandomRace) << i;
    }
    for (int i = 4; i <= 5; ++i) {
        EXPECT_EQ(s.slotKind[i], before_.slotKind[i]) << i;
        EXPECT_EQ(s.slots[i], before_.slots[i]) << i;
    }
    EXPECT_EQ(s.setupRules.Word(rules::GameType), 0);
    EXPECT_EQ(s.setupRules.Word(rules::TechnologyLimit), 5);
    // Walks the pairs of value and lock. Flag 5, at bytes 39 and 40, is the one switched on, and
    // every flag is locked, including flag 2, which the fixture had switched on and which must now
    // read 0.
    for (int flag = 0; flag < RuleFlagCount; ++flag) {
        EXPECT_EQ(s.setupRules.Byte(29 + 2 * flag), flag == 5 ? 1 : 0) << flag;
        EXPECT_EQ(s.setupRules.Byte(30 + 2 * flag), 1) << flag;
    }
    EXPECT_EQ(s.randomMap.size, 3);
    EXPECT_EQ(s.randomMap.climate, 10);
    // The file is the record: byte 6 is the fixed line-up.
    const std::vector<uint8_t> file = File();
    ASSERT_EQ(file.size(), AdvancedOptionsRecordSize);
    EXPECT_EQ(file[6], 1);

    // A second 3045 with fixed rules keeps the first backup.
    SetFixedRules(true);
    // If the second OK saved again, the backup would hold the fixed line-up itself, and switching
    // the rules off below could not bring the player's own one back.
    EXPECT_EQ(m_.Setup(0).options.lineUpSaved, 1);

    SetFixedRules(false);
    EXPECT_EQ(m_.Setup(0).advanced.fixedRules, 0);
    EXPECT_EQ(m_.Setup(0).options.lineUpSaved, 0);
    ExpectLineUpAsBefore();
    EXPECT_EQ(File()[6], 0);
}

TEST_F(FixedRules, ASixPlayerScenarioMakesEveryOtherSlotAComputer) {
    // With a title other than the random map's, the line-up fills all six slots instead of four,
    // so slots 4 and 5 are also replaced and have to be restored.
    m_.Setup(0).scenarioTitle = "Six Kingdoms";
    SetFixedRules(true);
    EXPECT_EQ(m_.Setup(0).playerCount, 6);
    for (int i = 1; i < SetupSlotCount; ++i) {
        EXPECT_EQ(m_.Setup(0).slotKind[i], SlotComputer) << i;
        EXPECT_EQ(m_.Setup(0).computerLevel[i], FixedLineUpLevel) << i;
    }
    SetFixedRules(false);
    ExpectLineUpAsBefore();
}

TEST_F(FixedRules, TheAdvancedWindowKeepsItsCheckRules) {
    m_.On(0, [] {
        GameSetupState& s = GetGameSetupState();
        // 70 is above the upper limit of 50. The window corrects its own editing copy and leaves
        // the set-up's record alone, as the last checks of this test show.
        s.advanced.fixedHeroLevel = 70;
        OpenAdvancedOptionsWindow();
        // A reference to the live state, so each check below sees the effect of the click before
        // it.
        const SetupOptionsMemory& m = s.options;
        // The level is brought into 4-50 and may change only while its box is ticked.
        EXPECT_EQ(m.advancedEdit.fixedHeroLevel, FixedHeroLevelMax);
        EXPECT_EQ(m.levelScrollEnabled, 0);
        // Box 3 turns the fixed hero level on, and with it the level's scroll bar.
        OnAdvancedCheckClicked(3, 1);
        EXPECT_EQ(m.levelScrollEnabled, 1);
        OnAdvancedLevelScrolled(12);
        OnAdvancedLevelScrolled(3);  // below the range: kept
        EXPECT_EQ(m.advancedEdit.fixedHeroLevel, 12);

        // Fixed rules tick weather and quit notice, clear giving up and the fixed level, and
        // then hold the other boxes.
        OnAdvancedCheckClicked(4, 1);
        EXPECT_EQ(m.advancedEdit.randomWeather, 1);
        EXPECT_EQ(m.advancedEdit.announceQuit, 1);
        EXPECT_EQ(m.advancedEdit.computerMayGiveUp, 0);
        EXPECT_EQ(m.advancedEdit.fixedHeroLevelOn, 0);
        EXPECT_EQ(m.levelScrollEnabled, 0);
        // Box 5 stands for the altered start objects. It is one of the boxes held by the fixed
        // rules, so this click must have no effect.
        OnAdvancedCheckClicked(5, 1);
        EXPECT_EQ(m.advancedEdit.alteredStartObjects, 0);

        // Cancel keeps the set-up's record.
        AdvancedOptionsCancel();
        // The clicks worked on advancedEdit. Cancel drops that copy, so neither the fixed rules
        // nor the corrected level reaches the record.
        EXPECT_EQ(s.advanced.fixedRules, 0);
        EXPECT_EQ(s.advanced.fixedHeroLevel, 70);
        EXPECT_EQ(s.pageEnabled, 1);
    });
}

// --- network games -----------------------------------------------------------------------------

void OpenRuleFlags(SetupMachines& m, int i) {
    m.On(i, [] { OpenRuleFlagsWindow(); });
}

TEST(RuleFlags, LockedFlagsStayAndAJoinedMachineOnlyLooks) {
    SetupMachines m(3);
    m.On(0, [] {
        GameSetupState& s = GetGameSetupState();
        s.setupRules.SetByte(33, 1);  // flag 2 on, locked by the scenario
        s.setupRules.SetByte(34, 1);
        // Seven flags of two bytes each: offsets 29 to 42, with 43 as the end of the range. The
        // host sends its own block so that the joined machines start with the same flags and
        // locks.
        std::vector<uint8_t> flags(s.setupRules.bytes.begin() + 29,
                                   s.setupRules.bytes.begin() + 43);
        SendSetupToAll(SetupRuleFlags, flags, true);
    });
    m.Settle();
    EXPECT_EQ(m.Setup(1).setupRules.Byte(34), 1);

    OpenRuleFlags(m, 0);
    m.On(0, [] {
        const SetupOptionsMemory& o = GetGameSetupState().options;
        EXPECT_EQ(o.ruleFlagEnabled[2], 0);
        EXPECT_EQ(o.ruleFlagEnabled[0], 1);
        // Flag 2 is locked, so this click is ignored and byte 33 must still be 1 after OK. Flag 0
        // is free, so the next click sets byte 29.
        OnRuleFlagClicked(2, 0);
        OnRuleFlagClicked(0, 1);
    });
    // A joiner waits while the host's window is up, and is let in after OK.
    m.On(2, [] {
        GameSetupState& s = GetGameSetupState();
        // The reset comes first, since it would otherwise undo the joining state set in the next
        // lines.
        ResetGameSetup();
        s.inSync = 0;
        s.awaitingAdmission = 1;
        tess::bytes::ByteWriter w;
        w.I16(static_cast<int16_t>(s.localSessionSlot));
        SendSetupToAll(SetupJoinRequest, w.Take(), true);
    });
    m.Settle();
    // The open window keeps the host busy, so the request is put aside. RuleFlagsOk must both send
    // the flags and let the waiting player in.
    EXPECT_EQ(m.Setup(0).deferredCount, 1);
    m.On(0, [] { RuleFlagsOk(); });
    m.Settle();
    EXPECT_EQ(m.Setup(2).joinPhase, 4);  // past the admission, the snapshot taken
    EXPECT_EQ(m.Setup(0).deferredCount, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m.Setup(i).setupRules.Byte(29), 1) << i;
        EXPECT_EQ(m.Setup(i).setupRules.Byte(33), 1) << i;
    }

    // The joined machine sees the flags but cannot change them, and its OK sends nothing.
    const GameRulesBlock hostRules = m.Setup(0).setupRules;
    OpenRuleFlags(m, 1);
    m.On(1, [] {
        const SetupOptionsMemory& o = GetGameSetupState().options;
        for (int f = 0; f < RuleFlagCount; ++f) EXPECT_EQ(o.ruleFlagEnabled[f], 0) << f;
        // The window shows the host's choice: flag 0 was switched on above. The click that follows
        // must leave it at 1, because every box is closed on a joined machine.
        EXPECT_EQ(o.ruleFlagsEdit[0], 1);
        OnRuleFlagClicked(0, 0);
        EXPECT_EQ(o.ruleFlagsEdit[0], 1);
        RuleFlagsCancel();  // only the host has Cancel
        EXPECT_EQ(o.ruleFlagsOpen, 1);
        RuleFlagsOk();
        EXPECT_EQ(o.ruleFlagsOpen, 0);
        EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    });
    m.Settle();
    EXPECT_EQ(m.Setup(0).setupRules, hostRules);

    // A forged 3046 from a joined machine is dropped.
    const uint64_t dropped = m.Dropped(0);
    // Fourteen zero bytes would clear every flag and lock if they were accepted, so equal rules on
    // machines 0 and 1 show that both refused them. The host's drop count must rise by exactly
    // one.
    m.On(2, [] { SendSetupToAll(SetupRuleFlags, std::vector<uint8_t>(14, 0), false); });
    m.Settle();
    EXPECT_EQ(m.Setup(0).setupRules, hostRules);
    EXPECT_EQ(m.Setup(1).setupRules, hostRules);
    EXPECT_EQ(m.Dropped(0), dropped + 1);
}

TEST(RuleFlags, FlagSixIsClosedByAFixedLevelAndByGameTypeThree) {
    SetupMachines m(1);
    struct Case {
        uint8_t fixedLevel;
        int16_t type;
        uint8_t enabled;
    };
    // Flag 6 is open with neither condition, and either one alone closes it: {1, 0} through the
    // fixed level and {0, 3} through the game type.
    for (const Case c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{0, 3, 0}}) {
        m.On(0, [&] {
            GameSetupState& s = GetGameSetupState();
            // Both inputs are set on every pass, so nothing carries over from the case before.
            s.advanced.fixedHeroLevelOn = c.fixedLevel;
            s.setupRules.SetWord(rules::GameType, c.type);
            OpenRuleFlagsWindow();
            EXPECT_EQ(s.options.ruleFlagEnabled[6], c.enabled) << int(c.fixedLevel) << c.type;
            // Closes the window so that the next pass opens it afresh and works out the enabled
            // flags again.
            RuleFlagsCancel();
        });
    }
}

TEST(AdvancedOptions, AJoinedMachineOnlyLooksAndFixedRulesAreNotOffered) {
    // The host's OK writes the advanced options file, so the user folder is redirected here as it
    // is in the FixedRules fixture.
    TempUserRoot root;
    SetupMachines m(2);
    m.On(0, [] {
        OpenAdvancedOptionsWindow();
        const SetupOptionsMemory& o = GetGameSetupState().options;
        // With more than one machine, box 4 is closed even to the host, and a click that arrives
        // anyway must not tick it.
        EXPECT_EQ(o.advancedCheckEnabled[4], 0);
        OnAdvancedCheckClicked(4, 1);
        EXPECT_EQ(o.advancedEdit.fixedRules, 0);
        // An ordinary box still works for the host, and after OK its new value has to arrive on
        // the joined machine.
        OnAdvancedCheckClicked(0, 1);
        AdvancedOptionsOk();
    });
    m.Settle();
    EXPECT_EQ(m.Setup(1).advanced.randomWeather, 1);

    const AdvancedOptionsRecord hostRecord = m.Setup(0).advanced;
    m.On(1, [] {
        OpenAdvancedOptionsWindow();
        const SetupOptionsMemory& o = GetGameSetupState().options;
        // On the joined machine, clicks leave the editing copy as it is. Its OK closes the window
        // and frees the page, but must change neither its own record nor the host's.
        OnAdvancedCheckClicked(0, 0);
        EXPECT_EQ(o.advancedEdit.randomWeather, 1);
        OnAdvancedCheckClicked(2, 0);
        AdvancedOptionsOk();
        EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    });
    m.Settle();
    EXPECT_EQ(m.Setup(0).advanced, hostRecord);
    EXPECT_EQ(m.Setup(1).advanced, hostRecord);
}

TEST(AdvancedOptions, EveryJoinedPlayerIsToldOfTheHostsChangesReadyOrNot) {
    TempUserRoot root;
    SetupMachines m(2);
    ASSERT_EQ(m.Setup(1).localSetupSlot, -1);  // no slot, so no ready mark
    // The test compares counts with these starting values, because messages may already have
    // arrived while the machines were set up.
    const int32_t before = m.Setup(1).chatReceived;
    const int32_t hostBefore = m.Setup(0).chatReceived;
    m.On(0, [] {
        OpenAdvancedOptionsWindow();
        // Nothing was edited in either window, yet each OK announces itself once, which accounts
        // for the two extra messages on the joined machine.
        AdvancedOptionsOk();
        OpenRuleFlagsWindow();
        RuleFlagsOk();
    });
    m.Settle();
    EXPECT_EQ(m.Setup(1).chatReceived, before + 2);
    EXPECT_EQ(m.Setup(0).chatReceived, hostBefore);  // the host keeps announcements out
}

}  // namespace
