/*
 * Shows the online message box, choosing its text by message number or by the stored service error
 * code, and handles its OK button. One static state links the two halves: showing the box records
 * the text, the text entry that had the keys and whether to return to the set-up, and the click
 * handler uses these when the box closes.
 */
#include "online/service/message_box.h"

#include <cstdio>
#include <string>

#include "audio/sound/sound_sets.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/texts/online_texts.h"

namespace online {

namespace {

constexpr int32_t OkButton = 1;
constexpr int32_t TitleLabel = 12055;
constexpr int32_t BodyLabel = 12043;
// The string table's text 257 is also the sound set-up's "none" text; the box's title is an
// online text of its own.
constexpr int TitleText = 16;
constexpr int32_t BodyFont = 19;
constexpr int32_t BodyWidth = 280;
// The box has three body labels, so text that wraps to a fourth line is not shown.
constexpr int BodyLines = 3;

struct MessageTextEntry {
    uint16_t message;
    int16_t text;
};
// Looked up by message number, not by position. Numbers without an entry, such as 2 and 26, get
// the general text.
constexpr MessageTextEntry MessageTexts[] = {
    {1, 200},  {3, 201},  {4, 202},  {5, 204},  {6, 205},  {7, 206},  {8, 207},  {9, 208},
    {10, 209}, {11, 210}, {12, 211}, {13, 212}, {14, 213}, {15, 214}, {16, 215}, {17, 216},
    {18, 217}, {19, 203}, {20, 218}, {21, 219}, {22, 220}, {23, 221}, {24, 222}, {25, 223},
    {27, 225}, {28, 226}, {29, 227}, {60, 228}, {61, 229},
};

struct MessageBoxState {
    bool returnToSetup = false;
    uint16_t messageNumber = 0;
    // The text entry that had the keys when the box opened (window -1: none): an entry keeps
    // every key while it has the focus, so the box takes it away and gives it back on OK.
    int32_t entryWindow = -1;
    // These two have a meaning only while entryWindow is not -1.
    int32_t entryControl = 0;
    int32_t entryInstance = 0;
    std::string text;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

}  // namespace

// A message number other than 0 wins over the code. With 0 the code decides: 1 gives text 150, 13
// gives 162, and the stored lobby code 503 gives 102. The highest code with a text of its own is
// 1400, giving 999.
int OnlineMessageTextNumber(uint16_t messageNumber, uint32_t code) {
    if (messageNumber != 0) {
        for (const MessageTextEntry& entry : MessageTexts) {
            if (entry.message == messageNumber) return entry.text;
        }
        return GeneralProblemText;
    }
    if (code >= 1 && code <= 13) return static_cast<int>(150 + code - 1);
    if (code == 50) return 163;
    // Lobby codes are stored plus 500; the texts above 999 do not exist.
    if (code >= 500 && code - 401 <= 999) return static_cast<int>(code - 401);
    return GeneralProblemText;
}

void ShowOnlineMessageBox(bool returnToSetup, uint16_t messageNumber, std::string_view detail) {
    MessageBoxState& s = State();
    s.returnToSetup = returnToSetup;
    s.messageNumber = messageNumber;
    // The text is stored before the interface is looked up, so GetOnlineMessageBoxText has it even
    // when no box can be opened.
    s.text = GetOnlineText(OnlineMessageTextNumber(messageNumber, GetServiceErrorCode()));
    if (!detail.empty()) {
        s.text += s.text.empty() ? "" : " ";
        s.text += detail;
        // The detail is not empty here, so the text has a last character to test.
        if (s.text.back() != '.') s.text += '.';
    }
    std::fprintf(stderr, "online message %u: %s\n", static_cast<unsigned>(messageNumber),
                 s.text.c_str());
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    // A box already open just gets the new text. Recording the entry again would find the focus
    // already taken away and lose the one to restore.
    if (!ui->IsWindowOpen(MessageBoxWindow)) {
        if (!ui->OpenWindow(MessageBoxWindow, 219, 160, 32150, OnlineMessageBoxHandler)) return;
        ui->MakeTopWindowModal();
        s.entryWindow = ui->FocusedEntryWindowId();
        if (const ControlInstance* entry = ui->FocusedEntry(); entry && s.entryWindow >= 0) {
            s.entryControl = entry->controlId;
            s.entryInstance = entry->instance;
            ui->SetEditFocus(s.entryWindow, s.entryControl, s.entryInstance, 0);
        }
    }
    ui->SetControlState(MessageBoxWindow, OkButton, 0, state::Normal);
    ui->SetControlText(MessageBoxWindow, TitleLabel, 0, GetOnlineText(TitleText));
    ui->SetLabelAlignment(MessageBoxWindow, TitleLabel, 0, 1);
    std::string wrapped;
    Display* display = GetDisplay();
    // Without a display, or when wrapping fails, the unwrapped text is used.
    if (!display || display->WrapTextToWidth(BodyFont, s.text.c_str(), wrapped, BodyWidth, -1) < 0)
        wrapped = s.text;
    // Every label is written, also with an empty row, so that a shorter message leaves no lines of
    // a longer one behind.
    for (int line = 0; line < BodyLines; ++line) {
        std::string row;
        if (display) {
            if (!display->GetWrappedLine(line, wrapped.c_str(), row)) row.clear();
        } else if (line == 0) {
            row = wrapped;
        }
        ui->SetControlText(MessageBoxWindow, BodyLabel, line, row.c_str());
        ui->SetLabelAlignment(MessageBoxWindow, BodyLabel, line, 1);
    }
    ui->MarkWindowDirty(MessageBoxWindow);
}

void ShowOnlineMessageBox(bool returnToSetup, uint16_t messageNumber) {
    ShowOnlineMessageBox(returnToSetup, messageNumber, {});
}

int32_t OnlineMessageBoxHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click || event->controlId != OkButton) return 0;
    PlayClickSound();
    InterfaceSystem* ui = GetInterfaceSystem();
    MessageBoxState& s = State();
    if (ui) {
        ui->CloseWindow(MessageBoxWindow);
        // The focus goes back only if the entry's window still exists and no other entry has taken
        // the keys meanwhile.
        if (s.entryWindow >= 0 && ui->IsWindowOpen(s.entryWindow) && !ui->FocusedEntry())
            ui->SetEditFocus(s.entryWindow, s.entryControl, s.entryInstance, 1);
    }
    // Forgotten after each OK, so that a later box opened without a focused entry cannot restore
    // this one.
    s.entryWindow = -1;
    if (s.returnToSetup) {
        if (ui) ui->CloseAllWindows();
        GetOnlineStateWords().onlineActive = 0;
        EnterMultiplayerSetupFromOnline();
    }
    return 1;
}

// The pointer refers to the stored text and holds only until the next message replaces it.
const char* GetOnlineMessageBoxText() {
    return State().text.c_str();
}

bool IsOnlineMessageBoxOpen() {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(MessageBoxWindow);
}

}  // namespace online
