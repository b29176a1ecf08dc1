// The fixture of the type-table and game-data tests: a temporary folder that is the working
// (install) folder and the home of a user of its own, fresh frame and table state, an archive
// manager, and the start-up log to read back what the loaders reported.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/texts/keyed_text.h"
#include "sample/gamedata/sample_gamedata.h"
#include "scenario/game_data.h"
#include "world/types/type_tables_state.h"

namespace tablestest {

// A 450 MHz processor, so that nothing waits for a clock measurement.
inline tess::system::FixedSystemFacts& FixedFacts() {
    // Built on the first call and kept for the whole run, because SetUp stores only this object's
    // address in the frame state; a local object would leave that pointer dangling.
    static tess::system::FixedSystemFacts facts = [] {
        tess::system::FixedSystemFacts f;
        f.processorMHz = 450.0f;
        return f;
    }();
    return facts;
}

// SetUp changes the working folder, four environment variables and the global frame and table
// states, and TearDown undoes this, so tests in one process don't see each other's files or
// tables. Relative paths passed to the write helpers land in the temporary folder.
class TypeTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string of its
        // own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tesstypes-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        for (const char* name :
             {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const char* value = ::getenv(name);
            // A variable that was not set is kept as nullopt rather than as an empty text, so that
            // TearDown can unset it again. The values must be copied here, before the setenv calls
            // below replace them.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::filesystem::create_directories(root_ / "home" / "Documents");
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root_ / "home" / "Documents").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "home" / ".cache").c_str(), 1);
        ResetFrameState();
        GetFrameState().system.facts = &FixedFacts();
        ResetTypeTablesState();
        ResetGameDataState();
        CreateStartupLog();
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        ASSERT_TRUE(GetArchiveManager()->InitArchiveManager());
    }

    void TearDown() override {
        ResetTypeTablesState();
        ResetGameDataState();
        ResetFrameState();
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // The working folder is moved back first, so that the temporary folder is no longer in use
        // when it is removed. With the error_code forms a failed clean-up doesn't throw out of
        // TearDown.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(root_, ec);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
    // given, which archives and records need.
    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteArchive(const std::filesystem::path& path,
                             const std::vector<samplegamedata::ArchiveMember>& members) {
        WriteBytes(path, samplegamedata::BuildArchive(members));
    }
    static std::vector<uint8_t> Bytes(const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    template <size_t N>
    static std::vector<uint8_t> Bytes(const RawTypeRecord<N>& record) {
        // Takes the complete fixed-size record, unset fields included, since a stored record is N
        // bytes long.
        return std::vector<uint8_t>(record.bytes.begin(), record.bytes.end());
    }
    static KeyedTextFile Text(const std::string& text) {
        KeyedTextFile file;
        file.LoadText(text);
        return file;
    }

    // Everything the start-up log holds.
    static std::string Log() {
        // The file is opened anew at each call, so a test can look again after a further load. If
        // it can't be opened, the result is an empty string.
        std::ifstream in(StartupLog().Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A line of a fixed-column table: each text written at its column, blanks between.
inline std::string Columns(std::initializer_list<std::pair<size_t, std::string>> fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
        line.replace(column, text.size(), text);
    }
    return line;
}

}  // namespace tablestest
