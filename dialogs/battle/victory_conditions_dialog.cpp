/*
 * Builds and shows the box that tells the player how the battle is won, on up to two pages: a
 * description, then the rules in force. GatherVictoryFacts reads the scenario and the game rules,
 * and the constructor turns such facts into lines, picks the first page, sizes the box to its text
 * and may pause the game. Clicks, Enter and Escape lead from the first page to the second and then
 * close the box. The destructor undoes the pause, so it must run however the box goes away.
 */
#include "dialogs/battle/victory_conditions_dialog.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "scenario/battle/battle_world.h"
#include "scenario/list/scenario_list.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

// A missing system or text becomes an empty string, because a std::string must not be built from a
// null pointer.
std::string InterfaceText(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui != nullptr ? ui->GetInterfaceText(group, index) : nullptr;
    return text != nullptr ? text : "";
}

int32_t TextWidth(int16_t font, const std::string& text) {
    if (TextWidthFunction f = GetFrameState().textWidth) return f(font, text);
    Display* d = GetDisplay();
    return d ? d->GetTextWidth(font, text.c_str()) : 0;
}

bool GameIsMultiplayer() {
    return GetGameMode() == 1;
}

}  // namespace

int32_t GetVictoryConditionNumber() {
    return tess::bytes::LoadU16(GetBattleGameRules().data() + game_rules::GameType);
}

// Without a map path the description stays empty, which lets the constructor fall back on the
// standard texts for the condition number.
VictoryFacts GatherVictoryFacts() {
    VictoryFacts f;
    const BattleState& battle = GetBattleState();
    if (!battle.currentMapPath.empty())
        LoadScenarioDescription(battle.currentMapPath, f.description);
    f.mapName = GetMapDisplayName();
    f.condition = GetVictoryConditionNumber();
    const auto& rules = GetBattleGameRules();
    // The flags lie two bytes apart and are numbered from 1, so flag 3 is read at FirstRuleFlag +
    // 4.
    for (int k = 1; k <= game_rules::RuleFlagCount; ++k) {
        if (rules[game_rules::FirstRuleFlag + 2 * static_cast<size_t>(k - 1)] != 0)
            f.options.push_back(k);
    }
    // The technology limit is the battle's level: 0 to 4 limit it, 5 (the set-up's default)
    // leaves every technology open and shows no line.
    const uint16_t level = tess::bytes::LoadU16(rules.data() + game_rules::TechnologyLimit);
    f.level = level <= 4 ? level : -1;
    return f;
}

// Condition 3 reads "[Victory03_Text00]", "[Victory03_Text01]" and so on. The first missing key
// ends the list, so a gap in the numbering hides the lines after it.
std::vector<std::string> LoadVictoryTexts(int condition) {
    std::vector<std::string> lines;
    KeyedTextFile file;
    if (!file.Load(GetLanguageFolder() + "Victory.cfg")) return lines;
    for (int i = 0; i < VictoryConditionLines; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "[Victory%02d_Text%02d]", condition, i);
        std::string line;
        if (!CfgGetText(file, key, line, 127)) break;
        lines.push_back(line);
    }
    return lines;
}

VictoryConditionsDialog::VictoryConditionsDialog(const VictoryFacts& facts)
    : PopupDialog(600, 400, -1, -1) {
    kind = VictoryConditionsKind;
    for (const std::string& line : facts.description) {
        if (static_cast<int>(descriptionLines.size()) == VictoryDescriptionLines) break;
        descriptionLines.push_back(line.substr(0, 126));
    }
    hasText = !descriptionLines.empty();
    caption = facts.mapName;
    const int c = facts.condition;
    // A scenario's own description comes first; only without one do the standard caption and texts
    // for the condition apply. Conditions 1 to 7 take their caption from group 172, while 8 and 12
    // use entries 0 and 4 of group 173.
    if (!hasText && ((c >= 1 && c <= 8) || c == 12)) {
        caption = c < 8 ? InterfaceText(172, c) : InterfaceText(173, c - 8);
        descriptionLines = LoadVictoryTexts(c);
        hasText = !descriptionLines.empty();
    }
    for (int option : facts.options) {
        if (option >= 1 && option <= 7 &&
            static_cast<int>(conditionLines.size()) < VictoryConditionLines) {
            conditionLines.push_back(InterfaceText(238, option));
        }
    }
    // Level 0 has a text of its own and 1 to 4 are put into string 658. The -1 for no limit
    // matches neither case and adds no line.
    if (facts.level == 0) {
        conditionLines.push_back(InterfaceText(186, 0));
    } else if (facts.level >= 1 && facts.level <= 4) {
        conditionLines.push_back(FormatText(DialogString(658), {TextArg(facts.level)}));
    }
    hasConditions = !conditionLines.empty();
    // With nothing to tell, string 659 fills the second page, but hasConditions stays false:
    // WorthShowing still refuses the box at the start, and one click or key closes it.
    if (!hasConditions && !hasText) {
        conditionLines = {DialogString(659)};
        page = 1;
    } else {
        page = hasText ? 0 : 1;
    }
    // Both pages share one size, so the width covers the widest caption, footer or line of either,
    // each measured in the font Draw uses for it.
    int32_t widest = std::max({int32_t{32}, TextWidth(1, DialogString(655)), TextWidth(1, caption),
                               TextWidth(2, DialogString(656)), TextWidth(2, DialogString(657))});
    for (const std::string& line : descriptionLines) widest = std::max(widest, TextWidth(5, line));
    for (const std::string& line : conditionLines) widest = std::max(widest, TextWidth(5, line));
    width = 16 + widest;
    // The longer page sets the height. Three lines give 165: they start at 38, 58 and 78, and the
    // two footer lines at 125 and 142.
    height =
        105 + 20 * static_cast<int32_t>(std::max(descriptionLines.size(), conditionLines.size()));
    if (MapView* view = GetMapView()) {
        x = view->viewX + (view->viewWidth - width) / 2;
        y = view->viewY + (view->viewHeight - height) / 2 - 75;
    }
    // The pause call is a toggle, so a game already standing still must be left alone or it would
    // start running. The flag remembers that this box did the pausing, and a multiplayer game is
    // not paused.
    if (GetGameSpeed() != 0 && !GameIsMultiplayer()) {
        pausedByDialog = 1;
        battlecalls::TogglePause(0);
    }
}

VictoryConditionsDialog::~VictoryConditionsDialog() {
    if (pausedByDialog) battlecalls::TogglePause(0);
}

bool VictoryConditionsDialog::WorthShowing() const {
    return (hasText || hasConditions) && GetGameMode() != 3;
}

// The keyboard's way through the pages; the mouse does the same in OnButtonDown and OnButtonUp.
void VictoryConditionsDialog::NextOrClose() {
    if (page == 0 && hasConditions) {
        page = 1;
        Invalidate();
        return;
    }
    CloseActiveDialog();
}

bool VictoryConditionsDialog::OnPointerMove(InterfaceEvent*) {
    return false;
}

bool VictoryConditionsDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    // The page turns on the press, but closing waits for the release. The release after a page
    // turn finds closeOnRelease unset and so leaves the second page open.
    if (page == 0 && hasConditions) {
        page = 1;
        Invalidate();
    } else {
        closeOnRelease = 1;
    }
    return true;
}

bool VictoryConditionsDialog::OnButtonUp(InterfaceEvent*) {
    if (closeOnRelease) {
        CloseActiveDialog();
        return true;
    }
    closeOnRelease = 0;
    return !battlecalls::IsDragSelecting();
}

bool VictoryConditionsDialog::OnTick(InterfaceEvent* event) {
    if (event) DialogTooltipCheck(*this, *event);
    return false;
}

// Returns true for every key, including those that do nothing here.
bool VictoryConditionsDialog::OnKey(InterfaceEvent* event) {
    if (event && (event->controlId == key::Escape || event->controlId == key::Enter)) {
        NextOrClose();
    }
    return true;
}

bool VictoryConditionsDialog::UpdateCursor(InterfaceEvent* event) {
    return CaptureCursor(event);
}

void VictoryConditionsDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    Display* d = GetDisplay();
    if (!d) return;
    static const uint8_t Colours[8][3] = {{200, 0, 0},     {0, 0, 200},  {0, 200, 0},
                                          {150, 0, 200},   {50, 50, 50}, {200, 150, 0},
                                          {125, 125, 125}, {0, 0, 0}};
    const SideRecord* side = GetSideRecord(LocalSide());
    // The remainder keeps the row inside the table, so colour 9 uses row 1; without a side record
    // the grey of row 6 is used.
    const uint8_t* c = Colours[side != nullptr ? side->colour % 8 : 6];
    d->SetClipRect(cx, cy, cw, ch);
    // The darkest mix there is: at the lighter one the keep and the ground under the box showed
    // through its lines.
    d->FillRectTranslucent(0, x, y, width, height, 0, 0, 0, 2);
    d->DrawRectOutlineRGB(0, x + 1, y + 1, width - 2, height - 2, 0, 0, 0);
    d->DrawRectOutlineRGB(0, x + 2, y + 2, width - 4, height - 4, c[0], c[1], c[2]);
    d->DrawLineRGB(0, x + 8, y + 29, x + width - 8, y + 29, c[0], c[1], c[2]);
    d->DrawLineRGB(0, x + 8, y + 30, x + width - 8, y + 30, 0, 0, 0);
    const int32_t middle = x + width / 2;
    const bool first = page == 0;
    d->DrawTextCentered(1, middle, y, (first ? caption : DialogString(655)).c_str());
    const std::vector<std::string>& lines = first ? descriptionLines : conditionLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        d->DrawTextCentered(5, middle, y + 38 + 20 * static_cast<int32_t>(i), lines[i].c_str());
    }
    d->DrawTextCentered(2, middle, y + height - 40, DialogString(656).c_str());
    d->DrawTextCentered(2, middle, y + height - 23, DialogString(657).c_str());
    // Replaces the box's clip rectangle so that it does not stay in force for later drawing.
    d->SetClipRect(0, 0, 0, 0);
}

// A box not worth showing is destroyed on return, and its destructor lifts the pause its
// constructor may have set.
bool OpenVictoryConditionsAtStart() {
    auto box = std::make_unique<VictoryConditionsDialog>();
    MapView* view = GetMapView();
    if (view == nullptr || !box->WorthShowing()) return false;
    return SetMapCursorObject(view, std::move(box)) == nullptr;
}

// Unlike the opening at the start, this does not ask WorthShowing, so the box can appear with just
// the text of string 659.
bool OpenVictoryConditionsDialog() {
    MapView* view = GetMapView();
    if (view == nullptr) return false;
    // Over another dialog or a placement the box is not shown: that one stays as it was.
    return SetMapCursorObject(view, std::make_unique<VictoryConditionsDialog>()) == nullptr;
}
