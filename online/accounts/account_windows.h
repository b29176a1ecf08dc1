#pragma once
// The account windows: the new account window (interface window 334, from the login window)
// creates an account on the service and logs it in; the account details window (window 15, from
// the lobby list screen) shows the logged-in player's account and sends changes. Both take the
// country from the language folder's country list through the country choice.
//
// The password is written to the options file only when the player ticked "remember" in the
// login window; creating an account does not tick it for the player. The details window shows
// the password only when it is remembered: otherwise the player types it again to send changes.

#include <array>
#include <cstdint>
#include <string>

struct InterfaceEvent;

namespace online {

inline constexpr int32_t NewAccountWindow = 334;
inline constexpr int32_t AccountDetailsWindow = 15;
inline constexpr const char* DefaultCountryCode = "US";

// The account requests the windows make. The real library's by default; tests put their own in.
// Null puts the real set back.
struct AccountRequests {
    bool (*createUser)(const char* version, const char* name, const char* password,
                       const char* field3, const char* field4, const char* field5,
                       const char* country);
    bool (*modifyUser)(const char* password, const char* field3, const char* field4,
                       const char* field5, const char* country);
    bool (*requestPlayerInfo)(const char* name);
};
const AccountRequests& GetAccountRequests();
void SetAccountRequests(const AccountRequests* requests);

// Window 334.
void OpenNewAccountWindow();
int32_t NewAccountHandler(InterfaceEvent* event);
void ShowNewAccountFields(bool init);
void RefreshNewAccountButtons();
void CloseNewAccountWindow();
void OnNewAccountCountry(const char* code);
bool CreateAccount();
// The same with the six texts (name, password, password again, three further fields) and the
// country code given.
inline constexpr int AccountFieldCount = 6;
bool CreateAccountWith(const std::array<std::string, AccountFieldCount>& fields,
                       const std::string& country);
// The login that follows an account the service accepted.
bool LoginNewAccount();

// Window 15.
void OpenAccountDetails();
int32_t AccountDetailsHandler(InterfaceEvent* event);
void ShowAccountDetails(bool init);
void RefreshAccountDetailsButtons();
void CloseAccountDetails();
// The player information of the account (the player-information answer in the reading state).
void OnAccountDetails(const char* value, const char* field3, const char* field4, const char* field5,
                      const char* country);
void OnAccountDetailsCountry(const char* code);
bool SendAccountChanges();

// The country code each window holds (tests).
const std::string& GetNewAccountCountry();
const std::string& GetAccountDetailsCountry();

}  // namespace online
