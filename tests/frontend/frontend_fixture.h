// The front end's screens on the sample interface: a display with the null backends (in a
// temporary folder that is the working folder), the sample interface file's tables, fixed system
// facts, and a loopback network so that the main menu can make its offline session.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "frontend/credits/credits.h"
#include "frontend/menu/main_menu.h"
#include "frontend/options/option_defaults.h"
#include "frontend/options/options_screen.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "messages/session/net_session.h"
#include "platform/session/session.h"
#include "platform/system/system_facts.h"
#include "program/entry_state.h"
#include "records/options_record.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"

class FrontendScreenTest : public ::testing::Test {
protected:
    // The pictures the screens under test read; none by default.
    virtual CatalogueWriter Catalogue() { return {}; }
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(Catalogue(), 1)) << fixture_.Failure();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(fixture_.Folder());
        GetFrameState().system.facts = &facts_;
        savedInstance_ = GetProgramInstance();
        instance_.transports = &network_;
        SetProgramInstance(&instance_);
        ResetProgramOptions();
        GetProgramOptions().options = MakeDefaultOptions(1000, "");
        ResetMainMenuState();
        ResetOptionsScreenState();
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), InterfacePaintHook));
    }
    void TearDown() override {
        if (AreCreditsShown()) CloseCredits();
        DeleteInterfaceSystem();
        FreeNetSession();
        SetProgramInstance(savedInstance_);
        GetFrameState().system.facts = nullptr;
        GetFrameState().commandLine = CommandLineState{};
        std::filesystem::current_path(previous_);
    }

    InterfaceSystem& Ui() { return *GetInterfaceSystem(); }
    static InterfaceEvent Event(uint32_t code, int32_t control, int32_t instance = 0,
                                int32_t value = 0) {
        InterfaceEvent e;
        e.code = code;
        e.controlId = control;
        e.instance = instance;
        e.value = value;
        e.x = 400;
        e.y = 200;
        return e;
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    tess::system::FixedSystemFacts facts_;
    platform::session::LoopbackNetwork network_;
    ProgramInstance instance_;
    ProgramInstance* savedInstance_ = nullptr;
    std::filesystem::path previous_;
};
