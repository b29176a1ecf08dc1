// Writes the texts of the campaign's resign dialog, "English\Resign.cfg", into the install
// folder. (The campaign's provinces, texts and battles come with the sample scenarios.)
//
// Usage: make_campaign_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts the bytes in a ".part" file beside the target and renames it only once the stream reports
// no error, so a write that fails there leaves an existing target untouched.
bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, the stream fails to
    // open and the check after the write returns false.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // The stream's block has ended, so the file is flushed and closed before it takes the target's
    // name.
    fs::rename(temp, path, ec);
    return !ec;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The reward units' own names, for 1 to 5 provinces left.
const char* const UnitNames[6] = {"", "Ember", "Cinder", "Brannoc", "Isolde", "Corvin"};

// What taking the victory with n provinces left gives the hero, as the dialog tells it.
std::string RewardText(int n) {
    static const char* const Units[6] = {"",
                                         "the elder dragon",
                                         "the young dragon",
                                         "the Mountain Marshal",
                                         "the Isle Warden",
                                         "the Vale Captain"};
    // Indexed by n. Entries 0 to 5 are not read, since those counts return earlier; a 0 at 6 to 9
    // and at 11 selects the crown text at the end. So n = 12 offers 400 points and n = 11 the
    // crown.
    static const int Points[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 600, 0, 400, 300, 200, 100};
    if (n == 0) return " Your reward: the Crown of the Isle.";
    if (n <= 5)
        return std::string(" Take the victory now, and ") + UnitNames[n] + ", " + Units[n] +
               ", joins you.";
    // Must come before the lookup below, because the table ends at index 15.
    if (n > 15) return " You may take the victory now.";
    if (Points[n] > 0)
        return " Take the victory now for " + std::to_string(Points[n]) + " campaign points.";
    return " Take the victory now for the Crown of the Isle.";
}

// Builds the file as one string: the fixed records, then eight lines for each count from 0 to 20,
// namely a text, two options and five names.
std::string ResignTexts() {
    std::string out =
        "/ The resign dialog: its title, the texts by the number of provinces that remain, and "
        "the texts of a campaign already rewarded.\n"
        "[RESIGN_TITLE] The end of the campaign\n"
        "[RESIGN_CONGR] The island is yours!\n"
        "[RESIGN_CH_Text] This campaign has rewarded your hero already.\n"
        "[RESIGN_CH_Opt0] Fight on\n"
        "[RESIGN_CH_Opt1] Take the island\n";
    char key[64];
    for (int n = 0; n <= 20; ++n) {
        // The count is padded to two digits, so 7 gives "[RESIGN_07_Text] " with the blank that
        // parts key from text.
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Text] ", n);
        out += key;
        out += n == 0 ? "No province stands against you any more."
                      : "Only " + std::to_string(n) + " provinces still stand against you.";
        out += RewardText(n);
        out += "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt0] ", n);
        out += key + std::string(n == 0 ? "Rest" : "Fight on for every province") + "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt1] ", n);
        out +=
            key + std::string(n == 0 ? "Start the campaign anew" : "Take the victory now") + "\n";
        for (int k = 0; k < 5; ++k) {
            std::snprintf(key, sizeof key, "[RESIGN_%02d_Nam%d] ", n, k);
            static const char* const Levels[5] = {"", " II", " III", " IV", " V"};
            // Counts 1 to 5 repeat the unit's name for all five k. Only count 0 uses the levels,
            // from "Crown of the Isle" to "Crown of the Isle V"; from 6 on the suffix stays empty.
            const std::string name =
                n >= 1 && n <= 5 ? std::string(UnitNames[n])
                                 : std::string("Crown of the Isle") + Levels[n == 0 ? k : 0];
            out += key + name + "\n";
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_campaign_sample <install folder>\n");
        return 2;
    }
    const fs::path install(argv[1]);
    if (!Write(install / "English" / "Resign.cfg", Bytes(ResignTexts()))) {
        std::fprintf(stderr, "make_campaign_sample: cannot write Resign.cfg\n");
        return 1;
    }
    return 0;
}
