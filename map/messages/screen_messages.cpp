// The main screen message, the six message lines and the chat line with its message 290.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/text/text_draw.h"
#include "map/messages/map_overlays.h"
#include "map/messages/overlay_buffer.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/objects/object_map_links.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

// Shows the main message and the six lines over the battle view and runs the chat, with its state
// in the battle's MapOverlays. Text and showing are set separately; DrawMainMessage then draws the
// shown boxes each frame, saving the pixels beneath, and RestoreUnderMessages must run before the
// next drawing, or the old box would be saved as background. Hiding leaves the box to that restore
// and starts clearing frames that MessagesNeedRedraw counts down. A typed chat line uses the main
// message as its prompt; a received one, once its payload and recipient flag are checked, appears
// in the sender's line.
constexpr size_t ChatSenderOffset = 80;
// The text fills bytes 0..79, the sender's side 80..81 and the seven recipient flags 82..88 of the
// 90-byte payload.
constexpr size_t ChatRecipientsOffset = 82;
constexpr int ChatLineSeconds = 5;
constexpr int PlayerSides = 6;

// The chat accepts the printable ASCII range and these letters of the game's code page.
constexpr uint8_t ChatLetters[] = {252, 233, 226, 228, 224, 231, 234, 235, 232, 239,
                                   238, 196, 244, 246, 251, 249, 214, 220, 241, 223};

MapOverlays* Overlays() {
    return GetMapOverlays();
}

// Cuts at 79 characters and writes the terminator itself, since the source may be longer; null
// counts as empty text.
void CopyText(char (&out)[MessageTextSize], const char* text) {
    if (text == nullptr) text = "";
    const size_t n = strnlen(text, MessageTextSize - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Turns seconds into steps: 5 gives 90. The limit is applied before the multiplication so that a
// huge duration cannot overflow, and a negative one becomes -1, which does not run out.
int32_t Countdown(int32_t duration) {
    if (duration < 0) return -1;
    return std::min(duration, INT32_MAX / MessageFramesPerSecond) * MessageFramesPerSecond;
}

int ScreenWidth(const MapView& view) {
    const Display* display = GetDisplay();
    return display != nullptr ? display->GetScreenWidth() : view.screenWidth;
}

// Saves the pixels under a box (screen pixels), as much of it as lies inside the view.
void SaveUnder(const MapView& view, OverlayBuffer& buffer, int x, int y, SavedBox& saved) {
    // Screen coordinates become view coordinates and are clipped. With the view at x 30, a box at
    // x 20 starts at 0 and, if the view is wide enough, keeps 470 columns.
    const int left = std::max(x - view.viewX, 0), top = std::max(y - view.viewY, 0);
    const int right = std::min(x - view.viewX + MessageBoxWidth, buffer.Width());
    const int bottom = std::min(y - view.viewY + MessageBoxHeight, buffer.Height());
    saved.x = left;
    saved.y = top;
    saved.width = std::max(right - left, 0);
    saved.height = std::max(bottom - top, 0);
    for (int row = 0; row < saved.height; ++row)
        for (int col = 0; col < saved.width; ++col)
            saved.pixels[row * saved.width + col] = buffer.At(left + col, top + row);
}

void PutBack(OverlayBuffer& buffer, const SavedBox& saved) {
    for (int row = 0; row < saved.height; ++row)
        for (int col = 0; col < saved.width; ++col)
            buffer.At(saved.x + col, saved.y + row) = saved.pixels[row * saved.width + col];
}

// The box picture of a placement in a colour, and its text (screen pixels), clipped to the view.
void DrawBox(const MapView& view, int placement, int colour, int x, int y, const char* text) {
    if (AnimationManager* manager = GetAnimationManager()) {
        const uint16_t slot = manager->GetAnimationSlot(
            AnimationCategoryEffect, static_cast<int16_t>(MessageBoxAnimation + placement));
        if (slot != NoAnimationSlotFound && manager->Record(slot) != nullptr) {
            manager->DrawAnimationFrame(slot, 0, colour, 0, 0, x, y, view.viewX, view.viewY,
                                        view.viewWidth, view.viewHeight, -1, -1, -1);
        }
    }
    Display* display = GetDisplay();
    if (display == nullptr || text[0] == '\0') return;
    display->SetClipRect(view.viewX, view.viewY, view.viewWidth, view.viewHeight);
    // Both centred cases meet the middle of the screen: at width 800 placement 0 lies at x 160 and
    // 160 + 240 = 400, placement 2 lies at 240 and 240 + 160 = 400.
    if (placement == 0) {
        display->DrawTextCentered(MessageFont, x + 240, y + 5, text);
    } else if (placement == 2) {
        display->DrawTextCentered(MessageFont, x + 160, y + 5, text);
    } else {
        display->DrawTextLeft(MessageFont, x + 30, y + 5, text);
    }
    display->SetClipRect(0, 0, 0, 0);
}

// One frame of a shown message: saved under, drawn, counted down (hidden at the end).
void DrawOne(const MapView& view, ScreenMessage& m, int placement, int colour, int x, int y,
             int line) {
    {
        // The inner block ends before DrawBox, so the buffer's destructor has released any picture
        // lock by the time the display draws.
        OverlayBuffer buffer(view);
        if (!buffer.Ready()) return;
        SaveUnder(view, buffer, x, y, m.saved);
    }
    DrawBox(view, placement, colour, x, y, m.text);
    m.drawn = 1;
    if (m.countdown < 0) return;
    const int64_t elapsed = tess::clock::TimeDiff(tess::clock::TimeGetTime(), m.shownAtMs);
    // Compares without dividing, in 64 bits: 90 steps end at 5000 ms, as 5000 x 18 = 90 x 1000. A
    // duration of 0 is drawn once and hidden in the same call.
    if (elapsed * MessageFramesPerSecond >= int64_t{m.countdown} * 1000) HideScreenMessage(line);
}

int SideColour(int side) {
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr ? record->colour : -1;
}

// Gives an empty name when the hook, the session or a valid player index is lacking. The name is
// read up to its field size at most, so it needs no terminator.
std::string PlayerName(int side) {
    const NetGameHooks& hooks = GetMessagesState().hooks;
    const int index = hooks.playerIndexOfSide ? hooks.playerIndexOfSide(side) : -1;
    NetSession* session = GetNetSession();
    if (session == nullptr || index < 0 || index >= session->GetNetPlayerCount()) return {};
    const char* name = session->GetPlayerEntry(index).name;
    return std::string(name, strnlen(name, NetPlayerNameSize));
}

bool IsChatLetter(int32_t key) {
    if (key >= 32 && key <= 126) return true;
    return std::find(std::begin(ChatLetters), std::end(ChatLetters), key) != std::end(ChatLetters);
}

bool SideInactive(int side) {
    return !IsSidePresent(side) || IsSideOut(side);
}

// Message 290 names its sender's side: only the machine that plays that side (0..5) may send it.
bool ChatSenderCheck(int senderSlot, int, const uint8_t* payload, size_t size) {
    if (size < ChatPayloadSize) return false;
    // Read as signed, so 0xFFFF becomes -1 and fails the range test.
    const int side = static_cast<int16_t>(tess::bytes::LoadU16(payload + ChatSenderOffset));
    if (side < 0 || side >= PlayerSides) return false;
    const NetGameHooks& hooks = GetMessagesState().hooks;
    return senderSlot >= 0 && hooks.playerIndexOfSide != nullptr &&
           hooks.playerIndexOfSide(side) == senderSlot;
}

bool ChatPayloadCheck(const uint8_t* payload, size_t size) {
    if (size < ChatPayloadSize) return false;
    const int side = static_cast<int16_t>(tess::bytes::LoadU16(payload + ChatSenderOffset));
    return side >= 0 && side < PlayerSides;
}

void OnChatLine(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ReceiveChatLine(payload, size);
}

}  // namespace

void ShowScreenMessage(int32_t placement, int32_t duration, int32_t colour, int32_t line) {
    MapOverlays* o = Overlays();
    if (o == nullptr) return;
    if (line >= 0 && line < MessageLineCount) {
        // A line ignores placement and colour: its place comes from lineX and lineY, its colour
        // from the side of the same number.
        o->lines[line].shown = 1;
        o->lines[line].countdown = Countdown(duration);
        o->lines[line].shownAtMs = tess::clock::TimeGetTime();
        return;
    }
    if (placement < 0 || placement > 3) return;
    o->main.shown = 1;
    o->main.countdown = Countdown(duration);
    o->main.shownAtMs = tess::clock::TimeGetTime();
    o->placement = placement;
    if (colour != -2) o->colourValue = static_cast<int16_t>(colour);
}

void SetScreenMessageText(const char* text, int32_t line) {
    MapOverlays* o = Overlays();
    if (o == nullptr) return;
    CopyText(line >= 0 && line < MessageLineCount ? o->lines[line].text : o->main.text, text);
}

void ShowMessageLineText(int textId, int placement, int seconds) {
    char buffer[MessageTextSize] = {};
    // SetScreenMessageText copies the text, so the local buffer may go out of scope; line -1
    // selects the main message in both calls.
    SetScreenMessageText(GetString(textId, buffer, static_cast<int16_t>(sizeof buffer)), -1);
    ShowScreenMessage(placement, seconds, -1, -1);
}

void HideScreenMessage(int32_t line) {
    MapOverlays* o = Overlays();
    if (o == nullptr) return;
    ScreenMessage& m = line >= 0 && line < MessageLineCount ? o->lines[line] : o->main;
    m.shown = 0;
    m.clearFrames = MessageClearFrames;
}

bool MessagesNeedRedraw() {
    MapOverlays* o = Overlays();
    if (o == nullptr) return false;
    bool any = false;
    // Every message is stepped, without stopping at the first hit, or the clearing of the others
    // would stall. A hidden message with 4 clear frames answers true four times, then false.
    const auto step = [&any](ScreenMessage& m) {
        if (m.clearFrames > 0) {
            --m.clearFrames;
            any = true;
        }
        any = any || m.shown != 0;
    };
    step(o->main);
    for (ScreenMessage& m : o->lines) step(m);
    return any;
}

bool MessagesShown() {
    const MapOverlays* o = Overlays();
    if (o == nullptr) return false;
    // Asks for drawn and not for shown: a message that ran out in this frame is already hidden
    // while its box is still on the picture.
    if (o->main.drawn != 0) return true;
    for (const ScreenMessage& m : o->lines)
        if (m.drawn != 0) return true;
    return false;
}

void DrawMainMessage() {
    MapOverlays* o = Overlays();
    const MapView* view = GetMapView();
    if (o == nullptr || view == nullptr) return;
    if (o->main.shown != 0 && o->placement >= 0 && o->placement <= 3) {
        int x = 0, y = 0;
        GetMessageBoxPosition(o->placement, ScreenWidth(*view), x, y);
        o->placementDrawn = o->placement;
        DrawOne(*view, o->main, o->placement, o->colourValue, x, y, -1);
    }
    for (int i = 0; i < MessageLineCount; ++i) {
        if (o->lines[i].shown == 0) continue;
        DrawOne(*view, o->lines[i], 1, SideColour(i), o->lineX[i], o->lineY[i], i);
    }
}

void RestoreUnderMessages() {
    MapOverlays* o = Overlays();
    const MapView* view = GetMapView();
    if (o == nullptr || view == nullptr) return;
    OverlayBuffer buffer(*view);
    // Boxes that overlap saved each other's pixels: they go back in the reverse order of drawing.
    for (int i = MessageLineCount - 1; i >= 0; --i) {
        ScreenMessage& m = o->lines[i];
        if (m.drawn != 0 && buffer.Ready()) PutBack(buffer, m.saved);
        // Cleared even when the buffer could not be had, so that outdated pixels are not put back
        // by a later frame.
        m.drawn = 0;
    }
    if (o->main.drawn != 0 && buffer.Ready()) PutBack(buffer, o->main.saved);
    o->main.drawn = 0;
}

void TypeChatCharacter(int32_t key) {
    MapOverlays* o = Overlays();
    if (o == nullptr) return;
    if (key == 8) {
        if (o->chatLength > 0) --o->chatLength;
        o->chatText[o->chatLength] = '\0';
        SetScreenMessageText(o->chatText, -1);
        return;
    }
    if (key != 0) {
        // With at most 78 characters the terminator still fits in the 80-byte buffers.
        if (!IsChatLetter(key) || o->chatLength >= ChatMaxLength) return;
        // The line is tried in a copy first, so a character that would make it too wide leaves
        // chatText untouched.
        char candidate[MessageTextSize];
        std::memcpy(candidate, o->chatText, static_cast<size_t>(o->chatLength));
        candidate[o->chatLength] = static_cast<char>(key);
        candidate[o->chatLength + 1] = '\0';
        if (GetTextWidth(MessageFont, candidate) >= ChatMaxWidth) return;
        std::memcpy(o->chatText, candidate, static_cast<size_t>(o->chatLength) + 2);
        ++o->chatLength;
    }
    SetScreenMessageText(o->chatText, -1);
    ShowScreenMessage(1, -1, SideColour(LocalSide()), -1);
}

bool SendChatLine(uint16_t target) {
    MapOverlays* o = Overlays();
    if (o == nullptr) return false;
    HideScreenMessage(-1);
    const std::string text(o->chatText, static_cast<size_t>(o->chatLength));
    // The prompt closes either way; a line left unsent does not come back with the next one.
    o->chatLength = 0;
    o->chatText[0] = '\0';
    const int local = LocalSide();
    // An empty line or a single space is held back, as is a local side outside 0..5; two spaces
    // are sent.
    if (text.empty() || text == " " || local < 0 || local >= PlayerSides) return false;

    uint8_t payload[ChatPayloadSize] = {};
    std::memcpy(payload, text.data(), std::min(text.size(), MessageTextSize - 1));
    tess::bytes::StoreU16(payload + ChatSenderOffset, static_cast<uint16_t>(local));
    // Flags start at 1; only targets 1 and 2 clear some, for sides that are absent, out, computer
    // controlled or fail the alliance test. The seventh flag, index 6, stays 1 whatever the
    // target.
    for (int side = 0; side < ChatRecipientCount; ++side) {
        uint8_t to = 1;
        if (side < PlayerSides && (target == 1 || target == 2)) {
            const bool allied = AreSidesAllied(side, local);
            if (SideInactive(side) || IsSideComputerControlled(side) ||
                (target == 1 ? !allied : allied)) {
                to = 0;
            }
        }
        payload[ChatRecipientsOffset + side] = to;
    }
    // The sender's own flag is set whatever the loop decided, so that ReceiveChatLine accepts the
    // line for that side too.
    payload[ChatRecipientsOffset + local] = 1;
    SendNetMessage(0, NetCodeChatLine, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
    return true;
}

void ReceiveChatLine(const uint8_t* payload, size_t size) {
    if (payload == nullptr || size < ChatPayloadSize || !ChatPayloadCheck(payload, size)) return;
    const int local = LocalSide();
    if (local < 0 || local >= ChatRecipientCount || payload[ChatRecipientsOffset + local] != 1) {
        return;
    }
    // The payload check has limited this to 0..5; a value outside that range would pick the main
    // message below.
    const int sender = static_cast<int16_t>(tess::bytes::LoadU16(payload + ChatSenderOffset));
    const char* text = reinterpret_cast<const char*>(payload);
    const std::string line =
        PlayerName(sender) + ": " + std::string(text, strnlen(text, MessageTextSize - 1));
    // Name and text share the 79 characters: a 10-letter name with its colon and space leaves 67
    // for the text.
    SetScreenMessageText(line.c_str(), sender);
    ShowScreenMessage(0, ChatLineSeconds, -1, sender);
}

void InstallChatHandler() {
    SetNetCodeSize(NetCodeChatLine, static_cast<int16_t>(ChatPayloadSize));
    SetNetCodeAuthority(NetCodeChatLine, NetAuthority::Checked);
    // This check ties the side named in the payload to the sending slot, while the one given with
    // the handler covers only the size and the side's range.
    SetNetCodeSenderCheck(NetCodeChatLine, ChatSenderCheck);
    SetNetCodeHandler(NetCodeChatLine, OnChatLine, ChatPayloadCheck);
}
