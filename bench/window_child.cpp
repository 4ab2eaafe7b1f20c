// The child that the window benchmark measures, built twice: with the SDL window and with the
// headless layer, which define the same symbols and so cannot share one program.
//   spin         opens the window and polls ismouseclick(WM_LBUTTONDOWN) without a pause;
//                each click it sees is printed as "click <CLOCK_MONOTONIC ns> <x> <y>" and
//                cleared.
//   draw DEPTH   opens the window, then reads commands on stdin: "draw" clears the page, draws
//                the typical run at DEPTH through the program's path and prints
//                "drew <thread CPU ns> <wall ns> <page hash>"; "quit" closes the window.
#include "clock.h"
#include "program_path.h"

#include "graphics.h"
#include "layer_access.h"
#include "page_hash.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The active page's hash, so that the driver can tell both builds drew the same pixels.
std::uint64_t page_hash() {
    return fixtures::page_hash(layer_access::page_at(layer_access::active_page()));
}

[[noreturn]] void spin() {
    for (;;) {
        if (ismouseclick(WM_LBUTTONDOWN)) {
            const long long seen = bench_clock::monotonic_ns();
            clearmouseclick(WM_LBUTTONDOWN);
            std::printf("click %lld %d %d\n", seen, mousex(), mousey());
            std::fflush(stdout);
        }
    }
}

int serve_draws(int depth) {
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "quit")
            break;
        if (command != "draw")
            continue;
        clearviewport();
        const long long cpu0 = bench_clock::thread_cpu_ns();
        const long long wall0 = bench_clock::monotonic_ns();
        program_path::draw(depth);
        const long long wall = bench_clock::monotonic_ns() - wall0;
        const long long cpu = bench_clock::thread_cpu_ns() - cpu0;
        std::printf("drew %lld %lld %016llx\n", cpu, wall,
                    static_cast<unsigned long long>(page_hash()));
        std::fflush(stdout);
    }
    closegraph(-1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool spinning = argc == 2 && std::strcmp(argv[1], "spin") == 0;
    const bool drawing = argc == 3 && std::strcmp(argv[1], "draw") == 0;
    if (!spinning && !drawing) {
        std::fprintf(stderr, "usage: %s spin | draw DEPTH\n", argv[0]);
        return 2;
    }
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    const int result = graphresult();
    std::printf("open %d\n", result);
    std::fflush(stdout);
    if (result != grOk)
        return 1;
    if (spinning)
        spin();
    return serve_draws(std::atoi(argv[2]));
}
