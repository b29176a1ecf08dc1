/*
 * Checks how the display and sound configuration is parsed, read from disk and copied into the
 * display state, and how the command line asks for the software renderer. Parsing starts from the
 * defaults and replaces them word by word, so a damaged file still gives a usable result, with the
 * problem told in a separate string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "puzzle/io/hwconfig.h"

namespace {

// Lays the words out as the file does, low byte first: 800 becomes 32 3 0 0.
std::vector<uint8_t> Config(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(w >> (8 * i)));
    return b;
}

// The values stand in the order of the file's words after the version.
struct Expected {
    int32_t w, h, bpp, full, gl, sound, joy;
};

}  // namespace

TEST(PuzzleIoHwConfig, ParsesOverTheDefaults) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Expected e;
        bool problem;
    };
    std::vector<uint8_t> tenBytes = Config({1, 800, 600});
    // Ten bytes hold the version, the width and half of the height, so 800 is taken and the height
    // stays 480.
    tenBytes.resize(10);
    // A file may end between two fields without a problem, as at 12 bytes, but not inside one. A
    // bad value costs its own field alone, while a wrong version discards the whole file.
    // 0xFFFFFE20 is -480. Flags other than 0 become 1 without a problem, and a ninth word is
    // ignored.
    const Case cases[] = {
        {"empty", {}, {640, 480, 16, 0, 1, 1, 1}, true},
        {"version 2", Config({2, 800, 600, 32, 1, 0, 0, 0}), {640, 480, 16, 0, 1, 1, 1}, true},
        {"whole file", Config({1, 1024, 768, 32, 1, 0, 0, 0}), {1024, 768, 32, 1, 0, 0, 0}, false},
        {"12 bytes", Config({1, 800, 600}), {800, 600, 16, 0, 1, 1, 1}, false},
        {"height cut off", tenBytes, {800, 480, 16, 0, 1, 1, 1}, true},
        {"zero width", Config({1, 0, 600}), {640, 600, 16, 0, 1, 1, 1}, true},
        {"absurd width", Config({1, 100000, 600}), {640, 600, 16, 0, 1, 1, 1}, true},
        {"negative height", Config({1, 800, 0xFFFFFE20u}), {800, 480, 16, 0, 1, 1, 1}, true},
        {"odd depth", Config({1, 800, 600, 17}), {800, 600, 16, 0, 1, 1, 1}, true},
        {"depth 0", Config({1, 800, 600, 0}), {800, 600, 16, 0, 1, 1, 1}, true},
        {"flags not 0",
         Config({1, 640, 480, 24, 7, 0xFFFFFFFFu, 2, 0}),
         {640, 480, 24, 1, 1, 1, 0},
         false},
        {"longer file",
         Config({1, 320, 240, 15, 0, 1, 1, 1, 99}),
         {320, 240, 15, 0, 1, 1, 1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so a message from one case cannot count for the next.
        std::string problem;
        HwConfig h = ParseHwConfig(c.bytes, &problem);
        EXPECT_EQ(h.screenWidth, c.e.w);
        EXPECT_EQ(h.screenHeight, c.e.h);
        EXPECT_EQ(h.bitsPerPixel, c.e.bpp);
        EXPECT_EQ(h.fullScreen, c.e.full);
        EXPECT_EQ(h.openGL, c.e.gl);
        EXPECT_EQ(h.soundEnabled, c.e.sound);
        EXPECT_EQ(h.joystickEnabled, c.e.joy);
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
    }
}

TEST(PuzzleIoHwConfig, ProblemNamesFieldAndOffset) {
    std::string problem;
    ParseHwConfig(Config({1, 800, 0}), &problem);
    EXPECT_EQ(problem, "hwconfig.cfg: field \"screen height\" at offset 8 has the value 0");
}

TEST(PuzzleIoHwConfig, ReadsTheFileOrGivesDefaults) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "puzzle_hw_XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    const std::string path = (dir / "hwconfig.cfg").string();
    // Has to come before the file is written below, as it tests the defaults for a missing file.
    HwConfig missing = ReadHwConfig(path);
    EXPECT_EQ(missing.screenWidth, 640);
    EXPECT_EQ(missing.openGL, 1);
    {
        std::vector<uint8_t> b = Config({1, 1280, 960, 16, 0, 0, 0, 1});
        // The temporary stream closes at the end of this statement, so all 32 bytes are in the
        // file before it is read.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 32);
    }
    HwConfig read = ReadHwConfig(path);
    EXPECT_EQ(read.screenWidth, 1280);
    EXPECT_EQ(read.screenHeight, 960);
    EXPECT_EQ(read.openGL, 0);
    EXPECT_EQ(read.joystickEnabled, 1);

    DisplayState display;
    // Both start opposite to the values expected below, which shows that ApplyHwConfig resets
    // them.
    display.quit = 1;
    display.focus = 0;
    ApplyHwConfig(read, display);
    EXPECT_EQ(display.screenWidth, 1280);
    EXPECT_EQ(display.openGL, 0);
    EXPECT_EQ(display.soundEnabled, 0);
    EXPECT_EQ(display.quit, 0);
    EXPECT_EQ(display.focus, 1);
    // The checks above are EXPECTs, which do not leave the test, so a failed one still gets here.
    fs::remove_all(dir);
}

TEST(PuzzleIoHwConfig, OnlyAnExactFirstNoglSelectsSoftware) {
    struct Case {
        std::vector<const char*> args;
        bool software;
    };
    const Case cases[] = {
        {{"pelmoran"}, false},
        {{"pelmoran", "nogl"}, true},
        {{"pelmoran", "nogl", "x"}, true},
        {{"pelmoran", "NOGL"}, false},
        {{"pelmoran", "nogl2"}, false},
        {{"pelmoran", "nog"}, false},
        {{"pelmoran", "x", "nogl"}, false},
        {{"pelmoran", ""}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // Ends the array with a null pointer as main's argv does; the count passed below leaves it
        // out.
        argv.push_back(nullptr);
        EXPECT_EQ(SoftwareRendererRequested(int(c.args.size()), argv.data()), c.software)
            << (c.args.size() > 1 ? c.args[1] : "(none)");
    }
}
