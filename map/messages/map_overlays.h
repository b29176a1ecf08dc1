// The overlays of the battle view that are drawn straight onto the composed back buffer, each
// saving the pixels under it so that the next frame can put them back before it draws again:
// the main screen message (announcements, the chat line being typed), six message lines (one
// per player), the waypoint markers of the selection and the turning rings around the local
// player's heroes. They belong to one battle: made with its map effects and freed with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PlayerHeroEntry;

inline constexpr int MessageLineCount = 6;
inline constexpr size_t MessageTextSize = 80;  // 79 characters and the terminator
inline constexpr int MessageBoxWidth = 480;
inline constexpr int MessageBoxHeight = 30;
inline constexpr int MessageClearFrames = 4;
// Countdown steps per second of a message's duration.
inline constexpr int MessageFramesPerSecond = 18;
inline constexpr int MessageFont = 6;
// The first of the four message box pictures (effect animation sets 20..23, one per placement).
inline constexpr int MessageBoxAnimation = 20;

inline constexpr int ChatMaxLength = 78;
inline constexpr int ChatMaxWidth = 420;
inline constexpr int16_t NetCodeChatLine = 290;
inline constexpr size_t ChatPayloadSize = 90;
inline constexpr int ChatRecipientCount = 7;

inline constexpr int RingCapacity = 25;
inline constexpr int RingRadii = 20;  // radius 0..19 cells
inline constexpr int RingCirclePoints = 1080;
inline constexpr int RingArcPoints = 600;
inline constexpr int RingStyleCount = 5;
inline constexpr int RingPatternSize = 5;
inline constexpr int RingFadeFrames = 5;
inline constexpr int RingRecomputeFrames = 40;
inline constexpr int RingPhaseStep = 45;
// The pattern cells of a point that are mixed (a 2 x 2 block).
inline constexpr int RingBlockPixels = 4;

inline constexpr int MarkerSegmentCapacity = 49;
inline constexpr uint32_t MarkerFrameMs = 100;
inline constexpr uint32_t MarkerFlashMs = 500;

// One box drawn on the back buffer with the pixels under it (screen pixels).
struct SavedBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::array<uint16_t, MessageBoxWidth * MessageBoxHeight> pixels{};
};

struct ScreenMessage {
    char text[MessageTextSize] = {};
    uint8_t shown = 0;
    uint8_t drawn = 0;
    // Steps of 1/18 second; -1 stays until replaced. The steps are counted on the clock from
    // `shownAtMs`, not per frame: the view is drawn at whatever rate the machine manages.
    int32_t countdown = -1;
    uint32_t shownAtMs = 0;
    uint8_t clearFrames = 0;
    SavedBox saved;
};

struct RingEntry {
    int16_t style = 0;
    int16_t radius = 0;  // cells, at most 19
    uint32_t id = 0;
    uint8_t owner = 0;
    uint8_t active = 0;
};

// One stretch of the markers: a dotted line from a point to an end marker (map pixels).
struct MarkerSegment {
    int16_t kind = 0;  // 4 move, 5 build, 6 act on a target, 7 action at a point, 17 wait
    uint8_t markerOnly = 0;
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t buildingCode = 0;
    uint16_t buildingAnimation = 0xFFFF;
    int32_t pictureX = 0, pictureY = 0;
};

struct MapOverlays {
    // --- unit rings
    std::array<RingEntry, RingCapacity> rings{};
    int16_t ringCount = 0;
    uint8_t ringsShown = 0;
    std::array<int16_t, RingCapacity> radiusDrawn{};
    std::array<uint8_t, RingCapacity> ringDrawn{};
    uint8_t ringsDrawn = 0;
    // The centre each ring was drawn around (map pixels, so that a scrolled picture is restored
    // where the scroll moved it).
    std::array<int32_t, RingCapacity> lastCentreX{}, lastCentreY{};
    uint8_t ringFadeFrames = 0;
    int16_t ringPhase = 0;
    // The phase of the last drawing, which its restore walks again.
    int16_t ringPhaseDrawn = 0;
    uint32_t ringRecomputeCounter = 0;
    // radius x point: (x, y) offsets in pixels.
    std::vector<int16_t> circleX, circleY;
    std::array<std::array<uint16_t, RingPatternSize>, RingPatternSize> pattern{};
    // style x point: the channels (0..31) of the ring colour.
    std::vector<uint8_t> styleRed, styleGreen, styleBlue;
    // ring x arc point x block pixel, and whether the point was inside the view when drawn.
    std::vector<uint16_t> ringSaved;
    std::vector<uint8_t> ringPointSaved;

    // --- messages
    ScreenMessage main;
    int32_t placement = -1;
    int32_t placementDrawn = -1;
    int16_t colourValue = -1;
    std::array<ScreenMessage, MessageLineCount> lines{};
    std::array<int32_t, MessageLineCount> lineX{}, lineY{};

    // --- chat line being typed
    int16_t chatLength = 0;
    char chatText[MessageTextSize] = {};

    // --- waypoint markers
    uint8_t markersShown = 0;
    uint8_t markersChanged = 0;
    int16_t segmentCount = 0;
    int16_t markerFrame = 0;
    std::array<MarkerSegment, MarkerSegmentCapacity> segments{};
    uint32_t markerNextFrameTime = 0;
    uint32_t markerFlashEnd = 0;
    uint8_t markerFlashing = 0;
};

// The battle's overlays (null while there are no map effects).
MapOverlays* GetMapOverlays();
// Makes the overlays of a new battle with their tables; frees them.
void CreateMapOverlays();
void FreeMapOverlays();

// The main message's box position (screen pixels) for a placement 0..3 and a screen width.
void GetMessageBoxPosition(int placement, int screenWidth, int& x, int& y);

// --- messages ------------------------------------------------------------------------------------
// A line 0..5 shows message line `line` for duration x 18 frames (-1: until replaced); any other
// line shows the main message at placement 0..3 with that countdown and the colour value (kept
// when -2). Other placements do nothing.
void ShowScreenMessage(int32_t placement, int32_t duration, int32_t colour, int32_t line);
// Copies at most 79 characters into line 0..5, or into the main message for any other line.
void SetScreenMessageText(const char* text, int32_t line);
// Text textId of the string table as the main message at a placement 0..3 for some seconds.
void ShowMessageLineText(int textId, int placement, int seconds);
// Hides line 0..5 or, for any other value, the main message; it clears during 4 frames.
void HideScreenMessage(int32_t line);
// Counts the clear frames down; true while any message is shown or clearing.
bool MessagesNeedRedraw();
// Whether this frame drew the main message or a message line (DrawMainMessage).
bool MessagesShown();
// The per-frame steps: draw the shown boxes (saving what is under them) and put the saved pixels
// of the last frame's boxes back.
void DrawMainMessage();
void RestoreUnderMessages();

// --- chat
// ------------------------------------------------------------------------------------------ A key
// typed into the chat line (0 shows it, 8 removes the last character).
void TypeChatCharacter(int32_t key);
// Sends the chat line (0 every player, 1 the allies, 2 the players not allied) and closes it.
// False when nothing was sent.
bool SendChatLine(uint16_t target);
// Shows a received chat message (290) when it is meant for the local player.
void ReceiveChatLine(const uint8_t* payload, size_t size);
// Installs the handler and the sender check of message 290.
void InstallChatHandler();

// --- waypoint markers -------------------------------------------------------------------------
void SetWaypointMarkersShown(int32_t shown);
void FlashWaypointMarkers();
// True while the markers are shown by a key, changed or flashing (the frame then draws them).
bool AreWaypointMarkersActive();
void AnimateWaypointMarkers();
void CollectMarkerSegments();
void DrawMarkerSegments(const MarkerSegment& segment);
void InvalidateMarkerSegments();

// --- unit rings
// -----------------------------------------------------------------------------------
void StartUnitRings(int count, const PlayerHeroEntry* heroes);
void StopUnitRings();
// While fade frames remain counts one down and answers true; else whether the rings are shown.
bool IsUnitRingsActive();
void RecomputeUnitRings();
void DrawUnitRings();
void RestoreUnderUnitRings();
