// The machine's own facts, as far as a test can know them, and the fixed facts tests use.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/system_facts.h"

namespace fs = std::filesystem;
using namespace tess::system;

namespace {

TEST(PlatformSystemFacts, TheMachineDescribesItself) {
    SystemFacts& machine = MachineSystemFacts();
    CpuidRegisters leaf0;
    // With or without CPUID the processor has a name: the system's description is read whole,
    // although its file reports a size of 0.
    EXPECT_TRUE(machine.Cpuid(0, leaf0) || !machine.ProcessorName().empty());
    EXPECT_FALSE(machine.ProcessorName().empty());
    // The bound of 16 MiB is far below any machine that runs this; it catches a zero or a figure
    // given in the wrong unit.
    EXPECT_GE(machine.PhysicalMemoryBytes(), 16ull * 1024 * 1024);
    const OperatingSystem os = machine.GetOperatingSystem();
    EXPECT_EQ(os.name, "Linux");
    EXPECT_FALSE(os.release.empty());
}

TEST(PlatformSystemFacts, TheRunningProgramIsFoundFromAnyWorkingFolder) {
    const fs::path previous = fs::current_path();
    const std::string fromHere = MachineSystemFacts().ExecutablePath();
    fs::current_path(fs::temp_directory_path());
    const std::string fromElsewhere = MachineSystemFacts().ExecutablePath();
    // The working folder belongs to the whole process, so it is put back before the first ASSERT
    // can leave the test.
    fs::current_path(previous);
    ASSERT_FALSE(fromHere.empty());
    EXPECT_EQ(fromHere, fromElsewhere);
    EXPECT_TRUE(fs::path(fromHere).is_absolute());
    // The name is that of the test program itself, so renaming the build target breaks this line.
    EXPECT_EQ(fs::path(fromHere).filename(), "platform_system_tests");
    EXPECT_TRUE(fs::is_regular_file(fromHere));
}

// Sets the variables from the weakest to the strongest, LANG, LC_ADDRESS, LC_ALL, so that each
// non-empty one must override those set before it.
TEST(PlatformSystemFacts, TheLocaleIsTheFirstOfItsVariables) {
    const char* names[] = {"LC_ALL", "LC_ADDRESS", "LANG"};
    // An empty optional records that a variable was not set, which differs from set but empty. The
    // value is copied before unsetenv, after which getenv's pointer may no longer hold.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
        ::unsetenv(names[i]);
    }
    SystemFacts& machine = MachineSystemFacts();
    EXPECT_EQ(machine.LocaleName(), "");
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(machine.LocaleName(), "en_GB.UTF-8");
    ::setenv("LC_ADDRESS", "", 1);
    EXPECT_EQ(machine.LocaleName(), "en_GB.UTF-8") << "an empty variable is passed over";
    ::setenv("LC_ADDRESS", "de_DE.UTF-8", 1);
    EXPECT_EQ(machine.LocaleName(), "de_DE.UTF-8");
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(machine.LocaleName(), "fr_FR.UTF-8");
    EXPECT_EQ(machine.LocaleCountryName("no_such_LOCALE"), "");
    // The checks above are all EXPECT, so a failure still reaches this loop and later tests see
    // the original locale.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST(PlatformSystemFacts, FixedFactsAnswerFromTheirFields) {
    FixedSystemFacts facts;
    // The registers start non-zero so that the failed call can be seen to clear them.
    CpuidRegisters r{1, 2, 3, 4};
    EXPECT_FALSE(facts.Cpuid(0, r)) << "no CPUID unless asked for";
    EXPECT_EQ(r.eax, 0u);
    facts.hasCpuid = true;
    facts.cpuidLeaves[1] = {5, 6, 7, 8};
    ASSERT_TRUE(facts.Cpuid(1, r));
    EXPECT_EQ(r.edx, 8u);
    // Leaf 2 was never filled in, and r still holds 5 to 8 from leaf 1: the zero proves that the
    // call succeeds and overwrites old values.
    ASSERT_TRUE(facts.Cpuid(2, r));
    EXPECT_EQ(r.eax, 0u) << "a missing leaf gives zeros";
    EXPECT_EQ(facts.MeasureProcessorMHz(), 1000.0f);
    EXPECT_EQ(facts.clockMeasurements, 1);
    facts.localeCountryNames["de_DE"] = "Deutschland";
    EXPECT_EQ(facts.LocaleCountryName("de_DE"), "Deutschland");
    EXPECT_EQ(facts.LocaleCountryName("fr_FR"), "");
}

}  // namespace
