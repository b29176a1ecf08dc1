// The country list of the online screens: a two-letter code and a display name per country,
// read from the language folder's "Countries.cfg", and the user's own country from the locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CountryList {
public:
    static constexpr int MaxEntries = 300;
    static constexpr size_t MaxNameChars = 63;

    CountryList() = default;
    virtual ~CountryList() = default;

    // Appends the entries of "<language folder>Countries.cfg": one country per line, the first two
    // characters the code, the third a separator and the rest the name. Lines beginning with "/"
    // and lines of spaces are skipped; entries beyond the 300th are ignored and names cut to 63
    // characters. Nothing happens when the file does not open.
    void Load();
    // The same for the lines of a text held in memory.
    void LoadText(std::string_view text);

    int Count() const { return count_; }
    // Null outside 0 .. count - 1.
    const char* GetName(int index) const;
    const char* GetCode(int index) const;
    // The first entry whose code or name equals the text exactly (case-sensitive).
    const char* FindNameByCode(std::string_view code) const;
    int FindIndexByCode(std::string_view code) const;
    int FindIndexByName(std::string_view name) const;

private:
    int16_t count_ = 0;
    std::array<std::array<char, 3>, MaxEntries> codes_{};
    std::array<std::array<char, MaxNameChars + 1>, MaxEntries> names_{};
};

// The four country names of the user's locale, in the order they are tried.
struct LocaleCountryNames {
    std::string english;      // e.g. "United Kingdom"
    std::string localised;    // in the language of the locale
    std::string abbreviated;  // three letters, e.g. "GBR"
    std::string native;       // in the country's own language
};

// The names for the territory of the user's locale (from the system facts): the
// English name and abbreviation from the table of countries; the localised and native names from
// the locale's own data where it is installed. All empty for the "C" locale.
LocaleCountryNames GetUserLocaleCountryNames();
// The index of the first of the four names found in the list, or -1.
int FindUserCountry(const CountryList& list, const LocaleCountryNames& names);
int FindUserCountry(const CountryList& list);
