// System information: the processor, its clock speed, the memory and the operating system.
//
// The processor is identified with CPUID where the machine has it (its name as the system
// describes it otherwise) and its clock is measured once per run against the millisecond clock;
// later SystemInfo objects reuse the measurement. There is no DirectX on this system: its version
// numbers stay 0 and its text empty, as when the version cannot be read. The operating system's
// name ("Linux 6.1.0-18-amd64") takes the place of the Windows version name.
//
// Every fact comes from the platform's SystemFacts: the machine's own unless the state names
// others (tests install fixed ones, so nothing waits a second and the name tables can be driven
// with any processor).
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/system_facts.h"

using CpuidRegisters = tess::system::CpuidRegisters;

enum ProcessorVendor : uint8_t { VendorOther = 0, VendorIntel = 1, VendorAmd = 2 };

struct ProcessorRecord {
    std::string name;  // at most 47 characters
    uint32_t features = 0;
    float speedMHz = 0.0f;
    uint8_t type = 0;
    uint8_t family = 0;
    uint8_t model = 0;
    uint8_t stepping = 0;
    uint8_t vendor = VendorOther;
    bool filled = false;
};

struct SystemInfoState {
    ProcessorRecord processor;                   // filled by the first SystemInfo of the run
    tess::system::SystemFacts* facts = nullptr;  // null: the machine's
};

// The facts in use: those the state names, else the machine's.
tess::system::SystemFacts& GetSystemFacts();

class SystemInfo {
public:
    SystemInfo();

    uint32_t memoryMB = 0;      // rounded up to a multiple of 16
    std::string processorName;  // at most 127 characters
    std::string speedText;      // "Intel 450 MHz", "AMD 2.1 GHz", "300 MHz"
    uint8_t dualProcessor = 0;  // the processor type field is 2
    uint8_t mmx = 0;            // bit 23 of the feature flags
    int32_t speedMHz = 0;       // the measured speed cut to an integer
    int32_t family = 0;
    uint32_t osMajor = 0;
    uint32_t osMinor = 0;
    std::string osName;
    int32_t directXVersion[3] = {0, 0, 0};
    std::string directXText;
};

// Fills the processor record (once per run: nothing happens when it is already filled).
void FillProcessorRecord();
// "50 MHz" ... "966 MHz", "1.0 GHz" ... "2.0 GHz", then "%.1f GHz".
std::string ProcessorSpeedText(float mhz);
// Physical memory in MB rounded up to a multiple of 16.
uint32_t RoundMemoryMB(uint64_t bytes);
// The name of an Intel processor without a brand text; "CPU ???" for an unknown combination.
const char* IntelProcessorName(int family, int model, int type, int cacheClass, int brandIndex);
// The cache class from the descriptor bytes of CPUID leaf 2: 1 for a 0x40 byte, 2 for a byte of
// 0x44 or more, whichever comes first; 0 when neither occurs.
int CacheClassFromDescriptors(const CpuidRegisters& leaf2);
