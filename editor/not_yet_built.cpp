// The editor's pages and map tools that are not built yet, with minimal bodies until they are:
// a page's window does nothing with its events and answers 0 (the interface ignores a window
// handler's answer), a map tool changes nothing.
#include "editor/pages/page_handlers.h"
#include "editor/screen/map_tools.h"

int32_t FeaturePageHandler(InterfaceEvent*) {
    return 0;
}
