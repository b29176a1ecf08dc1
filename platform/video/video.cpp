// What every video does the same way, whatever decodes it.
#include "platform/video/video.h"

namespace tess::video {

bool VideoFile::CopyToSurface(display::Surface& surface, int32_t x, int32_t y) {
    if (surface.IsLost()) surface.Restore();
    display::Surface::LockInfo info;
    if (surface.Lock(nullptr, info) != display::SurfaceResult::Ok) return false;
    const bool drawn = CopyToBuffer(info.bits, info.pitch, surface.Width(), surface.Height(), x, y,
                                    surface.Format());
    surface.Unlock();
    return drawn;
}

}  // namespace tess::video
