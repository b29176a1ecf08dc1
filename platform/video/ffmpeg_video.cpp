// Videos through FFmpeg's libraries. Every byte reaches FFmpeg through our own reader (a file
// opened by the files layer, or a block of memory), and a container may not open further files
// or addresses of its own: a video file is data, never a list of other places to read.
//
// The picture and the sound track are read by two demuxers over the same source, so that the
// sound can be decoded ahead of the picture without holding back picture packets.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/files.h"
#include "platform/video/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace tess::video {

namespace {

// Pictures larger than this are refused (a damaged header must not make us allocate gigabytes).
constexpr int MaxVideoSide = 4096;
// Packets read in search of one frame before the video counts as broken.
constexpr int MaxPacketsPerFrame = 4096;
// How far the sound is decoded ahead of the picture, in seconds.
constexpr double SoundLead = 1.0;
// A player this far behind its schedule starts the schedule again, in milliseconds.
constexpr int32_t MaxLateMs = 1000;

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Where the bytes come from: a file on disk or a block of memory.
struct Source {
    std::string path;  // resolved; empty for memory
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// A reader position over a source, handed to FFmpeg as its I/O.
struct Reader {
    const Source* source = nullptr;
    std::FILE* file = nullptr;
    size_t pos = 0;
    int64_t fileSize = -1;
};

int ReadPacket(void* opaque, uint8_t* buf, int count) {
    auto* r = static_cast<Reader*>(opaque);
    if (count <= 0) return 0;
    if (r->file) {
        const size_t n = std::fread(buf, 1, static_cast<size_t>(count), r->file);
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    const size_t left = r->source->size - std::min(r->pos, r->source->size);
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(count));
    std::memcpy(buf, r->source->data + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(opaque);
    const int64_t size = r->file ? r->fileSize : static_cast<int64_t>(r->source->size);
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR:
            base = r->file ? static_cast<int64_t>(std::ftell(r->file)) : static_cast<int64_t>(r->pos);
            break;
        case SEEK_END: base = size; break;
        default: return -1;
    }
    if (offset > INT64_MAX - base) return -1;
    const int64_t target = base + offset;
    if (target < 0 || (size >= 0 && target > size)) return -1;
    if (r->file) {
        if (std::fseek(r->file, static_cast<long>(target), SEEK_SET) != 0) return -1;
    } else {
        r->pos = static_cast<size_t>(target);
    }
    return target;
}

// No container may open anything beyond the source it was given.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

void QuietFfmpeg() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

// One demuxer and one decoder for one stream of a source.
class Demuxer {
public:
    ~Demuxer() { Close(); }

    bool Open(const Source& source, AVMediaType type, std::string* error) {
        Close();
        reader_.source = &source;
        if (!source.path.empty()) {
            reader_.file = std::fopen(source.path.c_str(), "rb");
            if (!reader_.file) return Fail(error, source.path + ": cannot be opened");
            if (std::fseek(reader_.file, 0, SEEK_END) == 0) reader_.fileSize = std::ftell(reader_.file);
            std::fseek(reader_.file, 0, SEEK_SET);
        }
        constexpr int IoBufferSize = 32768;
        auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
        if (!buffer) return Fail(error, "no memory for the video");
        io_ = avio_alloc_context(buffer, IoBufferSize, 0, &reader_, ReadPacket, nullptr, Seek);
        if (!io_) {
            av_free(buffer);
            return Fail(error, "no memory for the video");
        }
        format_ = avformat_alloc_context();
        if (!format_) return Fail(error, "no memory for the video");
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->io_open = RefuseNestedOpen;
        // Demuxers that open inner demuxers of their own get no protocol either.
        format_->protocol_whitelist = av_strdup("none");
        if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
            format_ = nullptr;  // freed by the failed open
            return Fail(error, "not a video that can be read");
        }
        if (avformat_find_stream_info(format_, nullptr) < 0)
            return Fail(error, "no stream information");
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, type, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder)
            return Fail(error, type == AVMEDIA_TYPE_VIDEO ? "no picture that can be decoded"
                                                          : "no sound that can be decoded");
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ ||
            avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0)
            return Fail(error, "the decoder cannot be set up");
        codec_->thread_count = 1;
        if (avcodec_open2(codec_, decoder, nullptr) < 0)
            return Fail(error, "the decoder cannot be opened");
        packet_ = av_packet_alloc();
        if (!packet_) return Fail(error, "no memory for the video");
        return true;
    }

    void Close() {
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (reader_.file) std::fclose(reader_.file);
        reader_ = Reader{};
        stream_ = -1;
        flushed_ = false;
    }

    // The next decoded frame of the stream into `frame`; false at the end or when the data is
    // too broken to give one.
    bool Next(AVFrame* frame) {
        if (!codec_) return false;
        for (int packets = 0; packets < MaxPacketsPerFrame;) {
            const int r = avcodec_receive_frame(codec_, frame);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN)) return false;  // the end, or a decoder failure
            if (flushed_) return false;
            if (av_read_frame(format_, packet_) < 0) {
                // The end of the data: what the decoder still holds comes out.
                avcodec_send_packet(codec_, nullptr);
                flushed_ = true;
                continue;
            }
            ++packets;
            if (packet_->stream_index == stream_) {
                // A damaged packet is skipped, as players do.
                avcodec_send_packet(codec_, packet_);
            }
            av_packet_unref(packet_);
        }
        return false;
    }

    // Back to the start of the data.
    bool Rewind() {
        if (!format_) return false;
        const int r = avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0);
        if (r < 0 && av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0)
            return false;
        avcodec_flush_buffers(codec_);
        flushed_ = false;
        return true;
    }

    AVCodecContext* Codec() const { return codec_; }
    AVStream* Stream() const { return stream_ >= 0 ? format_->streams[stream_] : nullptr; }

private:
    Reader reader_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    bool flushed_ = false;
};

// The sound track: decoded ahead of the picture into a PCM stream of the sound device.
class SoundTrack {
public:
    ~SoundTrack() {
        if (device_ && stream_) device_->Release(stream_);
        av_frame_free(&frame_);
        swr_free(&resampler_);
    }

    // False (and no sound) when the source has no sound track that can be played.
    bool Open(const Source& source, sound::SoundDevice* device) {
        if (!device || !demuxer_.Open(source, AVMEDIA_TYPE_AUDIO, nullptr)) return false;
        AVCodecContext* codec = demuxer_.Codec();
        rate_ = codec->sample_rate;
        const int inChannels = codec->ch_layout.nb_channels;
        if (rate_ < 1000 || rate_ > 384000 || inChannels <= 0) return false;
        channels_ = inChannels >= 2 ? 2 : 1;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels_);
        AVChannelLayout inLayout;
        if (av_channel_layout_copy(&inLayout, &codec->ch_layout) < 0) return false;
        if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_default(&inLayout, inChannels);
        }
        const int made = swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, rate_,
                                             &inLayout, codec->sample_fmt, rate_, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        if (made < 0 || swr_init(resampler_) < 0) return false;
        frame_ = av_frame_alloc();
        if (!frame_) return false;
        stream_ = device->OpenPcmStream(rate_, channels_);
        if (!stream_) return false;
        device_ = device;
        return true;
    }

    // Queues sound until `seconds` of this pass are queued.
    void FeedUntil(double seconds) {
        if (!device_ || ended_) return;
        for (int chunks = 0; queuedSeconds_ < seconds && chunks < 256; ++chunks) {
            if (!demuxer_.Next(frame_)) {
                ended_ = true;
                return;
            }
            const int outCount = swr_get_out_samples(resampler_, frame_->nb_samples);
            if (outCount > 0) {
                pcm_.resize(static_cast<size_t>(outCount) * channels_);
                uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm_.data())};
                const int made =
                    swr_convert(resampler_, out, outCount,
                                const_cast<const uint8_t**>(frame_->extended_data),
                                frame_->nb_samples);
                if (made > 0) {
                    device_->QueuePcm(stream_, pcm_.data(), static_cast<size_t>(made));
                    queuedSeconds_ += static_cast<double>(made) / rate_;
                }
            }
            av_frame_unref(frame_);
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
        ended_ = !demuxer_.Rewind();
        queuedSeconds_ = 0.0;
    }

private:
    Demuxer demuxer_;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<int16_t> pcm_;
    sound::SoundDevice* device_ = nullptr;
    sound::SoundHandle stream_ = 0;
    int rate_ = 0;
    int channels_ = 0;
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

    bool Open(Source source, const OpenOptions& options, std::string* error) {
        QuietFfmpeg();
        source_ = std::move(source);
        if (!picture_.Open(source_, AVMEDIA_TYPE_VIDEO, error)) return false;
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
        if (ahead_->width != width_ || ahead_->height != height_)
            return Fail(error, "the picture size changes");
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
        haveCurrent_ = current_->width == width_ && current_->height == height_;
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
    // The current frame in the 16-bit layout, rows packed.
    bool Convert(display::PixelFormat format) {
        if (convertedFrame_ == decodedFrame_ && convertedFormat_ == format && converted_.size())
            return true;
        const AVPixelFormat target = format == display::PixelFormat::Rgb555 ? AV_PIX_FMT_RGB555LE
                                                                            : AV_PIX_FMT_RGB565LE;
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

    Source source_;
    Demuxer picture_;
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
        Source source;
        source.path = files::ResolvePath(path);
        if (!files::CanOpenForReading(path)) {
            Fail(error, path + ": cannot be opened");
            return nullptr;
        }
        return Finish(std::move(source), options, error, path);
    }

    std::unique_ptr<VideoFile> OpenMemory(const uint8_t* data, size_t size,
                                          const OpenOptions& options, std::string* error) override {
        if (!data || size == 0) {
            Fail(error, "video in memory: empty");
            return nullptr;
        }
        Source source;
        source.data = data;
        source.size = size;
        return Finish(std::move(source), options, error, "video in memory");
    }

private:
    static std::unique_ptr<VideoFile> Finish(Source source, const OpenOptions& options,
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
