// A stand-in for a desktop's window manager as SDL looks for one on an X server: the root window
// names a supporting window that names itself. With it SDL leaves the input focus to the manager,
// as on a desktop, where a raise is only a request that focus-stealing rules may refuse; without
// it (a bare X server) SDL hands the focus to a shown window on its own. Made before the window
// system starts (SDL looks once, when its video starts).
#pragma once

class PretendWindowManager {
public:
    PretendWindowManager();
    ~PretendWindowManager();
    PretendWindowManager(const PretendWindowManager&) = delete;
    PretendWindowManager& operator=(const PretendWindowManager&) = delete;
    bool Ok() const { return display_ != nullptr; }

private:
    void* display_ = nullptr;
    unsigned long check_ = 0;
};
