// Videos decoded into the game's 16-bit surfaces.
//
// A VideoBackend opens a video from a file or from a block of memory (an archive member read
// whole, a preloaded file). The opened VideoFile hands out its frames one at a time, in the way a
// player drives them each tick: Wait says whether the next frame is due yet, DoFrame decodes the
// current frame, CopyToSurface draws it at a position on a surface in the surface's own pixel
// layout (5-6-5 or 5-5-5), NextFrame moves on, and Goto goes back to an earlier frame (the start
// for a repeat). Frames are numbered from 1. Whether a frame is the last one is known as soon as
// it has been decoded, whatever the container says about its length.
//
// The video's sound track, when it has one and a sound device is given, is decoded alongside and
// fed to a PCM stream of that device, kept about a second ahead of the picture; it starts with
// the first frame shown and ends with the video.
//
// Two backends: FFmpeg's libraries, limited to the video formats the game plays (a file of any
// other format is refused like a damaged one, before any of its code runs); and the null
// backend, whose videos open from anything, are 640 x 480, draw nothing and end after their first
// frame. A file that cannot be opened or decoded gives no video and a reason; a video whose data
// turns bad while it plays simply ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display_device.h"
#include "platform/sound/sound_device.h"

namespace tess::video {

class VideoFile {
public:
    virtual ~VideoFile() = default;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Frames per second of the picture (> 0).
    virtual double FrameRate() const = 0;
    // The number of the frame that DoFrame decodes next or decoded last (from 1).
    virtual uint32_t CurrentFrame() const = 0;
    // The number of frames the container announces (0 when it does not say); informative only.
    virtual uint32_t AnnouncedFrameCount() const = 0;

    // True while the current frame is not due yet at `nowMs` (a millisecond clock). The first
    // frame is due at once; later ones follow at the frame rate from the time the first was
    // decoded. A player that falls far behind starts its schedule again rather than racing.
    virtual bool Wait(uint32_t nowMs) = 0;
    // Decodes the current frame (once; a second call for the same frame does nothing). False
    // when no picture could be had for it: the video is over.
    virtual bool DoFrame(uint32_t nowMs) = 0;
    // Whether the frame DoFrame decoded is the last one.
    virtual bool IsLastFrame() const = 0;
    // Moves to the following frame.
    virtual void NextFrame() = 0;
    // Goes back (or on) to `frame` (from 1); the next DoFrame decodes it and its schedule starts
    // afresh. False when the video cannot seek there.
    virtual bool Goto(uint32_t frame) = 0;
    // Draws the decoded frame with its top left corner at (x, y) of a locked surface's memory:
    // `bits` is the first pixel, `pitch` bytes separate rows, the surface is `surfaceWidth` x
    // `surfaceHeight`. What falls outside is clipped. False when there is no decoded frame.
    virtual bool CopyToBuffer(uint8_t* bits, int32_t pitch, int32_t surfaceWidth,
                              int32_t surfaceHeight, int32_t x, int32_t y,
                              display::PixelFormat format) = 0;

    // The same for a whole unlocked surface (locks and unlocks it; a lost surface is restored
    // first).
    bool CopyToSurface(display::Surface& surface, int32_t x, int32_t y);
};

struct OpenOptions {
    // Where the sound track goes; null plays the picture alone.
    sound::SoundDevice* sound = nullptr;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // A video of the game file `path` (resolved by the files layer); null and `error` when it
    // cannot be opened or holds no picture that can be decoded.
    virtual std::unique_ptr<VideoFile> OpenFile(const std::string& path, const OpenOptions& options,
                                                std::string* error = nullptr) = 0;
    // A video read from memory that the caller keeps unchanged while the video lives.
    virtual std::unique_ptr<VideoFile> OpenMemory(const uint8_t* data, size_t size,
                                                  const OpenOptions& options,
                                                  std::string* error = nullptr) = 0;
};

std::unique_ptr<VideoBackend> CreateFFmpegVideoBackend();
std::unique_ptr<VideoBackend> CreateNullVideoBackend();

}  // namespace tess::video
