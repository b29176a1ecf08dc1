/*
 * Calls through one process-wide table of function pointers; an unset credits or failed-start
 * entry falls back to the main menu, which is itself skipped while its pointer is null.
 */
#include "records/front_end_returns.h"

FrontEndReturns& GetFrontEndReturns() {
    static FrontEndReturns returns;
    return returns;
}

void ReturnToMainMenu() {
    if (GetFrontEndReturns().enterMainMenu) GetFrontEndReturns().enterMainMenu();
}

void ShowCreditsThenMainMenu() {
    if (GetFrontEndReturns().showCreditsThenMainMenu) {
        GetFrontEndReturns().showCreditsThenMainMenu();
    } else {
        ReturnToMainMenu();
    }
}

void ReturnAfterFailedStart() {
    if (GetFrontEndReturns().afterFailedStart) {
        GetFrontEndReturns().afterFailedStart();
    } else {
        ReturnToMainMenu();
    }
}
