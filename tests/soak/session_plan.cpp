#include "session_plan.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace soak {

namespace {

// splitmix64: the same numbers from a seed on every machine and library, which the standard
// distributions do not promise.
class random_source {
public:
    explicit random_source(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // In [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T> T pick(std::initializer_list<T> from) {
        return from.begin()[between(0, int(from.size()) - 1)];
    }

private:
    std::uint64_t m_state;
};

const char* const keys[] = {"a",         "Return", "space", "Left",   "F1", "Escape",
                            "BackSpace", "Tab",    "Home",  "Delete", "Z",  "F9",
                            "Next",      "Insert", "KP_5",  "1",      "Up", "KP_Enter"};
constexpr int key_count = int(sizeof keys / sizeof *keys);

// Console input that is not a whole number, and numbers above the bound.
std::string refused_input(random_source& r) {
    switch (r.between(0, 6)) {
    case 0:
        return "abc\n";
    case 1:
        return r.pick({"-\n", "+\n", "+-3\n", ".5\n"});
    case 2:
        return r.pick({"--5\n", "+ 5\n", "-x1\n"});
    case 3:
        return std::string(r.between(1, 40000), 'x') + "\n";
    case 4: { // bytes that cannot start a number
        std::string s;
        for (int i = r.between(1, 300); i > 0; --i) {
            char c = char(r.between(0, 255));
            if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' ||
                (c >= '\t' && c <= '\r'))
                c = '#';
            s += c;
        }
        return s;
    }
    case 5:
        return r.pick({"", "\n\n\n", " \t \n"}); // then the input ends
    default:
        return std::string("\0 5\n", 4);
    }
}

std::string too_deep_input(random_source& r) {
    // A number beyond int's range is above the bound too; a negative one of any length is a
    // depth below 1, which draws nothing.
    return r.pick({"1001\n", "2147483647\n", "5000 x\n", "+1001\n", "\n  100000000\n",
                   "2147483648\n", "99999999999999999999\n"});
}

// `depth` written in one of the ways the console takes it.
std::string depth_input(random_source& r, int depth, bool& close_stdin) {
    const std::string d = std::to_string(depth);
    switch (r.between(0, 5)) {
    case 0:
        return "\n\n   " + d + "\n";
    case 1:
        return (depth >= 0 ? "+" : "") + d + " and the rest\n";
    case 2:
        close_stdin = true;
        return d;
    case 3:
        return "\t " + d + "\tx\x01\xff\n";
    default:
        return d + "\n";
    }
}

double pieces(int points, int depth) {
    return depth < 1 ? 0 : std::pow(double(std::max(points - 1, 0)), depth - 1);
}

point any_page_point(random_source& r) {
    return {r.between(0, 639), r.between(0, 479)};
}

action random_action(random_source& r, bool left_clicks, bool right_clicks, bool keys_too) {
    action a;
    switch (r.between(0, 9)) {
    case 0:
    case 1:
        a.what = action::move;
        a.x = r.between(-40, 680);
        a.y = r.between(-40, 520);
        break;
    case 2: {
        a.what = action::click;
        a.x = r.between(0, 639);
        a.y = r.between(0, 479);
        a.button = r.pick({2u, 4u, 5u});
        if (left_clicks && r.chance(40))
            a.button = 1;
        if (right_clicks && r.chance(15))
            a.button = 3;
        break;
    }
    case 3:
    case 4:
        a.what = keys_too ? action::key : action::pause;
        a.key_name = keys[r.between(0, key_count - 1)];
        break;
    case 5:
        a.what = action::burst;
        a.count = r.between(10, 60);
        a.keys = keys_too;
        break;
    case 6:
        a.what = action::window_move;
        a.x = r.between(0, 700);
        a.y = r.between(0, 600);
        break;
    case 7:
        a.what = action::resize;
        switch (r.between(0, 4)) {
        case 0:
            a.x = 640;
            a.y = 480;
            break;
        case 1:
            a.x = 1280;
            a.y = 960;
            break;
        case 2: // beyond the window's bounds, which the program sets back
            a.x = r.pick({200, 6000});
            a.y = r.pick({150, 5000});
            break;
        default:
            a.x = r.between(640, 2000);
            a.y = r.between(480, 1600);
        }
        break;
    default:
        a.what = action::pause;
        a.ms = r.between(0, 200);
    }
    return a;
}

// The dialogue's clicks, the depth, the noise between the steps and the ending's delay, after
// the ending and its moment are chosen.
void plan_dialogue(random_source& r, plan& p, int points);

// When a session that ends in a window ends: the closing key at the closing wait, Ctrl+C now
// and then at the console, anything else at any wait or while drawing.
moment ending_moment(random_source& r, ending end) {
    if (end == ending::closing_key)
        return moment::closing_wait;
    if (end == ending::interrupted && r.chance(20))
        return moment::console;
    return r.pick({moment::base, moment::generator, moment::drawing, moment::closing_wait});
}

// koch.exe under wine: typed depths (printable ones, which a console window takes from keys),
// clicks, keys, bursts and pointer moves, and its endings.
plan make_wine_plan(unsigned long long seed) {
    random_source r(seed);
    plan p;
    p.seed = seed;
    p.platform = platform::wine;
    const int kind = r.between(0, 99);
    if (kind < 16) {
        p.end = kind < 11 ? ending::refused_depth : ending::too_deep;
        p.typed = p.end == ending::too_deep
                      ? r.pick({"1001\n", "2147483647\n", "5000 x\n", "99999999999999999999\n"})
                      : r.pick({"abc\n", "-\n", "+-3\n", ".5\n", "--5\n", "x y z\n"});
        p.own_console = r.chance(50);
        p.at = moment::console;
        return p;
    }
    const int e = r.between(0, 99);
    p.end = e < 35   ? ending::closing_key
            : e < 55 ? ending::close_box
            : e < 67 ? ending::destroyed
            : e < 82 ? ending::console_closed
                     : ending::interrupted;
    p.own_console = p.end == ending::console_closed;
    p.at = ending_moment(r, p.end);
    plan_dialogue(r, p, r.between(0, 7));
    // Typed into a console window key by key: printable text and line ends only.
    if (p.own_console)
        p.typed = std::to_string(p.depth) + "\n";
    // Window moves and resizes under wine are its own window manager's affair: pointer moves.
    for (std::vector<action>& slot : p.noise)
        for (action& a : slot)
            if (a.what == action::window_move || a.what == action::resize) {
                a.what = action::move;
                a.x = std::min(a.x, 639);
                a.y = std::min(a.y, 479);
            }
    return p;
}

} // namespace

plan make_plan(unsigned long long seed, platform where) {
    if (where == platform::wine)
        return make_wine_plan(seed);
    random_source r(seed);
    plan p;
    p.seed = seed;
    // The sanitizer builds take a few times the machine's time of the release build.
    const int b = r.between(0, 19);
    p.build = b < 11 ? build_kind::release : b < 16 ? build_kind::asan : build_kind::tsan;
    p.screen_depth = r.pick({16, 24, 30});
    p.composite = p.screen_depth != 30 || r.chance(50);
    p.window_manager = r.chance(50);

    const int kind = r.between(0, 99);
    if (kind < 10) {
        p.end = ending::refused_depth;
        p.typed = refused_input(r);
        p.close_stdin = true;
        p.at = moment::console;
        return p;
    }
    if (kind < 14) {
        p.end = ending::too_deep;
        p.typed = too_deep_input(r);
        p.at = moment::console;
        return p;
    }
    if (kind < 17) {
        p.end = ending::no_display;
        p.typed = depth_input(r, r.between(-3, 6), p.close_stdin);
        p.at = moment::console;
        return p;
    }
    const int e = r.between(0, 99);
    p.end = e < 30   ? ending::closing_key
            : e < 44 ? ending::close_box
            : e < 58 ? ending::destroyed
            : e < 72 ? ending::client_killed
            : e < 86 ? ending::server_ended
                     : ending::interrupted;
    p.at = ending_moment(r, p.end);

    plan_dialogue(r, p, r.between(0, 7));
    p.resize_cycles = p.build == build_kind::release && r.chance(8);
    p.end_delay_ms = p.at == moment::drawing ? r.between(100, 1500) : r.between(0, 400);
    p.closing_key = keys[r.between(0, key_count - 1)];
    return p;
}

namespace {

void plan_dialogue(random_source& r, plan& p, int points) {
    // A session that must reach its closing text keeps the curve below the window's texts: a
    // short base segment low in the window and a generator close to the reference segment.
    const bool to_the_end = p.end == ending::closing_key;
    if (to_the_end) {
        const int x = r.between(20, 400), y = r.between(330, 450);
        p.base[0] = {x, y};
        p.base[1] = {x + r.between(20, 200), y + r.between(-20, 20)};
        // From left to right and close to the reference's line, so that no piece is longer than
        // the reference and the curve keeps near the base segment at any depth.
        std::vector<int> xs;
        for (int i = 0; i < points; ++i)
            xs.push_back(r.between(213, 426));
        std::sort(xs.begin(), xs.end());
        for (int gx : xs)
            p.generator.push_back({gx, r.between(234, 244)});
    } else {
        p.base[0] = any_page_point(r);
        do
            p.base[1] = any_page_point(r);
        while (p.base[1].x == p.base[0].x && p.base[1].y == p.base[0].y);
        for (int i = 0; i < points; ++i)
            p.generator.push_back(any_page_point(r));
    }
    p.generator_end = any_page_point(r);

    // The depth: a long draw when the ending comes while drawing, a short one otherwise, and any
    // depth up to the bound when a level has one piece or none.
    const double most = p.build == build_kind::release ? 3e5
                        : p.build == build_kind::asan  ? 3e4
                                                       : 1e4;
    if (p.at == moment::drawing && points >= 3) {
        // Seconds of drawing at the least, longer than the noise and the delay before the ending.
        const double least = p.build == build_kind::release ? 5e8 : 5e7;
        int depth = 1;
        while (pieces(points, depth) < least)
            ++depth;
        p.depth = depth + r.between(0, 2);
    } else if (points <= 2 && r.chance(30)) {
        p.depth = r.between(1, 1000);
    } else {
        int depth = r.between(-2, 9);
        while (depth > 1 && pieces(points, depth) > most)
            --depth;
        p.depth = depth;
    }
    p.typed = depth_input(r, p.depth, p.close_stdin);

    // Keys after the right click would end a short draw's closing wait before the ending: only
    // a long draw drops them.
    const bool any_clicks = !to_the_end;
    const bool long_draw = p.at == moment::drawing && points >= 3;
    for (int slot = 0; slot < 4; ++slot) {
        const int count = r.chance(30) ? 0 : r.between(1, 5);
        for (int i = 0; i < count; ++i)
            p.noise[slot].push_back(random_action(r, any_clicks && slot >= 2,
                                                  any_clicks && slot == 0 && r.chance(20),
                                                  slot < 3 || long_draw));
    }
    if (p.platform == platform::wine) {
        p.end_delay_ms = p.at == moment::drawing ? r.between(100, 1500) : r.between(0, 400);
        p.closing_key = keys[r.between(0, key_count - 1)];
    }
}

} // namespace

std::vector<ending> endings_of(platform where) {
    if (where == platform::wine)
        return {ending::closing_key,    ending::close_box,   ending::destroyed,
                ending::console_closed, ending::interrupted, ending::refused_depth,
                ending::too_deep};
    return {ending::closing_key,   ending::close_box,    ending::destroyed,
            ending::client_killed, ending::server_ended, ending::interrupted,
            ending::refused_depth, ending::too_deep,     ending::no_display};
}

const char* name(platform where) {
    return where == platform::wine ? "koch.exe under wine" : "Linux";
}

const char* name(build_kind b) {
    switch (b) {
    case build_kind::release:
        return "release";
    case build_kind::asan:
        return "asan+ubsan";
    case build_kind::tsan:
        return "tsan";
    }
    return "?";
}

const char* name(ending e) {
    switch (e) {
    case ending::closing_key:
        return "closing key";
    case ending::close_box:
        return "close box";
    case ending::destroyed:
        return "window destroyed";
    case ending::client_killed:
        return "connection killed";
    case ending::server_ended:
        return "X server ended";
    case ending::interrupted:
        return "Ctrl+C";
    case ending::refused_depth:
        return "refused depth";
    case ending::too_deep:
        return "depth above 1000";
    case ending::no_display:
        return "no display";
    case ending::console_closed:
        return "console closed";
    }
    return "?";
}

const char* name(moment m) {
    switch (m) {
    case moment::console:
        return "at the console";
    case moment::base:
        return "at the base segment";
    case moment::generator:
        return "at the generator";
    case moment::drawing:
        return "while drawing";
    case moment::closing_wait:
        return "at the closing wait";
    }
    return "?";
}

std::string describe(const action& a) {
    const std::string at = std::to_string(a.x) + "," + std::to_string(a.y);
    switch (a.what) {
    case action::move:
        return "pointer to " + at;
    case action::click:
        return "button " + std::to_string(a.button) + " at " + at;
    case action::key:
        return "key " + a.key_name;
    case action::burst:
        return "burst of " + std::to_string(a.count) + (a.keys ? "" : " without keys");
    case action::window_move:
        return "window moved to " + at;
    case action::resize:
        return "window resized to " + std::to_string(a.x) + "x" + std::to_string(a.y);
    case action::pause:
        return "pause " + std::to_string(a.ms) + " ms";
    }
    return "?";
}

std::string describe(const plan& p) {
    std::string typed;
    for (unsigned char c : p.typed.substr(0, 24))
        typed += c == '\n'           ? std::string("\\n")
                 : c < 32 || c > 126 ? "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) +
                                           "0123456789abcdef"[c & 15]
                                     : std::string(1, char(c));
    if (p.typed.size() > 24)
        typed += "... (" + std::to_string(p.typed.size()) + " bytes)";
    if (p.platform == platform::wine)
        return std::string("koch.exe under wine") +
               (p.own_console ? " in a console of its own" : " on pipes") + ", typed \"" + typed +
               "\", " + std::to_string(p.generator.size()) + " generator points, " + name(p.end) +
               " " + name(p.at);
    return std::string(name(p.build)) + ", " + std::to_string(p.screen_depth) + "-bit screen" +
           (p.composite ? "" : " without Composite") +
           (p.window_manager ? ", openbox" : ", no window manager") + ", typed \"" + typed + "\"" +
           (p.close_stdin ? " then end of input" : "") + ", " + std::to_string(p.generator.size()) +
           " generator points, " + name(p.end) + " " + name(p.at) +
           (p.resize_cycles ? ", resize cycles" : "");
}

} // namespace soak
