// The video layer without videos: every video opens, is 640 x 480, draws nothing and ends after
// its first frame, so whoever waits for a video's end goes on at once.
#include "platform/video/video.h"

namespace tess::video {

namespace {

class NullVideoFile final : public VideoFile {
public:
    int32_t Width() const override { return 640; }
    int32_t Height() const override { return 480; }
    double FrameRate() const override { return 25.0; }
    uint32_t CurrentFrame() const override { return frame_; }
    uint32_t AnnouncedFrameCount() const override { return 1; }
    bool Wait(uint32_t) override { return false; }
    bool DoFrame(uint32_t) override { return true; }
    bool IsLastFrame() const override { return true; }
    void NextFrame() override { ++frame_; }
    bool Goto(uint32_t frame) override {
        frame_ = frame < 1 ? 1 : frame;
        return true;
    }
    bool CopyToBuffer(uint8_t* bits, int32_t, int32_t, int32_t, int32_t, int32_t,
                      display::PixelFormat) override {
        return bits != nullptr;
    }

private:
    uint32_t frame_ = 1;
};

class NullVideoBackend final : public VideoBackend {
public:
    std::unique_ptr<VideoFile> OpenFile(const std::string&, const OpenOptions&,
                                        std::string*) override {
        return std::make_unique<NullVideoFile>();
    }
    std::unique_ptr<VideoFile> OpenMemory(const uint8_t*, size_t, const OpenOptions&,
                                          std::string*) override {
        return std::make_unique<NullVideoFile>();
    }
};

}  // namespace

std::unique_ptr<VideoBackend> CreateNullVideoBackend() {
    return std::make_unique<NullVideoBackend>();
}

}  // namespace tess::video
