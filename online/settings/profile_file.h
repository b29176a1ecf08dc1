#pragma once
// The service settings file in the profile-file form: "[Section]" lines, and "key=value" lines
// that belong to the section above them. Lines before the first section (a server's status line
// and headers, should any reach the file) and lines without "=" are skipped. Section names and
// keys match without regard to case; blanks around names, keys and values are dropped, and so is
// one pair of quotes around a value; the first section and the first key of a name win.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace online {

class ProfileFile {
public:
    // The largest settings file read; a larger one is refused whole.
    static constexpr size_t MaxFileSize = 1u << 20;
    // Values are cut to this many characters, as the profile functions' 255-byte buffer does.
    static constexpr size_t MaxValueLength = 254;

    // False (and an empty object) when the text is larger than MaxFileSize.
    bool Parse(std::string_view text);
    // False when the file does not open, cannot be read or is too large.
    bool Load(std::string_view path);

    // The value, or false when the section or the key is absent.
    bool GetString(std::string_view section, std::string_view key, std::string& out) const;
    // The decimal number at the start of the value (an optional sign, then digits; saturated at
    // the 32-bit limits), 0 when absent or not a number.
    int32_t GetInt(std::string_view section, std::string_view key) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

}  // namespace online
