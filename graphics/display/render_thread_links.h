// What the render thread asks of the program's spine above it: whether the program is to end, so
// that nothing more is presented. Installed once at start-up, before the render thread runs.
#pragma once

struct RenderThreadLinks {
    // True once the close command came or the main window was destroyed; null: never.
    bool (*quitRequested)() = nullptr;
};
RenderThreadLinks& GetRenderThreadLinks();
