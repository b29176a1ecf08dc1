// The hero pages on the sample interface: a user folder with the hero archive and the portrait
// archive, a display in memory whose page picture can be read back, the interface tables of the
// sample, and a loopback network for the main menu that a cancelled creation returns to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/frame_state.h"
#include "frontend/menu/main_menu.h"
#include "frontend/options/option_defaults.h"
#include "graphics/pictures/picture_tables.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/name_page.h"
#include "heroes/creation/new_hero.h"
#include "heroes/creation/race_page.h"
#include "heroes/heroes_state.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "messages/session/net_session.h"
#include "platform/session/session.h"
#include "platform/system/system_facts.h"
#include "program/entry_state.h"
#include "records/options_record.h"
#include "sample/interface/sample_interface.h"
#include "tests/frame/frame_test_util.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/interface/interface_fixture.h"

namespace herotest {

// The pages swap the file name of the HeroPagePicture entry while they run, so that entry has to
// exist in the catalogue beforehand. Blank pictures are enough, as the tests compare file names
// and offsets, not pixels.
inline CatalogueWriter PagePictureCatalogue() {
    CatalogueWriter writer;
    writer.SetBlankPicture(HeroPagePicture, "page", 240, 300);
    // The roster's saved-game preview and its detail panel's portrait.
    writer.SetBlankPicture(126, "preview", 242, 173);
    writer.SetBlankPicture(324, "panel portrait", 624, 122);
    return writer;
}

// Base of the page tests. SetUp points several globals at members of this object (system facts,
// program instance, clock), and TearDown has to detach them before the members are destroyed.
class HeroPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT returns from SetUp, so the later steps do not run without a display.
        ASSERT_TRUE(fixture_.Start(PagePictureCatalogue(), 1)) << fixture_.Failure();
        GetFrameState().system.facts = &facts_;
        // Kept so that TearDown can put back whatever instance was set before the test.
        savedInstance_ = GetProgramInstance();
        instance_.transports = &network_;
        SetProgramInstance(&instance_);
        ResetProgramOptions();
        GetProgramOptions().options = MakeDefaultOptions(1000, "");
        ResetMainMenuState();
        ResetHeroCreationState();
        tess::clock::InstallClock(&fixture_.clock());
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        // The tables are moved into the interface system; the local variable must not be used
        // after this.
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), InterfacePaintHook));
        // Each test starts with an archive without heroes. A roster of one is then the test's own
        // hero, and ReadBytes has a file to compare.
        frametest::WriteBytes("HeroData.rsq", frametest::BuildArchive({}));
    }
    void TearDown() override {
        // The interface goes first, while the clock and the program instance it ran with are still
        // in place.
        DeleteInterfaceSystem();
        FreeNetSession();
        tess::clock::InstallClock(nullptr);
        SetProgramInstance(savedInstance_);
        GetFrameState().system.facts = nullptr;
    }

    // Writes the portrait archive with HeroPic0.bmp up to HeroPic<count - 1>.bmp and opens it.
    void WritePortraits(int count) {
        std::vector<frametest::Member> members;
        for (int n = 0; n < count; ++n) {
            const std::string name = "HeroPic" + std::to_string(n) + ".bmp";
            // The three bytes are no real bitmap; only the member names matter here. A count of 0
            // writes an empty archive.
            members.push_back({name, name, {1, 2, 3}});
        }
        // A test may call this twice, so the archive left open by the first call is closed before
        // its file is replaced.
        GetArchiveManager()->CloseArchive(PortraitArchive);
        frametest::WriteBytes(PortraitArchive, frametest::BuildArchive(members));
        ASSERT_GE(GetArchiveManager()->OpenArchive(PortraitArchive, false, true), 0);
    }

    InterfaceSystem& Ui() { return *GetInterfaceSystem(); }
    static InterfaceEvent Event(uint32_t code, int32_t control, int32_t instance = 0,
                                int32_t value = 0) {
        InterfaceEvent e;
        e.code = code;
        e.controlId = control;
        e.instance = instance;
        e.value = value;
        return e;
    }
    // The source offset a picture control shows, or (-1, -1) without one.
    std::pair<int32_t, int32_t> Offset(int32_t window, int32_t control) {
        const ControlInstance* c = Ui().FindControl(window, control, 0);
        Display::LayerParams p{};
        // A missing control, a control without a layer and a failed query all give (-1, -1), which
        // differs from the offsets the tests expect.
        if (!c || c->layer < 0 || !GetDisplay()->GetLayerParams(c->layer, p)) return {-1, -1};
        return {p[2], p[3]};
    }
    std::string Text(int32_t window, int32_t control, int32_t instance = 0) {
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        return c ? c->buffer : std::string("<none>");
    }
    int32_t State(int32_t window, int32_t control) {
        return Ui().GetControlState(window, control, 0);
    }
    std::string PagePictureFile() {
        // Reads the name the page put into the catalogue entry; it is empty when the page shows no
        // picture.
        return GetDisplay()->GetPictureTables()->catalogue.pictures[HeroPagePicture].fileName;
    }
    std::string GroupText(int32_t group, int32_t n) {
        const char* t = Ui().GetInterfaceText(group, n);
        // A std::string must not be built from a null pointer, so a missing text becomes an empty
        // one.
        return t ? t : "";
    }

    // Members are built in this order and destroyed in reverse. The home folder therefore outlasts
    // the rest, and network_ outlasts instance_, which points to it.
    HeroHome home_;
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    tess::system::FixedSystemFacts facts_;
    platform::session::LoopbackNetwork network_;
    ProgramInstance instance_;
    ProgramInstance* savedInstance_ = nullptr;
};

}  // namespace herotest
