/*
 * Runs the screen shown while a game loads: a background picture, a caption, a quote and, in
 * multiplayer, a row with a percentage for each human side. ShowLoadingScreen fills the window;
 * SetLoadingProgress then updates and presents it at each step, sends the local percentage and
 * hides the window at 100. Messages about other sides are handled by OnLoadingProgress and
 * OnPlayerLoaded, which write to the same state. Their handlers are installed by
 * ClearLoadProgress, so that call must come before such messages are pumped.
 */
#include "frontend/loading/loading_screen.h"

#include <memory>

#include "frame/settings/command_line.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "frontend/menu/main_menu.h"
#include "frontend/online_links.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/online_poll_link.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"
#include "world/sides/side_records.h"

namespace {

constexpr int32_t LoadingW = LoadingWindowId;
// Picture offset that moves a banner or the players' panel out of view.
constexpr int32_t Away = 4000;
constexpr uint32_t HideDelayMs = 800;
constexpr uint16_t LoadingMultiplayerMode = 1;
constexpr uint16_t GameModeTutorial = 3;
constexpr int32_t BlackoutPicture = 486;
constexpr int32_t ArrowCursor = 1;
constexpr size_t LoadingPayloadSize = 4;

// Held through a pointer so that a reset can replace the whole state. A reference taken from
// GetLoadingScreenState before a reset must not be used after it.
std::unique_ptr<LoadingScreenState>& LoadingHolder() {
    static std::unique_ptr<LoadingScreenState> state = std::make_unique<LoadingScreenState>();
    return state;
}

bool IsMultiplayer() {
    return GetGameMode() == LoadingMultiplayerMode;
}

// A side whose player is a person at a machine of this game: its row is shown.
bool IsHumanSide(int side) {
    return IsSidePresent(side) && !IsComputerSlot(side);
}

int LocalSide() {
    const NetGameHooks& hooks = GetMessagesState().hooks;
    // -1 equals no side in the loops over 0 to 5, so without the hook no row is treated as the
    // local one.
    return hooks.localSide ? hooks.localSide() : -1;
}

std::string PlayerNameOfSide(int side) {
    const NetGameHooks& hooks = GetMessagesState().hooks;
    const int index = hooks.playerIndexOfSide ? hooks.playerIndexOfSide(side) : -1;
    NetSession* session = GetNetSession();
    // The name is empty without a session, without the hook, or when the side has no valid player
    // index.
    if (!session || index < 0 || index >= session->GetNetPlayerCount()) return {};
    return session->GetPlayerEntry(index).name;
}

std::string PercentText(int16_t percent) {
    return FormatText("%d%%", {TextArg(static_cast<int>(percent))});
}

std::string LoadingText(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, index) : nullptr;
    return text ? text : "";
}

// The payload is two 16-bit values: `first` at offset 0 and the side at offset 2. PayloadSide
// reads the side back from there.
void SendLoadingMessage(int16_t code, uint16_t first, int side) {
    uint8_t payload[LoadingPayloadSize];
    tess::bytes::StoreU16(payload, first);
    tess::bytes::StoreU16(payload + 2, static_cast<uint16_t>(side));
    SendNetMessage(0, code, payload, sizeof payload, DispatchNetMessage, true, false, true);
}

// The side a loading message reports for; -1 outside 0-5.
int PayloadSide(const uint8_t* payload, size_t size) {
    if (size < LoadingPayloadSize) return -1;
    // The signed cast brings back a side of -1, which is sent as 0xFFFF, so the range test rejects
    // it; without the cast it would read as 65535.
    const int side = static_cast<int16_t>(tess::bytes::LoadU16(payload + 2));
    return side >= 0 && side < LoadingSideCount ? side : -1;
}

bool CheckLoadingPayload(const uint8_t* payload, size_t size) {
    return PayloadSide(payload, size) >= 0;
}

// The loading code blocks the main loop, which would otherwise put the composed frame on the
// screen: each step shows it at once.
void PresentWholeScreen(Display& d) {
    d.InvalidateScreen();
    d.PresentFrame(1, 1, 1, 0);
    d.ShowPresentedFrame();
}

void ReadQuoteOfTheLoad(LoadingScreenState& s) {
    // These values stand when the file does not load or has no quotes, and the two quote labels
    // are then blank.
    s.quote = -1;
    s.quoteLines = {};
    TextLines file;
    if (!file.Load(FormatText("%sQuotes.txt", {TextArg(GetLanguageFolder())}))) return;
    const int32_t count = CountQuotes(file);
    if (count <= 0) return;
    s.quote = RollDice(1, static_cast<int16_t>(count), -1);
    for (int32_t line = 0; line < 2; ++line)
        ReadQuote(file, s.quote, line, s.quoteLines[static_cast<size_t>(line)], QuoteLineSize);
}

}  // namespace

LoadingScreenState& GetLoadingScreenState() {
    return *LoadingHolder();
}
void ResetLoadingScreenState() {
    LoadingHolder() = std::make_unique<LoadingScreenState>();
}

// Finds the line that begins with the quote's key, searching from the start of the file each time,
// so the order of the quotes does not matter. The result is true as soon as the key is found, even
// when no text follows it, and `out` holds at most max - 1 characters.
bool ReadQuote(TextLines& file, int32_t quote, int32_t line, std::string& out, size_t max) {
    out.clear();
    if (max == 0) return false;
    const std::string key = FormatText("[QUOTE_%03d_%d]", {TextArg(quote), TextArg(line)});
    file.Rewind();
    std::string data;
    while (CfgReadDataLine(file, data)) {
        if (data.compare(0, key.size(), key) != 0) continue;
        if (data.size() > key.size() + 1) out = data.substr(key.size() + 1, max - 1);
        return true;
    }
    return false;
}

int32_t CountQuotes(TextLines& file) {
    std::string text;
    int32_t count = 0;
    while (count < QuoteLimit && ReadQuote(file, count, 0, text, QuoteLineSize)) ++count;
    return count;
}

// Picks one caption for every ten percent, spread over two text groups: 47 gives group 194, index
// 4; 85 gives group 195, index 0; 100 gives group 195, index 2. The caller must keep the
// percentage within 0 to 100.
void LoadingCaptionText(int16_t percent, int32_t& group, int32_t& index) {
    if (percent < 80) {
        group = 194;
        index = percent / 10;
    } else {
        group = 195;
        index = percent / 10 - 8;
    }
}

void ShowLoadingScreen(int kind) {
    LoadingScreenState& s = GetLoadingScreenState();
    // A second call while the screen is up changes nothing, not even the kind.
    if (s.shown) return;
    s.shown = 1;
    s.kind = static_cast<uint8_t>(kind);
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    ReadQuoteOfTheLoad(s);
    if (ui) {
        ui->OpenWindow(LoadingW, 0, 0, 2000, LoadingScreenHandler);
        ui->SetControlText(LoadingW, loadingctl::Caption, 0, LoadingText(194, 0).c_str());
        for (int32_t line = 0; line < 2; ++line) {
            ui->SetLabelAlignment(LoadingW, loadingctl::Quote, line, 1);
            ui->SetControlText(LoadingW, loadingctl::Quote, line,
                               s.quoteLines[static_cast<size_t>(line)].c_str());
        }
        if (IsMultiplayer()) {
            ui->SetControlPictureOffset(LoadingW, loadingctl::PlayersPanel, 0, 0, 0);
            for (int side = 0; side < LoadingSideCount; ++side) {
                const size_t k = static_cast<size_t>(side);
                if (IsHumanSide(side)) {
                    s.loaded[k] = 0;
                    ui->SetControlText(LoadingW, loadingctl::Name, side,
                                       PlayerNameOfSide(side).c_str());
                    // The picture moves 25 for each step of the side's colour, so colour 3 gives
                    // an offset of 75.
                    ui->SetControlPictureOffset(LoadingW, loadingctl::Banner, side,
                                                GetSideColour(side) * 25, 0);
                } else {
                    // Absent and computer sides send no progress of their own; marking them loaded
                    // keeps a check of all sides with IsPlayerLoaded from waiting for them.
                    s.loaded[k] = 1;
                    ui->SetControlText(LoadingW, loadingctl::Name, side, "");
                    ui->SetControlText(LoadingW, loadingctl::Progress, side, "");
                    ui->SetControlPictureOffset(LoadingW, loadingctl::Banner, side, Away, Away);
                }
            }
        } else {
            ui->SetControlPosition(LoadingW, loadingctl::PlayersPanel, 0, 0, 0, -100);
            ui->SetControlPictureOffset(LoadingW, loadingctl::PlayersPanel, 0, Away, Away);
            for (int side = 0; side < LoadingSideCount; ++side) {
                ui->SetControlText(LoadingW, loadingctl::Name, side, "");
                ui->SetControlText(LoadingW, loadingctl::Progress, side, "");
                ui->SetControlPictureOffset(LoadingW, loadingctl::Banner, side, Away, Away);
            }
        }
    }
    if (d) {
        d->SetPictureFile(LoadingBackgroundPicture, "NewLoading0.bmp");
        // Remembered so that a first step of 0 percent, which forms the same name, does not set
        // the picture again.
        s.backgroundFile = "NewLoading0.bmp";
        d->EndScreenUpdate();
        // The blackout is lifted and the frame presented after the update has ended, when the
        // window and its background are complete.
        d->SetBlackout(0);
        PresentWholeScreen(*d);
    }
}

// Carries out one loading step: clamps the percentage, redraws under the display lock, then sends
// messages and pumps incoming ones after the lock is released. The online service is polled even
// when the screen is not shown; the rest is skipped then.
void SetLoadingProgress(int16_t percent) {
    PumpOnlineDuringLoad();
    LoadingScreenState& s = GetLoadingScreenState();
    if (!s.shown) return;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    const bool multiplayer = IsMultiplayer();
    const int local = LocalSide();
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    // The render thread presents the screen's layers meanwhile.
    if (d) d->AcquireDisplayLock();
    if (d) {
        const std::string file =
            FormatText("NewLoading%d.bmp", {TextArg(static_cast<int>(percent))});
        // Without a background the step's caption would be drawn over the last one.
        if (file != s.backgroundFile) {
            d->SetPictureFile(LoadingBackgroundPicture, file.c_str());
            // The remembered name changes only when the new picture loads. If there is none for 37
            // percent, the picture of the last step that had one is set again.
            if (d->EnsurePictureLoaded(LoadingBackgroundPicture)) {
                s.backgroundFile = file;
            } else if (!s.backgroundFile.empty()) {
                d->SetPictureFile(LoadingBackgroundPicture, s.backgroundFile.c_str());
            }
        }
    }
    if (ui) {
        int32_t group = 0, index = 0;
        LoadingCaptionText(percent, group, index);
        ui->SetControlText(LoadingW, loadingctl::Caption, 0, LoadingText(group, index).c_str());
        if (multiplayer) {
            for (int side = 0; side < LoadingSideCount; ++side) {
                if (!IsHumanSide(side)) continue;
                const size_t k = static_cast<size_t>(side);
                // The local percentage is stored here; those of the other sides come from
                // OnLoadingProgress or MarkPlayerLoaded.
                if (side == local) s.progress[k] = percent;
                ui->SetControlText(LoadingW, loadingctl::Progress, side,
                                   PercentText(s.progress[k]).c_str());
            }
        }
        ui->MarkWindowDirty(LoadingW);
    }
    if (d) {
        PresentWholeScreen(*d);
        d->ReleaseDisplayLock();
    }
    if (multiplayer)
        SendLoadingMessage(NetCodeLoadingProgressA, static_cast<uint16_t>(percent), local);
    // Values above 100 were clamped, so they finish the load too. Hiding clears `shown`, so later
    // calls return early and the loaded message goes out once for each time the screen is shown.
    if (percent == 100) {
        SendLoadingMessage(NetCodeLoadingProgressB, 1, local);
        HideLoadingScreen();
    }
    // Takes in the other machines' progress while the loading code holds up the main loop.
    PumpNetMessages(DispatchNetMessage);
    PumpOnlineDuringLoad();
}

void HideLoadingScreen() {
    LoadingScreenState& s = GetLoadingScreenState();
    if (!s.shown) {
        s.kind = 0;
        return;
    }
    // Blocks the caller for 800 ms with the last step still on the screen.
    tess::clock::CurrentClock().SleepMs(HideDelayMs);
    Display* d = GetDisplay();
    if (d) {
        if (GetGameMode() == GameModeTutorial) d->FadeScreen(6, 1);
        d->SetBlackoutPicture(BlackoutPicture);
        d->SetMouseCursor(ArrowCursor);
        // The window is closed between the begin and the end of a screen update, which must stay
        // paired under the same test of `d`.
        d->BeginScreenUpdate();
    }
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(LoadingW);
    if (d) d->EndScreenUpdate();
    s.shown = 0;
    s.kind = 0;
}

void PumpOnlineDuringLoad() {
    PollOnlineService(tess::clock::TimeGetTime());
}

int32_t LoadingScreenHandler(InterfaceEvent* event) {
    // Ticks also pump the network messages, so progress from other machines is taken in between
    // loading steps.
    if (event && event->code == ev::Tick) PumpNetMessages(DispatchNetMessage);
    return 1;
}

// Resets the percentages but not the `loaded` flags; in multiplayer ShowLoadingScreen sets those
// for each side.
void ClearLoadProgress() {
    InstallLoadingMessageHandlers();
    GetLoadingScreenState().progress = {};
}

// Sets both the flag and the percentage, unlike OnPlayerLoaded, which sets only the flag. A side
// outside 0 to 5 is ignored.
void MarkPlayerLoaded(int side) {
    if (side < 0 || side >= LoadingSideCount) return;
    LoadingScreenState& s = GetLoadingScreenState();
    s.loaded[static_cast<size_t>(side)] = 1;
    s.progress[static_cast<size_t>(side)] = 100;
}

uint16_t GetPlayerLoadingPercent(int side) {
    if (side < 0 || side >= LoadingSideCount) return 0;
    const int16_t p = GetLoadingScreenState().progress[static_cast<size_t>(side)];
    // A percentage from a message is stored as received and may be negative; without this test -1
    // would come back as 65535.
    return p < 0 ? 0 : static_cast<uint16_t>(p);
}

bool IsPlayerLoaded(int side) {
    return side >= 0 && side < LoadingSideCount &&
           GetLoadingScreenState().loaded[static_cast<size_t>(side)] != 0;
}

void OnLoadingProgress(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    const int side = PayloadSide(payload, size);
    if (side < 0) return;
    LoadingScreenState& s = GetLoadingScreenState();
    const int16_t percent = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    s.progress[static_cast<size_t>(side)] = percent;
    // The local row is written by SetLoadingProgress, so an echo of it must not redraw the label.
    if (side == LocalSide()) return;
    // A message can arrive while the window is closed; the percentage is kept all the same, and
    // the next SetLoadingProgress shows it if the side is human.
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(LoadingW))
        ui->SetControlText(LoadingW, loadingctl::Progress, side, PercentText(percent).c_str());
}

void OnPlayerLoaded(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    const int side = PayloadSide(payload, size);
    if (side >= 0) GetLoadingScreenState().loaded[static_cast<size_t>(side)] = 1;
}

void InstallLoadingMessageHandlers() {
    // The side at offset 2 must be one the sender runs; otherwise a machine could mark other
    // players as loaded.
    for (const int16_t code : {NetCodeLoadingProgressA, NetCodeLoadingProgressB})
        SetNetCodeAuthority(code, NetAuthority::SideRunner, 2);
    // The check given with each handler makes the same test as the handler itself: at least 4
    // bytes and a side from 0 to 5.
    SetNetCodeHandler(NetCodeLoadingProgressA, OnLoadingProgress, CheckLoadingPayload);
    SetNetCodeHandler(NetCodeLoadingProgressB, OnPlayerLoaded, CheckLoadingPayload);
}
