// Any bytes as the language folder's "Spells.txt": the spell book's texts load, each cut to its
// field, the descriptions wrapped into their four lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/frame_state.h"
#include "heroes/spells/spell_book_texts.h"
#include "tests/fuzz_folder.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = fuzzfolder::Make("tess-fuzz-spells");
        std::filesystem::create_directories(std::filesystem::path(f) / "English");
        // The language folder is looked up by its full path: the working folder stays.
        GetFrameState().commandLine.languageFolder = f + "/English/";
        return f;
    }();
    return folder;
}

void Check(const std::string& text, size_t field) {
    if (text.size() > field - 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(std::filesystem::path(Folder()) / "English" / "Spells.txt",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LoadSpellTexts();
    const SpellTexts& t = GetSpellTexts();
    for (const std::string& s : t.plural) Check(s, SpellSchoolNameSize);
    for (const std::string& s : t.singular) Check(s, SpellSchoolNameSize);
    for (const SpellText& spell : t.spells) {
        Check(spell.name, SpellTextFieldSize);
        for (const std::string& line : spell.lines) Check(line, SpellTextFieldSize);
    }
    for (const std::string& s : t.options) Check(s, SpellOptionTextSize);
    Check(t.costFormat, SpellFormatSize);
    Check(t.successFormat, SpellFormatSize);
    Check(t.keyFormat, SpellFormatSize);
    return 0;
}
