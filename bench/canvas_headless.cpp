// The layer's headless backend: line draws into the active page of a window that lives in
// memory only, and the layer's access header reads the page back.
#include "canvas.h"

#include "graphics.h"
#include "layer_access.h"
#include "page_hash.h"

#include <cstdio>
#include <cstdlib>

namespace {

const page& drawn_page() {
    return layer_access::page_at(layer_access::active_page());
}

} // namespace

void canvas::open() {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        std::fprintf(stderr, "the headless graphics layer did not open\n");
        std::exit(2);
    }
}

void canvas::clear() {
    clearviewport();
}

std::uint64_t canvas::hash() {
    return fixtures::page_hash(drawn_page());
}
