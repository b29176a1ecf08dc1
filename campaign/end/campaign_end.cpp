/*
 * Offers a player close to total conquest a reward and the choice of going on or ending the
 * campaign, and runs the closing videos. OpenResignDialog puts the remaining count and the claimed
 * flag into one static ResignState, FillResignDialog adds the reward names, and the OK click hands
 * the chosen option to ApplyResignChoice, which grants the reward and then starts the next turn or
 * a video. The video callbacks end in OnFinalVideoEnd, which closes the map and calls for the
 * credits. The dialog has to be filled before a reward is granted, because item and unit names are
 * taken from that state.
 */
#include "campaign/end/campaign_end.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "audio/video/video_files.h"
#include "audio/video/video_player.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/offers/retinue_unit.h"
#include "frame/settings/command_line.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/items/item_tables.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/front_end_returns.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

constexpr int32_t ResignWindow = 12;
constexpr int32_t NoPlaceWindow = 340;
constexpr int32_t ResignOkButton = 1;
constexpr int32_t ResignOptionButton = 42;
constexpr int32_t ResignTitleLabel = 12055;
constexpr int32_t ResignTextLabel = 12042;
constexpr int32_t ResignOptionLabel = 12043;
constexpr int32_t ResignTextFont = 19;
constexpr size_t RewardLevelOffset = 5265;
// Four bytes holding the profile seed for which the reward was claimed. A profile with another
// seed therefore counts as unclaimed.
constexpr size_t ResignSeedOffset = 5270;
constexpr size_t HeroModeOffset = 5188;
constexpr size_t ResignVictoryVideoOffset = 5264;
// First of the pack slots 7 to 10; both ends are included in the loops.
constexpr int ResignPackFirst = 7;
constexpr int PackLast = 10;
constexpr int32_t ResignRetinueSkill = 5;

// Lives beyond the dialog window, because the video callbacks still read it after the window is
// closed.
struct ResignState {
    int16_t remaining = 0;
    // With no province remaining the index is the reward level, 0 to 4, which is why there are
    // five; the other rewards use entry 0.
    std::array<std::string, 5> rewardNames{};
    uint8_t claimedBefore = 0;
    // Tells OnFinalVideoEnd to reset the campaign profile.
    uint8_t restart = 0;
};
ResignState& ResignStore() {
    static ResignState s;
    return s;
}

// Decodes a separate copy of the raw record, so changes count only after StoreCurrentHero. When ok
// comes back false the returned hero must not be stored.
HeroRecord CurrentHero(bool& ok) {
    HeroRecord hero;
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    ok = HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, {}, false);
    return hero;
}

// Writes the whole encoded hero over the raw record. Bytes set directly in the record after
// CurrentHero decoded it would be overwritten, so direct writes belong after this call.
void StoreCurrentHero(const HeroRecord& hero) {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
}

std::string ResignFilePath() {
    return FormatText("%sResign.cfg", {TextArg(GetLanguageFolder())});
}

std::string Lookup(KeyedTextFile& file, const std::string& key, int max) {
    std::string out;
    CfgGetText(file, key, out, max);
    return out;
}

void ResignSetCentred(int32_t control, int32_t item, const std::string& text) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->SetLabelAlignment(ResignWindow, control, item, 1);
    ui->SetControlText(ResignWindow, control, item, text.c_str());
}

void FillResignDialog() {
    ResignState& s = ResignStore();
    // Cleared before the file is read, so that a failed load leaves empty names and not those of
    // an earlier opening.
    s.rewardNames = {};
    KeyedTextFile file;
    if (!file.Load(ResignFilePath())) return;
    std::string title = Lookup(file, "[RESIGN_TITLE]", 127);
    // The congratulation replaces the normal title only when nothing remains and the reward is
    // still unclaimed.
    if (!s.claimedBefore && s.remaining == 0) title = Lookup(file, "[RESIGN_CONGR]", 127);
    std::string text, option0, option1;
    if (s.claimedBefore) {
        text = Lookup(file, "[RESIGN_CH_Text]", 511);
        option0 = Lookup(file, "[RESIGN_CH_Opt0]", 255);
        option1 = Lookup(file, "[RESIGN_CH_Opt1]", 255);
    } else {
        // The count is padded to two digits: 3 remaining gives the keys [RESIGN_03_Text],
        // [RESIGN_03_Opt0] and [RESIGN_03_Opt1].
        const std::string prefix = FormatText("[RESIGN_%02d_", {static_cast<int>(s.remaining)});
        text = Lookup(file, prefix + "Text]", 511);
        option0 = Lookup(file, prefix + "Opt0]", 255);
        option1 = Lookup(file, prefix + "Opt1]", 255);
    }
    for (int k = 0; k < 5; ++k)
        s.rewardNames[static_cast<size_t>(k)] =
            Lookup(file, FormatText("[RESIGN_%02d_Nam%d]", {static_cast<int>(s.remaining), k}), 63);
    ResignSetCentred(ResignTitleLabel, 0, title);
    // The text is wrapped to a width of 480 and three lines; lines it does not fill are set to
    // empty text.
    const std::vector<std::string> lines = WrappedLines(ResignTextFont, text, 480, 3);
    for (int line = 0; line < 3; ++line)
        ResignSetCentred(ResignTextLabel, line,
                         line < static_cast<int>(lines.size()) ? lines[line] : "");
    ResignSetCentred(ResignOptionLabel, 0, option0);
    ResignSetCentred(ResignOptionLabel, 1, option1);
}

// Acts on a click on OK only. A radio choice other than 1 counts as option 0, going on.
int32_t ResignHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || event->controlId != ResignOkButton) return 1;
    ApplyResignChoice(ui->GetRadioButtonChoice(ResignWindow, 0) == 1 ? 1 : 0);
    return 1;
}

int32_t NoPlaceHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event && ui && event->code == ev::Click && event->controlId == ResignOkButton) {
        ui->CloseWindow(NoPlaceWindow);
        SetCampaignMapInput(1);
    }
    return 1;
}

// Tells the player that a reward found no place in the hero; the reward is not given.
void ShowNoPlaceNotice() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(NoPlaceWindow, 200, 200, 23000, NoPlaceHandler)) return;
    ui->MakeTopWindowModal();
    // Map input is switched off only after the window has opened, since NoPlaceHandler, which
    // switches it on again, needs that window's OK button.
    SetCampaignMapInput(0);
    ui->SetControlState(NoPlaceWindow, ResignOkButton, 0, state::Normal);
    ui->SetLabelAlignment(NoPlaceWindow, ResignTextLabel, 0, 1);
    ui->SetControlText(NoPlaceWindow, ResignTextLabel, 0, StringText(837).c_str());
}

// Builds the item from the reward's data. A level of 0 or more marks the reward for no province
// remaining and also selects the picture; -1 leaves the picture variant at its default.
ItemRecord RewardItem(const ResignReward& r, const std::string& name, int32_t level) {
    ItemRecord item;
    item.slotInUse = 1;
    item.value = 40;
    for (int k = 0; k < 3; ++k) {
        item.partType[static_cast<size_t>(k)] = r.kinds[k];
        item.bonus[static_cast<size_t>(k)] = r.values[k];
    }
    item.kind = r.word28;
    item.kindCopy = r.word28;
    item.name = name.substr(0, ItemNameSize - 1);
    if (level >= 0) {
        item.pictureVariant = level;
        item.kindCopy = 10;
    }
    return item;
}

// Always finds a place: the first empty pack slot, else the slot with the lowest computed value,
// whose item is lost. With values 300, 120, 120 and 500 in slots 7 to 10, slot 8 is replaced,
// because the strict comparison keeps the first of equals. If no value is below 1000, slot 7 is
// replaced.
void PutItemIntoPack(HeroRecord& hero, const ItemRecord& item) {
    for (int slot = ResignPackFirst; slot <= PackLast; ++slot) {
        if (hero.items[static_cast<size_t>(slot)].IsEmpty()) {
            hero.items[static_cast<size_t>(slot)] = item;
            return;
        }
    }
    int cheapest = ResignPackFirst;
    int lowest = 1000;
    for (int slot = ResignPackFirst; slot <= PackLast; ++slot) {
        const int value = ComputeItemValue(hero.items[static_cast<size_t>(slot)]);
        if (value < lowest) {
            lowest = value;
            cheapest = slot;
        }
    }
    hero.items[static_cast<size_t>(cheapest)] = item;
}

// The reward unit into the first free usable retinue entry, else over the entry of the lowest
// value below 1,000; false when neither exists.
bool PutUnitIntoRetinue(HeroRecord& hero, const char* code, int32_t level,
                        const std::string& name) {
    int target = FreeRetinueEntry(hero);
    if (target < 0) {
        // Only entries opened by the hero's skill may be replaced; the clamp keeps the loop inside
        // the retinue array. With 0 usable entries the target stays negative and the unit is
        // refused.
        const int usable = std::clamp(RetinueSlotsBySkill(hero.skills[ResignRetinueSkill].current),
                                      0, RetinueEntryCount);
        int lowest = 1000;
        for (int i = 0; i < usable; ++i) {
            const auto& unit = hero.retinue[static_cast<size_t>(i)].unit;
            // The value is read as a signed 16-bit number at byte 82 of the raw unit, so a
            // negative one counts as the lowest.
            const int value = static_cast<int16_t>(tess::bytes::LoadU16(unit.data() + 82));
            if (value < lowest) {
                lowest = value;
                target = i;
            }
        }
    }
    if (target < 0) return false;
    hero.retinue[static_cast<size_t>(target)] =
        BuildRetinueUnit(tess::bytes::FourCC(code), level, name);
    return true;
}

// Also called directly when a video cannot be played, so the campaign ends the same way with or
// without it. The argument is ignored.
void OnFinalVideoEnd(uint8_t) {
    if (ResignStore().restart) ResetCampaignProfile();
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    PlayMusicTrack(0);
    CloseCampaignMap();
    EndCampaignWithCredits();
}

void OnVictoryVideoEnd(uint8_t) {
    // Clears a 1 that an earlier PlayOrbVideo may have left, so that this ending does not reset
    // the profile.
    ResignStore().restart = 0;
    OnFinalVideoEnd(1);
}

// On false the caller has to run the end callback itself, as both callers here do. A player that
// was created but did not start is deleted here; one that is playing is left alone.
bool PlayEndVideo(const char* name, VideoEndCallback end) {
    std::string path;
    VideoPlayer* player = FindVideoFile(name, path) ? VideoInit(path, 0, nullptr) : nullptr;
    if (!player) return false;
    SetVideoPictureSize(player, 640, 480);
    SetVideoEndCallback(player, end);
    if (VideoPlay(player, 80, 60, 0, -1, 0)) return true;
    delete player;
    return false;
}

}  // namespace

// The cap keeps the result a valid index into the five reward names: a byte of 3 in mode 3 gives 5
// and is cut to 4, while 1 in mode 2 gives 2.
int32_t ResignRewardLevel(const HeroRecordBytes& hero) {
    int32_t level = hero[RewardLevelOffset];
    const uint32_t mode = tess::bytes::LoadU32(hero.data() + HeroModeOffset);
    if (mode == 3) level += 2;
    if (mode == 2) level += 1;
    return std::min(level, 4);
}

// A pure table from the remaining count to a reward; the level matters only for count 0. Counts
// outside 0 to 15 keep Kind::None.
ResignReward ResignRewardFor(int32_t remaining, int32_t level) {
    ResignReward r;
    // The lists may hold at most three entries, the size of the target arrays; shorter lists leave
    // the rest at 0.
    auto item = [&](std::initializer_list<uint16_t> kinds, std::initializer_list<int16_t> values,
                    int16_t word28) {
        r.kind = ResignReward::Kind::Item;
        std::copy(kinds.begin(), kinds.end(), r.kinds);
        std::copy(values.begin(), values.end(), r.values);
        r.word28 = word28;
    };
    auto unit = [&](const char* code, int32_t unitLevel) {
        r.kind = ResignReward::Kind::Unit;
        // Only the pointer is kept, so the code must be a string that outlives the reward, such as
        // the literals below.
        r.unitCode = code;
        r.unitLevel = unitLevel;
    };
    auto points = [&](int32_t p) {
        r.kind = ResignReward::Kind::Points;
        r.points = p;
    };
    // Level 4, the highest from ResignRewardLevel, gives three values of 9.
    const int16_t l5 = static_cast<int16_t>(level + 5);
    switch (remaining) {
        case 0:
            item({11, 7, 10}, {l5, l5, l5}, 10);
            break;
        case 1:
            unit("AADR", 5);
            break;
        case 2:
            unit("AADR", 0);
            break;
        case 3:
            unit("AMGX", 7);
            break;
        case 4:
            unit("AWGX", 7);
            break;
        case 5:
            unit("AVGX", 5);
            break;
        case 6:
            item({6, 2}, {5, 5}, 7);
            break;
        case 7:
            item({7, 8}, {4, 4}, 2);
            break;
        case 8:
            item({1, 5}, {4, 4}, 4);
            break;
        case 9:
            item({7, 8}, {3, 3}, 6);
            break;
        case 10:
            points(600);
            break;
        case 11:
            item({1, 5}, {3, 3}, 0);
            break;
        case 12:
            points(400);
            break;
        case 13:
            points(300);
            break;
        case 14:
            points(200);
            break;
        case 15:
            points(100);
            break;
        default:
            break;
    }
    return r;
}

bool ExportHeroFile() {
    return SaveHeroFile();
}

bool OpenResignDialog() {
    InterfaceSystem* ui = GetInterfaceSystem();
    ResignState& s = ResignStore();
    const int race = CampaignHeroRace();
    const int remaining = GetProvinceCount() - CountProvincesOfOwner(race);
    // Exactly 20 still opens the dialog, although rewards start only at 15 remaining.
    if (remaining > 20 || !ui) return false;
    s.remaining = static_cast<int16_t>(remaining);
    // Fixed at opening: ApplyResignChoice relies on this flag and does not compare the seeds
    // again.
    s.claimedBefore =
        GetProfileSeed() == tess::bytes::LoadU32(GetCurrentHeroRecord().data() + ResignSeedOffset);
    if (!ui->OpenWindow(ResignWindow, 107, 136, 22000, ResignHandler)) return false;
    ui->MakeTopWindowModal();
    FillResignDialog();
    ui->SetControlState(ResignWindow, ResignOkButton, 0, state::Normal);
    ui->SetControlState(ResignWindow, ResignOptionButton, 0, state::Normal);
    ui->SetControlState(ResignWindow, ResignOptionButton, 1, state::Normal);
    ui->SelectRadioButton(ResignWindow, 0, 0);
    SetCampaignMapInput(0);
    return true;
}

// Four ways lead out. With provinces remaining, option 0 starts the next turn and option 1 takes
// all provinces and plays the victory video. With none remaining, both options play the orb video,
// and only option 1 resets the profile afterwards. The reward is granted before any of these.
void ApplyResignChoice(int32_t choice) {
    ResignState& s = ResignStore();
    PlayClickSound();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ResignWindow);
    SetCampaignMapInput(1);
    // A reward that found no place is not marked as claimed: the hero may claim it again once
    // there is room, and the player was told.
    if ((s.remaining == 0 || choice == 1) && !s.claimedBefore && GrantResignReward(s.remaining)) {
        // Must follow the grant, which rewrites the whole record from its decoded copy. The grant
        // has already saved the hero without this mark, hence the second save.
        tess::bytes::StoreU32(GetCurrentHeroRecord().data() + ResignSeedOffset, GetProfileSeed());
        SaveHeroFile();
    }
    if (choice == 0) {
        if (s.remaining > 0)
            CampaignTurn();
        else
            PlayOrbVideo(false);
        return;
    }
    if (s.remaining == 0) {
        PlayOrbVideo(true);
        return;
    }
    const int race = CampaignHeroRace();
    SetAllProvincesOwner(race);
    // Rebuilt after the owners change, so that the markers are made from the new ownership.
    BuildCampaignMarkers(race, -1);
    UpdateCampaignStatusText();
    // EnterCampaign tests this same byte, so it will not play the victory video again for this
    // hero.
    GetCurrentHeroRecord()[ResignVictoryVideoOffset] = 1;
    SaveHeroFile();
    // Without the video the campaign still ends: the map would otherwise stay with no way on.
    if (!PlayEndVideo("CampaignVictory.bik", OnVictoryVideoEnd)) OnVictoryVideoEnd(0);
}

// Works on a decoded copy and writes it back once at the end. A count without a reward returns
// true, so the caller still marks it as claimed; a hero that cannot be decoded returns false
// without a notice.
bool GrantResignReward(int32_t remaining) {
    const ResignReward r = ResignRewardFor(remaining, ResignRewardLevel(GetCurrentHeroRecord()));
    if (r.kind == ResignReward::Kind::None) return true;
    bool ok = false;
    HeroRecord hero = CurrentHero(ok);
    if (!ok) return false;
    const std::string& name0 = ResignStore().rewardNames[0];
    bool placed = true;
    switch (r.kind) {
        case ResignReward::Kind::Points:
            hero.campaignPoints += static_cast<uint32_t>(r.points);
            break;
        case ResignReward::Kind::Item: {
            // Only the item for count 0 has a level, and that level also picks its name; -1 means
            // the first name is used.
            const int32_t level = remaining == 0 ? ResignRewardLevel(GetCurrentHeroRecord()) : -1;
            const std::string& name =
                level >= 0 ? ResignStore().rewardNames[static_cast<size_t>(level)] : name0;
            PutItemIntoPack(hero, RewardItem(r, name, level));
            break;
        }
        case ResignReward::Kind::Unit:
            placed = PutUnitIntoRetinue(hero, r.unitCode, r.unitLevel, name0);
            break;
        default:
            break;
    }
    StoreCurrentHero(hero);
    SaveHeroFile();
    if (!placed) ShowNoPlaceNotice();
    return placed;
}

void PlayOrbVideo(bool restart) {
    // Stored before the video starts, because OnFinalVideoEnd reads it, at once if the video
    // cannot be played.
    ResignStore().restart = restart ? 1 : 0;
    if (!PlayEndVideo("OrbOfQuorvel.bik", OnFinalVideoEnd)) OnFinalVideoEnd(0);
}
