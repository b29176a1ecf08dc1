// What the battle's preparation asks of the set-up above it: whether the set-up already chose the
// battle's sound environment (a random map whose climate was picked there), so that the map's
// own climate does not replace it. The front end installs it at start-up (InstallFrontEndLinks);
// while it is not installed the set-up fixed nothing.
#pragma once

struct BattleSetupLinks {
    bool (*isSoundEnvironmentFixed)() = nullptr;
};
BattleSetupLinks& GetBattleSetupLinks();

// Through the installed entry.
bool IsSoundEnvironmentFixed();
