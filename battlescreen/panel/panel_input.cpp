/*
 * Turns mouse, key and timer events over the panel strip into changes of panel state and orders
 * for the battle. PanelCommand takes the world lock and passes each event to a press, release,
 * pointer, key or timer handler. A press on a command button only arms it through buttonHeld,
 * pressedLook and hoverButton, and the release runs it if the pointer is on the same slot, while
 * presses on the hero, a selection slot or the pinned object act at once. Handlers draw nothing
 * here: they set fields and invalidate sections for the paint pass.
 */
#include "battlescreen/panel/panel_input.h"

#include "audio/sound/audio_state.h"
#include "audio/video/video_player.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/hero_items_dialog.h"
#include "dialogs/battle/players_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/quest_dialog.h"
#include "dialogs/battle/spell_book_dialog.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_types.h"
#include "interface/windows/window_calls.h"
#include "map/cursor/placement_ghost.h"
#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/game_mode.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

// Bits of an event's flags. Ctrl and Shift can be set together, and InfoAreaPressed then lets Ctrl
// win.
constexpr uint32_t FlagLeft = 1;
constexpr uint32_t FlagCtrl = 4;
constexpr uint32_t FlagShift = 8;
// Key codes of control characters: L is the 12th letter and U the 21st.
constexpr int32_t KeyPinHead = 12;  // Ctrl+L
constexpr int32_t KeyUnpin = 21;    // Ctrl+U

// Judged by the area of excludedRect alone. While it is not empty, hover info and the right-click
// detail page are held back.
bool SpeechVideoPlays(const ControlPanel& panel) {
    return panel.excludedRect.width > 0 && panel.excludedRect.height > 0;
}

// The right and bottom edges lie outside, so adjoining rectangles share no pixel. top moves a
// rectangle stored relative to the panel down to the screen: with y 10, height 20 and top 400,
// rows 410 to 429 hit.
bool InRect(int x, int y, const PanelRect& r, int top = 0) {
    return x >= r.x && x < r.x + r.width && y >= r.y + top && y < r.y + top + r.height;
}

// An object without a sprite counts as standing at cell 0, so callers need no null test of their
// own.
int16_t CellX(const WorldObject* o) {
    return o->sprite != nullptr ? o->sprite->cellX : 0;
}
int16_t CellY(const WorldObject* o) {
    return o->sprite != nullptr ? o->sprite->cellY : 0;
}

void CentreOn(const WorldObject* o) {
    CenterViewOn(GetMapView(), CellX(o), CellY(o));
}

void RunObjectCommand(WorldObject* object, int kind) {
    BattleCommand command;
    command.kind = static_cast<int16_t>(kind);
    command.object = object;
    command.x = CellX(object);
    command.y = CellY(object);
    ExecuteBattleCommand(command);
}

// An object of another side hidden by the fog of war or the shroud.
bool HiddenFromLocal(const WorldObject* o) {
    if (o->owner == LocalSide()) return false;
    // Each test counts only while its setting is on: fog asks whether the cell is seen now, shroud
    // whether it was ever explored. Without fog, an object on an explored cell is not hidden.
    if (BattleFogSetting() && !IsCellVisible(CellX(o), CellY(o))) return true;
    return BattleShroudSetting() && !IsCellExplored(CellX(o), CellY(o));
}

// Region 0 handles the hero or steps the portrait page; regions 1 to 3 open dialogs and need a
// living hero.
void PortraitPressed(ControlPanel& panel, const InterfaceEvent& e, int region) {
    const bool left = (e.flags & FlagLeft) != 0;
    WorldObject* hero = GetSideHeroObject(LocalSide());
    const bool alive = hero != nullptr && hero->GetHitPoints() > 0;
    switch (region) {
        case 0:
            if (left && alive) {
                // A click time of 0 means no click yet. With a first click at 1000, one at 1200
                // centres the view (200 < 250), while one at 1250 counts as a new first click and
                // gives the command again.
                if (panel.heroClickTime != 0 && e.time - panel.heroClickTime < PanelDoubleClickMs) {
                    CentreOn(hero);
                } else {
                    panel.heroClickTime = e.time;
                    RunObjectCommand(hero, (e.flags & FlagShift) != 0 ? 19 : 1);
                }
                return;
            }
            {
                // Reached with the right button, or with the left when there is no living hero.
                // Pages run 0, 1, 2, 3 and back to 0. Each step restarts the 9000 ms wait after
                // which PanelTimerStep returns to page 0; page 0 itself needs no wait.
                int page = panel.words[PanelWordPortraitPage] + 1;
                if (page >= 4) {
                    page = 0;
                    panel.portraitRevertTime = 0;
                } else {
                    panel.portraitRevertTime = e.time + PanelPageRevertMs;
                }
                panel.SetPanelValue(PanelWordPortraitPage, page);
                panel.InvalidatePanelSection(2);
            }
            return;
        case 1:
            if (!alive) return;
            // The kind must be tested before the cast, as the side's hero object is not taken to
            // be a unit.
            if (hero->GetKind() == ObjectKindUnitValue) {
                OpenSpellBookDialog(static_cast<Unit*>(hero));
            }
            RefreshCommandPanel(1);
            return;
        case 2: {
            if (!alive) return;
            const PopupDialog* popup = GetMapCursorObject(GetMapView());
            // A message, or the items dialog already open, blocks the click. Another popup is
            // cleared to make room for the dialog.
            if (popup != nullptr &&
                (popup->kind == dialogkind::Message || popup->kind == HeroItemsDialogKind)) {
                return;
            }
            ClearMapCursorObject(GetMapView());
            if (hero->GetKind() == ObjectKindUnitValue) {
                OpenHeroItemsDialog(static_cast<Unit*>(hero));
            }
            RefreshCommandPanel(1);
            return;
        }
        case 3:
            if (!alive) return;
            ClearMapCursorObject(GetMapView());
            OpenQuestDialog(5, LocalSide());
            RefreshCommandPanel(1);
            return;
        default:
            return;
    }
}

// Keeps (left) or drops (right) the selected objects of one type code, walking the selection
// from its head again after each change.
void FilterSelectionByCode(uint32_t code, bool keep) {
    bool changed = true;
    while (changed) {
        changed = false;
        // Indexes shift when an object leaves the selection, so n is of no use after a change. The
        // loop ends after one full pass without a change and relies on ToggleSelection taking the
        // object out.
        for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
            const uint32_t c = o->sprite != nullptr ? o->sprite->code : 0;
            // When keeping, objects with a different code are toggled off; when dropping, those
            // with the same code. An object without a sprite has code 0.
            if ((c == code) != keep) {
                o->ToggleSelection(0);
                changed = true;
                break;
            }
        }
    }
}

// code and sub come from InfoAreaHitTest. Each range of codes is turned into an index by
// subtracting its first code.
void InfoAreaPressed(ControlPanel& panel, const InterfaceEvent& e, int code, int sub) {
    const bool left = (e.flags & FlagLeft) != 0;
    WorldObject* head = GetSelectionHead();
    // Sub-area 5 of the unit portrait matches no branch below either, so a press there does
    // nothing.
    if (code == 32 && sub != 5) {
        if (head == nullptr) return;
        if (left) {
            // Unlike the hero portrait, a single click only stores its time; just the double click
            // acts.
            if (panel.unitClickTime != 0 && e.time - panel.unitClickTime < PanelDoubleClickMs) {
                CentreOn(head);
            } else {
                panel.unitClickTime = e.time;
            }
        } else if (!SpeechVideoPlays(panel)) {
            // Page 8 shows for 9000 ms, then PanelTimerStep goes back to page 3 unless another
            // page has replaced it.
            panel.SetPanelValue(PanelWordInfoPage, 8);
            panel.detailRevertTime = e.time + PanelPageRevertMs;
        }
    } else if (code == 33) {
        // Closes the detail page early. detailRevertTime may stay set, but the timer heeds it only
        // while page 8 shows.
        panel.SetPanelValue(PanelWordInfoPage, 3);
    } else if (code >= 0 && code <= 31) {
        WorldObject* clicked = GetSelectionSlotObject(code);
        if (clicked == nullptr) return;
        // Taken before the filter runs, since the filter may toggle the clicked object itself out
        // of the selection.
        const uint32_t type = clicked->sprite != nullptr ? clicked->sprite->code : 0;
        if (left) {
            // Left with Ctrl keeps only this type, with Shift removes this object, and alone
            // selects it. Right with Ctrl drops the whole type, and otherwise just this object.
            if ((e.flags & FlagCtrl) != 0) {
                FilterSelectionByCode(type, true);
            } else if ((e.flags & FlagShift) != 0) {
                clicked->ToggleSelection(0);
            } else {
                clicked->SelectObject(1);
            }
        } else if ((e.flags & FlagCtrl) != 0) {
            FilterSelectionByCode(type, false);
        } else {
            clicked->ToggleSelection(0);
        }
    } else if (code >= 34 && code <= 39) {
        // Codes 34 to 39 become purchase boxes 0 to 5.
        if (Building* b = AsBuilding(head)) b->CancelQueuedPurchase(code - 34);
    } else if (code == 54) {
        if (Building* b = AsBuilding(head)) {
            b->repeatProduction = b->repeatProduction ? 0 : 1;
            panel.InvalidatePanelSection(3);
        }
    } else if (code >= 46 && code <= 53) {
        if (head != nullptr && head->GetKind() == ObjectKindUnitValue) {
            // Codes 46 to 53 become passengers 0 to 7.
            UnloadCarriedUnits(static_cast<Unit*>(head), 0, code - 46);
        }
    } else if (code >= 42 && code <= 45) {
        if (Building* b = AsBuilding(head)) b->SendGarrisonCommand(code - 42, 0);
    } else if (code == 40 || code == 41) {
        // Look 2 is the held look and the other button goes dark. Nothing opens yet:
        // PanelButtonReleased acts when the pointer is let go over the button.
        uint8_t& mine = code == 40 ? panel.playersButtonLook : panel.saveButtonLook;
        uint8_t& other = code == 40 ? panel.saveButtonLook : panel.playersButtonLook;
        other = 0;
        mine = 2;
        panel.buttonHeld = 1;
        panel.InvalidatePanelSection(3);
    }
}

void PinnedPanelPressed(ControlPanel& panel, const InterfaceEvent& e) {
    ObjectRegistry* registry = GetObjectRegistry();
    // The panel keeps an id and owner rather than a pointer, so the object is looked up afresh on
    // each press. If it no longer exists, the pin is removed.
    WorldObject* o =
        registry != nullptr ? registry->GetObjectById(panel.leftId, panel.leftOwner) : nullptr;
    if (o == nullptr) {
        panel.SetPanelPinnedObject(nullptr);
        return;
    }
    // Without this, centring the view would give away where a hidden object of another side
    // stands.
    if (HiddenFromLocal(o)) return;
    if ((e.flags & FlagLeft) == 0) {
        CentreOn(o);
        return;
    }
    if (panel.leftClickTime != 0 && e.time - panel.leftClickTime < PanelDoubleClickMs) {
        CentreOn(o);
        return;
    }
    panel.leftClickTime = e.time;
    // Shift counts only for a unit of the local side; otherwise the plain command 1 is given.
    const bool toggle = (e.flags & FlagShift) != 0 && o->GetKind() == ObjectKindUnitValue &&
                        o->owner == LocalSide();
    RunObjectCommand(o, toggle ? 19 : 1);
}

void SetLooks(ControlPanel& panel, uint8_t players, uint8_t save) {
    // Called on every pointer move, so an unchanged pair of looks must not cause a repaint.
    if (panel.playersButtonLook == players && panel.saveButtonLook == save) return;
    panel.playersButtonLook = players;
    panel.saveButtonLook = save;
    panel.InvalidatePanelSection(3);
}

}  // namespace

// The areas are tested in a fixed order and the first hit takes the press. Only a command button
// gives true, which PanelCommand uses to drop a building placement under way.
bool PanelButtonPressed(ControlPanel& panel, const InterfaceEvent& e) {
    panel.HidePanelInfo();
    const int slot = CommandButtonAtPoint(panel, e.x, e.y, false);
    if (slot >= 0) {
        panel.buttonHeld = 1;
        panel.pressedLook = 1;
        // Remembers the armed slot. Pointer moves leave it alone while buttonHeld is set, so the
        // release can compare against it.
        panel.hoverButton = static_cast<int16_t>(slot);
        panel.InvalidatePanelSection(0);
        return true;
    }
    int sub = 0;
    const int region = PortraitAreaHitTest(panel, e.x, e.y, &sub);
    if (region >= 0) {
        PortraitPressed(panel, e, region);
        return false;
    }
    const int code = InfoAreaHitTest(panel, e.x, e.y, &sub);
    if (code >= 0) {
        InfoAreaPressed(panel, e, code, sub);
        return false;
    }
    if (PinnedPanelHitTest(panel, e.x, e.y) == 0) PinnedPanelPressed(panel, e);
    return false;
}

bool PanelButtonReleased(ControlPanel& panel, const InterfaceEvent& e) {
    panel.HidePanelInfo();
    if (InRect(e.x, e.y, panel.playersButton)) {
        SetLooks(panel, 1, 0);
        // OpenPlayersDialog stands last so that it is called only when all the other conditions
        // hold, and the click sounds only if the dialog opened.
        if (GetGameRunState() == 2 && GetGameMode() != 2 && GetGameMode() != 3 &&
            GetMapCursorObject(GetMapView()) == nullptr && OpenPlayersDialog()) {
            PlayInterfaceClick();
        }
    } else if (InRect(e.x, e.y, panel.saveButton)) {
        SetLooks(panel, 0, 1);
        if (GetGameRunState() == 2) OpenGameMenuFromPanel();
    } else {
        SetLooks(panel, 0, 0);
    }
    if (!panel.buttonHeld) return false;
    // Both slots are read before the command runs, because it may change or free the panel.
    const int pressed = panel.hoverButton;
    const int slot = CommandButtonAtPoint(panel, e.x, e.y, false);
    // Releasing elsewhere cancels: pressed on slot 4 and let go on slot 5, neither runs.
    if (slot >= 0 && slot == pressed) RunCommandButton(slot);
    // The action may have ended the battle and freed the panel.
    ControlPanel* after = GetControlPanel();
    // Only the address of panel is used here; its fields must not be touched unless it is still
    // the current panel.
    if (after != &panel) return true;
    // The command may have changed the buttons, so the slot stays highlighted only if it still has
    // an icon.
    panel.hoverButton =
        slot >= 0 && panel.icons[slot] > 0 ? static_cast<int16_t>(slot) : static_cast<int16_t>(-1);
    panel.InvalidatePanelSection(0);
    panel.buttonHeld = 0;
    panel.pressedLook = 0;
    return true;
}

void PanelPointerMoved(ControlPanel* panel, InterfaceEvent* event) {
    if (panel == nullptr || event == nullptr) return;
    ControlPanel& p = *panel;
    const InterfaceEvent& e = *event;
    if (e.code != ev::HeldMove && e.code != ev::HeldTick && e.code != ev::Move) return;
    // Look 2 while a button is held down, 1 for mere hovering.
    const uint8_t held = p.buttonHeld ? 2 : 1;
    if (InRect(e.x, e.y, p.playersButton)) {
        SetLooks(p, held, 0);
    } else if (InRect(e.x, e.y, p.saveButton)) {
        SetLooks(p, 0, held);
    } else if (p.playersButtonLook != 0) {
        SetLooks(p, 0, p.saveButtonLook);
    } else if (p.saveButtonLook != 0) {
        SetLooks(p, 0, 0);
    }

    const bool showInfo = e.code != ev::HeldTick && !SpeechVideoPlays(p);
    bool restingOnDisabled = false;
    if (!SpeechVideoPlays(p) && e.code != ev::HeldTick) {
        // The last argument true also finds disabled buttons, so their info can be shown though
        // they cannot be pressed.
        const int any = CommandButtonAtPoint(p, e.x, e.y, true);
        if (any >= 0) {
            p.ShowPanelInfo(0, p.icons[any], p.enabled[any] ? 0 : 1);
            // The lookup below skips disabled buttons, and the final branch would then hide the
            // info just shown; this flag prevents that.
            restingOnDisabled = !p.enabled[any];
        }
    }
    const int slot = CommandButtonAtPoint(p, e.x, e.y, false);
    if (slot >= 0) {
        // With nothing held the highlight follows the pointer. While held, hoverButton stays on
        // the armed slot and only pressedLook changes as the pointer leaves it and comes back.
        if (!p.buttonHeld) {
            if (p.hoverButton != slot) {
                p.hoverButton = static_cast<int16_t>(slot);
                p.InvalidatePanelSection(0);
            }
        } else if (slot == p.hoverButton && p.pressedLook == 0) {
            p.pressedLook = 1;
            p.InvalidatePanelSection(0);
        } else if (slot != p.hoverButton && p.pressedLook == 1) {
            p.pressedLook = 0;
            p.InvalidatePanelSection(0);
        }
        return;
    }
    if (showInfo) {
        int sub = 0;
        const int top = p.panelTop;
        // The side panels and the info area are stored relative to panelTop, so it is passed to
        // InRect; the portrait rectangle is tested as it stands.
        if (p.rightPanelPresent && InRect(e.x, e.y, p.rightPanel, top)) {
            p.ShowPanelInfo(4, 0, -1);
        } else if (p.leftPanelPresent && InRect(e.x, e.y, p.leftPanel, top)) {
            p.ShowPanelInfo(5, 0, -1);
        } else if (PanelRect r = p.infoRect; InRect(e.x, e.y, r, top)) {
            const int code = InfoAreaHitTest(p, e.x, e.y, &sub);
            // A hit without a sub-area has no info to show, so any older text is hidden.
            if (code >= 0 && sub >= 0) {
                p.ShowPanelInfo(3, code, sub);
            } else {
                p.HidePanelInfo();
            }
        } else if (InRect(e.x, e.y, p.portraitRect)) {
            const int region = PortraitAreaHitTest(p, e.x, e.y, &sub);
            if (region >= 0 && sub >= 0) {
                p.ShowPanelInfo(2, region, sub);
            } else {
                p.HidePanelInfo();
            }
        } else if (!restingOnDisabled) {
            p.HidePanelInfo();
        }
    }
    // The pointer is over no usable button. A held button keeps its slot and only loses the
    // pressed look, so moving back presses it again.
    if (p.hoverButton >= 0) {
        if (!p.buttonHeld) {
            p.hoverButton = -1;
            p.InvalidatePanelSection(0);
        } else if (p.pressedLook == 1) {
            p.pressedLook = 0;
            p.InvalidatePanelSection(0);
        }
    }
}

bool PanelKeyPressed(ControlPanel& panel, const InterfaceEvent& e) {
    const int32_t key = e.controlId;
    // Keys 16, 17 and 18 leave the info text open.
    if (key != 16 && key != 17 && key != 18) panel.HidePanelInfo();
    if (!panel.leftPanelPresent) return false;
    if (key == KeyPinHead) {
        // With nothing selected the head is null, which unpins just like Ctrl+U.
        panel.SetPanelPinnedObject(GetSelectionHead());
        return true;
    }
    if (key == KeyUnpin) {
        panel.SetPanelPinnedObject(nullptr);
        return true;
    }
    return false;
}

void PanelTimerStep(ControlPanel& panel, const InterfaceEvent& e) {
    ControlPanelGlobals& g = GetControlPanelGlobals();
    // Every fifth step advances frameCounter through 0 to 7, so a full cycle takes 40 steps.
    if (++g.frameCounterSteps >= 5) {
        g.frameCounterSteps = 0;
        panel.frameCounter = static_cast<uint16_t>((panel.frameCounter + 1) % 8);
    }
    if (++g.commandRefreshSteps >= 27) {
        g.commandRefreshSteps = 0;
        RefreshCommandPanel(0);
        panel.InvalidatePanelSection(5);
    }
    // 0 means no deadline. The signed difference keeps the test right when the time stamps wrap:
    // at 0xFFFFFFF0 with a deadline of 0x10 it is -32, so not yet due.
    if (panel.portraitRevertTime != 0 &&
        static_cast<int32_t>(e.time - panel.portraitRevertTime) >= 0 &&
        panel.words[PanelWordPortraitPage] != 0) {
        panel.SetPanelValue(PanelWordPortraitPage, 0);
        panel.portraitRevertTime = 0;
    }
    // Acts only while page 8 still shows, so a page chosen in the meantime is not overwritten.
    if (panel.detailRevertTime != 0 && static_cast<int32_t>(e.time - panel.detailRevertTime) >= 0 &&
        panel.words[PanelWordInfoPage] == 8) {
        panel.SetPanelValue(PanelWordInfoPage, 3);
        panel.detailRevertTime = 0;
    }
}

int32_t PanelCommand(InterfaceEvent* event) {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr || event == nullptr) return 0;
    // The handlers change what the paint pass reads.
    const PanelWorldLock lock;
    switch (event->code) {
        case ev::Press:
            // Arming a command button also cancels a placement: the cursor mode goes back to 0 and
            // the ghost is removed from the map.
            if (PanelButtonPressed(*panel, *event)) {
                MapView* view = GetMapView();
                if (view != nullptr && view->ghostShown != 0) {
                    SetCursorMode(0, 0, 0, 0, 0);
                    SetPlacementGhost(view, 0, 0, 0, 0, 0);
                    InvalidateMapView(view);
                }
            }
            break;
        case ev::Click:
            PanelButtonReleased(*panel, *event);
            break;
        case ev::HeldMove:
        case ev::HeldTick:
        case ev::Move:
            PanelPointerMoved(panel, event);
            break;
        case ev::Key:
            PanelKeyPressed(*panel, *event);
            break;
        case ev::Tick:
            PanelTimerStep(*panel, *event);
            break;
        default:
            break;
    }
    return 0;
}

void ForgetPanelPointedObject() {
    if (ControlPanel* panel = GetControlPanel()) panel->SetPanelHoverObject(nullptr);
}
