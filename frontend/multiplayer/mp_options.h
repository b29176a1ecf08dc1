// The last choices of the multiplayer screens, kept in "MPOptions.dat" of the user folder: the
// connection choice and three texts of 31 characters each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t MPOptionsRecordSize = 98;
inline constexpr size_t MPOptionsTextField = 32;
inline constexpr const char* MPOptionsFileName = "MPOptions.dat";

struct MPOptionsRecord {
    // 0 modem, 1 IPX, 2 TCP/IP, 3 online service. Before any choice was stored: TCP/IP, the
    // one a local network here offers (modem and IPX are unavailable).
    uint16_t connectionChoice = 2;
    std::string hostGameName;
    std::string tcpAddress;
    std::string phoneNumber;
    bool operator==(const MPOptionsRecord&) const = default;
};

std::vector<uint8_t> WriteMPOptionsRecord(const MPOptionsRecord& record);
// Texts are cut at their first zero or their field's end. False (record unchanged) when fewer
// than 98 bytes are given.
bool ReadMPOptionsRecord(const uint8_t* data, size_t size, MPOptionsRecord& record);

MPOptionsRecord& GetMPOptions();
// Reads the file of the user folder; a missing or short file leaves the record as it was.
void ReadMPOptions();
// Replaces the file atomically; false when it cannot be written.
bool WriteMPOptions();
std::string MPOptionsPath();
