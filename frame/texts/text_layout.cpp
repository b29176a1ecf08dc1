/*
 * Breaks texts into words and lines by measured width. GetTextWord finds the n-th word by scanning
 * from the start of the text each time; AppendTextWords and LayoutText call it with a rising
 * number and add words until the line measures too wide. The measure is kept in the frame state.
 * With none installed, no line is too wide for a width of 0 or more, and LayoutText breaks by
 * character count alone.
 */
#include "frame/texts/text_layout.h"

#include "frame/frame_state.h"

namespace {

constexpr size_t MaxTokenResult = 511;
constexpr size_t MaxJoinedText = 1023;

int Measure(int16_t font, const std::string& text) {
    // The texts sit below the graphics engine: its measure is installed by the program's start-up.
    TextWidthFunction f = GetFrameState().textWidth;
    return f != nullptr ? f(font, text) : 0;
}

}  // namespace

void SetTextWidthFunction(TextWidthFunction function) {
    GetFrameState().textWidth = function;
}

size_t GetTextWord(std::string_view text, int n, std::string& out) {
    out.clear();
    if (n < 0) return 0;
    size_t i = 0;
    for (int word = 0;; ++word) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) return 0;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (word == n) {
            out.assign(text.substr(start, i - start));
            return i;
        }
    }
}

size_t AppendTextWords(int16_t font, std::string_view text, int maxWidth, std::string& out) {
    out.clear();
    std::string word;
    size_t position = GetTextWord(text, 0, word);
    if (position == 0) return 0;
    out = word;
    size_t keptLength = out.size();
    for (int n = 1;; ++n) {
        size_t next = GetTextWord(text, n, word);
        if (next == 0) break;
        out += ' ';
        out += word;
        // The word is added first and taken off again by the resize below if the line gets too
        // wide. The position counts the blanks of the source: "a  bc d" stopped after "bc" returns
        // 5, while `out` has 4 characters.
        if (Measure(font, out) > maxWidth) break;
        keptLength = out.size();
        position = next;
    }
    out.resize(keptLength);
    return position;
}

uint16_t ReplaceTextToken(std::string& text, std::string_view token, std::string_view replacement) {
    if (token.empty()) return 0;
    std::string result;
    uint16_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, token.size(), token) == 0) {
            // The replacement goes to a separate result and is not searched again, so one that
            // holds the token cannot loop. "aaa" with the token "aa" has one match.
            result += replacement;
            if (count < UINT16_MAX) ++count;
            i += token.size();
        } else {
            result += text[i++];
        }
    }
    if (result.size() > MaxTokenResult) result.resize(MaxTokenResult);
    text = std::move(result);
    return count;
}

void LayoutText(const std::array<std::string_view, 8>& pieces, int16_t font, int width,
                int lineCount, bool centre, LaidOutText& lines) {
    for (std::string& line : lines) line.clear();
    // An empty first piece means no text at all, whatever the other pieces hold.
    if (pieces[0].empty()) return;
    if (lineCount > LaidOutLineCount) lineCount = LaidOutLineCount;

    std::string joined;
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (!joined.empty() && joined.back() != ' ' && piece.front() != ' ') joined += ' ';
        joined += piece;
    }
    if (joined.size() > MaxJoinedText) joined.resize(MaxJoinedText);

    int w = 0;
    std::string word;
    for (int l = 0; l < lineCount; ++l) {
        std::string line;
        std::string lastFit;
        for (;;) {
            if (GetTextWord(joined, w, word) == 0) {
                lines[l] = line;
                break;
            }
            bool firstWord = line.empty();
            if (firstWord) {
                line = word;
                lastFit = word;
            } else {
                lastFit = line;
                line += ' ';
                line += word;
            }
            if (Measure(font, line) > width || line.size() > LaidOutLineChars) {
                if (lastFit.size() > LaidOutLineChars) lastFit.resize(LaidOutLineChars);
                lines[l] = lastFit;
                // A first word that does not fit is used up here and its cut part lost; otherwise
                // it would fill every remaining line. A later word keeps its number and starts the
                // next line.
                if (firstWord) ++w;
                break;
            }
            ++w;
        }
    }

    if (centre) {
        int filled = 0;
        for (const std::string& line : lines) filled += line.empty() ? 0 : 1;
        if (filled < lineCount - 1) {
            int shift = (lineCount - filled) / 2;
            // Runs from the bottom up, so each line is read before it is overwritten.
            for (int i = LaidOutLineCount - 1; i >= 0; --i) {
                lines[i] = i - shift >= 0 ? lines[i - shift] : std::string();
            }
        }
    }
}
