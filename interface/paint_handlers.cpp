/*
 * Keeps the painters in a list searched by paint id; registering drops the id's old entry before
 * adding the new one, so an id has at most one entry and a null handler just removes it.
 */
#include "interface/paint_handlers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Filled at start-up, before the render thread paints; read only afterwards.
std::vector<std::pair<int32_t, PaintHandler>>& Handlers() {
    // Built on the first call, so a registration made during static initialisation already finds
    // the list constructed.
    static std::vector<std::pair<int32_t, PaintHandler>> handlers;
    return handlers;
}

}  // namespace

void RegisterPaintHandler(int32_t paintId, PaintHandler handler) {
    auto& handlers = Handlers();
    const auto found = std::find_if(handlers.begin(), handlers.end(),
                                    [paintId](const auto& h) { return h.first == paintId; });
    if (found != handlers.end()) handlers.erase(found);
    if (handler != nullptr) handlers.emplace_back(paintId, handler);
}

PaintHandler FindPaintHandler(int32_t paintId) {
    for (const auto& [id, handler] : Handlers()) {
        if (id == paintId) return handler;
    }
    return nullptr;
}
