// rsq: writes a new archive from an existing one, replacing the members that the existing
// archive's list file names. Usage: rsq NEW-ARCHIVE EXISTING-ARCHIVE (names relative to the
// folder that holds this program).
#include <cstdio>
#include <string>

#include "archivetool/failure.h"
#include "archivetool/rsq_program.h"

int main(int argc, char** argv) {
    const std::string commandLine = rsq::JoinArguments(argc, argv);
    const auto parameters = rsq::SplitCommandLine(commandLine);
    if (parameters.empty()) return 0;

    std::string toolFolder;
    if (const int error = rsq::FindToolFolder(toolFolder)) {
        const std::string line = rsq::FormatFailure(
            {error, "cannot find the folder that holds this program"}, parameters.back());
        std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    const rsq::RunOutcome outcome = rsq::RunRsq(toolFolder, commandLine);
    if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.exitStatus;
}
