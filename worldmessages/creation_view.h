// What the creation of objects from messages asks of the battle view: the view pixel of a cell
// (false while there is no view) and the view drawn anew once the objects are made. The battle
// map serves it (InstallMapServices in map/); until then there is no view.
#pragma once

struct CreationView {
    bool (*cellToViewPixel)(int cellX, int cellY, int& x, int& y) = [](int, int, int&, int&) {
        return false;
    };
    void (*invalidate)() = [] {};
};

CreationView& GetCreationView();
