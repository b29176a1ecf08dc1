// The display lock as the editor takes it around what a frame's composition reads (the map's
// grid, the minimap's layers, the world's objects): counted, on the main thread only, nothing
// without a display.
#pragma once

#include "graphics/display/display.h"

class EditorDisplayLock {
public:
    EditorDisplayLock() : display_(GetDisplay()) {
        if (display_ != nullptr && display_->OnMainThread()) {
            display_->AcquireDisplayLock();
        } else {
            display_ = nullptr;
        }
    }
    ~EditorDisplayLock() {
        if (display_ != nullptr) display_->ReleaseDisplayLock();
    }
    EditorDisplayLock(const EditorDisplayLock&) = delete;
    EditorDisplayLock& operator=(const EditorDisplayLock&) = delete;

private:
    Display* display_;
};
