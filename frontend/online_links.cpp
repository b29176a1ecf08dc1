#include "frontend/online_links.h"

FrontEndOnlineLinks& GetFrontEndOnlineLinks() {
    static FrontEndOnlineLinks links;
    return links;
}

void ShowOnlineMessageBox(int32_t id) {
    const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks();
    if (links.showMessageBox && id >= 0 && id <= 0xFFFF) {
        links.showMessageBox(false, static_cast<uint16_t>(id));
    }
}

void OpenOnlineLogin() {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.openLogin) {
        links.openLogin();
    }
}
