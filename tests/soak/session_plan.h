// One random whole session of the program, drawn from a seed: which build runs it on what
// screen, what is typed on the console, where the clicks go, the noise between them and how and
// when the session ends. Free of X, so that a plan is the same wherever it is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

enum class build_kind { release, asan, tsan };
inline constexpr int build_count = 3;

// Where the session runs: the Linux builds, each on a private X server of its own, or koch.exe
// under wine, one session at a time on one X server and wine's own session on it.
enum class platform { linux, wine };

// How the session ends, each with the outcome that the program's documentation gives it.
enum class ending {
    closing_key,    // a key after the closing text: status 0
    close_box,      // the window manager's close request: status 0
    destroyed,      // another client destroys the window: status 0
    client_killed,  // the program's connection killed: status 3 and its line
    server_ended,   // the X server ends: status 3 and its line
    interrupted,    // Ctrl+C: ended by SIGINT, nothing written
    refused_depth,  // not a whole number: status 2 and its line
    too_deep,       // above 1000: status 2 and its line
    no_display,     // no X server: status 1, "graph error, exit"
    console_closed, // koch.exe: its console window closed, as Ctrl+C ends it
};
inline constexpr int ending_count = 10;

// The step after which the ending comes.
enum class moment { console, base, generator, drawing, closing_wait };

// Outside input between the dialogue's own clicks and keys.
struct action {
    enum kind { move, click, key, burst, window_move, resize, pause } what = pause;
    int x = 0, y = 0;     // page point (move, click), window place (window_move), size (resize)
    unsigned button = 0;  // click
    std::string key_name; // key
    int count = 0;        // burst: events in it
    bool keys = true;     // burst: keys among them
    int ms = 0;           // pause
};

struct point {
    int x = 0;
    int y = 0;
};

struct plan {
    unsigned long long seed = 0;
    enum platform platform = platform::linux;
    // koch.exe started with a console of its own, as from Explorer (wine's `start /wait`): the
    // depth typed into that console's window, which it keeps open after a refusal until Enter.
    bool own_console = false;
    build_kind build = build_kind::release;
    int screen_depth = 24;
    bool composite = true; // the server's compositing extension; without it 30 bits go through
                           // SDL's renderer
    bool window_manager = false;
    std::string typed;        // the console input
    bool close_stdin = false; // the input ends after `typed`
    int depth = 0;            // the depth that `typed` gives, when it gives one
    ending end = ending::closing_key;
    moment at = moment::closing_wait;
    point base[2];
    std::vector<point> generator; // left clicks, then the right click at `generator_end`
    point generator_end;
    std::vector<action> noise[4]; // before the base clicks, between them, among the generator's,
                                  // and after the right click
    bool resize_cycles = false;   // many resizes, the program's memory read between them
    int end_delay_ms = 0;         // from the moment to the ending
    std::string closing_key;      // the key that ends the closing wait
};

// Seeds differ by one from session to session; the plan is a function of its seed and platform
// alone.
plan make_plan(unsigned long long seed, platform where = platform::linux);
// The endings that sessions on `where` come to.
std::vector<ending> endings_of(platform where);

const char* name(build_kind b);
const char* name(platform where);
const char* name(ending e);
const char* name(moment m);
std::string describe(const action& a);
// One line: build, screen, console input, ending and moment.
std::string describe(const plan& p);

} // namespace soak
