// Log files: "Startup.log" and the numbered multiplayer log.
//
// A LogFile writes plain-text lines into the user's game folder under the documents folder. The
// file is opened and closed for every line, so the log is complete up to a crash. Lines are
// indented by nesting level, and major stages are separated by a line of 80 dashes. A log whose
// file cannot be opened simply loses the line; nothing is reported.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class LogFile {
public:
    // Builds the path from GetLogFolder(); when enabled, writes the header at once, which creates
    // or empties the file.
    LogFile(std::string_view fileName, uint16_t indentStep, uint8_t enabled);
    virtual ~LogFile() = default;

    bool IsEnabled() const { return enabled_ != 0; }
    const std::string& Path() const { return path_; }
    uint16_t IndentStep() const { return indentStep_; }
    int16_t CurrentIndent() const { return currentIndent_; }

private:
    friend void LogLine(LogFile& log, std::string_view text);
    friend void LogIndent(LogFile& log, int16_t operation);
    friend void WriteLogHeader(LogFile& log);

    uint8_t enabled_;
    std::string path_;
    uint16_t indentStep_;
    int16_t currentIndent_ = 0;
};

// Formats a line (cut to 4095 characters) and appends it with the current indent; a final line
// break is added unless the text already ends with one. The format is the program's own: texts
// from data files go through FormatText first and are written with "%s".
void LogPrintf(LogFile& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends an already formatted line the same way.
void LogLine(LogFile& log, std::string_view text);
// 1 indents one step more, 2 one step less (not below 0), 3 writes a line of 80 dashes;
// other values do nothing.
void LogIndent(LogFile& log, int16_t operation);
// Writes the header that describes the machine (creating or emptying the file) and sets the
// indent to 0.
void WriteLogHeader(LogFile& log);

// The first name made from `pattern` (holding one "%03d") with 0..999 that does not yet exist
// in the log folder; the name for 999 when all of them exist.
std::string MakeNumberedLogName(std::string_view pattern);
// The documents folder + "/Vornhalt Tessarund II", created when missing; the working folder +
// "/Vornhalt Tessarund II" when the user has no home folder.
std::string GetLogFolder();

struct LogState {
    std::unique_ptr<LogFile> startupLog;
    std::unique_ptr<LogFile> multiplayerLog;
    std::unique_ptr<std::recursive_mutex> objectIdMutex;
};

// Creates "Startup.log" (indent step 3, enabled); the program does it first thing in main.
void CreateStartupLog();
// The start-up log; a disabled log (writing nothing) before CreateStartupLog.
LogFile& StartupLog();
// The multiplayer log, or null when the "LOG" switch was not given.
LogFile* GetMultiplayerLog();
// Creates the multiplayer log under the first free numbered name.
void CreateMultiplayerLog();
void DeleteMultiplayerLog();

// The object-id mutex that serialises the allocation of object ids in network play. It is
// recursive: the host holds it while posting a message that is executed at once and may post
// again.
void CreateObjectIdMutex();
void ReleaseObjectIdMutex();
// The mutex, or null when it does not exist.
std::recursive_mutex* GetObjectIdMutex();
