// The popup dialog that the map view's cursor slot owns (MapView::cursorObject): its release and
// its drawing inside a rectangle of the view. The game's dialogs serve it
// (InstallCursorObjectDialog in dialogs/battle); an entry not installed does nothing.
#pragma once

class PopupDialog;

struct CursorObjectDialog {
    void (*destroy)(PopupDialog* object) = nullptr;
    void (*draw)(PopupDialog* object, int x, int y, int width, int height) = nullptr;
};

CursorObjectDialog& GetCursorObjectDialog();
