/*
 * Carries one run from command-line text to a rebuilt archive. RunRsq splits the text into names,
 * resolves them against the tool's folder, then reads the member list, reads the old archive's
 * directory and rebuilds, in that order, because each step fills what the next one needs. The
 * first failure ends the run and becomes the one-line message of the outcome. JoinArguments and
 * FindToolFolder produce the two texts that RunRsq takes.
 */
#include "archivetool/rsq_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archivetool/failure.h"
#include "archivetool/file_io.h"
#include "archivetool/member_list.h"
#include "archivetool/rebuild.h"

namespace rsq {

// Argument boundaries are not kept: an argument "a b" comes apart into two parameters when
// SplitCommandLine reads the line.
std::string JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> parameters;
    std::size_t pos = 0;
    while (pos < commandLine.size()) {
        if (commandLine[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = commandLine.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? commandLine.size() : end;
        parameters.emplace_back(commandLine.substr(pos, stop - pos));
        // Leaves the position on the space itself, which the branch above then skips along with
        // any that follow.
        pos = stop;
    }
    return parameters;
}

int FindToolFolder(std::string& folder) {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return errno;
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete; only a shorter one is accepted, otherwise the buffer doubles and the call is
        // repeated.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ENOENT;
    // A program at "/rsq" gives "/" rather than an empty name; "/opt/x/rsq" gives "/opt/x".
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return 0;
}

namespace {

// True when both names lead to one file: the same text, or the same existing file reached
// another way (a link, "./", a different spelling of the folder).
bool SameFile(const ToolFile& a, const ToolFile& b) {
    if (a.name == b.name) return true;
    struct stat first {};
    struct stat second {};
    // A new archive that does not exist yet makes stat fail, which counts as a different file.
    return ::stat(a.path.c_str(), &first) == 0 && ::stat(b.path.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

RunOutcome RunRsq(std::string_view toolFolder, std::string_view commandLine) {
    const std::vector<std::string> parameters = SplitCommandLine(commandLine);
    // An empty or all-space command line is a success that does nothing.
    if (parameters.empty()) return {0, ""};
    if (parameters.size() > 2) return {1, std::string(ParameterCountMessage)};
    const std::string& lastParameter = parameters.back();
    const auto fail = [&](const Failure& failure) {
        return RunOutcome{1, FormatFailure(failure, lastParameter)};
    };
    if (parameters.size() < 2) {
        return fail({EINVAL,
                     "the existing archive's name is missing; give the new archive's "
                     "name, then the existing archive's"});
    }

    const ToolFile newFile{parameters[0], ToolPath(toolFolder, parameters[0])};
    const ToolFile oldFile{parameters[1], ToolPath(toolFolder, parameters[1])};
    if (SameFile(newFile, oldFile)) {
        return fail({EINVAL,
                     "the new archive and the existing archive are the same file; "
                     "writing one would destroy the other"});
    }

    Failure failure;
    MemberListFile list;
    if (!ReadListFile(toolFolder, oldFile.name, list, failure)) return fail(failure);
    OldArchive archive;
    if (!ReadArchiveDirectory(oldFile, archive, failure)) return fail(failure);
    if (!RebuildArchive(oldFile, newFile, archive, list, failure)) return fail(failure);
    return {0, ""};
}

}  // namespace rsq
