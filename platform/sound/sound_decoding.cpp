// WAV images are read whole by our own reader; everything else goes through FFmpeg's sound
// formats, a piece at a time.
#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_stream.h"

namespace tess::sound {

namespace {

// Stores the reason when the caller gave a place for it and returns false, so that a failing check
// can set the message and leave in one return statement.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The size test comes first because the two tags span bytes 0 to 11 and memcmp would read past a
// shorter image. Bytes 4 to 7, the RIFF size, are not looked at.
bool IsWave(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

// Pieces of about a tenth of a second at 44.1 kHz.
constexpr size_t PieceFrames = 4096;

}  // namespace

SoundStreamDecoder::SoundStreamDecoder() = default;

SoundStreamDecoder::~SoundStreamDecoder() {
    av_frame_free(&frame_);
}

bool SoundStreamDecoder::Open(const media::Source& source, std::string* error) {
    source_ = source;
    ended_ = false;
    // The frame is allocated once and kept for later openings, so a Rewind reuses it.
    if (!frame_) frame_ = av_frame_alloc();
    if (!frame_) return Fail(error, "no memory for decoding");
    if (!input_.Open(source_, AVMEDIA_TYPE_AUDIO, media::SoundFormats, error)) return false;
    // Setup needs the codec of an opened input, so it comes second. When it refuses, the input is
    // closed again and Read then gives false.
    if (!converter_.Setup(input_.Codec())) {
        input_.Close();
        return Fail(error, "no sample rate or channels that can be played");
    }
    return true;
}

bool SoundStreamDecoder::Read(size_t frames, std::vector<int16_t>& out) {
    if (ended_ || !input_.IsOpen()) return false;
    const size_t start = out.size();
    // Counted in samples, after what `out` already holds: 4096 stereo frames on top of 1000
    // samples give 1000 + 4096 * 2 = 9192. Decoded frames are appended whole, so the result may go
    // past this.
    const size_t want = start + frames * static_cast<size_t>(converter_.Channels());
    while (out.size() < want) {
        if (!input_.Next(frame_)) {
            // With no frame left the converter gets a last call without one; samples it appends
            // still count towards this call's result.
            converter_.Append(nullptr, out);
            ended_ = true;
            break;
        }
        const bool ok = converter_.Append(frame_, out);
        // Unreferenced before the result is tested, so that the frame's buffers are let go on
        // failure too and the next decode starts with a blank frame.
        av_frame_unref(frame_);
        if (!ok) {
            ended_ = true;
            break;
        }
    }
    // A short last piece still gives true. If the sound ends after 100 of 4096 frames, this call
    // returns those 100 and the next one returns false through `ended_`.
    return out.size() > start;
}

bool SoundStreamDecoder::Rewind() {
    // Opening again is the one way back that every format takes; from memory it costs little.
    const media::Source source = source_;
    return Open(source, nullptr);
}

bool ReadWaveImage(const uint8_t* data, size_t size, DecodedSound& out, std::string* error,
                   const std::string& source) {
    bytes::ByteReader in(data, size, source);
    char riff[4];
    char wave[4];
    in.Bytes(riff, 4, "RIFF tag");
    // Read only to step over it; the walk below is bounded by the real size of the image.
    in.U32("RIFF size");
    in.Bytes(wave, 4, "WAVE tag");
    if (!in.Ok()) return Fail(error, in.Error());
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0)
        return Fail(error, source + ": not a RIFF WAVE image");
    bool haveFormat = false;
    int bits = 0;
    out = DecodedSound{};
    // A chunk header takes 8 bytes. Fewer bytes left over at the end stop the walk without being
    // an error.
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
            // The fields read below take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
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
                // These three fields take bytes 16 to 23 of the chunk, which puts the reader on
                // the sub-format at byte 24.
                in.U16("extension size");
                in.U16("valid bits");
                in.U32("channel mask");
                format = in.U16("sub-format");
            }
            // The first bad field is the one reported. The data branch relies on these checks:
            // with 1 or 2 channels and 8 or 16 bits, its divisions never meet a zero.
            if (format != 1)
                in.Fail("format tag", "only PCM is read");
            else if (out.channels < 1 || out.channels > 2)
                in.Fail("channel count", "not 1 or 2");
            else if (out.rate < 1000 || out.rate > 192000)
                in.Fail("sample rate", "out of range");
            else if (bits != 8 && bits != 16)
                in.Fail("bits per sample", "not 8 or 16");
            haveFormat = in.Ok();
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat) {
                in.Fail("data chunk", "comes before the format chunk");
                break;
            }
            const size_t bytesPerSample = bits / 8;
            // Rounded down to whole frames. With 1003 usable bytes of 16-bit stereo, 1003 / 2 =
            // 501 samples, 501 / 2 = 250 frames, so 500 samples are read.
            const size_t count = usable / bytesPerSample / out.channels * out.channels;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                // 8-bit WAV samples are unsigned with silence at 128, 16-bit ones are signed.
                // Shifting the centre and scaling by 256 maps 0 to -32768, 128 to 0 and 255 to
                // 32512.
                if (bits == 8)
                    out.samples[i] =
                        static_cast<int16_t>((static_cast<int>(in.U8("sample")) - 128) << 8);
                else
                    out.samples[i] = in.I16("sample");
            }
            if (!in.Ok()) break;
            // The first data chunk ends the reading; chunks after it are not looked at.
            return true;
        }
        // Chunks are padded to even sizes.
        const size_t next = chunkStart + usable + (usable & 1);
        // Seeking from the chunk's start passes over whatever was left unread in it. A 5-byte
        // chunk starting at 20 leads to 26, and the cap allows a last odd chunk without its pad
        // byte.
        in.Seek(std::min(next, size), "chunk end");
    }
    if (!in.Ok()) return Fail(error, in.Error());
    return Fail(error, source + (haveFormat ? ": no data chunk" : ": no format chunk"));
}

// An image with WAVE tags is settled by ReadWaveImage alone: if that refuses it, say for not being
// PCM, FFmpeg is not tried.
bool DecodeSoundImage(const uint8_t* data, size_t size, DecodedSound& out, std::string* error) {
    if (!data || size == 0) return Fail(error, "empty sound image");
    if (IsWave(data, size)) return ReadWaveImage(data, size, out, error);
    SoundStreamDecoder decoder;
    std::string reason;
    if (!decoder.Open(media::Source::Memory(data, size), &reason))
        return Fail(error, "sound image: " + reason);
    out = DecodedSound{};
    out.rate = decoder.Rate();
    out.channels = decoder.Channels();
    // Each Read appends to the same vector, so the loop needs no body and leaves the whole sound
    // in `out.samples`.
    while (decoder.Read(PieceFrames, out.samples)) {
    }
    if (out.samples.empty()) return Fail(error, "sound image: no audio decoded");
    return true;
}

// Lays out a 44-byte header followed by the samples. The RIFF size leaves out the first 8 bytes,
// hence 36 = 4 for the WAVE tag + 24 for the format chunk + 8 for the data header. One second of
// 44100 Hz stereo has 176400 data bytes and a RIFF size of 176436.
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
