/*
 * Feeds bytes from a file or memory block to FFmpeg through two callbacks, decodes one stream of
 * them, and converts decoded sound to 16-bit samples. Input::Open builds the chain in order:
 * reader, I/O context, demuxer, decoder, packet. Next then pulls frames through it, and Rewind
 * returns to the start for another pass. The callbacks work on reader_, which points at the
 * Input's own copy of the source, so both must outlive the FFmpeg contexts. PcmConverter stands
 * apart: Setup takes the opened decoder's format, and Append takes the frames that follow.
 */
#include "platform/sound/media_input.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace tess::media {

namespace {

// Packets read in search of one frame before the data counts as broken.
constexpr int MaxPacketsPerFrame = 4096;
constexpr int IoBufferSize = 32768;
constexpr int MinRate = 1000;
constexpr int MaxRate = 192000;

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

void QuietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// No container may open anything beyond the source it was given.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Compares whole entries, length first, so "mp" does not match in "wav,mp3". For "mp3" the first
// entry has the right length but other letters, so p moves past the comma and the second entry
// matches.
bool InList(const char* name, const char* list) {
    if (!name) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, name, n) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

// The first allowed decoder, in the list's order, that decodes `id`.
const AVCodec* AllowedDecoder(AVCodecID id, const char* list) {
    std::string names = list;
    size_t start = 0;
    // The last name sets end to the size and start to one past it, which ends the loop.
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        const AVCodec* codec = avcodec_find_decoder_by_name(name.c_str());
        // The id test makes the list order a preference among decoders of one codec: an MP3 stream
        // gets mp3float before mp3, while an MP2 stream passes over both and gets mp2float.
        if (codec && codec->id == id) return codec;
        start = end + 1;
    }
    return nullptr;
}

}  // namespace

const Formats SoundFormats = {"wav,mp3", "pcm_s16le,pcm_u8,mp3float,mp3,mp2float,mp2"};
const Formats VideoFormats = {"bink,avi",
                              "binkvideo,mpeg4,binkaudio_rdft,binkaudio_dct,pcm_s16le,pcm_u8"};

Source Source::File(std::string resolvedPath) {
    Source s;
    s.path = std::move(resolvedPath);
    return s;
}

// Only the pointer is kept, so the caller must hold the bytes until the Input is closed or opened
// on something else.
Source Source::Memory(const uint8_t* data, size_t size) {
    Source s;
    s.data = data;
    s.size = size;
    return s;
}

// A null image gives a source without data, which Input::Open refuses as empty. Moving the pointer
// afterwards leaves data valid, since the vector itself stays where it is.
Source Source::Shared(std::shared_ptr<const std::vector<uint8_t>> image) {
    Source s;
    if (image) {
        s.data = image->data();
        s.size = image->size();
    }
    s.image = std::move(image);
    return s;
}

int Input::ReadPacket(void* opaque, uint8_t* buf, int count) {
    auto* r = static_cast<Reader*>(opaque);
    if (count <= 0) return 0;
    if (r->file) {
        // A short read is passed on as it is; only a read of no bytes at all is reported as the
        // end.
        const size_t n = std::fread(buf, 1, static_cast<size_t>(count), r->file);
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    // The min keeps the unsigned subtraction from wrapping if pos lies past the size. With size
    // 100, pos 90 and count 32, left is 10 and 10 bytes are copied.
    const size_t left = r->source->size - std::min(r->pos, r->source->size);
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(count));
    std::memcpy(buf, r->source->data + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

int64_t Input::Seek(void* opaque, int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(opaque);
    const int64_t size = r->file ? r->fileSize : static_cast<int64_t>(r->source->size);
    // FFmpeg asks for the size through the seek callback; the position must not move. A file whose
    // length could not be measured answers -1.
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base =
                r->file ? static_cast<int64_t>(std::ftell(r->file)) : static_cast<int64_t>(r->pos);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return -1;
    }
    // Tested before adding, because signed overflow is undefined.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset))
        return -1;
    const int64_t target = base + offset;
    // A target equal to the size is allowed, and the next read then reports the end. With size
    // 100, SEEK_END and offset -10 land on 90, while offset 1 is refused. An unknown size (-1)
    // skips the upper bound.
    if (target < 0 || (size >= 0 && target > size)) return -1;
    if (r->file) {
        // fseek takes a long, which has only 32 bits on some platforms, so a larger target is
        // refused rather than cut short.
        if (target > LONG_MAX || std::fseek(r->file, static_cast<long>(target), SEEK_SET) != 0)
            return -1;
    } else {
        r->pos = static_cast<size_t>(target);
    }
    return target;
}

bool Input::Open(const Source& source, AVMediaType type, const Formats& formats,
                 std::string* error) {
    // Releases an earlier source, or what a failed Open left behind. The failure returns below
    // rely on this, or on the destructor, to free what was built so far.
    Close();
    QuietFfmpeg();
    // The copy keeps a shared image alive and gives reader_ a source that stays put after the
    // caller's object is gone.
    source_ = source;
    reader_.source = &source_;
    if (!source_.path.empty()) {
        reader_.file = std::fopen(source_.path.c_str(), "rb");
        if (!reader_.file) return Fail(error, "cannot be opened");
        if (std::fseek(reader_.file, 0, SEEK_END) == 0) reader_.fileSize = std::ftell(reader_.file);
        std::fseek(reader_.file, 0, SEEK_SET);
    } else if (!source_.data || source_.size == 0) {
        return Fail(error, "empty");
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer) return Fail(error, "no memory for decoding");
    io_ = avio_alloc_context(buffer, IoBufferSize, 0, &reader_, ReadPacket, nullptr, Seek);
    if (!io_) {
        // The buffer passes to the I/O context only when that was made, so here it must be freed
        // by hand.
        av_free(buffer);
        return Fail(error, "no memory for decoding");
    }
    format_ = avformat_alloc_context();
    if (!format_) return Fail(error, "no memory for decoding");
    format_->pb = io_;
    // Tells FFmpeg that pb is ours: avformat_close_input leaves it alone and Close frees it.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = RefuseNestedOpen;
    // Demuxers that open inner demuxers of their own get no protocol either.
    format_->protocol_whitelist = av_strdup("none");
    // The context frees these strings itself, so it needs allocated copies, not the constants.
    format_->format_whitelist = av_strdup(formats.demuxers);
    format_->codec_whitelist = av_strdup(formats.decoders);
    if (!format_->protocol_whitelist || !format_->format_whitelist || !format_->codec_whitelist)
        return Fail(error, "no memory for decoding");
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
        format_ = nullptr;  // freed by the failed open
        return Fail(error, "not a format that can be read");
    }
    // Checks the demuxer actually chosen against the same list, before any stream is probed or
    // decoded.
    if (!InList(format_->iformat->name, formats.demuxers))
        return Fail(error, "not a format that can be read");
    if (avformat_find_stream_info(format_, nullptr) < 0)
        return Fail(error, "no stream information");
    stream_ = av_find_best_stream(format_, type, -1, -1, nullptr, 0);
    const AVCodec* decoder =
        stream_ >= 0
            ? AllowedDecoder(format_->streams[stream_]->codecpar->codec_id, formats.decoders)
            : nullptr;
    if (!decoder) {
        // Stream() indexes with stream_ whenever it is not negative, so a stream without an
        // allowed decoder must not stay selected.
        stream_ = -1;
        return Fail(error, type == AVMEDIA_TYPE_VIDEO ? "no picture that can be decoded"
                                                      : "no sound that can be decoded");
    }
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0)
        return Fail(error, "the decoder cannot be set up");
    codec_->thread_count = 1;
    codec_->codec_whitelist = av_strdup(formats.decoders);
    if (avcodec_open2(codec_, decoder, nullptr) < 0) {
        // IsOpen tests codec_, so a decoder that did not open must not remain there.
        avcodec_free_context(&codec_);
        return Fail(error, "the decoder cannot be opened");
    }
    packet_ = av_packet_alloc();
    if (!packet_) return Fail(error, "no memory for decoding");
    return true;
}

// Goes from the users to what they use: the decoder and demuxer first, then the I/O context they
// read through, and last the file under its callbacks. Null members are accepted, so closing twice
// does no harm.
void Input::Close() {
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    if (format_) avformat_close_input(&format_);
    if (io_) {
        // FFmpeg may have replaced the buffer allocated in Open, so the context's current pointer
        // is freed. Freeing the context does not free the buffer.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (reader_.file) std::fclose(reader_.file);
    reader_ = Reader{};
    source_ = Source{};
    stream_ = -1;
    flushed_ = false;
}

// Asks the decoder for a frame before feeding it, since one packet can yield several frames. Only
// EAGAIN leads to another packet. Packets of other streams count towards the limit too, while the
// step that starts draining does not.
bool Input::Next(AVFrame* frame) {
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
        // A damaged packet is skipped, as players do.
        if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
        // Needed for skipped packets as well, because av_read_frame hands over a new reference
        // each time.
        av_packet_unref(packet_);
    }
    return false;
}

bool Input::Rewind() {
    if (!format_ || !codec_) return false;
    // Three tries, each used only if the one before fails: a seek to time 0 or earlier, a backward
    // seek to timestamp 0 of the chosen stream, then a jump to byte 0.
    const int r = avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0);
    if (r < 0 && av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    // Drops frames from the old position and lets a drained decoder take packets again; flushed_
    // must be cleared along with it or Next would stop early.
    avcodec_flush_buffers(codec_);
    flushed_ = false;
    return true;
}

PcmConverter::~PcmConverter() {
    swr_free(&resampler_);
}

bool PcmConverter::Setup(const AVCodecContext* codec) {
    swr_free(&resampler_);
    // Cleared first, so after a failed Setup Rate and Channels give 0 instead of the previous
    // stream's values.
    rate_ = channels_ = 0;
    const int inChannels = codec->ch_layout.nb_channels;
    if (codec->sample_rate < MinRate || codec->sample_rate > MaxRate || inChannels <= 0 ||
        inChannels > 64)
        return false;
    // Mono stays mono and anything wider is mixed to stereo: 6 channels become 2.
    const int channels = inChannels >= 2 ? 2 : 1;
    // Zeroed first: the copy frees what the destination held, and an uninitialised layout can
    // look like a custom one with a map to free.
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, channels);
    AVChannelLayout inLayout{};
    if (av_channel_layout_copy(&inLayout, &codec->ch_layout) < 0) return false;
    // Such a layout carries only a channel count, so the default layout for that count stands in
    // for the mixing.
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_default(&inLayout, inChannels);
    }
    const int made =
        swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                            &inLayout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    rate_ = codec->sample_rate;
    inRate_ = codec->sample_rate;
    inChannels_ = inChannels;
    inFormat_ = codec->sample_fmt;
    channels_ = channels;
    return true;
}

bool PcmConverter::Append(const AVFrame* frame, std::vector<int16_t>& out) {
    if (!resampler_) return false;
    // A frame whose shape differs from what the converter was set up for is not converted.
    if (frame && ((frame->sample_rate != inRate_ && frame->sample_rate != 0) ||
                  frame->ch_layout.nb_channels != inChannels_ || frame->format != inFormat_))
        return false;
    const int inCount = frame ? frame->nb_samples : 0;
    if (inCount < 0) return false;
    // An upper bound, not the exact count: out grows by it and is trimmed after the conversion. If
    // out holds 100 stereo values and the bound is 1152 frames, it grows to 2404; if 1000 frames
    // are made, it ends at 2100.
    const int outCount = swr_get_out_samples(resampler_, inCount);
    if (outCount <= 0) return true;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(outCount) * channels_);
    // Interleaved output needs a single plane, starting right after the samples already in out.
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
    const int made =
        swr_convert(resampler_, planes, outCount,
                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inCount);
    if (made < 0) {
        // Drops the unfilled tail, so the caller keeps exactly what it had before.
        out.resize(at);
        return false;
    }
    out.resize(at + static_cast<size_t>(made) * channels_);
    return true;
}

}  // namespace tess::media
