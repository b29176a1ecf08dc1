// The scenario list, the host's proposal and the answers, the agreed choice, the question windows
// (284, 285) and the snapshot of a newly admitted player.

#include "frontend/setup/scenario_choice.h"

#include <algorithm>
#include <tuple>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/setup/computer_page.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/scenario_choice_files.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "scenario/files/scenario_file.h"
#include "scenario/list/scenario_list.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

// String 287 is both the shown name of the random map and the title of its list row, so
// ProposeScenarioRow recognises that row by comparing texts.
constexpr int32_t ChoiceRandomMapTitle = 287;
constexpr int32_t ChoiceHeroInfoWindow = 296;
constexpr int32_t ChoiceWaitCursor = 5;
// Groups 215 and 217 hold the button texts of the two filters; the filter's current value picks
// the text within its group.
constexpr int32_t SizeFilterTexts = 215;
constexpr int32_t PlayerFilterTexts = 217;

// Null when there is no interface or the set-up window is closed, so one test covers both cases
// before a control of the page is touched.
InterfaceSystem* ChoicePageUi() {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(SetupWindowId) ? ui : nullptr;
}

void CloseWindow(int32_t w) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(w);
}

// A random map is told by this marker title, not by the text of string 287 that the list and the
// page show.
bool IsRandomProposal(const ScenarioProposal& p) {
    return p.title == RandomProposalTitle;
}

ScenarioTransferState& ChoiceTransfer() {
    return GetGameSetupState().transfer;
}

// Every slot starts as holding the file (`has` is 1) and not having replied. A slot that never
// answers therefore cannot count as lacking the file; only `replied` tells whether it was heard.
// Clearing `answersDecided` lets DecideOnAnswers act once for the new proposal.
void ResetAnswers() {
    ScenarioTransferState& t = ChoiceTransfer();
    t.requested.fill(0);
    t.answered.fill(0);
    t.has.fill(1);
    t.replied.fill(0);
    t.answerCount = 0;
    t.answersDecided = 0;
    t.proceedArmed = 0;
}

// Sets only the look of the button. Whether a click on it counts is decided by `proceedArmed`, so
// the two have to be changed together.
void SetProceedEnabled(bool enabled) {
    if (InterfaceSystem* ui = ChoicePageUi()) {
        ui->SetControlState(SetupWindowId, scenarioctl::Proceed, 0,
                            enabled ? state::Normal : state::Disabled);
    }
}

// Opens window 284 or 285 over the page with its two buttons.
void AskAboutScenario(int32_t window) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(window, 100, 150, 33000, ScenarioQuestionEvent);
        ui->SetControlState(window, scenarioctl::Fetch, 0, state::Normal);
        ui->SetControlState(window, scenarioctl::Refuse, 0, state::Normal);
        // The call names no window, so it has to follow OpenWindow, while the question is the top
        // one.
        ui->MakeTopWindowModal();
    }
}

// The payload is the sender's session slot, looked up again at each call, and takes 2 bytes; with
// the extra word it takes 4, the least that OnScenarioAnswer accepts.
std::vector<uint8_t> SlotPayload(int16_t extra = -1, bool withExtra = false) {
    ByteWriter w;
    w.I16(static_cast<int16_t>(RefreshLocalSessionSlot()));
    if (withExtra) w.I16(extra);
    return w.Take();
}

// Takes a random-map proposal or a scenario's choice into the set-up (the choice's first step).
void ChooseRandomMap(const ScenarioProposal& p) {
    GameSetupState& s = GetGameSetupState();
    // TakeChoice has put the marker title here; the page and the search in FillScenarioList need
    // the shown one.
    s.scenarioTitle = GetString(ChoiceRandomMapTitle, nullptr, 0);
    s.scenarioFile.clear();
    s.randomMapChosen = 1;
    s.randomMap = p.randomMap;
    // The copy is taken before the bytes of `setupRules` are cleared below, so `scenarioRules`
    // keeps the values they had. Fixed rules, when set, are then laid over the copy alone.
    s.scenarioRules = s.setupRules;
    if (s.advanced.fixedRules) ApplyFixedRules(s.scenarioRules);
    s.playerCount = SetupSlotCount;
    // -1 stands for "no file"; a random proposal carries the same value as its identifier.
    s.scenarioChecksum = -1;
    if (s.inSync) {
        for (size_t offset : {2, 4, 7, 10, 20, 28}) s.setupRules.SetByte(offset, 0);
        for (size_t offset = 29; offset <= 42; ++offset) s.setupRules.SetByte(offset, 0);
    } else {
        SendSetupToAll(SetupNotBusy, {}, true);
    }
    ShowBlankScenarioPreview();
    // The random map's settings stand over the preview.
    PrepareSetupOptions();
    LoadChosenScenario();
}

// Three ways out: the file cannot be read (window 284), its checksum is not the proposed one
// (window 285), or it matches and its rules are taken. In the first two the player's answer goes
// on through ScenarioQuestionEvent.
void ChooseScenarioFile(const ScenarioProposal& p) {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    CloseWindow(RandomMapWindow);
    s.randomMapChosen = 0;
    s.scenarioFile = ScenarioFileNameOfTitle(p.title);
    ScenarioHeader header;
    if (!ReadScenarioHeaderOfTitle(p.title, header)) {
        // Missing here, or a title that names no plain file: ask, and keep what is here.
        t.saved = p;
        AskAboutScenario(ScenarioMissingWindow);
        return;
    }
    // The header holds the checksum unsigned and the proposal carries it signed, so it is cast
    // before comparing: 0x80000000 in the file matches -2147483648 in the proposal.
    if (static_cast<int32_t>(header.U32(scenario_header::Checksum)) != p.identifier) {
        t.saved = p;
        AskAboutScenario(ScenarioDiffersWindow);
        return;
    }
    TakeScenarioRules(header);
    // A machine that is not in step loads at once and waits for nobody. One that is in step shows
    // the wait window and reports that it holds the file, without loading here.
    if (!s.inSync) {
        LoadChosenScenario();
        return;
    }
    if (Display* d = GetDisplay()) d->SetMouseCursor(ChoiceWaitCursor);
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(ScenarioWaitWindow, 100, 150, 33000, nullptr);
    }
    SendSetupToAll(SetupScenarioHeld, SlotPayload(), true);
}

// The agreed choice, on every machine (3015, and a snapshot taken as one).
void TakeChoice(const ScenarioProposal& p) {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    s.savedTeams.fill(-1);
    // ScenarioChoicePageEvent ignores all input while this is 0, so the host cannot choose another
    // map while this choice is being taken.
    s.pageEnabled = 0;
    s.scenarioMissing = 0;
    CloseWindow(ChoiceHeroInfoWindow);
    // The one field of the computer heroes that the set-up itself never sets: a new choice
    // starts it from zero, as the main menu's reset leaves it.
    for (ComputerHeroSettings& hero : GetComputerHeroSettings()) hero.spare = 0;
    // Cleared before the branch below, since either way may load at once. RunSampleRoad reads the
    // flag after its proposal to learn whether the scenario came in.
    t.loaded = 0;
    t.saved = p;
    s.scenarioTitle = p.title;
    if (IsRandomProposal(p)) {
        ChooseRandomMap(p);
    } else {
        ChooseScenarioFile(p);
    }
}

// Sends the last proposal, `current`, unchanged. The choice is not taken here but in
// OnScenarioChosen, where the message arrives.
void SendChoice() {
    SendSetupToAll(SetupScenarioAgreed, WriteScenarioProposal(ChoiceTransfer().current), true,
                   true);
}

// Once every machine of the session answered the proposal: when all hold the file the choice
// goes out, otherwise the host may go on without those that lack it (245). A machine that left
// took its answer with it, so the answers are counted afresh each time.
void DecideOnAnswers() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    t.answerCount = static_cast<int32_t>(std::count(t.replied.begin(), t.replied.end(), 1));
    // With three players and two replies the count 2 is below 3 and nothing happens. If the third
    // player then leaves, the session count falls to 2 and a recheck decides. The test for zero
    // stops a decision before anyone has replied, and `answersDecided` keeps the choice from going
    // out twice.
    if (t.answersDecided || t.answerCount == 0 || t.answerCount < SetupSessionPlayerCount()) return;
    t.answersDecided = 1;
    if (std::find(t.has.begin(), t.has.end(), 0) != t.has.end()) {
        // Someone lacks the file, so nothing is sent yet: Proceed is armed, and the host's click
        // on it in ScenarioChoicePageEvent sends the choice.
        s.scenarioMissing = 1;
        t.proceedArmed = 1;
        SetProceedEnabled(true);
        return;
    }
    SendChoice();
}

}  // namespace

// --- records -----------------------------------------------------------------------------------

std::vector<uint8_t> WriteScenarioProposal(const ScenarioProposal& p) {
    // The title field is followed by 24 bytes: the technology limit at 2, the list row at 4, the
    // identifier at 8, the game speed at 12 and the five random-map words from 14.
    // ReadScenarioProposal takes them in the same order, so a change to one needs the same change
    // in the other.
    ByteWriter w;
    w.Text(p.title, ScenarioProposalTitleField);
    w.Zeros(2);
    w.I16(std::clamp<int16_t>(p.technologyLimit, 0, MaxTechnologyLimit));
    w.I16(p.listRow);
    w.Zeros(2);
    w.I32(p.identifier);
    w.I16(p.gameSpeed);
    w.I16(p.randomMap.placements);
    w.I16(p.randomMap.structures);
    w.I16(p.randomMap.size);
    w.I16(p.randomMap.resources);
    w.I16(p.randomMap.climate);
    return w.Take();
}

bool ReadScenarioProposal(const uint8_t* data, size_t size, ScenarioProposal& out) {
    ByteReader r(data, size, "scenario proposal");
    // Everything is read into a local proposal and copied to `out` only at the end, so a message
    // that is too short leaves the caller's value as it was.
    ScenarioProposal p;
    p.title = r.Text(ScenarioProposalTitleField, "title");
    // A title that fills the whole field loses its last character, which leaves room for a closing
    // zero when it is written again.
    if (p.title.size() >= ScenarioProposalTitleField)
        p.title.resize(ScenarioProposalTitleField - 1);
    r.Skip(2, "spare");
    p.technologyLimit = std::clamp<int16_t>(r.I16("technology limit"), 0, MaxTechnologyLimit);
    p.listRow = r.I16("list row");
    r.Skip(2, "spare");
    p.identifier = r.I32("identifying word");
    p.gameSpeed = r.I16("game speed");
    // The random-map settings, each within its values (the highest meaning "random").
    p.randomMap.placements = std::clamp<int16_t>(r.I16("placements"), 0, 5);
    p.randomMap.structures = std::clamp<int16_t>(r.I16("structures"), 0, 5);
    p.randomMap.size = std::clamp<int16_t>(r.I16("size"), 0, 4);
    p.randomMap.resources = std::clamp<int16_t>(r.I16("resources"), 0, 3);
    p.randomMap.climate = std::clamp<int16_t>(r.I16("climate"), 0, 10);
    if (!r.Ok()) return false;
    out = p;
    return true;
}

// The message has a fixed size: the data is padded with zeros to the full field, and the number of
// real bytes follows it. Data longer than the field is cut.
std::vector<uint8_t> WriteScenarioChunk(const ScenarioChunkMessage& m) {
    ByteWriter w;
    const size_t valid = std::min(m.data.size(), ScenarioChunkDataSize);
    w.U16(m.count);
    w.U16(m.index);
    w.Bytes(m.data.data(), valid);
    w.Zeros(ScenarioChunkDataSize - valid);
    w.U16(static_cast<uint16_t>(valid));
    w.I16(m.target);
    return w.Take();
}

bool ReadScenarioChunk(const uint8_t* data, size_t size, ScenarioChunkMessage& out) {
    if (size < ScenarioChunkMessageSize) return false;
    ByteReader r(data, size, "message 3021");
    const uint16_t count = r.U16("chunk count");
    const uint16_t index = r.U16("chunk index");
    r.Skip(ScenarioChunkDataSize, "data");
    const uint16_t valid = r.U16("valid bytes");
    const int16_t target = r.I16("target slot");
    // Chunk indexes start at 0, so a count of 3 allows 0 to 2. The limit on `valid` keeps the copy
    // below inside the data field.
    if (!r.Ok() || count == 0 || index >= count || valid > ScenarioChunkDataSize) return false;
    out.count = count;
    out.index = index;
    // The data starts at byte 4, after the two 16-bit words for count and index.
    out.data.assign(data + 4, data + 4 + valid);
    out.target = target;
    return true;
}

// The division rounds down and one is added, so the last chunk is never full. A file one byte
// short of the data size needs 1 chunk, a file of exactly that size needs 2 with the second empty,
// and an empty file still needs 1. The result 0 means the file is too large to send.
uint32_t ScenarioChunkCount(uint64_t size) {
    const uint64_t count = size / ScenarioChunkDataSize + 1;
    return count > MaxScenarioChunks ? 0 : static_cast<uint32_t>(count);
}

// --- the list ----------------------------------------------------------------------------------

uint16_t ScenarioFilterWord(int32_t sizeFilter, int32_t playerFilter) {
    // Size filters 0 to 3 set bits 0 to 3 and player filters 0 to 4 set bits 4 to 8. Size 2 with
    // players 1 adds 0x04 and 0x20. The last state of each button, 4 and 5, sets no bit and so
    // does not narrow the list.
    uint16_t word = scan_word::SortByTitle | scan_word::AddNoneEntry;
    if (sizeFilter >= 0 && sizeFilter <= 3) word |= static_cast<uint16_t>(1u << sizeFilter);
    if (playerFilter >= 0 && playerFilter <= 4)
        word |= static_cast<uint16_t>(0x10u << playerFilter);
    return word;
}

void FillScenarioList() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    ScenarioList& list = GetScenarioList();
    // The scan comes before the test for the page, so the list and its count are renewed even when
    // the window is closed.
    list.Scan(ScenarioFilterWord(t.sizeFilter, t.playerFilter));
    t.listed = list.Count();
    InterfaceSystem* ui = ChoicePageUi();
    if (!ui) return;
    // A guest in a multiplayer set-up sees the list and the filters but cannot use them; only the
    // host, or the player of a single-player game, can.
    const bool locked = !s.isHost && !s.singlePlayer;
    const int32_t listState = locked ? state::Disabled : state::Normal;
    ui->SetListState(SetupWindowId, scenarioctl::List, 0, listState);
    ui->SetControlState(SetupWindowId, scenarioctl::SizeFilter, 0, listState);
    ui->SetControlState(SetupWindowId, scenarioctl::PlayerFilter, 0, listState);
    ui->ClearList(SetupWindowId, scenarioctl::List, 0);
    // The rows show what each map is called; the chosen one is found by its title.
    for (int i = 0; i < list.Count(); ++i) {
        ui->AddListItem(SetupWindowId, scenarioctl::List, 0, list.GetShownTitle(i).c_str());
    }
    // FindTitle answers 0xFFFF when the title is not listed. That becomes -1, no selection, which
    // ChooseListedScenarioAfterFilter looks for after a filter change.
    const uint16_t chosen = list.FindTitle(s.scenarioTitle);
    ui->SetControlValue(SetupWindowId, scenarioctl::List, 0, chosen != 0xFFFF ? chosen : -1);
    ui->ScrollListToSelection(SetupWindowId, scenarioctl::List, 0);
    // The button's pictures lie 32 apart, one for each filter state: state 3 is at offset 96.
    ui->SetControlPictureOffset(SetupWindowId, 21354, 0, t.sizeFilter * 32, 0);
    ui->SetControlPictureOffset(SetupWindowId, 21355, 0, t.playerFilter * 32, 0);
    // The filters also name their state on their buttons.
    for (const auto& [control, group, value] :
         {std::tuple{scenarioctl::SizeFilter, SizeFilterTexts, t.sizeFilter},
          std::tuple{scenarioctl::PlayerFilter, PlayerFilterTexts, t.playerFilter}}) {
        if (const char* text = ui->GetInterfaceText(group, value)) {
            ui->SetButtonText(SetupWindowId, control, 0, text);
        }
    }
}

void ChooseRandomMapAtEntry() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    // Starts the whole transfer state afresh, the filters and any armed Proceed included, so it
    // has to come before the fields set below.
    t = ScenarioTransferState{};
    t.current.title = RandomProposalTitle;
    t.current.randomMap = s.randomMap;
    t.current.technologyLimit = MaxTechnologyLimit;
    t.saved = t.current;
    // The random map needs no file, so it counts as loaded from the start. Nothing is sent to
    // other machines here.
    t.loaded = 1;
    s.scenarioTitle = GetString(ChoiceRandomMapTitle, nullptr, 0);
    s.scenarioFile.clear();
    s.randomMapChosen = 1;
    s.playerCount = SetupSlotCount;
    GiveRandomMapPersonalities();
    ShowBlankScenarioPreview();
    ShowScenarioTitle();
}

// Turns a list row into a proposal for all machines. Until the row has proved usable nothing is
// changed: a machine that is not the host, an empty title or an unreadable header ends the call
// and leaves the earlier proposal standing.
void ProposeScenarioRow(int32_t row) {
    GameSetupState& s = GetGameSetupState();
    if (!IsSetupHost()) return;
    ScenarioList& list = GetScenarioList();
    const std::string title = list.GetTitle(row);
    if (title.empty()) return;
    ScenarioProposal p;
    p.listRow = static_cast<int16_t>(row);
    p.gameSpeed = static_cast<int16_t>(s.gameSpeed);
    if (title == GetString(ChoiceRandomMapTitle, nullptr, 0)) {
        p.title = RandomProposalTitle;
        p.identifier = -1;
        p.technologyLimit = MaxTechnologyLimit;
        p.randomMap = s.randomMap;
    } else {
        ScenarioHeader header;
        if (!ReadScenarioHeaderOfTitle(title, header)) return;
        p.title = title;
        p.identifier = static_cast<int32_t>(header.U32(scenario_header::Checksum));
        // The technology limit lies inside the rules block of the header, so the block is copied
        // out to read that one word.
        GameRulesBlock rules;
        std::copy_n(header.bytes.begin() + scenario_header::Rules, GameRulesBlockSize,
                    rules.bytes.begin());
        p.technologyLimit = rules.Word(rules::TechnologyLimit);
    }
    // Has to happen before the proposal goes out. Otherwise replies to the earlier one would count
    // for this one, and OnScenarioAnswer would drop the new answer of any slot still marked as
    // having replied.
    ResetAnswers();
    ChoiceTransfer().current = p;
    SetProceedEnabled(false);
    SendSetupToAll(SetupScenarioProposal, WriteScenarioProposal(p), true, true);
}

// A filter that leaves the chosen map out of the list chooses the first map it lists (the
// random map when it lists none), so that the details beside the list show a map of the list.
static void ChooseListedScenarioAfterFilter() {
    InterfaceSystem* ui = ChoicePageUi();
    if (!ui || ui->GetControlValue(SetupWindowId, scenarioctl::List, 0) >= 0) return;
    // Row 0 is the random map, so a count above 1 means that at least one scenario is listed.
    const int32_t row = GetScenarioList().Count() > 1 ? 1 : 0;
    ui->SetControlValue(SetupWindowId, scenarioctl::List, 0, row);
    ProposeScenarioRow(row);
}

int32_t ScenarioChoicePageEvent(InterfaceEvent* event) {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    if (!event || !s.pageEnabled || !IsSetupHost()) return 0;
    if (event->code == ev::ListSelect && event->controlId == scenarioctl::List) {
        InterfaceSystem* ui = ChoicePageUi();
        ProposeScenarioRow(ui ? ui->GetControlValue(SetupWindowId, scenarioctl::List, 0)
                              : event->value);
        return 1;
    }
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case scenarioctl::Proceed:
            // A click while Proceed is not armed is used up without effect. Disarming before the
            // send keeps a second click from sending the choice again.
            if (!t.proceedArmed) return 1;
            t.proceedArmed = 0;
            SetProceedEnabled(false);
            SendChoice();
            return 1;
        case scenarioctl::SizeFilter:
            // Steps through states 0 to 4 and back to 0; the player filter below has one state
            // more, 0 to 5.
            t.sizeFilter = (t.sizeFilter + 1) % 5;
            FillScenarioList();
            ChooseListedScenarioAfterFilter();
            return 1;
        case scenarioctl::PlayerFilter:
            t.playerFilter = (t.playerFilter + 1) % 6;
            FillScenarioList();
            ChooseListedScenarioAfterFilter();
            return 1;
        default:
            return 0;
    }
}

// --- proposal, answers and the choice ----------------------------------------------------------

void OnScenarioProposed(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    ScenarioProposal p;
    if (s.awaitingAdmission || !ReadScenarioProposal(payload, size, p)) return;
    if (IsRandomProposal(p)) {
        // The random map's settings are taken with the proposal, before it is agreed. As no file
        // is needed, the answer is 1.
        s.randomMap = p.randomMap;
        SendSetupToAll(SetupScenarioAnswer, SlotPayload(1, true), true);
        return;
    }
    ScenarioHeader header;
    // Holding the file means that the title can be read here and that its checksum is the host's.
    // A file of the same name with other contents is answered with 0, just like a missing one.
    const bool same = ReadScenarioHeaderOfTitle(p.title, header) &&
                      static_cast<int32_t>(header.U32(scenario_header::Checksum)) == p.identifier;
    if (same) std::copy(header.bytes.begin(), header.bytes.end(), ChoiceTransfer().header.begin());
    SendSetupToAll(SetupScenarioAnswer, SlotPayload(same ? 1 : 0, true), true);
    if (same) SendSetupToAll(SetupInStep, SlotPayload(), true);
}

void OnScenarioAnswer(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost() || size < 4) return;
    ScenarioTransferState& t = ChoiceTransfer();
    const int16_t slot = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    const int16_t has = static_cast<int16_t>(tess::bytes::LoadU16(payload + 2));
    // The slot is read as signed, so 0xFFFF becomes -1 and is refused before it can index the
    // arrays. Only a slot's first answer to a proposal counts.
    if (slot < 0 || slot >= TransferSessionSlots || t.replied[slot]) return;
    t.replied[slot] = 1;
    t.has[slot] = has != 0 ? 1 : 0;
    DecideOnAnswers();
}

// For when the number of players may have dropped: the missing reply may have been that of the
// player who left. Once a proposal is decided, further calls do nothing.
void RecheckProposalAnswers() {
    if (IsSetupHost()) DecideOnAnswers();
}

void OnScenarioChosen(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ScenarioProposal p;
    if (GetGameSetupState().awaitingAdmission || !ReadScenarioProposal(payload, size, p)) return;
    TakeChoice(p);
}

// --- windows 284 and 285 -----------------------------------------------------------------------

int32_t ScenarioQuestionEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    if (event->controlId == scenarioctl::Fetch) {
        FetchChosenScenario();
        return 1;
    }
    if (event->controlId == scenarioctl::Refuse) {
        RefuseChosenScenario();
        return 1;
    }
    return 0;
}

void FetchChosenScenario() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    CloseWindow(ScenarioMissingWindow);
    CloseWindow(ScenarioDiffersWindow);
    if (s.inSync) {
        if (InterfaceSystem* ui = GetInterfaceSystem()) {
            ui->OpenWindow(ScenarioWaitWindow, 100, 150, 33000, nullptr);
        }
    }
    // Chunks of an earlier download are dropped before the request goes out, so that they cannot
    // mix with those of the new file.
    t.chunks.clear();
    t.expectedChunks = 0;
    t.downloadPending = 1;
    // The code tells the two cases apart: a machine in step asks along with the session, one still
    // joining asks for itself alone.
    SendSetupToAll(s.inSync ? SetupScenarioWanted : SetupScenarioWantedAlone, SlotPayload(), true);
}

void RefuseChosenScenario() {
    GameSetupState& s = GetGameSetupState();
    CloseWindow(ScenarioMissingWindow);
    CloseWindow(ScenarioDiffersWindow);
    SendSetupChatLine(
        FormatText(GetString(StringPlayerLeft, nullptr, 0), {TextArg(s.localPlayerName)}), 0);
    // This is the same code that a machine holding the file sends. It and the chat line go out
    // before the set-up is left.
    SendSetupToAll(SetupScenarioHeld, SlotPayload(), true);
    LeaveSetupForMainMenu();
}

// --- the snapshot of a newly admitted player ---------------------------------------------------

void OnSnapshotRequest(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost() || size < 2) return;
    const int16_t asker = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    // A slot outside the table, or the host's own, gets no snapshot.
    if (asker < 0 || asker >= TransferSessionSlots || asker == RefreshLocalSessionSlot()) return;
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = ChoiceTransfer();
    // Works on a copy, so the proposal that SendChoice would send stays as it is while the copy
    // takes the set-up's present values.
    ScenarioProposal p = t.current;
    if (!IsRandomProposal(p)) p.title = s.scenarioFile;
    p.technologyLimit = std::min<int16_t>(t.technologyLimit, MaxTechnologyLimit);
    p.identifier = IsRandomProposal(p) ? -1 : s.scenarioChecksum;
    p.gameSpeed = static_cast<int16_t>(s.gameSpeed);
    p.randomMap = s.randomMap;
    t.served[asker] = 1;
    SendSetupToSessionSlot(asker, SetupScenarioCurrent, WriteScenarioProposal(p));
}

void OnSnapshot(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    ScenarioProposal p;
    // Only a joining machine in phase 3 takes a snapshot. The step to phase 4 follows at once, so
    // a second snapshot is ignored.
    if (IsSetupHost() || s.joinPhase != 3 || !ReadScenarioProposal(payload, size, p)) return;
    s.joinPhase = 4;
    // The speed arrives as a signed word and is held to 0 to 4 before it is stored unsigned; -1
    // becomes 0, not 65535.
    s.gameSpeed = static_cast<uint16_t>(std::clamp<int16_t>(p.gameSpeed, 0, 4));
    RefreshAllSlotPanels();
    PrepareSetupPage();
    ApplyGameTypeTeamLock();
    // The machine is in step once the choice is loaded here: a missing file is fetched from the
    // host alone, and the load ends the busy notice the admission raised everywhere.
    TakeChoice(p);
}

// The same handlers are set whatever the machine's role, so those that depend on it, such as
// OnScenarioAnswer and OnSnapshot, test for the host themselves.
void InstallScenarioMessageHandlers() {
    SetNetCodeHandler(SetupScenarioProposal, OnScenarioProposed);
    SetNetCodeHandler(SetupScenarioAnswer, OnScenarioAnswer);
    SetNetCodeHandler(SetupScenarioAgreed, OnScenarioChosen);
    SetNetCodeHandler(SetupScenarioHeld, OnScenarioHave);
    SetNetCodeHandler(SetupScenarioWanted, OnScenarioRequest);
    SetNetCodeHandler(SetupScenarioWantedAlone, OnScenarioRequestDirect);
    SetNetCodeHandler(SetupScenarioChunk, OnScenarioChunk);
    SetNetCodeHandler(SetupScenarioLoad, OnScenarioLoad);
    SetNetCodeHandler(SetupScenarioSnapshotRequest, OnSnapshotRequest);
    SetNetCodeHandler(SetupScenarioCurrent, OnSnapshot);
}
