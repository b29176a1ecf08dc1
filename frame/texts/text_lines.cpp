/*
 * Holds a text in one string whose line ends are normalised once on loading, and hands it out from
 * a moving read position. ReadPiece and ReadLine both start at that position and advance it past
 * what they consumed, so the two can be mixed on one object. Loading resets the position.
 */
#include "frame/texts/text_lines.h"

#include <cstdint>
#include <vector>

#include "platform/files/files.h"

bool TextLines::Load(std::string_view path) {
    text_.clear();
    pos_ = 0;
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, MaxFileSize)) return false;
    LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void TextLines::LoadText(std::string_view text) {
    text_.clear();
    text_.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the "\r" of a "\r\n" pair is dropped; a lone "\r" stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text_ += text[i];
    }
    pos_ = 0;
}

bool TextLines::ReadPiece(std::string& out, size_t maxChars) {
    out.clear();
    if (AtEnd() || maxChars == 0) return false;
    size_t end = pos_;
    // Comparing the remaining length avoids an overflow of pos_ + maxChars when maxChars is huge.
    size_t limit = text_.size() - pos_ < maxChars ? text_.size() : pos_ + maxChars;
    while (end < limit) {
        if (text_[end++] == '\n') break;
    }
    out.assign(text_, pos_, end - pos_);
    pos_ = end;
    return true;
}

bool TextLines::ReadLine(std::string& out) {
    out.clear();
    if (AtEnd()) return false;
    size_t end = text_.find('\n', pos_);
    // The last line may lack a line break. "a\n" gives "a" and then false, not an extra empty
    // line.
    if (end == std::string::npos) {
        out.assign(text_, pos_, std::string::npos);
        pos_ = text_.size();
    } else {
        out.assign(text_, pos_, end - pos_);
        pos_ = end + 1;
    }
    return true;
}

void StripLineBreak(std::string& line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
}

bool IsBlankText(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}
