// A text file held in memory and read line by line, the way the game's text-mode reads work.
//
// The game reads its text files with a fixed line buffer: a read takes at most so many
// characters, and a longer line comes back in pieces. ReadPiece keeps that behaviour where the
// file formats depend on it; ReadLine returns whole lines. Windows line ends ("\r\n") read as
// "\n", as a text-mode read gives them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TextLines {
public:
    // The largest text file read whole; anything bigger is refused rather than held in memory.
    static constexpr size_t MaxFileSize = 64u * 1024u * 1024u;

    // Reads the whole file (the path is resolved by the files layer). False when it does not open,
    // cannot be read or is larger than MaxFileSize; the object is then empty.
    bool Load(std::string_view path);
    // Takes a text from memory instead of a file.
    void LoadText(std::string_view text);

    // The next piece of at most `maxChars` characters, ending after the first "\n" within them
    // (the "\n" is kept). False at the end of the text.
    bool ReadPiece(std::string& out, size_t maxChars);
    // The next whole line without its line break. False at the end of the text.
    bool ReadLine(std::string& out);

    void Rewind() { pos_ = 0; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    size_t Size() const { return text_.size(); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    size_t pos_ = 0;
};

// Removes one final "\n".
void StripLineBreak(std::string& line);
// True for an empty text or one of blanks (spaces or tabs) only.
bool IsBlankText(std::string_view text);
