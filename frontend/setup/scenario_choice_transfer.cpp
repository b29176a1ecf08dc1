// Sending the chosen scenario to the machines that lack it, and receiving it: the host waits
// until every machine taking part said whether it has the file, then sends it in 472-byte chunks
// to those that asked; a machine keeps the chunks meant for it and writes the whole file into the
// user's scenario folder once every chunk is there.

#include <algorithm>

#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/scenario_choice_files.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "scenario/list/scenario_list.h"

namespace {

// The largest file the host sends: its chunk count must fit the message's 16-bit count.
constexpr uint64_t MaxSentScenarioSize = uint64_t{MaxScenarioChunks} * ScenarioChunkDataSize - 1;
constexpr uint16_t ConnectionIpx = 2;

ScenarioTransferState& Transfer() {
    return GetGameSetupState().transfer;
}

void LogTransfer(const char* what, const std::string& name) {
    if (LogFile* log = GetMultiplayerLog())
        LogPrintf(*log, "Scenario %s: %s\n", name.c_str(), what);
}

bool SessionSlotUsed(int slot) {
    NetSession* session = GetNetSession();
    if (!session || session->IsOffline()) return slot == RefreshLocalSessionSlot();
    return session->GetPlayerIdBySlot(slot) > 0;
}

// The host and every joined player that received the snapshot have said whether they hold the
// file.
bool EveryoneAnswered() {
    const ScenarioTransferState& t = Transfer();
    const int local = RefreshLocalSessionSlot();
    for (int slot = 0; slot < TransferSessionSlots; ++slot) {
        if (!SessionSlotUsed(slot) || (slot != local && !t.served[slot])) continue;
        if (!t.answered[slot]) return false;
    }
    return true;
}

// Sends the chosen file to each of `targets`, chunk by chunk. False when it cannot be sent.
bool SendChunks(const std::vector<int>& targets) {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = Transfer();
    const std::string path = FindScenarioPath(s.scenarioFile, false);
    std::vector<uint8_t> file;
    if (path.empty() || !tess::files::ReadWholeFile(path, file, MaxSentScenarioSize)) {
        LogTransfer("not sent (missing, unreadable or more than 65,535 chunks)", s.scenarioFile);
        return false;
    }
    const uint32_t count = ScenarioChunkCount(file.size());
    t.sending = 1;
    const uint32_t pause = s.connectionKind == ConnectionIpx ? 5 : 20;
    for (uint32_t index = 0; index < count; ++index) {
        const size_t start = static_cast<size_t>(index) * ScenarioChunkDataSize;
        const size_t end = std::min(file.size(), start + ScenarioChunkDataSize);
        ScenarioChunkMessage m;
        m.count = static_cast<uint16_t>(count);
        m.index = static_cast<uint16_t>(index);
        m.data.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                      file.begin() + static_cast<std::ptrdiff_t>(end));
        for (int target : targets) {
            m.target = static_cast<int16_t>(target);
            SendSetupToSessionSlot(target, SetupScenarioChunk, WriteScenarioChunk(m));
            // Messages that arrive meanwhile are handled here, while `sending` is set.
            PumpNetMessages(DispatchNetMessage);
            NetSleep(pause);
        }
    }
    t.sending = 0;
    return true;
}

// Sends the file to `targets`, then to every machine that asked for it alone while it was
// being sent (each once, in slot order). False when the first sending failed.
bool SendScenarioFile(const std::vector<int>& targets) {
    ScenarioTransferState& t = Transfer();
    const bool sent = SendChunks(targets);
    for (int slot = 0; slot < TransferSessionSlots; ++slot) {
        if (!t.directQueued[slot]) continue;
        t.directQueued[slot] = 0;
        SendChunks({slot});
        // A request queued while this one was sent may name an earlier slot.
        slot = -1;
    }
    return sent;
}

void NoteAnswer(const uint8_t* payload, size_t size, bool wantsFile) {
    if (!IsSetupHost() || size < 2) return;
    ScenarioTransferState& t = Transfer();
    const int16_t slot = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    if (slot < 0 || slot >= TransferSessionSlots) return;
    t.answered[slot] = 1;
    if (wantsFile) t.requested[slot] = 1;
    SendWhenEveryoneAnswered();
}

}  // namespace

void SendWhenEveryoneAnswered() {
    ScenarioTransferState& t = Transfer();
    if (!IsSetupHost() || t.sending || !EveryoneAnswered()) return;
    std::vector<int> targets;
    for (int i = 0; i < TransferSessionSlots; ++i) {
        if (t.requested[i] && i != RefreshLocalSessionSlot()) targets.push_back(i);
        t.requested[i] = 0;
    }
    if (!targets.empty()) SendScenarioFile(targets);
    SendSetupToAll(SetupScenarioLoad, {}, true, true);
}

void ForgetScenarioPlayer(int sessionSlot) {
    ScenarioTransferState& t = Transfer();
    if (sessionSlot < 0 || sessionSlot >= TransferSessionSlots) return;
    // The session's table closes up behind a player who left: so do the answers.
    for (auto* table : {&t.requested, &t.answered, &t.served, &t.replied, &t.directQueued}) {
        std::copy(table->begin() + sessionSlot + 1, table->end(), table->begin() + sessionSlot);
        table->back() = 0;
    }
    std::copy(t.has.begin() + sessionSlot + 1, t.has.end(), t.has.begin() + sessionSlot);
    t.has.back() = 1;
}

void RecheckScenarioAnswers() {
    RecheckProposalAnswers();
    const ScenarioTransferState& t = Transfer();
    const int local = RefreshLocalSessionSlot();
    // Only while the host itself waits for the others' answers about the chosen file.
    if (t.loaded || local < 0 || local >= TransferSessionSlots || !t.answered[local]) return;
    SendWhenEveryoneAnswered();
}

namespace {

// Writes the received chunks as "<title>.SCN" into the user's scenario folder.
bool WriteReceivedScenario() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = Transfer();
    const std::string& name = s.scenarioTitle;
    if (!tess::files::IsSafeFileName(name) || !IsSafeScenarioName(name)) {
        LogTransfer("refused: the title is no plain file name", name);
        return false;
    }
    std::vector<uint8_t> file;
    for (const auto& [index, data] : t.chunks) file.insert(file.end(), data.begin(), data.end());
    const std::string folder = GetScenarioFolder(1);
    tess::files::CreateFolders(folder);
    const std::string path = folder + "\\" + name + ".SCN";
    if (!tess::files::WriteFileAtomically(path, file.data(), file.size())) {
        LogTransfer("could not be written", name);
        return false;
    }
    s.scenarioFile = name;
    LogTransfer("received", name);
    return true;
}

}  // namespace

std::string ScenarioFileNameOfTitle(const std::string& title) {
    if (!tess::files::IsSafeFileName(title)) return {};
    const ScenarioList& list = GetScenarioList();
    const uint16_t row = list.FindTitle(title);
    std::string name = title;
    if (row != 0xFFFF && row < list.Entries().size()) {
        name = GetFileNameFromPath(list.Entries()[row].name);
    }
    return IsSafeScenarioName(name) ? name : std::string();
}

bool ReadScenarioHeaderOfTitle(const std::string& title, ScenarioHeader& out) {
    const std::string name = ScenarioFileNameOfTitle(title);
    std::string reason;
    return !name.empty() && ReadScenarioHeaderByName(name, out, reason);
}

int SetupSessionPlayerCount() {
    NetSession* session = GetNetSession();
    if (!session || session->IsOffline()) return 1;
    return std::max(1, session->GetNetPlayerCount());
}

void LeaveSetupAfterFileFailure() {
    ScenarioTransferState& t = Transfer();
    t.chunks.clear();
    t.expectedChunks = 0;
    t.downloadPending = 0;
    LeaveSetupWithNotice(ConnectionLostWindow);
}

void LeaveSetupForMainMenu() {
    ScenarioTransferState& t = Transfer();
    t.chunks.clear();
    t.expectedChunks = 0;
    t.downloadPending = 0;
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
    CloseSlotPanels();
    CloseGameSetup();
    EnterMainMenu();
}

void OnScenarioHave(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    NoteAnswer(payload, size, false);
}

void OnScenarioRequest(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    NoteAnswer(payload, size, true);
}

void OnScenarioRequestDirect(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost() || size < 2) return;
    const int16_t slot = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    if (slot < 0 || slot >= TransferSessionSlots || slot == RefreshLocalSessionSlot()) return;
    ScenarioTransferState& t = Transfer();
    // The host is in the middle of sending (this arrived through its pumping): served after.
    if (t.sending) {
        t.directQueued[slot] = 1;
        return;
    }
    SendScenarioFile({slot});
}

void OnScenarioChunk(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = Transfer();
    ScenarioChunkMessage m;
    if (IsSetupHost() || s.awaitingAdmission || !ReadScenarioChunk(payload, size, m)) return;
    // Only the file this machine asked for, and only the chunks meant for it.
    if (!t.downloadPending || m.target != RefreshLocalSessionSlot()) return;
    if (t.expectedChunks == 0) t.expectedChunks = m.count;
    if (m.count != t.expectedChunks || t.chunks.count(m.index) != 0) return;
    t.chunks.emplace(m.index, std::move(m.data));
    if (t.chunks.size() < t.expectedChunks) return;
    if (!WriteReceivedScenario()) {
        LeaveSetupAfterFileFailure();
        return;
    }
    t.chunks.clear();
    t.expectedChunks = 0;
    t.downloadPending = 0;
    FillScenarioList();
    RefreshAllSlotPanels();
    LoadChosenScenario();
}

void OnScenarioLoad(const NetMessageHeader&, const uint8_t*, size_t) {
    LoadChosenScenario();
}
