/*
 * Runs the options window: three tabs that share one set of rows, and four glowing buttons. A
 * click on a row opens a popup of choices, and the picked line goes through OnRowPicked to
 * SetOptionsRow, which changes the program's live options record and redraws the tab. Opening the
 * screen keeps a copy of that record; OK writes the live record to file, while Cancel puts the
 * copy back. OptionsRowCaption, OptionsRowChoices and SetOptionsRow describe the same rows in
 * three ways, so a change to a row or to the order of its choices has to be made in all three.
 */
#include "frontend/options/options_screen.h"

#include <memory>

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "audio/video/video_files.h"
#include "audio/video/video_player.h"
#include "frame/frame_state.h"
#include "frame/system/system_info.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/credits/credits.h"
#include "frontend/credits/soundtrack_list.h"
#include "frontend/menu/main_menu.h"
#include "frontend/options/options_writer.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"

namespace {

constexpr int32_t W = OptionsWindowId;
constexpr int32_t ButtonFrameCount = 24;
// Picture offset that moves a highlighted button's still picture out of view. It is far larger
// than the widest button frame, 132.
constexpr int32_t StillAway = 1000;
constexpr int32_t HelpGroup = 260;
constexpr uint32_t IntroVideoFlags = 14334;

// Interface sound slots of the hovers.
constexpr int SlotNone = -1;
constexpr int SlotLeftHighlight = 3;
constexpr int SlotRightHighlight = 4;

// One animated button. The still picture shows at rest; the strip holds the glow's frames side by
// side, frameWidth apart. Up to two sounds start when the highlight begins, with SlotNone filling
// an unused place.
struct GlowButton {
    int32_t control;
    int32_t still;
    int32_t strip;
    int32_t frameWidth;
    int32_t helpIndex;
    int sounds[2];
};
constexpr GlowButton Buttons[] = {
    {optionsctl::IntroButton, 21428, 21429, 119, 3, {SlotRightHighlight, SlotHighlight}},
    {optionsctl::CreditsButton, 21426, 21427, 116, 2, {SlotLeftHighlight, SlotHighlight}},
    {optionsctl::OkButton, 21391, 21392, 132, 0, {SlotRightHighlight, SlotNone}},
    {optionsctl::CancelButton, 21393, 21394, 132, 1, {SlotLeftHighlight, SlotNone}},
};

const GlowButton* FindButton(int32_t control) {
    for (const GlowButton& b : Buttons)
        if (b.control == control) return &b;
    return nullptr;
}

// Owns the screen's state, made on first use. ResetOptionsScreenState swaps in a new object, so a
// reference obtained earlier must not be used after a reset.
std::unique_ptr<OptionsScreenState>& Holder() {
    static std::unique_ptr<OptionsScreenState> state = std::make_unique<OptionsScreenState>();
    return state;
}

OptionsRecord& Record() {
    return GetProgramOptions().options;
}

void PlaySlot(int slot) {
    // The table's filler for "no second sound" must not be looked up as a channel.
    if (slot == SlotNone) return;
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

// Without an interface system, or for a text that is not there, the result is an empty string, so
// callers need no null check.
std::string Text(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, index) : nullptr;
    return text ? text : "";
}

// Interface texts are data: one %s is filled through the checked formatter, never printf.
std::string Format(int32_t group, int32_t index, const std::string& value) {
    return FormatText(Text(group, index), {TextArg(value)});
}

// Gives an empty string for a value outside 0 to count - 1 instead of reading a neighbouring text.
// With first 5 and count 3, value 2 reads text 7 and value 3 reads nothing.
std::string Indexed(int32_t group, int32_t value, int32_t count, int32_t first = 0) {
    return value >= 0 && value < count ? Text(group, first + value) : std::string();
}

std::string SwitchText(int32_t value) {
    return Text(264, value ? 6 : 5);
}

// Two lines: the format with "on", then with "off".
std::string SwitchChoices(int32_t group, int32_t index) {
    return Format(group, index, Text(264, 6)) + "\n" + Format(group, index, Text(264, 5)) + "\n";
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string all;
    // Each choice ends with a line break, the last one too. The position of a line, counted from
    // 0, is what comes back when it is picked.
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

std::string FormattedLines(int32_t group, int32_t index, int32_t valueGroup, int32_t first,
                           int32_t count) {
    std::string all;
    for (int32_t i = 0; i < count; ++i)
        all += Format(group, index, Text(valueGroup, first + i)) + "\n";
    return all;
}

// Off, then the three levels: the value texts of visual and light effects.
std::string LevelText(int32_t level) {
    if (level == 0) return Text(264, 5);
    // Levels 1 to 3 read texts 5 to 7 of the group: level 3 becomes value 2, plus 5 is text 7. A
    // level above 3 gives an empty string.
    return Indexed(270, level - 1, 3, 5);
}

// The four resolutions take their names from two text groups, hence a switch and not an index. An
// unknown value gives an empty name.
std::string ResolutionText(int32_t resolution) {
    switch (resolution) {
        case 0:
            return Text(171, 0);
        case 1:
            return Text(171, 1);
        case 2:
            return Text(258, 0);
        case 3:
            return Text(258, 1);
        default:
            return {};
    }
}

std::string SoundVolumeText(int32_t volume) {
    // Each step of 30 has its own text, and values between steps round up: 1 to 30 give text 1, 31
    // to 60 text 2. The volumes SetOptionsRow stores (0, 30, 60, 90, 120) therefore show as texts
    // 0 to 4, the same line that was picked.
    const int32_t index = volume <= 0    ? 0
                          : volume <= 30 ? 1
                          : volume <= 60 ? 2
                          : volume <= 90 ? 3
                                         : 4;
    return Text(265, index);
}

bool IsEnglish() {
    return GetFrameState().commandLine.languageIndex == 0;
}

bool SimpleSoundMode() {
    return GetFrameState().commandLine.simpleSoundMode != 0;
}

// Brings the still picture back into view and the strip back to its first frame.
void RestButton(InterfaceSystem& ui, const GlowButton& b) {
    ui.SetControlPictureOffset(W, b.still, 0, 0, 0);
    ui.SetControlPictureOffset(W, b.strip, 0, 0, 0);
}

void EndHighlight(InterfaceSystem& ui) {
    OptionsScreenState& s = GetOptionsScreenState();
    // The old button is looked up before the highlight is cleared, or it would stay lit. With
    // nothing highlighted this only empties the help line.
    if (const GlowButton* b = FindButton(s.highlighted)) RestButton(ui, *b);
    s.highlighted = -1;
    s.animated = -1;
    ui.SetControlText(W, optionsctl::HelpLine, 0, "");
}

void Highlight(InterfaceSystem& ui, const GlowButton& b) {
    OptionsScreenState& s = GetOptionsScreenState();
    // Repeated hover events over the same button end here, so its sounds do not start again and
    // the glow keeps running.
    if (s.highlighted == b.control) return;
    PlaySlot(b.sounds[0]);
    PlaySlot(b.sounds[1]);
    // The pointer can pass from one button straight to another without touching the background, so
    // the old button is put to rest here as well. The animated field is left alone: its difference
    // from highlighted tells GlowTick to start a new glow.
    if (const GlowButton* old = FindButton(s.highlighted)) RestButton(ui, *old);
    s.highlighted = b.control;
    ui.SetControlPictureOffset(W, b.still, 0, StillAway, 0);
    ui.SetControlText(W, optionsctl::HelpLine, 0, Text(HelpGroup, b.helpIndex).c_str());
    ui.SetLabelAlignment(W, optionsctl::HelpLine, 0, 1);
}

// Advances the glow of the highlighted button by one frame on every second tick. The first tick
// after a change shows frame 0 and sets the counter to 1, the second only sets the divider, and
// the third shows frame 1, which for the intro button is offset 119.
void GlowTick(InterfaceSystem& ui) {
    OptionsScreenState& s = GetOptionsScreenState();
    const GlowButton* b = FindButton(s.highlighted);
    if (!b) return;
    if (s.highlighted != s.animated) {
        s.animated = s.highlighted;
        ui.SetControlPictureOffset(W, b->strip, 0, 0, 0);
        s.frameCounter = 1;
        s.tickDivider = 0;
        return;
    }
    if (s.tickDivider == 0) {
        s.tickDivider = 1;
        return;
    }
    s.tickDivider = 0;
    // The counter holds the next frame to show. After frame 23 it is 24 and wraps to 0 here, so
    // the offset stays inside the strip.
    if (s.frameCounter >= ButtonFrameCount) s.frameCounter = 0;
    ui.SetControlPictureOffset(W, b->strip, 0, s.frameCounter * b->frameWidth, 0);
    ++s.frameCounter;
}

// The tab and row come back from the popup as OpenRowChoices passed them in, so the choice goes to
// the row that was clicked.
void OnRowPicked(int32_t line, int32_t tab, int32_t row, int32_t) {
    SetOptionsRow(static_cast<OptionsTab>(tab), row, line);
}

// Restores the cursor and starts the music once the video has ended; PlayIntroVideo does the same
// itself when no video starts.
void OnIntroVideoEnd(uint8_t) {
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    PlayMusicTrack(0);
}

void PlayIntroVideo() {
    Display* d = GetDisplay();
    if (d) d->HideMouseCursor();
    std::string path;
    VideoPlayer* player =
        FindVideoFile("VTQ2Intro.bik", path) ? VideoInit(path, IntroVideoFlags, nullptr) : nullptr;
    if (player) {
        SetVideoPictureSize(player, 640, 480);
        SetVideoEndCallback(player, OnIntroVideoEnd);
        // Once playback has started the player must stay alive, and OnIntroVideoEnd does the
        // restoring. If it does not start, the player is deleted here and the lines below restore
        // cursor and music, as they also do when the file is not found.
        if (VideoPlay(player, 0, 80, 0, -1, 0)) return;
        delete player;
    }
    if (d) d->ShowMouseCursor();
    PlayMusicTrack(0);
}

// Finds the last enumerated 3D provider that offers the reverb; it becomes the record's provider.
void FindReverbProvider(OptionsScreenState& s) {
    OptionsRecord& r = Record();
    // Simple sound mode clears the reverb in both the screen's state and the record, without
    // asking the sound system for providers.
    if (SimpleSoundMode()) {
        s.providerFound = 0;
        s.providerName.clear();
        r.eaxProviderFound = 0;
        r.eaxOn = 0;
        return;
    }
    SoundSystem* sound = GetSoundSystem();
    if (!sound) return;
    // The names are handed out one per call, so the cycle is restarted to make the loop begin with
    // the first provider.
    sound->Restart3DProviderCycle();
    const int32_t count = sound->Enumerate3DProviders();
    const std::string none = GetString(257, nullptr, 0);
    for (int32_t k = 0; k < count; ++k) {
        const char* name = sound->Next3DProviderName();
        // Skips missing and empty names, the entry named like string 257, and providers without
        // the reverb. There is no early exit, so a later match replaces an earlier one.
        if (!name || !*name || none == name || !sound->ProviderHasEax(name)) continue;
        r.eaxProviderFound = 1;
        s.providerFound = 1;
        s.providerName = name;
        r.soundProvider = name;
    }
}

void ShowSystemInformation(InterfaceSystem& ui) {
    const SystemInfo info;
    const std::string processor = Format(HelpGroup, 4, info.processorName);
    const std::string memory =
        FormatText(Text(HelpGroup, 5), {TextArg(static_cast<int>(info.memoryMB))});
    const std::string version = Format(HelpGroup, 6, "1.00");
    ui.SetControlText(W, optionsctl::ProcessorLabel, 0, processor.c_str());
    ui.SetControlText(W, optionsctl::SystemLabel, 1, memory.c_str());
    ui.SetControlText(W, optionsctl::SystemLabel, 2, version.c_str());
    ui.SetLabelAlignment(W, optionsctl::ProcessorLabel, 0, 1);
    ui.SetLabelAlignment(W, optionsctl::SystemLabel, 1, 1);
    ui.SetLabelAlignment(W, optionsctl::SystemLabel, 2, 1);
}

// The screen shows a brightness choice at once, and Cancel takes it back with the record.
void ShowBrightness(int16_t step) {
    if (Display* d = GetDisplay()) {
        // One level goes to all three colour channels, so the brightness changes without tinting
        // the picture.
        const uint16_t level = BrightnessGammaLevel(step);
        d->SetGammaLevels(level, level, level, 0);
    }
}

// Leaves the screen for the main menu (OK has saved the record, Cancel put it back).
void LeaveToMenu(InterfaceSystem& ui) {
    // The window closes before the soundtrack list is freed, because the caption and the choices
    // of the soundtrack row read that list.
    ui.CloseWindow(W);
    FreeSoundtrackList();
    EnterMainMenu();
}

// Puts the sound choices into effect, saves the record and leaves. The other rows need no work
// here, as SetOptionsRow has already stored them in the record.
void Ok(InterfaceSystem& ui) {
    PlayClickSound();
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    const OptionsRecord& r = Record();
    SoundSystem* sound = GetSoundSystem();
    // The provider is selected first, so that the reverb calls below come after the change of
    // provider.
    Select3DProvider(sound, r.soundProvider);
    if (r.eaxProviderFound) {
        // With the reverb off, the environment is set to -1 before the reverb itself is disabled.
        if (!r.eaxOn) SetEaxEnvironment(sound, -1);
        SetEaxEnabled(sound, r.eaxOn);
    }
    WriteOptionsFile(1);
    LeaveToMenu(ui);
    if (d) d->EndScreenUpdate();
}

void Cancel(InterfaceSystem& ui) {
    PlayClickSound();
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    // The music keeps the volume a choice gave it until the next change.
    Record() = GetOptionsScreenState().saved;
    // Needs the restored record: a brightness tried out on the screen is still showing and is
    // replaced by the one from before the screen was opened.
    ShowBrightness(Record().brightness);
    LeaveToMenu(ui);
    if (d) d->EndScreenUpdate();
}

void OpenRowChoices(const InterfaceEvent& event) {
    PlayClickSound();
    const OptionsTab tab = GetOptionsScreenState().tab;
    const std::string choices = OptionsRowChoices(tab, event.instance);
    // A row without choices, such as the reverb row when no provider was found, opens no popup.
    if (choices.empty()) return;
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->ShowTextPopup(choices.c_str(), event.x, event.y, OnRowPicked, static_cast<int32_t>(tab),
                          event.instance, 0);
}

}  // namespace

OptionsScreenState& GetOptionsScreenState() {
    return *Holder();
}
// Throws away the saved copy of the options along with the highlight and provider fields, so
// Cancel has nothing to go back to until the screen is opened again.
void ResetOptionsScreenState() {
    Holder() = std::make_unique<OptionsScreenState>();
}

// Builds a row's text from the live record, so it shows a new choice as soon as SetOptionsRow has
// stored it. A row that the tab does not use gives an empty string, which ShowOptionsTab needs to
// find unused rows.
std::string OptionsRowCaption(OptionsTab tab, int32_t row) {
    const OptionsRecord& r = Record();
    switch (tab) {
        case OptionsTab::Game:
            switch (row) {
                case 0:
                    // The texts run against the levels: level 2 shows text 0 and level 0 shows
                    // text 2.
                    return Text(263, r.tooltipLevel == 0 ? 2 : r.tooltipLevel == 1 ? 1 : 0);
                case 1:
                    // The scroll speed is stored from 1 to 5 but its texts count from 0, so the
                    // default 3 shows text 2. A stored 0 becomes -1 and leaves the value blank.
                    // The game speed below already counts from 0.
                    return Format(263, 3, Indexed(264, r.scrollSpeed - 1, 5));
                case 2:
                    return Format(263, 4, Indexed(264, r.gameSpeed, 5));
                case 3:
                    return Text(263, r.mouseOption ? 5 : 6);
                case 4:
                    return Text(274, r.hotKeySwitch ? 0 : 1);
                case 5:
                    return Text(274, r.mouseScheme ? 2 : 3);
                case 6:
                    if (!IsEnglish()) return {};
                    return GetString(r.announcerVoice == 0 ? 851 : 852, nullptr, 0);
                default:
                    return {};
            }
        case OptionsTab::Graphics:
            switch (row) {
                case 0:
                    return Format(266, 0, ResolutionText(r.resolution));
                case 1:
                    return Format(266, 1, SwitchText(r.frameEffects));
                case 2:
                    return Format(266, 2, SwitchText(r.spriteEffects));
                case 3:
                    return Format(266, 3, SwitchText(r.damageEffects));
                case 4:
                    return Format(266, 4, Indexed(270, r.brightness, 5));
                case 5:
                    return Format(266, 5, SwitchText(r.animatedTerrain));
                case 6:
                    return Format(266, 6, LevelText(r.visualEffects));
                case 7:
                    return Format(266, 7, SwitchText(r.mapEffects));
                case 8:
                    return Format(267, 0, LevelText(r.lightEffects));
                case 9:
                    return Text(267, r.orderMarkers ? 1 : 2);
                default:
                    return {};
            }
        case OptionsTab::Sound:
            switch (row) {
                case 0:
                    return Format(268, 1, SwitchText(r.terrainAmbience));
                case 1:
                    return Format(268, 2, SwitchText(r.moveAcknowledgements));
                case 2:
                    return Format(268, 3, SoundVolumeText(r.soundVolume));
                case 3:
                    return Format(268, 4, Indexed(265, r.musicVolume, 5));
                case 4:
                    return Format(268, 5, SwitchText(r.objectSounds));
                case 5:
                    return Indexed(269, r.voiceLevel, 3);
                case 6:
                    // Without a reverb provider the row shows a fixed text in place of on or off,
                    // whatever the record says.
                    if (!GetOptionsScreenState().providerFound) return Format(268, 6, Text(265, 5));
                    return Format(268, 6, SwitchText(r.eaxOn));
                case 7:
                    return Text(269, r.victoryMusic ? 3 : 4);
                case 8:
                    return Text(269, r.heartbeatSound ? 5 : 6);
                case 9: {
                    const SoundtrackListState& list = GetSoundtrackList();
                    // The selection may be negative or lie past the end of the list, for instance
                    // when the list is empty; the caption is then blank.
                    if (list.selected < 0 ||
                        list.selected >= static_cast<int32_t>(list.entries.size()))
                        return {};
                    return list.entries[static_cast<size_t>(list.selected)].title;
                }
                default:
                    return {};
            }
    }
    return {};
}

// Builds the popup's text, one choice per line. The order is a contract with SetOptionsRow, which
// gets nothing but the line number back. An empty result means that the row offers no choice.
std::string OptionsRowChoices(OptionsTab tab, int32_t row) {
    switch (tab) {
        case OptionsTab::Game:
            switch (row) {
                case 0:
                    return Lines({Text(263, 2), Text(263, 1), Text(263, 0)});
                case 1:
                    return FormattedLines(263, 3, 264, 0, 5);
                case 2:
                    return FormattedLines(263, 4, 264, 0, 5);
                case 3:
                    return Lines({Text(263, 5), Text(263, 6)});
                case 4:
                    return Lines({Text(274, 0), Text(274, 1)});
                case 5:
                    return Lines({Text(274, 2), Text(274, 3)});
                case 6:
                    if (!IsEnglish()) return {};
                    return Lines({GetString(851, nullptr, 0), GetString(852, nullptr, 0)});
                default:
                    return {};
            }
        case OptionsTab::Graphics:
            switch (row) {
                case 0:
                    return Lines(
                        {Format(266, 0, ResolutionText(0)), Format(266, 0, ResolutionText(1)),
                         Format(266, 0, ResolutionText(2)), Format(266, 0, ResolutionText(3))});
                case 1:
                // These on/off rows share one case because their row number is also their text's
                // index in group 266.
                case 2:
                case 3:
                case 5:
                case 7:
                    return SwitchChoices(266, row);
                case 4:
                    return FormattedLines(266, 4, 270, 0, 5);
                case 6:
                case 8: {
                    const int32_t group = row == 6 ? 266 : 267;
                    const int32_t index = row == 6 ? 6 : 0;
                    std::string all;
                    for (int32_t level = 0; level <= 3; ++level)
                        all += Format(group, index, LevelText(level)) + "\n";
                    return all;
                }
                case 9:
                    return Lines({Text(267, 1), Text(267, 2)});
                default:
                    return {};
            }
        case OptionsTab::Sound:
            switch (row) {
                case 0:
                    // In this tab the text index is one above the row number here, unlike the
                    // on/off rows of the Graphics tab.
                    return SwitchChoices(268, 1);
                case 1:
                    return SwitchChoices(268, 2);
                case 2:
                    return FormattedLines(268, 3, 265, 0, 5);
                case 3:
                    return FormattedLines(268, 4, 265, 0, 5);
                case 4:
                    return SwitchChoices(268, 5);
                case 5:
                    return Lines({Text(269, 0), Text(269, 1), Text(269, 2)});
                case 6:
                    if (!GetOptionsScreenState().providerFound) return {};
                    return SwitchChoices(268, 6);
                case 7:
                    return Lines({Text(269, 3), Text(269, 4)});
                case 8:
                    return Lines({Text(269, 5), Text(269, 6)});
                case 9: {
                    std::string all;
                    // One line for each entry in list order, so that the picked line can index the
                    // list directly.
                    for (const SoundtrackEntry& e : GetSoundtrackList().entries)
                        all += e.title + "\n";
                    return all;
                }
                default:
                    return {};
            }
    }
    return {};
}

// Stores the picked line in the live record at once, without waiting for OK; Cancel undoes it from
// the saved copy. A negative line changes nothing.
void SetOptionsRow(OptionsTab tab, int32_t row, int32_t line) {
    OptionsRecord& r = Record();
    if (line < 0) return;
    const uint8_t on = line == 0 ? 1 : 0;
    // For rows whose line number is the stored value. A line at or past count leaves the field as
    // it was, so a value without a text is never stored; the cast fits the number to the field's
    // own type.
    const auto level = [&](auto& field, int32_t count) {
        if (line < count) field = static_cast<std::remove_reference_t<decltype(field)>>(line);
    };
    switch (tab) {
        case OptionsTab::Game:
            switch (row) {
                case 0:
                    level(r.tooltipLevel, 3);
                    break;
                case 1:
                    if (line < 5) r.scrollSpeed = static_cast<uint16_t>(line + 1);
                    break;
                case 2:
                    level(r.gameSpeed, 5);
                    break;
                case 3:
                    r.mouseOption = on;
                    break;
                case 4:
                    r.hotKeySwitch = on;
                    break;
                case 5:
                    r.mouseScheme = on;
                    break;
                case 6:
                    // The first line stores 0 here, the opposite of the on/off rows, because the
                    // caption shows string 851 for voice 0. Outside English the row is not offered
                    // and the record is left alone.
                    if (IsEnglish()) r.announcerVoice = line == 0 ? 0 : 1;
                    break;
                default:
                    break;
            }
            break;
        case OptionsTab::Graphics:
            switch (row) {
                case 0:
                    level(r.resolution, 4);
                    break;
                case 1:
                    r.frameEffects = on;
                    break;
                case 2:
                    r.spriteEffects = on;
                    break;
                case 3:
                    r.damageEffects = on;
                    break;
                case 4:
                    level(r.brightness, 5);
                    // Shown at once, so the player can judge the step. If the line was out of
                    // range, this merely shows the current brightness again.
                    ShowBrightness(r.brightness);
                    break;
                case 5:
                    r.animatedTerrain = on;
                    break;
                case 6:
                    level(r.visualEffects, 4);
                    break;
                case 7:
                    r.mapEffects = on;
                    break;
                case 8:
                    level(r.lightEffects, 4);
                    break;
                case 9:
                    r.orderMarkers = on;
                    break;
                default:
                    break;
            }
            break;
        case OptionsTab::Sound:
            switch (row) {
                case 0:
                    r.terrainAmbience = on;
                    break;
                case 1:
                    r.moveAcknowledgements = on;
                    break;
                case 2:
                    if (line <= 4) r.soundVolume = static_cast<int16_t>(line * 30);
                    break;
                case 3:
                    if (line <= 4) {
                        r.musicVolume = static_cast<int16_t>(line);
                        // The new volume is heard at once, while the screen is still open.
                        SetMusicVolume(r.musicVolume);
                    }
                    break;
                case 4:
                    r.objectSounds = on;
                    break;
                case 5:
                    level(r.voiceLevel, 3);
                    break;
                case 6:
                    if (GetOptionsScreenState().providerFound) r.eaxOn = on;
                    break;
                case 7:
                    r.victoryMusic = on;
                    break;
                case 8:
                    r.heartbeatSound = on;
                    break;
                case 9: {
                    SoundtrackListState& list = GetSoundtrackList();
                    // Negative lines were turned away at the top, so the upper bound is enough.
                    // The selection and the stored path change together, which keeps the caption
                    // in step with what OK will save.
                    if (line < static_cast<int32_t>(list.entries.size())) {
                        list.selected = line;
                        r.soundtrack = list.entries[static_cast<size_t>(line)].path;
                    }
                    break;
                }
                default:
                    break;
            }
            break;
    }
    // Redraws without a reset, so the rows keep their control states. With the window closed the
    // record is still changed but nothing is drawn.
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(W))
        ShowOptionsTab(tab, false);
}

// Makes a tab current and fills the shared rows with its captions. Pass reset when switching tabs,
// so that rows disabled for the previous tab are enabled again; a mere change of value does not
// need it.
void ShowOptionsTab(OptionsTab tab, bool reset) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    GetOptionsScreenState().tab = tab;
    OptionsRecord& r = Record();
    // Without a provider the reverb cannot stay on. This changes the live record, so OK saves it
    // as off.
    if (tab == OptionsTab::Sound && !GetOptionsScreenState().providerFound) r.eaxOn = 0;
    for (int32_t row = 0; row < OptionsRowCount; ++row) {
        if (reset) ui->SetControlState(W, optionsctl::Row, row, state::Normal);
        const std::string caption = OptionsRowCaption(tab, row);
        ui->SetButtonText(W, optionsctl::Row, row, caption.c_str());
        // A row is unused when it has neither choices nor a caption, like row 7 of the Game tab,
        // or its row 6 outside English. Both are tested because the soundtrack row can have
        // choices while its caption is blank.
        const bool unused = OptionsRowChoices(tab, row).empty() && caption.empty();
        // The reverb row needs its own test: without a provider it still has a caption, so it
        // would not count as unused. It is disabled on a plain redraw too.
        const bool noReverb =
            tab == OptionsTab::Sound && row == 6 && !GetOptionsScreenState().providerFound;
        if ((reset && unused) || noReverb)
            ui->SetControlState(W, optionsctl::Row, row, state::Disabled);
    }
}

// Prepares the state, opens the window and fills it. Screen updates are bracketed by
// BeginScreenUpdate and EndScreenUpdate, so each way out after the first must reach the second.
bool OpenOptionsScreen() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return false;
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    OptionsScreenState& s = GetOptionsScreenState();
    RememberSavedSoundtrack(Record().soundtrack);
    // Cleared beforehand, because FindReverbProvider sets these fields on a match but does not
    // clear them when its search finds none.
    s.providerFound = 0;
    s.providerName.clear();
    FindReverbProvider(s);
    // Copied after the search, so Cancel keeps the provider that was just found and undoes only
    // what the player changes.
    s.saved = Record();
    GetCreditsState().idle = 1;
    s.highlighted = s.animated = -1;

    if (!ui->OpenWindow(W, 0, 0, 20000, OptionsScreenHandler)) {
        Record() = s.saved;
        if (d) d->EndScreenUpdate();
        return false;
    }
    // Buttons begin at rest, which matches the highlight of -1 set above.
    for (const GlowButton& b : Buttons) {
        RestButton(*ui, b);
        ui->SetControlState(W, b.control, 0, state::Normal);
    }
    for (int32_t t = 0; t < 3; ++t) {
        ui->SetControlState(W, optionsctl::Tab, t, state::Normal);
        ui->SetButtonText(W, optionsctl::Tab, t, Text(259, t).c_str());
    }
    for (int32_t row = 0; row < OptionsRowCount; ++row) {
        ui->SetControlState(W, optionsctl::Row, row, state::Normal);
        ui->SetButtonTextAlign(W, optionsctl::Row, row, 1);
    }
    // The soundtrack row's caption needs the list.
    ScanSoundtracks();
    ShowOptionsTab(OptionsTab::Game, true);
    ui->SetControlState(W, optionsctl::Background, 0, state::Normal);
    // Selects the first tab's radio button to match the Game tab drawn above.
    ui->SelectRadioButton(W, OptionsTabGroup, 0);
    ShowSystemInformation(*ui);
    if (d) d->EndScreenUpdate();
    return true;
}

// Receives the window's events and answers 1 in each case. While the credits are shown nothing is
// handled, so neither clicks nor glow ticks act on the screen beneath them.
int32_t OptionsScreenHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || AreCreditsShown()) return 1;
    switch (event->code) {
        case ev::Hover:
            if (const GlowButton* b = FindButton(event->controlId)) {
                // Only the background or no control at all ends the highlight. Hovering over
                // another control, such as a row, leaves the last button glowing and its help text
                // in place.
                Highlight(*ui, *b);
            } else if (event->controlId == -1 || event->controlId == optionsctl::Background) {
                EndHighlight(*ui);
            }
            break;
        case ev::Tick:
            GlowTick(*ui);
            break;
        case ev::OptionClick:
            // The value is checked against the three tabs before it is cast to OptionsTab.
            if (event->controlId == OptionsTabGroup && event->value >= 0 && event->value <= 2) {
                PlayClickSound();
                ShowOptionsTab(static_cast<OptionsTab>(event->value), true);
            }
            break;
        case ev::Click:
            switch (event->controlId) {
                case optionsctl::CreditsButton:
                    PlayClickSound();
                    ShowCredits(0);
                    break;
                case optionsctl::IntroButton:
                    PlayClickSound();
                    PlayIntroVideo();
                    break;
                case optionsctl::OkButton:
                    Ok(*ui);
                    break;
                case optionsctl::CancelButton:
                    Cancel(*ui);
                    break;
                case optionsctl::Row:
                    // The event's instance is the row number, and its position places the popup,
                    // so the whole event is passed on.
                    OpenRowChoices(*event);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return 1;
}
