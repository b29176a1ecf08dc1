// The scenario of the pre-game set-up: the list and its filters, the host's proposal and every
// machine's answer, the agreed choice, the file sent to the machines that lack it, the loading of
// the choice into the set-up, and the snapshot a newly admitted player receives.
//
// A title that comes from another machine names a file only as one safe name in the user's
// scenario folder; a received file is written there atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/setup/scenario_choice_state.h"
#include "interface/interface_types.h"

struct NetMessageHeader;

inline constexpr int32_t ScenarioMissingWindow = 284;
inline constexpr int32_t ScenarioDiffersWindow = 285;
inline constexpr int32_t ScenarioWaitWindow = 286;
inline constexpr int32_t RandomMapWindow = 254;

namespace scenarioctl {
inline constexpr int32_t List = 9016;
inline constexpr int32_t Proceed = 245;
inline constexpr int32_t SizeFilter = 247;
inline constexpr int32_t PlayerFilter = 248;
inline constexpr int32_t Title = 12032;
inline constexpr int32_t Fetch = 243;
inline constexpr int32_t Refuse = 244;
}  // namespace scenarioctl

// The title a random-map proposal carries.
inline constexpr const char* RandomProposalTitle = "Random";

std::vector<uint8_t> WriteScenarioProposal(const ScenarioProposal& p);
// False (out unchanged) when fewer than 124 bytes are given. The title is cut to 99 characters
// and the technology limit kept within 0-5.
bool ReadScenarioProposal(const uint8_t* data, size_t size, ScenarioProposal& out);
std::vector<uint8_t> WriteScenarioChunk(const ScenarioChunkMessage& m);
// False when the payload is short, the count is 0, the index is not below the count or more
// than 472 bytes are said to be valid.
bool ReadScenarioChunk(const uint8_t* data, size_t size, ScenarioChunkMessage& out);
// The chunks a file of `size` bytes is sent in (size / 472 + 1); 0 when it needs more than
// 65,535.
uint32_t ScenarioChunkCount(uint64_t size);

// The scan word of the list for the two filters.
uint16_t ScenarioFilterWord(int32_t sizeFilter, int32_t playerFilter);
// Refills list 9016 from the scenario folders and selects the chosen title's row.
void FillScenarioList();
// The host's choice at entry: the random map, as the list's first row shows.
void ChooseRandomMapAtEntry();
// The host picked list row `row`: the proposal goes to every machine.
void ProposeScenarioRow(int32_t row);
// The page's events that concern the scenario (list, filters, proceed); 1 when handled.
int32_t ScenarioChoicePageEvent(InterfaceEvent* event);
// Windows 284 and 285: fetch the host's file, or leave the game.
int32_t ScenarioQuestionEvent(InterfaceEvent* event);
void FetchChosenScenario();
void RefuseChosenScenario();

void OnScenarioProposed(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioAnswer(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioChosen(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioHave(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioRequestDirect(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioChunk(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnScenarioLoad(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnSnapshotRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnSnapshot(const NetMessageHeader& header, const uint8_t* payload, size_t size);
// The host sends the chosen file to those that asked (and 3020 to all) once every machine taking
// part has answered.
void SendWhenEveryoneAnswered();
// A player left the session: its answers go, and those behind it move up a slot as the
// session's table does.
void ForgetScenarioPlayer(int sessionSlot);
// A departure while the host waits for answers about the chosen file: the host checks again
// rather than wait for the one who left.
void RecheckScenarioAnswers();
// A departure while the host waits for the answers to its proposal: the host counts the answers
// of those still there and goes on when none is missing.
void RecheckProposalAnswers();
// Takes the agreed choice into the set-up: rules, sides, slots and preview.
void LoadChosenScenario();
void InstallScenarioMessageHandlers();
