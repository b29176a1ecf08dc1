// The hero popup of the set-up: holding the right button on a human slot's panel asks the
// machine that holds the slot for a summary of its hero (3034), and its answer (3035) is shown
// in window 296 until the button is released or the next press.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/hero_record.h"

struct NetMessageHeader;

inline constexpr size_t HeroInfoRequestSize = 12;
inline constexpr size_t HeroInfoReplySize = 112;
inline constexpr int32_t StringHeroInfoTitle = 635;
inline constexpr int32_t StringAnswerTime = 500;

// Reply offsets that the popup reads.
namespace hero_reply {
inline constexpr size_t Race = 28;
inline constexpr size_t Profession = 32;
inline constexpr size_t Class = 34;
inline constexpr size_t Level = 36;
inline constexpr size_t Portrait = 40;
inline constexpr size_t Speciality = 72;
inline constexpr size_t SpecialityCount = 76;
inline constexpr size_t Requester = 100;
inline constexpr size_t AskedAt = 104;
inline constexpr size_t HeroMode = 108;
inline constexpr size_t HeroModeShown = 110;
}  // namespace hero_reply

// The reply that describes `hero` to the machine at session slot `requester`, who asked at its
// clock time `askedAt`.
std::vector<uint8_t> BuildHeroInfoReply(const HeroRecordBytes& hero, int32_t requester,
                                        uint32_t askedAt);
// The speciality line: empty for -1 or a code outside the speciality table; the counted
// specialities show their count after the name.
std::string HeroSpecialityText(int32_t code, uint32_t count);

// Right button pressed on a slot's panel: a human slot's holder is asked, a computer slot's page
// opens.
void OpenHeroInfo(int slot);
// Right button released over a panel: the popup closes and a late answer is dropped.
void CloseHeroInfo();
void SetHeroInfoOpen(uint8_t open);

void HandleHeroInfoRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleHeroInfoReply(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallHeroPopupHandlers();
