// A received byte stream for the frame cutter: bytes are written in pieces as reads would bring
// them, and complete frames are decoded into message objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lobby/elements/message_framing.h"

namespace lobbytest {

class StreamSource : public FrameSource {
public:
    void Write(const std::uint8_t* bytes, std::size_t count) {
        waiting_.insert(waiting_.end(), bytes, bytes + count);
    }
    std::size_t Available() const override { return waiting_.size(); }
    bool Peek(std::uint8_t* bytes, std::size_t count) override {
        if (count > waiting_.size()) return false;
        std::memcpy(bytes, waiting_.data(), count);
        return true;
    }
    bool Read(std::uint8_t* bytes, std::size_t count) override {
        if (!Peek(bytes, count)) return false;
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
        return true;
    }

private:
    std::vector<std::uint8_t> waiting_;
};

// Decodes every frame it takes; refuses a frame that does not decode.
class DecodingSink : public FrameSink {
public:
    ~DecodingSink() override { Clear(); }
    bool TakeFrame(const std::uint8_t* frame, std::uint32_t size) override {
        clMessage* message = DecodeMessage(frame, size);
        if (message == nullptr) return false;
        messages.push_back(message);
        return true;
    }
    void Clear() {
        for (clMessage* message : messages) delete message;
        messages.clear();
    }
    std::vector<clMessage*> messages;
};

}  // namespace lobbytest
