#pragma once
// The online service's settings: where the settings file is fetched from (Game.ini, section
// "Ravelnet"), the downloaded file kept in the user folder, and the router and chat servers read
// from it. The login and the account creation fetch the file before every connection.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/http/http_download.h"

namespace online {

// The servers the connection steps use. Until the first download they hold the built-in
// defaults; every download that succeeds replaces all four, with an empty text or 0 where the
// file lacks a key.
struct ServerSettings {
    std::string routerHost;  // at most 127 characters
    std::string chatHost;    // at most 127 characters
    uint32_t routerPort = 0;
    uint32_t chatPort = 0;
};
inline constexpr const char* DefaultRouterHost = "127.0.0.1";
inline constexpr const char* DefaultChatHost = "127.0.0.1";
inline constexpr uint32_t DefaultRouterPort = 40000;
inline constexpr uint32_t DefaultChatPort = 6667;
inline constexpr size_t MaxServerHostLength = 127;
inline constexpr uint32_t SettingsDownloadTimeoutMs = 10000;

ServerSettings& GetServerSettings();
// Back to the built-in defaults.
void ResetServerSettings();

// The value of a key of the local settings file (its name from Game.ini "OrvIniLocal", in the
// user folder), at most 254 characters; false (and an empty text) when the file, the key or the
// value is missing.
bool ReadServiceIniString(std::string_view section, std::string_view key, std::string& out);
// The number at the start of the value, 0 when missing or not a number; always true.
bool ReadServiceIniInt(std::string_view section, std::string_view key, int32_t& out);

// The online message numbers of a failed fetch.
inline constexpr uint16_t MessageDownloadStartFailed = 24;
inline constexpr uint16_t MessageDownloadFailed = 25;

struct ServiceSettingsOutcome {
    bool ok = false;
    uint16_t messageNumber = 0;  // the online message to show when not ok
    std::string reason;          // what went wrong, in a few English words
};

// Fetches the settings file for a player and a game id, replaces the local copy with it
// atomically and reads the servers from it. A fetch that fails in any way (no address, an address
// that cannot be formed, no answer, a time-out, an error status, a body that is too large, a copy
// that cannot be written) keeps the previous copy and the previous servers, writes the reason to
// the standard error stream and returns it.
ServiceSettingsOutcome ReadOnlineServiceSettings(std::string_view playerName,
                                                 std::string_view gameId);

// The download function (platform::http::DownloadFile unless a test gives another); null puts
// the real one back.
using ServiceDownloadFunction =
    platform::http::DownloadResult (*)(const platform::http::DownloadRequest& request);
void SetServiceDownloadFunction(ServiceDownloadFunction function);

}  // namespace online
