/*
 * Wraps the system calls behind the tool's file work: interrupted and partial transfers are
 * continued, and errors come back as numbers. RangeCopier::Copy tries the kernel's copy first and
 * hands whatever is left to CopyThroughBuffer, which writes through WriteAll. Both ways continue
 * at the output descriptor's position, so successive copies append one after another.
 */
#include "archivetool/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rsq {

std::string ToolPath(std::string_view toolFolder, std::string_view name) {
    std::string path(toolFolder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then keep nothing.
    if (this != &other) {
        Reset();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileHandle::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int FileHandle::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Cleared even when close fails, so that the destructor does not close the same number again
    // after it may have been given to another file.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int ReadExactAt(int fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // The file ended early; -1 cannot be confused with an error because errno values are
        // positive.
        if (got == 0) return -1;
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

int WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, data + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

int RangeCopier::Copy(int inFd, std::uint64_t inOffset, int outFd, std::uint64_t length) {
    // The output must be seekable. The kernel's copy does not need this position; it is kept up to
    // date for the block alignment in CopyThroughBuffer.
    const off_t position = ::lseek(outFd, 0, SEEK_CUR);
    if (position < 0) return errno;
    auto outOffset = static_cast<std::uint64_t>(position);
    if (!kernelCopyWorks_) return CopyThroughBuffer(inFd, inOffset, outFd, outOffset, length);
    // Large chunks keep the number of calls low; the kernel may copy less than asked.
    constexpr std::uint64_t MaxChunk = std::uint64_t{1} << 30;
    while (length > 0 && kernelCopyWorks_) {
        auto in = static_cast<off_t>(inOffset);
        // The null output offset makes the kernel write at the descriptor's own position and
        // advance it, so a later WriteAll carries on from there.
        const ssize_t copied = ::copy_file_range(
            inFd, &in, outFd, nullptr, static_cast<std::size_t>(std::min(length, MaxChunk)), 0);
        if (copied < 0) {
            if (errno == EINTR) continue;
            // These mean that the kernel cannot copy between these files; nothing was written.
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
                errno == EBADF) {
                // This may happen after earlier chunks succeeded; the offsets and length already
                // count those, so the buffer takes over exactly where the kernel stopped.
                kernelCopyWorks_ = false;
                break;
            }
            return errno;
        }
        if (copied == 0) return -1;
        inOffset += static_cast<std::uint64_t>(copied);
        outOffset += static_cast<std::uint64_t>(copied);
        length -= static_cast<std::uint64_t>(copied);
    }
    return length > 0 ? CopyThroughBuffer(inFd, inOffset, outFd, outOffset, length) : 0;
}

int RangeCopier::CopyThroughBuffer(int inFd, std::uint64_t inOffset, int outFd,
                                   std::uint64_t outOffset, std::uint64_t length) {
    if (!buffer_) {
        buffer_.reset(static_cast<std::uint8_t*>(::operator new[](BufferSize, BufferAlignment)));
    }
    while (length > 0) {
        // Each write ends on a multiple of the buffer size in the output.
        const std::uint64_t toBoundary = BufferSize - outOffset % BufferSize;
        // With outOffset 1000 the first write is at most 131072 - 1000 = 130072 bytes; the
        // following ones start on a boundary and can take the full 131072.
        const auto want = static_cast<std::size_t>(std::min(length, toBoundary));
        const ssize_t got = ::pread(inFd, buffer_.get(), want, static_cast<off_t>(inOffset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return -1;
        if (const int error = WriteAll(outFd, buffer_.get(), static_cast<std::size_t>(got))) {
            return error;
        }
        inOffset += static_cast<std::uint64_t>(got);
        outOffset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
    return 0;
}

}  // namespace rsq
