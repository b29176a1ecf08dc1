// Videos through FFmpeg's libraries, opened the one way the platform layer opens media (our own
// reader, no nested opens, only the video formats the game plays).
//
// The picture and the sound track are read by two demuxers over the same source, so that the
// sound can be decoded ahead of the picture without holding back picture packets.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/files.h"
#include "platform/sound/media_input.h"
#include "platform/video/video.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tess::video {

namespace {

// Pictures larger than this are refused (a damaged header must not make us allocate gigabytes).
constexpr int MaxVideoSide = 4096;
// How far the sound is decoded ahead of the picture, in seconds.
constexpr double SoundLead = 1.0;
// A player this far behind its schedule starts the schedule again, in milliseconds.
constexpr int32_t MaxLateMs = 1000;

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The pixel layouts the game's video formats decode to; anything else is not converted.
bool IsPlayablePixelFormat(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVA420P ||
           format == AV_PIX_FMT_YUVJ420P;
}

// The sound track: decoded ahead of the picture into a PCM stream of the sound device.
class SoundTrack {
public:
    ~SoundTrack() {
        if (device_ && stream_) device_->Release(stream_);
        av_frame_free(&frame_);
    }

    // False (and no sound) when the source has no sound track that can be played.
    bool Open(const media::Source& source, sound::SoundDevice* device) {
        if (!device || !input_.Open(source, AVMEDIA_TYPE_AUDIO, media::VideoFormats, nullptr))
            return false;
        if (!converter_.Setup(input_.Codec())) return false;
        frame_ = av_frame_alloc();
        if (!frame_) return false;
        stream_ = device->OpenPcmStream(converter_.Rate(), converter_.Channels());
        if (!stream_) return false;
        device_ = device;
        return true;
    }

    // Queues sound until `seconds` of this pass are queued.
    void FeedUntil(double seconds) {
        if (!device_ || ended_) return;
        for (int chunks = 0; queuedSeconds_ < seconds && chunks < 256; ++chunks) {
            if (!input_.Next(frame_)) {
                ended_ = true;
                return;
            }
            pcm_.clear();
            const bool ok = converter_.Append(frame_, pcm_);
            av_frame_unref(frame_);
            if (!ok) {
                ended_ = true;
                return;
            }
            const size_t frames = pcm_.size() / converter_.Channels();
            if (frames > 0) {
                device_->QueuePcm(stream_, pcm_.data(), frames);
                queuedSeconds_ += static_cast<double>(frames) / converter_.Rate();
            }
        }
    }

    void Start() {
        if (device_ && !started_) {
            device_->Start(stream_);
            started_ = true;
        }
    }

    // Starts the track again from its beginning; what is queued still plays first.
    void Rewind() {
        if (!device_) return;
        ended_ = !input_.Rewind();
        queuedSeconds_ = 0.0;
    }

private:
    media::Input input_;
    media::PcmConverter converter_;
    AVFrame* frame_ = nullptr;
    std::vector<int16_t> pcm_;
    sound::SoundDevice* device_ = nullptr;
    sound::SoundHandle stream_ = 0;
    double queuedSeconds_ = 0.0;
    bool ended_ = false;
    bool started_ = false;
};

class FFmpegVideoFile final : public VideoFile {
public:
    ~FFmpegVideoFile() override {
        sws_freeContext(scaler_);
        av_frame_free(&current_);
        av_frame_free(&ahead_);
    }

    bool Open(media::Source source, const OpenOptions& options, std::string* error) {
        source_ = std::move(source);
        if (!picture_.Open(source_, AVMEDIA_TYPE_VIDEO, media::VideoFormats, error)) return false;
        AVCodecContext* codec = picture_.Codec();
        width_ = codec->width;
        height_ = codec->height;
        if (width_ <= 0 || height_ <= 0 || width_ > MaxVideoSide || height_ > MaxVideoSide)
            return Fail(error, "picture size out of range");
        const AVStream* stream = picture_.Stream();
        AVRational rate = stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
        frameRate_ = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 25.0;
        if (!(frameRate_ >= 1.0 && frameRate_ <= 240.0)) frameRate_ = 25.0;
        announced_ = stream->nb_frames > 0 && stream->nb_frames < UINT32_MAX
                         ? static_cast<uint32_t>(stream->nb_frames)
                         : 0;
        current_ = av_frame_alloc();
        ahead_ = av_frame_alloc();
        if (!current_ || !ahead_) return Fail(error, "no memory for the video");
        // A video must give its first picture, or it is no video.
        if (!picture_.Next(ahead_)) return Fail(error, "no picture could be decoded");
        if (!IsUsable(ahead_)) return Fail(error, "picture size or pixel format not playable");
        haveAhead_ = true;
        sound_.Open(source_, options.sound);  // the picture plays without it when it fails
        return true;
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    double FrameRate() const override { return frameRate_; }
    uint32_t CurrentFrame() const override { return frame_; }
    uint32_t AnnouncedFrameCount() const override { return announced_; }

    bool Wait(uint32_t nowMs) override {
        if (!scheduled_) return false;
        const double offset = (frame_ - baseFrame_) * 1000.0 / frameRate_;
        const uint32_t due = baseMs_ + static_cast<uint32_t>(offset);
        const int32_t late = static_cast<int32_t>(nowMs - due);
        if (late < 0) return true;
        if (late > MaxLateMs) {
            baseMs_ = nowMs;
            baseFrame_ = frame_;
        }
        return false;
    }

    bool DoFrame(uint32_t nowMs) override {
        if (decodedFrame_ == frame_) return haveCurrent_;
        decodedFrame_ = frame_;
        haveCurrent_ = false;
        if (!haveAhead_) return false;
        std::swap(current_, ahead_);
        av_frame_unref(ahead_);
        haveCurrent_ = IsUsable(current_);
        haveAhead_ = picture_.Next(ahead_);
        if (!scheduled_) {
            scheduled_ = true;
            baseMs_ = nowMs;
            baseFrame_ = frame_;
        }
        sound_.FeedUntil((frame_ - passStart_) / frameRate_ + SoundLead);
        if (haveCurrent_) sound_.Start();
        return haveCurrent_;
    }

    bool IsLastFrame() const override { return !haveAhead_; }

    void NextFrame() override { ++frame_; }

    bool Goto(uint32_t target) override {
        if (target < 1) target = 1;
        if (!picture_.Rewind()) return false;
        sound_.Rewind();
        frame_ = 1;
        passStart_ = 1;
        decodedFrame_ = 0;
        haveCurrent_ = false;
        scheduled_ = false;
        av_frame_unref(ahead_);
        haveAhead_ = picture_.Next(ahead_);
        if (!haveAhead_) return false;
        // Frames before the target are decoded and dropped.
        while (frame_ < target && haveAhead_) {
            av_frame_unref(ahead_);
            haveAhead_ = picture_.Next(ahead_);
            ++frame_;
        }
        return haveAhead_;
    }

    bool CopyToBuffer(uint8_t* bits, int32_t pitch, int32_t surfaceWidth, int32_t surfaceHeight,
                      int32_t x, int32_t y, display::PixelFormat format) override {
        if (!haveCurrent_ || !bits) return false;
        if (!Convert(format)) return false;
        const int32_t left = std::max(0, x);
        const int32_t top = std::max(0, y);
        const int32_t right = std::min(surfaceWidth, x + width_);
        const int32_t bottom = std::min(surfaceHeight, y + height_);
        if (left >= right || top >= bottom) return true;
        const size_t rowBytes = static_cast<size_t>(right - left) * 2;
        for (int32_t row = top; row < bottom; ++row) {
            const uint8_t* from = converted_.data() + static_cast<size_t>(row - y) * width_ * 2 +
                                  static_cast<size_t>(left - x) * 2;
            std::memcpy(bits + static_cast<ptrdiff_t>(row) * pitch + left * 2, from, rowBytes);
        }
        return true;
    }

private:
    // Whether a decoded frame has the video's size and a layout the converter is set up for, with
    // its planes present: a damaged stream may change either from one frame to the next.
    bool IsUsable(const AVFrame* frame) const {
        if (frame->width != width_ || frame->height != height_) return false;
        if (!IsPlayablePixelFormat(frame->format)) return false;
        const AVPixFmtDescriptor* d =
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        if (!d) return false;
        for (int plane = 0; plane < 3; ++plane) {
            const int side = plane == 0 ? width_ : AV_CEIL_RSHIFT(width_, d->log2_chroma_w);
            if (!frame->data[plane] || frame->linesize[plane] < side) return false;
        }
        return true;
    }

    // The current frame in the 16-bit layout, rows packed.
    bool Convert(display::PixelFormat format) {
        if (convertedFrame_ == decodedFrame_ && convertedFormat_ == format && converted_.size())
            return true;
        const AVPixelFormat target =
            format == display::PixelFormat::Rgb555 ? AV_PIX_FMT_RGB555LE : AV_PIX_FMT_RGB565LE;
        scaler_ = sws_getCachedContext(scaler_, width_, height_,
                                       static_cast<AVPixelFormat>(current_->format), width_,
                                       height_, target, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler_) return false;
        converted_.resize(static_cast<size_t>(width_) * height_ * 2);
        uint8_t* planes[4] = {converted_.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width_ * 2, 0, 0, 0};
        if (sws_scale(scaler_, current_->data, current_->linesize, 0, height_, planes, strides) !=
            height_)
            return false;
        convertedFrame_ = decodedFrame_;
        convertedFormat_ = format;
        return true;
    }

    media::Source source_;
    media::Input picture_;
    SoundTrack sound_;
    AVFrame* current_ = nullptr;
    AVFrame* ahead_ = nullptr;
    bool haveCurrent_ = false;
    bool haveAhead_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    double frameRate_ = 25.0;
    uint32_t announced_ = 0;
    uint32_t frame_ = 1;
    uint32_t passStart_ = 1;
    uint32_t decodedFrame_ = 0;
    bool scheduled_ = false;
    uint32_t baseMs_ = 0;
    uint32_t baseFrame_ = 1;
    SwsContext* scaler_ = nullptr;
    std::vector<uint8_t> converted_;
    uint32_t convertedFrame_ = 0;
    display::PixelFormat convertedFormat_ = display::PixelFormat::Rgb565;
};

class FFmpegVideoBackend final : public VideoBackend {
public:
    std::unique_ptr<VideoFile> OpenFile(const std::string& path, const OpenOptions& options,
                                        std::string* error) override {
        if (!files::CanOpenForReading(path)) {
            Fail(error, path + ": cannot be opened");
            return nullptr;
        }
        return Finish(media::Source::File(files::ResolvePath(path)), options, error, path);
    }

    std::unique_ptr<VideoFile> OpenMemory(const uint8_t* data, size_t size,
                                          const OpenOptions& options, std::string* error) override {
        if (!data || size == 0) {
            Fail(error, "video in memory: empty");
            return nullptr;
        }
        return Finish(media::Source::Memory(data, size), options, error, "video in memory");
    }

private:
    static std::unique_ptr<VideoFile> Finish(media::Source source, const OpenOptions& options,
                                             std::string* error, const std::string& name) {
        auto video = std::make_unique<FFmpegVideoFile>();
        std::string reason;
        if (!video->Open(std::move(source), options, &reason)) {
            Fail(error, name + ": " + reason);
            return nullptr;
        }
        return video;
    }
};

}  // namespace

std::unique_ptr<VideoBackend> CreateFFmpegVideoBackend() {
    return std::make_unique<FFmpegVideoBackend>();
}

}  // namespace tess::video
