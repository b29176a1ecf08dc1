// The command help texts of a code that the army texts are composed from: its title ("name
// (key)"), its description and its requirement; false without a record. The help texts install
// them at start-up (InstallHelpTextSource); while none is installed no code has a record.
#pragma once

#include <cstdint>
#include <string>

struct HelpTextSource {
    bool (*title)(uint32_t code, std::string& out) = nullptr;
    bool (*description)(uint32_t code, std::string& out) = nullptr;
    bool (*requirement)(uint32_t code, std::string& out) = nullptr;
};

HelpTextSource& GetHelpTextSource();

bool HelpTitleOf(uint32_t code, std::string& out);
bool HelpDescriptionOf(uint32_t code, std::string& out);
bool HelpRequirementOf(uint32_t code, std::string& out);
