// The key tables and the key map file.

#include "battlescreen/keys/key_map.h"

#include <string>
#include <string_view>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "frame/settings/command_line.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/hero_record.h"

namespace {

// Holds the battle's key bindings: the command keys, the hot keys and the spells on the function
// keys. SetDefaultKeyBindings fills the tables first and then lets LoadKeyMap write over them, an
// order that keeps the defaults for whatever the file does not reach. ParseKeyMap cuts the file
// into lines and KeyCodeOfLine turns a line into a key code. The spell slots live twice, in the
// battle's keyboard state and in the current hero record, and SetSlot writes both together.
constexpr std::array<uint16_t, CommandKeyCount> DefaultCommandKeys = {
    102, 115, 99,  104, 110, 112, 100, 97,  115, 105, 114, 101, 120, 98,  111,
    119, 107, 101, 97,  102, 104, 72,  8,   115, 105, 113, 96,  483, 476, 481,
    482, 99,  114, 61,  45,  471, 112, 3,   109, 120, 472, 277, 65,  103, 4,
    479, 22,  1,   26,  19,  20,  6,   468, 43,  486, 46,  260, 14};

// The letter at position n is the key of ability command n. Letters may repeat, since
// RunHotkeyForKey tries the commands of a key in index order.
constexpr char DefaultHotKeyLetters[HotKeyCount + 1] = "HLFIMPZNWYXUEVBKSTJOQIDBEZZDSBS";

// One read takes at most this many characters, its line end included.
constexpr size_t ReadLength = 78;
// 58 command keys and 31 hot keys make 89 lines.
constexpr int MapLineCount = CommandKeyCount + HotKeyCount;
// The most a key map of 89 reads can use, each read doubled by carriage returns.
constexpr size_t KeyMapReadLimit = MapLineCount * ReadLength * 2;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           tess::bytes::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

void SetDefaultKeyTables(BattleKeyboardState& keyboard) {
    keyboard.commandKeys = DefaultCommandKeys;
    for (int i = 0; i < CommandKeyCount; ++i) {
        // Commands 0 and 1 belong to the repair dialog, 2 to 10 to the spell book, the rest to no
        // popup. The binding goes by command index, so a key map that changes the keys leaves it
        // alone.
        keyboard.commandKeyPopupKind[i] =
            i < 2 ? RepairDialogKind : (i <= 10 ? SpellBookDialogKind : 0);
    }
    for (int i = 0; i < HotKeyCount; ++i) {
        keyboard.hotKeys[i] = static_cast<uint8_t>(DefaultHotKeyLetters[i]);
    }
}

uint16_t KeyCodeOfLine(const char* line, size_t length, bool commandKey) {
    const std::string_view text(line, length);
    if (text.empty()) return 0;
    // A modifier word needs a key after its blank; with the line ending there the line is read
    // as its first character like any other.
    const auto keyAfter = [&](size_t at) { return text.size() > at && text[at] != '\n'; };
    // Control codes count from A as 1: "CTRL d" is raised to D, 68, and gives 4.
    if (StartsWithNoCase(text, "CTRL ") && keyAfter(5)) {
        return static_cast<uint16_t>(static_cast<unsigned char>(Upper(text[5])) - 64);
    }
    // Alt codes are the upper-case letter plus 400: "ALT s" gives 83 + 400 = 483.
    if (StartsWithNoCase(text, "ALT ") && keyAfter(4)) {
        return static_cast<uint16_t>(static_cast<unsigned char>(Upper(text[4])) + 400);
    }
    // Names are matched as prefixes and the rest of the line is ignored. Other function keys are
    // not known here: "F1" falls through and is read as the letter F.
    if (StartsWithNoCase(text, "F12")) return keycode::F12;
    if (StartsWithNoCase(text, "F11")) return keycode::F11;
    if (StartsWithNoCase(text, "SPACE")) return keycode::Space;
    // In a hot key line these names are not recognised, so "PAGEUP" there gives the code of P.
    if (commandKey && StartsWithNoCase(text, "PAGEUP")) return keycode::PageUp;
    if (commandKey && StartsWithNoCase(text, "PAGEDOWN")) return keycode::PageDown;
    // The case is kept, so "a" gives 97 and "A" gives 65. A blank line still holds its line feed
    // and gives 10.
    return static_cast<unsigned char>(text[0]);
}

void ParseKeyMap(const uint8_t* data, size_t size, BattleKeyboardState& keyboard) {
    // A carriage return before a line feed is part of the line end.
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
        text.push_back(static_cast<char>(data[i]));
    }
    size_t at = 0;
    for (int line = 0; line < MapLineCount && at < text.size(); ++line) {
        size_t length = 0;
        // A read stops after a line feed or at 78 characters. A line of 80 characters and its line
        // feed thus takes two reads, 78 and 3, and fills two table entries.
        while (length < ReadLength && at + length < text.size()) {
            if (text[at + length++] == '\n') break;
        }
        const uint16_t key = KeyCodeOfLine(text.data() + at, length, line < CommandKeyCount);
        if (line < CommandKeyCount) {
            keyboard.commandKeys[line] = key;
        } else {
            keyboard.hotKeys[line - CommandKeyCount] = key;
        }
        at += length;
    }
}

void LoadKeyMap() {
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadFileStart(GetLanguageFolder() + "KeyMap.txt", bytes, KeyMapReadLimit)) {
        return;
    }
    ParseKeyMap(bytes.data(), bytes.size(), GetBattleScreenState().keyboard);
}

void SetDefaultKeyBindings() {
    BattleKeyboardState& keyboard = GetBattleScreenState().keyboard;
    SetDefaultKeyTables(keyboard);
    LoadKeyMap();
    SavedKeyboardState& saved = keyboard.saved;
    saved.flags = {};
    for (UnitGroup& group : saved.groups) group.used = 0;
    // Empty is -1. Only the battle copy is cleared, so the hero record keeps its spells for
    // BindHeroFunctionKeys.
    saved.functionKeySpells.fill(-1);
    for (AlertPoint& alert : saved.alerts) alert.used = 0;
    saved.alertCycleTime = 0;
    saved.alertCyclePos = 0;
}

uint16_t GetCommandKey(int index) {
    if (index < 0 || index >= CommandKeyCount) return 0;
    return GetBattleScreenState().keyboard.commandKeys[index];
}

namespace {
void SetSlot(int slot, int16_t spell) {
    GetBattleScreenState().keyboard.saved.functionKeySpells[slot] = spell;
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    tess::bytes::StoreU16(hero.data() + hero_offset::SpellKeys + 2 * slot,
                          static_cast<uint16_t>(spell));
}
}  // namespace

void BindSpellToFunctionKey(int slot, int16_t spell) {
    if (slot < 0 || slot >= FunctionKeySlots) return;
    auto& spells = GetBattleScreenState().keyboard.saved.functionKeySpells;
    // Emptying comes before the new binding; the other way round the loop would wipe the slot just
    // set. It keeps a spell in one slot at most.
    for (int i = 0; i < FunctionKeySlots; ++i) {
        if (spells[i] == spell) SetSlot(i, -1);
    }
    SetSlot(slot, spell);
}

void BindHeroFunctionKeys() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    for (int slot = 0; slot < FunctionKeySlots; ++slot) {
        const auto spell = static_cast<int16_t>(
            tess::bytes::LoadU16(hero.data() + hero_offset::SpellKeys + 2 * slot));
        // Starting from cleared slots, a spell stored in slots 2 and 5 ends up in 5 alone, because
        // binding the second empties the first in the record too.
        if (spell > 0) BindSpellToFunctionKey(slot, spell);
    }
}

int GetSpellFunctionKey(int16_t spell) {
    // Without this test -1 would match the first empty slot.
    if (spell < 0) return 0;
    const auto& spells = GetBattleScreenState().keyboard.saved.functionKeySpells;
    for (int i = 0; i < FunctionKeySlots; ++i) {
        if (spells[i] == spell) return i + 1;
    }
    return 0;
}
