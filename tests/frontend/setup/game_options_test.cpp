// The set-up's game options over the loopback network: what each game type takes over and gives
// back on every machine, who may send a setting, the team lock, and the random-map lines.

#include "frontend/setup/game_options.h"

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/slots/player_slots.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_machines.h"

namespace {

int g_settingsHandled = 0;

void CountingSettingHandler(const NetMessageHeader& h, const uint8_t* p, size_t n) {
    ++g_settingsHandled;
    OnSetupSettingChange(h, p, n);
}

// Counts the setting messages that reach the handler on any machine.
struct SettingCounter {
    SettingCounter() {
        g_settingsHandled = 0;
        SetNetCodeHandler(SetupSettingChange, CountingSettingHandler);
    }
    ~SettingCounter() { SetNetCodeHandler(SetupSettingChange, OnSetupSettingChange); }
};

int16_t Technology(const GameSetupState& s) {
    return s.setupRules.Word(rules::TechnologyLimit);
}

void SendSetting(SetupMachines& m, int machine, int16_t index, int16_t value) {
    m.On(machine, [&] {
        tess::bytes::ByteWriter w;
        w.I16(index);
        w.I16(value);
        SendSetupToAll(SetupSettingChange, w.Take(), true);
    });
    m.Settle();
}

void PickType(SetupMachines& m, int32_t choice) {
    m.On(0, [&] { OnGameTypeChosen(choice); });
    m.Settle();
}

TEST(GameOptions, TypeElevenGivesBackItsValuesOutsideMultiplayer) {
    SetupMachines m(1);
    m.On(0, [] {
        SetGameMode(0);
        GameSetupState& s = GetGameSetupState();
        s.singlePlayer = 1;
        s.setupRules.SetWord(rules::Offset26, 17);
        s.setupRules.SetWord(rules::TechnologyLimit, 3);
    });
    PickType(m, 11);
    EXPECT_EQ(m.Setup(0).setupRules.Word(rules::GameType), 11);
    EXPECT_EQ(m.Setup(0).setupRules.Word(rules::Offset26), 50);
    EXPECT_EQ(Technology(m.Setup(0)), 0);
    EXPECT_EQ(m.Setup(0).setupRules.Byte(28), 1);

    PickType(m, 0);
    EXPECT_EQ(m.Setup(0).setupRules.Word(rules::GameType), 0);
    EXPECT_EQ(m.Setup(0).setupRules.Word(rules::Offset26), 17);
    EXPECT_EQ(Technology(m.Setup(0)), 3);
    EXPECT_EQ(m.Setup(0).setupRules.Byte(28), 0);
    // Type 12 is a network game's: outside one it is type 0, which is already chosen.
    SettingCounter counter;
    PickType(m, 12);
    EXPECT_EQ(g_settingsHandled, 0);
}

TEST(GameOptions, EveryMachineFollowsWhatATypeTakesOverAndGivesBack) {
    SetupMachines m(3);
    m.On(0, [] { GetGameSetupState().setupRules.SetWord(rules::TechnologyLimit, 2); });
    SendSetting(m, 0, SettingTechnology, 2);

    // 7 and 8 hold the limit at 5 and remember the player's 2 once.
    PickType(m, 7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Technology(m.Setup(i)), 5) << i;
    PickType(m, 8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Technology(m.Setup(i)), 5) << i;
    PickType(m, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Technology(m.Setup(i)), 2) << i;
        EXPECT_EQ(m.Setup(i).setupRules.Word(rules::GameType), 2) << i;
    }

    // 10 takes rule flags 2 and 6 over through 3046, and gives them back.
    m.On(0, [] {
        GameSetupState& s = GetGameSetupState();
        s.setupRules.SetByte(33, 1);
        s.setupRules.SetByte(41, 1);
    });
    PickType(m, 10);
    for (int i = 0; i < 3; ++i) {
        const GameRulesBlock& r = m.Setup(i).setupRules;
        EXPECT_EQ(r.Byte(33), 0) << i;
        EXPECT_EQ(r.Byte(34), 1) << i;
        EXPECT_EQ(r.Byte(41), 0) << i;
        EXPECT_EQ(r.Byte(42), 1) << i;
    }
    PickType(m, 0);
    for (int i = 0; i < 3; ++i) {
        const GameRulesBlock& r = m.Setup(i).setupRules;
        EXPECT_EQ(r.Byte(33), 1) << i;
        EXPECT_EQ(r.Byte(34), 0) << i;
        EXPECT_EQ(r.Byte(41), 1) << i;
        EXPECT_EQ(r.Byte(42), 0) << i;
    }

    // Types 1, 4 and 6 have no level 0: the limit becomes 1 and comes back as 0.
    SendSetting(m, 0, SettingTechnology, 0);
    PickType(m, 1);
    EXPECT_EQ(Technology(m.Setup(2)), 1);
    PickType(m, 0);
    EXPECT_EQ(Technology(m.Setup(2)), 0);

    // The current type again sends nothing.
    SettingCounter counter;
    PickType(m, 0);
    EXPECT_EQ(g_settingsHandled, 0);
}

TEST(GameOptions, OnlyTheHostsValidSettingsAreTaken) {
    SetupMachines m(3);
    const GameRulesBlock before = m.Setup(0).setupRules;

    // A joined machine's setting changes nothing anywhere, and is counted where it arrives.
    // (Cora sends it: Brin, next in line to host, would hold host messages for a host change.)
    const uint64_t dropped = m.Dropped(0);
    SendSetting(m, 2, SettingGameType, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Setup(i).setupRules, before) << i;
    EXPECT_EQ(m.Dropped(0), dropped + 1);
    EXPECT_EQ(m.Dropped(1), 1u);

    // Unused indexes and values beyond a setting's range are never stored.
    struct Bad {
        int16_t index, value;
    };
    for (const Bad b : {Bad{5, 1}, Bad{6, 1}, Bad{15, 0}, Bad{-1, 0}, Bad{SettingGameType, 13},
                        Bad{SettingTechnology, 6}, Bad{SettingOption1, 3},
                        Bad{SettingMapClimate, 11}, Bad{SettingGameSpeed, -1}}) {
        SendSetting(m, 0, b.index, b.value);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.Setup(i).setupRules, before) << b.index << " " << i;
            EXPECT_EQ(m.Setup(i).randomMap, m.Setup(0).randomMap);
        }
    }
    EXPECT_EQ(m.Setup(1).randomMap.climate, 1);

    // Under fixed rules even the host's settings are ignored.
    for (int i = 0; i < 3; ++i) m.Setup(i).advanced.fixedRules = 1;
    SendSetting(m, 0, SettingGameType, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Setup(i).setupRules.Word(rules::GameType), 0) << i;
}

TEST(GameOptions, SettingIndexTwoStaysOffInSinglePlay) {
    SetupMachines m(1);
    m.Setup(0).singlePlayer = 1;
    SendSetting(m, 0, SettingOption2, 1);
    EXPECT_EQ(m.Setup(0).setupRules.Byte(6), 0);
    m.Setup(0).singlePlayer = 0;
    SendSetting(m, 0, SettingOption2, 7);
    EXPECT_EQ(m.Setup(0).setupRules.Byte(6), 1);
}

TEST(GameOptions, TeamTypesLockTheTeamsAndGiveThemBack) {
    SetupMachines m(3);
    const int32_t teams[SetupSlotCount] = {1, 3, 0, 2, 2, 1};
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < SetupSlotCount; ++s) m.Setup(i).slots[s].team = teams[s];

    PickType(m, 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).teamsAssigned, 1) << i;
        for (int s = 0; s < SetupSlotCount; ++s)
            EXPECT_EQ(m.Setup(i).slots[s].team, s == 0 ? 1 : 2) << i << " " << s;
    }
    // Another team type keeps the players' own teams aside, not the assigned ones.
    PickType(m, 4);
    for (int s = 0; s < SetupSlotCount; ++s) EXPECT_EQ(m.Setup(2).slots[s].team, 0) << s;
    PickType(m, 6);
    PickType(m, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).teamsAssigned, 0) << i;
        for (int s = 0; s < SetupSlotCount; ++s)
            EXPECT_EQ(m.Setup(i).slots[s].team, teams[s]) << i << " " << s;
    }
}

TEST(GameOptions, RandomMapLinesStoreTheirValueAndTheRandomLineItsOwn) {
    SetupMachines m(2);
    struct Case {
        int32_t control;
        int16_t RandomMapSettings::*field;
        int16_t random;
    };
    const Case cases[] = {
        {optctl::MapSize, &RandomMapSettings::size, 4},
        {optctl::MapClimate, &RandomMapSettings::climate, 10},
        {optctl::MapStructures, &RandomMapSettings::structures, 5},
        {optctl::MapPlacements, &RandomMapSettings::placements, 5},
        {optctl::MapResources, &RandomMapSettings::resources, 3},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = RandomMapLines(c.control);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.random) + 1) << c.control;
        m.On(0, [&] { OnRandomMapChosen(c.control, 1); });
        m.Settle();
        EXPECT_EQ(m.Setup(1).randomMap.*c.field, 1) << c.control;
        m.On(0, [&] { OnRandomMapChosen(c.control, static_cast<int32_t>(lines.size()) - 1); });
        m.Settle();
        EXPECT_EQ(m.Setup(1).randomMap.*c.field, c.random) << c.control;
        // A line beyond the list is not a choice.
        m.On(0, [&] { OnRandomMapChosen(c.control, c.random + 1); });
        m.Settle();
        EXPECT_EQ(m.Setup(1).randomMap.*c.field, c.random) << c.control;
    }
    // The joined machine's own choice is not taken.
    m.On(1, [] { OnRandomMapChosen(optctl::MapSize, 0); });
    m.Settle();
    EXPECT_EQ(m.Setup(1).randomMap.size, 4);
}

TEST(GameOptions, SpeedStepsAroundAndTheTechnologyPickerFollowsTheType) {
    SetupMachines m(2);
    m.On(0, [] { GetGameSetupState().gameSpeed = 3; });
    for (const uint16_t expected : {4, 0, 1}) {
        m.On(0, [] { StepGameSpeed(); });
        m.Settle();
        EXPECT_EQ(m.Setup(1).gameSpeed, expected);
    }
    // Types 1, 4 and 6 offer levels 1-5, whose first line means 1; the others 0-5.
    m.On(0, [] {
        EXPECT_EQ(PickerLines(1).size(), 6u);
        OnPickerChosen(1, 0);
    });
    m.Settle();
    EXPECT_EQ(Technology(m.Setup(1)), 0);
    PickType(m, 6);
    m.On(0, [] {
        EXPECT_EQ(PickerLines(1).size(), 5u);
        OnPickerChosen(1, 2);
    });
    m.Settle();
    EXPECT_EQ(Technology(m.Setup(1)), 3);
}

}  // namespace
