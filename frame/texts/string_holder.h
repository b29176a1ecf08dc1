// StringHolder, the program's small text class, and StringArray, its growable array.
//
// A holder keeps its own copy of a zero-terminated text; an empty holder has no copy at all
// (size and length 0). Positions and counts are ints: a start outside the text or a count below
// 1 gives an empty result, and counts are clipped to the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringHolder {
public:
    // The longest text that Format produces.
    static constexpr size_t MaxFormatted = 4111;

    StringHolder() = default;
    // A null text gives an empty holder. The text ends at its first zero byte.
    StringHolder(const char* text);
    StringHolder(std::string_view text);
    StringHolder(const std::string& text) : StringHolder(std::string_view(text)) {}

    const char* Text() const { return text_.c_str(); }
    std::string_view View() const { return text_; }
    uint32_t Length() const { return static_cast<uint32_t>(text_.size()); }
    // Bytes of the copy with its terminator; 0 when empty.
    uint32_t Size() const { return text_.empty() ? 0 : Length() + 1; }
    bool IsEmpty() const { return text_.empty(); }

    // <0, 0 or >0 as strcmp; with `ignoreCase` letters compare as lower case.
    int Compare(const StringHolder& other, bool ignoreCase) const;
    // The first position of `text` (case-sensitive), or -1.
    int Find(std::string_view text) const;
    // Erases `count` characters at `pos`, clipped to the end.
    void Erase(int pos, int count);
    StringHolder Mid(int start, int count) const;
    StringHolder Mid(int start) const;
    StringHolder Left(int count) const;
    StringHolder Right(int count) const;
    void Append(std::string_view text);
    // Replaces the text by the printf result of a pattern of the program's own, cut to
    // MaxFormatted characters.
    void Format(const char* pattern, ...) __attribute__((format(printf, 2, 3)));

    bool operator==(const StringHolder& other) const { return text_ == other.text_; }

private:
    std::string text_;
};

class StringArray {
public:
    // A growth step of 0 grows by count / 8, kept within 4..1024.
    explicit StringArray(int growthStep = 0) : growthStep_(growthStep < 0 ? 0 : growthStep) {}

    int Count() const { return static_cast<int>(items_.size()); }
    int Capacity() const { return capacity_; }
    // Grows (new elements are empty) or shrinks the array to `size` elements.
    void SetSize(int size);
    // Sets an element; an index at or beyond the count first grows the array to index + 1.
    // A negative index does nothing.
    void SetAt(int index, const StringHolder& value);
    // Appends and returns the new element's index.
    int Add(const StringHolder& value);
    // The element, or an empty holder outside the array.
    const StringHolder& At(int index) const;

private:
    std::vector<StringHolder> items_;
    int capacity_ = 0;
    int growthStep_;
};
