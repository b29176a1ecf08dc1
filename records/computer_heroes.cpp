/*
 * Reads, writes and resets the settings of the computer heroes, which live inside the shared game
 * setup record. Reading and writing use the same fixed field order, so a change to one needs the
 * same change in the other.
 */
#include "records/computer_heroes.h"

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/game_setup_record.h"

bool IsSafePersonalityFileName(std::string_view name) {
    constexpr std::string_view Extension = ".ai";
    // The name needs something before the extension and must be shorter than its field: ".ai"
    // alone fails here.
    if (name.size() <= Extension.size() || name.size() >= PersonalityFileFieldSize) return false;
    const std::string_view end = name.substr(name.size() - Extension.size());
    // Setting bit 0x20 lowers ASCII capitals, so ".AI" passes too.
    const bool ai = end[0] == '.' && (end[1] | 0x20) == 'a' && (end[2] | 0x20) == 'i';
    return ai && tess::files::IsSafeFileName(name);
}

bool ReadComputerHeroSettings(tess::bytes::ByteReader& r, ComputerHeroSettings& out) {
    ComputerHeroSettings v;
    v.race = r.I16("race");
    v.heroClass = r.I16("heroClass");
    v.profession = r.I16("profession");
    v.level = r.I16("level");
    v.spare = r.I16("spare");
    v.personalityFile = r.Text(PersonalityFileFieldSize, "personalityFile");
    // A refused name is emptied but does not fail the read; only a reader error does, and then out
    // stays untouched.
    if (!IsSafePersonalityFileName(v.personalityFile)) v.personalityFile.clear();
    if (!r.Ok()) return false;
    out = std::move(v);
    return true;
}

void WriteComputerHeroSettings(tess::bytes::ByteWriter& w, const ComputerHeroSettings& in) {
    w.I16(in.race);
    w.I16(in.heroClass);
    w.I16(in.profession);
    w.I16(in.level);
    w.I16(in.spare);
    w.Text(in.personalityFile, PersonalityFileFieldSize);
}

ComputerHeroSlots& GetComputerHeroSettings() {
    return GetGameSetupRecord().computerHeroes;
}

void ResetComputerHeroSettings() {
    for (ComputerHeroSettings& s : GetComputerHeroSettings()) {
        s = ComputerHeroSettings{};
        s.spare = 0;
    }
}
