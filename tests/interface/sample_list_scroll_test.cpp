// Every list of the sample's windows that can hold more rows than it shows scrolls by the wheel,
// by the keys and by its scroll bar, as a player would scroll it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sample/interface/sample_interface.h"
#include "tests/interface/interface_fixture.h"

namespace {

// Lists that never hold more rows than they show: the text pop-up is sized to its lines, the
// editor's order kinds (five) and names (two) and its start positions (six sides) fit theirs.
const std::set<int32_t> SizedToTheirRows = {9021, 9005, 9006, 9008};

struct ListPlace {
    int32_t window = 0;
    int32_t list = 0;
    int32_t instance = 0;
};

std::vector<ListPlace> SampleLists(const rsf::File& file) {
    std::vector<ListPlace> out;
    for (size_t w = 0; w < file.windows.size(); ++w) {
        for (const rsf::Placement& p : file.windows[w].controls) {
            for (const rsf::Definition& d : file.definitions) {
                if (d.id == p.controlId && d.kind == 3 && SizedToTheirRows.count(d.id) == 0)
                    out.push_back({static_cast<int32_t>(w), p.controlId, p.instance});
            }
        }
    }
    return out;
}

class SampleListScroll : public ::testing::Test {
protected:
    void SetUp() override {
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(file, tables, error)) << error.detail;
        ASSERT_TRUE(ui.InitWithTables(std::move(tables), nullptr));
    }

    // Opens the window at (0, 0) and fills the list with five rows more than it shows.
    ControlInstance* Fill(const ListPlace& at) {
        if (!ui.OpenWindow(at.window, 0, 0, 100, nullptr)) return nullptr;
        ControlInstance* list = ui.FindControl(at.window, at.list, at.instance);
        if (!list) return nullptr;
        const int32_t rows = list->def->height / list->def->RowHeight() + 5;
        for (int32_t r = 0; r < rows; ++r)
            ui.AddListItem(at.window, at.list, at.instance, ("row " + std::to_string(r)).c_str());
        return list;
    }
    int32_t Scroll(const ListPlace& at) {
        return ui.GetListScroll(at.window, at.list, at.instance);
    }
    void Reset(const ListPlace& at) {
        ui.SetListScroll(at.window, at.list, at.instance, 0);
        if (ControlInstance* list = ui.FindControl(at.window, at.list, at.instance); list->partner)
            ui.SetScrollValue(at.window, list->partner->controlId, list->partner->instance, 0);
    }

    int32_t FirstScrollBar(int32_t window) {
        for (const rsf::Placement& p : file.windows[static_cast<size_t>(window)].controls)
            for (const rsf::Definition& d : file.definitions)
                if (d.id == p.controlId && d.kind == 2) return d.id;
        return -1;
    }

    rsf::File file = SampleInterface();
    FakeGraphics g;
    InterfaceSystem ui{&g};
};

TEST_F(SampleListScroll, EveryListScrollsByWheelKeysAndBar) {
    const std::vector<ListPlace> lists = SampleLists(file);
    ASSERT_GE(lists.size(), 10u);
    for (const ListPlace& at : lists) {
        SCOPED_TRACE("window " + std::to_string(at.window) + " list " + std::to_string(at.list));
        ControlInstance* list = Fill(at);
        ASSERT_NE(list, nullptr);
        ControlInstance* bar = list->partner;
        ASSERT_NE(bar, nullptr) << "the list has no scroll bar";
        ASSERT_EQ(bar->Kind(), kind::ScrollBar);
        const int32_t rowHeight = list->def->RowHeight();
        const int32_t bottom =
            rowHeight * list->RowCount() - list->def->height + 2;  // the last row shows whole

        // The wheel turned towards the player over the rows.
        ui.InterfaceMouseWheel(list->x + 10, list->y + 10, -120);
        EXPECT_GT(Scroll(at), 0) << "wheel";
        Reset(at);

        // The bar's lower arrow held for a few timer periods, and a click on its track.
        const int32_t arrowX = bar->x + bar->def->width / 2;
        const int32_t arrowY = bar->y + bar->def->height - 2;
        g.pointerX = arrowX;  // the timer reads where the pointer is held
        g.pointerY = arrowY;
        ui.InterfaceLeftButtonDown(arrowX, arrowY, 1);
        for (int t = 0; t < 4; ++t) ui.InterfaceTimer(1);
        ui.InterfaceLeftButtonUp(arrowX, arrowY, 0);
        EXPECT_GT(Scroll(at), 0) << "arrow";
        Reset(at);
        g.pointerY = bar->y + bar->def->height * 3 / 4;
        ui.InterfaceLeftButtonDown(arrowX, g.pointerY, 1);
        ui.InterfaceTimer(1);
        ui.InterfaceLeftButtonUp(arrowX, g.pointerY, 0);
        EXPECT_GT(Scroll(at), 0) << "track";
        Reset(at);

        // Down moves a row, End to the last row, Home back to the top. The keys drive the first
        // scroll bar of a window: of two lists side by side, the first.
        if (FirstScrollBar(at.window) == bar->controlId) {
            ui.InterfaceKeyDown(key::Down, 0);
            EXPECT_EQ(Scroll(at), rowHeight) << "Down";
            ui.InterfaceKeyDown(key::End, 0);
            EXPECT_EQ(Scroll(at), bottom) << "End";
            ui.InterfaceKeyDown(key::Home, 0);
            EXPECT_EQ(Scroll(at), 0) << "Home";
            ui.InterfaceKeyDown(key::PageDown, 0);
            EXPECT_GT(Scroll(at), rowHeight) << "Page Down";
        }
        ui.CloseWindow(at.window);
    }
}

// The lobby's player rows and game rows are two instances of one scroll bar: each keeps the
// range of its own rows (the players' bar ran over the games' range).
TEST_F(SampleListScroll, TwoInstancesOfABarKeepTheirOwnRanges) {
    constexpr int32_t Lobby = 6, Bar = 6002;
    ASSERT_TRUE(ui.OpenWindow(Lobby, 0, 0, 100, nullptr));
    ASSERT_TRUE(ui.SetScrollRange(Lobby, Bar, 0, 0, 12, 9));
    ASSERT_TRUE(ui.SetScrollRange(Lobby, Bar, 1, 0, 3, 4));
    EXPECT_EQ(ui.FindControl(Lobby, Bar, 0)->def->ScrollMax(), 12);
    EXPECT_EQ(ui.FindControl(Lobby, Bar, 0)->def->ScrollStep(), 9);
    EXPECT_EQ(ui.FindControl(Lobby, Bar, 1)->def->ScrollMax(), 3);
    ui.CloseWindow(Lobby);
}

}  // namespace
