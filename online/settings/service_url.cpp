/*
 * Builds the settings address from a template and, separately, takes the host and port out of an
 * address. Filling checks the inputs for control characters, percent-encodes the player name and
 * game id, puts them in and checks the length last. Both jobs are plain text work and open no
 * connection.
 */
#include "online/settings/service_url.h"

#include <strings.h>

namespace online {
namespace {

bool HasControlCharacter(std::string_view text) {
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

}  // namespace

// Works byte by byte, so a UTF-8 letter becomes several escapes, and a space gives "%20". The
// value must be unsigned here: a negative char would index outside `Hex`.
std::string PercentEncode(std::string_view text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.' || u == '_' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[u >> 4];
            out += Hex[u & 15];
        }
    }
    return out;
}

bool FillServiceUrl(std::string_view urlTemplate, std::string_view playerName,
                    std::string_view gameId, std::string& url, std::string& error) {
    url.clear();
    if (HasControlCharacter(urlTemplate)) {
        error = "The settings address holds a control character";
        return false;
    }
    if (HasControlCharacter(playerName) || HasControlCharacter(gameId)) {
        error = "The player name holds a control character";
        return false;
    }
    const std::string fillers[2] = {PercentEncode(playerName), PercentEncode(gameId)};
    int filled = 0;
    // Scans the template and not the result, so inserted text is not searched for "%s". The first
    // "%s" takes the name, the second the game id, and a further one is copied as it stands:
    // "?n=%s&g=%s" with "a b" and "VTQ2" gives "?n=a%20b&g=VTQ2".
    for (size_t i = 0; i < urlTemplate.size(); ++i) {
        if (filled < 2 && urlTemplate[i] == '%' && i + 1 < urlTemplate.size() &&
            urlTemplate[i + 1] == 's') {
            url += fillers[filled++];
            ++i;
            continue;
        }
        url += urlTemplate[i];
    }
    // Measured after filling, since encoding can triple the length of a value.
    if (url.size() > MaxServiceUrlLength) {
        url.clear();
        error = "The settings address is too long";
        return false;
    }
    return true;
}

UrlHost ParseUrlHost(std::string_view url) {
    UrlHost result;
    // Set first, so that a port written in the address replaces it.
    if (url.size() >= 6 && strncasecmp(url.data(), "https:", 6) == 0) result.port = 443;
    const size_t slashes = url.find("//");
    if (slashes == std::string_view::npos) return result;
    std::string_view rest = url.substr(slashes + 2);
    rest = rest.substr(0, rest.find('/'));
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest = rest.substr(at + 1);
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = rest.substr(colon + 1);
        uint32_t port = 0;
        // More than five digits are already invalid, so a wrapped `port` is not used. "8080" gives
        // 8080; "70000", "80a" and an empty port give 0, with the host still returned.
        bool valid = !digits.empty() && digits.size() <= 5;
        for (char c : digits) {
            if (c < '0' || c > '9')
                valid = false;
            else
                port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        result.port = valid && port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
        rest = rest.substr(0, colon);
    }
    result.host = std::string(rest);
    return result;
}

}  // namespace online
