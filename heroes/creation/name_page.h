// The name and portrait page (window 318), the second page of a hero creation: the hero's name
// and password, a portrait of the race's row, and the hero mode. Accept finishes the hero: stored
// in the hero archive on the normal path, on to the class page in a game set-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

inline constexpr int32_t NamePageWindow = 318;
inline constexpr int32_t HeroMessageWindow = 280;
inline constexpr const char* PortraitArchive = "HeroFaces.rsq";

namespace namecontrol {
inline constexpr int32_t NameEntry = 3022;
inline constexpr int32_t PasswordEntry = 3023;
inline constexpr int32_t ModeButton = 318;
inline constexpr int32_t MessageOk = 1;
inline constexpr int32_t MessageText = 20101;
}  // namespace namecontrol

// Text group of the messages of window 280: 0 the name is taken, 1 the hero cannot be stored.
// (Group 236 holds the set-up's advanced options.)
inline constexpr int32_t HeroMessageGroup = 275;

struct NamePageState {
    HeroRecord hero;
    uint8_t active = 0;
    int32_t portraitPosition = 0;
    std::vector<std::string> portraitFiles;  // "HeroPic<n>.bmp" up to the first gap
    PageButtons buttons{NamePageWindow, CreationButtons.data(), 4};
};
NamePageState& GetNamePageState();

void OpenNameAndPortrait(const HeroRecord& hero, int multiplayer, int setupCreation);
int32_t NamePageHandler(InterfaceEvent* event);
void NameCommand(int32_t control);
void RefreshNamePage();
void ShowNewHeroPortrait();
void ListHeroPortraitFiles();
// The file shown for a portrait number: beyond the list the race's first portrait, an empty name
// when even that has no file.
std::string PortraitFileFor(int32_t portrait, int16_t race);
void SetNewHeroMode(int32_t mode);
void ShowNameTakenMessage();
// The same window with the words that the hero could not be stored.
void ShowStoreFailedMessage();
int32_t NameTakenMessageHandler(InterfaceEvent* event);
void DisableNamePageControls();
void CloseNamePage();
void CloseNamePageIfOpen();
void CancelNamePage();
