/*
 * Shows the outcome of a battle and leads on from it. ShowBattleResult reports the result,
 * prepares the shared BattleResultState and opens the window; FillBattleResultWindow then pays the
 * experience, checks for a level-up and writes the labels. The window handler turns events into
 * highlights, the statistics screen or Continue, which picks the next screen from the marks the
 * award left behind. Because filling the window pays the award, it has to happen once per battle
 * and after the win flags are set.
 */
#include "battlescreen/results/result_window.h"

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/campaign_reward.h"
#include "battlescreen/results/hero_award.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/results/results_state.h"
#include "battlescreen/results/statistics_screen.h"
#include "dialogs/help/screen_help.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/settings/rankings.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/creation/class_page.h"
#include "heroes/creation/profession_page.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/roster/hero_roster.h"
#include "heroes/sheet/hero_editor.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/options_record.h"
#include "records/program_status.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/saved_games/saved_games.h"
#include "world/heroes/hero_block.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

constexpr int32_t Centred = 1;
constexpr int32_t ResultHelpScreen = 14;
constexpr int32_t HelpKey = 266;
constexpr int32_t NoteString = 592;
constexpr int32_t RewardString = 674;
constexpr int32_t ClickSound = SlotMenuClick;
constexpr int32_t LeftHighlightSound = 3;
constexpr int32_t RightHighlightSound = 4;
constexpr int32_t HiddenLight = 1000;
constexpr uint16_t ResultCampaignMode = 2;
constexpr uint16_t TutorialMode = 3;

InterfaceSystem* Ui() {
    return GetInterfaceSystem();
}

void PlaySlot(int32_t slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

void SetCentred(int32_t control, int32_t instance, const std::string& text) {
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    ui->SetLabelAlignment(ResultWindow, control, instance, Centred);
    ui->SetControlText(ResultWindow, control, instance, text.c_str());
}

std::string InterfaceText(int32_t group, int32_t n) {
    InterfaceSystem* ui = Ui();
    const char* t = ui ? ui->GetInterfaceText(group, n) : nullptr;
    // A missing text becomes an empty string, since a std::string must not be built from null.
    return t ? t : "";
}

void CloseSession() {
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
}

void Fade() {
    if (Display* d = GetDisplay()) d->FadeScreen(6, 1);
}

// Passes no error text, so a record that cannot be read is reported only by the return value.
bool ResultCurrentHero(HeroRecord& hero) {
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    return HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "the current hero",
                               false);
}

void ResultStoreHero(const HeroRecord& hero) {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    std::copy_n(bytes.begin(), std::min(bytes.size(), current.size()), current.begin());
}

bool FixedHeroLevel() {
    return GetProgramOptions().advanced.fixedHeroLevelOn != 0;
}

// The exits are tested in a fixed order: fixed hero level, lost hero, no roster flag. Only past
// all three is the victory recorded and a hero screen opened.
void Continue() {
    BattleResultState& s = GetBattleResultState();
    if (FixedHeroLevel()) {
        CloseResultWindow();
        CloseSession();
        ReturnToMainMenu();
        return;
    }
    // A lost hero must be caught before the code below, which would store the current record again
    // and open a screen for it. Online play ends here as well.
    if (s.heroLost) {
        CloseResultWindow();
        CloseSession();
        Fade();
        if (IsPlayingOnline()) {
            StopOnlineService();
            SetPlayingOnline(0);
        }
        ReturnToMainMenu();
        return;
    }
    if (GetRosterFlag() == 0) {
        CloseResultWindow();
        CloseSession();
        Fade();
        ReturnToMainMenu();
        return;
    }
    CloseResultWindow();
    HeroRecord hero;
    if (!ResultCurrentHero(hero)) {
        ReturnToMainMenu();
        return;
    }
    if (s.battleWon) {
        ++hero.battlesWon;
        const int16_t race = hero.race;
        // The race indexes the array, so a value outside it counts only in the total of battles
        // won.
        if (race >= 0 && race < static_cast<int16_t>(hero.victoriesByRace.size()))
            ++hero.victoriesByRace[static_cast<size_t>(race)];
        // The counters must be stored before the campaign calls: those work on the current record,
        // and the reread afterwards would otherwise drop the new counts.
        ResultStoreHero(hero);
        if (GetGameMode() == ResultCampaignMode) {
            ApplyCampaignVictory();
            AddProvinceIncome();
            // The campaign points were added to the current hero: the choices below carry them.
            ResultCurrentHero(hero);
        }
    }
    // The level check does not raise the level, so this is still the old one: a rising hero of
    // level 1 chooses a class, one of level 2 a profession, and higher ones go to the editor.
    // Without a level-up the plain hero screen opens.
    if (s.heroLevelUp != 1) {
        OpenHeroScreen(0, 0);
    } else if (hero.level == 1) {
        OpenClassChoice(hero, 0);
    } else if (hero.level == 2) {
        OpenProfessionChoice(hero, 0);
    } else {
        OpenHeroEditor(hero, 0, -1);
    }
}

void HoverButton(int32_t id, int32_t sound, int32_t hint) {
    BattleResultState& s = GetBattleResultState();
    // Repeated hover events over the same button end here, otherwise the sound would start again
    // with each of them.
    if (s.resultHover == id) return;
    PlaySlot(sound);
    // The pointer can move from one button straight to the other without touching the background,
    // so the old highlight is taken back here. The value -1 means that no button is highlighted.
    if (s.resultHover != -1) UnhoverResultButton(s.resultHover);
    s.resultHover = id;
    HoverResultButton(id);
    SetCentred(CaptionLabel, 1, InterfaceText(271, hint));
}

void EndHover() {
    BattleResultState& s = GetBattleResultState();
    // Background events arrive whether or not a button was lit; without a highlight there is
    // nothing to undo.
    if (s.resultHover == -1) return;
    UnhoverResultButton(s.resultHover);
    s.resultHover = -1;
    SetCentred(CaptionLabel, 1, "");
}

void TickButtons() {
    BattleResultState& s = GetBattleResultState();
    if (s.resultHover == -1) return;
    // A newly lit button starts at frame 0 at once. Returning to the button animated last skips
    // this and goes on from the stored frame.
    if (s.resultHover != s.resultAnimated) {
        s.resultAnimated = s.resultHover;
        s.resultFrame = 0;
        AnimateResultButton(s.resultAnimated);
        ++s.resultFrame;
        s.resultTickParity = 0;
    } else if (s.resultTickParity == 1) {
        s.resultTickParity = 0;
        if (s.resultFrame >= ButtonFrames) s.resultFrame = 0;
        AnimateResultButton(s.resultAnimated);
        ++s.resultFrame;
    } else {
        ++s.resultTickParity;
    }
}

// Gives the two picture layers of a button; for any other control it answers false and leaves both
// outputs alone.
bool LayersOf(int32_t id, int32_t& light, int32_t& strip) {
    if (id == ContinueButton) {
        light = ContinueLight;
        strip = ContinueStrip;
    } else if (id == StatisticsButton) {
        light = StatisticsLight;
        strip = StatisticsStrip;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string ResultPortraitFile(const std::string& heroName, int16_t portrait) {
    std::string member;
    // A hero's own picture is used only if the name is valid as a file name and the faces archive
    // holds that entry. Otherwise the numbered portrait serves, so portrait 7 gives HeroPic7.bmp.
    // An empty name falls back without a log line.
    if (HeroMemberName(heroName, member)) {
        const std::string own = heroName + "HeroPic.bmp";
        const int slot = GetHeroFacesArchive();
        ArchiveManager* archives = GetArchiveManager();
        if (slot >= 0 && archives != nullptr && archives->ArchiveSlotHasEntry(slot, own))
            return own;
    } else if (!heroName.empty()) {
        LogPrintf(StartupLog(),
                  "The hero name \"%s\" cannot name a file: the numbered portrait is shown.\n",
                  heroName.c_str());
    }
    return "HeroPic" + std::to_string(portrait) + ".bmp";
}

bool DeleteHeroSavedGame(const std::string& heroName) {
    std::string member;
    // The name becomes part of a path, so it is checked before the path is built. A refused name
    // deletes nothing and answers false.
    if (!HeroMemberName(heroName, member)) {
        LogPrintf(StartupLog(),
                  "The hero name \"%s\" cannot name a file: no saved game is deleted.\n",
                  heroName.c_str());
        return false;
    }
    return tess::files::DeleteFile(GetSavedGamesFolder() + "\\" + heroName + ".ZV2");
}

void ShowBattleResult(uint8_t won) {
    BattleResultState& s = GetBattleResultState();
    // Cleared before the award, which only ever sets this mark; a value left from an earlier
    // battle would send Continue to the main menu.
    s.heroLost = 0;
    if (won)
        ReportOnlineVictory();
    else
        ReportOnlineDefeat();
    s.rewardItemPending = 0;
    FreeGameSounds();
    LoadInterfaceSounds(0);
    SetSystemKeysEnabled(1);
    Display* d = GetDisplay();
    if (d) d->SetBlackout(0);
    // The hero keeps its items as they stood at the end of the battle. A battle in which the
    // local hero never took the field has no items in its block: the record keeps its own.
    HeroRecord hero;
    const int localSide = LocalSide();
    // The range test comes first because the side indexes the array.
    const bool heroFought = localSide >= 0 && localSide < HeroBlockSides &&
                            GetHeroBlocksState().heroUnitKnown[static_cast<size_t>(localSide)] != 0;
    if (heroFought && ResultCurrentHero(hero)) {
        if (const PlayerHeroBlock* block = GetPlayerHeroBlock(localSide)) {
            // This must precede filling the window: the award counts these items for the set bonus
            // and looks among them for a free slot.
            hero.items = block->items;
            ResultStoreHero(hero);
        }
    }
    // A tutorial battle ends here without a window or an award, though its outcome has been
    // reported above.
    if (GetGameMode() == TutorialMode) {
        CloseSession();
        if (AnimationManager* animations = GetAnimationManager()) {
            animations->FreeAllAnimations();
            DeleteAnimationManager();
        }
        ReturnToMainMenu();
        return;
    }
    const int local = LocalSide();
    // The local side gets the outcome and every other side the opposite: after a defeat the others
    // carry 1. AwardExperience reads these flags, so they are set before the window is filled.
    for (int p = 0; p < ResultSides; ++p)
        s.sideWonFlags[static_cast<size_t>(p)] = p == local ? won : (won ? 0 : 1);
    // Set before the window opens, since the handler ignores events while this is 0.
    s.resultWindowActive = 1;
    s.battleWon = won;
    InterfaceSystem* ui = Ui();
    if (ui) ui->OpenScreen(0, AfterBattleScreenHandler);
    if (d) d->BeginScreenUpdate();
    if (ui) ui->OpenWindow(ResultWindow, 0, 0, 2000, ResultWindowHandler);
    FillBattleResultWindow();
    PlayMusicTrack(won ? 2 : 3);
    if (d) d->EndScreenUpdate();
    // The award sets this mark while the window is filled, if the hero had no free slot. The state
    // keeps only the item's name, so the reward is fetched again to get the item itself.
    if (s.rewardItemPending) {
        CampaignReward reward;
        if (GetCampaignReward(reward)) GiveItemToHero(reward.item);
    } else {
        ShowScreenHelp(ResultHelpScreen, 0);
    }
}

// Filling is not a plain redraw: it pays the experience and may delete the hero's saved game. To
// show the window again, use ReactivateResultWindow, which only marks it for drawing. Without an
// interface it returns early and no award is paid.
void FillBattleResultWindow() {
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    BattleResultState& s = GetBattleResultState();
    for (int32_t id : {ContinueButton, StatisticsButton, ResultBackground})
        ui->SetControlState(ResultWindow, id, 0, 0);
    HeroRecord hero;
    ResultCurrentHero(hero);
    Display* d = GetDisplay();
    const bool fixed = FixedHeroLevel();
    if (!fixed && d) {
        const std::string file = ResultPortraitFile(hero.name, hero.portrait);
        d->SetPictureFile(PortraitPicture, file.c_str());
    }
    SetCentred(HeroNameLabel, 0, hero.name);
    const SideStatisticsState& stats = GetSidesState().statistics;
    const int local = LocalSide();
    // The local side indexes the statistics, so out of range the three counts are left unset.
    if (local >= 0 && local < StatSides) {
        const SideUnitStatistics& u = stats.units[static_cast<size_t>(local)];
        SetCentred(ResultCountLabel, 3, std::to_string(u.gained));
        SetCentred(ResultCountLabel, 4, std::to_string(u.lost));
        SetCentred(ResultCountLabel, 5, std::to_string(u.kills));
    }
    // Cleared ahead of the award, which sets it when an item is handed over; the note further down
    // depends on it.
    s.rewardItemReceived = 0;
    int32_t gain = AwardBattleExperience();
    // The award changed the stored record, so it is read again; the copy from above still has the
    // old experience.
    ResultCurrentHero(hero);
    const bool hidden = fixed || s.heroLost;
    const std::string none = InterfaceText(265, 5);
    // Beyond the display, a gain of 0 also keeps the saved game from being deleted below.
    if (hidden) gain = 0;
    SetCentred(ResultCountLabel, 0, hidden ? none : std::to_string(gain));
    SetCentred(ResultCountLabel, 1, hidden ? none : std::to_string(hero.experience));
    // Has to follow the award, because it compares the new experience with the level table and
    // fills in the number of levels. Gains of two, three and four levels have their own captions,
    // a single level the general one.
    if (CheckHeroLevelUp()) {
        const uint16_t n = s.levelsGained;
        SetCentred(CaptionLabel, 0,
                   n == 2   ? InterfaceText(1, 0)
                   : n == 3 ? InterfaceText(1, 1)
                   : n == 4 ? InterfaceText(1, 2)
                            : InterfaceText(166, 5));
    } else {
        SetCentred(CaptionLabel, 0, "");
    }
    SetCentred(NoteLabel, 0, "");
    // The saved game goes only after a real gain and only if the command line setting allows it.
    if (gain > 0 && SavedGameExists() && GetFrameState().commandLine.savedGameDeleteEnabled) {
        char note[80];
        GetString(NoteString, note, sizeof note);
        SetCentred(NoteLabel, 0, note);
        DeleteHeroSavedGame(hero.name);
    }
    // Written after the saved game note into the same label, so the item's note replaces it when
    // both apply.
    if (s.rewardItemReceived) {
        std::string note;
        const char* format = GetString(RewardString, nullptr, 0);
        // If the text cannot be formatted, the bare item name is shown.
        if (!FormatText(note, format ? format : "", {TextArg(s.rewardItemName)}))
            note = s.rewardItemName;
        SetCentred(NoteLabel, 0, note);
    }
    SetCentred(ResultCountLabel, 2, hidden ? none : std::to_string(hero.level));
    if (d)
        d->SetPictureFile(ResultBackgroundPicture, s.battleWon ? "VictoryBG.bmp" : "DefeatBG.bmp");
    ui->MarkWindowDirty(ResultWindow);
}

int32_t ResultWindowHandler(InterfaceEvent* event) {
    BattleResultState& s = GetBattleResultState();
    // While the statistics screen covers the window, events are answered with 0 and go unhandled;
    // an active window answers 1, even for a null event.
    if (!s.resultWindowActive) return 0;
    if (!event) return 1;
    switch (event->code) {
        case ev::Click:
            if (event->controlId == ContinueButton) {
                PlaySlot(ClickSound);
                // The wait blocks this thread for 300 ms after the click sound starts, before the
                // window changes.
                tess::clock::SleepMs(300);
                Continue();
            } else if (event->controlId == StatisticsButton) {
                PlaySlot(ClickSound);
                tess::clock::SleepMs(300);
                // Deactivated first, so that this window no longer reacts once the statistics
                // screen is open.
                DeactivateResultWindow();
                OpenStatisticsScreen(s.battleWon);
            }
            break;
        case ev::Key:
            if (event->controlId == HelpKey) ShowScreenHelp(ResultHelpScreen, 1);
            break;
        case ev::Hover:
            if (event->controlId == ContinueButton) {
                HoverButton(ContinueButton, RightHighlightSound, 7);
            } else if (event->controlId == StatisticsButton) {
                // Leaving a button shows up as a hover over the background or over no control, and
                // both end the highlight.
                HoverButton(StatisticsButton, LeftHighlightSound, 6);
            } else if (event->controlId == ResultBackground || event->controlId == -1) {
                EndHover();
            }
            break;
        case ev::Tick:
            TickButtons();
            break;
        default:
            break;
    }
    return 1;
}

// Mouse and tick events only refresh the cursor; the answer is 0 for all events, so none counts as
// handled here.
int32_t AfterBattleScreenHandler(InterfaceEvent* event) {
    if (event && event->code >= ev::Tick && event->code <= ev::RightUp)
        UpdateCursorForMouseEvent(event);
    return 0;
}

void DeactivateResultWindow() {
    GetBattleResultState().resultWindowActive = 0;
}

// The counterpart of DeactivateResultWindow: events are accepted again and the window is redrawn
// with the labels it already has.
void ReactivateResultWindow() {
    GetBattleResultState().resultWindowActive = 1;
    if (InterfaceSystem* ui = Ui()) ui->MarkWindowDirty(ResultWindow);
}

void CloseResultWindow() {
    Display* d = GetDisplay();
    // The screen update is begun and ended around the closing, both under the same display check,
    // so the two calls stay paired.
    if (d) d->BeginScreenUpdate();
    if (InterfaceSystem* ui = Ui()) ui->CloseWindow(ResultWindow);
    if (d) {
        d->ClearRedrawExclusionRect();
        d->EndScreenUpdate();
    }
}

int GetHeroLevelsGained() {
    // Levels count only after a battle in which the hero rose: the editor opened at any other
    // time must not add the level that LevelsGained starts with.
    const BattleResultState& s = GetBattleResultState();
    return s.heroLevelUp == 1 ? s.levelsGained : 0;
}

// Moves the light layer out of view by a large offset; the strip is left to the ticks.
void HoverResultButton(int32_t id) {
    int32_t light = 0, strip = 0;
    if (!LayersOf(id, light, strip)) return;
    if (InterfaceSystem* ui = Ui())
        ui->SetControlPictureOffset(ResultWindow, light, 0, HiddenLight, 0);
}

// Puts the light back in place and returns the strip to its first frame.
void UnhoverResultButton(int32_t id) {
    int32_t light = 0, strip = 0;
    if (!LayersOf(id, light, strip)) return;
    if (InterfaceSystem* ui = Ui()) {
        ui->SetControlPictureOffset(ResultWindow, light, 0, 0, 0);
        ui->SetControlPictureOffset(ResultWindow, strip, 0, 0, 0);
    }
}

// Shows the current frame by shifting the strip by whole frame widths: frame 2 lies two widths in.
// The caller keeps the frame number in range.
void AnimateResultButton(int32_t id) {
    int32_t light = 0, strip = 0;
    if (!LayersOf(id, light, strip)) return;
    if (InterfaceSystem* ui = Ui())
        ui->SetControlPictureOffset(ResultWindow, strip, 0,
                                    GetBattleResultState().resultFrame * ButtonFrameWidth, 0);
}
