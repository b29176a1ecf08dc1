/*
 * Turns a binary record file and a line-based text file into tables linked by pointers.
 * LoadInterfaceFile runs three steps whose order matters: the records are checked and copied, the
 * text lines are dealt out to the groups, and then ids and (group, index) pairs become pointers.
 * The last step needs the tables at their final size, because it stores addresses of their
 * elements. A failing step fills the error, and the loader hands back empty tables.
 */
#include "interface/file/interface_file.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {

using tess::bytes::ByteReader;

constexpr const char* TextsFileName = "RSFStrings.txt";
constexpr size_t TextSkip = 9;  // the prefix of every text line
constexpr size_t TextEnd = 79;  // characters from this one on are never kept
constexpr size_t MaxLineLength = 259;
constexpr size_t LargestFile = 64u * 1024 * 1024;

// Returns false so that a caller can set the error and leave in one statement.
bool Fail(InterfaceLoadError& error, int32_t code, int32_t subCode, std::string detail) {
    error.code = code;
    error.subCode = subCode;
    error.detail = std::move(detail);
    return false;
}

// Room for `count` records of `size` bytes from the reader's position.
bool HasRoom(const ByteReader& r, int64_t count, size_t size) {
    // The sign is tested before the cast, since a negative count would become a huge unsigned
    // number. The product is 64 bits wide, so a 32-bit count times a record size cannot wrap.
    return count >= 0 && static_cast<uint64_t>(count) * size <= r.Remaining();
}

// Seeks from the start of the record for each field, so fields can be read in any order and gaps
// need no skipping. Read errors are not tested here; ParseInterfaceRecords asks the reader once,
// at its end.
int32_t At(ByteReader& r, size_t base, size_t offset, const char* field) {
    r.Seek(base + offset, field);
    return r.I32(field);
}
uint8_t ByteAt(ByteReader& r, size_t base, size_t offset, const char* field) {
    r.Seek(base + offset, field);
    return r.U8(field);
}

// Reads the fields common to the known kinds, then those of the one kind. The same offset means
// different things by kind: 88 is a font for a button, a minimum for a scroll bar and a text index
// for a label. The reader is left somewhere inside the record, so the caller must seek to the next
// one.
void ReadDefinition(ByteReader& r, size_t base, ControlDefinition& d) {
    d.id = At(r, base, 0, "definition id");
    d.kind = At(r, base, 36, "kind");
    d.subKind = At(r, base, 40, "sub-kind");
    // A kind outside the known range keeps only its id, kind and sub-kind; the other fields stay
    // at their defaults and the file is still accepted.
    if (d.kind < kind::Button || d.kind > kind::Picture) return;
    d.width = At(r, base, 44, "width");
    d.height = At(r, base, 48, "height");
    // For a label this is the text group, which ResolveInterfaceReferences reads together with the
    // label's text index.
    d.primary = At(r, base, 52, "picture, colour, font or text group");
    switch (d.kind) {
        case kind::Button:
            d.kindWords[0] = At(r, base, 88, "font 0");
            d.kindWords[1] = At(r, base, 92, "font 1");
            d.kindWords[2] = At(r, base, 96, "font 3");
            d.captionGroup = At(r, base, 196, "caption group");
            d.captionIndex = At(r, base, 232, "caption index");
            d.tooltipGroup = At(r, base, 236, "tooltip group");
            d.tooltipIndex = At(r, base, 272, "tooltip index");
            // Sign-extended: a byte of 200 becomes -56. Zero means no hot key when HandleHotKeys
            // compares it.
            d.hotKey = static_cast<int8_t>(ByteAt(r, base, 276, "hot key"));
            d.frameColumn = At(r, base, 280, "frame column");
            break;
        case kind::TextEntry:
            d.secondary = At(r, base, 56, "frame colour");
            d.tertiary = At(r, base, 60, "cursor colour");
            d.font = At(r, base, 104, "font");
            d.entrySpinId = At(r, base, 144, "spin control id");
            d.entryMaxLength = At(r, base, 180, "maximum length");
            d.numeric = ByteAt(r, base, 184, "numeric");
            d.hasSpin = ByteAt(r, base, 185, "has spin control");
            d.readOnly = ByteAt(r, base, 186, "read-only");
            d.entryMinimum = At(r, base, 188, "minimum");
            d.entryMaximum = At(r, base, 192, "maximum");
            break;
        case kind::ScrollBar:
            d.kindWords[0] = At(r, base, 88, "minimum");
            d.kindWords[1] = At(r, base, 92, "maximum");
            d.kindWords[2] = At(r, base, 96, "page step");
            d.kindWords[3] = ByteAt(r, base, 100, "keys");
            break;
        case kind::List:
            d.secondary = At(r, base, 56, "selected font");
            d.listBackgroundPicture = At(r, base, 124, "background picture");
            d.listBackgroundColour = At(r, base, 160, "background colour");
            d.listFrameColour = At(r, base, 164, "frame colour");
            d.listSelectionColour = At(r, base, 168, "selection colour");
            d.listHasScrollBar = ByteAt(r, base, 172, "has scroll bar");
            d.listScrollBarId = At(r, base, 176, "scroll bar id");
            d.listBackgroundStyle = At(r, base, 212, "background style");
            d.listLineCount = At(r, base, 216, "kept");
            d.rowHeight = At(r, base, 220, "row height");
            break;
        case kind::Label:
            d.kindWords[0] = At(r, base, 88, "text index");
            d.kindWords[1] = At(r, base, 92, "font");
            break;
        case kind::Gauge:
            d.font = At(r, base, 104, "font");
            d.gaugeStyle = At(r, base, 140, "style");
            d.gaugeTextX = At(r, base, 144, "text x");
            d.gaugeTextY = At(r, base, 148, "text y");
            d.gaugeBarX = At(r, base, 152, "bar x");
            d.gaugeBarY = At(r, base, 156, "bar y");
            break;
        case kind::Shape:
            d.secondary = At(r, base, 56, "second colour");
            d.tertiary = At(r, base, 60, "third colour");
            break;
        case kind::Picture:
            d.kindWords[0] = At(r, base, 88, "source x");
            d.kindWords[1] = At(r, base, 92, "source y");
            d.kindWords[2] = At(r, base, 96, "source width");
            d.kindWords[3] = At(r, base, 100, "source height");
            break;
        default:
            break;
    }
}

// One line of the texts file, without its line end; false at the end of the file.
bool NextLine(const std::string& file, size_t& pos, std::string& line) {
    // A line end that closes the file starts no further empty line: the position then equals the
    // size and the next call returns false.
    if (pos >= file.size()) return false;
    size_t end = file.find('\n', pos);
    const bool hasEnd = end != std::string::npos;
    if (!hasEnd) end = file.size();
    line.assign(file, pos, end - pos);
    pos = hasEnd ? end + 1 : end;
    // Drops the carriage return of a Windows line end, which would otherwise become part of the
    // text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

bool ParseInterfaceRecords(const uint8_t* data, size_t size, InterfaceTables& tables,
                           int32_t& totalTexts, InterfaceLoadError& error) {
    // Cleared before the first check, so that an early refusal also leaves no records of a
    // previous load.
    tables = InterfaceTables{};
    totalTexts = 0;
    const std::string source = "Vor4Int.rsf";
    ByteReader r(data, size, source);
    if (size < RsfHeaderSize)
        return Fail(error, InterfaceErrorBadFile, 0, source + ": header short");
    // The array size includes the closing zero, so 14 bytes are compared: the 13 characters and a
    // zero byte that the file must hold too.
    char magic[sizeof RsfMagic] = {};
    r.Bytes(magic, sizeof magic, "magic");
    if (std::memcmp(magic, RsfMagic, sizeof RsfMagic) != 0)
        return Fail(error, InterfaceErrorBadFile, 1, source + ": magic text differs");
    // The four counts are taken unchecked here. Each is tested by HasRoom just before its table is
    // sized, which also refuses negative ones.
    const int32_t definitionCount = At(r, 0, 36, "definition count");
    const int32_t windowCount = At(r, 0, 40, "window count");
    const int32_t screenCount = At(r, 0, 44, "screen count");
    const int32_t groupCount = At(r, 0, 48, "text group count");
    r.Seek(RsfHeaderSize, "definitions");

    // Reports the reader's present offset, so it has to be called while the reader still stands at
    // the start of the table that does not fit.
    auto shortRecord = [&](int32_t sub, const char* what, int64_t index) {
        return Fail(error, InterfaceErrorBadFile, sub,
                    source + ": " + what + " " + std::to_string(index) + " at offset " +
                        std::to_string(r.Offset()) + " is short or out of bounds");
    };

    if (!HasRoom(r, definitionCount, RsfDefinitionSize))
        return shortRecord(2, "definition table of", definitionCount);
    // Sized only after HasRoom, so a damaged count cannot ask for more records than the file has
    // bytes for.
    tables.definitions.resize(static_cast<size_t>(definitionCount));
    for (int32_t i = 0; i < definitionCount; ++i) {
        const size_t base = r.Offset();
        ControlDefinition& d = tables.definitions[static_cast<size_t>(i)];
        ReadDefinition(r, base, d);
        // List code divides a pixel position by the row height to find a row, so a list without a
        // positive height is refused at load.
        if (d.kind == kind::List && d.RowHeight() <= 0) {
            // The message is built before the tables are cleared, because d refers to an element
            // of them.
            const std::string detail = source + ": list definition " + std::to_string(d.id) +
                                       " at offset " + std::to_string(base + 220) +
                                       " has no row height";
            tables = InterfaceTables{};
            return Fail(error, InterfaceErrorBadFile, 2, detail);
        }
        // Moves on by the fixed record size, wherever the field reads left the reader.
        r.Seek(base + RsfDefinitionSize, "definition");
    }

    if (!HasRoom(r, windowCount, RsfWindowSize)) {
        tables = InterfaceTables{};
        return shortRecord(3, "window table of", windowCount);
    }
    tables.windows.resize(static_cast<size_t>(windowCount));
    for (int32_t i = 0; i < windowCount; ++i) {
        const size_t base = r.Offset();
        InterfaceWindow& w = tables.windows[static_cast<size_t>(i)];
        w.id = At(r, base, 0, "window id");
        w.x = At(r, base, 36, "x");
        w.y = At(r, base, 40, "y");
        w.moveEvents = ByteAt(r, base, 44, "move events");
        w.timerEvents = ByteAt(r, base, 45, "timer events");
        w.spare = ByteAt(r, base, 46, "spare");
        w.keyEvents = ByteAt(r, base, 47, "key events");
        const int32_t count = At(r, base, 48, "control count");
        // Checked before the entries are read: a window record has room for exactly 64, and a
        // larger count would run into the next window.
        if (count < 0 || count > RsfMaxControlsPerWindow) {
            tables = InterfaceTables{};
            return Fail(error, InterfaceErrorBadFile, 3,
                        source + ": window " + std::to_string(i) + " at offset " +
                            std::to_string(base + 48) + " has " + std::to_string(count) +
                            " controls (0 to 64 allowed)");
        }
        w.controls.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            // Entry k starts at base + 52 + 92 * k. Entry 1 is at base + 144, and entry 63 at base
            // + 5848, ending at 5940 with the record.
            const size_t e =
                base + RsfWindowHeadSize + static_cast<size_t>(k) * RsfControlEntrySize;
            ControlInstance& c = w.controls[static_cast<size_t>(k)];
            c.controlId = At(r, e, 0, "control id");
            c.instance = At(r, e, 36, "instance index");
            c.x = At(r, e, 40, "x offset");
            c.y = At(r, e, 44, "y offset");
            c.depth = At(r, e, 48, "depth offset");
            c.tooltipGroup = At(r, e, 52, "tooltip group");
            c.tooltipIndex = At(r, e, 88, "tooltip index");
            // This is the window's position in the table, not the id stored in its record.
            c.windowId = i;
        }
        // Skips the unused entries as well; a window takes 5940 bytes however many controls it
        // has.
        r.Seek(base + RsfWindowSize, "window");
    }

    if (!HasRoom(r, screenCount, RsfScreenSize)) {
        tables = InterfaceTables{};
        return shortRecord(5, "screen table of", screenCount);
    }
    tables.screens.resize(static_cast<size_t>(screenCount));
    for (int32_t i = 0; i < screenCount; ++i) {
        const size_t base = r.Offset();
        ScreenDefinition& s = tables.screens[static_cast<size_t>(i)];
        s.id = At(r, base, 0, "screen id");
        s.backgroundKind = At(r, base, 36, "background kind");
        // The four pictures lie at offsets 40, 44, 48 and 52, and the three colours below at 184,
        // 188 and 192.
        for (int p = 0; p < 4; ++p) s.pictures[p] = At(r, base, 40 + 4 * p, "picture");
        for (int c = 0; c < 3; ++c) s.colours[c] = At(r, base, 184 + 4 * c, "colour");
        s.moveEvents = ByteAt(r, base, 196, "move events");
        s.timerEvents = ByteAt(r, base, 197, "timer events");
        s.spare = ByteAt(r, base, 198, "spare");
        s.keyEvents = ByteAt(r, base, 199, "key events");
        s.definitionId = At(r, base, 200, "definition id");
        r.Seek(base + RsfScreenSize, "screen");
    }

    if (!HasRoom(r, groupCount, RsfTextGroupSize)) {
        tables = InterfaceTables{};
        return shortRecord(6, "text-group table of", groupCount);
    }
    tables.groups.resize(static_cast<size_t>(groupCount));
    int64_t total = 0;
    for (int32_t i = 0; i < groupCount; ++i) {
        const size_t base = r.Offset();
        const int32_t count = At(r, base, 36, "text count");
        // The running total is tested before the count is added, so it never passes RsfMaxTexts.
        // With 4090 texts so far, a group of 6 is accepted and a group of 7 refused.
        if (count < 0 || count > TextsPerGroup || total + count > RsfMaxTexts) {
            tables = InterfaceTables{};
            return Fail(error, InterfaceErrorBadFile, 6,
                        source + ": text group " + std::to_string(i) + " at offset " +
                            std::to_string(base + 36) + " has " + std::to_string(count) +
                            " texts (0 to 8 each, 4096 in all)");
        }
        tables.groups[static_cast<size_t>(i)].count = static_cast<uint16_t>(count);
        total += count;
        r.Seek(base + RsfTextGroupSize, "text group");
    }
    // Catches a read that failed anywhere above. The error text is copied first, then the tables
    // are emptied, so no half-read records reach the caller.
    if (!r.Ok()) {
        const std::string detail = r.Error();
        tables = InterfaceTables{};
        return Fail(error, InterfaceErrorBadFile, 0, detail);
    }
    totalTexts = static_cast<int32_t>(total);
    return true;
}

bool ApplyInterfaceTexts(const std::string& textFile, InterfaceTables& tables,
                         InterfaceLoadError& error) {
    // The texts are collected first and copied into the pool afterwards, because the pool must
    // have its full size before any pointer into it is taken.
    std::vector<std::string> texts;
    size_t pos = 0;
    std::string line;
    size_t lineNumber = 0;
    // Lines carry no group number that is used here: the first group takes the first count lines,
    // the next group the following ones. A line missing or added in the middle shifts all later
    // texts.
    for (const InterfaceTextGroup& g : tables.groups) {
        for (int k = 0; k < g.count; ++k) {
            ++lineNumber;
            if (!NextLine(textFile, pos, line)) {
                return Fail(error, InterfaceErrorTexts, 6,
                            std::string(TextsFileName) + ": ends at line " +
                                std::to_string(lineNumber) + " before every group has its texts");
            }
            if (line.size() > MaxLineLength) line.resize(MaxLineLength);
            const size_t end = std::min(line.size(), TextEnd);
            // Keeps characters 9 to 78, at most 70. A line of 100 characters gives 70, one of 12
            // gives 3, and one of 9 or fewer gives an empty text but still fills its slot.
            texts.push_back(end > TextSkip ? line.substr(TextSkip, end - TextSkip) : std::string());
        }
    }
    size_t poolSize = 0;
    for (const std::string& t : texts) poolSize += t.size() + 1;
    // Filled with zeros, so the copies below need only the characters: the byte left after each
    // text is its terminator.
    tables.textPool.assign(poolSize, '\0');
    size_t offset = 0;
    size_t next = 0;
    for (InterfaceTextGroup& g : tables.groups) {
        for (int k = 0; k < g.count; ++k) {
            const std::string& t = texts[next++];
            std::memcpy(tables.textPool.data() + offset, t.data(), t.size());
            // The pointer belongs to this pool's buffer. A copied InterfaceTables would have
            // groups that still point into the pool of the original.
            g.texts[static_cast<size_t>(k)] = tables.textPool.data() + offset;
            offset += t.size() + 1;
        }
    }
    return true;
}

// Both numbers are checked, so callers can pass values straight from the file. An index is tested
// against the slots of a group, not against the group's own count.
const char* InterfaceText(const InterfaceTables& tables, int32_t group, int32_t index) {
    if (group < 0 || static_cast<size_t>(group) >= tables.groups.size()) return nullptr;
    if (index < 0 || index >= TextsPerGroup) return nullptr;
    return tables.groups[static_cast<size_t>(group)].texts[static_cast<size_t>(index)];
}

// Needs the groups' texts in place. Afterwards the definitions must not be added to or removed,
// since controls and screens hold their addresses.
void ResolveInterfaceReferences(InterfaceTables& tables) {
    auto find = [&](int32_t id) -> ControlDefinition* {
        // The first definition with the id wins when ids repeat; an unknown id gives null, so
        // users of def have to test it.
        for (ControlDefinition& d : tables.definitions)
            if (d.id == id) return &d;
        return nullptr;
    };
    for (InterfaceWindow& w : tables.windows) {
        for (size_t k = 0; k < w.controls.size(); ++k) {
            ControlInstance& c = w.controls[k];
            c.def = find(c.controlId);
            c.ownDefinition.reset();
            // True when an earlier control of the same window uses the same definition id.
            const bool again =
                std::any_of(w.controls.begin(), w.controls.begin() + static_cast<std::ptrdiff_t>(k),
                            [&](const ControlInstance& e) { return e.controlId == c.controlId; });
            // A second scroll bar on one definition gets its own copy, so a range set for one does
            // not change the other. The first keeps the shared definition. The control owns the
            // copy through ownDefinition, and def only points at it.
            if (c.def && c.def->kind == kind::ScrollBar && again) {
                c.ownDefinition = std::make_shared<ControlDefinition>(*c.def);
                c.def = c.ownDefinition.get();
            }
            // Group 0 counts as no tooltip for a control, while the button definitions below
            // accept group 0.
            c.tooltip = c.tooltipGroup > 0 ? InterfaceText(tables, c.tooltipGroup, c.tooltipIndex)
                                           : nullptr;
        }
    }
    for (ControlDefinition& d : tables.definitions) {
        if (d.kind == kind::Button) {
            d.caption = d.captionGroup >= 0 ? InterfaceText(tables, d.captionGroup, d.captionIndex)
                                            : nullptr;
            d.tooltip = d.tooltipGroup >= 0 ? InterfaceText(tables, d.tooltipGroup, d.tooltipIndex)
                                            : nullptr;
        } else if (d.kind == kind::Label && d.primary >= 0) {
            const char* t = InterfaceText(tables, d.primary, d.LabelTextIndex());
            // A label whose text is missing gets an empty string instead of null; captions and
            // tooltips may stay null.
            d.labelText = t ? t : "";
        }
    }
    for (ScreenDefinition& s : tables.screens) s.definition = find(s.definitionId);
}

bool LoadInterfaceFile(const std::string& fileName, const std::string& languageFolder,
                       InterfaceTables& tables, InterfaceLoadError& error) {
    tables = InterfaceTables{};
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(tess::files::ResolvePath(fileName), bytes, LargestFile))
        return Fail(error, InterfaceErrorNotOpened, 0, fileName + ": cannot be opened");
    int32_t totalTexts = 0;
    // The parser leaves the tables empty on failure, so nothing has to be cleared here.
    if (!ParseInterfaceRecords(bytes.data(), bytes.size(), tables, totalTexts, error)) return false;
    // When no group asks for a text, the texts file is not opened and may be absent.
    if (totalTexts > 0) {
        std::vector<uint8_t> text;
        // The folder is joined as it is, so it must end with its own separator.
        const std::string textName = languageFolder + TextsFileName;
        if (!tess::files::ReadWholeFile(tess::files::ResolvePath(textName), text, LargestFile)) {
            tables = InterfaceTables{};
            return Fail(error, InterfaceErrorTexts, 6, textName + ": cannot be opened");
        }
        if (!ApplyInterfaceTexts(std::string(text.begin(), text.end()), tables, error)) {
            tables = InterfaceTables{};
            return false;
        }
    }
    ResolveInterfaceReferences(tables);
    return true;
}
