// The loading screen (window 278): shown while a battle, a saved game, the tutorial or the editor
// is built. Its background picture follows the progress, a caption names the step, two lines of a
// quote from the language folder's "Quotes.txt" stand under it, and in a multiplayer game every
// human player's progress is listed, kept current by messages 4000 (progress) and 4001 (done)
// that each machine sends for its own side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/texts/text_lines.h"
#include "interface/interface_types.h"

struct NetMessageHeader;

inline constexpr int32_t LoadingWindowId = 278;
inline constexpr int LoadingSideCount = 6;
inline constexpr int32_t LoadingBackgroundPicture = 453;
inline constexpr int QuoteLimit = 999;
inline constexpr size_t QuoteLineSize = 127;

namespace loadingctl {
inline constexpr int32_t Caption = 12048;
inline constexpr int32_t Quote = 12035;
inline constexpr int32_t PlayersPanel = 21418;
inline constexpr int32_t Name = 12009;
inline constexpr int32_t Progress = 12005;
inline constexpr int32_t Banner = 21029;
}  // namespace loadingctl

struct LoadingScreenState {
    uint8_t shown = 0;
    std::array<int16_t, LoadingSideCount> progress{};
    std::array<uint8_t, LoadingSideCount> loaded{};
    uint8_t kind = 0;  // the byte ShowLoadingScreen was given
    int32_t quote = -1;
    std::array<std::string, 2> quoteLines;
    // The background's file last shown: a step whose own picture cannot be loaded keeps it.
    std::string backgroundFile;
};
LoadingScreenState& GetLoadingScreenState();
void ResetLoadingScreenState();

void ShowLoadingScreen(int kind);
// One progress step (0-100): the picture and caption change, in a multiplayer game the other
// machines are told; at 100 the screen closes after message 4001 went out.
void SetLoadingProgress(int16_t percent);
void HideLoadingScreen();
void PumpOnlineDuringLoad();
int32_t LoadingScreenHandler(InterfaceEvent* event);

// Finds "[QUOTE_nnn_l]" among the data lines and copies the text one character behind it, at
// most max - 1 characters; false (and an empty text) when there is no such line.
bool ReadQuote(TextLines& file, int32_t quote, int32_t line, std::string& out, size_t max);
// How many quotes the file holds: counted from 000 up to the first without a line 0 (at most
// 999).
int32_t CountQuotes(TextLines& file);
// The caption text (group, index) of a progress step.
void LoadingCaptionText(int16_t percent, int32_t& group, int32_t& index);

void ClearLoadProgress();
// A side that left counts as done.
void MarkPlayerLoaded(int side);
// The last progress a side reported (0 for a side outside 0-5).
uint16_t GetPlayerLoadingPercent(int side);
bool IsPlayerLoaded(int side);

// Messages 4000 and 4001, and the installation of their handlers with the rule that only the
// machine that runs a side may report for it.
void OnLoadingProgress(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnPlayerLoaded(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallLoadingMessageHandlers();
