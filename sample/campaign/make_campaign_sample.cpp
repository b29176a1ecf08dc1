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

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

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
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Text] ", n);
        out += key;
        out += n == 0 ? "No province stands against you any more."
                      : "Only " + std::to_string(n) +
                            " provinces still stand against you. You may take the victory now.";
        out += "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt0] ", n);
        out += key + std::string(n == 0 ? "Rest" : "Fight on for every province") + "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt1] ", n);
        out +=
            key + std::string(n == 0 ? "Start the campaign anew" : "Take the victory now") + "\n";
        for (int k = 0; k < 5; ++k) {
            std::snprintf(key, sizeof key, "[RESIGN_%02d_Nam%d] ", n, k);
            out += key + std::string("Crown of the Isle ") + std::to_string(k + 1) + "\n";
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
