// The multiplayer screens' remembered choices, the connection screen's glowing buttons under the
// windows it opens, and the games list.

#include "frontend/multiplayer/multiplayer_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/multiplayer/mp_options.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "platform/window/window.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

TEST(MPOptions, RoundTripAndTextsThatFillTheirFieldAreCut) {
    MPOptionsRecord r;
    r.connectionChoice = 2;
    r.hostGameName = "LanTest";
    r.tcpAddress = "127.0.0.1";
    r.phoneNumber = std::string(40, '5');  // longer than the field: 31 kept
    const std::vector<uint8_t> bytes = WriteMPOptionsRecord(r);
    ASSERT_EQ(bytes.size(), MPOptionsRecordSize);
    MPOptionsRecord back;
    ASSERT_TRUE(ReadMPOptionsRecord(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.connectionChoice, 2);
    EXPECT_EQ(back.hostGameName, "LanTest");
    EXPECT_EQ(back.tcpAddress, "127.0.0.1");
    EXPECT_EQ(back.phoneNumber, std::string(31, '5'));

    // A file whose texts have no terminator: each is cut to 31 characters.
    std::vector<uint8_t> raw(MPOptionsRecordSize, 'a');
    raw[0] = 3;
    raw[1] = 0;
    ASSERT_TRUE(ReadMPOptionsRecord(raw.data(), raw.size(), back));
    EXPECT_EQ(back.connectionChoice, 3);
    EXPECT_EQ(back.hostGameName, std::string(31, 'a'));
    EXPECT_EQ(back.phoneNumber, std::string(31, 'a'));
    // A short file changes nothing.
    const MPOptionsRecord before = back;
    EXPECT_FALSE(ReadMPOptionsRecord(raw.data(), 97, back));
    EXPECT_EQ(back, before);
}

SessionListEntry Game(const char* name, uint16_t players, uint16_t limit, uint8_t id) {
    SessionListEntry e;
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.currentPlayers = players;
    e.maxPlayers = limit;
    e.instance.bytes[0] = id;
    return e;
}

TEST(SessionList, KeepsSixteenGamesAndJoinsByTheGamesOwnName) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    s.foundCount = 0;
    // A name that fills its field: the row text "name (1/6)" is longer than a session name.
    const std::string longName(31, 'L');
    OnSessionFound(Game(longName.c_str(), 1, 6, 1));
    OnSessionFound(Game("Full", 6, 6, 2));
    for (int i = 0; i < 15; ++i) OnSessionFound(Game("More", 1, 6, static_cast<uint8_t>(10 + i)));
    EXPECT_EQ(s.foundCount, FoundSessionLimit);
    EXPECT_EQ(s.found[15].instance.bytes[0], 10 + 13);

    EXPECT_TRUE(SessionRowJoinable(0));
    EXPECT_FALSE(SessionRowJoinable(1));
    EXPECT_FALSE(SessionRowJoinable(16));
    EXPECT_FALSE(SessionRowJoinable(-1));
    ASSERT_TRUE(ChooseSessionRow(0));
    EXPECT_EQ(s.info.sessionName, longName);
    EXPECT_EQ(s.info.instance.bytes[0], 1);
    EXPECT_EQ(s.info.host, 0);
    EXPECT_FALSE(ChooseSessionRow(16));
    s.foundCount = 0;
}

class GamesList : public FrontendScreenTest {};

TEST_F(GamesList, TheRowPickedIsJoinedWhenTwoGamesShowTheSameText) {
    MultiplayerScreensState& s = GetMultiplayerScreensState();
    s.foundCount = 0;
    ASSERT_TRUE(Ui().OpenWindow(SessionListWindow, 207, 95, 20000, SessionListHandler));
    // Two hosts on one network both call their game "LanTest": both rows read "LanTest (1/6)".
    OnSessionFound(Game("LanTest", 1, 6, 1));
    OnSessionFound(Game("LanTest", 1, 6, 2));
    EXPECT_EQ(SelectedSessionRow(), -1);
    Ui().SetControlValue(SessionListWindow, 9001, 0, 1);
    ASSERT_EQ(SelectedSessionRow(), 1);
    ASSERT_TRUE(ChooseSessionRow(SelectedSessionRow()));
    EXPECT_EQ(s.info.instance.bytes[0], 2) << "the second game, not the first of that text";
    Ui().CloseWindow(SessionListWindow);
    EXPECT_EQ(SelectedSessionRow(), -1);
    s.foundCount = 0;
}

// The host-or-join window's buttons, and the entry of the name and address windows.
constexpr int32_t JoinButton = 233, HostButton = 234, Entry = 3020;

class ConnectionEntries : public FrontendScreenTest {
protected:
    void Type(const std::string& keys) {
        for (char c : keys)
            Ui().InterfaceInput(1, tess::window::WM_CHAR, static_cast<uint8_t>(c), 1);
    }
    std::string Text(int32_t window) {
        const char* t = Ui().GetControlText(window, Entry, 0);
        return t ? t : "";
    }
};

// The address and the game name are remembered from the last time; each entry opens with its
// remembered text selected, so that typing it again as the first time does not append it, and
// Backspace clears it; once a key was typed the text is edited as usual.
TEST_F(ConnectionEntries, ARememberedTextIsSelectedSoThatTypingReplacesIt) {
    GetMPOptions().tcpAddress = "127.0.0.1";
    GetMPOptions().hostGameName = "LanTest";
    struct Case {
        int32_t button;
        int32_t window;
        std::string remembered, typed, shown;
    };
    const Case cases[] = {
        {JoinButton, JoinAddressWindow, "127.0.0.1", "127.0.0.1", "127.0.0.1"},
        {JoinButton, JoinAddressWindow, "127.0.0.1", "10.1", "10.1"},
        {JoinButton, JoinAddressWindow, "127.0.0.1", "\b7", "7"},
        {HostButton, HostNameWindow, "LanTest", "LanTest", "LanTest"},
        {HostButton, HostNameWindow, "LanTest", "Evening", "Evening"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GetMultiplayerScreensState().info.connectionKind = 3;
        InterfaceEvent click;
        click.code = ev::Click;
        click.controlId = c.button;
        HostOrJoinHandler(&click);
        ASSERT_TRUE(Ui().IsWindowOpen(c.window));
        EXPECT_EQ(Text(c.window), c.remembered);
        Type(c.typed);
        EXPECT_EQ(Text(c.window), c.shown);
        Ui().CloseWindow(c.window);
    }
}

// Whatever covers the connection screen takes its events from it, the pointer's leaving and the
// glow's ticks included: the glowing button goes back to rest then, or it would stay lit under
// the window.
TEST_F(ConnectionEntries, AButtonGlowingWhenAWindowOpensOverTheScreenGoesBackToRest) {
    constexpr int32_t Continue = 311, ContinueStill = 21391, ContinueStrip = 21392;
    const auto offset = [&](int32_t control) {
        const ControlInstance* c = Ui().FindControl(ConnectionWindow, control, 0);
        Display::LayerParams p{};
        if (!c || c->layer < 0 || !GetDisplay()->GetLayerParams(c->layer, p))
            return std::pair<int32_t, int32_t>{-1, -1};
        return std::pair<int32_t, int32_t>{p[2], p[3]};
    };
    const std::pair<int32_t, int32_t> rest{0, 0};
    struct Case {
        const char* how;
        int32_t click;
        int32_t opens;
    };
    const Case cases[] = {
        {"continue", Continue, HostOrJoinWindow},
        {"host", HostButton, HostNameWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GetMPOptions().connectionChoice = 2;
        ASSERT_TRUE(EnterMultiplayerSetup(0, 0));
        InterfaceEvent e = Event(ev::Hover, Continue);
        ConnectionScreenHandler(&e);
        e = Event(ev::Tick, 0);
        for (int tick = 0; tick < 5; ++tick) ConnectionScreenHandler(&e);
        ASSERT_EQ(offset(ContinueStill).first, 1000) << "the still picture moves aside";
        ASSERT_NE(offset(ContinueStrip), rest) << "the strip runs";

        e = Event(ev::Click, c.click);
        ConnectionScreenHandler(&e);
        ASSERT_TRUE(Ui().IsWindowOpen(c.opens));
        EXPECT_EQ(offset(ContinueStill), rest);
        EXPECT_EQ(offset(ContinueStrip), rest);
        EXPECT_EQ(GetMultiplayerScreensState().buttons.highlighted, -1);
        EXPECT_STREQ(Ui().GetControlText(ConnectionWindow, 12033, 0), "");
        Ui().CloseWindow(c.opens);
        CloseConnectionScreen();
    }
}

}  // namespace
