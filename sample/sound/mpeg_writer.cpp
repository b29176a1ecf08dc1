/*
 * Turns decoded PCM into a run of MPEG audio packets and can save that run as a file. EncodeMpeg
 * picks an encoder, cuts the sound into blocks of the size the encoder wants, has Put fill each
 * block sample by sample, and collects packets after each block and once more after the end
 * signal. An empty vector is its one sign of failure, and WriteMpegFile turns that into false
 * before it opens the file.
 */
#include "sample/sound/mpeg_writer.h"

#include <fstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace tess::sample {

namespace {

// One input sample in the encoder's layout.
void Put(AVFrame* frame, AVSampleFormat format, int channels, int index, int channel, int16_t v) {
    // Planar formats keep one buffer per channel, packed ones interleave all in buffer 0. Stereo
    // sample 5 of channel 1 goes to data[1][5] or to data[0][11].
    const bool planar = av_sample_fmt_is_planar(format);
    uint8_t* base = frame->data[planar ? channel : 0];
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT:
            reinterpret_cast<float*>(base)[at] = v / 32768.0f;
            break;
        case AV_SAMPLE_FMT_S32:
            // The full range just fits: -32768 * 65536 is exactly the lowest int32_t.
            reinterpret_cast<int32_t*>(base)[at] = v * 65536;
            break;
        default:
            reinterpret_cast<int16_t*>(base)[at] = v;
            break;
    }
}

}  // namespace

std::vector<uint8_t> EncodeMpeg(const sound::DecodedSound& sound, int bitRate) {
    std::vector<uint8_t> out;
    if (sound.channels < 1 || sound.channels > 2) return out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!codec) return out;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return out;
    ctx->sample_rate = sound.rate;
    ctx->bit_rate = bitRate;
    av_channel_layout_default(&ctx->ch_layout, sound.channels);
    // The encoder's first listed format is taken, and Put converts to it.
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            out.insert(out.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    // A frame size of 0 means the encoder accepts blocks of any length.
    const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1152;
    const size_t frames = sound.FrameCount();
    for (size_t at = 0; at < frames; at += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        frame->sample_rate = sound.rate;
        if (av_frame_get_buffer(frame, 0) < 0) break;
        for (int i = 0; i < frameSize; ++i)
            for (int c = 0; c < sound.channels; ++c) {
                // Reading past the end yields silence, which fills the last block: 2000 frames in
                // blocks of 1152 make two blocks, the second ending in 304 silent ones.
                const size_t k = (at + i) * sound.channels + c;
                Put(frame, ctx->sample_fmt, sound.channels, i, c,
                    k < sound.samples.size() ? sound.samples[k] : 0);
            }
        avcodec_send_frame(ctx, frame);
        // This also clears the format, layout and rate, so the loop sets them anew for each block.
        av_frame_unref(frame);
        drain();
    }
    // A null frame announces the end, and the encoder then releases the packets it was holding
    // back.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

bool WriteMpegFile(const std::string& path, const sound::DecodedSound& sound, int bitRate) {
    const std::vector<uint8_t> data = EncodeMpeg(sound, bitRate);
    if (data.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace tess::sample
