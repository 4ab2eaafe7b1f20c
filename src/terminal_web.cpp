#include "terminal.h"

#include <emscripten.h>

namespace {

// The console box's width in characters of its own font, measured on a probe of ten of them.
EM_JS(int, console_box_columns, (), {
    const box = document.getElementById('console-log');
    if (!box)
        return 0;
    const probe = document.createElement('span');
    probe.textContent = 'MMMMMMMMMM';
    box.appendChild(probe);
    const width = probe.getBoundingClientRect().width / 10;
    box.removeChild(probe);
    return width > 0 ? Math.floor(box.clientWidth / width) : 0;
});

} // namespace

// The page's console box understands the progress line's cursor moves.
bool terminal::stderr_is_terminal() {
    return true;
}

terminal::rewrite terminal::stderr_rewrite() {
    return rewrite::cursor_up;
}

int terminal::stderr_columns() {
    return console_box_columns();
}
