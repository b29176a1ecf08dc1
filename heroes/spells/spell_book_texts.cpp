/*
 * Keeps the spell book's texts in one table, g_texts, which starts with built-in English names and
 * is overwritten by LoadSpellTexts. Each loaded text passes through Lookup, which cuts it to its
 * field; descriptions are also wrapped into four lines by measured width. GetSpellName and
 * GetSpellSchoolName hand out pointers into the table, so these last only until the texts are
 * loaded or reset again.
 */
#include "heroes/spells/spell_book_texts.h"

#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/spells/spell_tables.h"

namespace {

// Indexed by the number SpellSchool returns, so the order must match it.
const char* const SchoolNames[11] = {"Common", "Healing", "Necromancy", "Pyromancy",
                                     "Nature", "Alchemy", "Summoning",  "Illusion",
                                     "Rune",   "Ice",     "Chaos"};

// Indexed by spell number, the same number that the casting code switches on; an entry moved here
// would put a wrong name on a spell.
const char* const SpellNames[103] = {
    "Shield",
    "Silver Arrow",
    "Heroism",
    "Heal Self",
    "Cure",
    "Blessing",
    "White Ward",
    "Heal Group",
    "Invigorate",
    "Sunshine",
    "Major Healing",
    "Life Ward",
    "Resurrection",
    "Raise Skeleton",
    "Raise Zombie",
    "Poison Cloud",
    "Black Portal",
    "Raise Wight",
    "Vampirism",
    "Darkstorm",
    "Call the Dead",
    "Ring of Ice",
    "Raise Champion",
    "Hand of Flame",
    "Soul Flame",
    "Cauterize",
    "Resist Fire",
    "Ring of Fire",
    "Firebreath",
    "Berserker",
    "Pillar of Fire",
    "Fire Elemental",
    "Armageddon",
    "Summon Sprite",
    "Gemberry",
    "Entangle",
    "Shillelagh",
    "Summon Unicorn",
    "Wall of Thorns",
    "Call Lightning",
    "Summon Treant",
    "Change Weather",
    "Elementalism",
    "Lesser Item",
    "Transmute",
    "Charm",
    "Clay Golem",
    "Minor Item",
    "Acquire",
    "Stone Golem",
    "Major Item",
    "Iron Golem",
    "Create Artifact",
    "Summon Quasit",
    "Circle of Power",
    "Phantom Steed",
    "Blink",
    "Summon Imp",
    "Eye of Oros",
    "Home Portal",
    "Soulharvest",
    "Banish",
    "Daemongate",
    "Shadowform",
    "Scare",
    "Light/Darkness",
    "Awe",
    "Spectral Horde",
    "Dragonfear",
    "Invisibility",
    "Call Shadow",
    "Mutate",
    "Transform",
    "Stoneskin",
    "Gem of Wisdom",
    "Dig",
    "Earthpower",
    "Resist Magic",
    "Doomstones",
    "Stone Golem",
    "Resist Missile",
    "Rune Item",
    "Stonecall",
    "Hand Of Ice",
    "Storm",
    "Ice Armor",
    "Calm",
    "Ring Of Ice",
    "Freeze",
    "Wall Of Ice",
    "Ice Flow",
    "Freeze Magic",
    "Ice Storm",
    "Morph Combat",
    "Morth Speed",
    "Morth Health",
    "Morth Damage",
    "Morph Tower",
    "Drain Mana",
    "Morph Resources",
    "Learn Spell",
    "Wild Fire",
    "Chaos Plague",
};

// Fills the names only: description lines and option texts stay empty, and the three formats come
// from the initializers in SpellTexts.
SpellTexts Defaults() {
    SpellTexts t;
    for (int i = 0; i < 11; ++i) {
        t.plural[i] = std::string(SchoolNames[i]) + " Spells";
        t.singular[i] = std::string(SchoolNames[i]) + " Spell";
    }
    for (int i = 0; i < 103; ++i) t.spells[i].name = SpellNames[i];
    return t;
}

SpellTexts g_texts = Defaults();

// A field size counts one place more than the text may use, so a field of 36 keeps 35 characters.
// The size must be at least 1, as 0 would wrap around in the subtraction.
std::string Fit(std::string text, size_t field) {
    if (text.size() > field - 1) text.resize(field - 1);
    return text;
}

// The result of the lookup is not tested and out starts empty, so a text that is not found
// replaces the built-in one with an empty string.
std::string Lookup(const std::string& key, size_t field) {
    std::string out;
    LookupTabbedText("Spells.txt", key, out, static_cast<int>(field) - 1);
    return Fit(out, field);
}

// Measures with the frame's own function when one is set, else with the display. With neither, a
// character counts as 8 pixels, so a width of 180 holds 22 characters (176 pixels).
int Width(int font, const std::string& text) {
    if (TextWidthFunction f = GetFrameState().textWidth) return f(static_cast<int16_t>(font), text);
    Display* d = GetDisplay();
    return d != nullptr ? d->GetTextWidth(font, text.c_str()) : static_cast<int>(text.size()) * 8;
}

}  // namespace

SpellTexts& GetSpellTexts() {
    return g_texts;
}

void ResetSpellTexts() {
    g_texts = Defaults();
}

void LoadSpellTexts() {
    SpellTexts& t = g_texts;
    for (int i = 0; i < 11; ++i) {
        t.plural[i] = Lookup(FormatText("[SPELL_NAME_PLURAL_%d]", {i}), SpellSchoolNameSize);
        t.singular[i] = Lookup(FormatText("[SPELL_NAME_SINGULAR_%d]", {i}), SpellSchoolNameSize);
    }
    for (int i = 0; i < 103; ++i) {
        t.spells[i].name = Lookup(FormatText("[SPELL_NAME_%02d]", {i}), SpellTextFieldSize);
        std::string description;
        LookupTabbedText("Spells.txt", FormatText("[SPELL_DESC_%02d]", {i}), description, 511);
        // Wrapping comes before the cut to 35 characters. What the cut removes from a long line is
        // lost and does not move to the next line.
        WrapTextIntoLines(description, t.spells[i].lines, SpellDescriptionWidth,
                          SpellDescriptionFont);
        for (std::string& line : t.spells[i].lines) line = Fit(line, SpellTextFieldSize);
    }
    for (int i = 0; i < 12; ++i) {
        t.options[i] = Lookup(FormatText("[SPELL_DLG_TEXT_%02d]", {i}), SpellOptionTextSize);
    }
    // The numbers 12 and 13 follow on from the twelve option texts, 0 to 11, read just above.
    t.costFormat = Lookup("[SPELL_DLG_TEXT_12]", SpellFormatSize);
    t.successFormat = Lookup("[SPELL_DLG_TEXT_13]", SpellFormatSize);
    t.keyFormat = Lookup("[SPELL_HOTKEY_TEXT_0]", SpellFormatSize);
}

void WrapTextIntoLines(std::string_view text, std::array<std::string, 4>& lines, int width,
                       int font) {
    for (std::string& line : lines) line.clear();
    size_t at = 0;
    // Only spaces part words, and a run of them counts as one. An empty word means the text is
    // used up.
    auto nextWord = [&](std::string& word) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ') ++at;
        word.assign(text.substr(start, at - start));
        return !word.empty();
    };
    std::string word;
    bool pending = nextWord(word);
    for (std::string& line : lines) {
        while (pending) {
            if (line.empty()) {
                line = word;
            } else {
                const std::string candidate = line + " " + word;
                // The word stays pending and opens the next line. At 8 pixels a character and a
                // width of 180, words of 12 and 10 letters need 23 characters, 184 pixels, so they
                // end up on two lines.
                if (Width(font, candidate) > width) break;
                line = candidate;
            }
            pending = nextWord(word);
        }
        if (!pending) break;
    }
}

const char* GetSpellName(int spell) {
    return spell >= 0 && spell < 103 ? g_texts.spells[spell].name.c_str() : "";
}

const char* GetSpellSchoolName(int spell) {
    return spell >= 0 && spell < 103 ? g_texts.singular[SpellSchool(spell)].c_str() : "";
}
