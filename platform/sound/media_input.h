// The one way into FFmpeg for sounds and videos. Every byte reaches FFmpeg through our own reader
// (a file opened here, or a block of memory); a container may not open further files or addresses
// of its own, since a media file is data and never a list of other places to read; only the
// demuxers and decoders named for the kind of file are used, so damaged bytes never reach code
// that the game has no use for; FFmpeg's own logging stays silent.
//
// Internal to the platform layer: sound and video code include it, game code never does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace tess::media {

// Where the bytes come from: a file on disk (a resolved path) or a block of memory. A shared image
// keeps its bytes alive for as long as an input reads them.
struct Source {
    std::string path;
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::shared_ptr<const std::vector<uint8_t>> image;

    static Source File(std::string resolvedPath);
    static Source Memory(const uint8_t* data, size_t size);
    static Source Shared(std::shared_ptr<const std::vector<uint8_t>> image);
};

// The demuxers and decoders that a kind of file may use, as comma-separated FFmpeg names.
struct Formats {
    const char* demuxers;
    const char* decoders;
};

// Sound files: WAV (PCM) and MPEG audio (layers 2 and 3).
extern const Formats SoundFormats;
// Videos: the game's own video format with its sound, and the AVI files (MPEG-4 picture, PCM
// sound) of the sample content.
extern const Formats VideoFormats;

// One demuxer and one decoder for the best stream of one type in a source.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { Close(); }

    // False with a reason when the source cannot be read, is of a format not in `formats`, or
    // has no stream of `type` that an allowed decoder takes.
    bool Open(const Source& source, AVMediaType type, const Formats& formats, std::string* error);
    void Close();
    bool IsOpen() const { return codec_ != nullptr; }

    // The next decoded frame of the stream into `frame`; false at the end or when the data is
    // too broken to give one.
    bool Next(AVFrame* frame);
    // Back to the start of the data.
    bool Rewind();

    AVCodecContext* Codec() const { return codec_; }
    AVStream* Stream() const { return stream_ >= 0 ? format_->streams[stream_] : nullptr; }

private:
    struct Reader {
        const Source* source = nullptr;
        std::FILE* file = nullptr;
        size_t pos = 0;
        int64_t fileSize = -1;
    };
    static int ReadPacket(void* opaque, uint8_t* buf, int count);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    Source source_;
    Reader reader_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    bool flushed_ = false;
};

// Converts decoded sound frames to interleaved signed 16-bit samples of at most two channels at
// the stream's own rate.
class PcmConverter {
public:
    PcmConverter() = default;
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;
    ~PcmConverter();

    // False when the decoder's rate or channels are out of range or no converter can be made.
    bool Setup(const AVCodecContext* codec);
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Appends the frame's samples to `out`; a null frame drains what the converter holds. False
    // when the conversion fails.
    bool Append(const AVFrame* frame, std::vector<int16_t>& out);

private:
    SwrContext* resampler_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    int inRate_ = 0;
    int inChannels_ = 0;
    int inFormat_ = -1;
};

}  // namespace tess::media
