// WAV images are read by our own reader; everything else goes through FFmpeg, reading the image
// from memory.
#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/sound/sound_device.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tess::sound {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool IsWave(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadMemory(void* opaque, uint8_t* buf, int count) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const size_t left = in->size - in->pos;
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(count));
    std::memcpy(buf, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(in->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(in->pos); break;
        case SEEK_END: base = static_cast<int64_t>(in->size); break;
        default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(in->size)) return -1;
    in->pos = static_cast<size_t>(target);
    return target;
}

// Owns every FFmpeg object of one decoding run.
struct FfmpegRun {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~FfmpegRun() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

bool ConvertFrame(FfmpegRun& run, const AVFrame* frame, DecodedSound& out) {
    const int outCount = swr_get_out_samples(run.resampler, frame ? frame->nb_samples : 0);
    if (outCount <= 0) return true;
    std::vector<int16_t> block(static_cast<size_t>(outCount) * out.channels);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(block.data())};
    const int made = swr_convert(run.resampler, outPlanes, outCount,
                                 frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                 frame ? frame->nb_samples : 0);
    if (made < 0) return false;
    out.samples.insert(out.samples.end(), block.begin(),
                       block.begin() + static_cast<ptrdiff_t>(made) * out.channels);
    return true;
}

bool DecodeWithFfmpeg(const uint8_t* data, size_t size, DecodedSound& out, std::string* error) {
    FfmpegRun run;
    MemoryInput input{data, size, 0};
    constexpr int IoBufferSize = 16384;
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!ioBuffer) return Fail(error, "no memory for decoding");
    run.io = avio_alloc_context(ioBuffer, IoBufferSize, 0, &input, ReadMemory, nullptr, SeekMemory);
    if (!run.io) {
        av_free(ioBuffer);
        return Fail(error, "no memory for decoding");
    }
    run.format = avformat_alloc_context();
    if (!run.format) return Fail(error, "no memory for decoding");
    run.format->pb = run.io;
    if (avformat_open_input(&run.format, nullptr, nullptr, nullptr) < 0) {
        run.format = nullptr;  // freed by the failed open
        return Fail(error, "sound image: format not recognised");
    }
    if (avformat_find_stream_info(run.format, nullptr) < 0)
        return Fail(error, "sound image: no stream information");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(run.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return Fail(error, "sound image: no audio stream");
    run.codec = avcodec_alloc_context3(decoder);
    if (!run.codec ||
        avcodec_parameters_to_context(run.codec, run.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(run.codec, decoder, nullptr) < 0)
        return Fail(error, "sound image: the decoder cannot be opened");

    out.rate = run.codec->sample_rate;
    out.channels = run.codec->ch_layout.nb_channels >= 2 ? 2 : 1;
    out.samples.clear();
    if (out.rate <= 0 || run.codec->ch_layout.nb_channels <= 0)
        return Fail(error, "sound image: no sample rate or channels");
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, out.channels);
    AVChannelLayout inLayout;
    if (av_channel_layout_copy(&inLayout, &run.codec->ch_layout) < 0)
        return Fail(error, "sound image: bad channel layout");
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int n = inLayout.nb_channels;
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_default(&inLayout, n);
    }
    const int made = swr_alloc_set_opts2(&run.resampler, &outLayout, AV_SAMPLE_FMT_S16, out.rate,
                                         &inLayout, run.codec->sample_fmt, out.rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(run.resampler) < 0)
        return Fail(error, "sound image: the converter cannot be set up");

    run.packet = av_packet_alloc();
    run.frame = av_frame_alloc();
    if (!run.packet || !run.frame) return Fail(error, "no memory for decoding");
    auto drain = [&]() -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(run.codec, run.frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            const bool ok = ConvertFrame(run, run.frame, out);
            av_frame_unref(run.frame);
            if (!ok) return false;
        }
    };
    while (av_read_frame(run.format, run.packet) >= 0) {
        if (run.packet->stream_index == stream) {
            if (avcodec_send_packet(run.codec, run.packet) < 0) {
                // A damaged packet is skipped, as players do.
                av_packet_unref(run.packet);
                continue;
            }
            if (!drain()) {
                av_packet_unref(run.packet);
                return Fail(error, "sound image: decoding failed");
            }
        }
        av_packet_unref(run.packet);
    }
    avcodec_send_packet(run.codec, nullptr);
    if (!drain() || !ConvertFrame(run, nullptr, out)) return Fail(error, "sound image: decoding failed");
    if (out.samples.empty()) return Fail(error, "sound image: no audio decoded");
    return true;
}

}  // namespace

bool ReadWaveImage(const uint8_t* data, size_t size, DecodedSound& out, std::string* error,
                   const std::string& source) {
    bytes::ByteReader in(data, size, source);
    char riff[4];
    char wave[4];
    in.Bytes(riff, 4, "RIFF tag");
    in.U32("RIFF size");
    in.Bytes(wave, 4, "WAVE tag");
    if (!in.Ok()) return Fail(error, in.Error());
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0)
        return Fail(error, source + ": not a RIFF WAVE image");
    bool haveFormat = false;
    int bits = 0;
    out = DecodedSound{};
    while (in.Ok() && in.Remaining() >= 8) {
        char tag[4];
        in.Bytes(tag, 4, "chunk tag");
        const uint32_t chunkSize = in.U32("chunk size");
        const size_t chunkStart = in.Offset();
        // A data chunk that claims more than the file holds is cut to what is there, as many
        // writers leave its size unset; any other chunk must fit.
        size_t usable = chunkSize;
        if (chunkSize > in.Remaining()) {
            if (std::memcmp(tag, "data", 4) != 0) {
                in.Fail("chunk size", "chunk runs past the end of the file");
                break;
            }
            usable = in.Remaining();
        }
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                in.Fail("fmt size", "format chunk shorter than 16 bytes");
                break;
            }
            uint16_t format = in.U16("format tag");
            out.channels = in.U16("channel count");
            out.rate = static_cast<int>(in.U32("sample rate"));
            in.U32("byte rate");
            in.U16("block align");
            bits = in.U16("bits per sample");
            // The extensible form names its real format in the first two bytes of a sub-format.
            if (format == 0xFFFE && chunkSize >= 40) {
                in.U16("extension size");
                in.U16("valid bits");
                in.U32("channel mask");
                format = in.U16("sub-format");
            }
            if (format != 1) in.Fail("format tag", "only PCM is read");
            else if (out.channels < 1 || out.channels > 2) in.Fail("channel count", "not 1 or 2");
            else if (out.rate < 1000 || out.rate > 192000) in.Fail("sample rate", "out of range");
            else if (bits != 8 && bits != 16) in.Fail("bits per sample", "not 8 or 16");
            haveFormat = in.Ok();
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat) {
                in.Fail("data chunk", "comes before the format chunk");
                break;
            }
            const size_t bytesPerSample = bits / 8;
            const size_t count = usable / bytesPerSample / out.channels * out.channels;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (bits == 8)
                    out.samples[i] = static_cast<int16_t>((static_cast<int>(in.U8("sample")) - 128) << 8);
                else
                    out.samples[i] = in.I16("sample");
            }
            if (!in.Ok()) break;
            return true;
        }
        // Chunks are padded to even sizes.
        const size_t next = chunkStart + usable + (usable & 1);
        in.Seek(std::min(next, size), "chunk end");
    }
    if (!in.Ok()) return Fail(error, in.Error());
    return Fail(error, source + (haveFormat ? ": no data chunk" : ": no format chunk"));
}

bool DecodeSoundImage(const uint8_t* data, size_t size, DecodedSound& out, std::string* error) {
    if (!data || size == 0) return Fail(error, "empty sound image");
    if (IsWave(data, size)) return ReadWaveImage(data, size, out, error);
    return DecodeWithFfmpeg(data, size, out, error);
}

std::vector<uint8_t> WriteWaveImage(const DecodedSound& sound) {
    bytes::ByteWriter w;
    const uint32_t dataSize = static_cast<uint32_t>(sound.samples.size() * 2);
    w.Bytes("RIFF", 4);
    w.U32(36 + dataSize);
    w.Bytes("WAVE", 4);
    w.Bytes("fmt ", 4);
    w.U32(16);
    w.U16(1);
    w.U16(static_cast<uint16_t>(sound.channels));
    w.U32(static_cast<uint32_t>(sound.rate));
    w.U32(static_cast<uint32_t>(sound.rate * sound.channels * 2));
    w.U16(static_cast<uint16_t>(sound.channels * 2));
    w.U16(16);
    w.Bytes("data", 4);
    w.U32(dataSize);
    for (int16_t s : sound.samples) w.I16(s);
    return w.Take();
}

}  // namespace tess::sound
