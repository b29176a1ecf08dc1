// Facts about the machine and the user, in place of the system calls and registry values the
// game asks them of: the processor (CPUID and its measured clock), the memory, the operating
// system, the user's locale and the running program's own file.
//
// MachineSystemFacts asks this machine. Tests hand a FixedSystemFacts, whose answers are fields
// they set, to the code under test instead, so that nothing depends on the machine the tests run
// on and nothing waits a second for a clock measurement.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tess::system {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

struct OperatingSystem {
    std::string name;     // "Linux"
    std::string release;  // "6.1.0-18-amd64"
};

class SystemFacts {
public:
    virtual ~SystemFacts() = default;

    // Runs CPUID for a leaf; false when the processor has no CPUID instruction.
    virtual bool Cpuid(uint32_t leaf, CpuidRegisters& out) = 0;
    // The processor's clock in MHz, measured against the millisecond clock (about one second);
    // 0 when it cannot be measured.
    virtual float MeasureProcessorMHz() = 0;
    // The processor's name as the system describes it, for a processor without CPUID; "" when
    // unknown.
    virtual std::string ProcessorName() = 0;
    // The physical memory in bytes; 0 when unknown.
    virtual uint64_t PhysicalMemoryBytes() = 0;
    // Empty fields when unknown.
    virtual OperatingSystem GetOperatingSystem() = 0;
    // The user's locale: the first of LC_ALL, LC_ADDRESS and LANG that is set; "" when none is.
    virtual std::string LocaleName() = 0;
    // The name of a locale's country in the locale's own language, where the locale is
    // installed; "" otherwise.
    virtual std::string LocaleCountryName(const std::string& locale) = 0;
    // The full path of the running program's file; "" when unknown.
    virtual std::string ExecutablePath() = 0;
};

// This machine.
SystemFacts& MachineSystemFacts();

// Answers from fields: by default a processor without CPUID (named and measured by the fields
// below). With `hasCpuid` CPUID answers from `cpuidLeaves` (a missing leaf gives zeros).
// `clockMeasurements` counts the clock measurements asked for.
class FixedSystemFacts : public SystemFacts {
public:
    bool hasCpuid = false;
    std::map<uint32_t, CpuidRegisters> cpuidLeaves;
    float processorMHz = 1000.0f;
    int clockMeasurements = 0;
    std::string processorName = "Test processor";
    uint64_t memoryBytes = 512ull * 1024 * 1024;
    OperatingSystem operatingSystem{"Linux", "6.1.0"};
    std::string localeName;
    std::map<std::string, std::string> localeCountryNames;  // by locale name
    std::string executablePath;

    bool Cpuid(uint32_t leaf, CpuidRegisters& out) override;
    float MeasureProcessorMHz() override;
    std::string ProcessorName() override { return processorName; }
    uint64_t PhysicalMemoryBytes() override { return memoryBytes; }
    OperatingSystem GetOperatingSystem() override { return operatingSystem; }
    std::string LocaleName() override { return localeName; }
    std::string LocaleCountryName(const std::string& locale) override;
    std::string ExecutablePath() override { return executablePath; }
};

}  // namespace tess::system
