// scripts/install-deps on a made-up machine: the package tools, the service tools and the process
// killers are small scripts that write down how they were called, so the test sees what the
// script would do to the system without changing it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef TESS_SOURCE_DIR
#error "TESS_SOURCE_DIR must name the source folder"
#endif

namespace {

namespace fs = std::filesystem;

class ScriptsInstallDeps : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessdeps-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directories(root_ / "bin");
        // Installed unless named in FAKE_MISSING; the format argument comes before the name.
        Stub("dpkg-query",
             "case \" $FAKE_MISSING \" in *\" $3 \"*) exit 1;; esac\nprintf 'install ok "
             "installed'\n",
             false);
        Stub("id", "echo 0\n", false);
        for (const char* tool : {"apt-get", "systemctl", "invoke-rc.d", "update-rc.d", "service",
                                 "pkill", "killall", "kill", "sudo"}) {
            Stub(tool, "", true);
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    // A command that runs `body`; with `log` it first appends its name and arguments to the log.
    void Stub(const std::string& name, const std::string& body, bool log) {
        const fs::path path = root_ / "bin" / name;
        std::ofstream out(path);
        out << "#!/bin/sh\n";
        if (log) out << "echo \"" << name << " $*\" >> \"$FAKE_LOG\"\n";
        out << body;
        out.close();
        ::chmod(path.c_str(), 0755);
    }

    // Runs the script with the stubs first on the path; what they were asked to do.
    std::string Run(const std::string& missing) {
        const fs::path log = root_ / "calls.log";
        fs::remove(log);
        const std::string command = "env FAKE_LOG='" + log.string() + "' FAKE_MISSING='" + missing +
                                    "' PATH='" + (root_ / "bin").string() +
                                    ":/usr/bin:/bin' bash " TESS_SOURCE_DIR
                                    "/scripts/install-deps > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root_;
};

bool Has(const std::string& calls, const std::string& what) {
    return calls.find(what) != std::string::npos;
}

TEST_F(ScriptsInstallDeps, StopsOnlyTheServerServiceItInstalled) {
    struct Case {
        const char* missing;
        bool installs;
        bool stopsServer;
    } cases[] = {
        {"", false, false},        // everything present: nothing is touched
        {"xdotool", true, false},  // the server that was already there keeps running
        {"ngircd", true, true},    // installed by this run: its service is stopped
    };
    for (const Case& c : cases) {
        const std::string calls = Run(c.missing);
        EXPECT_EQ(Has(calls, "apt-get update"), c.installs) << c.missing << ": " << calls;
        const bool stopped = Has(calls, "systemctl disable --now ngircd.service") ||
                             Has(calls, "invoke-rc.d ngircd stop");
        EXPECT_EQ(stopped, c.stopsServer) << c.missing << ": " << calls;
        EXPECT_EQ(Has(calls, "ngircd"), c.stopsServer) << c.missing << ": " << calls;
        for (const char* killer : {"pkill", "killall", "kill "}) {
            EXPECT_FALSE(Has(calls, killer)) << c.missing << ": " << calls;
        }
    }
}

}  // namespace
