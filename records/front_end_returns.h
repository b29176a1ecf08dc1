// The way back to the front end that the rooms between the records and the front end take: after
// a battle, a hero screen or a failed start, the main menu is entered again. The front end
// installs it at start-up.
#pragma once

struct FrontEndReturns {
    // Enters the main menu (it rebuilds the front end's state); null: nothing happens.
    void (*enterMainMenu)() = nullptr;
    // Shows the credits and enters the main menu when they are closed (the campaign's end);
    // null: the main menu is entered at once.
    void (*showCreditsThenMainMenu)() = nullptr;
    // Where a battle start that failed goes back to: the screen that made the start sets it for
    // that start only; null: the main menu.
    void (*afterFailedStart)() = nullptr;
};
FrontEndReturns& GetFrontEndReturns();

// Through the installed entry.
void ReturnToMainMenu();
void ShowCreditsThenMainMenu();
void ReturnAfterFailedStart();
