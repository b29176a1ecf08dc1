/*
 * Turns a description of controls, windows, screens and texts into the bytes of an interface file
 * and the lines of its text file. The builder functions set a kind number from 0 to 7 and record
 * the kind's fields as pairs of offset and value, which WriteInterfaceFile later copies into a
 * zeroed record. DefineOnce and FillEmptyTexts let several screens add to one File without
 * disturbing each other. The records follow one another in fixed sizes: header, definitions,
 * windows, screens, text groups. Windows, screens and groups are numbered by their position, so
 * inserting one in the middle renumbers those behind it.
 */
#include "sample/interface/rsf_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bytes/bytes.h"

namespace rsf {

namespace {

// Record sizes in bytes. They fix where the next record starts, so a changed size shifts whatever
// follows. A window takes 52 + 64 * 92 = 5940 bytes however few controls it has.
constexpr size_t HeaderSize = 308;
constexpr size_t DefinitionSize = 284;
constexpr size_t WindowHeadSize = 52;
constexpr size_t EntrySize = 92;
constexpr size_t WindowSize = WindowHeadSize + 64 * EntrySize;
constexpr size_t ScreenSize = 236;
constexpr size_t GroupSize = 44;

// Stores four bytes at a position the caller must keep inside the buffer. The cast keeps the bits
// of negative values, so -1, used for "no caption group", becomes four bytes of 255.
void Put32(std::vector<uint8_t>& out, size_t at, int32_t v) {
    tess::bytes::StoreU32(out.data() + at, static_cast<uint32_t>(v));
}

// The grey font a disabled button's caption takes, so that a button that cannot be used looks
// so at once: the plain grey of the same size for the plain body font, the grey with a shadow
// for the rest; the grey fonts themselves stay.
int32_t DisabledCaptionFont(int32_t font) {
    // Font 2 gives 7, font 1 gives 11, and 7, 11 and 25 give themselves.
    constexpr int32_t PlainBody = 2, PlainGrey = 7, ShadowGrey = 11, SmallGrey = 25;
    if (font == PlainGrey || font == ShadowGrey || font == SmallGrey) return font;
    return font == PlainBody ? PlainGrey : ShadowGrey;
}

}  // namespace

// Kind 0. The caption font is stored twice as given and a third time as its disabled form: font 1
// gives 1, 1 and 11 at 88, 92 and 96. The last word, at 280, ends exactly at the record's 284
// bytes.
Definition Button(int32_t id, int32_t style, int32_t width, int32_t height, int32_t picture,
                  int32_t captionGroup, int32_t captionIndex, int8_t hotKey, int32_t columnOrGroup,
                  int32_t font) {
    Definition d{id, 0, style, width, height, {}, {}};
    d.Word(52, picture).Word(88, font).Word(92, font).Word(96, DisabledCaptionFont(font));
    d.Word(196, captionGroup).Word(232, captionIndex).Word(236, -1).Word(272, 0);
    d.Byte(276, static_cast<uint8_t>(hotKey)).Word(280, columnOrGroup);
    return d;
}

// Kind 1. A spinId of 0 means no spin control: the flag at 185 is derived from it, so the id at
// 144 and the flag cannot disagree.
Definition TextEntry(int32_t id, int32_t style, int32_t width, int32_t height, int32_t maxLength,
                     int32_t font, bool numeric, int32_t minimum, int32_t maximum, int32_t spinId,
                     bool readOnly, int32_t background) {
    Definition d{id, 1, style, width, height, {}, {}};
    d.Word(52, background).Word(56, Rgb(200, 200, 200)).Word(60, Rgb(255, 255, 255));
    d.Word(104, font).Word(144, spinId).Word(180, maxLength);
    d.Byte(184, numeric ? 1 : 0).Byte(185, spinId != 0 ? 1 : 0).Byte(186, readOnly ? 1 : 0);
    d.Word(188, minimum).Word(192, maximum);
    return d;
}

// Kind 2. The range and step are stored as given; a bar may start with the empty range 0 to 0.
Definition ScrollBar(int32_t id, int32_t style, int32_t width, int32_t height, int32_t minimum,
                     int32_t maximum, int32_t step, bool keys, int32_t picture) {
    Definition d{id, 2, style, width, height, {}, {}};
    d.Word(52, picture).Word(88, minimum).Word(92, maximum).Word(96, step).Byte(100, keys ? 1 : 0);
    return d;
}

// Kind 3. The flag at 172 follows from scrollBarId, with 0 for a list without a bar. The bar is a
// control of its own, so it needs its own definition under that id and its own place in the
// window.
Definition List(int32_t id, int32_t style, int32_t width, int32_t height, int32_t rowHeight,
                int32_t scrollBarId, int32_t font) {
    Definition d{id, 3, style, width, height, {}, {}};
    d.Word(52, font).Word(56, font).Word(160, Rgb(20, 20, 40)).Word(164, Rgb(199, 145, 57));
    d.Word(168, Rgb(60, 60, 120)).Byte(172, scrollBarId != 0 ? 1 : 0).Word(176, scrollBarId);
    d.Word(212, 28).Word(220, rowHeight);
    return d;
}

// Kind 4, with the fixed style 12. Group and index sit at 52 and 88 here, while a button keeps
// them at 196 and 232.
Definition Label(int32_t id, int32_t width, int32_t height, int32_t group, int32_t index,
                 int32_t font) {
    Definition d{id, 4, 12, width, height, {}, {}};
    d.Word(52, group).Word(88, index).Word(92, font);
    return d;
}

// Kind 5. The common style field stays 0; the gauge's own style goes to 140.
Definition Gauge(int32_t id, int32_t width, int32_t height, int32_t picture, int32_t gaugeStyle,
                 int32_t font) {
    Definition d{id, 5, 0, width, height, {}, {}};
    d.Word(52, picture).Word(104, font).Word(140, gaugeStyle);
    return d;
}

// Kind 6. The three values are stored unchanged; callers pass colours made by Rgb, and one left
// out is 0, the same word as Rgb(0, 0, 0).
Definition Shape(int32_t id, int32_t style, int32_t width, int32_t height, int32_t first,
                 int32_t second, int32_t third) {
    Definition d{id, 6, style, width, height, {}, {}};
    d.Word(52, first).Word(56, second).Word(60, third);
    return d;
}

// Kind 7. The size is stored twice, in the common fields and again at 96 and 100 behind two zeros.
Definition Picture(int32_t id, int32_t style, int32_t width, int32_t height, int32_t picture) {
    Definition d{id, 7, style, width, height, {}, {}};
    d.Word(52, picture).Word(88, 0).Word(92, 0).Word(96, width).Word(100, height);
    return d;
}

// The size is worked out first and the buffer zeroed, so record bytes that nothing below sets are
// 0. One definition, window, screen and group give 308 + 284 + 5940 + 236 + 44 = 6812 bytes.
std::vector<uint8_t> WriteInterfaceFile(const File& file) {
    const size_t size = HeaderSize + file.definitions.size() * DefinitionSize +
                        file.windows.size() * WindowSize + file.screens.size() * ScreenSize +
                        file.textGroups.size() * GroupSize;
    std::vector<uint8_t> out(size, 0);
    // Thirteen characters and the closing zero.
    std::memcpy(out.data(), "rsf File 1.00", 14);
    Put32(out, 36, static_cast<int32_t>(file.definitions.size()));
    Put32(out, 40, static_cast<int32_t>(file.windows.size()));
    Put32(out, 44, static_cast<int32_t>(file.screens.size()));
    Put32(out, 48, static_cast<int32_t>(file.textGroups.size()));
    size_t at = HeaderSize;
    for (const Definition& d : file.definitions) {
        Put32(out, at + 0, d.id);
        Put32(out, at + 36, d.kind);
        Put32(out, at + 40, d.subKind);
        Put32(out, at + 44, d.width);
        Put32(out, at + 48, d.height);
        // Offsets count from the start of the record. Words go in first and bytes after them, in
        // the order they were added, so a later pair wins over an earlier one at the same offset.
        for (const auto& [offset, value] : d.words)
            Put32(out, at + static_cast<size_t>(offset), value);
        for (const auto& [offset, value] : d.bytes) out[at + static_cast<size_t>(offset)] = value;
        at += DefinitionSize;
    }
    for (size_t w = 0; w < file.windows.size(); ++w) {
        const Window& window = file.windows[w];
        Put32(out, at + 0, static_cast<int32_t>(w));
        Put32(out, at + 36, window.x);
        Put32(out, at + 40, window.y);
        out[at + 44] = window.moveEvents;
        out[at + 45] = window.timerEvents;
        out[at + 47] = window.keyEvents;
        Put32(out, at + 48, static_cast<int32_t>(window.controls.size()));
        for (size_t k = 0; k < window.controls.size() && k < 64; ++k) {
            const Placement& p = window.controls[k];
            // Placement k starts behind the window's head: k = 2 lies 52 + 2 * 92 = 236 bytes into
            // the window record. Slots that are not filled stay zero.
            const size_t e = at + WindowHeadSize + k * EntrySize;
            Put32(out, e + 0, p.controlId);
            Put32(out, e + 36, p.instance);
            Put32(out, e + 40, p.x);
            Put32(out, e + 44, p.y);
            Put32(out, e + 48, p.depth);
            Put32(out, e + 52, p.tooltipGroup);
            Put32(out, e + 88, p.tooltipIndex);
        }
        // Moves on by the full record, not by the number of controls used.
        at += WindowSize;
    }
    for (size_t s = 0; s < file.screens.size(); ++s) {
        const Screen& screen = file.screens[s];
        Put32(out, at + 0, static_cast<int32_t>(s));
        Put32(out, at + 36, screen.backgroundKind);
        for (int p = 0; p < 4; ++p)
            Put32(out, at + 40 + 4 * static_cast<size_t>(p), screen.pictures[p]);
        for (int c = 0; c < 3; ++c)
            Put32(out, at + 184 + 4 * static_cast<size_t>(c), screen.colours[c]);
        out[at + 196] = screen.moveEvents;
        out[at + 197] = screen.timerEvents;
        out[at + 199] = screen.keyEvents;
        Put32(out, at + 200, screen.definitionId);
        at += ScreenSize;
    }
    // A group record holds just its number and its count of texts; the texts themselves come from
    // WriteInterfaceTexts.
    for (size_t g = 0; g < file.textGroups.size(); ++g) {
        Put32(out, at + 0, static_cast<int32_t>(g));
        Put32(out, at + 36, static_cast<int32_t>(file.textGroups[g].size()));
        at += GroupSize;
    }
    return out;
}

std::string WriteInterfaceTexts(const File& file) {
    std::string out;
    for (size_t g = 0; g < file.textGroups.size(); ++g) {
        for (size_t k = 0; k < file.textGroups[g].size(); ++k) {
            char prefix[16];
            // Text 4 of group 253 gets the prefix "0253_004 ". The remainders keep the numbers to
            // four and three digits, so the prefix keeps its nine characters and fits the buffer.
            std::snprintf(prefix, sizeof prefix, "%04zu_%03zu ", g % 10000, k % 1000);
            out += prefix;
            // An empty text still gets its line, so the texts behind it keep their numbers. Longer
            // texts are cut after 70 bytes.
            out += file.textGroups[g][k].substr(0, 70);
            out += "\r\n";
        }
    }
    return out;
}

void DefineOnce(File& file, const Definition& definition) {
    // Compares ids alone: a second definition with the same id is dropped even if its size or font
    // differs.
    const bool known = std::any_of(file.definitions.begin(), file.definitions.end(),
                                   [&](const Definition& e) { return e.id == definition.id; });
    if (!known) file.definitions.push_back(definition);
}

void FillEmptyTexts(File& file, size_t group, const std::vector<std::string>& texts) {
    // Group and text list grow when needed and do not shrink. An empty string in texts is a
    // placeholder: {"", "", "", "x"} makes sure that four entries exist and can change only the
    // last.
    if (file.textGroups.size() <= group) file.textGroups.resize(group + 1);
    std::vector<std::string>& g = file.textGroups[group];
    if (g.size() < texts.size()) g.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        if (g[i].empty()) g[i] = texts[i];
}

}  // namespace rsf
