/*
 * Loads and stores the block colours, the settings and the score tables as little-endian binary
 * records. A reader first puts defaults in the caller's object, then loads the bytes, checks
 * version and size, parses into local variables and assigns them only when all fields were read.
 * Single values out of range are replaced by their defaults without rejecting the file. The
 * encoders write the fields in the order in which the readers take them, so both must change
 * together, along with the size constants. Saving goes through a temporary file that replaces the
 * old one in a single step.
 */
#include "puzzle/io/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Bytes

ByteReader::ByteReader(std::span<const uint8_t> data, std::string source)
    : data_(data), source_(std::move(source)) {}

// Checks without advancing. Once an error is set each later call fails too, so the message names
// the first field that did not fit and a caller may read many fields and test the reader once at
// the end.
bool ByteReader::Need(size_t count, const char* field) {
    if (!error_.empty()) return false;
    // Comparing with the bytes left, instead of adding count to the offset, cannot overflow;
    // offset_ never passes the size, so the subtraction cannot wrap.
    if (count > data_.size() - offset_) {
        error_ = source_ + ": field \"" + field + "\" at offset " + std::to_string(offset_) +
                 " needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) +
                 " left";
        return false;
    }
    return true;
}

bool ByteReader::U32(uint32_t& out, const char* field) {
    if (!Need(4, field)) return false;
    const uint8_t* p = data_.data() + offset_;
    // Assembling the value byte by byte makes it independent of the host's byte order and
    // alignment: bytes 01 02 00 00 give 513. On failure out keeps its former value.
    out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    offset_ += 4;
    return true;
}

bool ByteReader::I32(int32_t& out, const char* field) {
    uint32_t raw = 0;
    if (!U32(raw, field)) return false;
    out = static_cast<int32_t>(raw);  // two's complement, defined since C++20
    return true;
}

bool ByteReader::Bytes(uint8_t* out, size_t count, const char* field) {
    if (!Need(count, field)) return false;
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0) std::memcpy(out, data_.data() + offset_, count);
    offset_ += count;
    return true;
}

bool ByteReader::Skip(size_t count, const char* field) {
    if (!Need(count, field)) return false;
    offset_ += count;
    return true;
}

void ByteWriter::U16(uint16_t value) {
    // The low byte goes first, so 0x1234 is stored as 34 12.
    data_.push_back(uint8_t(value));
    data_.push_back(uint8_t(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) data_.push_back(uint8_t(value >> (8 * i)));
}

void ByteWriter::I32(int32_t value) {
    // The conversion keeps the bit pattern, so -1 is written as four FF bytes and ByteReader::I32
    // gets -1 back.
    U32(static_cast<uint32_t>(value));
}

void ByteWriter::Bytes(const uint8_t* data, size_t count) {
    data_.insert(data_.end(), data, data + count);
}

void ByteWriter::Zeros(size_t count) {
    data_.insert(data_.end(), count, uint8_t(0));
}

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // The buffer takes its full size before reading and is cut to the bytes received afterwards. A
    // longer file is truncated at maxBytes without an error, and an empty file counts as success
    // with an empty result.
    out.resize(maxBytes);
    size_t got = std::fread(out.data(), 1, maxBytes, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    out.resize(got);
    return !failed;
}

namespace {

// write may accept fewer bytes than asked, so the loop goes on from where it stopped. A call
// interrupted by a signal before writing anything is repeated; any other error ends the attempt.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    // The temporary name carries the process id so two running copies never share one.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The data is flushed to disk before the rename, so the final name is not given to contents
    // that are still waiting to be written.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when writing has
    // failed; its own error also counts as a failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    // After a failure the temporary file is removed, and the file at path keeps its old contents.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Defaults

namespace {

// Red takes the highest byte: Rgba(255, 128, 0, 255) is 0xFF8000FF. Since U32 stores the low byte
// first, the file holds alpha, blue, green, red. Arguments above 255 would spill into the
// neighbouring channel.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r << 24 | g << 16 | b << 8 | a;
}

constexpr KeyBindings DefaultKeys = {276, 275, 273, 274, 97, 100, 32};
constexpr JoyBindings DefaultJoys = {0, 0, 0, 0, 0, 1, 2};
constexpr int32_t MaxLevel = 1000000;

static_assert(ColourFileSize == 4 + 4 * BlockColourCount);
// The 16 words are four values, each followed by 12 reserved bytes. After them come the name and
// one word per control for the keys and again for the joystick.
static_assert(SettingsFileSize == 4 + 4 * 16 + PlayerNameSize + 2 * 4 * ControlCount);
// The older layout lacks the game type and its reserved bytes, 4 + 12 = 16.
static_assert(OldSettingsFileSize == SettingsFileSize - 16);
static_assert(ScoreTableSize == ScoreRanks * (PlayerNameSize + 3 * 4));
static_assert(ScoreFileSize == 4 + ScoreTableCount * ScoreTableSize);

}  // namespace

BlockColours DefaultBlockColours() {
    BlockColours c{};
    c[0] = Rgba(255, 0, 0, 255);
    c[1] = Rgba(0, 255, 0, 255);
    c[2] = Rgba(0, 0, 255, 255);
    c[3] = Rgba(255, 255, 0, 255);
    c[4] = Rgba(0, 255, 255, 255);
    c[5] = Rgba(255, 0, 255, 255);
    c[6] = Rgba(255, 128, 0, 255);
    c[7] = Rgba(224, 224, 224, 255);
    // The eight colours above match the largest colour count that ReadSettingsFile accepts; the
    // remaining entries start as opaque black.
    for (int i = 8; i < BlockColourCount; ++i) c[i] = Rgba(0, 0, 0, 255);
    return c;
}

PlayerName MakePlayerName(const char* text) {
    PlayerName name{};
    // Stopping one short of the size leaves at least one zero at the end, so a longer text is cut
    // and still terminated. text must not be null.
    for (int i = 0; i < PlayerNameSize - 1 && text[i] != '\0'; ++i) name[i] = text[i];
    return name;
}

// Leaves gameType as it was, so when ReadSettingsFile rejects a file the caller's game type
// survives while the other fields return to their defaults.
void SetDefaultSettings(GameSettings& settings) {
    settings.colourCount = 6;
    settings.autoPause = 1;
    settings.levelDelay = 1;
    settings.playerName = MakePlayerName("Noname");
    settings.keys = DefaultKeys;
    settings.joys = DefaultJoys;
}

GameSettings DefaultSettings() {
    GameSettings settings;
    SetDefaultSettings(settings);
    return settings;
}

ScoreTable DefaultScoreTable() {
    ScoreTable table;
    for (int r = 0; r < ScoreRanks; ++r) {
        table.names[r] = MakePlayerName("Noname");
        table.levels[r] = 1;
        // Scores fall by 5000 per rank, from 50000 at r = 0 to 45000 at r = 1, so the table starts
        // with the best first.
        table.scores[r] = (10 - r) * 5000;
        table.bonuses[r] = 100;
    }
    return table;
}

ScoreTables DefaultScoreTables() {
    ScoreTables tables;
    tables.fill(DefaultScoreTable());
    return tables;
}

int ScoreTableIndex(int gameType, int colourCount) {
    // Each game type has four consecutive tables, one per colour count from 5 to 8: type 1 with 7
    // colours gives 2 + 4 = 6. Nothing is checked here, so arguments outside those ranges give an
    // index of another table or none.
    return (colourCount - 5) + 4 * gameType;
}

PuzzleFiles& Files() {
    // Built on the first call and shared by all callers, so a change made through the returned
    // reference is seen everywhere.
    static PuzzleFiles files;
    return files;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// A name field: cut at its terminator, at most 15 characters, only printable ASCII (the font
// has glyphs 0 to 127 and nothing else). Anything else gives the fallback.
PlayerName CheckedName(const uint8_t* raw, const PlayerName& fallback) {
    PlayerName name{};
    for (int i = 0; i < PlayerNameSize - 1; ++i) {
        uint8_t c = raw[i];
        // Bytes after the terminator are not examined, and a name that starts with one is accepted
        // as empty instead of being replaced.
        if (c == 0) break;
        if (c < 32 || c > 126) return fallback;
        name[i] = static_cast<char>(c);
    }
    return name;
}

int32_t InRange(int32_t value, int32_t low, int32_t high, int32_t fallback) {
    // Both bounds are included. A value outside is replaced, not moved to the nearest bound: a
    // colour count of 9 becomes the default 6, not 8.
    return value >= low && value <= high ? value : fallback;
}

void SetProblem(std::string* problem, std::string text) {
    // Callers that do not need the reason may pass null.
    if (problem != nullptr) *problem = std::move(text);
}

// Reads the file and its version; false (with the reason) when the file cannot be taken.
bool OpenRecord(const std::string& path, std::vector<uint8_t>& bytes, uint32_t& version,
                std::string* problem) {
    // One limit serves all three kinds of file. It must be at least the size of the largest
    // layout, or CheckSize would refuse a complete file.
    if (!ReadFileBytes(path, ScoreFileSize + 1, bytes)) {
        SetProblem(problem, path + ": cannot be read");
        return false;
    }
    ByteReader reader(bytes, path);
    if (!reader.U32(version, "version")) {
        SetProblem(problem, reader.Error());
        return false;
    }
    return true;
}

bool CheckSize(const std::string& path, const std::vector<uint8_t>& bytes, size_t size,
               std::string* problem) {
    // Longer files pass, and the bytes beyond the layout are ignored.
    if (bytes.size() >= size) return true;
    SetProblem(problem, path + ": " + std::to_string(bytes.size()) + " bytes, the layout needs " +
                            std::to_string(size));
    return false;
}

}  // namespace

bool ReadColourFile(BlockColours& colours, const std::string& path, std::string* problem) {
    // Set before anything can fail, so the caller has usable colours after each early return.
    colours = DefaultBlockColours();
    std::vector<uint8_t> bytes;
    uint32_t version = 0;
    if (!OpenRecord(path, bytes, version, problem)) return false;
    if (version != ColourFileVersion) {
        SetProblem(problem, path + ": version " + std::to_string(version) + " at offset 0");
        return false;
    }
    if (!CheckSize(path, bytes, ColourFileSize, problem)) return false;
    ByteReader reader(bytes, path);
    reader.Skip(4, "version");
    // Filled separately so that a failure midway cannot leave a mix of file colours and defaults
    // in the caller's object.
    BlockColours read{};
    for (auto& c : read) reader.U32(c, "block colour");
    if (!reader.Ok()) {
        SetProblem(problem, reader.Error());
        return false;
    }
    colours = read;  // every 32-bit value is a colour
    return true;
}

bool ReadSettingsFile(GameSettings& settings, const std::string& path, std::string* problem) {
    SetDefaultSettings(settings);
    std::vector<uint8_t> bytes;
    uint32_t version = 0;
    if (!OpenRecord(path, bytes, version, problem)) return false;
    if (version != SettingsFileVersion && version != OldSettingsFileVersion) {
        SetProblem(problem, path + ": version " + std::to_string(version) + " at offset 0");
        return false;
    }
    bool current = version == SettingsFileVersion;
    if (!CheckSize(path, bytes, current ? SettingsFileSize : OldSettingsFileSize, problem))
        return false;

    const GameSettings defaults = DefaultSettings();
    ByteReader reader(bytes, path);
    reader.Skip(4, "version");
    int32_t gameType = 0;
    // A file of the older version goes straight on to the colour count, and its game type stays 0.
    if (current) {
        reader.I32(gameType, "game type");
        reader.Skip(12, "reserved");
    }
    int32_t colourCount = 0, autoPause = 0, levelDelay = 0;
    reader.I32(colourCount, "number of colours");
    reader.Skip(12, "reserved");
    reader.I32(autoPause, "auto-pause");
    reader.Skip(12, "reserved");
    reader.I32(levelDelay, "level delay");
    reader.Skip(12, "reserved");
    uint8_t name[PlayerNameSize] = {};
    reader.Bytes(name, PlayerNameSize, "player name");
    KeyBindings keys{};
    JoyBindings joys{};
    for (auto& k : keys) reader.I32(k, "key binding");
    for (auto& j : joys) reader.I32(j, "joystick binding");
    // One test covers all the reads above because the reader keeps its first error. Until it
    // passes, no value from the file has reached settings.
    if (!reader.Ok()) {
        SetProblem(problem, reader.Error());
        return false;
    }

    settings.gameType = InRange(gameType, 0, 1, 0);
    settings.colourCount = InRange(colourCount, 5, 8, defaults.colourCount);
    settings.autoPause = InRange(autoPause, 0, 1, defaults.autoPause);
    settings.levelDelay = InRange(levelDelay, 0, 1, defaults.levelDelay);
    settings.playerName = CheckedName(name, defaults.playerName);
    // A key code indexes the 323 key bytes of the input state; a button indexes four words.
    for (int i = 0; i < ControlCount; ++i) {
        // Each binding is checked on its own, so one bad code is replaced by the default for that
        // control while the others are kept. The same code may appear for several controls.
        settings.keys[i] = InRange(keys[i], 0, KeyCount - 1, defaults.keys[i]);
        settings.joys[i] = InRange(joys[i], 0, JoystickButtons - 1, defaults.joys[i]);
    }
    return true;
}

bool ReadScoreFile(ScoreTables& tables, const std::string& path, std::string* problem) {
    tables = DefaultScoreTables();
    std::vector<uint8_t> bytes;
    uint32_t version = 0;
    if (!OpenRecord(path, bytes, version, problem)) return false;
    if (version != ScoreFileVersion) {
        SetProblem(problem, path + ": version " + std::to_string(version) + " at offset 0");
        return false;
    }
    if (!CheckSize(path, bytes, ScoreFileSize, problem)) return false;

    const ScoreTable defaults = DefaultScoreTable();
    ByteReader reader(bytes, path);
    reader.Skip(4, "version");
    ScoreTables read = DefaultScoreTables();
    for (ScoreTable& table : read) {
        // The file stores a table by column, all names first, then all levels, scores and bonuses.
        // The columns are therefore read whole before the ranks are put together.
        uint8_t names[ScoreRanks][PlayerNameSize] = {};
        std::array<int32_t, ScoreRanks> levels{}, scores{}, bonuses{};
        for (auto& n : names) reader.Bytes(n, PlayerNameSize, "score name");
        for (auto& v : levels) reader.I32(v, "score level");
        for (auto& v : scores) reader.I32(v, "score");
        for (auto& v : bonuses) reader.I32(v, "score bonus");
        for (int r = 0; r < ScoreRanks; ++r) {
            table.names[r] = CheckedName(names[r], defaults.names[r]);
            // A level must be at least 1, while scores and bonuses may be 0. For those two the
            // upper bound is the largest int32_t, so only negative values are replaced.
            table.levels[r] = InRange(levels[r], 1, MaxLevel, defaults.levels[r]);
            table.scores[r] =
                InRange(scores[r], 0, std::numeric_limits<int32_t>::max(), defaults.scores[r]);
            table.bonuses[r] =
                InRange(bonuses[r], 0, std::numeric_limits<int32_t>::max(), defaults.bonuses[r]);
        }
    }
    // After a failed read the arrays hold zeros, but the tables built from them are dropped here
    // and the caller keeps the defaults.
    if (!reader.Ok()) {
        SetProblem(problem, reader.Error());
        return false;
    }
    tables = read;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void WriteName(ByteWriter& w, const PlayerName& name) {
    // Starting from zeros gives the bytes after the name a fixed value, so equal names are written
    // as equal bytes.
    uint8_t raw[PlayerNameSize] = {};
    for (int i = 0; i < PlayerNameSize - 1 && name[i] != '\0'; ++i)
        raw[i] = static_cast<uint8_t>(name[i]);
    w.Bytes(raw, PlayerNameSize);  // always terminated
}

}  // namespace

std::vector<uint8_t> EncodeColourFile(const BlockColours& colours) {
    ByteWriter w;
    w.U32(ColourFileVersion);
    for (uint32_t c : colours) w.U32(c);
    return w.Data();
}

std::vector<uint8_t> EncodeSettingsFile(const GameSettings& settings) {
    ByteWriter w;
    // Writes the current version whatever was read, so settings loaded from the older layout are
    // saved in the newer one.
    w.U32(SettingsFileVersion);
    for (int32_t v :
         {settings.gameType, settings.colourCount, settings.autoPause, settings.levelDelay}) {
        w.I32(v);
        // Pads the value to 16 bytes, matching the 12 bytes that ReadSettingsFile skips after each
        // one.
        w.Zeros(12);
    }
    WriteName(w, settings.playerName);
    for (int32_t k : settings.keys) w.I32(k);
    for (int32_t j : settings.joys) w.I32(j);
    return w.Data();
}

std::vector<uint8_t> EncodeScoreFile(const ScoreTables& tables) {
    ByteWriter w;
    w.U32(ScoreFileVersion);
    for (const ScoreTable& t : tables) {
        // Each field is written for all ranks before the next field starts, the column order that
        // ReadScoreFile expects.
        for (const PlayerName& n : t.names) WriteName(w, n);
        for (int32_t v : t.levels) w.I32(v);
        for (int32_t v : t.scores) w.I32(v);
        for (int32_t v : t.bonuses) w.I32(v);
    }
    return w.Data();
}

bool WriteColourFile(const BlockColours& colours, const std::string& path) {
    return WriteFileAtomically(path, EncodeColourFile(colours));
}

bool WriteSettingsFile(const GameSettings& settings, const std::string& path) {
    return WriteFileAtomically(path, EncodeSettingsFile(settings));
}

bool WriteScoreFile(const ScoreTables& tables, const std::string& path) {
    return WriteFileAtomically(path, EncodeScoreFile(tables));
}
