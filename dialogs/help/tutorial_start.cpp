/*
 * Clears the main menu from the screen, reads the front part of the tutorial scenario and passes
 * its settings, text and side records to the battle start function held in the front-end links.
 * The bytes go through the parser first, so a short file or a wrong chunk ends in a log line and
 * never reaches that function.
 */
#include "dialogs/help/tutorial_start.h"

#include <algorithm>

#include "dialogs/front_end_links.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {
constexpr int32_t TutorialBackdropPicture = 517;
constexpr int32_t MainMenuWindow = 309;
}  // namespace

bool ParseTutorialScenario(const std::vector<uint8_t>& bytes, TutorialScenario& out,
                           std::string& error) {
    const size_t need = ScenarioHeaderSize + SideChunkSize;
    if (bytes.size() < need) {
        error = "Tutorial.scn: " + std::to_string(bytes.size()) +
                " bytes, the header and side chunk need " + std::to_string(need);
        return false;
    }
    // A chunk opens with a four-byte tag and a four-byte size that counts those eight bytes too: 8
    // + 7 * 44 = 316.
    const uint8_t* chunk = bytes.data() + ScenarioHeaderSize;
    const uint32_t tag = tess::bytes::LoadU32(chunk);
    const uint32_t size = tess::bytes::LoadU32(chunk + 4);
    if (tag != tess::bytes::FourCC("SIDH") || size != SideChunkSize) {
        error = "Tutorial.scn: the chunk at offset 352 is \"" + tess::bytes::FourCCText(tag) +
                "\" of size " + std::to_string(size) + ", not the side chunk \"SIDH\" of size 316";
        return false;
    }
    std::copy_n(bytes.begin() + ScenarioSettingsOffset, ScenarioSettingsSize, out.settings.begin());
    const auto text = bytes.begin() + ScenarioTextOffset;
    // The search stops where the settings begin, so a text without a zero byte is cut at 284 - 40
    // = 244 bytes.
    const auto textEnd = std::find(text, bytes.begin() + ScenarioSettingsOffset, uint8_t{0});
    out.scenarioText.assign(text, textEnd);
    for (int s = 0; s < ScenarioSideCount; ++s)
        std::copy_n(chunk + 8 + s * SideRecordSize, SideRecordSize, out.sides[s].begin());
    return true;
}

bool StartTutorial() {
    if (Display* d = GetDisplay()) {
        d->BeginScreenUpdate();
        d->UnloadPicture(TutorialBackdropPicture);
        if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(MainMenuWindow);
        d->EndScreenUpdate();
    }
    const std::string path = FindGameFile("Tutorial.scn", FolderTutorial, true);
    // Only the header and the side chunk are read here; the scenario loader reads the rest.
    std::vector<uint8_t> bytes(ScenarioHeaderSize + SideChunkSize);
    TutorialScenario scenario;
    std::string error;
    tess::files::File file;
    const int64_t got = file.Open(path, "rb") ? file.Read(bytes.data(), bytes.size()) : -1;
    if (got < 0) {
        LogLine(StartupLog(), "StartTutorial: " + path + " cannot be read");
        return false;
    }
    // A short read must shrink the buffer, because the parser judges the length by its size and
    // would otherwise take the zeros at the end for file data.
    bytes.resize(static_cast<size_t>(got));
    if (!ParseTutorialScenario(bytes, scenario, error)) {
        LogLine(StartupLog(), "StartTutorial: " + error);
        return false;
    }
    const DialogsFrontEndLinks& links = GetDialogsFrontEndLinks();
    // A link that is not set gives false. The seven side records lie back to back, so the pointer
    // to the first one reaches them all.
    return links.startTutorialBattle &&
           links.startTutorialBattle(path, scenario.settings.data(), scenario.scenarioText,
                                     scenario.sides[0].data());
}
