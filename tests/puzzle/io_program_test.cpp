// Starts the built program in a real window (the X display the test run provides) and checks
// that it starts and ends cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  std::string output;
};

// Runs the program in the folder with the arguments; kills it after the time limit.
ProgramRun RunProgram(const std::string& program, const fs::path& folder,
               const std::vector<std::string>& args) {
  ProgramRun run;
  const fs::path log = folder / "output.txt";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Leak checking stays on for the program's own code; the X library keeps a few blocks
    // that SDL never hands back.
    const fs::path suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libX11.so\n";
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string() + ":print_suppressions=0").c_str(), 1);
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out == nullptr || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (true) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (run.finished && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  std::ifstream in(log);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace

TEST(PuzzleIoProgram, StartsAndEndsCleanlyUnderX) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  const char* binDir = std::getenv("TESS_TEST_BIN_DIR");
  ASSERT_NE(binDir, nullptr);
  const std::string program = (fs::path(binDir) / "pelmoran").string();
  ASSERT_TRUE(fs::exists(program)) << program;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<uint8_t> hwconfig;  // empty: no file
  };
  // Version 1, width 0 (falls back to 640), height 400, then sound and joystick off.
  const std::vector<uint8_t> oddConfig = {1, 0, 0, 0, 0, 0, 0,    0, 144, 1, 0, 0, 16, 0, 0, 0,
                                          0, 0, 0, 0, 1, 0, 0,    0, 0,   0, 0, 0, 0,  0, 0, 0};
  const Case cases[] = {
      {"OpenGL", {}, {}},
      {"software renderer", {"nogl"}, {}},
      {"configuration with a zero width", {"nogl"}, oddConfig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pattern = (fs::temp_directory_path() / "puzzle_run_XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    if (!c.hwconfig.empty())
      std::ofstream(folder / "hwconfig.cfg", std::ios::binary)
          .write(reinterpret_cast<const char*>(c.hwconfig.data()),
                 std::streamsize(c.hwconfig.size()));
    ProgramRun run = RunProgram(program, folder, c.args);
    EXPECT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (c.args.empty()) {  // Mesa gives OpenGL under the X server: no fallback expected
      EXPECT_EQ(run.output.find("software renderer"), std::string::npos) << run.output;
    }
    fs::remove_all(folder);
  }
}
