// Taking the agreed scenario (or the random map) into the set-up: its header, rules, sides,
// computer heroes and preview, the slots it offers, and the machine's step into the agreement.

#include <algorithm>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/computer_page.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/scenario_choice_files.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "scenario/files/scenario_setup_readers.h"
#include "scenario/list/scenario_list.h"
#include "world/sides/side_records.h"

namespace {

constexpr int32_t PreviewPicture = 430;
// Shown for a scenario that keeps its map hidden (no preview in the file).
constexpr const char* HiddenMapPicture = "HiddenMapStrat.bmp";
constexpr int32_t BusyWindow = 287;
constexpr int32_t LoadHeroInfoWindow = 296;
constexpr int32_t LoadArrowCursor = 1;
constexpr int32_t StringJoinedGame = 226;
constexpr int32_t FixedComputerLevel = 6;
constexpr int32_t PreviewX = 28, PreviewY = 18, PreviewArea = 130;

ScenarioTransferState& LoadTransfer() {
    return GetGameSetupState().transfer;
}

// Writes 128 x 128 pixels (or black without them) into the preview picture and redraws it. The
// picture is the catalogue's blank one again first: a hidden map may have given it a file.
void ShowPreview(const std::array<uint16_t, ScenarioPreviewPixels>* pixels) {
    Display* d = GetDisplay();
    if (d == nullptr) return;
    d->SetPictureFile(PreviewPicture, "");
    if (!d->EnsurePictureLoaded(PreviewPicture)) return;
    // The render thread draws the picture: its pixels change under the display lock.
    d->AcquireDisplayLock();
    tess::display::Surface* surface = d->GetPictureSurface(PreviewPicture);
    int32_t pitch = 0;
    uint8_t* bits = d->LockPicture(PreviewPicture, nullptr, &pitch);
    if (bits == nullptr) {
        d->ReleaseDisplayLock();
        return;
    }
    const int32_t width = surface ? std::min(surface->Width(), ScenarioPreviewSide) : 0;
    const int32_t height = surface ? std::min(surface->Height(), ScenarioPreviewSide) : 0;
    for (int32_t row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(row) * pitch);
        for (int32_t col = 0; col < width; ++col) {
            line[col] =
                pixels ? (*pixels)[static_cast<size_t>(row) * ScenarioPreviewSide + col] : 0;
        }
    }
    d->UnlockPicture(PreviewPicture);
    d->ReleaseDisplayLock();
    d->InvalidateScreenRect(PreviewX, PreviewY, PreviewArea, PreviewArea);
}

void ClearSlot(int slot, int32_t kind) {
    GameSetupState& s = GetGameSetupState();
    const int32_t colour = s.slots[slot].colour;
    s.slots[slot] = SetupSlot{};
    s.slots[slot].colour = colour;
    s.slotKind[slot] = kind;
}

// The fixed line-up: the local player in slot 0, computers of level 6 in slots 1-3 (and the
// scenario's others), slots 4 and 5 closed for a random map.
void FixedLineUp(int count, bool random) {
    GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (i == 0) {
            ClearSlot(0, SlotHuman);
            s.slots[0].name = s.localPlayerName.substr(0, SetupPlayerNameMax);
            s.slots[0].owner = RefreshLocalSessionSlot();
            s.localSetupSlot = 0;
        } else if (i < count && (!random || i <= 3)) {
            ClearSlot(i, SlotComputer);
            s.computerLevel[i] = FixedComputerLevel;
        } else {
            ClearSlot(i, SlotClosed);
        }
    }
}

void PrepareRandomMapSlots() {
    GameSetupState& s = GetGameSetupState();
    if (!s.inSync) {
        // A machine that just joined shows the host's slots as they came.
        CloseSlotPanels();
        BuildSlotPanels(SetupSlotCount);
        return;
    }
    for (int i = 0; i < SetupSlotCount; ++i) {
        s.computerLevel[i] = 2;
        s.proposedLevel[i] = 2;
    }
    // As a scenario's file gives its computer heroes, the random map gives the content's.
    GiveRandomMapPersonalities();
    if (s.advanced.fixedRules) {
        FixedLineUp(SetupSlotCount, true);
        RefreshAllSlotPanels();
        return;
    }
    for (int i = 0; i < SetupSlotCount; ++i) ClearSlot(i, SlotOpen);
    CloseSlotPanels();
    BuildSlotPanels(SetupSlotCount);
}

// The slots as the scenario's sides offer them: race, colour, team, option and the locks; a
// side only the computer plays becomes a computer slot, sides beyond the player count close.
void FillSlotsFromSides(const std::array<SideRecord, SideRecordCount>& sides) {
    GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        const SideRecord& side = sides[static_cast<size_t>(i)];
        SetupSlot slot;
        slot.race = side.race <= 11 ? side.race : RandomRace;
        slot.colour = side.colour;
        slot.team = side.team;
        slot.option = std::clamp<int32_t>(side.startingLevel, 0, 4);
        slot.raceLocked = side.editorA;
        slot.teamLocked = side.editorB;
        slot.optionLocked = side.editorC;
        slot.levelLocked = side.editorD;
        slot.humanSide = side.editorE;
        slot.computerOnly = side.editorF;
        s.slots[i] = slot;
        if (i >= s.playerCount) {
            s.slotKind[i] = SlotClosed;
        } else {
            s.slotKind[i] = slot.computerOnly ? SlotComputer : SlotOpen;
        }
    }
}

// Reads the chosen file into the set-up; false when it does not open.
bool LoadScenarioFile() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = LoadTransfer();
    std::vector<uint8_t> plain;
    std::string reason;
    ScenarioHeader header;
    if (s.scenarioFile.empty() || !ReadScenarioSetupBytes(s.scenarioFile, plain, reason) ||
        !ReadScenarioHeaderFromBytes(plain, header, reason)) {
        return false;
    }
    t.technologyLimit = std::clamp<int16_t>(t.saved.technologyLimit, 0, MaxTechnologyLimit);
    std::copy(header.bytes.begin(), header.bytes.end(), t.header.begin());
    s.scenarioChecksum = static_cast<int32_t>(header.U32(scenario_header::Checksum));
    TakeScenarioRules(header);
    if (s.inSync && !s.advanced.fixedRules) {
        std::copy_n(header.bytes.begin() + scenario_header::Rules, GameRulesBlockSize,
                    s.setupRules.bytes.begin());
        if (s.singlePlayer) s.setupRules.SetByte(6, 0);
    }
    s.playerCount = std::clamp(header.PlayerCount(), 1, SetupSlotCount);

    std::array<SideRecord, SideRecordCount> sides{};
    std::array<uint8_t, SetupSideRecordsSize> sideBytes{};
    if (ReadScenarioSideRecords(plain, sideBytes)) {
        tess::bytes::ByteReader r(sideBytes.data(), sideBytes.size(), "scenario sides");
        for (SideRecord& side : sides) side.Read(r);
    }
    for (int i = 0; i < SetupSlotCount; ++i) {
        SideRecord& side = sides[static_cast<size_t>(i)];
        if (side.aiLevel > 0) side.aiLevel = 2;
        s.proposedLevel[i] = static_cast<int16_t>(side.aiLevel);
        if (s.inSync) s.computerLevel[i] = side.aiLevel;
    }
    std::array<uint8_t, SetupSlotRecordsSize> heroBytes{};
    ReadScenarioAISettings(plain, heroBytes);
    tess::bytes::ByteReader heroes(heroBytes.data(), heroBytes.size(), "computer heroes");
    for (ComputerHeroSettings& hero : GetComputerHeroSettings()) {
        ReadComputerHeroSettings(heroes, hero);
    }
    std::array<uint16_t, ScenarioPreviewPixels> preview{};
    const bool shown =
        header.bytes[scenario_header::PreviewFlag] != 0 && ReadScenarioPreview(plain, preview);
    ShowScenarioPreview(shown ? &preview : nullptr);

    if (!s.advanced.fixedRules) s.localSetupSlot = -1;
    CloseSlotPanels();
    if (s.inSync) {
        if (s.advanced.fixedRules) {
            FixedLineUp(s.playerCount, false);
        } else {
            FillSlotsFromSides(sides);
        }
        BuildSlotPanels(s.playerCount);
        RefreshAllSlotPanels();
    } else {
        BuildSlotPanels(s.playerCount);
        SendSetupToAll(SetupNotBusy, {}, true);
    }
    return true;
}

}  // namespace

void ShowScenarioTitle() {
    GameSetupState& s = GetGameSetupState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    const ScenarioList& list = GetScenarioList();
    const uint16_t row = list.FindTitle(s.scenarioTitle);
    if (GetGameMode() == 1) {
        std::string title = row != 0xFFFF ? list.GetShownTitle(row) : s.scenarioTitle;
        if (!s.randomMapChosen) {
            ScenarioHeader header;
            std::copy(LoadTransfer().header.begin(), LoadTransfer().header.end(),
                      header.bytes.begin());
            title += "  (" + std::to_string(header.Width()) + " x " +
                     std::to_string(header.Height()) + ")";
        }
        ui->SetControlText(SetupWindowId, scenarioctl::Title, 0, title.c_str());
    }
    ui->SetControlValue(SetupWindowId, scenarioctl::List, 0, row != 0xFFFF ? row : -1);
}

void TakeScenarioRules(const ScenarioHeader& header) {
    GameSetupState& s = GetGameSetupState();
    std::copy_n(header.bytes.begin() + scenario_header::Rules, GameRulesBlockSize,
                s.scenarioRules.bytes.begin());
    if (s.advanced.fixedRules) ApplyFixedRules(s.scenarioRules);
}

void ShowBlankScenarioPreview() {
    ShowPreview(nullptr);
}

void ShowScenarioPreview(const std::array<uint16_t, ScenarioPreviewPixels>* pixels) {
    if (pixels != nullptr) {
        ShowPreview(pixels);
        return;
    }
    Display* d = GetDisplay();
    if (d == nullptr) return;
    d->SetPictureFile(PreviewPicture, HiddenMapPicture);
    d->InvalidateScreenRect(PreviewX, PreviewY, PreviewArea, PreviewArea);
}

void ForgetScenarioPreview() {
    if (Display* d = GetDisplay()) d->SetPictureFile(PreviewPicture, "");
}

void LoadChosenScenario() {
    GameSetupState& s = GetGameSetupState();
    ScenarioTransferState& t = LoadTransfer();
    if (s.awaitingAdmission || t.downloadPending || t.loaded || !s.setupOpen) return;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        for (int32_t w : {ScenarioWaitWindow, JoiningWindow, BusyWindow, LoadHeroInfoWindow}) {
            ui->CloseWindow(w);
        }
    }
    if (Display* d = GetDisplay()) d->SetMouseCursor(LoadArrowCursor);
    t.loaded = 1;
    if (s.randomMapChosen) {
        PrepareRandomMapSlots();
    } else if (!LoadScenarioFile()) {
        LeaveSetupAfterFileFailure();
        return;
    }
    // Who answered stays known: a player that joins later and asks for the file is served
    // without a new round of answers.
    t.answerCount = 0;
    s.scenarioMissing = 0;
    if (!(s.singlePlayer && s.busyCount > 0)) s.pageEnabled = 1;
    if (IsSetupHost()) UpdateStartButton();
    ShowTechnologyLabel();
    ApplyGameTypeTeamLock();
    RefreshSetupOptions();
    ShowScenarioTitle();
    if (!s.inSync) {
        s.inSync = 1;
        if (InterfaceSystem* ui = GetInterfaceSystem(); ui && !s.singlePlayer) {
            ui->SetEditFocus(SetupWindowId, slotctl::ChatEntry, 0, 1);
        }
        SendSetupChatLine(
            FormatText(GetString(StringJoinedGame, nullptr, 0), {TextArg(s.localPlayerName)}), 0);
    }
    tess::bytes::ByteWriter w;
    w.I16(static_cast<int16_t>(RefreshLocalSessionSlot()));
    SendSetupToAll(SetupInStep, w.Take(), true);
    // Players who joined while the map was being agreed waited for the page: it is free again.
    if (IsSetupHost()) AdmitPendingJoins();
}
