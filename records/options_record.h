// The player's options: the 562-byte OptionsRecord kept in "Options.dat" and the 8-byte
// AdvancedOptionsRecord kept in "AdvancedOptions.dat".
//
// Both files are exactly their record, little-endian, no header. They are read and written field
// by field; a file shorter than its record is not taken (the defaults are used instead), and files
// are replaced atomically. The program keeps one copy of each record (GetProgramOptions()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/settings/program_options.h"

namespace tess::bytes {
class ByteReader;
class ByteWriter;
}  // namespace tess::bytes

inline constexpr size_t OptionsRecordSize = 562;
inline constexpr size_t AdvancedOptionsRecordSize = 8;
// The text fields at offsets 32 and 304.
inline constexpr size_t OptionsTextFieldSize = 256;

// Field-by-field reading and writing. A reader without enough bytes fails with its error naming
// the field and offset; the record is then unchanged. Text fields are cut to 255 characters.
bool ReadOptionsRecord(tess::bytes::ByteReader& reader, OptionsRecord& record);
void WriteOptionsRecord(tess::bytes::ByteWriter& writer, const OptionsRecord& record);
bool ReadAdvancedOptionsRecord(tess::bytes::ByteReader& reader, AdvancedOptionsRecord& record);
void WriteAdvancedOptionsRecord(tess::bytes::ByteWriter& writer,
                                const AdvancedOptionsRecord& record);

// Reads a record file. False when the file does not open or is shorter than the record (then
// `error`, when given, says why); bytes beyond the record are ignored.
bool LoadOptionsFile(std::string_view path, OptionsRecord& record, std::string* error = nullptr);
bool LoadAdvancedOptionsFile(std::string_view path, AdvancedOptionsRecord& record,
                             std::string* error = nullptr);
// Replaces a record file atomically; false when it cannot be written.
bool SaveOptionsFile(std::string_view path, const OptionsRecord& record);
bool SaveAdvancedOptionsFile(std::string_view path, const AdvancedOptionsRecord& record);
