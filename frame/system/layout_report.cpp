/*
 * Collects, per owner, lines that tell where texts, frames and boxes were drawn, and rewrites the
 * whole report file when an owner's lines change. BeginLayoutOwner empties the owner's list in
 * `drawing`, the Note functions append to it, and EndLayoutOwner compares it with the list in
 * `written` and moves it there. One mutex guards both maps and is held during the file write, so
 * reports from several threads cannot interleave.
 */
#include "frame/system/layout_report.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/files/files.h"

namespace {

struct Report {
    std::mutex mutex;
    // Each owner's lines as written; an owner being drawn collects into `drawing` first.
    std::map<std::string, std::vector<std::string>> written;
    std::map<std::string, std::vector<std::string>> drawing;
};

Report& State() {
    static Report report;
    return report;
}

// The environment is read once, on the first call; later changes to the variable have no effect.
// An unset and an empty variable both give an empty path, which means reporting is off.
const std::string& ReportPath() {
    static const std::string path = [] {
        const char* p = std::getenv(LayoutReportVariable);
        return std::string(p ? p : "");
    }();
    return path;
}

std::string Numbers(LayoutBox b) {
    return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height);
}

// One line per text or frame: the text last, as it may hold spaces; line breaks become spaces.
void WriteLocked(Report& r) {
    std::string out;
    for (const auto& [owner, lines] : r.written)
        for (const std::string& line : lines) out += line + "\n";
    tess::files::WriteFileAtomically(ReportPath(), out.data(), out.size());
}

}  // namespace

bool LayoutReportOn() {
    return !ReportPath().empty();
}

void BeginLayoutOwner(const std::string& owner) {
    if (!LayoutReportOn()) return;
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // The index operator creates a missing entry, so an owner that then notes nothing still
    // reaches EndLayoutOwner with an empty list, which replaces its earlier lines.
    r.drawing[owner].clear();
}

void NoteLayoutText(const std::string& owner, LayoutBox box, LayoutBox in, const char* text) {
    if (!LayoutReportOn() || text == nullptr || *text == '\0') return;
    std::string shown(text);
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Box (10, 20, 100, 16) in (0, 0, 200, 40) for owner "menu" gives "text menu 10 20 100 16 in 0
    // 0 200 40 Start".
    r.drawing[owner].push_back("text " + owner + " " + Numbers(box) + " in " + Numbers(in) + " " +
                               shown);
}

void NoteLayoutFrame(const std::string& owner, LayoutBox frame, LayoutBox dialog) {
    if (!LayoutReportOn()) return;
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.drawing[owner].push_back("frame " + owner + " " + Numbers(frame) + " of " + Numbers(dialog));
}

void NoteLayoutBox(const std::string& owner, LayoutBox box, LayoutBox within) {
    if (!LayoutReportOn()) return;
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.drawing[owner].push_back("box " + owner + " " + Numbers(box) + " in " + Numbers(within));
}

void EndLayoutOwner(const std::string& owner) {
    if (!LayoutReportOn()) return;
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    auto drawn = r.drawing.find(owner);
    if (drawn == r.drawing.end()) return;
    auto& before = r.written[owner];
    // Must be compared before the move below, which gives up the drawn list.
    const bool changed = before != drawn->second;
    before = std::move(drawn->second);
    r.drawing.erase(drawn);
    if (changed) WriteLocked(r);
}

void ForgetLayoutOwners(const std::string& prefix) {
    if (!LayoutReportOn()) return;
    Report& r = State();
    const std::lock_guard<std::mutex> lock(r.mutex);
    bool changed = false;
    // Keys sharing a prefix are adjacent in the sorted map, so the loop stops at the first
    // mismatch. "Dlg1" also removes "Dlg10"; an empty prefix removes every written owner. Lists
    // still in `drawing` stay.
    for (auto it = r.written.lower_bound(prefix);
         it != r.written.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
        it = r.written.erase(it);
        changed = true;
    }
    if (changed) WriteLocked(r);
}
