/*
 * Opens the rankings page in the desktop's browser once the game's window is out of the way. A
 * request fills in the address and marks the shared wait as active; regular ticks then move it on
 * until the display is suspended or the steps run out, and the address goes to the opener. Ticks
 * must go on after that too, since they also collect the opener processes that have ended.
 */
#include "online/store/rankings_page.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "graphics/display/display.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/service/online_service.h"
#include "online/settings/service_settings.h"

extern char** environ;

namespace online {

namespace {

struct RankingsWait {
    bool active = false;
    bool started = false;  // the first tick has set the clock
    uint32_t nextStep = 0;
    int steps = 0;
    std::string address;
    std::vector<pid_t> children;  // openers not yet reaped
    AddressOpener opener = SpawnAddressOpener;
};

RankingsWait& Wait() {
    static RankingsWait wait;
    return wait;
}

// Openers that ended are reaped, so that none is left as a zombie.
void ReapOpeners() {
    std::vector<pid_t>& children = Wait().children;
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        // Zero means the process is still running. Its id or an error both mean there is nothing
        // left to wait for, so the entry goes; the index stays, as the next entry has moved into
        // its place.
        if (waitpid(children[i], &status, WNOHANG) != 0) {
            children.erase(children.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void OpenNow(RankingsWait& w) {
    // The wait ends before the address is tried, so a refused address or a failed opener is not
    // tried again on the next tick.
    w.active = false;
    if (!IsWebAddress(w.address)) {
        std::fprintf(stderr, "online: the rankings address is not a web address; not opened\n");
        return;
    }
    if (!w.opener(w.address)) std::fprintf(stderr, "online: the rankings page did not open\n");
}

}  // namespace

std::string FillRankingsAddress(std::string_view templ, std::string_view gameId,
                                std::string_view rankingKind, std::string_view language) {
    const std::string_view texts[] = {gameId, rankingKind, language};
    // Inserted texts are not scanned again, so a "%s" inside one stays as it is. With "G" and "2"
    // as the first two texts, "a%sb%d%s" becomes "aGb%d2".
    size_t used = 0;
    std::string out;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.size() && templ[i + 1] == 's') {
            if (used < 3) out += texts[used];
            ++used;
            ++i;
        } else {
            out += templ[i];
        }
    }
    if (out.size() > RankingsAddressCapacity - 1) out.resize(RankingsAddressCapacity - 1);
    return out;
}

bool IsWebAddress(std::string_view address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web) return false;
    // The bytes are read as unsigned so that those above 0x7F pass; as negative values they would
    // count as control characters. The required scheme also keeps the argument from looking like
    // an option to the opener.
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

std::string RankingsTemplate() {
    std::string templ;
    // An empty downloaded entry counts as absent. With no template in either place the address is
    // empty too, and IsWebAddress refuses it.
    if (ReadServiceIniString("DynamicContent", "RankingURL", templ) && !templ.empty()) return templ;
    const IniFile* ini = GetGameIni();
    return ini ? std::string(ini->GetString("Ravelnet", "OrvRankings", "").View()) : std::string();
}

void OpenRankingsPage() {
    OpenRankingsPageFor(GetRankingKind());
}

void OpenRankingsPageFor(uint32_t rankingKind) {
    RankingsWait& w = Wait();
    if (w.active) return;
    w.address =
        FillRankingsAddress(RankingsTemplate(), GetCurrentGameId(), std::to_string(rankingKind),
                            GetFrameState().commandLine.languageCode);
    w.active = true;
    // No time is known here, so the first tick sets the clock.
    w.started = false;
    w.steps = 0;
    if (Display* d = GetDisplay()) d->MinimizeMainWindow();
}

void TickRankingsPage(uint32_t now) {
    RankingsWait& w = Wait();
    if (!w.children.empty()) ReapOpeners();
    if (!w.active) return;
    if (!w.started) {
        w.started = true;
        w.nextStep = now;
    }
    // The signed difference stays right when the millisecond clock wraps: with nextStep at 0x10
    // and now at 0xFFFFFFF0 it is -32, so the step is not yet due.
    if (static_cast<int32_t>(now - w.nextStep) < 0) return;
    w.nextStep = now + RankingsWaitStep;
    const Display* d = GetDisplay();
    // The first tick already counts as a step, so with punctual ticks the page opens at the latest
    // about 9.9 seconds after it, even if the display never reports being suspended.
    if ((d && d->IsSuspended()) || ++w.steps >= RankingsWaitSteps) OpenNow(w);
}

void CancelRankingsPage() {
    Wait().active = false;
}

bool IsRankingsPageWaiting() {
    return Wait().active;
}

void SetAddressOpener(AddressOpener opener) {
    Wait().opener = opener ? opener : SpawnAddressOpener;
}

bool SpawnAddressOpener(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Success means only that the process was started, not that a page appeared. Its id is kept so
    // that a later tick can reap it.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    Wait().children.push_back(pid);
    return true;
}

}  // namespace online
