// Feeds arbitrary bytes to the catalogue reader and, as the member of an archive, to the game's
// picture loader (LoadPicture) as a BMP file and as an 8-bit "KPL8BMP" file, then draws what
// loaded onto the screen. The limits are the loaders' own: nothing here skips an input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/archives/archive_format.h"
#include "frame/archives/archive_manager.h"
#include "graphics/display/display.h"
#include "graphics/pictures/picture_tables.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"

namespace {

constexpr const char* FuzzArchive = "Fuzz.rsq";
constexpr int32_t BmpPicture = 1;
constexpr int32_t PalettedPicture = 2;

tess::window::LResult QuietProc(tess::window::WindowHandle, uint32_t, tess::window::WParam,
                                tess::window::LParam) {
    return 0;
}

// One display for the whole run, on the null screen device, with a catalogue of two pictures
// that name the members of the archive each input is written into.
struct Harness {
    tess::clock::ManualClock clock{100000};
    tess::window::NullWindowSystem windows{clock};
    tess::display::NullDisplayDevice screen{tess::display::PixelFormat::Rgb565};
    ArchiveManager archives;
    ProgramInstance instance;
    Display* display = nullptr;
    std::string folder;
    std::string archivePath;

    Harness() {
        tess::clock::InstallClock(&clock);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessfuzzpictures-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        archivePath = folder + "/" + FuzzArchive;
        instance.windows = &windows;
        instance.displayDevice = &screen;
        instance.lockFolder = folder;
        archives.InitArchiveManager();

        GraphicsCatalogue catalogue;
        catalogue.pictures.resize(4);
        const char* files[] = {"", "Fuzz.BMP", "Fuzz.KPS"};
        for (int32_t p : {BmpPicture, PalettedPicture}) {
            PictureRecord& r = catalogue.pictures[static_cast<size_t>(p)];
            r.archiveName = FuzzArchive;
            r.fileName = files[p];
            r.width = 1;
            r.height = 1;
            r.colourKeyed = static_cast<uint8_t>(p == BmpPicture);
            r.purgeable = 1;
        }
        const std::vector<uint8_t> bytes = WriteGraphicsCatalogue(catalogue);
        const std::string cataloguePath = folder + "/Vor4Gfx.rsg";
        WriteFile(cataloguePath, bytes);

        display = CreateDisplay();
        if (!display ||
            !display->InitDisplay(cataloguePath.c_str(), 0, &archives, 1 << 20, &instance,
                                  QuietProc, "IDI_TESSARUND", "VTQClass", "fuzz",
                                  tess::window::SW_SHOWNORMAL, 40, 0, nullptr)) {
            std::fprintf(stderr, "fuzz_picture_readers: the display did not start\n");
            std::abort();
        }
        display->StopRenderThread();
        // A small cache: the second picture's load may evict the first.
        display->SetCacheLimit(64 * 1024);
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::abort();
        }
        std::fclose(f);
    }

    // An archive whose two members both hold the input.
    void WriteArchive(const uint8_t* data, size_t size) {
        const uint32_t dataOffset = ArchiveHeaderSize + 2 * ArchiveDirEntrySize;
        tess::bytes::ByteWriter out;
        WriteArchiveHeader(out, 2, static_cast<uint32_t>(dataOffset + size));
        for (const char* name : {"Fuzz.BMP", "Fuzz.KPS"}) {
            ArchiveDirEntry e;
            e.dataOffset = dataOffset;
            e.name = name;
            e.size = static_cast<uint32_t>(size);
            e.checksum = ComputeArchiveChecksum(data, size);
            WriteArchiveDirEntry(out, e);
        }
        std::vector<uint8_t> bytes = out.Take();
        bytes.insert(bytes.end(), data, data + size);
        WriteFile(archivePath, bytes);
    }
};

// The display lives until the process ends (the fuzzer ends it with exit); its folder goes then.
std::string g_folder;

void RemoveFolder() {
    std::error_code ec;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

Harness& TheHarness() {
    static Harness* harness = [] {
        auto* h = new Harness;
        g_folder = h->folder;
        std::atexit(RemoveFolder);
        return h;
    }();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        GraphicsCatalogue catalogue;
        CatalogueError error;
        ReadGraphicsCatalogue(data, size, "fuzz.rsg", catalogue, error);
    }

    Harness& h = TheHarness();
    Display& d = *h.display;
    d.UnloadPicture(BmpPicture);
    d.UnloadPicture(PalettedPicture);
    h.WriteArchive(data, size);
    const int slot = h.archives.OpenArchive(h.archivePath, false, true);
    if (slot < 0) return 0;
    for (int32_t p : {BmpPicture, PalettedPicture}) {
        if (!d.LoadPicture(p)) continue;
        int32_t width = 0;
        int32_t height = 0;
        if (!d.GetPictureSize(p, &width, &height)) continue;
        // What loaded is drawn whole: every row and index the loader accepted is read.
        d.DrawPicture(p, 0, 0, width, height, 0, 0, 0);
    }
    h.archives.CloseArchiveSlot(slot);
    return 0;
}
