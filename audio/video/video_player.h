// Video players: one VideoPlayer per video, with flags that choose what it does to the screen,
// the cursor, the music and the input while it plays. Playing players are kept in the active
// list, which the game's tick, idle step and interface timer pump; the main window procedure
// offers every message to FilterVideoInput first, so that a key or a click can skip a modal
// video.
//
// Frames are decoded by the platform's video layer (FFmpeg, or the null backend) straight into
// the display's 16-bit surfaces; the sound track goes to the sound system's output.
//
// Lifetime: a player with VideoDeleteOnRemove belongs to the video system once it plays and is
// deleted when it leaves the active list, but never while a video operation is still using it:
// an end callback always runs before its player is freed, and any player may be closed or
// removed from inside another player's callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video.h"
#include "platform/window/window.h"

class Display;

using VideoEndCallback = void (*)(uint8_t finished);

// Flags of a player.
inline constexpr uint32_t VideoPreload = 0x1;         // read the whole file at creation
inline constexpr uint32_t VideoDeleteOnRemove = 0x2;  // deleted when it leaves the active list
inline constexpr uint32_t VideoCallEnd = 0x4;         // end callback: 1 natural end, 0 closed
inline constexpr uint32_t VideoBlackScreen = 0x8;     // both buffers black before playing
inline constexpr uint32_t VideoHideCursor = 0x10;
inline constexpr uint32_t VideoSwitchMode = 0x20;  // the video's display mode while playing
inline constexpr uint32_t VideoDirect = 0x40;      // frames straight to the primary surface
inline constexpr uint32_t VideoStopsMusic = 0x80;
inline constexpr uint32_t VideoMouseSkip = 0x100;  // a left-button release skips it
inline constexpr uint32_t VideoKeySkip = 0x200;    // Enter, Escape or Space skips it
inline constexpr uint32_t VideoModal = 0x400;
inline constexpr uint32_t VideoDirtyOnClose = 0x800;
inline constexpr uint32_t VideoRedrawOnClose = 0x1000;
inline constexpr uint32_t VideoRestoreMode = 0x2000;
inline constexpr uint32_t VideoCursorSurface = 0x4000;

// The flag word of the start-up videos: full screen, modal, skippable.
inline constexpr uint32_t StartupVideoFlags = 0x37FE;
// VideoPlayer::error when the file could not be opened.
inline constexpr int16_t VideoErrorOpen = 2002;
// A repeat count that repeats for ever.
inline constexpr uint16_t VideoRepeatForever = 65535;

class VideoPlayer {
public:
    VideoPlayer() = default;
    // FreeVideoBuffer.
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    uint32_t flags = 0;
    uint8_t open = 0;
    uint8_t enabled = 0;
    int16_t error = 0;
    std::string errorText;  // why the video could not be opened (error 2002)
    int16_t unusedA = -1;
    int16_t unusedB = -1;
    uint16_t repeatCount = 0;
    uint16_t repeatsDone = 0;
    uint16_t openOnPlay = 1;
    uint16_t startFrame = 1;
    int16_t displayWidth = -1;
    int16_t displayHeight = -1;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t videoWidth = 0;
    uint16_t videoHeight = 0;
    std::string path;  // at most 259 characters
    std::string name;  // at most 63 characters
    std::unique_ptr<tess::video::VideoFile> bink;
    std::vector<uint8_t> preloaded;
    std::unique_ptr<tess::display::Surface> cursorSurface;
    int32_t cursorAreaWidth = 0;
    int32_t cursorAreaHeight = 0;
    VideoEndCallback endCallback = nullptr;

    // Set while the destructor runs: the player is not scheduled for deletion again.
    bool destroying = false;
};

// The program-wide state of the video players.
struct VideoSystemState {
    uint8_t ready = 0;
    Display* display = nullptr;
    tess::window::WindowHandle mainWindow = 0;
    tess::display::PixelFormat surfaceType = tess::display::PixelFormat::Rgb565;
    uint8_t softwareCursor = 0;
    std::vector<VideoPlayer*> active;  // newest first
    uint8_t modalCount = 0;
    uint8_t keySkipCount = 0;
    uint8_t mouseSkipCount = 0;
    VideoPlayer* current = nullptr;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
    // Makes the decoder backend; null: FFmpeg.
    std::unique_ptr<tess::video::VideoBackend> (*backendFactory)() = nullptr;
    std::unique_ptr<tess::video::VideoBackend> backend;
    // Video operations in progress, and the players to delete once none is.
    int32_t busy = 0;
    std::vector<VideoPlayer*> doomed;
};

VideoSystemState& GetVideoSystemState();
// A fresh state as at program start; active players are removed (deleted with
// VideoDeleteOnRemove) first.
void ResetVideoSystemState();

// Constructs a player for the file (the video system is started on first use); with a name the
// name is kept and the preload flag added. Null only when no memory is left.
VideoPlayer* VideoInit(const std::string& path, uint32_t flags, const char* name);
// The display mode the video plays in with VideoSwitchMode (-1 keeps the current one).
void SetVideoPictureSize(VideoPlayer* player, int32_t width, int32_t height);
void SetVideoEndCallback(VideoPlayer* player, VideoEndCallback callback);
// Opens and starts the video at (x, y) (-1 centres it); it plays `repeatCount` more times after
// the first (VideoRepeatForever: for ever). False when the video system is not ready, the player
// is already open or disabled, or the file cannot be opened (error VideoErrorOpen); the caller
// still owns a player that did not start.
bool VideoPlay(VideoPlayer* player, int32_t x, int32_t y, int32_t repeatCount, int32_t unusedA,
               int32_t unusedB);
// Closes the video and undoes what its flags did; `byItself` 0 calls the end callback with 0.
// False when it was not open.
bool VideoClose(VideoPlayer* player, uint8_t byItself);
// Shows the next frame when it is due; false once the video is over.
bool VideoStep(VideoPlayer* player);
void PumpVideos();
void CloseAllVideos();
// True when the message was consumed by a playing modal video.
bool FilterVideoInput(tess::window::WindowHandle window, uint32_t message,
                      tess::window::WParam wParam, tess::window::LParam lParam);
void VideoInitSystem();
inline void InitVideoSystem() {
    VideoInitSystem();
}
// Takes the display's surfaces, pixel layout and main window again (after a mode switch).
void VideoSetupSurface();
// The destructor's body: lowers the sound status flag, closes, frees the preloaded file.
void FreeVideoBuffer(VideoPlayer* player);
void AddVideoToList(VideoPlayer* player);
void RemoveVideoFromList(VideoPlayer* player);
