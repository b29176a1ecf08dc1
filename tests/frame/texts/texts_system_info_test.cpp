/*
 * Checks how raw processor, memory and system facts become the names and numbers shown to the
 * user. The first tests feed tables of values straight into the conversion functions. The later
 * ones build SystemInfo on top of g_facts, a made-up machine that it reaches through the facts
 * pointer in the frame state. SystemInfo gathers everything while it is constructed, so the CPUID
 * leaves and the pointer have to be set before that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "frame/frame_state.h"
#include "frame/system/system_info.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

TEST(FrameTextsSystemInfo, SpeedTextBands) {
    // The text names a usual clock near the measured one: 54.9 still gives 50 MHz, 55.0 already
    // 66. 966 stays in MHz, while 975 is shown in GHz with one decimal.
    struct {
        float mhz;
        const char* text;
    } cases[] = {
        {0.0f, "50 MHz"},     {54.9f, "50 MHz"},    {55.0f, "66 MHz"},    {299.0f, "300 MHz"},
        {449.7f, "450 MHz"},  {460.0f, "466 MHz"},  {966.0f, "966 MHz"},  {975.0f, "1.0 GHz"},
        {1124.0f, "1.1 GHz"}, {2024.0f, "2.0 GHz"}, {2100.0f, "2.1 GHz"}, {3400.0f, "3.4 GHz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcessorSpeedText(c.mhz), c.text) << c.mhz;
}

TEST(FrameTextsSystemInfo, MemoryRoundsUpToSixteen) {
    const uint64_t mb = 1048576;
    EXPECT_EQ(RoundMemoryMB(255 * mb), 256u);
    EXPECT_EQ(RoundMemoryMB(256 * mb), 256u);
    EXPECT_EQ(RoundMemoryMB(257 * mb), 272u);
    // One byte short of 257 MB is 256 whole megabytes, already a multiple of 16. Rounding the
    // bytes up first would give 272.
    EXPECT_EQ(RoundMemoryMB(257 * mb - 1), 256u) << "whole megabytes are counted first";
    EXPECT_EQ(RoundMemoryMB(0), 0u);
}

TEST(FrameTextsSystemInfo, IntelNamesWithoutBrandText) {
    struct {
        int family, model, type, cacheClass, brand;
        const char* name;
    } cases[] = {
        {4, 4, 0, 0, 0, "486(TM) SL processor"},
        {4, 8, 1, 0, 0, "DX4(TM) OverDrive(R) processor"},
        {4, 8, 0, 0, 0, "DX4(TM) processor"},
        {5, 2, 1, 0, 0, "Pentium(R) OverDrive(R) processor"},
        {5, 4, 1, 0, 0, "Pentium(R) OverDrive(R) processor with MMX"},
        {5, 2, 0, 0, 0, "Pentium(R) processor"},
        {5, 3, 0, 0, 0, "CPU ???"},
        {6, 3, 1, 0, 0, "Pentium(R) II OverDrive(R) processor"},
        {6, 5, 0, 1, 0, "Celeron(TM) processor"},
        {6, 7, 0, 2, 0, "Pentium(R) III Xeon(TM) processor"},
        {6, 8, 0, 0, 2, "Pentium(R) III processor"},
        {6, 11, 0, 0, 9, "CPU ???"},
        {15, 1, 0, 0, 0, "CPU ???"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(IntelProcessorName(c.family, c.model, c.type, c.cacheClass, c.brand), c.name)
            << c.family << "/" << c.model;
    }
}

TEST(FrameTextsSystemInfo, CacheClassFromDescriptorBytes) {
    CpuidRegisters r;
    EXPECT_EQ(CacheClassFromDescriptors(r), 0);
    r.eax = 0x00430201;  // no 0x40 and nothing from 0x44
    EXPECT_EQ(CacheClassFromDescriptors(r), 0);
    // The low bytes are 0x02 and 0x40, and 0x40 gives class 1. The 0x45 put into EBX below gives
    // class 2 and hides it, as the first hit ends the scan.
    r.edx = 0x00004002;
    EXPECT_EQ(CacheClassFromDescriptors(r), 1);
    r.ebx = 0x00000045;  // EBX is scanned before EDX
    EXPECT_EQ(CacheClassFromDescriptors(r), 2);
    CpuidRegisters gap;
    gap.ecx = 0x40000001;  // a zero byte inside the register does not stop the scan
    EXPECT_EQ(CacheClassFromDescriptors(gap), 1);
}

// A processor made up for the test: leaves as a table, the clock counted.
tess::system::FixedSystemFacts g_facts;

// Packs four characters with the first in the lowest byte, the way CPUID returns text: "Genu"
// becomes 0x756E6547. The cast keeps a negative char from setting the higher bits.
uint32_t Chars(const char* four) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(four[i]);
    return v;
}

void SetVendor(const char* twelve) {
    // CPUID spreads the vendor over EBX, EDX and ECX in that order, so the middle four letters are
    // the last value here.
    g_facts.cpuidLeaves[0] = {1, Chars(twelve), Chars(twelve + 8), Chars(twelve + 4)};
}

// The brand text fills three leaves of 16 bytes each. strncpy pads the rest with zeros, and a text
// of the full 48 bytes needs no terminator, as the bytes are read by position.
void SetBrand(const char* text) {
    char brand[48] = {};
    std::strncpy(brand, text, sizeof brand);
    for (uint32_t i = 0; i < 3; ++i) {
        const char* p = brand + 16 * i;
        g_facts.cpuidLeaves[0x80000002u + i] = {Chars(p), Chars(p + 4), Chars(p + 8),
                                                Chars(p + 12)};
    }
}

class FrameTextsSystemInfoFake : public textstest::TextsTest {
protected:
    void SetUp() override {
        TextsTest::SetUp();
        // g_facts outlives each test, so it is replaced to drop old leaves and the measurement
        // count. The pointer is set after the base SetUp, which installs facts of its own.
        g_facts = tess::system::FixedSystemFacts();
        g_facts.hasCpuid = true;
        g_facts.processorMHz = 449.7f;
        g_facts.memoryBytes = 257ull * 1048576;
        g_facts.operatingSystem = {"Linux", "6.1.0-18-amd64"};
        GetFrameState().system.facts = &g_facts;
    }
};

TEST_F(FrameTextsSystemInfoFake, OldIntelIsNamedFromItsSignatureAndMeasuredOnce) {
    SetVendor("GenuineIntel");
    // Family 6, model 7, type 2 (dual); time-stamp counter and MMX.
    g_facts.cpuidLeaves[1] = {0x00002672, 0, 0, (1u << 4) | (1u << 23)};
    // Contains the descriptor byte 0x40, hence cache class 1, which makes this model 7 a Celeron.
    g_facts.cpuidLeaves[2] = {0x00004001, 0, 0, 0};
    SystemInfo info;
    EXPECT_EQ(info.processorName, "Celeron(TM) processor");
    // The number drops the fraction of 449.7, while the text shows the usual clock.
    EXPECT_EQ(info.speedMHz, 449);
    EXPECT_EQ(info.speedText, "Intel 450 MHz");
    EXPECT_EQ(info.family, 6);
    EXPECT_EQ(info.dualProcessor, 1);
    EXPECT_EQ(info.mmx, 1);
    EXPECT_EQ(info.directXText, "");
    EXPECT_EQ(info.memoryMB, 272u);
    EXPECT_EQ(info.osName, "Linux 6.1.0-18-amd64");
    // Major and minor are the leading numbers of the release text "6.1.0-18-amd64".
    EXPECT_EQ(info.osMajor, 6u);
    EXPECT_EQ(info.osMinor, 1u);

    SystemInfo again;
    EXPECT_EQ(again.speedMHz, 449);
    EXPECT_EQ(g_facts.clockMeasurements, 1) << "the clock is measured once per run";
}

TEST_F(FrameTextsSystemInfoFake, BrandTextAndExtendedFeatureFlags) {
    SetVendor("AuthenticAMD");
    g_facts.cpuidLeaves[1] = {0x00000F00, 0, 0, (1u << 4) | (1u << 23)};
    // Announces extended leaves up to 0x80000004, the last of the three that hold the brand text.
    g_facts.cpuidLeaves[0x80000000u] = {0x80000004u, 0, 0, 0};
    g_facts.cpuidLeaves[0x80000001u] = {0, 0, 0, 0};  // replaces the flags: no MMX bit here
    SetBrand("Made-up Processor 9000");
    SystemInfo info;
    EXPECT_EQ(info.processorName, "Made-up Processor 9000");
    EXPECT_EQ(info.speedText, "AMD 450 MHz");
    EXPECT_EQ(info.mmx, 0);
}

TEST_F(FrameTextsSystemInfoFake, UnknownVendorsAndMissingCounters) {
    SetVendor("SomeoneElse!");
    // Without the counter no measurement is tried. The speed stays 0, which falls into the lowest
    // band and reads "50 MHz", with no vendor in front.
    g_facts.cpuidLeaves[1] = {0x00000500, 0, 0, 0};  // no time-stamp counter
    SystemInfo info;
    EXPECT_EQ(info.processorName, "???");
    EXPECT_EQ(info.speedMHz, 0);
    EXPECT_EQ(info.speedText, "50 MHz");
    EXPECT_EQ(g_facts.clockMeasurements, 0);

    // Without CPUID the system's own description names it and the clock is still measured.
    ResetFrameState();
    g_facts.hasCpuid = false;
    g_facts.processorName = "Some Processor @ 2.0GHz";
    // The reset gave a fresh frame state, so the pointer has to be installed again before the next
    // SystemInfo.
    GetFrameState().system.facts = &g_facts;
    SystemInfo noCpuid;
    EXPECT_EQ(noCpuid.processorName, "Some Processor @ 2.0GHz");
    EXPECT_EQ(noCpuid.speedText, "450 MHz");
    g_facts.processorName.clear();
    ResetFrameState();
    GetFrameState().system.facts = &g_facts;
    EXPECT_EQ(SystemInfo().processorName, "???");
}

}  // namespace
