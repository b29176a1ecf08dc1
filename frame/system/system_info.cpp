/*
 * Identifies the processor, estimates its speed and reads memory size and operating system into
 * SystemInfo objects. The first SystemInfo fills the processor record in the frame state; later
 * ones copy from that record, while memory and operating system are read again for each object.
 * The processor name is the CPUID brand text where there is one, and otherwise, for Intel, comes
 * from tables keyed by family, model, type, cache class and brand index. Other facts must be
 * installed in the state before the first fill, because a filled record is not read again.
 */
#include "frame/system/system_info.h"

#include <cstdio>
#include <string_view>

#include "frame/frame_state.h"

namespace {

constexpr size_t ProcessorNameChars = 47;
constexpr size_t InfoTextChars = 127;
constexpr uint32_t TimeStampCounterBit = 1u << 4;
constexpr uint32_t MmxBit = 1u << 23;

// Takes the lowest byte first, the order in which CPUID packs text into a register: 0x756E6547
// gives "Genu".
void AppendRegister(std::string& text, uint32_t value) {
    for (int i = 0; i < 4; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Three leaves of four registers give 48 bytes of text.
std::string BrandText(tess::system::SystemFacts& facts) {
    std::string brand;
    for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
        CpuidRegisters r;
        facts.Cpuid(leaf, r);
        AppendRegister(brand, r.eax);
        AppendRegister(brand, r.ebx);
        AppendRegister(brand, r.ecx);
        AppendRegister(brand, r.edx);
    }
    // A std::string would keep the padding behind the NUL as part of the name, so the text is cut
    // there.
    size_t nul = brand.find('\0');
    if (nul != std::string::npos) brand.resize(nul);
    return brand;
}

void FillRecord(ProcessorRecord& p, tess::system::SystemFacts& facts) {
    p = ProcessorRecord();
    CpuidRegisters r0;
    // Without CPUID the vendor, family and feature bits keep their zero defaults, and the speed is
    // measured without a check for the time stamp counter.
    if (!facts.Cpuid(0, r0)) {
        std::string name = facts.ProcessorName();
        p.name = name.empty() ? "???" : name;
        if (p.name.size() > ProcessorNameChars) p.name.resize(ProcessorNameChars);
        p.speedMHz = facts.MeasureProcessorMHz();
        p.filled = true;
        return;
    }
    // Vendor by the first letter of each register part: "Genu" "ineI" "ntel", "Auth" "enti" "cAMD".
    char b = static_cast<char>(r0.ebx & 0xFF);
    char d = static_cast<char>(r0.edx & 0xFF);
    char c = static_cast<char>(r0.ecx & 0xFF);
    if (b == 'G' && d == 'i' && c == 'n')
        p.vendor = VendorIntel;
    else if (b == 'A' && d == 'e' && c == 'c')
        p.vendor = VendorAmd;

    CpuidRegisters r1;
    facts.Cpuid(1, r1);
    p.features = r1.edx;
    // The signature packs four fields: eax 0x0673 gives stepping 3, model 7, family 6 and type 0.
    p.stepping = static_cast<uint8_t>(r1.eax & 0xF);
    p.model = static_cast<uint8_t>((r1.eax >> 4) & 0xF);
    p.family = static_cast<uint8_t>((r1.eax >> 8) & 0xF);
    p.type = static_cast<uint8_t>((r1.eax >> 12) & 0x3);
    // Taken from leaf 1 itself, because p.features may be overwritten by the extended leaf below.
    bool timeStampCounter = (r1.edx & TimeStampCounterBit) != 0;

    CpuidRegisters ext;
    facts.Cpuid(0x80000000u, ext);
    // Leaf 0x80000000 reports the highest extended leaf. The later extended leaves are asked for
    // only when this value reaches them.
    uint32_t highestExtended = ext.eax;
    if (highestExtended >= 0x80000001u) {
        CpuidRegisters e1;
        facts.Cpuid(0x80000001u, e1);
        p.features = e1.edx;
    }

    bool hasBrand = highestExtended >= 0x80000004u;
    if (p.vendor == VendorOther) {
        p.name = "???";
    } else if (hasBrand) {
        p.name = BrandText(facts);
    } else if (p.vendor == VendorIntel) {
        CpuidRegisters r2;
        facts.Cpuid(2, r2);
        // The name tables need the cache class from leaf 2 and the brand index, the low byte of
        // leaf 1's ebx, because family and model alone do not separate some product lines.
        p.name = IntelProcessorName(p.family, p.model, p.type, CacheClassFromDescriptors(r2),
                                    static_cast<int>(r1.ebx & 0xFF));
    }
    if (p.name.size() > ProcessorNameChars) p.name.resize(ProcessorNameChars);

    p.speedMHz = timeStampCounter ? facts.MeasureProcessorMHz() : 0.0f;
    p.filled = true;
}

void ReadOperatingSystem(SystemInfo& info) {
    const tess::system::OperatingSystem os = GetSystemFacts().GetOperatingSystem();
    // An empty name means nothing is known: the text stays empty and both version numbers stay 0.
    if (os.name.empty()) return;
    info.osName = os.name + " " + os.release;
    if (info.osName.size() > InfoTextChars) info.osName.resize(InfoTextChars);
    unsigned major = 0, minor = 0;
    // One number is enough: "6.1.0-18-amd64" gives 6 and 1, while a release of just "6" gives
    // major 6 and leaves minor at 0.
    if (std::sscanf(os.release.c_str(), "%u.%u", &major, &minor) >= 1) {
        info.osMajor = major;
        info.osMinor = minor;
    }
}

}  // namespace

tess::system::SystemFacts& GetSystemFacts() {
    tess::system::SystemFacts* facts = GetFrameState().system.facts;
    return facts ? *facts : tess::system::MachineSystemFacts();
}

void FillProcessorRecord() {
    SystemInfoState& s = GetFrameState().system;
    // Keeps the speed measurement to one per filled record, however many SystemInfo objects are
    // made.
    if (s.processor.filled) return;
    FillRecord(s.processor, GetSystemFacts());
}

SystemInfo::SystemInfo() {
    FillProcessorRecord();
    const ProcessorRecord& p = GetFrameState().system.processor;
    processorName = p.name;
    dualProcessor = p.type == 2 ? 1 : 0;
    mmx = (p.features & MmxBit) ? 1 : 0;
    speedMHz = static_cast<int32_t>(p.speedMHz);
    family = p.family;
    if (p.vendor == VendorIntel)
        speedText = "Intel ";
    else if (p.vendor == VendorAmd)
        speedText = "AMD ";
    speedText += ProcessorSpeedText(p.speedMHz);

    memoryMB = RoundMemoryMB(GetSystemFacts().PhysicalMemoryBytes());
    ReadOperatingSystem(*this);
}

std::string ProcessorSpeedText(float mhz) {
    struct Band {
        float below;
        const char* text;
    };
    static const Band Bands[] = {
        {55, "50 MHz"},    {70, "66 MHz"},    {80, "75 MHz"},    {95, "90 MHz"},
        {110, "100 MHz"},  {140, "133 MHz"},  {160, "150 MHz"},  {175, "166 MHz"},
        {210, "200 MHz"},  {240, "233 MHz"},  {260, "250 MHz"},  {275, "266 MHz"},
        {310, "300 MHz"},  {340, "333 MHz"},  {360, "350 MHz"},  {375, "366 MHz"},
        {410, "400 MHz"},  {440, "433 MHz"},  {460, "450 MHz"},  {475, "466 MHz"},
        {510, "500 MHz"},  {540, "533 MHz"},  {560, "550 MHz"},  {575, "566 MHz"},
        {610, "600 MHz"},  {640, "633 MHz"},  {660, "650 MHz"},  {675, "666 MHz"},
        {710, "700 MHz"},  {740, "733 MHz"},  {760, "750 MHz"},  {775, "766 MHz"},
        {810, "800 MHz"},  {840, "833 MHz"},  {860, "850 MHz"},  {875, "866 MHz"},
        {910, "900 MHz"},  {940, "933 MHz"},  {960, "950 MHz"},  {975, "966 MHz"},
        {1025, "1.0 GHz"}, {1125, "1.1 GHz"}, {1225, "1.2 GHz"}, {1325, "1.3 GHz"},
        {1425, "1.4 GHz"}, {1525, "1.5 GHz"}, {1625, "1.6 GHz"}, {1725, "1.7 GHz"},
        {1825, "1.8 GHz"}, {1925, "1.9 GHz"}, {2025, "2.0 GHz"},
    };
    // The first band whose limit lies above the speed wins, so the table must stay in ascending
    // order. 448.9 fails the limit 440 and passes 460, which gives "450 MHz"; a speed equal to a
    // limit falls into the next band.
    for (const Band& band : Bands) {
        if (mhz < band.below) return band.text;
    }
    // Speeds of 2025 MHz and more are rounded to one decimal: 2394 gives "2.4 GHz".
    char text[64];
    std::snprintf(text, sizeof text, "%.1f GHz", static_cast<double>(mhz) * 0.001);
    return text;
}

uint32_t RoundMemoryMB(uint64_t bytes) {
    // A started megabyte is dropped before rounding up: 1000 MB gives 1015 / 16 * 16 = 1008, and
    // 1024 MB stays 1024.
    uint64_t mb = bytes / 1048576u;
    uint64_t rounded = (mb + 15) / 16 * 16;
    // The cap is the largest multiple of 16 that fits, 4294967280, so the result is a multiple of
    // 16 even there.
    return rounded > UINT32_MAX ? UINT32_MAX / 16 * 16 : static_cast<uint32_t>(rounded);
}

const char* IntelProcessorName(int family, int model, int type, int cacheClass, int brandIndex) {
    const char* unknown = "CPU ???";
    if (family == 4) {
        switch (model) {
            case 4:
                return "486(TM) SL processor";
            case 7:
                return "Write-Back Enhanced DX2(TM) processor";
            case 8:
                return type == 1 ? "DX4(TM) OverDrive(R) processor" : "DX4(TM) processor";
            default:
                return unknown;
        }
    }
    if (family == 5) {
        // Type 1 marks an OverDrive part, which has its own names for the same model numbers.
        if (type == 1) {
            if (model >= 1 && model <= 3) return "Pentium(R) OverDrive(R) processor";
            if (model == 4) return "Pentium(R) OverDrive(R) processor with MMX";
            return unknown;
        }
        if (model == 1 || model == 2) return "Pentium(R) processor";
        if (model == 4) return "Pentium(R) processor with MMX";
        return unknown;
    }
    if (family == 6) {
        if (model == 1) return "Pentium(R) Pro processor";
        if (model == 3)
            return type == 1 ? "Pentium(R) II OverDrive(R) processor" : "Pentium(R) II processor";
        // These two models were sold under three names, so the cache class decides.
        if (model == 5 || model == 6) {
            switch (cacheClass) {
                case 0:
                    return "Pentium(R) II processor";
                case 1:
                    return "Celeron(TM) processor";
                case 2:
                    return "Pentium(R) II Xeon(TM) processor";
                default:
                    return unknown;
            }
        }
        if (model == 7) {
            switch (cacheClass) {
                case 0:
                    return "Pentium(R) III processor";
                case 1:
                    return "Celeron(TM) processor";
                case 2:
                    return "Pentium(R) III Xeon(TM) processor";
                default:
                    return unknown;
            }
        }
        // From model 8 on the brand index decides and the cache class is ignored. Models 0, 2 and
        // 4 reach the final return as unknown.
        if (model >= 8) {
            switch (brandIndex) {
                case 1:
                    return "Celeron(TM) processor";
                case 2:
                    return "Pentium(R) III processor";
                case 3:
                    return "Pentium(R) III Xeon(TM) processor";
                default:
                    return unknown;
            }
        }
    }
    return unknown;
}

int CacheClassFromDescriptors(const CpuidRegisters& leaf2) {
    const uint32_t registers[4] = {leaf2.eax, leaf2.ebx, leaf2.ecx, leaf2.edx};
    for (uint32_t value : registers) {
        if (value == 0) continue;
        uint32_t v = value;
        // Bytes are tested from the lowest up and the first hit ends the search through all
        // registers: 0x4043 passes over 0x43 and returns 1, while 0x4045 returns 2 at once. The
        // loop ends early when only zero bytes remain.
        do {
            uint32_t byte = v & 0xFF;
            if (byte == 0x40) return 1;
            if (byte >= 0x44) return 2;
            v >>= 8;
        } while (v != 0);
    }
    return 0;
}
