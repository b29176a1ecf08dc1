/*
 * Keeps one shared table of callbacks for each group of services and wraps some of their uses for
 * the message handlers. Each table is built on the first call of its getter, so installers need no
 * set order.
 */
#include "worldmessages/handler_services.h"

#include "messages/messages_state.h"

WorldMessagePanel& GetWorldMessagePanel() {
    static WorldMessagePanel panel;
    return panel;
}

WorldMessageEffects& GetWorldMessageEffects() {
    static WorldMessageEffects effects;
    return effects;
}

WorldMessageScripts& GetWorldMessageScripts() {
    static WorldMessageScripts scripts;
    return scripts;
}

WorldMessageQuests& GetWorldMessageQuests() {
    static WorldMessageQuests quests;
    return quests;
}

void NotifyPanelOfObject(int kind, int side, uint32_t id) {
    if (const auto changed = GetWorldMessagePanel().objectChanged) changed(kind, side, id);
}

void ClearUnitEffects(Unit* unit) {
    if (const auto clear = GetWorldMessageEffects().clearEffectList) clear(unit);
}

void RefuseNetRequest(int16_t code, const char* reason) {
    const NetDelivery* delivery = GetMessagesState().delivery;
    // Without a current delivery, or with one from this machine, there is no sender to count the
    // drop against.
    if (delivery == nullptr || !delivery->fromNetwork) return;
    CountDroppedNetMessage(&NetDropCounters::notAllowed, code, delivery->senderSlot, reason);
}

bool IsFromAnotherMachine() {
    const NetDelivery* delivery = GetMessagesState().delivery;
    return delivery != nullptr && delivery->fromNetwork;
}
