/*
 * Writes indented text lines to log files, and keeps the start-up log, the multiplayer log and the
 * object-id mutex in the shared frame state. LogPrintf formats into a buffer and passes it to
 * LogLine, which adds indent and line break and appends through AppendToFile. A log's header must
 * come first, because it empties the file that later lines append to.
 */
#include "frame/system/logs.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "frame/frame_state.h"
#include "frame/system/system_info.h"
#include "frame/system/user_folders.h"
#include "frame/texts/text_format.h"
#include "platform/files/files.h"
#include "platform/system/system_folders.h"

namespace {

constexpr size_t FormatBufferSize = 4096;
const std::string DashLine(80, '-');

LogState& Logs() {
    return GetFrameState().logs;
}

// False when either the opening or the writing fails; LogLine ignores the result, so logging never
// stops the caller.
bool AppendToFile(const std::string& path, std::string_view text) {
    tess::files::File file;
    if (!file.Open(path, "a")) return false;
    bool ok = file.Write(text.data(), text.size());
    file.Close();
    return ok;
}

}  // namespace

LogFile::LogFile(std::string_view fileName, uint16_t indentStep, uint8_t enabled)
    : enabled_(enabled), indentStep_(indentStep) {
    path_ = GetLogFolder();
    path_ += '/';
    path_ += fileName;
    // The header is written to path_, so the path must be complete by now. A disabled log leaves
    // the disk file untouched, apart from the folder that GetLogFolder creates.
    if (enabled_) WriteLogHeader(*this);
}

std::string GetLogFolder() {
    std::string documents = tess::system::GetDocumentsFolder(true);
    std::string folder = documents.empty() ? tess::files::GetWorkingFolder() : documents;
    folder += '/';
    folder += UserFolderName;
    tess::files::CreateFolder(folder);
    return folder;
}

void LogLine(LogFile& log, std::string_view text) {
    if (!log.enabled_) return;
    std::string line;
    if (log.currentIndent_ > 0) line.assign(static_cast<size_t>(log.currentIndent_), ' ');
    line += text;
    // The empty test guards back(), which must not be called on an empty string. An empty text
    // without indent therefore becomes a bare line break.
    if (line.empty() || line.back() != '\n') line += '\n';
    AppendToFile(log.path_, line);
}

void LogPrintf(LogFile& log, const char* format, ...) {
    if (!log.IsEnabled()) return;
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // After a formatting error the buffer's content is not reliable, so an empty line is logged
    // instead.
    if (n < 0) buffer[0] = '\0';
    LogLine(log, buffer);
}

void LogIndent(LogFile& log, int16_t operation) {
    switch (operation) {
        case 1:
            log.currentIndent_ = static_cast<int16_t>(log.currentIndent_ + log.indentStep_);
            break;
        case 2: {
            // Computed as int so that a result below zero can be seen and clamped: indent 2 with
            // step 3 gives -1, stored as 0.
            int next = log.currentIndent_ - log.indentStep_;
            log.currentIndent_ = static_cast<int16_t>(next < 0 ? 0 : next);
            break;
        }
        case 3:
            // The dashes go through LogLine, so they are shifted by the current indent and a
            // disabled log skips them.
            LogLine(log, DashLine);
            break;
        default:
            break;
    }
}

// Does not look at enabled_; the constructor makes that check. The indent is reset even when the
// file cannot be opened.
void WriteLogHeader(LogFile& log) {
    SystemInfo info;
    char created[80] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(created, sizeof created, "%H:%M:%S  -  %a, %b %d, %Y", &local);
    }
    tess::files::File file;
    if (file.Open(log.path_, "w")) {
        std::string header;
        header += DashLine + "\n";
        header += FormatText("Logfile:    %s\n", {log.path_});
        header += FormatText("Created on: %s\n", {created});
        header += FormatText("CPU Type:   %s\n", {info.processorName});
        header += FormatText("CPU Speed:  %s\n", {info.speedText});
        header += FormatText("CPU MMX:    %d\n", {info.mmx});
        header += FormatText("CPU Dual:   %d\n", {info.dualProcessor});
        header += FormatText("Memory:     %ld Mb\n", {info.memoryMB});
        header += FormatText("OS:         %s\n", {info.osName});
        header += FormatText("DirectX:    %s\n", {info.directXText});
        header += DashLine + "\n";
        file.Write(header.data(), header.size());
        file.Close();
    }
    log.currentIndent_ = 0;
}

std::string MakeNumberedLogName(std::string_view pattern) {
    std::string folder = GetLogFolder();
    std::string name;
    for (int n = 0; n <= 999; ++n) {
        name = FormatText(pattern, {n});
        // A name counts as taken when its file opens for reading. Nothing is reserved here: the
        // file appears only once a LogFile writes its header. If all 1000 names are taken, that
        // header empties the file numbered 999.
        if (!tess::files::CanOpenForReading(folder + "/" + name)) return name;
    }
    return name;
}

void CreateStartupLog() {
    // Replaces a disabled log that StartupLog may have made earlier, so references obtained before
    // this call are no longer valid.
    Logs().startupLog = std::make_unique<LogFile>("Startup.log", 3, 1);
}

LogFile& StartupLog() {
    LogState& logs = Logs();
    if (!logs.startupLog) logs.startupLog = std::make_unique<LogFile>("Startup.log", 3, 0);
    return *logs.startupLog;
}

LogFile* GetMultiplayerLog() {
    return Logs().multiplayerLog.get();
}

void CreateMultiplayerLog() {
    std::string name = MakeNumberedLogName("Tessarund_Multiplayer_%03d.log");
    Logs().multiplayerLog = std::make_unique<LogFile>(name, 3, 1);
}

void DeleteMultiplayerLog() {
    // Destroys the log, so pointers from GetMultiplayerLog must not be used afterwards; the file
    // stays on disk.
    Logs().multiplayerLog.reset();
}

void CreateObjectIdMutex() {
    Logs().objectIdMutex = std::make_unique<std::recursive_mutex>();
}

void ReleaseObjectIdMutex() {
    // No thread may hold or wait for the mutex at this point, as it is destroyed here.
    Logs().objectIdMutex.reset();
}

std::recursive_mutex* GetObjectIdMutex() {
    return Logs().objectIdMutex.get();
}
