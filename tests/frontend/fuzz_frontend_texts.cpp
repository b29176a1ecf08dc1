// Any bytes as the front end's text files: "Credits.txt" lines and their pieces, "Quotes.txt"
// quotes, and "Help.cfg" help lines and command records. Read, never a crash; every text within
// its field and the help table within its pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/help/help_texts.h"
#include "frontend/credits/credits.h"
#include "frontend/loading/loading_screen.h"
#include "platform/bytes/bytes.h"

namespace {

uint16_t AnySet(uint32_t code) {
    return static_cast<uint16_t>(code % 400);  // some beyond the table
}

int32_t Width(int32_t, const char* text) {
    return 9 * static_cast<int32_t>(std::char_traits<char>::length(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    TextLines credits;
    credits.LoadText(text);
    std::string raw;
    std::vector<CreditLine> lines;
    while (credits.ReadLine(raw)) {
        if (raw.size() > CreditLineLimit) raw.resize(CreditLineLimit);
        lines.push_back(ParseCreditLine(raw));
        if (lines.back().text.size() > raw.size()) std::abort();
        (void)SplitCreditPieces(lines.back().text);
    }
    bool visible = false;
    (void)LayOutCredits(lines, static_cast<int32_t>(size % 400) - 100, Width, visible);

    TextLines quotes;
    quotes.LoadText(text);
    const int32_t count = CountQuotes(quotes);
    if (count < 0 || count > QuoteLimit) std::abort();
    std::string quote;
    for (int32_t line = 0; line < 2; ++line) {
        ReadQuote(quotes, count > 0 ? count - 1 : 0, line, quote, QuoteLineSize);
        if (quote.size() >= QuoteLineSize) std::abort();
    }

    TextLines help;
    help.LoadText(text);
    LoadHelpTextsFrom(help, AnySet, Width);
    if (GetHelpTextState().poolUsed > HelpTextPoolSize) std::abort();
    const std::vector<uint32_t> codes = {tess::bytes::FourCC("ACSH"), tess::bytes::FourCC("BHQ1"),
                                         tess::bytes::FourCC("RSPL")};
    LoadHelpCfgFrom(help, static_cast<int32_t>(size % 14) - 1, codes);
    for (const HelpRecord& r : GetHelpTextState().records) {
        if (r.name.size() > 31 || r.description.size() > 99 || r.requirement.size() > 99)
            std::abort();
        std::string title;
        GetHelpTitle(r.code, title);
    }
    FreeHelpCfg();
    return 0;
}
