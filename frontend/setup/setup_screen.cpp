#include "frontend/setup/setup_screen.h"

#include "audio/sound/sound_sets.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"

namespace {

constexpr int32_t SetupWindows[] = {253, 254, 296, 303, 304, 336};

int32_t NoticeEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click || event->controlId != 1) return 0;
    PlayClickSound();
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->CloseWindow(GetGameSetupState().noticeWindow);
    EnterMainMenu();
    return 1;
}

}  // namespace

bool IsGameSetupOpen() {
    return GetGameSetupState().setupOpen != 0;
}

int32_t GetSetupPlayerCount() {
    return GetGameSetupState().playerCount;
}

bool GetRandomMapEaxFlag() {
    return GetGameSetupState().randomMapEax != 0;
}

void CloseGameSetup() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        for (int32_t w : SetupWindows) ui->CloseWindow(w);
    }
    GetGameSetupState().setupOpen = 0;
}

void LeaveSetupWithNotice(int32_t window) {
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
    CloseSlotPanels();
    CloseGameSetup();
    GameSetupState& s = GetGameSetupState();
    s.localSetupSlot = -1;
    s.noticeWindow = window;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(window, 100, 150, 1001, NoticeEvent);
        ui->SetControlState(window, 1, 0, state::Normal);
        ui->MakeTopWindowModal();
    }
}

void GameSetupPageNetMessage(const NetMessageHeader&, const uint8_t*, size_t) {
    if (!IsGameSetupOpen()) return;
    LeaveSetupWithNotice(HostLeftWindow);
}
