/*
 * Loads the game values of one army, building or feature type from its own member of
 * "GameData.rsq" into the matching slot of the shared type tables. Each loader checks the index,
 * has OpenVerifiedMember open the member and test its checksum, and then lets ReadRecord copy the
 * bytes and close the handle. The tables must already be sized, since no loader enlarges them.
 * Buildings may also come in a longer legacy layout, which is converted on loading.
 */
#include "world/types/type_record_load.h"

#include <algorithm>
#include <string>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "platform/bytes/bytes.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* GameDataArchive = "GameData.rsq";

// Opens a member of "GameData.rsq" and checks it against its checksum. The member handle, or
// -1 (reported).
int OpenVerifiedMember(ArchiveManager*& archives, const std::string& member) {
    // Handed back through the parameter so that the caller reads and closes the handle with the
    // same manager that opened it.
    archives = GetArchiveManager();
    if (!archives || !archives->IsInitialised()) {
        ReportTableProblem(member, "the archive manager does not exist");
        return -1;
    }
    const int handle = archives->OpenArchiveEntry(GameDataArchive, member);
    if (handle < 0) {
        ReportTableProblem(member, archives->GetArchiveErrorText());
        return -1;
    }
    if (!archives->VerifyArchiveEntry(handle)) {
        ReportTableProblem(
            member, std::string(GameDataArchive) + ": the member does not match its checksum");
        // Closed here because the caller gets only -1 and has no handle to release.
        archives->CloseArchiveEntry(handle);
        return -1;
    }
    return handle;
}

// Reads `size` bytes from the member's start; false (reported) when the member is shorter.
bool ReadRecord(ArchiveManager* archives, int handle, const std::string& member, uint8_t* out,
                size_t size) {
    const int64_t n = archives->ReadArchiveEntry(handle, out, static_cast<uint32_t>(size));
    // Closes the handle whether or not the read succeeded, so callers must neither close it nor
    // use it again afterwards.
    archives->CloseArchiveEntry(handle);
    if (n == static_cast<int64_t>(size)) return true;
    ReportTableProblem(member, std::string(GameDataArchive) + ": the member is shorter than its " +
                                   std::to_string(size) + "-byte record");
    return false;
}

bool IndexInTable(int index, size_t tableSize, const std::string& member) {
    if (index >= 0 && static_cast<size_t>(index) < tableSize) return true;
    ReportTableProblem(member, "type index " + std::to_string(index) + " lies outside its table");
    return false;
}

void CopyBytes(const uint8_t* from, uint8_t* to, size_t count) {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace

bool LoadArmyTypeRecord(int index, std::string_view codeText) {
    const std::string member = std::string(codeText) + ".ARM";
    ArmyTables& t = GetTypeTablesState().armies;
    // The same index is written in both army tables, so it must fit the shorter one. Testing it
    // before the member is opened means that a bad index leaves no handle open.
    if (!IndexInTable(index, std::min(t.types.size(), t.baseTypes.size()), member)) return false;
    ArchiveManager* archives = nullptr;
    const int handle = OpenVerifiedMember(archives, member);
    if (handle < 0) return false;
    ArmyTypeRecord& record = t.types[static_cast<size_t>(index)];
    if (!ReadRecord(archives, handle, member, record.bytes.data(), ArmyTypeRecordSize))
        return false;
    // Copied before the code is set: the base record keeps the code bytes as read from the
    // archive, while the working record gets the code of the requested name.
    t.baseTypes[static_cast<size_t>(index)] = record;
    record.SetU32(ArmyField::Code, tess::bytes::FourCC(codeText));
    return true;
}

bool LoadBuildingTypeRecord(int index, std::string_view codeText) {
    const std::string member = std::string(codeText) + ".BUI";
    BuildingTables& t = GetTypeTablesState().buildings;
    if (!IndexInTable(index, t.types.size(), member)) return false;
    ArchiveManager* archives = nullptr;
    const int handle = OpenVerifiedMember(archives, member);
    if (handle < 0) return false;
    BuildingTypeRecord& record = t.types[static_cast<size_t>(index)];
    // The size alone tells the two layouts apart, and it must be asked before ReadRecord closes
    // the handle. A member of another size is read as a current record.
    if (archives->GetArchiveEntrySize(handle) == static_cast<int64_t>(LegacyBuildingRecordSize)) {
        // Read into a buffer of its own, because the old layout does not fit the table's record.
        std::array<uint8_t, LegacyBuildingRecordSize> legacy{};
        if (!ReadRecord(archives, handle, member, legacy.data(), legacy.size())) return false;
        record = ConvertLegacyBuildingRecord(legacy);
        return true;
    }
    return ReadRecord(archives, handle, member, record.bytes.data(), BuildingTypeRecordSize);
}

bool LoadFeatureTypeRecord(int index, std::string_view codeText) {
    const std::string member = std::string(codeText) + ".FEA";
    FeatureTables& t = GetTypeTablesState().features;
    if (!IndexInTable(index, t.types.size(), member)) return false;
    ArchiveManager* archives = nullptr;
    const int handle = OpenVerifiedMember(archives, member);
    if (handle < 0) return false;
    return ReadRecord(archives, handle, member, t.types[static_cast<size_t>(index)].bytes.data(),
                      FeatureTypeRecordSize);
}

// Gathers the scattered parts of the old layout into the current one. Old bytes 102-1639 and
// 1643-1651 are left out, and byte 105 of the result is not written here.
BuildingTypeRecord ConvertLegacyBuildingRecord(
    const std::array<uint8_t, LegacyBuildingRecordSize>& legacy) {
    BuildingTypeRecord r;
    uint8_t* out = r.bytes.data();
    const uint8_t* in = legacy.data();
    CopyBytes(in, out, 5);  // code and the byte after it
    // The name with its terminator, within its field.
    for (size_t i = BuildingField::Name; i < BuildingField::Name + BuildingField::NameSize; ++i) {
        out[i] = in[i];
        // Stops once the terminator is copied, so old bytes behind it in the name field are not
        // carried over.
        if (in[i] == 0) break;
    }
    // These 76 bytes keep their offsets; from here on the old and new positions differ.
    CopyBytes(in + 26, out + 26, 76);    // 26-101
    CopyBytes(in + 1640, out + 102, 2);  // 102-103
    out[104] = in[1642];
    // Old bytes 1652-1699 move to 106-153.
    CopyBytes(in + 1652, out + 106, 48);  // 106-153
    // Old bytes 62-63 lie inside the block copied to 26-101, so the result holds them twice, at 62
    // and at 154.
    CopyBytes(in + 62, out + 154, 2);     // 154-155: the footprint again
    return r;
}
