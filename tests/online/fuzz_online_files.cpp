// Feeds bytes to the online front end's file readers: the downloaded service settings file (the
// profile reader), the online text file "orv.cfg" and the online options file. None may crash,
// hang or read out of bounds on any input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/login/account.h"
#include "online/settings/profile_file.h"
#include "online/texts/online_texts.h"
#include "platform/files/files.h"
#include "tests/fuzz_folder.h"

namespace {

void Folder() {
    static const std::string folder = [] {
        std::string made = fuzzfolder::Make("tessfuzzonline");
        if (::chdir(made.c_str()) != 0) std::abort();
        tess::files::CreateFolder("English");
        return made;
    }();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    const std::string text(reinterpret_cast<const char*>(data), size);

    online::ProfileFile settings;
    if (settings.Parse(text)) {
        std::string value;
        for (const char* key : {"RouterIP0", "RouterPort0", "IRCIP0", "IRCPort0", ""}) {
            settings.GetString("Servers", key, value);
            settings.GetInt("Servers", key);
        }
        settings.GetString("", "", value);
    }

    tess::files::WriteFileAtomically("English/orv.cfg", data, size);
    ResetOnlineTexts();
    for (int n : {0, 4, 12, 138, 200, 999}) GetOnlineText(n);
    GetOnlineKeyedText("[ORVSTAT_HEAD_0]");
    GetOnlineKeyedText("[");
    FormatOnlineText(150, {"name", 3});

    for (const char* key : {"", "Sample0ptionsKey18"}) {
        online::AccountRecord account;
        if (online::DecodeOnlineOptions(data, size, key, account)) {
            uint8_t block[online::OptionsFileSize];
            online::EncodeOnlineOptions(account, key, block);
        }
    }
    return 0;
}
