// The editor's modal yes/no question (window 292) and message box (window 255): three lines of
// text, and a pending action (EditorState::pendingAction) that continues the command once the
// box is closed. While a box is open every editor window and the map do nothing.
#pragma once

#include <cstdint>
#include <string>

struct InterfaceEvent;

namespace editor_box {
inline constexpr int32_t Question = 292;
inline constexpr int32_t Message = 255;
inline constexpr int32_t Backdrop = 112;
inline constexpr int32_t Yes = 250;
inline constexpr int32_t No = 251;
inline constexpr int32_t Ok = 73;
inline constexpr int32_t Line = 12015;  // instances 0-2
inline constexpr int32_t X = 290;
inline constexpr int32_t Y = 448;
inline constexpr int32_t Depth = 5000;
inline constexpr int32_t BackdropDepth = 4900;
inline constexpr size_t LineLength = 40;
}  // namespace editor_box

// Opens the question (true) or the message box (false). The caller sets the pending action
// before (or clears it).
void ShowEditorMessage(const std::string& line0, const std::string& line1, const std::string& line2,
                       bool question);
// The same with the three lines of an interface text group.
void ShowEditorMessageTexts(int32_t group, int32_t first, int32_t second, int32_t third,
                            bool question);
// A refusal: a heading and the reason over the other two lines, in the message box.
void ShowEditorRefusal(const std::string& heading, const std::string& reason);
// The reason cut into two lines of the box at a space where it can.
void SplitMessageLines(const std::string& text, std::string& first, std::string& second);

int32_t HandleQuestionWindow(InterfaceEvent* event);
int32_t HandleMessageWindow(InterfaceEvent* event);

// The sounds of the file page's dialogs: the slide of a window, and a refused action.
void PlayEditorSlideSound();
void PlayEditorRefusalSound();
// An interface text, empty when the group has none.
std::string EditorText(int32_t group, int32_t index);
