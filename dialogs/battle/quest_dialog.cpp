/*
 * Shows a hero's quest over the map view and turns a click or Enter into accepting it, completing
 * it or just closing. The constructor copies the quest record and settles the giver; after that,
 * mode picks the text and what input does, while answerEntry sends keys into a typed riddle
 * answer. A right answer switches mode to fulfilled, and the next click or Enter hands the quest
 * in. Closing ends the dialog object, so whatever is needed after CloseActiveDialog has to be in
 * locals first.
 */
#include "dialogs/battle/quest_dialog.h"

#include <algorithm>
#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/map_links.h"
#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "scenario/quests/quests.h"
#include "world/buildings/building.h"
#include "world/buildings/quest_record.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

constexpr int16_t Font = 19;
// The riddle's hint and the shade of its strip (level 2 keeps 3/16 of what lies beneath).
constexpr int16_t QuestHintFont = 2;
constexpr int32_t QuestHintShadeLevel = 2;
// The tick throttle and the caret blink share this step, so the caret is on for about 250 ms and
// off for about 250 ms.
constexpr uint32_t StepMs = 250;

HeroQuestState* LocalQuest() {
    const int side = LocalSide();
    if (side < 0 || side >= SideCount) return nullptr;
    return &GetWorldObjectsState().heroQuests[side];
}

Unit* LocalHero() {
    return const_cast<Unit*>(GetSideHeroUnit(LocalSide()));
}

// The local side's quest is fulfilled: its hero hands it in (the side's own when it has none).
void CompleteLocal(Unit* hero) {
    if (hero != nullptr) {
        CompleteQuest(hero);
    } else {
        CompleteSideQuest(LocalSide(), 0, 0);
    }
}

// Cuts a text out of a fixed-size record field. It ends at the first zero byte or after size - 1
// bytes, whichever comes first, so a 32-byte field gives at most 31 characters and cannot run into
// the next field.
std::string Field(const uint8_t* record, size_t at, size_t size) {
    return std::string(record + at, std::find(record + at, record + at + size - 1, uint8_t{0}));
}

}  // namespace

bool IsAnswerCharacter(int32_t code) {
    if (code >= 32 && code <= 127) return true;
    // The table is unsigned because it is compared with an int: 0xFC has to read as 252, where a
    // signed char would read as -4 and never match.
    static const unsigned char Letters[] = {0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE7, 0xEA,
                                            0xEB, 0xE8, 0xEF, 0xEE, 0xC4, 0xF4, 0xF6,
                                            0xFB, 0xF9, 0xD6, 0xDC, 0xF1, 0xDF};
    return std::find(std::begin(Letters), std::end(Letters), code) != std::end(Letters);
}

QuestDialog::QuestDialog(int16_t dialogMode, const uint8_t* record, const Building* giver)
    : PopupDialog(376, 417, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 90}, {400, 24}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = QuestDialogKind;
    frameAnim = DialogAnimation("EMDQ");
    closeAnim = DialogAnimation("EMDC");
    const uint32_t now = tess::clock::TimeGetTime();
    nextTick = now + StepMs;
    nextBlink = now + StepMs;
    mode = dialogMode;
    // A record that is not null has to hold QuestRecordSize bytes. They are copied, so the
    // caller's buffer is not needed afterwards.
    if (record != nullptr) std::copy(record, record + QuestRecordSize, quest.begin());
    HeroQuestState* local = LocalQuest();
    // The id and side are kept instead of the pointer, so that GiverGone can look the building up
    // again later. With neither a giver nor a running quest the id stays 0, which GiverGone takes
    // as nothing to watch.
    if (giver != nullptr) {
        giverId = giver->id;
        giverSide = giver->owner;
    } else if (local != nullptr && local->running) {
        giverId = local->buildingId;
        giverSide = static_cast<int16_t>(local->buildingSide);
    }
    answerEntry = tess::bytes::LoadU16(quest.data() + quest_record::Kind) == QuestKindRiddle;
    // A riddle never reaches AcceptQuest: its accept button is hidden, and a right answer goes
    // straight to the fulfilled mode. Its giver and record are therefore put into the side's quest
    // state here, when the dialog opens.
    if (answerEntry && local != nullptr && giver != nullptr) {
        local->buildingId = giver->id;
        local->buildingSide = static_cast<uint16_t>(giver->owner);
        local->quest = quest;
    }
}

// False while a riddle waits for its answer, because the answer box and the accept button are
// drawn in the same 128 by 25 rectangle.
bool QuestDialog::AcceptShown() const {
    return (mode == QuestModeOffer || mode == QuestModeReached) && !answerEntry;
}

// Once the quest is fulfilled there is no button to hit: any point but the close button counts,
// even one outside the dialog. OnButtonDown relies on this by testing it before Contains.
bool QuestDialog::OverAccept(int32_t px, int32_t py) const {
    if (mode == QuestModeFulfilled) return !close.Over(*this, px, py);
    return AcceptShown() && InsideRect(px, py, x + 185, y + 330, 128, 25);
}

// The giver counts as gone when its id finds nothing, finds something other than a building, or
// finds a building with neither a quest flag nor a quest record. Either of those two is enough to
// keep the dialog open.
bool QuestDialog::GiverGone() const {
    if (giverId == 0) return false;
    WorldObject* giver = GetObjectById(static_cast<int>(giverId), giverSide);
    if (giver == nullptr || giver->kind != ObjectKindBuildingValue) return true;
    const auto* b = static_cast<const Building*>(giver);
    return b->questFlag == 0 && b->questRecord == nullptr;
}

void QuestDialog::TakeAndClose(bool announce) {
    // Mode and record are copied because both are members: the mode is read again after
    // CloseActiveDialog, when they no longer exist.
    const int16_t closingMode = mode;
    const std::array<uint8_t, QuestRecordSize> record = quest;
    Unit* hero = LocalHero();
    WorldObject* giver = GetObjectById(static_cast<int>(giverId), giverSide);
    // The hero may have died or the giver may have vanished while the dialog stood open, so both
    // are looked up afresh; if either fails, the dialog closes without accepting.
    if ((closingMode == QuestModeOffer || closingMode == QuestModeReached) && giver != nullptr &&
        giver->kind == ObjectKindBuildingValue && hero != nullptr && hero->GetHitPoints() > 0) {
        AcceptQuest(hero, static_cast<Building*>(giver), record.data(), announce);
    }
    CloseActiveDialog();  // this dialog is gone from here on
    // The reached mode passes through both steps: the quest is accepted above and completed here,
    // in that order.
    if (closingMode == QuestModeFulfilled || closingMode == QuestModeReached) CompleteLocal(hero);
}

bool QuestDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    if (AcceptShown() || mode == QuestModeFulfilled) {
        const bool over = OverAccept(event->x, event->y);
        // Looks are 0 at rest, 3 raised by hovering and 4 pressed. An armed button falls back from
        // 4 to 3 when the pointer slides off, and Draw maps 3 and 4 to button frames 1 and 2.
        const uint8_t look = acceptArmed ? (over ? 4 : 3) : (over ? 3 : 0);
        if (look != buttonLook) {
            buttonLook = look;
            Invalidate();
        }
    }
    return false;
}

bool QuestDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (OverAccept(event->x, event->y)) {
        acceptArmed = 1;
        buttonLook = 4;
        Invalidate();
        return true;
    }
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    return true;
}

bool QuestDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.armed && close.Over(*this, event->x, event->y)) {
        // Closing a fulfilled quest with the close button completes it too. The mode has to be
        // read before the dialog closes.
        const bool complete = mode == QuestModeFulfilled;
        Unit* hero = LocalHero();
        close.armed = 0;
        CloseActiveDialog();
        if (complete) CompleteLocal(hero);
        return true;
    }
    if (acceptArmed && OverAccept(event->x, event->y)) {
        acceptArmed = 0;
        TakeAndClose(mode != QuestModeReached);
        return true;
    }
    acceptArmed = 0;
    close.armed = 0;
    close.pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool QuestDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    if (event->time <= nextTick) return false;
    nextTick = event->time + StepMs;
    if (answerEntry && event->time > nextBlink) {
        caretShown = !caretShown;
        nextBlink = event->time + StepMs;
        Invalidate();
    }
    // Has to stay the last step that touches the dialog, since it may be destroyed here.
    if (GiverGone()) CloseActiveDialog();
    return false;
}

bool QuestDialog::OnKey(InterfaceEvent* event) {
    if (!event) return false;
    const int32_t code = event->controlId;
    if (code == key::Escape) {
        CloseActiveDialog();
        return true;
    }
    // Without a riddle only Enter is taken, in whatever mode: it accepts an offer, completes a
    // fulfilled quest and merely closes a progress or review dialog.
    if (!answerEntry) {
        if (code != key::Enter) return false;
        TakeAndClose(true);
        return true;
    }
    // From here on the key is used up even when it changes nothing, such as Enter on an empty
    // answer or a character past QuestAnswerLimit, so typing does not trigger other key handlers.
    if (code == key::Enter) {
        if (!answer.empty()) CheckQuestAnswer();
    } else if (code == key::Backspace) {
        if (!answer.empty()) {
            answer.pop_back();
            Invalidate();
        }
    } else if (IsAnswerCharacter(code) && answer.size() < QuestAnswerLimit) {
        answer.push_back(static_cast<char>(code));
        Invalidate();
    }
    return true;
}

void QuestDialog::CheckQuestAnswer() {
    if (!QuestAnswerMatches(quest.data(), answer)) {
        // The dialog is gone after this call; the message below uses only a local buffer.
        CloseActiveDialog();
        char buffer[256] = {};
        SetScreenMessageText(
            GetString(WrongAnswerText, buffer, static_cast<int16_t>(sizeof buffer)), -1);
        ShowScreenMessage(2, 3, -1, -1);
        return;
    }
    // Clearing answerEntry hides the answer box and lets the next Enter take the ordinary path in
    // OnKey, where TakeAndClose completes the quest.
    answerEntry = 0;
    mode = QuestModeFulfilled;
    Invalidate();
}

bool QuestDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    // AcceptShown is asked as well because OverAccept alone is true nearly everywhere in the
    // fulfilled mode, which would show the live cursor over the whole dialog.
    const bool live =
        close.Over(*this, event->x, event->y) || (AcceptShown() && OverAccept(event->x, event->y));
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void QuestDialog::OnSelectionChanged() {
    const Unit* hero = GetSideHeroUnit(LocalSide());
    if (hero == nullptr || hero->GetHitPoints() <= 0 || GiverGone()) CloseActiveDialog();
}

std::string QuestDialog::ModeText() const {
    // The record's texts: offer, instructions, progress, fulfilled, repeat.
    int text = 4;
    switch (mode) {
        case QuestModeOffer:
        case QuestModeReached:
            text = 0;
            break;
        case QuestModeProgress:
            text = 2;
            break;
        case QuestModeFulfilled:
            text = 3;
            break;
        case QuestModeReview:
            text = 1;
            break;
        default:
            break;
    }
    // The texts lie one after another in equal slots, so the progress text, number 2, starts at
    // Texts + 2 * TextSize.
    return Field(quest.data(), quest_record::Texts + quest_record::TextSize * text,
                 quest_record::TextSize);
}

void QuestDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawPicture(QuestPicture, 0, 0, 128, 160, 0, x + 46, y + 99);
    d->DrawTextCentered(Font, x + 181, y + 62,
                        Field(quest.data(), quest_record::Name, quest_record::NameSize).c_str());
    const std::string body = ModeText();
    std::string_view rest = body;
    for (int line = 0; line < 12 && !rest.empty(); ++line) {
        const bool below = line >= 9;
        std::string out;
        const size_t used = AppendTextWords(Font, rest, below ? 265 : 135, out);
        if (used < 1) break;
        int32_t lx = below ? 52 : 185;
        const int32_t ly = below ? 276 + 20 * (line - 9) : 96 + 20 * line;
        // A first line below the picture that would also fit the narrow column stays in that
        // column, so a short ending does not jump to the left edge.
        if (line == 9 && d->GetTextWidth(Font, out.c_str()) <= 135) lx = 185;
        d->DrawTextLeft(Font, x + lx, y + ly, out.c_str());
        // The count is capped because substr throws when its start lies past the end. The view
        // points into body, which has to outlive the loop.
        rest = rest.substr(std::min(used, rest.size()));
    }
    // Read from the record and not from answerEntry, which is already cleared once the riddle is
    // solved.
    const bool riddle = tess::bytes::LoadU16(quest.data() + quest_record::Kind) == QuestKindRiddle;
    if (answerEntry) {
        d->DrawRectOutlineRGB(0, x + 185, y + 330, 128, 25, 220, 180, 80);
        const std::string shown = answer + (caretShown ? "_" : "");
        d->DrawTextLeft(Font, x + 189, y + 334, shown.c_str());
        // The hint under the answer stands on a dark strip of its own width: the dialog's
        // picture and frame beneath it would mix with its small letters.
        const std::string hint = DialogString(458);
        const int32_t hintWidth = std::max(d->GetTextWidth(QuestHintFont, hint.c_str()), 0);
        d->FillRectTranslucent(0, x + 133, y + 356, hintWidth + 16, 13, 0, 0, 0,
                               QuestHintShadeLevel);
        d->DrawTextLeft(QuestHintFont, x + 137, y + 356, hint.c_str());
    }
    if (!riddle && (mode == QuestModeProgress || mode == QuestModeReview)) {
        const HeroQuestState* local = LocalQuest();
        const int target =
            static_cast<int16_t>(tess::bytes::LoadU16(quest.data() + quest_record::Amount));
        int current = local != nullptr ? static_cast<int16_t>(local->word) : 0;
        // A payment quest measures progress by what the side has in stock now; other kinds use the
        // counter kept in the quest state.
        if (tess::bytes::LoadU16(quest.data() + quest_record::Kind) == QuestKindPay) {
            const int r = QuestResourceIndex(quest.data());
            current = r >= 0 ? GetSideResourceStock(LocalSide(), r) : 0;
        }
        std::string progress;
        if (!FormatText(progress, DialogString(325), {TextArg(current), TextArg(target)})) {
            progress = std::to_string(current) + " / " + std::to_string(target);
        }
        d->DrawTextCentered(Font, x + 184, y + 317, progress.c_str());
    }
    if (AcceptShown()) {
        const int32_t look = buttonLook == 3 ? 1 : buttonLook == 4 ? 2 : 0;
        DrawTextButton(look, x + 185, y + 330, 128, 25, DialogString(326).c_str());
    }
    // The clip set above has to be undone on the way out, so no return may be added between the
    // two calls.
    d->SetClipRect(0, 0, 0, 0);
}

bool OpenQuestDialog(int mode, int side) {
    if (side < 0 || side >= SideCount) return false;
    const HeroQuestState& q = GetWorldObjectsState().heroQuests[side];
    MapView* view = GetMapView();
    if (!q.running || view == nullptr) return false;
    // Whatever the map cursor holds is cleared before the new dialog is installed. The null giver
    // makes the constructor take the building from the running quest.
    ClearMapCursorObject(view);
    SetMapCursorObject(
        view, std::make_unique<QuestDialog>(static_cast<int16_t>(mode), q.quest.data(), nullptr));
    panelcalls::RefreshCommandPanel(1);
    return true;
}
