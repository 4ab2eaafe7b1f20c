// The program's dialogue: the depth on the console, then the base segment, the generator and
// the drawing in the graphics window, and a key to close.
#include "command_line.h"
#include "console_hold.h"
#include "coord.h"
#include "depth_input.h"
#include "fractal_printer.h"
#include "graphics.h"
#include "mouse.h"
#include "painter.h"
#include "process_start.h"
#include "progress.h"
#include "rulegraph.h"
#include "saved_picture.h"
#include "terminal.h"
#include "usr_div_policy.h"
#include "visual_page.h"

#include <chrono>
#include <iostream>
#include <string>

namespace {

// The walk nests one call per level on the main thread's stack; a thousand levels take a few
// hundred kilobytes of the usual 8 MB, and any generator of two or more pieces needs
// astronomically long before such depths matter.
const int max_depth = 1000;

// The progress line of the draw under way, fed by the painter's counts.
progress::meter* drawing = nullptr;

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void on_drawn(unsigned long long drawn) {
    drawing->drawn(drawn, steady_seconds());
}

} // namespace

// Every message of the dialogue: console lines, and window texts at a fixed left margin.
class messages_printer {
public:
    void operator()(const std::string& mes) { std::cout << mes << std::endl; }
    void operator()(int y, const char* mes) { outtextxy(10, y, mes); }
};

int main(int argc, char** argv) {
    process_start::prepare();
    if (const command_line::request asked = command_line::read(argc, argv, std::cout, std::cerr);
        asked.status)
        return *asked.status;
    // The file of --save is refused before the dialogue, so that no curve is drawn for nothing.
    const command_line::save_option save = command_line::save(argc, argv);
    if (save.given && save.file.empty()) {
        std::cerr << "koch: --save needs a file name" << std::endl;
        return console_hold::failure(2);
    }
    if (save.given) {
        const std::string refusal = saved_picture::refusal(save.file);
        if (!refusal.empty()) {
            std::cerr << "koch: cannot save the picture to " << save.file << ": " << refusal
                      << std::endl;
            return console_hold::failure(2);
        }
    }
    messages_printer print;
    print("vvedite glubinu fractala (luchshe ~5)");
    const depth_input::depth typed = depth_input::read(std::cin, max_depth);
    if (typed.what == depth_input::depth::kind::none) {
        std::cerr << "koch: the depth must be a whole number" << std::endl;
        return console_hold::failure(2);
    }
    if (typed.what == depth_input::depth::kind::above_bound) {
        std::cerr << "koch: the depth must be at most " << max_depth << std::endl;
        return console_hold::failure(2);
    }
    const int n_rec = typed.value;

    // A window that does not open ends the process inside the constructor, with status 1.
    console_hold::failure_on_exit(true);
    rule_graph::graph gr;
    console_hold::failure_on_exit(false);
    print(10, "pokazjite otrezok iz kotorogo budet postroen fractal i nazmite enter");
    const pair_coord user_line = mouse::get_pair_coord_if(WM_LBUTTONDOWN);
    getch();
    clearviewport();
    print(10, "teper na primere etogo otrezka, pokazite cto narrisovat vmesto");
    print(30, "narisovannii vami otrzoka i nazmite pravoi knopkoi mishi");

    fract::fractal_printer<u_div_policy, painter> p;
    // Progress only on a terminal: pipes and logs get the dialogue's lines alone.
    const bool on_terminal = terminal::stderr_is_terminal();
    progress::meter meter(n_rec, p.division().points(), std::cerr,
                          on_terminal ? terminal::stderr_rewrite() : terminal::rewrite::cursor_up,
                          terminal::stderr_columns);
    if (on_terminal) {
        meter.start(steady_seconds());
        drawing = &meter;
        painting::on_drawn = on_drawn;
    }
    p.print_fractal(user_line.first, user_line.second, n_rec);
    if (on_terminal) {
        painting::on_drawn = nullptr;
        meter.finish(steady_seconds());
    }
    // The closing text asks for a key from the moment it shows: keys typed earlier (during the
    // clicks or the draw, or the second code of a two-code key at the first wait) would hide the
    // curve at once. They go just before the text, so that none typed after it is lost.
    while (kbhit())
        getch();
    print(10, "eto vse, press any key");
    // The picture is written as the closing text shows, text included: the file is there once
    // the curve is finished, whether the window then ends with a key or is closed.
    std::string unsaved;
    if (save.given)
        unsaved = saved_picture::write_png(save.file, visual_page::rgb(), visual_page::width,
                                           visual_page::height);
    if (!unsaved.empty())
        std::cerr << "koch: cannot save the picture to " << save.file << ": " << unsaved
                  << std::endl;
    getch();
    return unsaved.empty() ? 0 : console_hold::failure(2);
}
