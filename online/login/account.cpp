/*
 * Holds one account record for the whole process and moves its name, password and remember flag to
 * and from a 129-byte block in the user folder. Writing encodes the record into a block and
 * replaces the file; reading decodes the start of the file back into the record. The key is
 * fetched from Game.ini for each read or write, and an empty key means a plain block without a
 * password. The getters return pointers into the shared record, so a later setter changes what
 * they show.
 */
#include "online/login/account.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/user_folders.h"
#include "platform/files/files.h"

namespace online {

namespace {

// The three offsets lay out the block: name in bytes 0 to 63, password in 64 to 127, the flag in
// byte 128, together 129 bytes.
constexpr size_t NameOffset = 0;
constexpr size_t PasswordOffset = 64;
constexpr size_t RememberOffset = 128;
constexpr int PrivateFileMode = 0600;

// Copies at most N - 1 characters, so a 64-byte field takes 63, and zeroes the rest, which both
// terminates the text and wipes the tail of a longer earlier one. Null gives an empty text.
// memmove allows a source that lies inside the target itself.
template <size_t N>
void CopyText(char (&target)[N], const char* text) {
    const size_t length = text ? strnlen(text, N - 1) : 0;
    if (length) std::memmove(target, text, length);
    std::memset(target + length, 0, N - length);
}

// Each of the three block operations undoes itself: writing applies them in one order, reading
// in the other.
void XorBlock(uint8_t* block, std::string_view key) {
    // The key must not be empty, since the index is taken modulo its size; both callers check that
    // first. The mask depends on the position as well: for i = 2 the added value is 2 * 37 + 11 =
    // 85.
    for (size_t i = 0; i < OptionsFileSize; ++i) {
        block[i] ^= static_cast<uint8_t>(key[i % key.size()] ^ (i * 37 + 11));
    }
}

void SubstituteBlock(uint8_t* block) {
    for (size_t i = 0; i < OptionsFileSize; ++i) {
        // Swaps the two halves of each byte: 0x3A becomes 0xA3, and a second pass brings 0x3A
        // back.
        block[i] = static_cast<uint8_t>((block[i] << 4) | (block[i] >> 4));
    }
}

void TransposeBlock(uint8_t* block) {
    // Reverses the block. With 129 bytes the middle one, index 64, stays where it is.
    for (size_t i = 0, j = OptionsFileSize - 1; i < j; ++i, --j) std::swap(block[i], block[j]);
}

std::string OptionsPath() {
    return FindGameFile(OptionsFileName, FolderUserRoot, true);
}

}  // namespace

AccountRecord& GetAccount() {
    static AccountRecord account;
    return account;
}

const char* GetPlayerName() {
    return GetAccount().playerName;
}
void SetPlayerName(const char* name) {
    CopyText(GetAccount().playerName, name);
}
const char* GetPassword() {
    return GetAccount().password;
}
void SetPassword(const char* password) {
    CopyText(GetAccount().password, password);
}
void SetRememberPassword(bool remember) {
    GetAccount().rememberPassword = remember ? 1 : 0;
}
void SetWaitModule(const char* host, uint16_t port) {
    CopyText(GetAccount().waitModuleHost, host);
    GetAccount().waitModulePort = port;
}
uint16_t GetWaitModulePort() {
    return GetAccount().waitModulePort;
}
void GetProductLobby(uint32_t& first, uint32_t& second, uint32_t& ranking) {
    const AccountRecord& a = GetAccount();
    first = a.productLobby[0];
    second = a.productLobby[1];
    ranking = a.productLobby[2];
}
void SetProductLobby(uint32_t first, uint32_t second, uint32_t ranking) {
    AccountRecord& a = GetAccount();
    a.productLobby[0] = first;
    a.productLobby[1] = second;
    a.productLobby[2] = ranking;
}
const char* GetChatUserName() {
    return GetAccount().chatUserName;
}
void SetChatUserName(const char* name) {
    CopyText(GetAccount().chatUserName, name);
}

std::string OnlineOptionsKey() {
    const IniFile* ini = GetGameIni();
    if (!ini) return {};
    std::string key(ini->GetString("Ravelnet", "OptionsKey", "").View());
    if (key.size() != OptionsKeyLength) return {};
    for (char c : key) {
        // The cast matters: isalnum is undefined for a negative char other than EOF.
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    }
    return key;
}

void EncodeOnlineOptions(const AccountRecord& account, std::string_view key,
                         uint8_t (&block)[OptionsFileSize]) {
    // Clearing the block first supplies the terminators, as only 63 bytes of each text are copied,
    // and keeps stray stack bytes out of the file.
    std::memset(block, 0, sizeof block);
    std::memcpy(block + NameOffset, account.playerName, AccountTextCapacity - 1);
    // The password goes into the file only when the player asked for it, and only scrambled.
    const bool keepPassword = account.rememberPassword && !key.empty();
    if (keepPassword)
        std::memcpy(block + PasswordOffset, account.password, AccountTextCapacity - 1);
    // The flag follows what was really stored, so a ticked box without a usable key is saved as 0.
    block[RememberOffset] = keepPassword ? 1 : 0;
    if (key.empty()) return;
    XorBlock(block, key);
    SubstituteBlock(block);
    TransposeBlock(block);
}

bool DecodeOnlineOptions(const uint8_t* data, size_t size, std::string_view key,
                         AccountRecord& account) {
    if (!data || size < OptionsFileSize) return false;
    uint8_t block[OptionsFileSize];
    std::memcpy(block, data, OptionsFileSize);
    if (!key.empty()) {
        // Undoes the encoding in reverse order: last applied, first removed.
        TransposeBlock(block);
        SubstituteBlock(block);
        XorBlock(block, key);
    }
    // The texts are terminated whatever the file holds.
    block[PasswordOffset - 1] = 0;
    block[RememberOffset - 1] = 0;
    CopyText(account.playerName, reinterpret_cast<const char*>(block + NameOffset));
    CopyText(account.password,
             key.empty() ? "" : reinterpret_cast<const char*>(block + PasswordOffset));
    // Any byte other than 1 counts as not remembered, and so does every file read without a key.
    account.rememberPassword = !key.empty() && block[RememberOffset] == 1 ? 1 : 0;
    return true;
}

void ReadOnlineOptionsFrom(const std::string& path, std::string_view key) {
    // Only the first 129 bytes are read, whatever the file's length.
    std::vector<uint8_t> data;
    if (!tess::files::ReadFileStart(path, data, OptionsFileSize)) return;
    const size_t got = data.size();
    if (!DecodeOnlineOptions(data.data(), got, key, GetAccount())) {
        std::fprintf(stderr, "online options: %s is too short (%zu bytes); not used\n",
                     path.c_str(), got);
    }
}

bool WriteOnlineOptionsTo(const std::string& path, std::string_view key) {
    uint8_t block[OptionsFileSize];
    EncodeOnlineOptions(GetAccount(), key, block);
    tess::files::AtomicFileWriter writer;
    // The chain stops at the first failure, so Commit runs only after the whole block was written.
    if (!writer.Begin(path, PrivateFileMode) || !writer.Write(block, sizeof block) ||
        !writer.Commit()) {
        std::fprintf(stderr, "online options: %s not written\n", path.c_str());
        return false;
    }
    return true;
}

void ReadOnlineOptions() {
    const std::string path = OptionsPath();
    if (!path.empty()) ReadOnlineOptionsFrom(path, OnlineOptionsKey());
}

bool WriteOnlineOptions() {
    const std::string path = OptionsPath();
    return !path.empty() && WriteOnlineOptionsTo(path, OnlineOptionsKey());
}

}  // namespace online
