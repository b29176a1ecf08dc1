// Any bytes as set-up messages arriving from other machines, at a host or at a joined machine:
// records of (sender slot, code near the set-up range, payload length, payload) handed to the
// session's receive path. Whatever arrives, nothing reads outside a payload, the set-up's slot
// table and settings keep their bounds, and scenario chunks never write outside the machine's
// own scenario folder nor hold more than the count they announced.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/frame_state.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"
#include "records/computer_heroes.h"
#include "tests/fuzz_folder.h"

namespace {

struct Machine {
    platform::session::LoopbackNetwork network;
    // Sleeps (leaving the set-up waits) pass at once.
    tess::clock::ManualClock clock{1000};
    MessagesState state;
};

Machine& Setup() {
    static Machine* m = [] {
        auto* machine = new Machine();
        // A received scenario is written into the user folder's "Scenario": a folder of the
        // target's own.
        const std::string folder = fuzzfolder::Make("fuzz_setup_messages");
        GetFrameState().folders.userRoot = folder;
        GetFrameState().folders.installFolder = folder;
        SetCurrentMessagesState(&machine->state);
        machine->state.clock = &machine->clock;
        platform::session::SessionOptions options;
        options.transports = &machine->network;
        CreateNetSession(platform::session::SessionGuid{}, options);
        SetGameMode(1);
        InstallSetupMessageHandlers();
        // Building a battle is not what is fuzzed here: the start message does nothing.
        SetNetCodeHandler(SetupStartGame, nullptr);
        return machine;
    }();
    return *m;
}

void CheckBounds(const GameSetupState& s) {
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (s.slotKind[i] < SlotOpen || s.slotKind[i] > SlotClosed) __builtin_trap();
        if (s.slots[i].name.size() > SetupPlayerNameMax) __builtin_trap();
    }
    if (s.localSetupSlot < -1 || s.localSetupSlot >= SetupSlotCount) __builtin_trap();
    if (s.deferredCount < 0 || s.deferredCount > 6) __builtin_trap();
    for (const std::string& line : s.chat) {
        if (line.size() > SetupChatLineMax) __builtin_trap();
    }
    if (s.busyCount < 0) __builtin_trap();
    // Settings are stored only within their ranges.
    const int16_t type = s.setupRules.Word(rules::GameType);
    const int16_t limit = s.setupRules.Word(rules::TechnologyLimit);
    if (type < 0 || type > GameTypeLast || limit < 0 || limit > TechnologyLimitMax)
        __builtin_trap();
    if (s.gameSpeed > GameSpeedMax) __builtin_trap();
    if (s.randomMap.size < 0 || s.randomMap.size > 4 || s.randomMap.climate < 0 ||
        s.randomMap.climate > 10)
        __builtin_trap();
    if (s.playerCount < 1 || s.playerCount > SetupSlotCount) __builtin_trap();
    // Personality names are kept only as bare ".ai" names.
    for (const ComputerHeroSettings& hero : s.computerHeroes) {
        if (!hero.personalityFile.empty() && !IsSafePersonalityFileName(hero.personalityFile))
            __builtin_trap();
    }
    const ScenarioTransferState& t = s.transfer;
    if (t.expectedChunks > MaxScenarioChunks || t.chunks.size() > t.expectedChunks)
        __builtin_trap();
    for (const auto& [index, bytes] : t.chunks) {
        if (index >= t.expectedChunks || bytes.size() > ScenarioChunkDataSize) __builtin_trap();
    }
    if (t.technologyLimit < 0 || t.technologyLimit > MaxTechnologyLimit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Machine& m = Setup();
    if (size < 1) return 0;
    // The first byte: this machine hosts (bit 0), its join phase (bits 1-2), its session slot
    // (bits 3-5), and bits 6-7 as below.
    auto setup = std::make_unique<GameSetupState>();
    GameSetupState* previous = SetCurrentGameSetupState(setup.get());
    ResetGameSetup();
    setup->isHost = data[0] & 1;
    setup->inSync = setup->isHost;
    setup->setupOpen = 1;
    static const int32_t Phases[] = {0, 10, 3, 2};
    setup->joinPhase = setup->isHost ? -1 : Phases[(data[0] >> 1) & 3];
    setup->localSessionSlot = (data[0] >> 3) & 7;
    setup->localPlayerName = "Fuzz";
    // Bit 6: a hero popup is waiting for its answer; bit 7: this machine holds slot 0, so it
    // answers questions about it.
    setup->computerPage.heroInfoOpen = (data[0] >> 6) & 1;
    if (data[0] & 0x80) {
        setup->localSetupSlot = 0;
        setup->slotKind[0] = SlotHuman;
        setup->slots[0].owner = setup->localSessionSlot;
    }
    // Bit 6 also: a scenario file is awaited; bit 7 also: a scenario file is chosen (else the
    // random map).
    if ((data[0] >> 7) & 1) {
        setup->scenarioTitle = setup->scenarioFile = "FuzzMap";
    } else {
        ChooseRandomMapAtEntry();
    }
    setup->transfer.downloadPending = (data[0] >> 6) & 1;
    NetSession* session = m.state.session.get();
    session->InitNetConnection(nullptr, 1);
    if (setup->isHost) session->OpenNetSession("Fuzz", 6, DispatchNetMessage);

    size_t at = 1;
    while (size - at >= 4) {
        const int sender = data[at] & 7;
        const int16_t code = static_cast<int16_t>(2995 + data[at + 1] % 56);
        const size_t length = tess::bytes::LoadU16(data + at + 2) % 512;
        at += 4;
        const size_t payloadSize = length < size - at ? length : size - at;
        // Exactly the bytes that arrived, so that a read past them is seen.
        std::vector<uint8_t> message(NetHeaderSize + payloadSize);
        NetMessageHeader header;
        header.code = code;
        header.sender = static_cast<uint16_t>(sender);
        WriteNetHeader(message.data(), header);
        std::copy(data + at, data + at + payloadSize, message.data() + NetHeaderSize);
        at += payloadSize;
        NetDelivery delivery;
        delivery.fromNetwork = true;
        delivery.senderSlot = sender;
        m.state.delivery = &delivery;
        session->HandleNetMessage(message.data(), message.size(), DispatchNetMessage);
        m.state.delivery = nullptr;
        CheckBounds(*setup);
    }
    SetCurrentGameSetupState(previous);
    return 0;
}
