/*
 * Packs one computer hero's settings into bytes and back, and keeps the single array of them that
 * the set-up shares. Reader and writer must take the fields in the same order and widths, or every
 * later field shifts.
 */
#include "frontend/setup/computer_heroes.h"

#include "platform/bytes/bytes.h"

bool ReadComputerHeroSettings(tess::bytes::ByteReader& r, ComputerHeroSettings& out) {
    // Everything is read into a local record first, so a failed read leaves `out` as it was.
    ComputerHeroSettings v;
    v.race = r.I16("race");
    v.heroClass = r.I16("heroClass");
    v.profession = r.I16("profession");
    v.level = r.I16("level");
    v.spare = r.I16("spare");
    v.personalityFile = r.Text(PersonalityFileFieldSize, "personalityFile");
    if (v.personalityFile.size() >= PersonalityFileFieldSize)
        v.personalityFile.resize(PersonalityFileFieldSize - 1);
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
    static ComputerHeroSlots slots;
    return slots;
}

void ResetComputerHeroSettings() {
    for (ComputerHeroSettings& s : GetComputerHeroSettings()) {
        s = ComputerHeroSettings{};
        s.spare = 0;
    }
}
