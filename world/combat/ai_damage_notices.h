// What the combat tells the computer players: damage that a computer side took from another
// side's object, which their manager tallies. The computer player installs it at start-up
// (InstallAIDamageNotices); while it is empty nothing is tallied.
#pragma once

struct AIDamageNotices {
    void (*damageTaken)(int victimSide, int amount, int attackerSide) = nullptr;
};

AIDamageNotices& GetAIDamageNotices();

void ReportDamageToAI(int victimSide, int amount, int attackerSide);
