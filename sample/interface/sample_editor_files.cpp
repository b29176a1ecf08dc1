// The sample's windows of the editor's file page: the page (83), the New-map and Save As dialog
// (117), the load dialog (118) with its preview (258), the backdrop under the dialogs (112), and
// the editor's question (292) and message box (255), with the texts they show.
#include "sample/interface/sample_interface.h"

namespace {

using rsf::Rgb;

constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t HighestWindow = 336;

constexpr int32_t PageWidth = 480;
constexpr int32_t PageHeight = 148;
constexpr int32_t BoxWidth = 500;
constexpr int32_t BoxHeight = 150;

// Definitions of this file.
constexpr int32_t FilePageFrame = 21820;
constexpr int32_t BarBackdrop = 21821;
constexpr int32_t BoxFrame = 21822;
constexpr int32_t PreviewPicture = 21823;  // display picture 430, the scenario's preview
constexpr int32_t FileTitle = 21825;
constexpr int32_t TitleCaption = 21826;
constexpr int32_t NameCaption = 21827;
constexpr int32_t LoadHint = 21828;
// Text groups of the file page's captions, and of the dialogs' buttons and refusals.
constexpr int32_t CaptionGroup = 228;
constexpr int32_t ButtonGroup = 229;

void AddTexts(rsf::File& f) {
    rsf::FillEmptyTexts(f, 48, {"", "", "Save"});
    rsf::FillEmptyTexts(f, 77,
                        {"Size 64 x 64", "Size 128 x 128", "Size 192 x 192", "Size 256 x 256",
                         "Size 320 x 320", "Size 384 x 384", "Size 448 x 448", "Size 512 x 512"});
    rsf::FillEmptyTexts(f, 184,
                        {"A player has no start position.", "The game will choose one",
                         "when the scenario is played."});
    rsf::FillEmptyTexts(
        f, 185,
        {"Save scenario", "The scenario has been written", "to your Scenario folder.",
         "Do you really want to leave?", "What is not saved is lost.", "Leave the editor",
         "The file could not be written!"});
    rsf::FillEmptyTexts(f, 223,
                        {"A scenario of this name exists.", "Do you want to take the name",
                         "and replace that scenario?"});
    rsf::FillEmptyTexts(
        f, CaptionGroup,
        {"New", "Load", "Save", "Save As", "Exit", "Scenario file", "Title", "File name"});
    rsf::FillEmptyTexts(f, ButtonGroup,
                        {"Yes", "No", "Cancel", "OK", "The scenario could not be loaded",
                         "The scenario could not be deleted", "The map could not be made",
                         "G, D, R, W: random-map pieces; Del: delete"});
}

void AddDefinitions(rsf::File& f) {
    const std::vector<rsf::Definition> defs = {
        rsf::Shape(FilePageFrame, 19, PageWidth, PageHeight, Rgb(40, 48, 74)),
        rsf::Shape(BarBackdrop, 19, 800, 152, Rgb(22, 26, 40)),
        rsf::Shape(BoxFrame, 19, BoxWidth, BoxHeight, Rgb(52, 44, 70)),
        rsf::Picture(PreviewPicture, 22, 128, 128, 430),
        rsf::Label(FileTitle, 200, 20, CaptionGroup, 5, BodyFont),
        rsf::Label(TitleCaption, 90, 20, CaptionGroup, 6, SmallFont),
        rsf::Label(NameCaption, 90, 20, CaptionGroup, 7, SmallFont),
        rsf::Label(LoadHint, 300, 16, ButtonGroup, 7, SmallFont),
        // The file page's buttons.
        rsf::Button(50, 4, 110, 24, 0, CaptionGroup, 0, 0, 0, BodyFont),
        rsf::Button(51, 4, 110, 24, 0, CaptionGroup, 1, 0, 0, BodyFont),
        rsf::Button(52, 4, 110, 24, 0, CaptionGroup, 2, 0, 0, BodyFont),
        rsf::Button(53, 4, 110, 24, 0, CaptionGroup, 3, 0, 0, BodyFont),
        rsf::Button(54, 4, 110, 24, 0, CaptionGroup, 4, 0, 0, BodyFont),
        // The New-map and Save As dialog.
        rsf::TextEntry(3008, 6, 300, 22, 199, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::TextEntry(3021, 6, 300, 22, 31, SmallFont, false, 0, 0, 0, false, Rgb(20, 20, 30)),
        rsf::Button(86, 4, 160, 24, 0, 77, 0, 0, 0, BodyFont),
        rsf::Button(74, 4, 110, 24, 0, ButtonGroup, 2, 27, 0, BodyFont),
        rsf::Button(80, 4, 110, 24, 0, ButtonGroup, 3, 0, 0, BodyFont),
        // The load dialog.
        // The list of titles, also the players page's list of personalities, with the editor's
        // common scroll bar 6001.
        rsf::List(9007, 10, 300, 104, 16, 6001, SmallFont),
        rsf::Button(87, 4, 110, 24, 0, CaptionGroup, 1, 0, 0, BodyFont),
        // The question and the message box.
        rsf::Label(12015, 300, 24, -1, 0, BodyFont),
        rsf::Button(250, 4, 110, 24, 0, ButtonGroup, 0, 0, 0, BodyFont),
        rsf::Button(251, 4, 110, 24, 0, ButtonGroup, 1, 27, 0, BodyFont),
        rsf::Button(73, 4, 110, 24, 0, ButtonGroup, 3, 13, 0, BodyFont),
    };
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
}

rsf::Window& W(rsf::File& f, int32_t id) {
    return f.windows[static_cast<size_t>(id)];
}

void AddWindows(rsf::File& f) {
    // 83: the file page.
    auto& page = W(f, 83).controls;
    page = {{FilePageFrame, 0, 0, 0, 0}, {FileTitle, 0, 12, 10, 1}};
    for (int32_t i = 0; i < 5; ++i)
        page.push_back({50 + i, 0, 12 + (i % 3) * 120, 50 + (i / 3) * 40, 1});
    W(f, 83).keyEvents = 1;
    // 117: the New-map and Save As dialog.
    W(f, 117).controls = {{FilePageFrame, 0, 0, 0, 0}, {TitleCaption, 0, 12, 14, 1},
                          {3008, 0, 100, 12, 1},       {NameCaption, 0, 12, 44, 1},
                          {3021, 0, 100, 42, 1},       {86, 0, 100, 76, 1},
                          {74, 0, 250, 112, 1},        {80, 0, 370, 112, 1}};
    W(f, 117).keyEvents = 1;
    // 118: the load dialog.
    W(f, 118).controls = {{FilePageFrame, 0, 0, 0, 0}, {9007, 0, 12, 10, 1}, {6001, 0, 314, 10, 1},
                          {LoadHint, 0, 12, 124, 1},   {87, 0, 370, 20, 1},  {74, 0, 370, 60, 1}};
    W(f, 118).keyEvents = 1;
    // 258: the preview over the minimap's place.
    W(f, 258).controls = {{PreviewPicture, 0, 0, 0, 1}};
    // 112: the backdrop under the dialogs, over the bar.
    W(f, 112).controls = {{BarBackdrop, 0, 0, 0, 0}};
    // 292 the question, 255 the message box: three centred lines and their buttons.
    for (const int32_t box : {292, 255}) {
        auto& c = W(f, box).controls;
        c = {{BoxFrame, 0, 0, 0, 0}};
        for (int32_t line = 0; line < 3; ++line) c.push_back({12015, line, 100, 12 + 28 * line, 1});
    }
    W(f, 292).controls.push_back({250, 0, 120, 110, 1});
    W(f, 292).controls.push_back({251, 0, 270, 110, 1});
    W(f, 255).controls.push_back({73, 0, 195, 110, 1});
}

}  // namespace

void AddSampleEditorFileWindows(rsf::File& f) {
    if (f.windows.size() <= static_cast<size_t>(HighestWindow)) f.windows.resize(HighestWindow + 1);
    AddTexts(f);
    AddDefinitions(f);
    AddWindows(f);
}
