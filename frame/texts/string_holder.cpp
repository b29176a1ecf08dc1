/*
 * Implements the text class as a thin layer over std::string with int positions, and the array as
 * a vector beside a capacity figure of its own. Texts taken in are cut at their first zero byte,
 * so the length and the C string agree. In the array, Add goes through SetAt, and SetAt through
 * SetSize when it has to grow.
 */
#include "frame/texts/string_holder.h"

#include <cstdarg>
#include <cstdio>

#include "platform/bytes/bytes.h"

namespace {
std::string_view UpToZero(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}
}  // namespace

StringHolder::StringHolder(const char* text) {
    if (text != nullptr) text_ = text;
}

StringHolder::StringHolder(std::string_view text) : text_(UpToZero(text)) {}

int StringHolder::Compare(const StringHolder& other, bool ignoreCase) const {
    const std::string& a = text_;
    const std::string& b = other.text_;
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Bytes compare as unsigned, so a character of 0x80 or above sorts behind the ASCII
        // letters whether or not plain char is signed.
        unsigned char x =
            static_cast<unsigned char>(ignoreCase ? tess::bytes::ToLowerAscii(a[i]) : a[i]);
        unsigned char y =
            static_cast<unsigned char>(ignoreCase ? tess::bytes::ToLowerAscii(b[i]) : b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "ab" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int StringHolder::Find(std::string_view text) const {
    size_t at = text_.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void StringHolder::Erase(int pos, int count) {
    // std::string::erase throws for a start beyond the end, so that is turned away here; it clips
    // an overlong count itself.
    if (pos < 0 || count < 1 || static_cast<size_t>(pos) >= text_.size()) return;
    text_.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

StringHolder StringHolder::Mid(int start, int count) const {
    if (start < 0 || count < 1 || static_cast<size_t>(start) >= text_.size()) return {};
    return StringHolder(
        std::string_view(text_).substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

StringHolder StringHolder::Mid(int start) const {
    if (start < 0 || static_cast<size_t>(start) >= text_.size()) return {};
    return StringHolder(std::string_view(text_).substr(static_cast<size_t>(start)));
}

StringHolder StringHolder::Left(int count) const {
    if (count < 1) return {};
    return StringHolder(std::string_view(text_).substr(0, static_cast<size_t>(count)));
}

StringHolder StringHolder::Right(int count) const {
    if (count < 1) return {};
    size_t n =
        static_cast<size_t>(count) < text_.size() ? static_cast<size_t>(count) : text_.size();
    return StringHolder(std::string_view(text_).substr(text_.size() - n));
}

void StringHolder::Append(std::string_view text) {
    text_ += UpToZero(text);
}

void StringHolder::Format(const char* pattern, ...) {
    char buffer[MaxFormatted + 1];
    va_list args;
    va_start(args, pattern);
    // The result is built in a separate buffer and only then assigned, so an argument may point
    // into this holder's own text.
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    text_ = n < 0 ? std::string() : std::string(buffer);
}

void StringArray::SetSize(int size) {
    if (size < 0) size = 0;
    if (size > capacity_) {
        int step = growthStep_;
        // With 100 elements at capacity 100, asking for 101 gives a step of 100 / 8 = 12 and a
        // capacity of 112. A size beyond that is taken as it is, and shrinking leaves the capacity
        // alone.
        if (step == 0) {
            step = Count() / 8;
            if (step < 4) step = 4;
            if (step > 1024) step = 1024;
        }
        int grown = capacity_ + step;
        capacity_ = grown > size ? grown : size;
        items_.reserve(static_cast<size_t>(capacity_));
    }
    items_.resize(static_cast<size_t>(size));
}

void StringArray::SetAt(int index, const StringHolder& value) {
    if (index < 0) return;
    if (index >= Count()) SetSize(index + 1);
    items_[static_cast<size_t>(index)] = value;
}

int StringArray::Add(const StringHolder& value) {
    int index = Count();
    SetAt(index, value);
    return index;
}

const StringHolder& StringArray::At(int index) const {
    // One shared empty holder, so that the returned reference outlives the call.
    static const StringHolder empty;
    if (index < 0 || index >= Count()) return empty;
    return items_[static_cast<size_t>(index)];
}
