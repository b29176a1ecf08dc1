// Feeds bytes to the text readers: as a keyed text file, as the string table's "GAME.TXT" and as
// an ini file. None of them may crash, hang or read out of bounds on any input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/string_table.h"
#include "platform/files/files.h"
#include "tests/fuzz_folder.h"

namespace {

std::string& Folder() {
    static std::string folder = [] {
        std::string made = fuzzfolder::Make("tessfuzztexts");
        if (::chdir(made.c_str()) != 0) std::abort();
        tess::files::CreateFolder("English");
        return made;
    }();
    return folder;
}

void KeyedText(std::string_view text) {
    KeyedTextFile file;
    file.LoadText(text);
    uint16_t count = 0;
    std::string out;
    for (const char* key : {"[ARMIES]", "[", "[A]", ""}) {
        if (CfgCountSection(file, key, count)) {
            for (uint16_t i = 0; i < count && CfgReadDataLine(file, out); ++i) {
            }
        }
        CfgGetText(file, key, out, 1);
        CfgGetText(file, key, out, 32);
    }
    file.Rewind();
    while (CfgReadDataLine(file, out)) {
    }
}

// A plain write: the atomic replacement's flush to the disk would slow the fuzzer to a crawl.
void Put(const char* path, const uint8_t* data, size_t size) {
    tess::files::File file;
    if (file.Open(path, "w")) file.Write(data, size);
}

void StringTable(const uint8_t* data, size_t size) {
    Put("English\\GAME.TXT", data, size);
    if (LoadStringTable()) {
        char buffer[8];
        for (int32_t id = -1; id < 50; ++id) {
            GetString(id, nullptr, 0);
            GetString(id, buffer, sizeof buffer);
        }
    }
    FreeStringTable();
}

void Ini(const uint8_t* data, size_t size) {
    Put("Fuzz.ini", data, size);
    for (bool ignoreCase : {true, false}) {
        IniFile ini;
        if (!ini.Parse(Folder() + "/Fuzz.ini", false, false, ignoreCase, false)) return;
        ini.GetString("A", "b", "c");
        ini.GetInt("", "", "1");
        ini.SetString("a", "B", "d");
        ini.SetString("New", "k", "v");
        ini.GetString("New", "k", "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    KeyedText(text);
    StringTable(data, size);
    Ini(data, size);
    return 0;
}
