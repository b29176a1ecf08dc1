// Files in place of the kernel's file services.
//
// The game names files the Windows way: "\" separates folders and names match whatever their
// case. ResolvePath turns such a name into the path of the file on disk: separators become "/",
// and every component that exists in some other case is replaced by its real spelling. Relative
// names are relative to the working folder, which is the game's install folder. Every function
// here resolves its paths first.
//
// Files that hold the user's data are replaced atomically with AtomicFileWriter: the new content
// goes to a temporary file beside the target, is flushed to the disk and then renamed over it,
// so a crash or a full disk leaves either the old or the new file, never a mixture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess::files {

// The path on disk for a game path (see above). A missing component keeps its spelling, and so
// does everything after it.
std::string ResolvePath(std::string_view path);

// A file opened with one of the stdio modes the game uses: "r", "w", "a", "r+", "w+", "a+"
// ("b" and "t" are accepted and ignored: there is no text translation). Read modes allow others
// to read at the same time; "w" and "w+" create or empty the file.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(std::string_view path, std::string_view mode);
    // Opens a path that ResolvePath already gave, without resolving it again.
    bool OpenResolved(const std::string& path, std::string_view mode);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to `count` bytes at the current position; the number read, or -1 on error.
    int64_t Read(void* buffer, size_t count);
    // Reads at an absolute position without moving the current one.
    int64_t ReadAt(uint64_t offset, void* buffer, size_t count);
    // Writes all `count` bytes; false on any error or short write (a full disk).
    bool Write(const void* data, size_t count);
    // Moves the position: origin 0 start, 1 current, 2 end. The new position, or -1.
    int64_t Seek(int64_t distance, int origin);
    int64_t Tell() const;
    // The file's size, or -1.
    int64_t Size() const;
    // Cuts (or extends with zeros) the file to `size` bytes.
    bool Truncate(uint64_t size);
    // Flushes the file's content to the disk.
    bool Sync();
    // Error number (errno) of the last failed operation.
    int LastError() const { return lastError_; }

private:
    int fd_ = -1;
    int lastError_ = 0;
};

// Builds a file's new content in a temporary file beside it and puts it in place with Commit.
// Until Commit succeeds the target is untouched; a writer dropped without Commit removes its
// temporary file.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file for `target`; false when the folder is not writable, or when
    // the target exists and this process may not write it (a read-only file stays as it is).
    // The new file keeps the old one's permissions, or gets `mode` when one is given (a file
    // that holds a secret is made private before anything is written to it).
    bool Begin(std::string_view target, int mode = -1);
    // Appends bytes; a failure (short write, full disk) is kept and makes Commit fail.
    bool Write(const void* data, size_t count);
    // Bytes written so far.
    uint64_t Written() const { return written_; }
    // Flushes the temporary file, renames it over the target and flushes the folder. On failure
    // the temporary file is removed and the target stays as it was.
    bool Commit();
    // Drops the temporary file.
    void Abort();
    int LastError() const { return lastError_; }

private:
    int fd_ = -1;
    bool failed_ = false;
    int lastError_ = 0;
    uint64_t written_ = 0;
    std::string target_;
    std::string temp_;
};

// Replaces (or creates) a whole file atomically.
bool WriteFileAtomically(std::string_view path, const void* data, size_t size);
// Reads a file to its end. The size the system reports is not trusted (files of /proc report 0,
// and a file may change while it is read). False when it cannot be opened or read, or when it
// holds more than `limit` bytes: each caller names the largest file it expects.
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out, size_t limit);
// Reads the first `count` bytes of a file, or all of a shorter one; whatever follows is not read.
// False when it cannot be opened or read.
bool ReadFileStart(std::string_view path, std::vector<uint8_t>& out, size_t count);

// The existence test the game uses: the file opens for reading.
bool CanOpenForReading(std::string_view path);
bool Exists(std::string_view path);
bool IsFolder(std::string_view path);
// The size of a file, or -1.
int64_t FileSize(std::string_view path);
// Creates one folder; true when it exists afterwards.
bool CreateFolder(std::string_view path);
// Creates a folder and every missing folder above it.
bool CreateFolders(std::string_view path);
// Deletes a file; false when it was not there or could not be deleted.
bool DeleteFile(std::string_view path);
// Copies a file; the copy is written atomically. With `failIfExists` an existing target is
// kept and the result is false.
bool CopyFile(std::string_view from, std::string_view to, bool failIfExists);
// Renames a file, replacing an existing target.
bool RenameFile(std::string_view from, std::string_view to);

struct FoundFile {
    std::string name;  // as spelled on disk, without the folder
    bool isFolder = false;
    int64_t size = 0;
};
// The entries of a folder whose names match a wildcard pattern ("Saves\\*.ZV2", "Game.ini*.*").
// "*" matches any run of characters, "?" one character, letters match in either case, and a
// trailing ".*" may also match the end of the name ("*.*" lists every name, "Game.ini*.*" finds
// "Game.ini" and "Game.ini.001"). "." and ".." are never listed. The
// result is sorted by name (case-insensitively, then byte by byte), so it is the same on every run.
std::vector<FoundFile> FindFiles(std::string_view pattern);
// Whether a name matches a wildcard pattern by the rules above.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Whether a name from outside (a file, the network, the user) may become one component of a
// path: not empty, no folder separator ("/" or "\"), no drive colon, no "..", no control
// character.
bool IsSafeFileName(std::string_view name);

// The working folder (absolute), or "" when it cannot be read.
std::string GetWorkingFolder();

}  // namespace tess::files
