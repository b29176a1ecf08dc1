/*
 * Answers questions about the processor, memory, operating system, locale and program file, either
 * from the running machine or from fields set beforehand. The machine's answers come from CPUID,
 * libc calls, environment variables and /proc, and are asked for afresh on each call, with no
 * state kept between calls. The two kinds share one interface, so calling code need not know which
 * it holds. A question without an answer gives false, zero or an empty value.
 */
#include "platform/system/system_facts.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Defined as 0 or 1 for every target, so the code below can test it with a plain #if.
#define TESS_HAVE_CPUID 1
#else
#define TESS_HAVE_CPUID 0
#endif

#include "platform/files/files.h"

namespace tess::system {
namespace {

// /proc/cpuinfo repeats a block for each logical processor and so grows with the machine; this is
// the limit handed to the read.
constexpr size_t LargestCpuInfo = 4u * 1024 * 1024;

// A "key : value" line of /proc/cpuinfo, or "". The file reports a size of 0: it is read to its
// end.
std::string CpuInfoValue(std::string_view key) {
    std::vector<uint8_t> bytes;
    if (!files::ReadWholeFile("/proc/cpuinfo", bytes, LargestCpuInfo)) return {};
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline `end` is npos: the line above takes all the rest, and the text is
        // emptied here so that the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Only the start of the line is compared, and the first match with a colon wins, so the
        // answer comes from the first processor listed. A key that begins another key would match
        // that one too.
        if (line.substr(0, key.size()) != key) continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
    }
    return {};
}

class Machine : public SystemFacts {
public:
    bool Cpuid(uint32_t leaf, CpuidRegisters& out) override {
#if TESS_HAVE_CPUID
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Some leaves also read a sub-leaf from ECX, so it is set to 0 explicitly; otherwise their
        // answer would depend on what the register happened to hold.
        __cpuid_count(leaf, 0, a, b, c, d);
        out = {a, b, c, d};
        return true;
#else
        (void)leaf;
        out = CpuidRegisters();
        return false;
#endif
    }

    // The time-stamp counter against the millisecond clock over one second where there is one,
    // the system's own figure otherwise.
    float MeasureProcessorMHz() override {
#if TESS_HAVE_CPUID
        const auto start = std::chrono::steady_clock::now();
        const uint64_t startStamp = __rdtsc();
        std::this_thread::sleep_until(start + std::chrono::milliseconds(1000));
        uint64_t endStamp;
        long long elapsedMs;
        // The counter is read again together with the clock on each pass, so both spans end at
        // nearly the same moment. Waking late does no harm, as both grow alike.
        do {
            endStamp = __rdtsc();
            elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        } while (elapsedMs < 1000);
        // Ticks per microsecond are MHz: 3,000,000,000 ticks over 1000 ms give 3,000,000,000 /
        // 1,000,000 = 3000.
        return static_cast<float>(static_cast<double>(endStamp - startStamp) /
                                  (static_cast<double>(elapsedMs) * 1000.0));
#else
        const std::string mhz = CpuInfoValue("cpu MHz");
        return mhz.empty() ? 0.0f : std::strtof(mhz.c_str(), nullptr);
#endif
    }

    std::string ProcessorName() override {
        return CpuInfoValue("model name");
    }

    uint64_t PhysicalMemoryBytes() override {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        // sysconf gives -1 on failure, which would become a huge number once cast to unsigned.
        if (pages <= 0 || pageSize <= 0) return 0;
        // Both factors are widened before multiplying, since the product can exceed a 32-bit long:
        // 2,000,000 pages of 4096 bytes are 8,192,000,000 bytes.
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }

    OperatingSystem GetOperatingSystem() override {
        struct utsname u;
        if (::uname(&u) != 0) return {};
        return {u.sysname, u.release};
    }

    std::string LocaleName() override {
        for (const char* variable : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
            const char* value = std::getenv(variable);
            // A variable set to an empty string counts as unset, and the next one is tried.
            if (value != nullptr && *value != '\0') return value;
        }
        return {};
    }

    std::string LocaleCountryName(const std::string& locale) override {
        std::string name;
#ifdef __GLIBC__
        // Builds a separate locale object, so the locale the process itself runs under stays as it
        // is. The result is null when the locale is not installed.
        locale_t l = ::newlocale(LC_ALL_MASK, locale.c_str(), static_cast<locale_t>(0));
        if (l != static_cast<locale_t>(0)) {
            const char* own = ::nl_langinfo_l(_NL_ADDRESS_COUNTRY_NAME, l);
            // Copied into the string before the locale is freed, because the text belongs to the
            // locale object.
            if (own != nullptr) name = own;
            ::freelocale(l);
        }
#else
        (void)locale;
#endif
        return name;
    }

    std::string ExecutablePath() override {
        std::vector<char> path(4096);
        for (int attempt = 0; attempt < 4; ++attempt) {
            const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
            if (n < 0) return {};
            // readlink cuts a long path silently and adds no terminator. A result that fills the
            // buffer may be cut, so it is retried with four times the room: 4096, 16384, 65536,
            // then 262144 bytes.
            if (static_cast<size_t>(n) < path.size())
                return std::string(path.data(), static_cast<size_t>(n));
            path.resize(path.size() * 4);
        }
        return {};
    }
};

}  // namespace

SystemFacts& MachineSystemFacts() {
    // Built on the first call and shared by all callers; C++ makes that first construction happen
    // once even when threads race for it.
    static Machine machine;
    return machine;
}

bool FixedSystemFacts::Cpuid(uint32_t leaf, CpuidRegisters& out) {
    // Cleared before either test, so the caller's old register values do not survive a false
    // return or a missing leaf.
    out = CpuidRegisters();
    if (!hasCpuid) return false;
    auto it = cpuidLeaves.find(leaf);
    if (it != cpuidLeaves.end()) out = it->second;
    return true;
}

float FixedSystemFacts::MeasureProcessorMHz() {
    ++clockMeasurements;
    return processorMHz;
}

std::string FixedSystemFacts::LocaleCountryName(const std::string& locale) {
    // Looked up with find because operator[] would add an empty entry for an unknown locale.
    auto it = localeCountryNames.find(locale);
    return it == localeCountryNames.end() ? std::string() : it->second;
}

}  // namespace tess::system
