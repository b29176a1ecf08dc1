/*
 * Converts the multiplayer choices to a fixed record of bytes and back, and moves them between the
 * user's file and one shared record in memory. Changes to that record last beyond the next
 * ReadMPOptions only if WriteMPOptions stored them.
 */
#include "frontend/multiplayer/mp_options.h"

#include "frame/system/user_folders.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

MPOptionsRecord& GetMPOptions() {
    static MPOptionsRecord record;
    return record;
}

// Two bytes of choice and three texts of 32 make 2 + 96 = 98 bytes. The order must match
// ReadMPOptionsRecord.
std::vector<uint8_t> WriteMPOptionsRecord(const MPOptionsRecord& record) {
    tess::bytes::ByteWriter w;
    w.U16(record.connectionChoice);
    w.Text(record.hostGameName, MPOptionsTextField);
    w.Text(record.tcpAddress, MPOptionsTextField);
    w.Text(record.phoneNumber, MPOptionsTextField);
    return w.Take();
}

bool ReadMPOptionsRecord(const uint8_t* data, size_t size, MPOptionsRecord& record) {
    tess::bytes::ByteReader r(data, size, MPOptionsFileName);
    // Filled apart from the caller's record, which is replaced only after every field was read.
    MPOptionsRecord out;
    out.connectionChoice = r.U16("connection choice");
    // A text that fills its field keeps 31 characters: the last byte is the terminator's.
    auto text = [&](const char* field) {
        std::string t = r.Text(MPOptionsTextField, field);
        if (t.size() > MPOptionsTextField - 1) t.resize(MPOptionsTextField - 1);
        return t;
    };
    out.hostGameName = text("host game name");
    out.tcpAddress = text("address");
    out.phoneNumber = text("phone number");
    if (!r.Ok()) return false;
    record = std::move(out);
    return true;
}

std::string MPOptionsPath() {
    return GetUserFolder() + "\\" + MPOptionsFileName;
}

void ReadMPOptions() {
    std::vector<uint8_t> bytes;
    // Leaving here keeps the defaults or whatever was chosen earlier.
    if (!tess::files::ReadFileStart(MPOptionsPath(), bytes, MPOptionsRecordSize)) return;
    ReadMPOptionsRecord(bytes.data(), bytes.size(), GetMPOptions());
}

bool WriteMPOptions() {
    const std::vector<uint8_t> bytes = WriteMPOptionsRecord(GetMPOptions());
    return tess::files::WriteFileAtomically(MPOptionsPath(), bytes.data(), bytes.size());
}
