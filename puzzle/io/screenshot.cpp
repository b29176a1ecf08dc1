/*
 * Reads the OpenGL back buffer, packs it into a BMP in memory and writes that under the first free
 * number. Failure travels as an empty value: the encoder gives no bytes, the writer then gives no
 * path, and SaveScreenshot ignores the path, so a failed screenshot is silent.
 */
#include "puzzle/io/screenshot.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "puzzle/io/data_files.h"
#include "puzzle/io/hwconfig.h"

namespace {

constexpr uint32_t BmpHeadersSize = 54;
// Large enough for any window the configuration allows, small enough to stay in 32 bits.
constexpr int64_t MaxImageBytes = int64_t(MaxScreenWidth) * 3 * MaxScreenHeight;

}  // namespace

std::string ScreenshotName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "scsht%03d.bmp", number);
    return name;
}

std::vector<uint8_t> EncodeScreenshotBmp(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0) return {};
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const int64_t rowSize = (int64_t(width) * 3 + 3) / 4 * 4;
    const int64_t imageSize = rowSize * height;
    if (imageSize > MaxImageBytes) return {};
    // The image limit above also keeps this product small enough not to overflow.
    if (rgba.size() < size_t(width) * size_t(height) * 4) return {};

    ByteWriter w;
    // File header.
    w.Bytes(reinterpret_cast<const uint8_t*>("BM"), 2);
    w.U32(static_cast<uint32_t>(BmpHeadersSize + imageSize));
    w.U16(0);
    w.U16(0);
    w.U32(BmpHeadersSize);
    // Information header.
    w.U32(40);
    w.I32(width);
    // A positive height tells readers that the rows run from the bottom up.
    w.I32(height);
    w.U16(1);
    w.U16(24);
    w.U32(0);
    w.U32(static_cast<uint32_t>(imageSize));
    w.Zeros(16);
    // Rows from the bottom up, as they come; each pixel blue, green, red.
    const size_t padding = size_t(rowSize - int64_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t bgr[3] = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
            w.Bytes(bgr, 3);
        }
        w.Zeros(padding);
    }
    return w.Data();
}

std::string WriteScreenshotFile(std::span<const uint8_t> bmp, const std::string& folder) {
    if (bmp.empty()) return "";
    for (int number = 0; number < MaxScreenshots; ++number) {
        std::string path = folder + "/" + ScreenshotName(number);
        // Exclusive creation: a name that exists is never replaced, even one made meanwhile.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name moves on to the next number; another error, such as a missing
            // folder, would likely repeat for each one.
            if (errno == EEXIST) continue;
            return "";
        }
        const uint8_t* data = bmp.data();
        size_t left = bmp.size();
        bool ok = true;
        while (left > 0 && ok) {
            ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            // A short write continues with the rest. Counting 0 as failure keeps the loop from
            // spinning.
            ok = n > 0;
            if (ok) {
                data += n;
                left -= size_t(n);
            }
        }
        // The close stands first so that it runs even after a failed write.
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            ::unlink(path.c_str());  // no half picture under the name
            return "";
        }
        return path;
    }
    return "";
}

void SaveScreenshot() {
    const DisplayState& d = Video();
    if (!d.openGL) return;
    const int width = d.screenWidth;
    const int height = d.screenHeight;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // Makes OpenGL pack the rows without gaps, as the encoder's row offsets expect.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    WriteScreenshotFile(EncodeScreenshotBmp(width, height, rgba));
}
