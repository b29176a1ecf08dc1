#pragma once
// The address of the service settings file, made from the "OrvIniFile" template of Game.ini.
//
// The template is the user's text: it is never handed to printf. Its first "%s" takes the
// player's name, its second the game id, each percent-encoded so that neither can change the
// address's path or add a query; every other character of the template, "%" sequences included,
// is copied as it stands.

#include <cstdint>
#include <string>
#include <string_view>

namespace online {

// The longest address the game forms.
inline constexpr size_t MaxServiceUrlLength = 519;

// Encodes every byte other than letters, digits and "-._~" as "%XX".
std::string PercentEncode(std::string_view text);

// Fills the template. False, with `error` set, when the template, the name or the game id holds a
// control character, or the address would be longer than MaxServiceUrlLength.
bool FillServiceUrl(std::string_view urlTemplate, std::string_view playerName,
                    std::string_view gameId, std::string& url, std::string& error);

// The host part of an address: the characters after the first "//" up to the next "/" or the end,
// without a "user@" in front and without a ":port" behind; empty when there is no "//". The port
// is the one written after the host, else 443 for an https address and 80 for any other; 0 when
// the written port is not a number from 1 to 65535.
struct UrlHost {
    std::string host;
    uint16_t port = 80;
};
UrlHost ParseUrlHost(std::string_view url);

}  // namespace online
