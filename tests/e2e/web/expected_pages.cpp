// What the page in the browser should show, drawn natively: the window's texts by the layer's
// own font into a headless page, the curve by the program's engine and painter. The web tests
// compare the canvas with these pages.
//   koch_web_expected texts                  the console's texts, one per line, escaped
//   koch_web_expected base                   the base segment step before any click
//   koch_web_expected generator              the generator step before any click
//   koch_web_expected final DEPTH AX AY BX BY [X Y]...
//                                            the end of a run: base A to B, the generator clicks
// A page is written as 480 lines of 640 characters, 1 for a lit pixel and 0 for a dark one.
#include "drawn_page.h"
#include "expected_texts.h"
#include "fractal_printer.h"
#include "graphics.h"
#include "layer_access.h"
#include "painter.h"
#include "table_policy.h"
#include "typical_run.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void show(const expected::window_text& t) {
    outtextxy(expected::text_x, t.y, t.text);
}

template <class draw> void write_page(draw on_page) {
    const std::vector<bool> lit = fixtures::drawn_page(on_page);
    std::string row(fixtures::page_width, '0');
    for (int y = 0; y < fixtures::page_height; ++y) {
        for (int x = 0; x < fixtures::page_width; ++x)
            row[x] = lit[y * fixtures::page_width + x] ? '1' : '0';
        std::cout << row << '\n';
    }
}

// A text on one line, its end of line written as \n.
void write_text(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            std::cout << "\\n";
        else
            std::cout << *c;
    }
    std::cout << '\n';
}

int usage() {
    std::cerr << "usage: koch_web_expected texts | base | generator | final DEPTH AX AY BX BY "
                 "[X Y]...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "texts") {
        for (const char* t : {expected::window_title, expected::prompt, expected::refused_depth,
                              expected::too_deep})
            write_text(t);
        return 0;
    }
    if (what == "base") {
        write_page([] { show(expected::base_prompt); });
        return 0;
    }
    if (what == "generator") {
        write_page([] {
            for (const expected::window_text& t : expected::generator_prompts)
                show(t);
            for (const coord& c : {fixtures::reference_start, fixtures::reference_end})
                arc(int(c.first), int(c.second), 0, 360, 2);
        });
        return 0;
    }
    if (what != "final" || argc < 7 || (argc - 7) % 2 != 0)
        return usage();
    const int depth = std::atoi(argv[2]);
    const coord a(std::atof(argv[3]), std::atof(argv[4]));
    const coord b(std::atof(argv[5]), std::atof(argv[6]));
    std::vector<coord> clicks;
    for (int i = 7; i < argc; i += 2)
        clicks.emplace_back(std::atof(argv[i]), std::atof(argv[i + 1]));
    write_page([&] {
        fixtures::table_policy::table = fixtures::table_of(clicks);
        {
            fract::fractal_printer<fixtures::table_policy, painter> printer;
            printer.print_fractal(a, b, depth);
        }
        show(expected::closing_text);
    });
    return 0;
}
