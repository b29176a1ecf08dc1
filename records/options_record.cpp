/*
 * Turns the two options records into their fixed byte layouts and back, and loads and saves them
 * as files. Loading takes at most a record's length from the file, wraps it in a ByteReader and
 * passes it to the field reader; saving fills a ByteWriter and hands the finished bytes to an
 * atomic file write. The order and width of the calls are the file format, so each reader and its
 * writer must change together. The two load functions treat a short file differently: the options
 * are completed from the caller's record, the advanced options are refused.
 */
#include "records/options_record.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

bool ReadOptionsRecord(ByteReader& r, OptionsRecord& out) {
    // The fields are gathered in a local record, so a read that fails part way leaves the caller's
    // record as it was.
    OptionsRecord v;
    v.use3DSound = r.U8("use3DSound");
    v.eaxOn = r.U8("eaxOn");
    v.eaxProviderFound = r.U8("eaxProviderFound");
    v.terrainAmbience = r.U8("terrainAmbience");
    v.moveAcknowledgements = r.U8("moveAcknowledgements");
    v.reserved5 = r.U8("reserved5");
    v.musicVolume = r.I16("musicVolume");
    // The reserved fields and word292 are read and written back like the others, so their bytes
    // survive a load followed by a save.
    v.reserved8 = r.U16("reserved8");
    v.lightEffects = r.U8("lightEffects");
    v.frameEffects = r.U8("frameEffects");
    v.reserved12 = r.U8("reserved12");
    v.spriteEffects = r.U8("spriteEffects");
    v.animatedTerrain = r.U8("animatedTerrain");
    v.reserved15 = r.U8("reserved15");
    v.brightness = r.I16("brightness");
    v.damageEffects = r.U8("damageEffects");
    v.reserved19 = r.U8("reserved19");
    v.tooltipLevel = r.U16("tooltipLevel");
    v.scrollSpeed = r.U16("scrollSpeed");
    v.reserved24 = r.U8("reserved24");
    v.objectSounds = r.U8("objectSounds");
    v.voiceLevel = r.U8("voiceLevel");
    v.reserved27 = r.U8("reserved27");
    v.soundVolume = r.I16("soundVolume");
    v.gameSpeed = r.U16("gameSpeed");
    // The fields above fill bytes 0 to 31, so this text starts at offset 32 and takes 256 bytes
    // whatever its length.
    v.soundProvider = r.Text(OptionsTextFieldSize, "soundProvider");
    v.resolutionWarning = r.U8("resolutionWarning");
    v.mouseOption = r.U8("mouseOption");
    v.introViews = r.U16("introViews");
    v.word292 = r.U16("word292");
    v.resolution = r.U16("resolution");
    v.visualEffects = r.U16("visualEffects");
    v.mapEffects = r.U8("mapEffects");
    v.orderMarkers = r.U8("orderMarkers");
    v.victoryMusic = r.U8("victoryMusic");
    v.heartbeatSound = r.U8("heartbeatSound");
    v.hotKeySwitch = r.U8("hotKeySwitch");
    v.mouseScheme = r.U8("mouseScheme");
    // Sixteen bytes of small fields follow the first text (288 to 303), which puts this one at
    // 304; the announcer voice then fills bytes 560 and 561 and completes the 562.
    v.soundtrack = r.Text(OptionsTextFieldSize, "soundtrack");
    v.announcerVoice = r.U16("announcerVoice");
    // One check after the last field covers every read above it, and it comes before anything
    // reaches `out`.
    if (!r.Ok()) return false;
    // A text field holds at most 255 characters and its terminator.
    if (v.soundProvider.size() >= OptionsTextFieldSize)
        v.soundProvider.resize(OptionsTextFieldSize - 1);
    if (v.soundtrack.size() >= OptionsTextFieldSize) v.soundtrack.resize(OptionsTextFieldSize - 1);
    out = std::move(v);
    return true;
}

// Mirrors ReadOptionsRecord call for call. A field added, dropped or widened on one side only
// would shift everything behind it, and files already saved would be misread.
void WriteOptionsRecord(ByteWriter& w, const OptionsRecord& v) {
    w.U8(v.use3DSound);
    w.U8(v.eaxOn);
    w.U8(v.eaxProviderFound);
    w.U8(v.terrainAmbience);
    w.U8(v.moveAcknowledgements);
    w.U8(v.reserved5);
    w.I16(v.musicVolume);
    w.U16(v.reserved8);
    w.U8(v.lightEffects);
    w.U8(v.frameEffects);
    w.U8(v.reserved12);
    w.U8(v.spriteEffects);
    w.U8(v.animatedTerrain);
    w.U8(v.reserved15);
    w.I16(v.brightness);
    w.U8(v.damageEffects);
    w.U8(v.reserved19);
    w.U16(v.tooltipLevel);
    w.U16(v.scrollSpeed);
    w.U8(v.reserved24);
    w.U8(v.objectSounds);
    w.U8(v.voiceLevel);
    w.U8(v.reserved27);
    w.I16(v.soundVolume);
    w.U16(v.gameSpeed);
    w.Text(v.soundProvider, OptionsTextFieldSize);
    w.U8(v.resolutionWarning);
    w.U8(v.mouseOption);
    w.U16(v.introViews);
    w.U16(v.word292);
    w.U16(v.resolution);
    w.U16(v.visualEffects);
    w.U8(v.mapEffects);
    w.U8(v.orderMarkers);
    w.U8(v.victoryMusic);
    w.U8(v.heartbeatSound);
    w.U8(v.hotKeySwitch);
    w.U8(v.mouseScheme);
    w.Text(v.soundtrack, OptionsTextFieldSize);
    w.U16(v.announcerVoice);
}

// The same scheme in 8 bytes: four single bytes, the 16-bit hero level at offset 4, then two more
// single bytes.
bool ReadAdvancedOptionsRecord(ByteReader& r, AdvancedOptionsRecord& out) {
    AdvancedOptionsRecord v;
    v.randomWeather = r.U8("randomWeather");
    v.announceQuit = r.U8("announceQuit");
    v.computerMayGiveUp = r.U8("computerMayGiveUp");
    v.fixedHeroLevelOn = r.U8("fixedHeroLevelOn");
    v.fixedHeroLevel = r.U16("fixedHeroLevel");
    v.fixedRules = r.U8("fixedRules");
    v.alteredStartObjects = r.U8("alteredStartObjects");
    if (!r.Ok()) return false;
    out = v;
    return true;
}

void WriteAdvancedOptionsRecord(ByteWriter& w, const AdvancedOptionsRecord& v) {
    w.U8(v.randomWeather);
    w.U8(v.announceQuit);
    w.U8(v.computerMayGiveUp);
    w.U8(v.fixedHeroLevelOn);
    w.U16(v.fixedHeroLevel);
    w.U8(v.fixedRules);
    w.U8(v.alteredStartObjects);
}

namespace {

// Shared loading for a record whose file must be complete. `read` is the field reader: a file that
// opens but is too short fails there, and its message is passed on through `error`, which may be
// null.
template <typename Record, typename ReadFn>
bool LoadRecordFile(std::string_view path, size_t size, Record& record, std::string* error,
                    ReadFn read) {
    // Only the record itself is read; a longer file keeps its tail to itself.
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadFileStart(path, bytes, size)) {
        if (error) *error = std::string(path) + ": cannot be read";
        return false;
    }
    ByteReader reader(bytes.data(), bytes.size(), std::string(path));
    if (!read(reader, record)) {
        if (error) *error = reader.Error();
        return false;
    }
    return true;
}

}  // namespace

bool LoadOptionsFile(std::string_view path, OptionsRecord& record, std::string* error) {
    // The file is read into the record: one shorter than the record (an older or cut-off file)
    // sets the fields it holds, and the fields past its end keep what the record held.
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadFileStart(path, bytes, OptionsRecordSize)) {
        if (error) *error = std::string(path) + ": cannot be read";
        return false;
    }
    // Completes a short file by laying its bytes over the record's own serialised form. A file of
    // 304 bytes replaces everything before the soundtrack and leaves the soundtrack and announcer
    // voice as the caller had them. The join is by byte, not by field: a file of 7 bytes takes the
    // low byte of musicVolume from the file and the high byte from the record.
    if (bytes.size() < OptionsRecordSize) {
        ByteWriter held;
        WriteOptionsRecord(held, record);
        std::vector<uint8_t> whole(held.Buffer().begin(), held.Buffer().begin() + held.Size());
        // This cannot overrun: `whole` has the full 562 bytes and `bytes` is shorter here.
        std::copy(bytes.begin(), bytes.end(), whole.begin());
        bytes = std::move(whole);
    }
    ByteReader reader(bytes.data(), bytes.size(), std::string(path));
    if (!ReadOptionsRecord(reader, record)) {
        if (error) *error = reader.Error();
        return false;
    }
    return true;
}

// Nothing is filled in here: a file under 8 bytes returns false and the record keeps its values.
bool LoadAdvancedOptionsFile(std::string_view path, AdvancedOptionsRecord& record,
                             std::string* error) {
    return LoadRecordFile(path, AdvancedOptionsRecordSize, record, error,
                          ReadAdvancedOptionsRecord);
}

// The record is serialised completely in memory before the file is touched.
bool SaveOptionsFile(std::string_view path, const OptionsRecord& record) {
    ByteWriter w;
    WriteOptionsRecord(w, record);
    return tess::files::WriteFileAtomically(path, w.Buffer().data(), w.Size());
}

bool SaveAdvancedOptionsFile(std::string_view path, const AdvancedOptionsRecord& record) {
    ByteWriter w;
    WriteAdvancedOptionsRecord(w, record);
    return tess::files::WriteFileAtomically(path, w.Buffer().data(), w.Size());
}
