// The result record of one match, sent to the lobby server when the match ends: per player name,
// numbered result values. The client holds at most one, opened with the match number the lobby
// server announced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"

// The name field of a player's entry; a longer name is cut to 15 characters there (the map keeps
// it whole).
constexpr std::size_t MatchResultNameSize = 16;

class clPlayerResults : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit clPlayerResults(const char* name);
    virtual ~clPlayerResults() = default;
    clPlayerResults(const clPlayerResults&) = delete;
    clPlayerResults& operator=(const clPlayerResults&) = delete;

    // False when the memory for the value ran out (the entry is then unchanged).
    bool Set(std::uint32_t field, std::int32_t value);
    // [name, highest field, field count, field mask, [values in field order]]
    bool Encode(clDataList& list) const;

    const char* Name() const { return name_; }
    std::uint32_t HighestField() const { return highestField_; }
    std::uint32_t FieldCount() const { return fieldCount_; }
    std::uint32_t FieldMask() const { return fieldMask_; }

private:
    using Values = std::map<std::uint32_t, std::int32_t, std::less<std::uint32_t>,
                            ExtAlloc::StlAllocator<std::pair<const std::uint32_t, std::int32_t>>>;
    Values values_;
    char name_[MatchResultNameSize] = {};
    std::uint32_t highestField_ = 0;
    std::uint32_t fieldCount_ = 0;  // fields set whose mask bit was still clear
    std::uint32_t fieldMask_ = 0;   // bit (field mod 32) per field set
};

class clMatchResults : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit clMatchResults(std::uint32_t matchNumber) : matchNumber_(matchNumber) {}
    virtual ~clMatchResults() = default;
    clMatchResults(const clMatchResults&) = delete;
    clMatchResults& operator=(const clMatchResults&) = delete;

    std::uint32_t MatchNumber() const { return matchNumber_; }
    // Sets one field of the player's entry, making the entry when the name is new.
    bool SetPlayerResult(const char* playerName, std::uint32_t field, std::int32_t value);
    // Replaces the elements of `list` by the record: match number, 0, then one sub-list per player
    // in name order (byte-wise, a prefix first).
    bool Encode(clDataList& list) const;
    // Deletes every player entry.
    void Clear() { players_.DeleteAll(); }
    std::uint32_t PlayerCount() const { return players_.Count(); }

private:
    using Name = std::basic_string<char, std::char_traits<char>, ExtAlloc::StlAllocator<char>>;
    clPointerMap<Name, clPlayerResults*> players_;
    std::uint32_t matchNumber_;
    std::uint32_t second_ = 0;  // sent after the match number; always 0
};
