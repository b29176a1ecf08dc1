// The set-up messages (codes 3000-3046): their payload sizes, who may send each, and the
// sending side the set-up uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : int16_t {
    SetupSlotChange = 3000,
    SetupRulesRequest = 3002,
    SetupRules = 3003,
    SetupSlotsRequest = 3004,
    SetupSlotSnapshot = 3005,
    SetupSettingChange = 3006,
    SetupJoinRequest = 3007,
    SetupAdmission = 3008,
    SetupPlayerExpelled = 3011,
    SetupChat = 3012,
    SetupHostLeaving = 3013,
    SetupStartGame = 3014,
    SetupScenarioAgreed = 3015,
    SetupScenarioCurrent = 3016,
    SetupScenarioSnapshotRequest = 3017,
    SetupScenarioWanted = 3018,
    SetupScenarioHeld = 3019,
    SetupScenarioLoad = 3020,
    SetupScenarioChunk = 3021,
    SetupScenarioProposal = 3022,
    SetupScenarioAnswer = 3023,
    SetupScenarioWantedAlone = 3024,
    SetupBusy = 3025,
    SetupNotBusy = 3026,
    SetupRandomMapReady = 3027,
    SetupRandomMapStart = 3028,
    SetupInStep = 3030,
    SetupWaitForAdmission = 3031,
    SetupLevelsRequest = 3032,
    SetupLevels = 3033,
    SetupHeroInfoRequest = 3034,
    SetupHeroInfoReply = 3035,
    SetupSlotRequest = 3036,
    SetupComputerHero = 3037,
    SetupSlotRefused = 3041,
    SetupClaimsRequest = 3042,
    SetupClaim = 3043,
    SetupGameSeed = 3044,
    SetupAdvancedOptions = 3045,
    SetupRuleFlags = 3046,
};

// Gives every set-up code its payload size and sender rule in the dispatcher's table, and
// installs the handlers that exist.
void InstallSetupMessageHandlers();

// Sends a set-up message to every machine (this one too when `executeLocally`); `flush` sends
// at once.
void SendSetupToAll(int16_t code, const std::vector<uint8_t>& payload, bool executeLocally,
                    bool flush = false);
// Sends a set-up message to the machine at a session slot alone. Sent to this machine's own
// slot, it runs here.
void SendSetupToSessionSlot(int sessionSlot, int16_t code, const std::vector<uint8_t>& payload);
// The session slot a message being handled came from: the transport's sender for a received
// message, this machine's own slot for one posted here.
int SetupMessageSender();
// Whether this machine hosts the set-up's session (a single-player set-up always does).
bool IsSetupHost();
// Refreshes the local session slot from the session; -1 when the machine has none.
int RefreshLocalSessionSlot();
