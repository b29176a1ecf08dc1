// The sample interface: screens, windows and controls of the game's interface file.
#pragma once

#include "sample/interface/rsf_writer.h"

// The interface test page of the sample, at a window id that no screen of the game uses.
inline constexpr int32_t SampleTestPageWindow = 60;

rsf::File SampleInterface();
// The hero and army screen and the retinue viewer, added to the file.
void AddHeroScreenSample(rsf::File& f);
// The multiplayer screens, the pre-game set-up page, its slot panels and notices.
void AddSampleSetupWindows(rsf::File& f);
// The keyed texts of the hero pages ("Skills.cfg" of the language folder).
std::string SampleSkillsText();

// The language folder's "Spells.txt" of the sample.
const char* SampleSpellsText();

// The windows of the set-up's options (254, 293, 303, 306) and their texts.
void AddSampleSetupOptionWindows(rsf::File& f);
// The computer player page (322), the hero popup (296) and the personality list (337).
void AddSampleComputerPageWindows(rsf::File& f);
// The online screens' windows (the status window) and the online text file "orv.cfg".
void AddSampleOnlineWindows(rsf::File& f);
void AddSampleOnlineLobbyWindows(rsf::File& f);
// The online game windows: 5, 7, 8, 19 and 23.
void AddSampleOnlineGameWindows(rsf::File& f);
const char* SampleOnlineTexts();
// The account, online heroes and statistics windows; the statistics' online texts; the country
// list "Countries.cfg".
void AddSampleOnlineStoreWindows(rsf::File& f);
std::string SampleOnlineStoreTexts();
const char* SampleCountries();
// The scenario editor's bar (82), terrain page (283) and object page frames (99, 109, 87).
void AddSampleEditorWindows(rsf::File& f);
// The editor's file page, its dialogs and boxes (83, 112, 117, 118, 255, 258, 292).
void AddSampleEditorFileWindows(rsf::File& f);
// The editor's players and rules pages and their dialogs (119, 120, 190, 305, 338).
void AddSampleEditorPlayerWindows(rsf::File& f);
// The editor's features, items, sites and start-positions pages and the pile dialog (87, 231,
// 307, 121, 256, 257).
void AddSampleEditorMarkerWindows(rsf::File& f);
// The language folder's "Items.txt": the names of the items page's built-in item keys.
const char* SampleItemNamesText();
// The editor's unit and building pages (99, 109), the property dialogs of placed objects and
// their windows (110, 111, 113-116, 122).
void AddSampleEditorObjectWindows(rsf::File& f);
// The editor's events page and its windows (sample_editor_events.cpp).
void AddSampleEditorEventWindows(rsf::File& f);
