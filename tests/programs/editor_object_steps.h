// Steps of the whole-program tests in the scenario editor's object pages, with real clicks: the
// editor from the menu, a new map, the bar's tabs, a row of the unit or building list, a tool, a
// press on the map, and the unit and building dialogs (owner, name, close), then Save As. The
// places are those of the sample interface (sample/interface/sample_editor_objects.cpp).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/programs/battle_run.h"

namespace tess_test {

namespace editor_places {
// The menu's editor choice.
inline constexpr int EditorX = 712, EditorY = 270;
// The pages and dialogs slide up to (150, 452).
inline constexpr int PageX = 150, PageY = 452;
inline constexpr Area PageFree{PageX + 400, PageY + 20, 60, 20};
// The map above the editor's bar.
inline constexpr Area MapArea{0, 0, 800, 440};
// The file page and the New-map / Save As dialog.
inline constexpr int NewX = PageX + 67, NewY = PageY + 62;
inline constexpr int SaveAsX = PageX + 67, SaveAsY = PageY + 102;
inline constexpr int LoadX = PageX + 187, LoadY = PageY + 62;
inline constexpr int ExitX = PageX + 187, ExitY = PageY + 102;
inline constexpr int TitleEntryX = PageX + 250, TitleEntryY = PageY + 23;
inline constexpr int NameEntryX = PageX + 250, NameEntryY = PageY + 53;
inline constexpr int DialogOkX = PageX + 425, DialogOkY = PageY + 124;
// The message box at (290, 448): its yes and OK buttons.
inline constexpr int YesX = 290 + 175, YesY = 448 + 122;
inline constexpr int BoxOkX = 290 + 250, BoxOkY = 448 + 122;
inline constexpr Area BoxArea{290 + 10, 448 + 100, 100, 6};
// The bar's tabs: instance i at (630 + 85 (i / 5), 458 + 27 (i % 5)), 85 x 20.
inline constexpr int TabX(int tab) {
    return 630 + 85 * (tab / 5) + 51;
}
inline constexpr int TabY(int tab) {
    return 458 + 27 * (tab % 5) + 10;
}
inline constexpr int UnitsTab = 2, BuildingsTab = 3, FileTab = 9;
// The unit and building pages: the list's rows and the tools (the units page has four).
inline constexpr int ListRowX = PageX + 112;
inline constexpr int ListRowY(int row) {
    return PageY + 34 + 16 * row;
}
inline constexpr int ToolX = PageX + 355;
inline constexpr int ToolY(int tool) {
    return PageY + 36 + 22 * tool;
}
// The unit and building dialogs: owner, name and close buttons; a free place of the frame.
inline constexpr int OwnerX = PageX + 200, OwnerY = PageY + 24;
inline constexpr int NameButtonX = PageX + 62, NameButtonY = PageY + 56;
inline constexpr int CloseX = PageX + 410, CloseY = PageY + 124;
inline constexpr Area DialogFree{PageX + 440, PageY + 60, 30, 20};
// The values window (115) and the type statistics window (110) at (50, 452): a free place of
// their frame and their cancel button; the page's statistics button and the dialog's values
// button.
inline constexpr Area WideFree{50 + 640, PageY + 60, 30, 20};
inline constexpr int WideCancelX = 50 + 635, WideCancelY = PageY + 128;
inline constexpr int StatisticsX = PageX + 355, StatisticsY = PageY + 128;
inline constexpr int ValuesButtonX = PageX + 62, ValuesButtonY = PageY + 24;
// The unit name window: the name entry and OK.
inline constexpr int UnitNameEntryX = PageX + 210, UnitNameEntryY = PageY + 22;
inline constexpr int UnitNameOkX = PageX + 415, UnitNameOkY = PageY + 124;
}  // namespace editor_places

// The placement ghost's footprint lines (in editor_places::MapArea, the map above the bar).
inline bool IsFootprintGrid(int r, int g, int b) {
    return std::abs(r - 100) <= 6 && std::abs(g - 125) <= 6 && std::abs(b - 150) <= 6;
}
inline bool IsEditorPageFrame(int r, int g, int b) {
    return std::abs(r - 40) <= 3 && std::abs(g - 48) <= 3 && std::abs(b - 74) <= 3;
}
// The dialogs' frame (46, 52, 80) as the 16-bit screen shows it; the page frame's green is 48.
inline bool IsObjectDialogFrame(int r, int g, int b) {
    return std::abs(r - 41) <= 3 && std::abs(g - 52) <= 1 && std::abs(b - 82) <= 3;
}
inline bool IsEditorBoxFrame(int r, int g, int b) {
    return std::abs(r - 52) <= 8 && std::abs(g - 44) <= 8 && std::abs(b - 70) <= 8;
}

struct EditorObjectsRun : BattleRun {
    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    bool WaitLog(const std::string& line, int seconds = 20) {
        return WaitForLogLine(folders, *game, line, seconds);
    }
    ::testing::AssertionResult OpenEditor() {
        using namespace editor_places;
        MoveTo(400, 300);
        if (Click(EditorX, EditorY, 1) != 0) return ::testing::AssertionFailure() << "xdotool";
        if (!WaitForPixels(PageFree, IsEditorPageFrame, 1000, 40))
            return ::testing::AssertionFailure() << "no file page\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    void TypeInto(int gx, int gy, const std::string& text) {
        Click(gx, gy, 1);
        Pause(200);
        Type(text, 300);
    }
    // New: a 64 x 64 map of that title and file name.
    ::testing::AssertionResult NewMap(const std::string& title, const std::string& name) {
        using namespace editor_places;
        Click(NewX, NewY, 1);
        Pause(800);
        TypeInto(TitleEntryX, TitleEntryY, title);
        TypeInto(NameEntryX, NameEntryY, name);
        Click(DialogOkX, DialogOkY, 1);
        if (!WaitLog("Editor: a new map of 64 x 64 cells."))
            return ::testing::AssertionFailure() << "no new map\n" << Diagnostics();
        Pause(800);
        return ::testing::AssertionSuccess();
    }
    // A page's tab; the page slides in.
    void OpenTab(int tab) {
        Click(editor_places::TabX(tab), editor_places::TabY(tab), 1);
        Pause(1000);
    }
    void ChooseRow(int row) {
        Click(editor_places::ListRowX, editor_places::ListRowY(row), 1);
        Pause(400);
    }
    void ChooseTool(int tool) {
        Click(editor_places::ToolX, editor_places::ToolY(tool), 1);
        Pause(400);
    }
    // A press on the map at a screen point; the place tools put down at most one object per
    // two or three ticks, so presses wait for them.
    void PressMap(int gx, int gy, int button = 1) {
        Click(gx, gy, button);
        Pause(400);
    }
    // The select tool's press on an object opens its dialog.
    ::testing::AssertionResult OpenDialogOn(int gx, int gy) {
        ChooseTool(1);
        PressMap(gx, gy);
        if (!WaitForPixels(editor_places::DialogFree, IsObjectDialogFrame, 300, 10)) {
            Screenshot("edunits_no_dialog");
            return ::testing::AssertionFailure()
                   << "no property dialog\n"
                   << Describe(editor_places::DialogFree, "dialog", IsObjectDialogFrame)
                   << Diagnostics();
        }
        return ::testing::AssertionSuccess();
    }
    void StepOwner(int times) {
        for (int i = 0; i < times; ++i) {
            Click(editor_places::OwnerX, editor_places::OwnerY, 1);
            Pause(300);
        }
    }
    // The name window of the unit dialog: the name typed, OK; `shot` names a screenshot of the
    // window before OK (empty: none).
    void NameUnit(const std::string& name, const std::string& shot = {}) {
        using namespace editor_places;
        Click(NameButtonX, NameButtonY, 1);
        Pause(800);
        TypeInto(UnitNameEntryX, UnitNameEntryY, name);
        if (!shot.empty()) Screenshot(shot);
        Click(UnitNameOkX, UnitNameOkY, 1);
        Pause(800);
    }
    // A button that opens the values or the type statistics window: the window comes, a
    // screenshot of it is taken, and its cancel button closes it again.
    ::testing::AssertionResult LookAtWideWindow(int gx, int gy, const std::string& shot) {
        using namespace editor_places;
        Click(gx, gy, 1);
        if (!WaitForPixels(WideFree, IsObjectDialogFrame, 300, 10))
            return ::testing::AssertionFailure()
                   << "no window\n"
                   << Describe(WideFree, "window", IsObjectDialogFrame) << Diagnostics();
        Pause(600);
        Screenshot(shot);
        Click(WideCancelX, WideCancelY, 1);
        if (!WaitForNoPixels(WideFree, IsObjectDialogFrame, 10, 10))
            return ::testing::AssertionFailure() << "the window stays\n" << Diagnostics();
        Pause(600);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult CloseDialog() {
        Click(editor_places::CloseX, editor_places::CloseY, 1);
        if (!WaitForNoPixels(editor_places::DialogFree, IsObjectDialogFrame, 10, 10))
            return ::testing::AssertionFailure() << "the dialog stays\n" << Diagnostics();
        Pause(600);
        return ::testing::AssertionSuccess();
    }
    // Save As under the map's name: the warning about sides without a start, then the result.
    ::testing::AssertionResult SaveAs(const std::string& name) {
        using namespace editor_places;
        OpenTab(FileTab);
        Click(SaveAsX, SaveAsY, 1);
        Pause(800);
        Click(DialogOkX, DialogOkY, 1);
        for (int box = 0; box < 2; ++box) {
            if (WaitLog("Editor: the scenario " + name + " is saved.", 1)) break;
            if (!WaitForPixels(BoxArea, IsEditorBoxFrame, 400, 15))
                return ::testing::AssertionFailure() << "no box\n" << Diagnostics();
            Click(BoxOkX, BoxOkY, 1);
            Pause(600);
        }
        if (!WaitLog("Editor: the scenario " + name + " is saved."))
            return ::testing::AssertionFailure() << "not saved\n" << Diagnostics();
        if (WaitForPixels(BoxArea, IsEditorBoxFrame, 400, 5)) Click(BoxOkX, BoxOkY, 1);
        return ::testing::AssertionSuccess();
    }
};

// The unit and building chunks of a scenario file: the owner each is created for, the side of
// its record and, for units, the name.
struct SavedObject {
    std::string tag;
    int32_t owner = -1;
    int32_t side = -1;
    std::string name;
};
inline std::vector<SavedObject> ReadSavedObjects(const fs::path& path) {
    std::vector<SavedObject> out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
    // The map chunk's size field does not count its whole body, so the chunks are found by
    // their tags and sizes (140 bytes each) rather than walked.
    for (size_t at = 352; at + 140 <= bytes.size(); ++at) {
        const std::string tag(bytes.begin() + static_cast<ptrdiff_t>(at),
                              bytes.begin() + static_cast<ptrdiff_t>(at + 4));
        if ((tag != "ARMH" && tag != "BLDH") || u32(at + 4) != 140) continue;
        const size_t body = at + 8;
        if (tag == "ARMH") {
            SavedObject o{tag, u32(body + 4), i16(body + 128), {}};
            for (size_t i = 0; i < 19 && bytes[body + 16 + 42 + i] != 0; ++i)
                o.name += static_cast<char>(bytes[body + 16 + 42 + i]);
            out.push_back(o);
        } else {
            out.push_back({tag, i16(body + 80), i16(body + 80), {}});
        }
        at += 139;
    }
    return out;
}

}  // namespace tess_test
