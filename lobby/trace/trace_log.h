// TraceLog: a text file of the messages the library exchanges, one time-stamped line per message
// or event, filtered by a level and a list of message types. Nothing in the game attaches one;
// the proxy connection writes to it only when one is set. Message bodies are written in their
// printed form, which never shows a password.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "lobby/elements/allocator.h"

class clRNMessage;

// Most entries of a type filter looked at; a 0 entry ends it earlier.
constexpr std::size_t TraceFilterLimit = 1024;
// The file is reopened for appending this often (seconds), so that it can be moved away.
constexpr std::int64_t TraceReopenSeconds = 600;

class TraceLog : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // `filter`: message types ended by 0 (null lets every type pass); the caller keeps it alive.
    // An empty file name writes no file (lines are only echoed, when `echo` is set).
    TraceLog(const char* fileName, const std::uint32_t* filter, std::int32_t level, bool echo);
    virtual ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // A message line. False only when `level` is above the trace's level; a message the filter
    // rejects writes nothing and answers true.
    bool TraceMessage(std::int32_t level, const char* name1, const char* name2, const char* tag,
                      const clRNMessage& message);
    // A text line; false when `level` is above the trace's level.
    bool TraceText(std::int32_t level, const char* name1, const char* name2, const char* text1,
                   const char* text2);
    // Closes the file and, with a name, opens it again: mode 0 appends, 1 starts it afresh.
    void ReopenTraceLog(int mode);

    bool HasFile() const { return file_ != nullptr; }

private:
    bool Passes(std::uint32_t type) const;
    // Steps shared by both writers: the periodic reopen and the level test.
    bool Begin(std::int32_t level);
    void WriteLine(const std::string& line);

    std::string fileName_;
    std::int64_t lastReopen_ = 0;
    const std::uint32_t* filter_;
    std::int32_t level_;
    std::FILE* file_ = nullptr;
    bool echo_;
};
