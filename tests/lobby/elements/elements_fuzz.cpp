// Feeds arbitrary bytes to everything that reads what a server sends: the element decoder, the
// frame decoders and the frame cutter. Whatever decodes must encode again and decode to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "lobby/elements/element_codec.h"
#include "lobby/elements/message_framing.h"
#include "tests/lobby/elements/elements_stream_source.h"

namespace {

std::vector<std::uint8_t> EncodeBody(const clDataList& list) {
    clDataBin body;
    if (!clDataSerialize().Serialize(list, body)) std::abort();
    return std::vector<std::uint8_t>(body.Bytes(), body.Bytes() + body.Size());
}

void CheckBody(const std::uint8_t* data, std::size_t size) {
    clDataList list;
    if (!clDataSerialize().Deserialize(data, size, list)) return;
    const std::vector<std::uint8_t> once = EncodeBody(list);
    clDataList again;
    if (!clDataSerialize().Deserialize(once.data(), once.size(), again)) std::abort();
    if (EncodeBody(again) != once) std::abort();
}

void CheckFrame(const std::uint8_t* data, std::size_t size) {
    clMessage* message = DecodeMessage(data, size);
    if (message == nullptr) return;
    std::ostringstream printed;  // the trace form of whatever a server sends
    message->Print(printed);
    std::uint32_t encodedSize = 0;
    std::uint8_t* frame = message->Serialize(encodedSize);
    if (frame == nullptr) std::abort();
    clMessage* again = DecodeMessage(frame, encodedSize);
    if (again == nullptr || again->Type() != message->Type() ||
        again->MessageClass() != message->MessageClass()) {
        std::abort();
    }
    delete again;
    ExtAlloc::Free(frame);
    delete message;
}

// The first byte picks the size of the pieces the stream arrives in.
void CheckStream(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t piece = 1 + data[0] % 64;
    lobbytest::StreamSource source;
    lobbytest::DecodingSink sink;
    for (std::size_t at = 1; at < size; at += piece) {
        source.Write(data + at, piece < size - at ? piece : size - at);
        if (!ExtractFrames(source, sink)) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckBody(data, size);
    CheckFrame(data, size);
    CheckStream(data, size);
    return 0;
}
