// The account windows over the sample interface: the new account window's fields and create
// button, a password typed twice differently, and the details window, which shows the stored
// password only when the player asked for it to be remembered.
#include "online/accounts/account_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "online/login/account.h"
#include "online/login/login_window.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "online/store/hero_store_windows.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"
#include "tests/online/online_test_folder.h"

namespace {

std::vector<std::string> sent;

const online::AccountRequests FakeRequests = {
    [](const char*, const char* name, const char*, const char*, const char*, const char*,
       const char*) { return sent.push_back("create " + std::string(name)), true; },
    [](const char* password, const char*, const char*, const char*, const char* country) {
        return sent.push_back("modify " + std::string(password) + " " + country), true;
    },
    [](const char* name) { return sent.push_back("info " + std::string(name)), true; },
};

class AccountWindows : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), InterfacePaintHook));
        folder_.Write("English/Countries.cfg", "US United States\nSE Sweden\n");
        GetFrameState().commandLine.languageFolder = "English/";
        online::SetAccountRequests(&FakeRequests);
        online::GetOnlineStateWords() = {};
        online::GetAccount() = {};
        sent.clear();
    }
    void TearDown() override {
        online::SetAccountRequests(nullptr);
        DeleteInterfaceSystem();
    }
    static std::string Field(int32_t w, int i) {
        const char* text = GetInterfaceSystem()->GetControlText(w, 3024, i);
        return text ? text : "";
    }
    static void Type(int32_t w, int i, const char* text) {
        InterfaceSystem* ui = GetInterfaceSystem();
        ui->SetEditText(w, 3024, i, text);
        InterfaceEvent key;
        key.code = ev::EntryKey;
        key.controlId = 3024;
        key.instance = i;
        key.value = 'x';
        (w == online::NewAccountWindow ? online::NewAccountHandler
                                       : online::AccountDetailsHandler)(&key);
    }
    static int32_t State(int32_t w, int32_t c) {
        return GetInterfaceSystem()->GetControlState(w, c, 0);
    }
    onlinetest::OnlineTestFolder folder_;
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
};

TEST_F(AccountWindows, TheCreateButtonWaitsForEveryFieldAndMatchingPasswords) {
    online::OpenNewAccountWindow();
    InterfaceSystem* ui = GetInterfaceSystem();
    ASSERT_TRUE(ui->IsWindowOpen(online::NewAccountWindow));
    EXPECT_EQ(online::GetNewAccountCountry(), "US") << "the C locale names no country";
    const char* texts[] = {"Dora", "secret", "secreT", "d@x", "Dora D", "30"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Field(online::NewAccountWindow, i), "");
        EXPECT_EQ(State(online::NewAccountWindow, 5), state::Disabled) << "before field " << i;
        Type(online::NewAccountWindow, i, texts[i]);
    }
    EXPECT_NE(State(online::NewAccountWindow, 5), state::Disabled);
    // The passwords differ: message 6, nothing sent, the window stays.
    EXPECT_FALSE(online::CreateAccount());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(online::IsOnlineMessageBoxOpen());
    EXPECT_TRUE(ui->IsWindowOpen(online::NewAccountWindow));
    ui->CloseWindow(online::MessageBoxWindow);
    online::CloseNewAccountWindow();
}

// A field keeps every key while it has the focus: the message box takes the keys from the field
// under it, so that Return is its OK, and gives them back when it closes.
TEST_F(AccountWindows, TheMessageBoxTakesTheKeysFromTheFieldUnderItAndGivesThemBack) {
    online::OpenNewAccountWindow();
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* texts[] = {"Dora", "secret", "secreT", "d@x", "Dora D", "30"};
    for (int i = 0; i < 6; ++i) Type(online::NewAccountWindow, i, texts[i]);
    ASSERT_TRUE(ui->SetEditFocus(online::NewAccountWindow, 3024, 2, 1));
    EXPECT_FALSE(online::CreateAccount());
    ASSERT_TRUE(online::IsOnlineMessageBoxOpen());
    EXPECT_EQ(ui->FocusedEntry(), nullptr);
    ui->InterfaceKeyDown(key::Enter, 0);
    EXPECT_FALSE(online::IsOnlineMessageBoxOpen()) << "Return went to the field under the box";
    EXPECT_EQ(ui->FocusedEntry(), ui->FindControl(online::NewAccountWindow, 3024, 2));
    EXPECT_EQ(Field(online::NewAccountWindow, 2), "secreT");
    EXPECT_TRUE(sent.empty());
    online::CloseNewAccountWindow();
}

TEST_F(AccountWindows, TheDetailsShowThePasswordOnlyWhenItIsRemembered) {
    online::SetPlayerName("Dora");
    online::SetPassword("secret");
    InterfaceSystem* ui = GetInterfaceSystem();
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        online::SetRememberPassword(remember);
        online::OpenAccountDetails();
        ASSERT_TRUE(ui->IsWindowOpen(online::AccountDetailsWindow));
        EXPECT_EQ(sent.back(), "info Dora");
        EXPECT_EQ(online::GetOnlineState(), online::StateReadingAccount);
        const std::string shown = remember ? "secret" : "";
        EXPECT_EQ(Field(online::AccountDetailsWindow, 1), shown);
        EXPECT_EQ(Field(online::AccountDetailsWindow, 2), shown);
        EXPECT_EQ(State(online::AccountDetailsWindow, 5), state::Disabled);
        online::SetOnlineBusy(false);
        online::OnAccountDetails("0", "d@x", "Dora D", "30", "SE");
        EXPECT_EQ(Field(online::AccountDetailsWindow, 4), "Dora D");
        EXPECT_EQ(online::GetAccountDetailsCountry(), "SE");
        // Nothing changed yet: the send button stays off until a key is typed.
        EXPECT_EQ(State(online::AccountDetailsWindow, 5), state::Disabled);
        if (!remember) {
            Type(online::AccountDetailsWindow, 1, "secret");
            EXPECT_EQ(State(online::AccountDetailsWindow, 5), state::Disabled);
            Type(online::AccountDetailsWindow, 2, "secret");
        } else {
            Type(online::AccountDetailsWindow, 3, "d@y");
        }
        EXPECT_NE(State(online::AccountDetailsWindow, 5), state::Disabled);
        ASSERT_TRUE(online::SendAccountChanges());
        EXPECT_EQ(sent.back(), "modify secret SE");
        EXPECT_FALSE(ui->IsWindowOpen(online::AccountDetailsWindow));
        EXPECT_EQ(online::GetOnlineState(), online::StateLoggedIn);
    }
}

// A service that never answers the details request holds nobody: Cancel closes the window at
// once, and the window gives up by itself after the lobby list's wait. A late answer fills nothing.
TEST_F(AccountWindows, TheDetailsWindowClosesWhileItsAnswerIsAwaited) {
    tess::clock::ManualClock clock(1000);
    tess::clock::InstallClock(&clock);
    online::SetPlayerName("Dora");
    InterfaceSystem* ui = GetInterfaceSystem();
    InterfaceEvent cancel;
    cancel.code = ev::Click;
    cancel.controlId = 4;
    InterfaceEvent tick;
    tick.code = ev::Tick;
    for (const bool byCancel : {true, false}) {
        SCOPED_TRACE(byCancel);
        online::SetOnlineState(online::StateLoggedIn);
        online::OpenAccountDetails();
        ASSERT_TRUE(ui->IsWindowOpen(online::AccountDetailsWindow));
        ASSERT_TRUE(online::IsOnlineBusy());
        if (byCancel) {
            EXPECT_EQ(online::AccountDetailsHandler(&cancel), 1);
        } else {
            clock.Advance(online::AnswerGiveUpMs - 1);
            online::AccountDetailsHandler(&tick);
            EXPECT_TRUE(ui->IsWindowOpen(online::AccountDetailsWindow));
            clock.Advance(1);
            online::AccountDetailsHandler(&tick);
        }
        EXPECT_FALSE(ui->IsWindowOpen(online::AccountDetailsWindow));
        EXPECT_FALSE(online::IsOnlineBusy());
        EXPECT_EQ(online::GetOnlineState(), online::StateLoggedIn);
    }
    tess::clock::InstallClock(nullptr);
}

// The online heroes window offers New hero for an empty slot, and Delete and OK only for a used
// one.
TEST_F(AccountWindows, TheHeroesWindowLightsTheButtonsOfTheSelectedSlot) {
    static uint32_t next = 1;
    static const online::PersistentRequests requests = {
        [](const char*, int32_t, int32_t) { return next++; },
        [](const char*, int32_t, int32_t, const void*, uint32_t) { return next++; },
        [](const char*, const char*, int32_t, int32_t) { return next++; },
        [](const char*, int32_t, int32_t, const void*, uint32_t) { return next++; },
    };
    online::SetPersistentRequests(&requests);
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Reset();
    next = 1;
    store.Begin();
    for (uint32_t request = 1; request <= 6; ++request) store.OnRead(request, nullptr, 0);
    ASSERT_TRUE(store.IsLoaded());
    online::OpenHeroStoreWindow();
    ASSERT_TRUE(GetInterfaceSystem()->IsWindowOpen(online::HeroStoreWindow));
    EXPECT_NE(State(online::HeroStoreWindow, 43), state::Disabled) << "New hero";
    EXPECT_EQ(State(online::HeroStoreWindow, 44), state::Disabled) << "Delete";
    EXPECT_EQ(State(online::HeroStoreWindow, 299), state::Disabled) << "OK";
    store.Reset();
    online::SetPersistentRequests(nullptr);
}

// The login window puts the caret where the player types next, with a remembered text
// selected, so that typing a name again replaces it; Tab moves on the same way.
TEST_F(AccountWindows, TheLoginWindowsRememberedTextIsSelectedWhereTheCaretGoes) {
    InterfaceSystem* ui = GetInterfaceSystem();
    auto type = [&](const std::string& keys) {
        for (char c : keys) ui->InterfaceInput(1, tess::window::WM_CHAR, uint8_t(c), 1);
    };
    auto tab = [&] { ui->InterfaceKeyDown(key::Tab, 0); };
    std::strcpy(online::GetAccount().playerName, "Ann");
    online::OpenLoginWindow();
    ASSERT_TRUE(ui->IsWindowOpen(online::LoginWindow));
    // A remembered name without a password: the password is next.
    type("right");
    EXPECT_EQ(Field(online::LoginWindow, 0), "Ann");
    EXPECT_EQ(Field(online::LoginWindow, 1), "right");
    // Back to the name: typing replaces it.
    tab();
    type("Bryn");
    EXPECT_EQ(Field(online::LoginWindow, 0), "Bryn");
    EXPECT_STREQ(online::GetAccount().playerName, "Bryn");
    ui->CloseWindow(online::LoginWindow);

    // Both remembered: the name takes the caret, selected.
    std::strcpy(online::GetAccount().password, "right");
    online::OpenLoginWindow();
    type("Cai");
    EXPECT_EQ(Field(online::LoginWindow, 0), "Cai");
    EXPECT_EQ(Field(online::LoginWindow, 1), "right");
    ui->CloseWindow(online::LoginWindow);
}

}  // namespace
