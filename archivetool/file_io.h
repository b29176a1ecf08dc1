// Small helpers over POSIX file descriptors: ownership, exact reads and writes, and copying a
// range of one file onto the end of another without holding it in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace rsq {

// A file the tool works on: the name as the user or the list file gave it, and its full path in
// the tool's folder.
struct ToolFile {
    std::string name;
    std::string path;
};

// The tool's folder, a separator, then the name.
std::string ToolPath(std::string_view toolFolder, std::string_view name);

// Owns one open file descriptor.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Reset();
    // Closes and reports the error that close gives (0 when none).
    int Close();

private:
    int fd_ = -1;
};

// Reads exactly `count` bytes at `offset`. Returns 0 on success, an errno value on an error and
// -1 when the file ends first.
int ReadExactAt(int fd, std::uint8_t* out, std::size_t count, std::uint64_t offset);

// Writes all bytes at the descriptor's position. Returns 0 or an errno value.
int WriteAll(int fd, const std::uint8_t* data, std::size_t count);

// Appends ranges of other files to an output file without holding a range in memory whole.
//
// Every range goes through the kernel's own copy (copy_file_range), which copies within the page
// cache, or shares the blocks on file systems that can, wherever the range lies in either file.
// Where the kernel refuses to copy between two files (another file system, no support), that
// range and every later one go through a 128 KiB buffer whose writes end on multiples of its size
// in the output.
class RangeCopier {
public:
    static constexpr std::size_t BufferSize = std::size_t{128} << 10;
    // The large-page size of the page cache; a range crossing it exercises both kinds of page.
    static constexpr std::uint64_t KernelCopyAlignment = std::uint64_t{2} << 20;

    // Without the kernel's copy every range goes through the buffer.
    explicit RangeCopier(bool useKernelCopy = true) : kernelCopyWorks_(useKernelCopy) {}

    // Copies `length` bytes from `inOffset` of `inFd` to the position of `outFd`. Returns 0, an
    // errno value, or -1 when the input ends first.
    int Copy(int inFd, std::uint64_t inOffset, int outFd, std::uint64_t length);

private:
    int CopyThroughBuffer(int inFd, std::uint64_t inOffset, int outFd, std::uint64_t outOffset,
                          std::uint64_t length);

    struct AlignedDelete {
        void operator()(std::uint8_t* p) const { ::operator delete[](p, BufferAlignment); }
    };
    static constexpr std::align_val_t BufferAlignment{4096};

    bool kernelCopyWorks_;
    std::unique_ptr<std::uint8_t[], AlignedDelete> buffer_;  // page-aligned, made on first use
};

}  // namespace rsq
