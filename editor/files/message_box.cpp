#include "editor/files/message_box.h"

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/mode/editor_state.h"
#include "interface/interface_system.h"

namespace ebox = editor_box;

namespace {

// Closes the box, takes the answer and runs the pending action. An action that asks a further
// question keeps its own continuation.
void CloseBox(int32_t window, const uint32_t* answer) {
    EditorState& s = GetEditorState();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(window);
        ui->CloseWindow(ebox::Backdrop);
    }
    s.modalOpen = 0;
    if (answer != nullptr) s.confirmAnswer = *answer;
    void (*action)() = s.pendingAction;
    if (action != nullptr) action();
    if (s.pendingAction == action) s.pendingAction = nullptr;
}

// The three lines of one message share one font. A label falls back to its smaller font when its
// text is wider than the label, so a short line between two long ones would stand out in the
// larger font in the middle of a sentence: when any line needs the fallback, all take it.
void ChooseLineFont(InterfaceSystem& ui, int32_t window, const std::string* const lines[3]) {
    const ControlDefinition* d = ui.FindControlDefinition(ebox::Line);
    if (d == nullptr) return;
    int32_t font = d->LabelFont();
    for (int32_t i = 0; i < 3; ++i) {
        if (ui.Graphics().TextWidth(font, lines[i]->c_str()) > d->width) {
            font = ui.GetFallbackFont(font);
            break;
        }
    }
    for (int32_t i = 0; i < 3; ++i) ui.SetLabelFont(window, ebox::Line, i, font);
}

}  // namespace

std::string EditorText(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui != nullptr ? ui->GetInterfaceText(group, index) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

void PlayEditorSlideSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotSlider), 0, 0);
}

void PlayEditorRefusalSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotError), 0, 0);
}

void ShowEditorMessage(const std::string& line0, const std::string& line1, const std::string& line2,
                       bool question) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const int32_t window = question ? ebox::Question : ebox::Message;
    ui->OpenWindow(window, ebox::X, ebox::Y, ebox::Depth,
                   question ? HandleQuestionWindow : HandleMessageWindow);
    // A dialog that holds the backdrop open shares it with the box.
    if (!ui->IsWindowOpen(ebox::Backdrop))
        ui->OpenWindow(ebox::Backdrop, 0, ebox::Y, ebox::BackdropDepth, nullptr);
    if (question) {
        ui->SetControlState(window, ebox::Yes, 0, state::Normal);
        ui->SetControlState(window, ebox::No, 0, state::Normal);
    } else {
        ui->SetControlState(window, ebox::Ok, 0, state::Normal);
    }
    const std::string* lines[3] = {&line0, &line1, &line2};
    for (int32_t i = 0; i < 3; ++i) {
        ui->SetLabelAlignment(window, ebox::Line, i, 1);
        ui->SetControlText(window, ebox::Line, i, lines[i]->c_str());
    }
    ChooseLineFont(*ui, window, lines);
    ui->MarkWindowDirty(window);
    GetEditorState().modalOpen = 1;
}

void ShowEditorMessageTexts(int32_t group, int32_t first, int32_t second, int32_t third,
                            bool question) {
    ShowEditorMessage(EditorText(group, first), EditorText(group, second), EditorText(group, third),
                      question);
}

void SplitMessageLines(const std::string& text, std::string& first, std::string& second) {
    const size_t n = ebox::LineLength;
    if (text.size() <= n) {
        first = text;
        second.clear();
        return;
    }
    size_t cut = text.rfind(' ', n);
    if (cut == std::string::npos || cut == 0) cut = n;
    first = text.substr(0, cut);
    std::string rest = text.substr(cut < text.size() && text[cut] == ' ' ? cut + 1 : cut);
    if (rest.size() > n) rest = rest.substr(0, n - 3) + "...";
    second = rest;
}

void ShowEditorRefusal(const std::string& heading, const std::string& reason) {
    std::string first, second;
    SplitMessageLines(reason, first, second);
    PlayEditorRefusalSound();
    ShowEditorMessage(heading, first, second, false);
}

int32_t HandleQuestionWindow(InterfaceEvent* event) {
    if (event == nullptr || event->code != ev::Click) return 1;
    if (event->controlId != ebox::Yes && event->controlId != ebox::No) return 1;
    const uint32_t answer = event->controlId == ebox::Yes ? 1 : 0;
    CloseBox(ebox::Question, &answer);
    return 1;
}

int32_t HandleMessageWindow(InterfaceEvent* event) {
    if (event == nullptr || event->code != ev::Click || event->controlId != ebox::Ok) return 1;
    CloseBox(ebox::Message, nullptr);
    return 1;
}
