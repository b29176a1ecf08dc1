/*
 * Opens, paces, draws and closes videos on the display. A player made by VideoInit is opened by
 * VideoPlay, which applies its flags and links it into the active list; PumpVideos steps the
 * listed players, and VideoClose undoes the flags and unlinks the player. The functions share one
 * VideoSystemState, which holds the display, the modal and skip counts and the queue of players to
 * delete. Operations that may doom a player run inside a BusyScope, so a callback can close a
 * player that an outer call still uses. Nothing plays before VideoInitSystem has run, which
 * VideoInit sees to.
 */
#include "audio/video/video_player.h"

#include <algorithm>
#include <new>

#include "audio/music/music.h"
#include "audio/sound/sound_system.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"

namespace w = tess::window;
namespace d = tess::display;

namespace {

constexpr size_t PathLimit = 259;
constexpr size_t NameLimit = 63;
constexpr size_t LargestPreloadedVideo = 512u * 1024 * 1024;

VideoSystemState& State() {
    return GetVideoSystemState();
}

bool IsActive(const VideoPlayer* player) {
    const auto& list = State().active;
    return std::find(list.begin(), list.end(), player) != list.end();
}

// Keeps players alive while a video operation runs; the last one out deletes the players that
// left the active list meanwhile.
class BusyScope {
public:
    BusyScope() { ++State().busy; }
    ~BusyScope() {
        VideoSystemState& s = State();
        // Only the outermost scope deletes: a VideoClose inside VideoStep takes busy from 1 to 2
        // and back to 1, and leaves here with the queue untouched.
        if (--s.busy > 0) return;
        // Deleting may close a player, which may doom others: take them in turns.
        while (!s.doomed.empty()) {
            VideoPlayer* player = s.doomed.back();
            s.doomed.pop_back();
            // The raised count makes scopes opened by the destructor return early, so this loop
            // alone drains the queue.
            ++s.busy;
            delete player;
            --s.busy;
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Queues a player once however often it is reported, since a second entry would delete it twice.
void Doom(VideoPlayer* player) {
    auto& doomed = State().doomed;
    if (std::find(doomed.begin(), doomed.end(), player) == doomed.end()) doomed.push_back(player);
}

// Creates the decoder on first use and keeps it for later videos. If the chosen maker returns
// null, the null backend takes its place, so callers use the reference without a check.
tess::video::VideoBackend& Backend() {
    VideoSystemState& s = State();
    if (!s.backend)
        s.backend = s.backendFactory ? s.backendFactory() : tess::video::CreateFFmpegVideoBackend();
    if (!s.backend) s.backend = tess::video::CreateNullVideoBackend();
    return *s.backend;
}

// The cached window, pixel format and cursor kind are read again after the change, because the new
// mode may differ from the one they came from.
void SwitchDisplayMode(int32_t width, int32_t height) {
    if (Display* display = State().display) display->SetDisplayState(255, 255, width, height, -1);
    VideoSetupSurface();
}

// Fills the back buffer and the screen with black and shows it.
void BlackenScreen(Display& display) {
    display.LockDisplay(1);
    if (d::Surface* back = display.GetBackBufferSurface()) back->Fill(nullptr, 0);
    if (d::Surface* primary = display.GetPrimarySurface()) {
        primary->Fill(nullptr, 0);
        if (d::DisplayDevice* device = display.GetDirectDraw()) device->SubmitPrimary();
    }
    display.LockDisplay(0);
}

void MarkVideoRectDirty(Display& display, const VideoPlayer& player) {
    display.AcquireDisplayLock();
    DirtyRectList& dirty = display.DirtyRects();
    if (dirty.count >= 0 && dirty.count < DisplayDirtyRectCapacity) {
        dirty.rects[dirty.count++] = {player.x, player.y, player.videoWidth, player.videoHeight};
    } else {
        dirty.fullRedraw = 1;
    }
    display.ReleaseDisplayLock();
}

// Decodes the current frame into the target surface and shows it. True while frames remain.
bool DrawVideoFrame(VideoPlayer& player, uint32_t now) {
    tess::video::VideoFile& video = *player.bink;
    // A frame that cannot be decoded ends the video.
    if (!video.DoFrame(now)) return false;
    // Without a display the frame is still decoded and the position still advances, so the video
    // can reach its end as usual.
    if (Display* display = State().display) {
        d::Surface* primary = display->GetPrimarySurface();
        d::Surface* back = display->GetBackBufferSurface();
        d::Surface* target = (player.flags & VideoDirect) ? primary : back;
        display->LockDisplay(1);
        if (target && video.CopyToSurface(*target, player.x, player.y)) {
            if (target != primary && primary) {
                const w::Rect rect{player.x, player.y, player.videoWidth, player.videoHeight};
                // A lost surface is restored and the same frame copied once more; the second
                // result is not checked, so there is no further retry.
                if (d::Blit(*primary, player.x, player.y, *back, rect, false) ==
                    d::SurfaceResult::Lost) {
                    primary->Restore();
                    d::Blit(*primary, player.x, player.y, *back, rect, false);
                }
            }
            if (d::DisplayDevice* device = display->GetDirectDraw(); device && primary)
                device->SubmitPrimary();
        }
        display->LockDisplay(0);
    }
    // Tested after drawing, so the last frame is shown before false reports the end, and NextFrame
    // is not called past it.
    if (video.IsLastFrame()) return false;
    video.NextFrame();
    return true;
}

// Takes back what VideoPlay counted for a modal player. The skip counts are raised only for modal
// players, so others leave early, and the zero checks keep the 8-bit counters from wrapping to
// 255.
void Uncount(VideoPlayer& player) {
    VideoSystemState& s = State();
    if (!(player.flags & VideoModal)) return;
    if (s.modalCount > 0) --s.modalCount;
    if ((player.flags & VideoKeySkip) && s.keySkipCount > 0) --s.keySkipCount;
    if ((player.flags & VideoMouseSkip) && s.mouseSkipCount > 0) --s.mouseSkipCount;
    // An end callback may have started another modal video by now; current then points to that one
    // and has to stay.
    if (s.current == &player) s.current = nullptr;
}

}  // namespace

VideoPlayer::~VideoPlayer() {
    // Set before closing, so that RemoveVideoFromList does not queue a player that is already
    // being deleted.
    destroying = true;
    FreeVideoBuffer(this);
}

VideoSystemState& GetVideoSystemState() {
    static VideoSystemState state;
    return state;
}

void ResetVideoSystemState() {
    VideoSystemState& s = State();
    {
        // The inner block ends this scope, and with it the pending deletions, before the state is
        // replaced; otherwise the queue would be lost and busy would drop from 0 to -1.
        BusyScope busy;
        while (!s.active.empty()) {
            VideoPlayer* player = s.active.front();
            RemoveVideoFromList(player);
            // A player that stays with its owner leaves the list all the same.
            s.active.erase(std::remove(s.active.begin(), s.active.end(), player), s.active.end());
        }
    }
    s = VideoSystemState{};
}

void VideoInitSystem() {
    VideoSystemState& s = State();
    if (s.ready) return;
    s.ready = 1;
    VideoSetupSurface();
}

void VideoSetupSurface() {
    VideoSystemState& s = State();
    s.display = GetDisplay();
    if (!s.display) return;
    s.mainWindow = s.display->GetMainWindow();
    s.surfaceType = s.display->IsPixelFormat555() ? d::PixelFormat::Rgb555 : d::PixelFormat::Rgb565;
    s.softwareCursor = s.display->IsSoftwareCursor() ? 1 : 0;
}

VideoPlayer* VideoInit(const std::string& path, uint32_t flags, const char* name) {
    auto* player = new (std::nothrow) VideoPlayer;
    if (!player) return nullptr;
    if (name) {
        player->name.assign(name, std::min(std::char_traits<char>::length(name), NameLimit));
        flags |= VideoPreload;
    }
    VideoInitSystem();
    player->flags = flags;
    player->path = path.substr(0, PathLimit);
    player->enabled = 1;
    // A named player is played from its file: only an unnamed one is read into memory.
    if ((flags & VideoPreload) && !name) {
        // A failed read is not an error here: the emptied buffer makes VideoPlay open the file by
        // its path instead.
        if (!tess::files::ReadWholeFile(player->path, player->preloaded, LargestPreloadedVideo)) {
            player->preloaded.clear();
            player->preloaded.shrink_to_fit();
        }
    }
    return player;
}

void SetVideoPictureSize(VideoPlayer* player, int32_t width, int32_t height) {
    if (!player) return;
    player->displayWidth = static_cast<int16_t>(width);
    player->displayHeight = static_cast<int16_t>(height);
}

void SetVideoEndCallback(VideoPlayer* player, VideoEndCallback callback) {
    if (player) player->endCallback = callback;
}

bool VideoPlay(VideoPlayer* player, int32_t x, int32_t y, int32_t repeatCount, int32_t, int32_t) {
    VideoSystemState& s = State();
    if (!player || !s.ready || player->open || !player->enabled) return false;
    BusyScope busy;
    player->x = static_cast<int16_t>(x);
    player->y = static_cast<int16_t>(y);
    // Narrowed to 16 bits, so -1 becomes 65535, which is VideoRepeatForever.
    player->repeatCount = static_cast<uint16_t>(repeatCount);
    player->repeatsDone = 0;

    // The flag raised here stays up when the video closes; FreeVideoBuffer lowers it when the
    // player is freed.
    if (player->flags & VideoStopsMusic) {
        EndMusicSample();
        SetSoundStatusFlag(1);
    }
    if (player->flags & VideoSwitchMode) {
        // The size is saved before the switch, for VideoClose to return to. On a screen 800 pixels
        // wide a displayWidth of 640 switches the mode, while -1 or 800 leaves it alone and clears
        // VideoRestoreMode, so closing does not switch either.
        s.savedWidth = s.display ? s.display->GetScreenWidth() : 0;
        s.savedHeight = s.display ? s.display->GetScreenHeight() : 0;
        if (player->displayWidth < 0 || player->displayWidth == s.savedWidth) {
            player->flags &= ~VideoRestoreMode;
        } else {
            SwitchDisplayMode(player->displayWidth, player->displayHeight);
        }
    }

    if (!player->bink) {
        tess::video::OpenOptions options;
        SoundSystem* sound = GetSoundSystem();
        options.sound = sound ? sound->GetDigitalDriver() : nullptr;
        player->errorText.clear();
        player->bink =
            player->preloaded.empty()
                ? Backend().OpenFile(player->path, options, &player->errorText)
                : Backend().OpenMemory(player->preloaded.data(), player->preloaded.size(), options,
                                       &player->errorText);
    }
    if (!player->bink) {
        player->error = VideoErrorOpen;
        // The cursor, the counters and the active list are touched only after a successful open,
        // so they need no undoing, and the failed player is not queued for deletion.
        if ((player->flags & VideoSwitchMode) && (player->flags & VideoRestoreMode)) {
            SwitchDisplayMode(s.savedWidth, s.savedHeight);
            if (s.display) s.display->InvalidateScreen();
        }
        return false;
    }
    player->error = 0;

    player->videoWidth = static_cast<uint16_t>(player->bink->Width());
    player->videoHeight = static_cast<uint16_t>(player->bink->Height());
    const int32_t screenWidth = s.display ? s.display->GetScreenWidth() : player->videoWidth;
    const int32_t screenHeight = s.display ? s.display->GetScreenHeight() : player->videoHeight;
    // Centred after any mode switch, so in the new mode's pixels: a video 320 wide on a screen 640
    // wide gets x = 160. Without a display the screen size is taken as the video's own and the
    // result is 0.
    if (player->x < 0) player->x = static_cast<int16_t>((screenWidth - player->videoWidth) / 2);
    if (player->y < 0) player->y = static_cast<int16_t>((screenHeight - player->videoHeight) / 2);

    if (s.display && (player->flags & VideoHideCursor)) s.display->HideMouseCursor();
    if (s.display && (player->flags & VideoDirect)) s.display->SetCursorFrameFlags(0, 0);
    if (player->flags & VideoModal) {
        ++s.modalCount;
        s.current = player;
        if (player->flags & VideoKeySkip) ++s.keySkipCount;
        if (player->flags & VideoMouseSkip) ++s.mouseSkipCount;
    }
    if (s.display && (player->flags & VideoBlackScreen)) BlackenScreen(*s.display);
    // The display keeps no cursor pictures for drawing over a video: there is nothing to save
    // the background of, so the cursor surface is never made.
    if (player->flags & VideoCursorSurface) player->flags &= ~VideoCursorSurface;

    AddVideoToList(player);
    player->open = 1;
    return true;
}

bool VideoStep(VideoPlayer* player) {
    VideoSystemState& s = State();
    if (!player || !s.ready || !player->open || !player->enabled || !player->bink) return false;
    BusyScope busy;
    const uint32_t now = tess::clock::TimeGetTime();
    if (player->bink->Wait(now)) return true;
    if (DrawVideoFrame(*player, now)) return true;

    // With repeatCount 2 the checks are 0 < 2, 1 < 2 and 2 < 2, so the video plays three times in
    // all. A failed Goto ends it just as a used-up count does.
    const bool again =
        player->repeatCount == VideoRepeatForever || player->repeatsDone < player->repeatCount;
    if (again && player->bink->Goto(player->startFrame)) {
        ++player->repeatsDone;
        return true;
    }
    // Closing may remove the player from the list; it stays alive until this step is over, and
    // the callback is taken before, in case closing changes it.
    const uint32_t flags = player->flags;
    const VideoEndCallback callback = player->endCallback;
    VideoClose(player, 1);
    if ((flags & VideoCallEnd) && callback) callback(1);
    return false;
}

bool VideoClose(VideoPlayer* player, uint8_t byItself) {
    VideoSystemState& s = State();
    if (!player || !s.ready || !player->open || !player->enabled) return false;
    BusyScope busy;
    // Cleared first, so a callback that closes this player again gets false, and
    // RemoveVideoFromList below does not close it a second time.
    player->open = 0;
    player->bink.reset();
    if (player->flags & VideoCursorSurface) player->cursorSurface.reset();
    if ((player->flags & VideoSwitchMode) && (player->flags & VideoRestoreMode) &&
        s.savedWidth > 0 && s.savedHeight > 0)
        SwitchDisplayMode(s.savedWidth, s.savedHeight);
    if (s.display) {
        if (player->flags & VideoDirtyOnClose) MarkVideoRectDirty(*s.display, *player);
        if (player->flags & VideoRedrawOnClose) s.display->InvalidateScreen();
        if (player->flags & VideoDirect) s.display->SetCursorFrameFlags(1, 1);
        if (player->flags & VideoHideCursor) s.display->ShowMouseCursor();
    }
    // Runs while the player is still listed and counted. VideoStep passes 1 instead and makes its
    // own call once closing is done.
    if (!byItself && (player->flags & VideoCallEnd) && player->endCallback) player->endCallback(0);
    Uncount(*player);
    RemoveVideoFromList(player);
    return true;
}

void AddVideoToList(VideoPlayer* player) {
    if (!player || IsActive(player)) return;
    auto& list = State().active;
    list.insert(list.begin(), player);
}

void RemoveVideoFromList(VideoPlayer* player) {
    VideoSystemState& s = State();
    auto it = std::find(s.active.begin(), s.active.end(), player);
    if (it == s.active.end()) return;
    // Unlinked first: closing below comes back here and must find nothing left to do.
    s.active.erase(it);
    if (!(player->flags & VideoDeleteOnRemove)) return;
    BusyScope busy;
    // Closing with 1 skips the end callback, so a removal by itself reports nothing to whoever set
    // it.
    if (player->open) VideoClose(player, 1);
    if (!player->destroying) Doom(player);
}

void FreeVideoBuffer(VideoPlayer* player) {
    if (!player) return;
    if (player->flags & VideoStopsMusic) SetSoundStatusFlag(0);
    if (player->open) VideoClose(player, 1);
    // Whatever happened, nothing of the video system refers to it any more.
    VideoSystemState& s = State();
    s.active.erase(std::remove(s.active.begin(), s.active.end(), player), s.active.end());
    if (s.current == player) s.current = nullptr;
    player->bink.reset();
    player->preloaded.clear();
    player->preloaded.shrink_to_fit();
}

void PumpVideos() {
    VideoSystemState& s = State();
    if (!s.ready) return;
    BusyScope busy;
    // A step may end, start or remove any player: walk a copy and step only those still active.
    const std::vector<VideoPlayer*> players = s.active;
    // A player started during this pass is not in the copy and gets its first step on a later one.
    for (VideoPlayer* player : players) {
        if (IsActive(player)) VideoStep(player);
    }
}

void CloseAllVideos() {
    VideoSystemState& s = State();
    if (!s.ready) return;
    BusyScope busy;
    const std::vector<VideoPlayer*> players = s.active;
    for (VideoPlayer* player : players) {
        if (IsActive(player)) RemoveVideoFromList(player);
    }
}

// While a modal video plays, key presses and the listed mouse and timer messages are consumed
// whether or not they skip it; other messages pass through.
bool FilterVideoInput(w::WindowHandle, uint32_t message, w::WParam wParam, w::LParam) {
    VideoSystemState& s = State();
    if (s.modalCount == 0) return false;
    switch (message) {
        case w::WM_KEYDOWN: {
            const auto key = static_cast<uint32_t>(wParam);
            const bool skipKey = key == w::VK_RETURN || key == w::VK_ESCAPE || key == w::VK_SPACE;
            if (skipKey && s.keySkipCount && s.current) {
                BusyScope busy;
                // Ending by input passes 0, so with VideoCallEnd the callback learns that the
                // video was cut short.
                VideoClose(s.current, 0);
            }
            return true;
        }
        case w::WM_LBUTTONUP:
            if (s.mouseSkipCount && s.current) {
                BusyScope busy;
                VideoClose(s.current, 0);
            }
            return true;
        case w::WM_LBUTTONDOWN:
        case w::WM_MOUSEMOVE:
        case w::WM_TIMER:
        case w::WM_LBUTTONDBLCLK:
        case w::WM_RBUTTONDOWN:
        case w::WM_RBUTTONUP:
        case w::WM_RBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}
