/*
 * Keeps a list of country codes and names read from a text file and finds the entry that fits the
 * user's locale. Load passes the file's text to LoadText, which fills fixed-size code and name
 * fields line by line. For the user's country, the territory is taken from the locale name and
 * looked up in the built-in table, and the resulting names are tried one after another against the
 * list. For example "de_DE.UTF-8" gives "DE", then "Germany" and "DEU", and the first name found
 * in the list decides the index.
 */
#include "frame/system/country_list.h"

#include <cstring>

#include "frame/settings/command_line.h"
#include "frame/system/system_info.h"
#include "frame/texts/text_lines.h"

namespace {

// The members point to string literals, so they stay valid for the whole run and are never freed.
struct Country {
    const char* code;
    const char* abbreviation;
    const char* englishName;  // Windows-1252, as the game's texts
};

// Codes must be two capital letters, the only form Territory returns. Accented letters are written
// as hexadecimal escapes. The literal for "CW" is split in two because the "a" after \xE7 is
// itself a hexadecimal digit and would be read as part of the escape.
const Country Countries[] = {
    {"AD", "AND", "Andorra"},
    {"AE", "ARE", "United Arab Emirates"},
    {"AF", "AFG", "Afghanistan"},
    {"AG", "ATG", "Antigua and Barbuda"},
    {"AI", "AIA", "Anguilla"},
    {"AL", "ALB", "Albania"},
    {"AM", "ARM", "Armenia"},
    {"AO", "AGO", "Angola"},
    {"AQ", "ATA", "Antarctica"},
    {"AR", "ARG", "Argentina"},
    {"AS", "ASM", "American Samoa"},
    {"AT", "AUT", "Austria"},
    {"AU", "AUS", "Australia"},
    {"AW", "ABW", "Aruba"},
    {"AX", "ALA", "\xC5land Islands"},
    {"AZ", "AZE", "Azerbaijan"},
    {"BA", "BIH", "Bosnia and Herzegovina"},
    {"BB", "BRB", "Barbados"},
    {"BD", "BGD", "Bangladesh"},
    {"BE", "BEL", "Belgium"},
    {"BF", "BFA", "Burkina Faso"},
    {"BG", "BGR", "Bulgaria"},
    {"BH", "BHR", "Bahrain"},
    {"BI", "BDI", "Burundi"},
    {"BJ", "BEN", "Benin"},
    {"BL", "BLM", "Saint Barth\xE9lemy"},
    {"BM", "BMU", "Bermuda"},
    {"BN", "BRN", "Brunei Darussalam"},
    {"BO", "BOL", "Bolivia"},
    {"BQ", "BES", "Bonaire, Sint Eustatius and Saba"},
    {"BR", "BRA", "Brazil"},
    {"BS", "BHS", "Bahamas"},
    {"BT", "BTN", "Bhutan"},
    {"BV", "BVT", "Bouvet Island"},
    {"BW", "BWA", "Botswana"},
    {"BY", "BLR", "Belarus"},
    {"BZ", "BLZ", "Belize"},
    {"CA", "CAN", "Canada"},
    {"CC", "CCK", "Cocos (Keeling) Islands"},
    {"CD", "COD", "Congo, The Democratic Republic of the"},
    {"CF", "CAF", "Central African Republic"},
    {"CG", "COG", "Congo"},
    {"CH", "CHE", "Switzerland"},
    {"CI", "CIV", "C\xF4te d'Ivoire"},
    {"CK", "COK", "Cook Islands"},
    {"CL", "CHL", "Chile"},
    {"CM", "CMR", "Cameroon"},
    {"CN", "CHN", "China"},
    {"CO", "COL", "Colombia"},
    {"CR", "CRI", "Costa Rica"},
    {"CU", "CUB", "Cuba"},
    {"CV", "CPV", "Cabo Verde"},
    {"CW", "CUW",
     "Cura\xE7"
     "ao"},
    {"CX", "CXR", "Christmas Island"},
    {"CY", "CYP", "Cyprus"},
    {"CZ", "CZE", "Czechia"},
    {"DE", "DEU", "Germany"},
    {"DJ", "DJI", "Djibouti"},
    {"DK", "DNK", "Denmark"},
    {"DM", "DMA", "Dominica"},
    {"DO", "DOM", "Dominican Republic"},
    {"DZ", "DZA", "Algeria"},
    {"EC", "ECU", "Ecuador"},
    {"EE", "EST", "Estonia"},
    {"EG", "EGY", "Egypt"},
    {"EH", "ESH", "Western Sahara"},
    {"ER", "ERI", "Eritrea"},
    {"ES", "ESP", "Spain"},
    {"ET", "ETH", "Ethiopia"},
    {"FI", "FIN", "Finland"},
    {"FJ", "FJI", "Fiji"},
    {"FK", "FLK", "Falkland Islands (Malvinas)"},
    {"FM", "FSM", "Micronesia, Federated States of"},
    {"FO", "FRO", "Faroe Islands"},
    {"FR", "FRA", "France"},
    {"GA", "GAB", "Gabon"},
    {"GB", "GBR", "United Kingdom"},
    {"GD", "GRD", "Grenada"},
    {"GE", "GEO", "Georgia"},
    {"GF", "GUF", "French Guiana"},
    {"GG", "GGY", "Guernsey"},
    {"GH", "GHA", "Ghana"},
    {"GI", "GIB", "Gibraltar"},
    {"GL", "GRL", "Greenland"},
    {"GM", "GMB", "Gambia"},
    {"GN", "GIN", "Guinea"},
    {"GP", "GLP", "Guadeloupe"},
    {"GQ", "GNQ", "Equatorial Guinea"},
    {"GR", "GRC", "Greece"},
    {"GS", "SGS", "South Georgia and the South Sandwich Islands"},
    {"GT", "GTM", "Guatemala"},
    {"GU", "GUM", "Guam"},
    {"GW", "GNB", "Guinea-Bissau"},
    {"GY", "GUY", "Guyana"},
    {"HK", "HKG", "Hong Kong"},
    {"HM", "HMD", "Heard Island and McDonald Islands"},
    {"HN", "HND", "Honduras"},
    {"HR", "HRV", "Croatia"},
    {"HT", "HTI", "Haiti"},
    {"HU", "HUN", "Hungary"},
    {"ID", "IDN", "Indonesia"},
    {"IE", "IRL", "Ireland"},
    {"IL", "ISR", "Israel"},
    {"IM", "IMN", "Isle of Man"},
    {"IN", "IND", "India"},
    {"IO", "IOT", "British Indian Ocean Territory"},
    {"IQ", "IRQ", "Iraq"},
    {"IR", "IRN", "Iran"},
    {"IS", "ISL", "Iceland"},
    {"IT", "ITA", "Italy"},
    {"JE", "JEY", "Jersey"},
    {"JM", "JAM", "Jamaica"},
    {"JO", "JOR", "Jordan"},
    {"JP", "JPN", "Japan"},
    {"KE", "KEN", "Kenya"},
    {"KG", "KGZ", "Kyrgyzstan"},
    {"KH", "KHM", "Cambodia"},
    {"KI", "KIR", "Kiribati"},
    {"KM", "COM", "Comoros"},
    {"KN", "KNA", "Saint Kitts and Nevis"},
    {"KP", "PRK", "North Korea"},
    {"KR", "KOR", "South Korea"},
    {"KW", "KWT", "Kuwait"},
    {"KY", "CYM", "Cayman Islands"},
    {"KZ", "KAZ", "Kazakhstan"},
    {"LA", "LAO", "Laos"},
    {"LB", "LBN", "Lebanon"},
    {"LC", "LCA", "Saint Lucia"},
    {"LI", "LIE", "Liechtenstein"},
    {"LK", "LKA", "Sri Lanka"},
    {"LR", "LBR", "Liberia"},
    {"LS", "LSO", "Lesotho"},
    {"LT", "LTU", "Lithuania"},
    {"LU", "LUX", "Luxembourg"},
    {"LV", "LVA", "Latvia"},
    {"LY", "LBY", "Libya"},
    {"MA", "MAR", "Morocco"},
    {"MC", "MCO", "Monaco"},
    {"MD", "MDA", "Moldova"},
    {"ME", "MNE", "Montenegro"},
    {"MF", "MAF", "Saint Martin (French part)"},
    {"MG", "MDG", "Madagascar"},
    {"MH", "MHL", "Marshall Islands"},
    {"MK", "MKD", "North Macedonia"},
    {"ML", "MLI", "Mali"},
    {"MM", "MMR", "Myanmar"},
    {"MN", "MNG", "Mongolia"},
    {"MO", "MAC", "Macao"},
    {"MP", "MNP", "Northern Mariana Islands"},
    {"MQ", "MTQ", "Martinique"},
    {"MR", "MRT", "Mauritania"},
    {"MS", "MSR", "Montserrat"},
    {"MT", "MLT", "Malta"},
    {"MU", "MUS", "Mauritius"},
    {"MV", "MDV", "Maldives"},
    {"MW", "MWI", "Malawi"},
    {"MX", "MEX", "Mexico"},
    {"MY", "MYS", "Malaysia"},
    {"MZ", "MOZ", "Mozambique"},
    {"NA", "NAM", "Namibia"},
    {"NC", "NCL", "New Caledonia"},
    {"NE", "NER", "Niger"},
    {"NF", "NFK", "Norfolk Island"},
    {"NG", "NGA", "Nigeria"},
    {"NI", "NIC", "Nicaragua"},
    {"NL", "NLD", "Netherlands"},
    {"NO", "NOR", "Norway"},
    {"NP", "NPL", "Nepal"},
    {"NR", "NRU", "Nauru"},
    {"NU", "NIU", "Niue"},
    {"NZ", "NZL", "New Zealand"},
    {"OM", "OMN", "Oman"},
    {"PA", "PAN", "Panama"},
    {"PE", "PER", "Peru"},
    {"PF", "PYF", "French Polynesia"},
    {"PG", "PNG", "Papua New Guinea"},
    {"PH", "PHL", "Philippines"},
    {"PK", "PAK", "Pakistan"},
    {"PL", "POL", "Poland"},
    {"PM", "SPM", "Saint Pierre and Miquelon"},
    {"PN", "PCN", "Pitcairn"},
    {"PR", "PRI", "Puerto Rico"},
    {"PS", "PSE", "Palestine, State of"},
    {"PT", "PRT", "Portugal"},
    {"PW", "PLW", "Palau"},
    {"PY", "PRY", "Paraguay"},
    {"QA", "QAT", "Qatar"},
    {"RE", "REU", "R\xE9union"},
    {"RO", "ROU", "Romania"},
    {"RS", "SRB", "Serbia"},
    {"RU", "RUS", "Russian Federation"},
    {"RW", "RWA", "Rwanda"},
    {"SA", "SAU", "Saudi Arabia"},
    {"SB", "SLB", "Solomon Islands"},
    {"SC", "SYC", "Seychelles"},
    {"SD", "SDN", "Sudan"},
    {"SE", "SWE", "Sweden"},
    {"SG", "SGP", "Singapore"},
    {"SH", "SHN", "Saint Helena, Ascension and Tristan da Cunha"},
    {"SI", "SVN", "Slovenia"},
    {"SJ", "SJM", "Svalbard and Jan Mayen"},
    {"SK", "SVK", "Slovakia"},
    {"SL", "SLE", "Sierra Leone"},
    {"SM", "SMR", "San Marino"},
    {"SN", "SEN", "Senegal"},
    {"SO", "SOM", "Somalia"},
    {"SR", "SUR", "Suriname"},
    {"SS", "SSD", "South Sudan"},
    {"ST", "STP", "Sao Tome and Principe"},
    {"SV", "SLV", "El Salvador"},
    {"SX", "SXM", "Sint Maarten (Dutch part)"},
    {"SY", "SYR", "Syria"},
    {"SZ", "SWZ", "Eswatini"},
    {"TC", "TCA", "Turks and Caicos Islands"},
    {"TD", "TCD", "Chad"},
    {"TF", "ATF", "French Southern Territories"},
    {"TG", "TGO", "Togo"},
    {"TH", "THA", "Thailand"},
    {"TJ", "TJK", "Tajikistan"},
    {"TK", "TKL", "Tokelau"},
    {"TL", "TLS", "Timor-Leste"},
    {"TM", "TKM", "Turkmenistan"},
    {"TN", "TUN", "Tunisia"},
    {"TO", "TON", "Tonga"},
    {"TR", "TUR", "T\xFCrkiye"},
    {"TT", "TTO", "Trinidad and Tobago"},
    {"TV", "TUV", "Tuvalu"},
    {"TW", "TWN", "Taiwan"},
    {"TZ", "TZA", "Tanzania"},
    {"UA", "UKR", "Ukraine"},
    {"UG", "UGA", "Uganda"},
    {"UM", "UMI", "United States Minor Outlying Islands"},
    {"US", "USA", "United States"},
    {"UY", "URY", "Uruguay"},
    {"UZ", "UZB", "Uzbekistan"},
    {"VA", "VAT", "Holy See (Vatican City State)"},
    {"VC", "VCT", "Saint Vincent and the Grenadines"},
    {"VE", "VEN", "Venezuela"},
    {"VG", "VGB", "Virgin Islands, British"},
    {"VI", "VIR", "Virgin Islands, U.S."},
    {"VN", "VNM", "Vietnam"},
    {"VU", "VUT", "Vanuatu"},
    {"WF", "WLF", "Wallis and Futuna"},
    {"WS", "WSM", "Samoa"},
    {"YE", "YEM", "Yemen"},
    {"YT", "MYT", "Mayotte"},
    {"ZA", "ZAF", "South Africa"},
    {"ZM", "ZMB", "Zambia"},
    {"ZW", "ZWE", "Zimbabwe"},
};

// Copies as much as fits and always ends the text with a zero. The size must be at least 1, since
// size - 1 would wrap around for 0. With size 3, "DEU" becomes "DE".
void CopyText(char* dest, size_t size, std::string_view text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (n > 0) std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// The territory of a locale name "ll_TT.codeset@modifier", or "".
std::string Territory(const char* locale) {
    if (locale == nullptr) return {};
    std::string_view name(locale);
    size_t underscore = name.find('_');
    // Two characters must follow the underscore: in "de_DE" it is at 2 and 2 + 3 equals the length
    // 5, which passes, while "de_D" fails. Names such as "C" have no underscore at all.
    if (underscore == std::string_view::npos || underscore + 3 > name.size()) return {};
    std::string_view t = name.substr(underscore + 1, 2);
    // The territory must end the name or be followed by a codeset or modifier, so "sr_RS@latin" is
    // accepted and "en_USA" is not.
    if (underscore + 3 < name.size() && name[underscore + 3] != '.' && name[underscore + 3] != '@')
        return {};
    std::string territory;
    for (char c : t) {
        // Lower-case letters and digits are refused rather than converted, so "de_de" yields no
        // territory.
        if (c < 'A' || c > 'Z') return {};
        territory += c;
    }
    return territory;
}

}  // namespace

void CountryList::Load() {
    TextLines file;
    // The file name is appended directly, so the folder text has to end with its separator. When
    // the file does not load, the list stays as it was.
    if (!file.Load(GetLanguageFolder() + "Countries.cfg")) return;
    LoadText(file.Text());
}

// Entries are added after those already present, because count_ is not reset here; a second call
// extends the list.
void CountryList::LoadText(std::string_view text) {
    TextLines file;
    file.LoadText(text);
    std::string line;
    while (file.ReadLine(line)) {
        // The arrays have a fixed number of places, so lines beyond MaxEntries are ignored.
        if (count_ >= MaxEntries) break;
        // One slash at the very start is enough to mark a comment line; a slash after a blank is
        // not.
        if (!line.empty() && line[0] == '/') continue;
        // Lines that are empty or hold only blanks take no place in the list. A tab counts as text
        // here.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        std::string_view view(line);
        // Text after a zero byte is dropped, since the stored fields are zero-terminated texts.
        size_t nul = view.find('\0');
        if (nul != std::string_view::npos) view = view.substr(0, nul);
        // The layout goes by position: two characters of code, one separator of any kind, then the
        // name. "DE Germany" and "DE=Germany" give the same entry.
        CopyText(codes_[count_].data(), codes_[count_].size(), view.substr(0, 2));
        // A line of three characters or fewer still becomes an entry, with an empty name. The size
        // test keeps substr from being called with a start beyond the end, which would throw.
        CopyText(names_[count_].data(), names_[count_].size(),
                 view.size() > 3 ? view.substr(3) : std::string_view());
        ++count_;
    }
}

// The pointer refers to the list's own storage, so it must not outlive the list. An index outside
// the loaded entries gives null.
const char* CountryList::GetName(int index) const {
    return index >= 0 && index < count_ ? names_[index].data() : nullptr;
}

const char* CountryList::GetCode(int index) const {
    return index >= 0 && index < count_ ? codes_[index].data() : nullptr;
}

// An unknown code gives null, so callers must test the result before using it as a text.
const char* CountryList::FindNameByCode(std::string_view code) const {
    int index = FindIndexByCode(code);
    return index < 0 ? nullptr : names_[index].data();
}

int CountryList::FindIndexByCode(std::string_view code) const {
    for (int i = 0; i < count_; ++i) {
        // The comparison is exact, so "de" does not find "DE". If a code occurs twice, the first
        // entry is returned.
        if (code == codes_[i].data()) return i;
    }
    return -1;
}

int CountryList::FindIndexByName(std::string_view name) const {
    for (int i = 0; i < count_; ++i) {
        // Names are compared byte by byte, so case matters and an accented name matches only when
        // both sides use the same encoding.
        if (name == names_[i].data()) return i;
    }
    return -1;
}

LocaleCountryNames GetUserLocaleCountryNames() {
    LocaleCountryNames names;
    tess::system::SystemFacts& facts = GetSystemFacts();
    const std::string localeName = facts.LocaleName();
    std::string territory = Territory(localeName.c_str());
    // Without a territory, as for the locale "C", all names are returned in their initial state
    // and the locale's own country name is not asked for.
    if (territory.empty()) return names;
    for (const Country& c : Countries) {
        // A territory missing from the table leaves the English name and the abbreviation unset,
        // but the locale's own name is still looked up below.
        if (territory == c.code) {
            names.english = c.englishName;
            names.abbreviated = c.abbreviation;
            break;
        }
    }
    // The locale's own name of its country, where the locale is installed.
    names.localised = facts.LocaleCountryName(localeName);
    // One lookup serves both fields, so for names built here the native text repeats the localised
    // one.
    names.native = names.localised;
    return names;
}

int FindUserCountry(const CountryList& list, const LocaleCountryNames& names) {
    // The order is the priority: the English name comes first, the abbreviation only after the
    // localised name. Pointers are used so that the loop copies no strings.
    for (const std::string* name :
         {&names.english, &names.localised, &names.abbreviated, &names.native}) {
        // An empty name is skipped because it would match a list entry that was stored without a
        // name.
        if (name->empty()) continue;
        // At most 255 characters are compared, so a longer name can match only an entry equal to
        // its first 255.
        int index = list.FindIndexByName(name->substr(0, 255));
        if (index >= 0) return index;
    }
    return -1;
}

// Reads the locale afresh on each call. The other overload takes given names, so it can be used
// without depending on the system's locale.
int FindUserCountry(const CountryList& list) {
    return FindUserCountry(list, GetUserLocaleCountryNames());
}
