/*
 * Keeps three tables of function pointers, each created empty on first use and shared by reference
 * afterwards.
 */
#include "messages/dispatch/start_sync_services.h"

NetWaitWindows& GetNetWaitWindows() {
    static NetWaitWindows windows;
    return windows;
}

NetGameTearDown& GetNetGameTearDown() {
    static NetGameTearDown steps;
    return steps;
}

NetRetinueExchange& GetNetRetinueExchange() {
    static NetRetinueExchange exchange;
    return exchange;
}
