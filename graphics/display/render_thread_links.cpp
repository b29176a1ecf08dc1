/*
 * Hands every caller the same links, built on the first call.
 */
#include "graphics/display/render_thread_links.h"

RenderThreadLinks& GetRenderThreadLinks() {
    static RenderThreadLinks links;
    return links;
}
