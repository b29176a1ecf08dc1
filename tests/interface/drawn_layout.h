// A screen's layout as the running program reports it drew it (the layout report that the
// environment variable TESSARUND_LAYOUT_REPORT asks for), and the checks that both that report
// and the sample layout tests run: texts inside their controls, no two texts over each other,
// a dialog on its frame. Free of the program's headers, so that the whole-program tests (which
// include Xlib) can use it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tess_test {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// A dialog drawn on the battlefield needs its frame picture under all of it; otherwise its texts
// stand on the bare map. `frame` and `dialog` share their origin (the dialog's corner).
inline std::vector<std::string> FrameFaults(const std::string& name, Rect frame, Rect dialog) {
    std::vector<std::string> faults;
    if (frame.x > dialog.x || frame.y > dialog.y ||
        frame.x + frame.width < dialog.x + dialog.width ||
        frame.y + frame.height < dialog.y + dialog.height)
        faults.push_back(name + " covers " + std::to_string(frame.width) + " x " +
                         std::to_string(frame.height) + " at (" + std::to_string(frame.x) + ", " +
                         std::to_string(frame.y) + ") of a dialog " + std::to_string(dialog.width) +
                         " x " + std::to_string(dialog.height));
    return faults;
}

// What the running program reports it drew (the file its layout report writes): each text with
// its box and the box it belongs in, each dialog's frame with the dialog's box.
struct DrawnText {
    std::string owner;  // "window<id>/<control>.<instance>" or "dialog<kind>/"
    Rect box, in;
    std::string text;
};
struct DrawnFrame {
    std::string owner;
    Rect frame, dialog;
};
// A box (a battle dialog) and the area it must stay inside (the view above the panel).
struct DrawnBox {
    std::string owner;
    Rect box, within;
};
struct DrawnLayout {
    std::vector<DrawnText> texts;
    std::vector<DrawnFrame> frames;
    std::vector<DrawnBox> boxes;
    bool Has(const std::string& ownerPrefix) const {
        for (const DrawnText& t : texts)
            if (t.owner.compare(0, ownerPrefix.size(), ownerPrefix) == 0) return true;
        for (const DrawnFrame& f : frames)
            if (f.owner.compare(0, ownerPrefix.size(), ownerPrefix) == 0) return true;
        for (const DrawnBox& b : boxes)
            if (b.owner.compare(0, ownerPrefix.size(), ownerPrefix) == 0) return true;
        return false;
    }
};

// Reads the report's lines: "text OWNER x y w h in x y w h TEXT",
// "frame OWNER x y w h of x y w h" and "box OWNER x y w h in x y w h"; a line of another form is
// skipped.
inline DrawnLayout ParseLayoutReport(const std::string& report) {
    DrawnLayout out;
    size_t at = 0;
    while (at < report.size()) {
        size_t end = report.find('\n', at);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(at, end - at);
        at = end + 1;
        char kind[8] = {}, owner[64] = {}, word[4] = {};
        Rect a, b;
        int used = 0;
        if (std::sscanf(line.c_str(), "%7s %63s %d %d %d %d %3s %d %d %d %d%n", kind, owner, &a.x,
                        &a.y, &a.width, &a.height, word, &b.x, &b.y, &b.width, &b.height,
                        &used) != 11)
            continue;
        if (std::string(kind) == "text")
            out.texts.push_back(
                {owner, a, b, used < int(line.size()) ? line.substr(size_t(used) + 1) : ""});
        else if (std::string(kind) == "frame")
            out.frames.push_back({owner, a, b});
        else if (std::string(kind) == "box")
            out.boxes.push_back({owner, a, b});
    }
    return out;
}

// The faults a person sees at once on the drawn screen: a text reaching out of its control (or
// its list row), cut at the control's edges, whether at the side or below (descenders); two texts
// of one window drawn over each other; a dialog without its frame under all of it; a battle
// dialog reaching below the view, where the panel hides it.
inline std::vector<std::string> DrawnLayoutFaults(const DrawnLayout& layout) {
    std::vector<std::string> faults;
    auto name = [](const DrawnText& t) { return t.owner + " \"" + t.text + "\""; };
    auto numbers = [](Rect r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    };
    auto window = [](const std::string& owner) { return owner.substr(0, owner.find('/')); };
    for (const DrawnText& t : layout.texts) {
        if (t.box.x < t.in.x || t.box.y < t.in.y || t.box.x + t.box.width > t.in.x + t.in.width ||
            t.box.y + t.box.height > t.in.y + t.in.height)
            faults.push_back(name(t) + " drawn at " + numbers(t.box) + " is cut by its box " +
                             numbers(t.in));
    }
    for (size_t i = 0; i < layout.texts.size(); ++i)
        for (size_t j = i + 1; j < layout.texts.size(); ++j) {
            const DrawnText& a = layout.texts[i];
            const DrawnText& b = layout.texts[j];
            if (a.owner == b.owner || window(a.owner) != window(b.owner)) continue;
            if (a.box.x < b.box.x + b.box.width && b.box.x < a.box.x + a.box.width &&
                a.box.y < b.box.y + b.box.height && b.box.y < a.box.y + a.box.height)
                faults.push_back(name(a) + " overlaps " + name(b));
        }
    for (const DrawnFrame& f : layout.frames) {
        for (std::string& fault : FrameFaults(
                 f.owner + " frame",
                 {f.frame.x - f.dialog.x, f.frame.y - f.dialog.y, f.frame.width, f.frame.height},
                 {0, 0, f.dialog.width, f.dialog.height}))
            faults.push_back(fault);
    }
    // A battle dialog, and its frame picture, stay inside the view: the panel hides what reaches
    // below it.
    auto outside = [](Rect r, Rect within) {
        return r.x < within.x || r.y < within.y || r.x + r.width > within.x + within.width ||
               r.y + r.height > within.y + within.height;
    };
    // The panel reports its own box: no dialog nor its frame reaches below its top.
    const DrawnBox* panel = nullptr;
    for (const DrawnBox& b : layout.boxes)
        if (b.owner == "panel/") panel = &b;
    for (const DrawnBox& b : layout.boxes) {
        if (&b == panel) continue;
        if (panel && b.box.y + b.box.height > panel->box.y)
            faults.push_back(b.owner + " box " + numbers(b.box) +
                             " reaches below the panel's top " + std::to_string(panel->box.y));
        for (const DrawnFrame& f : layout.frames)
            if (panel && f.owner == b.owner && f.frame.y + f.frame.height > panel->box.y)
                faults.push_back(f.owner + " frame " + numbers(f.frame) +
                                 " reaches below the panel's top " + std::to_string(panel->box.y));
        if (outside(b.box, b.within))
            faults.push_back(b.owner + " box " + numbers(b.box) + " reaches out of the view " +
                             numbers(b.within) + " (under the panel or off the screen)");
        for (const DrawnFrame& f : layout.frames)
            if (f.owner == b.owner && outside(f.frame, b.within))
                faults.push_back(f.owner + " frame " + numbers(f.frame) +
                                 " reaches out of the view " + numbers(b.within));
    }
    return faults;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace tess_test
