// A screen's layout as the interface placed it: the rectangle and text of every label and button
// of an open window, and the faults a person sees at once on such a screen: a text wider than
// its control (drawn cut at the control's edges) and two texts drawn over each other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interface/interface_system.h"
#include "tests/interface/drawn_layout.h"

namespace tess_test {

struct TextBox {
    int32_t control = 0;
    int32_t instance = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;  // on the screen
    int32_t font = 0;
    int32_t fallbackFont = 0;  // a label's smaller font, drawn when the text is too wide for it
    std::string text;

    std::string Name() const {
        return std::to_string(control) + "/" + std::to_string(instance) + " \"" + text + "\"";
    }
};

// The labels and buttons of open window `window` that show a text now, where they are on the
// screen.
inline std::vector<TextBox> WindowTextBoxes(InterfaceSystem& ui, int32_t window) {
    std::vector<TextBox> out;
    InterfaceWindow* w = ui.FindWindow(window);
    if (!w || !ui.IsWindowOpen(window)) return out;
    for (const ControlInstance& c : w->controls) {
        if (!c.def || !c.hasBuffer || c.buffer.empty()) continue;
        if (c.Kind() != kind::Label && c.Kind() != kind::Button) continue;
        TextBox b{c.controlId,   c.instance, w->x + c.x, w->y + c.y, c.def->width,
                  c.def->height, 0,          0,          c.buffer};
        if (c.Kind() == kind::Label) {
            b.font = c.placement >= 0 ? c.placement : c.def->LabelFont();
            b.fallbackFont = ui.GetFallbackFont(b.font);
        } else {
            b.font = c.def->ButtonFontNormal();
        }
        out.push_back(b);
    }
    return out;
}

// Measures a text in an interface font (its number as the controls give it).
using TextMeasure = std::function<int32_t(int32_t font, const std::string& text)>;

// One line per fault: a text wider than its control, or two text boxes that overlap.
inline std::vector<std::string> LayoutFaults(const std::vector<TextBox>& boxes,
                                             const TextMeasure& measure) {
    std::vector<std::string> faults;
    for (const TextBox& b : boxes) {
        int32_t width = measure(b.font, b.text);
        if (width > b.width && b.fallbackFont > 0 && b.fallbackFont != b.font)
            width = measure(b.fallbackFont, b.text);
        if (width > b.width)
            faults.push_back(b.Name() + " is " + std::to_string(width) + " wide in a box of " +
                             std::to_string(b.width));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TextBox& a = boxes[i];
            const TextBox& b = boxes[j];
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                b.y < a.y + a.height)
                faults.push_back(a.Name() + " overlaps " + b.Name());
        }
    }
    return faults;
}

// A selection frame drawn round a figure: its middle lies in the middle half of the figure's
// frame (both relative to the figure's position), not off to one side.
inline std::vector<std::string> SelectionFrameFaults(const std::string& name, Rect ring,
                                                     Rect body) {
    std::vector<std::string> faults;
    const int32_t cx = ring.x + ring.width / 2, cy = ring.y + ring.height / 2;
    if (cx < body.x + body.width / 4 || cx > body.x + body.width * 3 / 4 ||
        cy < body.y + body.height / 4 || cy > body.y + body.height * 3 / 4)
        faults.push_back(name + ": the selection frame's middle (" + std::to_string(cx) + ", " +
                         std::to_string(cy) + ") lies off the figure's middle (" +
                         std::to_string(body.x + body.width / 2) + ", " +
                         std::to_string(body.y + body.height / 2) + ")");
    return faults;
}

}  // namespace tess_test
