/*
 * Reaches files through POSIX calls while accepting backslashes and names in the wrong case.
 * ResolvePath turns such a path into the spelling found on disk, and the path functions go through
 * it before they touch the file system. File wraps one descriptor and hides interrupted and
 * partial transfers in loops. AtomicFileWriter fills a temporary file beside the target and
 * renames it into place: Begin, then Write, then Commit, and a writer destroyed before Commit
 * removes its temporary. WriteFileAtomically and CopyFile rest on it, so a failure midway leaves
 * the old target as it was.
 */
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/bytes/bytes.h"

namespace tess::files {
namespace {

using tess::bytes::EqualsNoCase;
using tess::bytes::ToLowerAscii;

// Orders names case-insensitively first, so "a.txt" and "B.txt" sort as a person expects,
// then byte by byte so that the order is total.
bool NameLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        unsigned char ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    // One name is the start of the other here: "ab" comes before "abc".
    if (a.size() != b.size()) return a.size() < b.size();
    // Only the case can differ now: "A.txt" precedes "a.txt", as 'A' is 65 and 'a' is 97.
    return a < b;
}

// lstat does not follow a link, so a link whose target is gone still counts as a name that is
// present.
bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; "" when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    // An empty folder stands for the working folder. One that cannot be opened gives the same ""
    // as one without a match.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        // A folder may hold both "Data" and "DATA", and readdir promises no order. Taking the
        // least by NameLess makes the choice repeatable: "DATA" here.
        if (EqualsNoCase(candidate, name) && (best.empty() || NameLess(candidate, best))) {
            best = candidate;
        }
    }
    ::closedir(dir);
    return best;
}

// Splits a resolved path into its folder ("" for the working folder) and its last component.
void SplitLast(const std::string& path, std::string& folder, std::string& name) {
    // "/a" gives "/" and "a", "a/b" gives "a" and "b", and "a/" gives "a" with an empty name,
    // which Begin refuses.
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Only the first letter and a '+' anywhere count, so "rb+" and "r+b" mean the same and a 'b' has
// no effect. Failure goes through ok, because 0 may itself be a valid flag value.
int OpenFlags(std::string_view mode, bool& ok) {
    ok = true;
    bool plus = mode.find('+') != std::string_view::npos;
    char kind = mode.empty() ? '\0' : mode[0];
    switch (kind) {
        case 'r':
            return plus ? O_RDWR : O_RDONLY;
        case 'w':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            // With O_APPEND each write lands at the end of the file, wherever Seek has moved the
            // position.
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            ok = false;
            return 0;
    }
}

// write may take fewer bytes than asked, so the rest is offered again until nothing is left. On
// failure, part of the data may already be in the file.
bool WriteAll(int fd, const void* data, size_t count, int& error) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // No progress and no error would loop forever, so it is reported as a full disk.
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes the folder's own entries, which an fsync of a file need not cover. Best effort: a
// failure is not reported.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// Walks the path component by component, extending result with the spelling on disk. With
// "data/Maps" present, "DATA\maps\new.dat" becomes "data/Maps/new.dat". The result need not exist,
// which lets callers create files through it.
std::string ResolvePath(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) return p;

    bool absolute = p[0] == '/';
    bool trailing = p.size() > 1 && p.back() == '/';
    std::string result = absolute ? "/" : "";
    bool matching = true;  // false once a component is missing: nothing below it can exist
    size_t pos = 0;
    while (pos < p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string component = p.substr(pos, next - pos);
        pos = next + 1;
        if (component.empty()) continue;  // doubled separators

        std::string folder = result;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        std::string chosen = component;
        // "." and ".." are passed through as they stand, not collapsed.
        if (matching && component != "." && component != "..") {
            // An exact match wins and saves reading the folder; the search runs only when the
            // given spelling is absent.
            if (!PathExists(folder + component)) {
                std::string real = FindNoCase(folder, component);
                if (real.empty()) {
                    // This component and those after it keep the caller's spelling, so a new file
                    // gets the name that was asked for.
                    matching = false;
                } else {
                    chosen = real;
                }
            }
        }
        result = folder + chosen;
    }
    // The loop drops empty components, and with them a final slash; it is put back here.
    if (trailing && !result.empty() && result.back() != '/') result += '/';
    return result;
}

// ---------------------------------------------------------------------------------------------
// File

File::~File() {
    Close();
}

// The source gives up its descriptor, otherwise both destructors would close the same number.
File::File(File&& other) noexcept : fd_(other.fd_), lastError_(other.lastError_) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    // Without this test, a self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        lastError_ = other.lastError_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::Open(std::string_view path, std::string_view mode) {
    return OpenResolved(ResolvePath(path), mode);
}

// Takes a path as it is, without the search for other spellings. The file held before is closed
// first, even if this open then fails.
bool File::OpenResolved(const std::string& real, std::string_view mode) {
    Close();
    bool ok = false;
    int flags = OpenFlags(mode, ok);
    if (!ok || real.empty()) {
        lastError_ = EINVAL;
        return false;
    }
    // O_CLOEXEC keeps the descriptor from programs started later. 0666 is narrowed by the
    // process's umask.
    int fd = ::open(real.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    struct stat st;
    // A folder can be opened for reading without an error, so the type is checked on the open
    // descriptor.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        lastError_ = EISDIR;  // a folder is not a file, as on the original system
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Reads until count bytes are in, the file ends or an error occurs. A result of 0 for a nonzero
// count is the end of the file; -1 means that nothing was read because of an error or a closed
// file.
int64_t File::Read(void* buffer, size_t count) {
    if (fd_ < 0) return -1;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        ssize_t n = ::read(fd_, p + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            // Bytes that arrived before the error are still handed over as a short count, with the
            // error in lastError_.
            return total ? static_cast<int64_t>(total) : -1;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(total);
}

// Like Read, but pread leaves the file position alone, so it can be mixed with Read and Seek.
int64_t File::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (fd_ < 0) return -1;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        ssize_t n = ::pread(fd_, p + total, count - total, static_cast<off_t>(offset + total));
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return total ? static_cast<int64_t>(total) : -1;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(total);
}

bool File::Write(const void* data, size_t count) {
    if (fd_ < 0) return false;
    return WriteAll(fd_, data, count, lastError_);
}

int64_t File::Seek(int64_t distance, int origin) {
    if (fd_ < 0) return -1;
    // Origins 0, 1 and 2 are the start, the current position and the end: Seek(-10, 2) goes ten
    // bytes before the end. Other values are refused below.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        lastError_ = EINVAL;
        return -1;
    }
    off_t r = ::lseek(fd_, static_cast<off_t>(distance), whence);
    if (r < 0) {
        lastError_ = errno;
        return -1;
    }
    return static_cast<int64_t>(r);
}

int64_t File::Tell() const {
    if (fd_ < 0) return -1;
    return static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

// Asks the descriptor rather than seeking to the end, so the position stays put. A failure gives
// -1 and does not set lastError_.
int64_t File::Size() const {
    if (fd_ < 0) return -1;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Can also lengthen the file, with zeros in the new part. The position does not move, even if it
// is now past the end.
bool File::Truncate(uint64_t size) {
    if (fd_ < 0) return false;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool File::Sync() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// AtomicFileWriter

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
}

// Opens the temporary file that Write fills; the target is not changed before Commit. A mode of 0
// or more sets the permissions, a negative one takes them from an existing regular target. An
// unfinished earlier write is dropped first.
bool AtomicFileWriter::Begin(std::string_view target, int mode) {
    Abort();
    failed_ = false;
    lastError_ = 0;
    written_ = 0;
    if (target.empty()) {
        lastError_ = EINVAL;
        return false;
    }
    // Resolved so that the rename hits an existing file of another case: "SAVE.DAT" replaces
    // "save.dat" instead of standing beside it.
    target_ = ResolvePath(target);
    std::string folder, name;
    SplitLast(target_, folder, name);
    if (name.empty()) {
        lastError_ = EISDIR;
        return false;
    }
    // The rename would replace a file that the user made read-only (the folder's permission is
    // all a rename needs): a target this process may not write is refused like an open for
    // writing would be.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        lastError_ = errno;
        return false;
    }
    // The process id separates processes and the counter separates writers within one; it is
    // atomic because writers may run in several threads.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Placed in the target's folder because rename cannot cross file systems.
        std::string temp = (folder.empty() ? std::string() : folder + "/") + "." + name + ".tmp" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL refuses a name that is already there, such as a leftover of a process with the
        // same id. The next attempt then uses the next counter value.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        mode >= 0 ? (mode & 0777) : 0666);
        if (fd >= 0) {
            struct stat st;
            // open's mode is cut by the umask; fchmod sets the bits exactly.
            if (mode >= 0) {
                ::fchmod(fd, static_cast<mode_t>(mode & 07777));
            } else if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                ::fchmod(fd, st.st_mode & 07777);  // the new file keeps the old one's permissions
            }
            fd_ = fd;
            temp_ = temp;
            return true;
        }
        // Another name would not help against, say, a missing folder or a lack of permission.
        if (errno != EEXIST) {
            lastError_ = errno;
            return false;
        }
    }
    lastError_ = EEXIST;
    return false;
}

bool AtomicFileWriter::Write(const void* data, size_t count) {
    // One failed write blocks the later ones, since data with a gap must not reach the target.
    if (fd_ < 0 || failed_) return false;
    if (!WriteAll(fd_, data, count, lastError_)) {
        failed_ = true;
        return false;
    }
    written_ += count;
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    // The content must be on disk before the name points to it, or a crash could leave the target
    // incomplete.
    if (ok && ::fsync(fd_) != 0) {
        lastError_ = errno;
        ok = false;
    }
    // close can report a write error that was held back. The descriptor is given up in either
    // case, and an earlier error in lastError_ is kept.
    if (::close(fd_) != 0 && ok) {
        lastError_ = errno;
        ok = false;
    }
    fd_ = -1;
    // The switch is a single step: whoever opens the target gets the old content or the new, never
    // a mixture.
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        lastError_ = errno;
        ok = false;
    }
    // The old target is still in place; only the temporary goes. Another try has to start with
    // Begin.
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    // Nothing is left for Abort, which the destructor will still call.
    temp_.clear();
    std::string folder, name;
    SplitLast(target_, folder, name);
    SyncFolder(folder);  // makes the rename itself durable
    return true;
}

// Run by the destructor and by Begin. After a Commit both the descriptor and the name are cleared,
// so it does nothing.
void AtomicFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

// On the early returns, the writer's destructor removes the temporary file.
bool WriteFileAtomically(std::string_view path, const void* data, size_t size) {
    AtomicFileWriter writer;
    if (!writer.Begin(path)) return false;
    if (!writer.Write(data, size)) return false;
    return writer.Commit();
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out, size_t limit) {
    constexpr size_t Block = 1 << 16;
    out.clear();
    File f;
    if (!f.Open(path, "rb")) return false;
    // Only a hint: some files report 0 although they have content, and a file may grow while it is
    // read. The loop below enforces the limit itself.
    const int64_t hint = f.Size();
    if (hint > 0 && static_cast<uint64_t>(hint) > limit) return false;
    if (hint > 0) out.reserve(static_cast<size_t>(hint));
    for (;;) {
        // One byte more than the limit allows tells a file that is too long.
        const size_t left = limit - out.size();
        // With a limit of 10, 11 bytes are asked for: a file of 10 gives 10 and passes, one of 11
        // gives 11 and is refused. A full Block never exceeds left, and left + 1 cannot overflow
        // because left is below Block there.
        const size_t want = left < Block ? left + 1 : Block;
        const size_t had = out.size();
        out.resize(had + want);
        const int64_t n = f.Read(out.data() + had, want);
        if (n < 0 || static_cast<size_t>(n) > left) {
            out.clear();
            return false;
        }
        out.resize(had + static_cast<size_t>(n));
        if (static_cast<size_t>(n) < want) return true;  // the end of the file
    }
}

// A file shorter than count is a success with fewer bytes. The buffer is made count bytes long
// before the read, whatever the file's size.
bool ReadFileStart(std::string_view path, std::vector<uint8_t>& out, size_t count) {
    out.clear();
    File f;
    if (!f.Open(path, "rb")) return false;
    out.resize(count);
    const int64_t n = f.Read(out.data(), count);
    if (n < 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(n));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Folder and file operations

bool CanOpenForReading(std::string_view path) {
    // Really opens the file, so permissions count and a folder gives false; the destructor closes
    // it again.
    File f;
    return f.Open(path, "rb");
}

bool Exists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    // stat follows links, so unlike PathExists this is false for a link whose target is gone.
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

bool IsFolder(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// -1 stands for missing, a folder or anything else that is not a regular file; 0 is an empty file.
int64_t FileSize(std::string_view path) {
    if (path.empty()) return -1;
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool CreateFolder(std::string_view path) {
    if (path.empty()) return false;
    std::string real = ResolvePath(path);
    if (::mkdir(real.c_str(), 0777) == 0) return true;
    struct stat st;
    // A folder that is already there counts as success, a file of that name does not. errno is
    // tested first because stat may overwrite it.
    return errno == EEXIST && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(std::string_view path) {
    if (path.empty()) return false;
    std::string real = ResolvePath(path);
    // Starts at 1 to step over a leading slash. "a/b" makes "a" at pos 1 and "a/b" at pos 3.
    for (size_t pos = 1; pos <= real.size(); ++pos) {
        if (pos == real.size() || real[pos] == '/') {
            std::string part = real.substr(0, pos);
            // EEXIST is also given for a plain file; the stat at the end tells whether the whole
            // path is a folder.
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view path) {
    if (path.empty()) return false;
    return ::unlink(ResolvePath(path).c_str()) == 0;
}

bool CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
    if (failIfExists && Exists(to)) return false;
    // Opened before the writer begins, so a missing source leaves no temporary file behind.
    File source;
    if (!source.Open(from, "rb")) return false;
    AtomicFileWriter writer;
    if (!writer.Begin(to)) return false;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        int64_t n = source.Read(buffer.data(), buffer.size());
        // Returning without Commit discards the partial copy and keeps the old target.
        if (n < 0) return false;
        if (n == 0) break;
        if (!writer.Write(buffer.data(), static_cast<size_t>(n))) return false;
    }
    return writer.Commit();
}

// An existing target file is replaced without a question, and a move to another file system fails.
bool RenameFile(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return false;
    return ::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative match with one backtracking point for the last "*".
    auto match = [](std::string_view s, std::string_view p) {
        // starP is the place of the last "*" in the pattern, starS the place in the name where the
        // text after it was last tried.
        size_t si = 0, pi = 0, starP = std::string_view::npos, starS = 0;
        while (si < s.size()) {
            if (pi < p.size() && (p[pi] == '?' || ToLowerAscii(p[pi]) == ToLowerAscii(s[si]))) {
                ++si;
                ++pi;
            } else if (pi < p.size() && p[pi] == '*') {
                starP = pi++;
                starS = si;
            } else if (starP != std::string_view::npos) {
                // Lets the "*" swallow one more character and tries again. "*ab" on "aab" fails at
                // the second 'a', restarts from index 1 and matches. Earlier stars need no second
                // look, as the last one can take up any slack.
                pi = starP + 1;
                si = ++starS;
            } else {
                return false;
            }
        }
        while (pi < p.size() && p[pi] == '*') ++pi;
        return pi == p.size();
    };
    if (match(name, pattern)) return true;
    // A trailing ".*" may also stop at the end of the name: "*.*" finds names without an
    // extension, "Game.ini*.*" finds "Game.ini" itself.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        return match(name, pattern.substr(0, pattern.size() - 2));
    }
    return false;
}

// Lists the entries of one folder. Wildcards work only in the last component; the part before it
// is resolved as an ordinary path.
std::vector<FoundFile> FindFiles(std::string_view pattern) {
    std::vector<FoundFile> found;
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.find_last_of('/');
    // For "/x*" the slash itself is kept, so that the root is searched and not the working folder.
    std::string folderPart = slash == std::string::npos ? "" : p.substr(0, slash == 0 ? 1 : slash);
    std::string namePattern = slash == std::string::npos ? p : p.substr(slash + 1);
    if (namePattern.empty()) return found;
    std::string folder = folderPart.empty() ? "." : ResolvePath(folderPart);

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!MatchesWildcard(name, namePattern)) continue;
        FoundFile f;
        f.name = name;
        struct stat st;
        // An entry that cannot be examined, such as a link to nothing, is still listed, with the
        // fields as FoundFile sets them up.
        if (::stat((folder + "/" + name).c_str(), &st) == 0) {
            f.isFolder = S_ISDIR(st.st_mode);
            f.size = f.isFolder ? 0 : static_cast<int64_t>(st.st_size);
        }
        found.push_back(std::move(f));
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return NameLess(a.name, b.name); });
    return found;
}

bool IsSafeFileName(std::string_view name) {
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // As a signed char, a byte from 0x80 up would be negative and fail the test for control
        // characters; unsigned, names with UTF-8 letters pass.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::string GetWorkingFolder() {
    std::vector<char> buffer(4096);
    // Up to four tries, with 4096, 16384, 65536 and 262144 bytes. Only ERANGE, a buffer that is
    // too small, is worth another; otherwise the result is "".
    for (int i = 0; i < 4; ++i) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

}  // namespace tess::files
