/*
 * Keeps the shared message callbacks, built on first use as no-ops.
 */
#include "messages/screen_messages.h"

ScreenMessages& GetScreenMessages() {
    static ScreenMessages messages;
    return messages;
}
