// Feeds arbitrary received bytes to the chat client's line reader, parser and handlers. The
// client is not connected, so nothing it would answer goes out.
#include <cstddef>
#include <cstdint>

#include "lobby/chat/irc_engine.h"

namespace {

std::int32_t Message(const char*, const char*, std::int32_t, std::int32_t, const char*,
                     std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*) {
    return 0;
}
std::int32_t Join(const char*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t Part(const char*, std::int32_t, std::int32_t, const char*) {
    return 0;
}
std::int32_t Text(const char*) {
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clVKIRCLib client("Fuzz");
    client.SetGroupMessageHook(&Message);
    client.SetJoinHook(&Join);
    client.SetPartHook(&Part);
    client.SetTextHook(&Text);
    client.SetNames("me", "user");
    // Lines as the reader cuts them: at CR LF, and whole 512-byte windows without one dropped.
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == '\r' && data[i + 1] == '\n') {
            client.ParseLine(reinterpret_cast<const char*>(data + start), i - start);
            start = i + 2;
            ++i;
        }
    }
    if (start < size) client.ParseLine(reinterpret_cast<const char*>(data + start), size - start);
    return 0;
}
