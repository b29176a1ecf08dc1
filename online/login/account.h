#pragma once
// The account record: the player's name and password and the values the service hands out
// during the login; and the online options file "RavelnetOptions.dat" of the user folder, in
// which the name and, when the player asks for it, the password survive from one run to the
// next.
//
// The file is 129 bytes, scrambled as one block with the options key, a setting of the
// installation (Game.ini, section "Ravelnet", key "OptionsKey": 18 letters and digits). The
// scrambling only keeps the text from being read at a glance; what protects the password is that
// it is written only when the player ticks the box and that the file is private to the user.
// Without a usable key no password is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace online {

inline constexpr size_t AccountTextCapacity = 64;
inline constexpr size_t OptionsFileSize = 129;
inline constexpr size_t OptionsKeyLength = 18;
inline constexpr const char* OptionsFileName = "RavelnetOptions.dat";

struct AccountRecord {
    char playerName[AccountTextCapacity] = {};
    char password[AccountTextCapacity] = {};
    uint8_t rememberPassword = 0;
    char waitModuleHost[128] = {};
    uint16_t waitModulePort = 0;
    uint32_t productLobby[3] = {};
    char chatUserName[128] = {};
};
AccountRecord& GetAccount();

const char* GetPlayerName();
void SetPlayerName(const char* name);
const char* GetPassword();
void SetPassword(const char* password);
void SetRememberPassword(bool remember);
void SetWaitModule(const char* host, uint16_t port);
uint16_t GetWaitModulePort();
void GetProductLobby(uint32_t& first, uint32_t& second, uint32_t& ranking);
void SetProductLobby(uint32_t first, uint32_t second, uint32_t ranking);
const char* GetChatUserName();
void SetChatUserName(const char* name);

// The key read from Game.ini; empty when it is missing or not 18 letters and digits.
std::string OnlineOptionsKey();

// The 129-byte block of the file and back. Decoding takes the first 129 bytes of what it is
// given (false when there are fewer) and terminates both texts.
void EncodeOnlineOptions(const AccountRecord& account, std::string_view key,
                         uint8_t (&block)[OptionsFileSize]);
bool DecodeOnlineOptions(const uint8_t* data, size_t size, std::string_view key,
                         AccountRecord& account);

// The file of the user folder: a missing or short file changes nothing; writing replaces the file
// atomically and leaves it readable by the user only.
void ReadOnlineOptions();
bool WriteOnlineOptions();
// The same with a path of the caller's (tests).
void ReadOnlineOptionsFrom(const std::string& path, std::string_view key);
bool WriteOnlineOptionsTo(const std::string& path, std::string_view key);

}  // namespace online
