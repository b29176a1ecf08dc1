/*
 * Fetches the service's settings file and keeps the resulting servers in one object shared by the
 * whole program. A fetch takes the address template and the local file name from Game.ini, fills
 * in the address, downloads, parses, writes the local copy and only then changes the servers. The
 * single-key readers do not use that object: they load and parse the local copy again at each
 * call.
 */
#include "online/settings/service_settings.h"

#include <cstdio>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/user_folders.h"
#include "online/settings/profile_file.h"
#include "online/settings/service_url.h"
#include "platform/files/files.h"

namespace online {
namespace {

ServerSettings MakeDefaults() {
    return {DefaultRouterHost, DefaultChatHost, DefaultRouterPort, DefaultChatPort};
}

ServiceDownloadFunction& DownloadFunction() {
    static ServiceDownloadFunction function = platform::http::DownloadFile;
    return function;
}

// A missing Game.ini gives the same empty text as a missing key, so callers test only for
// emptiness.
std::string GameIniValue(const char* key) {
    const IniFile* ini = GetGameIni();
    if (!ini) return {};
    return std::string(ini->GetString("Ravelnet", key, "").View());
}

// The local copy's name comes from a file the user may edit: it names a file of the user folder
// and nothing else.
bool IsPlainFileName(std::string_view name) {
    // The two dot names are directories, and a separator or colon could lead elsewhere: "a/b.ini"
    // is refused, "b.ini" passes. The unsigned cast below matters where char is signed: bytes from
    // 0x80 up would otherwise be negative and be refused as control characters.
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

// The local copy's path, or "" when Game.ini names none that may be used.
std::string LocalCopyPath() {
    const std::string name = GameIniValue("OrvIniLocal");
    if (!IsPlainFileName(name)) return {};
    return FindGameFile(name, FolderUserRoot, true);
}

bool LoadLocalCopy(ProfileFile& file) {
    const std::string path = LocalCopyPath();
    return !path.empty() && file.Load(path);
}

// Out-of-range numbers become 0, the same as a missing key: 70000 and -1 both give 0, 6667 stays.
uint32_t PortValue(int32_t value) {
    return value >= 0 && value <= 65535 ? static_cast<uint32_t>(value) : 0;
}

// The reason is short enough for the status line; the log gets the details as well.
ServiceSettingsOutcome Fail(uint16_t message, std::string reason, const std::string& detail = {}) {
    // Printed before the return, because the return moves `reason` away. The detail goes to the
    // log only.
    std::fprintf(stderr, "online settings: %s%s%s\n", reason.c_str(), detail.empty() ? "" : ": ",
                 detail.c_str());
    return {false, message, std::move(reason)};
}

}  // namespace

ServerSettings& GetServerSettings() {
    static ServerSettings settings = MakeDefaults();
    return settings;
}

void ResetServerSettings() {
    // Assigns into the existing object, so references handed out earlier stay valid and see the
    // defaults.
    GetServerSettings() = MakeDefaults();
}

bool ReadServiceIniString(std::string_view section, std::string_view key, std::string& out) {
    out.clear();
    ProfileFile file;
    if (!LoadLocalCopy(file)) return false;
    return file.GetString(section, key, out) && !out.empty();
}

bool ReadServiceIniInt(std::string_view section, std::string_view key, int32_t& out) {
    ProfileFile file;
    out = LoadLocalCopy(file) ? file.GetInt(section, key) : 0;
    return true;
}

void SetServiceDownloadFunction(ServiceDownloadFunction function) {
    DownloadFunction() = function ? function : platform::http::DownloadFile;
}

ServiceSettingsOutcome ReadOnlineServiceSettings(std::string_view playerName,
                                                 std::string_view gameId) {
    const std::string urlTemplate = GameIniValue("OrvIniFile");
    if (urlTemplate.empty()) return Fail(MessageDownloadFailed, "No settings address in Game.ini");
    std::string url, error;
    if (!FillServiceUrl(urlTemplate, playerName, gameId, url, error))
        return Fail(MessageDownloadFailed, error);
    // Settled before the download, so that an unusable file name fails without any network
    // traffic.
    const std::string path = LocalCopyPath();
    if (path.empty())
        return Fail(MessageDownloadStartFailed, "No usable settings file name in Game.ini");

    platform::http::DownloadRequest request;
    request.url = url;
    request.timeoutMs = SettingsDownloadTimeoutMs;
    // The parser's own limit; the check of Parse below still catches a larger body from a download
    // function that ignores this field.
    request.maxBytes = ProfileFile::MaxFileSize;
    const platform::http::DownloadResult download = DownloadFunction()(request);
    if (download.status != platform::http::DownloadStatus::Done)
        return Fail(MessageDownloadFailed, "Settings download failed: " + download.error,
                    url + ": " + download.detail);

    ProfileFile file;
    if (!file.Parse(download.body))
        return Fail(MessageDownloadFailed, "Settings download failed: file too large");
    // Parsing comes before this write, so a refused body does not replace the local copy, and the
    // servers change only after it, so a failed write leaves them as they were.
    if (!tess::files::WriteFileAtomically(path, download.body.data(), download.body.size()))
        return Fail(MessageDownloadFailed, "The settings file could not be written");

    ServerSettings& servers = GetServerSettings();
    std::string text;
    // The result may be ignored: GetString empties `text` first, so a missing key gives an empty
    // host and not the text of the key read before.
    file.GetString("Servers", "RouterIP0", text);
    servers.routerHost = text.substr(0, MaxServerHostLength);
    file.GetString("Servers", "IRCIP0", text);
    servers.chatHost = text.substr(0, MaxServerHostLength);
    servers.routerPort = PortValue(file.GetInt("Servers", "RouterPort0"));
    servers.chatPort = PortValue(file.GetInt("Servers", "IRCPort0"));
    return {true, 0, {}};
}

}  // namespace online
