// Writes the sample interface file "Vor4Int.rsf" into the install folder and its texts
// "RSFStrings.txt" into the language folder "English".
//
// Usage: make_interface_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "sample/interface/sample_interface.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_interface_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "English");
    const rsf::File file = SampleInterface();
    const std::vector<uint8_t> bytes = rsf::WriteInterfaceFile(file);
    const std::string texts = rsf::WriteInterfaceTexts(file);
    bool ok = tess::files::WriteFileAtomically((root / "Vor4Int.rsf").string(), bytes.data(),
                                               bytes.size());
    ok = tess::files::WriteFileAtomically((root / "English" / "RSFStrings.txt").string(),
                                          texts.data(), texts.size()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_interface_sample: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
