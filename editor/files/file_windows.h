// The windows of the editor's file page (page 9): the page itself (window 83), the New-map and
// Save As dialog (window 117, one window for both), and the load dialog (window 118) with its
// preview (window 258). Their callbacks and the commands they run.
#pragma once

#include <cstdint>
#include <string>

struct InterfaceEvent;

namespace file_page {
inline constexpr int32_t Window = 83;
inline constexpr int32_t New = 50;
inline constexpr int32_t Load = 51;
inline constexpr int32_t Save = 52;
inline constexpr int32_t SaveAs = 53;
inline constexpr int32_t Exit = 54;
}  // namespace file_page

namespace map_dialog {
inline constexpr int32_t Window = 117;
inline constexpr int32_t Cancel = 74;
inline constexpr int32_t Ok = 80;
inline constexpr int32_t Size = 86;
inline constexpr int32_t Title = 3008;
inline constexpr int32_t Name = 3021;
inline constexpr int32_t X = 150;
inline constexpr int32_t HiddenY = 600;
inline constexpr int32_t ShownY = 452;
inline constexpr int32_t Depth = 400;
inline constexpr int32_t SlideMs = 400;
inline constexpr int32_t Backdrop = 112;
inline constexpr int32_t BackdropY = 448;
inline constexpr int32_t BackdropDepth = 300;
inline constexpr int32_t CtrlR = 18;
}  // namespace map_dialog

namespace load_dialog {
inline constexpr int32_t Window = 118;
inline constexpr int32_t Cancel = 74;
inline constexpr int32_t Load = 87;
inline constexpr int32_t List = 9007;
inline constexpr int32_t Preview = 258;
inline constexpr int32_t PreviewX = 11;
inline constexpr int32_t PreviewY = 459;
inline constexpr int32_t PreviewDepth = 5000;
inline constexpr int32_t PreviewPicture = 430;
}  // namespace load_dialog

// Interface text groups of the file page's boxes and dialogs.
namespace file_texts {
inline constexpr int32_t SaveAsOk = 48;  // entry 2
inline constexpr int32_t MapSizes = 77;  // entry = map size choice
inline constexpr int32_t NoStartPosition = 184;
inline constexpr int32_t Results = 185;  // 0-2 saved, 6 not written, 3-5 leave
inline constexpr int32_t NameTaken = 223;
inline constexpr int32_t DeleteQuestion = 485;  // string table
// The headings of the refusals the file page reports: a load, a delete, a new map.
inline constexpr int32_t Refusals = 229;
inline constexpr int32_t LoadRefused = 4;
inline constexpr int32_t DeleteRefused = 5;
inline constexpr int32_t MapRefused = 6;
}  // namespace file_texts

// Window 83.
int32_t HandleFilePageWindow(InterfaceEvent* event);

// The New-map dialog and the commands of its buttons.
void OpenNewMapDialog();
int32_t HandleNewMapWindow(InterfaceEvent* event);
void StartBlankEditorMap();
void MakeEditorRandomMap();

// Saving.
void SaveEditedScenario();
void SaveAfterWarning();
void OpenSaveAsDialog();
int32_t HandleSaveAsWindow(InterfaceEvent* event);
void SaveAsAfterWarning();
void OnNameTakenAnswer();

// The load dialog.
void OpenLoadDialog();
int32_t HandleLoadWindow(InterfaceEvent* event);
void ShowScenarioPreview();
void LoadSelectedScenario(bool doubleClick);
void ListRandomMapPieces(int32_t key);
void DeleteSelectedScenario();

// The text of an entry of window 117.
std::string MapDialogEntry(int32_t entry);
