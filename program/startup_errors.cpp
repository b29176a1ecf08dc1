// The pending start-up message box.
#include <cstdio>
#include <string>

#include "frame/settings/command_line.h"
#include "frame/system/startup_message_box.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "program/entry.h"
#include "program/entry_state.h"

namespace {

inline constexpr int32_t FatalCaptionText = 451;
inline constexpr int16_t CaptionBufferSize = 80;

// The body text of each fatal code 1 to 7.
int32_t FatalBodyText(int16_t code) {
    switch (code) {
        case 1:
            return 452;  // an archive does not open; formatted with its name
        case 2:
            return 453;  // the sound system cannot be created
        case 3:
            return 455;
        case 4:
            return 454;  // the sound output cannot be opened
        case 5:
            return 456;  // the interface system does not start
        case 6:
            return 835;  // the font system does not load
        case 7:
            return 836;
        default:
            return -1;
    }
}

}  // namespace

void FatalStartupError(int16_t code, const char* argument) {
    PendingMessageBox& box = GetProgramState().pendingBox;
    box.pending = true;
    const int32_t bodyText = FatalBodyText(code);
    if (bodyText < 0) return;

    char caption[CaptionBufferSize];
    box.caption = GetString(FatalCaptionText, caption, CaptionBufferSize);
    // The string table's text is a format with at most the one argument; it never reaches printf.
    std::string body;
    FormatText(body, GetString(bodyText, nullptr, 0), {TextArg(argument)});
    if (body.size() > PendingMessageBox::MaxBodyChars) body.resize(PendingMessageBox::MaxBodyChars);
    box.body = std::move(body);
}

void ShowPendingMessageBox() {
    const PendingMessageBox& box = GetProgramState().pendingBox;
    if (!box.pending || box.caption.empty() || box.body.empty()) return;
    ShowStartupMessageBox(box.body, box.caption);
}

std::string MissingStringTableText() {
    return "The texts of the game could not be read: \"" + GetLanguageFolder() +
           "GAME.TXT\" is missing or damaged. Please check the installation.";
}
