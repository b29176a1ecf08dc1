// The scenario editor and the front end stand on one floor and do not include each other: the
// main menu reaches the editor through its editor entry, and the editor reaches the loading
// screen and the main menu through its front-end links.
#include "editor/mode/editor_links.h"
#include "editor/mode/editor_mode.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/editor_entry.h"
#include "frontend/menu/main_menu.h"
#include "world/records/play_mode_source.h"

void InstallEditorLinks() {
    GetEditorEntry().start = StartScenarioEditor;
    EditorFrontEndLinks& links = GetEditorFrontEndLinks();
    links.setLoadingProgress = SetLoadingProgress;
    links.hideLoadingScreen = HideLoadingScreen;
    links.enterMainMenu = [] { EnterMainMenu(1, 1); };
    // The world keeps ground items off the terrain grid while the items page is shown.
    GetPlayModeSource().editorPage = GetEditorPage;
}
