// Records what the world asks of the battle view's screen messages: the texts set into a line
// and the lines shown, so that a test can tell a message shown from one only written.
#pragma once

#include <string>
#include <vector>

#include "messages/screen_messages.h"

namespace world_test {

struct ScreenMessageCall {
    std::string what;  // "text", "show" or "string"
    std::string text;
    int line = 0;      // the line; -1 for the main message
    int duration = 0;  // units of the message timer, or seconds for the main message
};

class ScreenMessageRecorder {
public:
    ScreenMessageRecorder() : saved(GetScreenMessages()) {
        Calls().clear();
        ScreenMessages& m = GetScreenMessages();
        m.setText = [](const char* text, int32_t line) {
            Calls().push_back({"text", text != nullptr ? text : "", Line(line), 0});
        };
        m.show = [](int32_t, int32_t duration, int32_t, int32_t line) {
            Calls().push_back({"show", "", Line(line), duration});
        };
        m.showTextLine = [](int textId, int, int seconds) {
            Calls().push_back({"string", std::to_string(textId), -1, seconds});
        };
    }
    ~ScreenMessageRecorder() { GetScreenMessages() = saved; }
    ScreenMessageRecorder(const ScreenMessageRecorder&) = delete;
    ScreenMessageRecorder& operator=(const ScreenMessageRecorder&) = delete;

    static std::vector<ScreenMessageCall>& Calls() {
        static std::vector<ScreenMessageCall> calls;
        return calls;
    }
    // Whether a line (or -1, the main message) was shown after text was set into it.
    static bool Shown(int line) {
        bool written = false;
        for (const ScreenMessageCall& c : Calls()) {
            if (c.line != line) continue;
            if (c.what == "string") return true;
            if (c.what == "text") written = true;
            if (c.what == "show" && written) return true;
        }
        return false;
    }

private:
    static int Line(int32_t line) { return line >= 0 && line <= 5 ? line : -1; }
    ScreenMessages saved;
};

}  // namespace world_test
