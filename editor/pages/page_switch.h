// The editor's page switch: one page window at a time slides up from below the screen into the
// bar's area and slides back down when another page is chosen; RefreshEditorPage puts the tabs
// and the current page's controls into their ready state.
#pragma once

#include <cstdint>

#include "interface/interface_types.h"

namespace editor_bar {
inline constexpr int32_t Window = 82;
inline constexpr int32_t X = 0;
inline constexpr int32_t Y = 448;
inline constexpr int32_t Width = 800;
inline constexpr int32_t Height = 152;
inline constexpr int32_t Depth = 150;
inline constexpr int32_t Tabs = 49;  // instances 0-9, option group 0
inline constexpr int32_t TabGroup = 0;
inline constexpr int32_t TabCount = 10;
inline constexpr int32_t Minimap = 98;
}  // namespace editor_bar

namespace page_frame {
inline constexpr int32_t X = 150;
inline constexpr int32_t HiddenY = 601;
inline constexpr int32_t ShownY = 452;
inline constexpr int32_t SlideMs = 400;
inline constexpr int32_t OpenDepth = 200;
inline constexpr int32_t LeavingDepth = 190;
}  // namespace page_frame

// Switches to a page (-1 closes the current one). Nothing while a modal dialog is open; without
// the force flag nothing for the page already shown.
void ScenarioEditorPage(int16_t page, bool force);
void RefreshEditorPage();
// The window callback of a page.
WindowCallback EditorPageCallback(int16_t page);
