// The computer player page (322), its read-only view (296) and the personality list (337).

#include "frontend/setup/computer_page.h"

#include <algorithm>
#include <cctype>

#include "audio/sound/sound_sets.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/creation/class_tables.h"
#include "heroes/creation/new_hero.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "world/types/display_names.h"

namespace {

constexpr int32_t PageX = 137;
constexpr int32_t PageY = 57;
constexpr int32_t PageDepth = 20000;
constexpr int32_t ListX = 166;
constexpr int32_t ListY = 168;
constexpr int32_t ListDepth = 32200;
constexpr int32_t MenuX = 337;
constexpr int32_t RaceMenuY = 197;
constexpr int32_t ClassMenuY = 229;
constexpr int32_t ProfessionMenuY = 260;

constexpr int32_t RaceGroupLow = 132;
constexpr int32_t RaceGroupHigh = 245;
constexpr int32_t ClassGroup = 91;
constexpr int32_t ElfClassGroup = 222;
constexpr int32_t LevelNameGroup = 214;
constexpr int32_t ComputerPageTexts = 224;
// Each group holds eight professions: profession / 8 picks the group and profession % 8 the text
// in it. Three groups therefore cover numbers 0 to 23, and a larger ProfessionCount would need
// another group in both arrays.
constexpr int32_t ProfessionGroups[] = {8, 9, 246};
constexpr int32_t ElfProfessionGroups[] = {218, 219, 247};

// The personality file's header: its name and the race it was made for.
constexpr size_t HeaderNameOffset = 30;
constexpr size_t HeaderNameSize = 22;
constexpr size_t HeaderRaceOffset = 52;
static_assert(HeaderRaceOffset == HeaderNameOffset + HeaderNameSize);
constexpr size_t HeaderSize = 56;

// Portrait numbers by hero race.
constexpr int32_t Portraits[RaceCount] = {8, 0, 18, 25, 10, 17, 5, 20, 6, 26, 31, 28};
constexpr int32_t AnyRacePortrait = 2;

// A race of -1 (any) falls outside 6 to 8 and so takes the ordinary class and profession names.
bool UsesElfNames(int32_t race) {
    return race >= 6 && race <= 8;
}

std::string ComputerText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

std::string ComputerStringText(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    return text ? text : "";
}

// Null when there is no interface or the window is closed. The setters below go through this, so
// calling them for a window that is not open does nothing.
InterfaceSystem* ComputerOpenUi(int32_t window) {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(window) ? ui : nullptr;
}

void ComputerEnable(int32_t window, int32_t control, bool enabled) {
    if (InterfaceSystem* ui = ComputerOpenUi(window))
        ui->SetControlState(window, control, 0, enabled ? state::Normal : state::Disabled);
}

void ComputerSetLabel(int32_t window, int32_t control, int32_t instance, const std::string& text) {
    if (InterfaceSystem* ui = ComputerOpenUi(window))
        ui->SetControlText(window, control, instance, text.c_str());
}

void ComputerSetCaption(int32_t window, int32_t control, const std::string& text) {
    if (InterfaceSystem* ui = ComputerOpenUi(window))
        ui->SetButtonText(window, control, 0, text.c_str());
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

ComputerPageState& Page() {
    return GetGameSetupState().computerPage;
}

// The record being edited, null when no slot is.
ComputerHeroSettings* Edited() {
    ComputerPageState& p = Page();
    if (p.editedSlot < 0 || p.editedSlot >= ComputerHeroSlotCount) return nullptr;
    return &p.editing[static_cast<size_t>(p.editedSlot)];
}

// Text `n` of the page's group used as a format around one text.
std::string PageLine(int32_t n, const std::string& value) {
    // The text is itself a format, so the value lands wherever the string table's wording puts it.
    return FormatText(ComputerText(ComputerPageTexts, n), {TextArg(value)});
}

std::string NameOrAny(const std::string& name, int16_t value) {
    return value < 0 ? ComputerStringText(StringAny) : name;
}

std::string LevelText(int16_t level) {
    return level < 0 ? ComputerStringText(StringAutomatic) : std::to_string(level);
}

// The page's buttons by the chain: race while no class is set, class while a race and no
// profession are set, profession while a class is set.
void ApplyChainRule(const ComputerHeroSettings& hero) {
    // The chain must be undone from its end: with race, class and profession all set, only the
    // profession button is enabled. Setting the profession to any enables the class button again,
    // and setting the class to any enables the race button. This keeps a later choice from
    // outliving the one its menu was built from.
    const int16_t race = HeroRaceOrAny(hero.race);
    const int16_t heroClass = HeroClassOrAny(hero.heroClass);
    const int16_t profession = HeroProfessionOrAny(hero.profession);
    ComputerEnable(ComputerPageWindowId, cpuctl::Race, heroClass < 0);
    ComputerEnable(ComputerPageWindowId, cpuctl::Class, race >= 0 && profession < 0);
    ComputerEnable(ComputerPageWindowId, cpuctl::Profession, heroClass >= 0);
}

void ShowPortrait(int32_t race) {
    if (Display* d = GetDisplay()) {
        // The portrait changes by giving one fixed catalogue picture another file, so the windows
        // themselves need no update of their picture number.
        const std::string file = ComputerHeroPortraitFile(race);
        d->SetPictureFile(HeroPortraitPictureId, file.c_str());
    }
}

void ShowPopupMenu(const std::vector<std::string>& lines, int32_t y,
                   TextPopupCallbackFunction callback) {
    // Every line ended by a line feed: the pop-up drops an unended last line.
    std::string text = ComputerStringText(StringAny) + "\n";
    for (const std::string& line : lines) text += line + "\n";
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->ShowTextPopup(text.c_str(), MenuX, y, callback, 0, 0, 0);
}

struct PersonalityHeader {
    std::string name;
    int32_t race = -1;
};

// Reads only the first 56 bytes of the file. A missing path, a failed read or a shorter file gives
// false, and `out` is to be used only on true.
bool ReadPersonalityHeader(const std::string& path, PersonalityHeader& out) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !tess::files::ReadFileStart(path, bytes, HeaderSize)) return false;
    if (bytes.size() < HeaderSize) return false;
    // The reader starts at offset 30 and covers 56 - 30 = 26 bytes: 22 for the name, then 4 for
    // the race.
    tess::bytes::ByteReader r(bytes.data() + HeaderNameOffset, HeaderSize - HeaderNameOffset, path);
    out.name = r.Text(HeaderNameSize, "name");
    out.race = r.I32("race");
    return r.Ok();
}

std::string DisplayName(const std::string& fileName, const PersonalityHeader& header) {
    // A text found for the file name goes before the name stored in the file; a missing or empty
    // text falls back to the header's name.
    const char* text = FindCustomAiText(GetFileNameFromPath(fileName));
    return text && *text ? text : header.name;
}

// Gives events back to the page below, which ignores them while the list is open. It also empties
// the list, so a chosen row must be turned into a file name before this call.
void ClosePersonalityList() {
    ComputerPageState& p = Page();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(PersonalityListWindowId);
    p.callbackEnabled = 1;
    p.personalities.clear();
}

// Clears the edited slot, after which Edited() returns null. Callers must therefore finish with
// the edited record first.
void EndPage() {
    GameSetupState& s = GetGameSetupState();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ComputerPageWindowId);
    s.pageEnabled = 1;
    s.computerPage.editedSlot = -1;
    PlayClickSound();
}

// The read-only view's four lines.
void ShowReadOnlyLines(const ComputerHeroSettings& hero) {
    // The values are brought into range before the name lookups. An unset race is passed on as -1,
    // which selects the ordinary names.
    const int16_t race = HeroRaceOrAny(hero.race);
    const int16_t heroClass = HeroClassOrAny(hero.heroClass);
    const int16_t profession = HeroProfessionOrAny(hero.profession);
    const int32_t w = HeroInfoWindowId;
    ComputerSetLabel(w, cpuctl::Lines, 0, PageLine(0, NameOrAny(HeroRaceName(race), race)));
    ComputerSetLabel(w, cpuctl::Lines, 1,
                     PageLine(1, NameOrAny(HeroClassName(heroClass, race), heroClass)));
    ComputerSetLabel(w, cpuctl::Lines, 2,
                     PageLine(2, NameOrAny(HeroProfessionName(profession, race), profession)));
    ComputerSetLabel(w, cpuctl::Lines, 3, PageLine(3, LevelText(HeroLevelOrAutomatic(hero.level))));
}

}  // namespace

int16_t HeroRaceOrAny(int32_t race) {
    return race >= 0 && race < RaceCount ? static_cast<int16_t>(race) : -1;
}

int16_t HeroClassOrAny(int32_t heroClass) {
    return heroClass >= 0 && heroClass < ClassCount ? static_cast<int16_t>(heroClass) : -1;
}

int16_t HeroProfessionOrAny(int32_t profession) {
    return profession >= 0 && profession < ProfessionCount ? static_cast<int16_t>(profession) : -1;
}

int16_t HeroLevelOrAutomatic(int32_t level) {
    // Automatic is returned as -1, as are the numbers 0 to 2 and anything above 50.
    return level >= ComputerHeroLevelMin && level <= ComputerHeroLevelMax
               ? static_cast<int16_t>(level)
               : -1;
}

int16_t StepComputerHeroLevel(int16_t level, bool up) {
    // An out-of-range level counts as automatic (-1), so stepping from a stored 70 behaves like
    // stepping from automatic.
    const int32_t from = HeroLevelOrAutomatic(level);
    if (up) {
        const int32_t next = from + 1;
        // From automatic, -1 + 1 = 0 lies below the minimum and is lifted to 3. From 50, the next
        // value 51 passes the maximum and becomes automatic.
        if (next < ComputerHeroLevelMin) return ComputerHeroLevelMin;
        return next > ComputerHeroLevelMax ? -1 : static_cast<int16_t>(next);
    }
    const int32_t next = from - 1;
    // Only automatic gives -2 here (-1 - 1), which wraps round to 50. Level 3 gives 2 instead and
    // drops to the next line, where it becomes automatic.
    if (next == -2) return ComputerHeroLevelMax;
    return next < ComputerHeroLevelMin ? -1 : static_cast<int16_t>(next);
}

std::string HeroRaceName(int32_t race) {
    if (HeroRaceOrAny(race) < 0) return {};
    // The race names are split over two text groups with eight in the first: race 7 is text 7 of
    // group 132, race 9 is text 1 of group 245.
    return race < 8 ? ComputerText(RaceGroupLow, race) : ComputerText(RaceGroupHigh, race - 8);
}

std::string HeroClassName(int32_t heroClass, int32_t race) {
    if (HeroClassOrAny(heroClass) < 0) return {};
    return ComputerText(UsesElfNames(race) ? ElfClassGroup : ClassGroup, heroClass);
}

std::string HeroProfessionName(int32_t profession, int32_t race) {
    if (HeroProfessionOrAny(profession) < 0) return {};
    const int32_t* groups = UsesElfNames(race) ? ElfProfessionGroups : ProfessionGroups;
    // Profession 17 gives group index 17 / 8 = 2 and text 17 % 8 = 1: text 1 of group 246, or of
    // group 247 for the races with elf names.
    return ComputerText(groups[profession / 8], profession % 8);
}

std::string ComputerHeroPortraitFile(int32_t race) {
    const int16_t r = HeroRaceOrAny(race);
    // Race 3 gives number 25 and so "HeroPic25_Panel.bmp". The range check comes first because the
    // race indexes the table.
    const int32_t number = r < 0 ? AnyRacePortrait : Portraits[r];
    return FormatText("HeroPic%d_Panel.bmp", {TextArg(number)});
}

std::vector<int16_t> ComputerHeroClasses(int16_t race) {
    const int16_t r = HeroRaceOrAny(race);
    // An unset race has no row in the race table, so it must return before GetRaceRow is called.
    if (r < 0) return {};
    return AllowedClasses(r, GetRaceRow(r).group);
}

std::vector<int16_t> ComputerHeroProfessions(int16_t heroClass, int16_t race) {
    const int16_t r = HeroRaceOrAny(race);
    // Both values are checked, as a profession list depends on the class and on the race. A
    // missing one gives an empty list, and the menu then offers only "any".
    if (r < 0 || HeroClassOrAny(heroClass) < 0) return {};
    return AllowedProfessions(heroClass, r, GetRaceRow(r).group);
}

// --- the page ----------------------------------------------------------------------------------

void OpenComputerHeroPage(int slot) {
    if (slot < 0 || slot >= ComputerHeroSlotCount) return;
    GameSetupState& s = GetGameSetupState();
    ComputerPageState& p = s.computerPage;
    // The page works on a copy of all slots. The shared settings change only when OK copies it
    // back, which is what lets Cancel simply drop the edits.
    p.editing = GetComputerHeroSettings();
    p.editedSlot = static_cast<int16_t>(slot);
    const bool host = IsSetupHost();
    // Only the host's page blocks the set-up page beneath it; EndPage enables that page again.
    if (host) s.pageEnabled = 0;
    const int32_t w = host ? ComputerPageWindowId : HeroInfoWindowId;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui) {
        if (!ui->OpenWindow(w, PageX, PageY, PageDepth, ComputerHeroPageEvent)) {
            // A window that fails to open must undo both changes made above, or the set-up page
            // would stay blocked and a slot would still count as edited.
            if (host) s.pageEnabled = 1;
            p.editedSlot = -1;
            return;
        }
        ui->MakeTopWindowModal();
    }
    // The personality list turns this off while it is open, so each opening of the page sets it
    // again.
    p.callbackEnabled = 1;
    const ComputerHeroSettings& hero = p.editing[static_cast<size_t>(slot)];
    if (host) {
        for (int32_t c :
             {cpuctl::Ok, cpuctl::Cancel, cpuctl::LevelUp, cpuctl::LevelDown, cpuctl::Personality})
            ComputerEnable(w, c, true);
        // The menus show these lists and their callbacks index them by line, so they must match
        // the record's race and class before a button can be pressed.
        p.classes = ComputerHeroClasses(hero.race);
        p.professions = ComputerHeroProfessions(hero.heroClass, hero.race);
        ApplyChainRule(hero);
    } else {
        ComputerEnable(w, cpuctl::Close, true);
        ComputerEnable(w, cpuctl::Cancel, true);
    }
    // This level comes from the set-up state and is separate from the hero's own level in the
    // record. Values outside 0 to 7 are looked up as text -1.
    const int32_t level = s.computerLevel[static_cast<size_t>(slot)];
    ComputerSetLabel(w, cpuctl::HeroName, 0,
                     ComputerText(LevelNameGroup, level >= 0 && level <= 7 ? level : -1));
    ShowPortrait(hero.race);
    for (int32_t k = 0; k < 3; ++k)
        ComputerSetLabel(w, cpuctl::Captions, k, ComputerText(ComputerPageTexts, 4 + k));
    if (host) {
        // The refresh leaves the personality caption alone, so it is set separately here. The
        // read-only window needs its own function because the refresh works only on the host's
        // window.
        RefreshComputerHeroPage();
        ComputerSetCaption(w, cpuctl::Personality, PersonalityCaption(hero.personalityFile));
    } else {
        ShowReadOnlyLines(hero);
    }
    // A computer hero's values exist only once the battle makes the hero.
    for (int32_t k = 0; k < StatisticLabelCount; ++k)
        ComputerSetLabel(w, cpuctl::Statistics, k, ComputerStringText(StringAutomatic));
    ComputerSetLabel(w, cpuctl::Speciality, 0, "");
    if (ui) ui->MarkWindowDirty(w);
}

// Redraws the captions, the level and the portrait from the edited record. It does not touch which
// buttons are enabled; callers that change the chain do that themselves.
void RefreshComputerHeroPage() {
    const ComputerHeroSettings* hero = Edited();
    InterfaceSystem* ui = ComputerOpenUi(ComputerPageWindowId);
    if (!hero || !ui) return;
    const int32_t w = ComputerPageWindowId;
    const int16_t race = HeroRaceOrAny(hero->race);
    const int16_t heroClass = HeroClassOrAny(hero->heroClass);
    const int16_t profession = HeroProfessionOrAny(hero->profession);
    const std::string any = ComputerStringText(StringAny);
    // An unset value is shown inside the page's format text, while a chosen one is shown as its
    // bare name.
    ComputerSetCaption(w, cpuctl::Race, race < 0 ? PageLine(0, any) : HeroRaceName(race));
    ComputerSetCaption(w, cpuctl::Class,
                       heroClass < 0 ? PageLine(1, any) : HeroClassName(heroClass, race));
    ComputerSetCaption(w, cpuctl::Profession,
                       profession < 0 ? PageLine(2, any) : HeroProfessionName(profession, race));
    ComputerSetLabel(w, cpuctl::Level, 0,
                     PageLine(3, LevelText(HeroLevelOrAutomatic(hero->level))));
    ShowPortrait(race);
    ui->MarkWindowDirty(w);
}

void OnHeroRaceChosen(int32_t line, int32_t, int32_t, int32_t) {
    ComputerHeroSettings* hero = Edited();
    if (!hero || line < 0 || line > RaceCount) return;
    ComputerPageState& p = Page();
    hero->race = static_cast<int16_t>(line - 1);
    // The race button is enabled only while no class is set, so the class button is the only one
    // that has to follow here. The professions are rebuilt once a class is chosen.
    ComputerEnable(ComputerPageWindowId, cpuctl::Class, hero->race >= 0);
    p.classes = ComputerHeroClasses(hero->race);
    RefreshComputerHeroPage();
}

void OnHeroClassChosen(int32_t line, int32_t, int32_t, int32_t) {
    ComputerHeroSettings* hero = Edited();
    ComputerPageState& p = Page();
    if (!hero || line < 0 || static_cast<size_t>(line) > p.classes.size()) return;
    hero->heroClass = line == 0 ? int16_t{-1} : p.classes[static_cast<size_t>(line - 1)];
    ApplyChainRule(*hero);
    // The list follows the new class at once, so the profession menu never offers those of the
    // class before it. Choosing "any" empties it.
    p.professions = ComputerHeroProfessions(hero->heroClass, hero->race);
    RefreshComputerHeroPage();
}

void OnHeroProfessionChosen(int32_t line, int32_t, int32_t, int32_t) {
    ComputerHeroSettings* hero = Edited();
    ComputerPageState& p = Page();
    if (!hero || line < 0 || static_cast<size_t>(line) > p.professions.size()) return;
    hero->profession = line == 0 ? int16_t{-1} : p.professions[static_cast<size_t>(line - 1)];
    // A chosen profession disables the class button, and "any" enables it again.
    ApplyChainRule(*hero);
    RefreshComputerHeroPage();
}

void ComputerHeroPageOk() {
    ComputerPageState& p = Page();
    // The slot is copied out because EndPage resets it. Without a valid slot nothing is stored,
    // sent or closed.
    const int slot = p.editedSlot;
    if (slot < 0 || slot >= ComputerHeroSlotCount) return;
    GetComputerHeroSettings() = p.editing;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ComputerPageWindowId);
    tess::bytes::ByteWriter w;
    // The message is the slot number as 16 bits followed by that slot's record alone. A receiver
    // has to read them in this order.
    w.I16(static_cast<int16_t>(slot));
    WriteComputerHeroSettings(w, p.editing[static_cast<size_t>(slot)]);
    SendSetupToAll(SetupComputerHero, w.Take(), true);
    EndPage();
}

void ComputerHeroPageCancel() {
    // The edits are dropped by not copying them back; the next opening overwrites the working
    // copy.
    EndPage();
}

int32_t ComputerHeroPageEvent(InterfaceEvent* event) {
    // The host's page and the read-only view share this handler. While the personality list is
    // open, callbackEnabled is 0 and their events are ignored.
    if (!event || !Page().callbackEnabled) return 0;
    switch (event->code) {
        case ev::Press:
        case ev::LeftDown:
        case ev::LeftUp:
        case ev::RightDown:
        case ev::RightUp:
            // The read-only view closes on the next press.
            if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(HeroInfoWindowId);
            return 0;
        case ev::Click:
            // Only clicks without the right-button flag reach the controls below.
            if ((event->flags & EventRight) != 0) return 0;
            break;
        default:
            return 0;
    }
    ComputerHeroSettings* hero = Edited();
    ComputerPageState& p = Page();
    switch (event->controlId) {
        case cpuctl::Cancel:
            ComputerHeroPageCancel();
            return 1;
        case cpuctl::Ok:
            ComputerHeroPageOk();
            return 1;
        case cpuctl::Race: {
            std::vector<std::string> lines;
            // The race menu offers every race unfiltered, so its line number maps straight to the
            // race number. The class and profession menus go through the stored lists instead.
            for (int32_t r = 0; r < RaceCount; ++r) lines.push_back(HeroRaceName(r));
            ShowPopupMenu(lines, RaceMenuY, OnHeroRaceChosen);
            return 1;
        }
        case cpuctl::Class: {
            if (!hero) return 1;
            std::vector<std::string> lines;
            // The lines must keep the order of `p.classes`, because the callback turns the line
            // back into an entry of that list.
            for (int16_t c : p.classes) lines.push_back(HeroClassName(c, hero->race));
            ShowPopupMenu(lines, ClassMenuY, OnHeroClassChosen);
            return 1;
        }
        case cpuctl::Profession: {
            if (!hero) return 1;
            std::vector<std::string> lines;
            for (int16_t q : p.professions) lines.push_back(HeroProfessionName(q, hero->race));
            ShowPopupMenu(lines, ProfessionMenuY, OnHeroProfessionChosen);
            RefreshComputerHeroPage();
            return 1;
        }
        case cpuctl::Personality:
            OpenPersonalityList();
            return 1;
        case cpuctl::LevelUp:
        case cpuctl::LevelDown:
            if (hero)
                hero->level =
                    StepComputerHeroLevel(hero->level, event->controlId == cpuctl::LevelUp);
            RefreshComputerHeroPage();
            return 1;
        default:
            return 0;
    }
}

// --- the personality list ----------------------------------------------------------------------

bool AcceptAIPersonalityFile(const std::string& path, int32_t slotRace) {
    PersonalityHeader header;
    if (!ReadPersonalityHeader(path, header)) return false;
    // A header race of -1 means the file plays any race; otherwise it must be exactly the slot's
    // race.
    return header.race == -1 || header.race == slotRace;
}

bool PersonalityFitsRace(const std::string& fileName, int32_t slotRace) {
    // The name is checked before it is used to look up a path, so a refused name never reaches the
    // folder search.
    return IsSafePersonalityFileName(fileName) &&
           AcceptAIPersonalityFile(FindGameFile(fileName, FolderCustomAI, false), slotRace);
}

std::vector<PersonalityListEntry> ListAIPersonalities(int32_t slotRace) {
    std::vector<PersonalityListEntry> list;
    std::vector<std::string> seen;
    for (uint16_t n = 0;; ++n) {
        // The custom AI folder can have several alternatives, walked from 0 until a negative
        // number ends them. One without a path is skipped and does not end the walk.
        const int alternative = GetFolderAlternative(FolderCustomAI, n);
        if (alternative < 0) break;
        const std::string folder = GetFolderByKind(FolderCustomAI, alternative);
        if (folder.empty()) continue;
        for (const tess::files::FoundFile& f : tess::files::FindFiles(folder + "/*.ai")) {
            if (f.isFolder || !IsSafePersonalityFileName(f.name)) continue;
            // The first folder's file is the one the computer player will load.
            const std::string key = LowerCase(f.name);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            const std::string path = folder + "/" + f.name;
            PersonalityHeader header;
            if (!ReadPersonalityHeader(path, header)) continue;
            if (header.race != -1 && header.race != slotRace) continue;
            seen.push_back(key);
            list.push_back({f.name, DisplayName(f.name, header)});
        }
    }
    // Being stable, the sort leaves entries whose display names differ only in case in the order
    // they were found.
    std::stable_sort(list.begin(), list.end(),
                     [](const PersonalityListEntry& a, const PersonalityListEntry& b) {
                         return LowerCase(a.displayName) < LowerCase(b.displayName);
                     });
    return list;
}

void GiveRandomMapPersonalities() {
    std::string file = ComputerStringText(StringRandomMapPersonality);
    // Only a file every race may play: a random map's slots start with any race.
    if (!PersonalityFitsRace(file, RandomRace)) file.clear();
    // This writes the shared settings of every slot directly and sends no message itself.
    for (ComputerHeroSettings& hero : GetComputerHeroSettings()) hero.personalityFile = file;
}

std::string PersonalityCaption(const std::string& fileName) {
    PersonalityHeader header;
    // A refused name, a file that is not found or a header that cannot be read all give the
    // standard caption. The race is not checked here.
    if (IsSafePersonalityFileName(fileName) &&
        ReadPersonalityHeader(FindGameFile(fileName, FolderCustomAI, false), header)) {
        return FormatText(ComputerStringText(StringPersonalityFormat),
                          {TextArg(DisplayName(fileName, header))});
    }
    return ComputerStringText(StringStandardPersonality);
}

void OpenPersonalityList() {
    ComputerPageState& p = Page();
    const ComputerHeroSettings* hero = Edited();
    if (!hero) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    const int32_t w = PersonalityListWindowId;
    if (ui) {
        if (!ui->OpenWindow(w, ListX, ListY, ListDepth, AIPersonalityListEvent)) return;
        ui->MakeTopWindowModal();
    }
    // Set only after the window has opened: if opening fails, the page below keeps receiving its
    // events.
    p.callbackEnabled = 0;
    p.personalities =
        ListAIPersonalities(GetGameSetupState().slots[static_cast<size_t>(p.editedSlot)].race);
    p.personalityRow = 0;
    for (size_t i = 0; i < p.personalities.size(); ++i) {
        // Row 0 is the default personality, so file i stands at row i + 1: the third file is row
        // 3. A stored name that is not in the list leaves row 0 selected.
        if (p.personalities[i].fileName == hero->personalityFile)
            p.personalityRow = static_cast<int32_t>(i) + 1;
    }
    if (!ui) return;
    for (int32_t c : {cpuctl::ListOk, cpuctl::Cancel}) ComputerEnable(w, c, true);
    ui->SetScrollBarState(w, cpuctl::ListBar, 0, state::Normal);
    ui->SetListState(w, cpuctl::List, 0, state::Normal);
    ui->ClearList(w, cpuctl::List, 0);
    // The default entry must be added first, since the row numbers count from it.
    ui->AddListItem(w, cpuctl::List, 0, ComputerStringText(StringDefaultPersonality).c_str());
    for (const PersonalityListEntry& e : p.personalities)
        ui->AddListItem(w, cpuctl::List, 0, e.displayName.c_str());
    ui->SetControlValue(w, cpuctl::List, 0, p.personalityRow);
    ui->ScrollListToSelection(w, cpuctl::List, 0);
    ui->MarkWindowDirty(w);
}

void PersonalityListOk(int32_t row) {
    PlayClickSound();
    ComputerPageState& p = Page();
    ComputerHeroSettings* hero = Edited();
    if (hero) {
        // Row 0 and rows past the end clear the name, which selects the default personality. Row 1
        // is the first file.
        if (row < 1 || static_cast<size_t>(row) > p.personalities.size()) {
            hero->personalityFile.clear();
        } else {
            // This changes only the page's working copy; the page's own OK stores and publishes
            // it.
            hero->personalityFile = p.personalities[static_cast<size_t>(row - 1)].fileName;
        }
    }
    ClosePersonalityList();
    // `hero` points into the working copy, which closing the list does not touch, so it can still
    // be read here.
    if (hero)
        ComputerSetCaption(ComputerPageWindowId, cpuctl::Personality,
                           PersonalityCaption(hero->personalityFile));
}

void PersonalityListCancel() {
    PlayClickSound();
    ClosePersonalityList();
}

int32_t AIPersonalityListEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    if (event->controlId == cpuctl::ListOk) {
        InterfaceSystem* ui = GetInterfaceSystem();
        // The selected row is read while the list window is still open, because PersonalityListOk
        // closes it. Without an interface, row 0 stands for the default personality.
        PersonalityListOk(ui ? ui->GetControlValue(PersonalityListWindowId, cpuctl::List, 0) : 0);
        return 1;
    }
    if (event->controlId == cpuctl::Cancel) {
        PersonalityListCancel();
        return 1;
    }
    return 0;
}
