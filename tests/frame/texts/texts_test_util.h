// Helpers of the texts and settings tests: a temporary folder that is the working folder and the
// home of a user of its own, with the frame's state fresh and the processor clock not measured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "frame/frame_state.h"
#include "records/options_record.h"

namespace textstest {

// Replaces any earlier content and creates missing parent folders. Binary mode keeps "\r\n" as
// given, and the stream closes on return, so the code under test sees the whole text.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A missing file reads as an empty string, so a test that has to tell the two apart must check for
// existence itself.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 450 MHz processor, so that nothing waits for a clock measurement.
inline tess::system::FixedSystemFacts& FixedFacts() {
    // Built on the first call and kept until the program ends, so the pointer in the frame state
    // stays valid. All tests share this object, and a change to it would carry over to later ones.
    static tess::system::FixedSystemFacts facts = [] {
        tess::system::FixedSystemFacts f;
        f.processorMHz = 450.0f;
        return f;
    }();
    return facts;
}

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tesstexts-XXXXXX").string();
        // mkdtemp writes the final name over the X letters, which is why the pattern is a
        // modifiable string.
        root_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        // The old values must be saved before the setenv calls below overwrite them.
        Remember("HOME");
        Remember("XDG_DOCUMENTS_DIR");
        Remember("XDG_CONFIG_HOME");
        Remember("XDG_CACHE_HOME");
        std::filesystem::create_directories(root_ / "home" / "Documents");
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", Documents().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "home" / ".cache").c_str(), 1);
        ResetFrameState();
        ResetProgramOptions();
        // Set after the reset, so that the fresh state ends up with the fixed clock.
        GetFrameState().system.facts = &FixedFacts();
    }

    void TearDown() override {
        // The state is reset while the temporary folder still exists.
        ResetFrameState();
        ResetProgramOptions();
        for (const auto& [name, value] : saved_) {
            // A variable that was not set before is removed again; setting it to an empty text
            // would not restore that.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // With an error code these calls report a failure instead of throwing. The working folder
        // is left before it is deleted.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Documents() const { return root_ / "home" / "Documents"; }
    // The user's game folder under the documents folder.
    std::filesystem::path GameFolder() const { return Documents() / "Vornhalt Tessarund II"; }

private:
    void Remember(const std::string& name) {
        const char* value = ::getenv(name.c_str());
        // The value is copied, because a later setenv may invalidate the pointer from getenv.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::filesystem::path root_;
    std::filesystem::path previous_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace textstest
