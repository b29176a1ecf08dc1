/*
 * Turns messages and events into time-stamped lines for a file, standard output or both. Both
 * writers first go through a shared step that keeps the file fresh and tests the level; messages
 * must also pass the type filter before a line is built.
 */
#include "lobby/trace/trace_log.h"

#include <ctime>
#include <sstream>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_types.h"
#include "lobby/transport/stopwatch.h"

namespace {

std::string Timestamp() {
    const std::time_t now = static_cast<std::time_t>(LobbyCalendarSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    // The C library counts months from 0 and years from 1900, so tm_mon 0 prints as 01 and tm_year
    // 100 as 2000.
    std::snprintf(text, sizeof text, "[%.2d/%.2d/%.2d, %.2d:%.2d:%.2d]", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

const char* TraceOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The second name is used only when the first is null or empty: "PROXY" and "" give "[PROXY]".
std::string Name(const char* name1, const char* name2) {
    return std::string("[") +
           (TraceOrEmpty(name1)[0] != '\0' ? TraceOrEmpty(name1) : TraceOrEmpty(name2)) + "]";
}

}  // namespace

TraceLog::TraceLog(const char* fileName, const std::uint32_t* filter, std::int32_t level, bool echo)
    : fileName_(TraceOrEmpty(fileName)), filter_(filter), level_(level), echo_(echo) {}

TraceLog::~TraceLog() {
    if (file_ != nullptr) std::fclose(file_);
}

void TraceLog::ReopenTraceLog(int mode) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!fileName_.empty()) file_ = std::fopen(fileName_.c_str(), mode == 1 ? "w" : "a");
}

bool TraceLog::Passes(std::uint32_t type) const {
    if (filter_ == nullptr) return true;
    // A filter of 38, 204, 0 passes just those two types. One that starts with 0 passes nothing,
    // and 0 itself can never be listed.
    for (std::size_t i = 0; i < TraceFilterLimit && filter_[i] != 0; ++i) {
        if (filter_[i] == type) return true;
    }
    return false;
}

bool TraceLog::Begin(std::int32_t level) {
    const std::int64_t now = LobbyCalendarSeconds();
    // lastReopen_ starts at 0, so the first call normally opens the file; the constructor does
    // not. After a reopen at second 1000, second 1600 is still too early and 1601 reopens. This
    // happens even if the level then rejects the line.
    if (now - lastReopen_ > TraceReopenSeconds) {
        ReopenTraceLog(0);
        lastReopen_ = now;
    }
    return level <= level_;
}

void TraceLog::WriteLine(const std::string& line) {
    if (file_ != nullptr) {
        if (std::fwrite(line.data(), 1, line.size(), file_) == 0 && !line.empty()) {
            ReopenTraceLog(0);  // the line is lost; the next one gets a fresh stream
        } else {
            // Flushed after each line, so the file is current if the program stops abruptly.
            std::fflush(file_);
        }
    }
    if (echo_) std::fwrite(line.data(), 1, line.size(), stdout);
}

bool TraceLog::TraceMessage(std::int32_t level, const char* name1, const char* name2,
                            const char* tag, const clRNMessage& message) {
    if (!Begin(level)) return false;
    if (!Passes(message.Type())) return true;
    // Such a message must pass twice, by its type and by its subtype, so a filter has to list
    // both.
    if (message.Type() == ServiceType::LOBBY_MSG && message.Flags() == 0) {
        std::int32_t subType = 0;
        clDataList arguments;
        // The subtype is the first element or, failing that, the first number of the list in
        // second place. If neither can be read it is 0, which any filter rejects.
        if (!message.Body().ReadInt32(0, subType) &&
            !(message.Body().ReadList(1, arguments) && arguments.ReadInt32(0, subType))) {
            subType = 0;
        }
        if (!Passes(static_cast<std::uint32_t>(subType))) return true;
    }
    std::ostringstream line;
    line << Timestamp() << " [" << TraceOrEmpty(tag) << "] " << Name(name1, name2) << ' ';
    message.Print(line);  // the printed form hides passwords
    WriteLine(line.str());
    return true;
}

bool TraceLog::TraceText(std::int32_t level, const char* name1, const char* name2,
                         const char* text1, const char* text2) {
    if (!Begin(level)) return false;
    // Text lines skip the type filter, having no message type to test.
    WriteLine(Timestamp() + " [" + TraceOrEmpty(text1) + "] " + Name(name1, name2) + " [" +
              TraceOrEmpty(text2) + "]\n");
    return true;
}
