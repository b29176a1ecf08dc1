/*
 * Passes calls on to the online front end through one shared table. Each function tests only the
 * entry it needs, so a partly filled table works.
 */
#include "messages/online_poll_link.h"

OnlinePollLink& GetOnlinePollLink() {
    static OnlinePollLink link;
    return link;
}

void PollOnlineService(uint32_t now) {
    if (OnlinePollLink& link = GetOnlinePollLink(); link.poll) link.poll(now);
}

bool IsOnlineBusy() {
    const OnlinePollLink& link = GetOnlinePollLink();
    return link.busy && link.busy();
}

void SetOnlineMatchPlayerActive(int slot, bool stillIn) {
    if (const OnlinePollLink& link = GetOnlinePollLink(); link.matchPlayerActive)
        link.matchPlayerActive(slot, stillIn);
}
