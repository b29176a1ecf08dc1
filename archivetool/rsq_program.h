// The tool as a whole: the command line in, one line of text and an exit status out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rsq {

struct RunOutcome {
    int exitStatus = 0;
    std::string message;  // one line for standard error; empty on success
};

// The command-line text after the program name, rebuilt from the arguments as they were given.
std::string JoinArguments(int argc, const char* const* argv);

// The parameters of the command-line text: the words between spaces. Runs of spaces count as
// one separator and leading or trailing spaces are dropped, so a name is never empty.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The folder that holds the running program file. Returns 0 or an errno value.
int FindToolFolder(std::string& folder);

// Runs the tool with every name taken relative to `toolFolder`: the first parameter names the
// new archive, the second the existing one.
RunOutcome RunRsq(std::string_view toolFolder, std::string_view commandLine);

}  // namespace rsq
