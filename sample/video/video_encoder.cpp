/*
 * Writes an AVI file with MPEG-4 pictures and, if the recipe can make sound, 16-bit stereo PCM.
 * WriteVideo sets up the encoders and streams, opens the file and writes the header, then for each
 * picture has the recipe draw RGB, converts it to YUV, encodes it and adds the sound for the same
 * stretch of time. Writer holds the FFmpeg objects, so each early return cleans up through its
 * destructor, and both streams go through its Encode. The streams must be complete before the
 * header, and the encoders must be emptied before the trailer.
 */
#include "sample/video/video_encoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace tess::sample {

namespace {

// The sample video's sound functions divide by a 44100 of their own, so a change here must be made
// there too or the pitch and length shift.
constexpr int SoundRate = 44100;

// Returns false so that a caller can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Owns every FFmpeg object of one file being written.
struct Writer {
    // All pointers start null because WriteVideo can return at any step, and the destructor's free
    // calls accept null. The streams belong to `format` and are freed with it.
    AVFormatContext* format = nullptr;
    AVCodecContext* picture = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    bool fileOpen = false;
    ~Writer() {
        av_packet_free(&packet);
        av_frame_free(&soundFrame);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&sound);
        avcodec_free_context(&picture);
        if (format) {
            // The file handle hangs on the format context, so it has to be closed before the
            // context is freed.
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame first, EOF that it has been emptied
            // after the null frame. Both are the normal way out.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Encoder and stream may count time in different units, since writing the header can
            // change the stream's time base. It is therefore read here for each packet and not
            // remembered from the setup.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the loop can
            // reuse it without an unref.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

}  // namespace

bool WriteVideo(const std::string& path, const VideoRecipe& recipe, std::string* error) {
    av_log_set_level(AV_LOG_ERROR);
    // YUV 4:2:0 keeps one colour sample for each 2 x 2 pixels, hence the even sizes. makeSound is
    // not tested because a silent video is allowed.
    if (recipe.width <= 0 || recipe.height <= 0 || recipe.width % 2 || recipe.height % 2 ||
        recipe.framesPerSecond <= 0 || recipe.frameCount <= 0 || !recipe.drawFrame)
        return Fail(error, path + ": bad video description");
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "avi", path.c_str()) < 0 || !w.format)
        return Fail(error, path + ": no AVI writer");

    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!mpeg4) return Fail(error, "no MPEG-4 encoder");
    w.pictureStream = avformat_new_stream(w.format, nullptr);
    w.picture = avcodec_alloc_context3(mpeg4);
    if (!w.pictureStream || !w.picture) return Fail(error, "no memory");
    w.picture->width = recipe.width;
    w.picture->height = recipe.height;
    w.picture->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so the loop can use the picture number as its timestamp.
    w.picture->time_base = AVRational{1, recipe.framesPerSecond};
    w.picture->framerate = AVRational{recipe.framesPerSecond, 1};
    // At most one second between key frames.
    w.picture->gop_size = recipe.framesPerSecond;
    w.picture->max_b_frames = 0;
    // A fine fixed quantiser: flat colours come back within a step of what was drawn.
    w.picture->flags |= AV_CODEC_FLAG_QSCALE;
    // The quantiser is 2; the field expects it in lambda units, hence the factor.
    w.picture->global_quality = FF_QP2LAMBDA * 2;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.picture->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.picture, mpeg4, nullptr) < 0) return Fail(error, "MPEG-4 encoder refused");
    // Copied after the open call, because opening the encoder can fill in parameters such as the
    // global header data.
    avcodec_parameters_from_context(w.pictureStream->codecpar, w.picture);
    w.pictureStream->time_base = w.picture->time_base;
    w.pictureStream->avg_frame_rate = w.picture->framerate;

    // Without makeSound, w.sound stays null, and that is what the picture loop and the final flush
    // test.
    if (recipe.makeSound) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!pcm) return Fail(error, "no PCM encoder");
        w.soundStream = avformat_new_stream(w.format, nullptr);
        w.sound = avcodec_alloc_context3(pcm);
        if (!w.soundStream || !w.sound) return Fail(error, "no memory");
        w.sound->sample_fmt = AV_SAMPLE_FMT_S16;
        w.sound->sample_rate = SoundRate;
        av_channel_layout_default(&w.sound->ch_layout, 2);
        w.sound->time_base = AVRational{1, SoundRate};
        if (avcodec_open2(w.sound, pcm, nullptr) < 0) return Fail(error, "PCM encoder refused");
        avcodec_parameters_from_context(w.soundStream->codecpar, w.sound);
        w.soundStream->time_base = w.sound->time_base;
    }

    // Opened only once the encoders have accepted their settings, so a failure before this point
    // leaves an existing file at `path` untouched.
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return Fail(error, path + ": cannot be written");
    w.fileOpen = true;
    if (avformat_write_header(w.format, nullptr) < 0) return Fail(error, path + ": header");

    w.frame = av_frame_alloc();
    w.soundFrame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.frame || !w.soundFrame || !w.packet) return Fail(error, "no memory");
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = recipe.width;
    w.frame->height = recipe.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) return Fail(error, "no memory");
    // The size stays the same; only the pixel format changes.
    w.scaler =
        sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGB24, recipe.width, recipe.height,
                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!w.scaler) return Fail(error, "no colour converter");

    // One buffer serves all pictures and is not cleared in between, so drawFrame finds the
    // previous picture in it and must paint every pixel it wants changed.
    std::vector<uint8_t> rgb(static_cast<size_t>(recipe.width) * recipe.height * 3);
    std::vector<int16_t> stereo;
    int64_t soundDone = 0;
    for (int i = 0; i < recipe.frameCount; ++i) {
        recipe.drawFrame(i, rgb);
        // The encoder may still hold a reference to the last picture's buffer; in that case the
        // frame gets a buffer of its own before it is overwritten.
        if (av_frame_make_writable(w.frame) < 0) return Fail(error, "no memory");
        const uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {recipe.width * 3};
        sws_scale(w.scaler, planes, strides, 0, recipe.height, w.frame->data, w.frame->linesize);
        w.frame->pts = i;
        if (!w.Encode(w.picture, w.pictureStream, w.frame))
            return Fail(error, path + ": picture encoding failed");
        if (w.sound) {
            // The sound of this picture's time, so that both streams interleave evenly.
            const int64_t until = static_cast<int64_t>(i + 1) * SoundRate / recipe.framesPerSecond;
            // `until` is counted from the start of the video, so rounding does not add up. At 15
            // pictures a second each gets 2940 samples per channel; at 24 the counts alternate
            // between 1837 and 1838.
            const int count = static_cast<int>(until - soundDone);
            // Zeroed first, so whatever makeSound leaves unwritten is silence.
            stereo.assign(static_cast<size_t>(count) * 2, 0);
            recipe.makeSound(soundDone, count, stereo);
            // Drops the previous buffer and resets the fields, which is why format, rate and
            // layout are set again each time.
            av_frame_unref(w.soundFrame);
            w.soundFrame->format = AV_SAMPLE_FMT_S16;
            w.soundFrame->sample_rate = SoundRate;
            av_channel_layout_default(&w.soundFrame->ch_layout, 2);
            w.soundFrame->nb_samples = count;
            if (av_frame_get_buffer(w.soundFrame, 0) < 0) return Fail(error, "no memory");
            std::copy(stereo.begin(), stereo.end(),
                      reinterpret_cast<int16_t*>(w.soundFrame->data[0]));
            // Counted in samples per channel, matching the sound encoder's time base of 1 /
            // SoundRate.
            w.soundFrame->pts = soundDone;
            soundDone = until;
            if (!w.Encode(w.sound, w.soundStream, w.soundFrame))
                return Fail(error, path + ": sound encoding failed");
        }
    }
    // A null frame makes each encoder give up the packets it still holds; they have to be in the
    // file before the trailer completes it.
    if (!w.Encode(w.picture, w.pictureStream, nullptr) ||
        (w.sound && !w.Encode(w.sound, w.soundStream, nullptr)))
        return Fail(error, path + ": encoding failed at the end");
    if (av_write_trailer(w.format) < 0) return Fail(error, path + ": trailer");
    return true;
}

}  // namespace tess::sample
