#include "session_run.h"

#include "child_process.h"
#include "expected_texts.h"
#include "wait_until.h"
#include "x_client.h"
#include "x_errors.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace soak {

namespace {

using namespace std::chrono_literals;
using polling::wait_until;
using process_support::child_process;
using process_support::env_change;
using process_support::env_set;
using process_support::env_unset;
using process_support::exit_status;
using x_support::window_geometry;
using x_support::window_id;

using clock_type = std::chrono::steady_clock;

// How often the driver looks at the screen while it waits: many sessions run at once, each
// look is a few round trips to its server.
constexpr auto poll = 40ms;

// The page's place in a window of the given size: the largest whole scale up to 8 that fits,
// centred; scale 1 from the top left in a window smaller than the page.
struct frame {
    int x = 0, y = 0, scale = 1;
};
frame frame_of(int width, int height) {
    frame f;
    f.scale = std::clamp(std::min(width / 640, height / 480), 1, 8);
    f.x = std::max(0, (width - 640 * f.scale) / 2);
    f.y = std::max(0, (height - 480 * f.scale) / 2);
    return f;
}

// Kilobytes of resident memory, 0 when the process is gone.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The console texts quoted on one line.
std::string quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text.substr(0, 300))
        q += c == '\n' ? "\\n" : std::string(1, c);
    return q + (text.size() > 300 ? "...\"" : "\"");
}

class session {
public:
    session(const plan& p, const settings& s, std::vector<std::string>& log)
        : m_plan(p), m_settings(s), m_log(log), m_slow(p.platform == platform::wine     ? 3
                                                       : p.build == build_kind::release ? 1
                                                       : p.build == build_kind::asan    ? 3
                                                                                        : 5),
          m_wine(p.platform == platform::wine) {}

    outcome run() {
        const auto start = clock_type::now();
        outcome o;
        o.passed = drive() && check_end();
        o.fault = m_fault;
        o.detail = m_detail;
        o.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
        o.lag = m_lag;
        if (m_program && m_program->running())
            m_program->kill();
        if (m_wine)
            clear_wine_windows();
        return o;
    }

private:
    void note(const std::string& line) { m_log.push_back(line); }
    bool fail(const std::string& fault, const std::string& detail = "") {
        if (m_fault.empty() && m_x)
            save_screen();
        if (m_fault.empty()) {
            m_fault = fault;
            m_detail = detail;
        }
        note("FAULT: " + fault + (detail.empty() ? "" : ": " + detail));
        return false;
    }
    // With KOCH_SOAK_SCREEN set (a file name), the screen at the first fault, as a PPM picture.
    void save_screen() {
        const char* path = std::getenv("KOCH_SOAK_SCREEN");
        if (!path)
            return;
        XImage* shot = XGetImage(m_x->display(), m_x->root(), 0, 0, 1280, 1024, AllPlanes, ZPixmap);
        if (!shot)
            return;
        std::ofstream out(path, std::ios::binary);
        out << "P6\n1280 1024\n255\n";
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                for (unsigned long mask : {shot->red_mask, shot->green_mask, shot->blue_mask})
                    out.put(char((pixel & mask) * 255 / mask));
            }
        XDestroyImage(shot);
        note(std::string("screen saved in ") + path);
    }

    std::chrono::milliseconds bound(int ms) const { return std::chrono::milliseconds(ms * m_slow); }

    // koch.exe's path on wine's drive for the root folder.
    std::string windows_path() const {
        std::string path = "Z:" + m_settings.windows_exe;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    // The console's texts as koch.exe writes them: CR LF line ends.
    std::string console_text(const std::string& text) const {
        if (!m_wine)
            return text;
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return lines;
    }

    // Wine's windows of an earlier session, the program's and its console's, closed and waited
    // for: this session's keys and clicks must not go there. A left window was already that
    // session's fault; here it only must not spill into the next.
    bool clear_wine_windows() {
        if (!m_x)
            m_x.emplace(m_settings.wine_display.c_str());
        for (const std::string& title : {std::string(expected::window_title), windows_path(),
                                         std::string(expected::console_title)}) {
            const window_id left = m_x->find_window(title, 0ms);
            if (left == 0)
                continue;
            m_x->close_window(left);
            if (!wait_until([&] { return m_x->find_window(title, 0ms) == 0; }, 10s, 100ms))
                return false;
        }
        return true;
    }

    // koch.exe started as the plan says: on pipes, or in a console of its own, into whose
    // window the depth is typed.
    bool start_wine() {
        m_x.emplace(m_settings.wine_display.c_str());
        if (!m_x->ok())
            return fail("no connection to wine's X server");
        if (!clear_wine_windows())
            return fail("a window of an earlier session stays");
        std::vector<std::string> command = {m_settings.wine_loader};
        if (m_plan.own_console)
            command.insert(command.end(), {"start", "/wait", windows_path()});
        else
            command.push_back(m_settings.windows_exe);
        m_program.emplace(command,
                          std::vector<env_change>{env_unset("WAYLAND_DISPLAY"),
                                                  env_set("DISPLAY", m_settings.wine_display)});
        if (!m_program->started())
            return fail("the program did not start", m_program->error());
        note("started pid " + std::to_string(m_program->pid()) +
             (m_plan.own_console ? " in a console of its own" : ""));
        if (m_plan.own_console) {
            // Titled with the program's path at first, and with its name once the program runs.
            m_console = m_x->find_window(expected::console_title, bound(20000));
            if (m_console == 0)
                return fail("no console window", window_search());
        } else if (!m_program->wait_for_output(console_text(expected::prompt), bound(10000))) {
            return fail("no prompt", quoted(m_program->stdout_text()));
        }
        return true;
    }

    void type_depth() {
        if (m_plan.own_console) {
            // The prompt shows before the console reads; keys typed earlier are still read.
            m_x->type(m_console, m_plan.typed);
        } else {
            m_program->write_stdin(m_plan.typed);
            if (m_plan.close_stdin)
                m_program->close_stdin();
        }
        note("typed the depth input");
    }

    // A refusal in a console of its own: the console stays until Enter, then status 2.
    bool console_held() {
        std::this_thread::sleep_for(1500ms);
        if (!m_program->running())
            return fail("the console closed with the message",
                        m_program->wait_for_exit(0ms) ? m_program->wait_for_exit(0ms)->describe()
                                                      : "");
        note("the console holds the message");
        m_x->key(m_console, "Return");
        return true;
    }

    // Starts what the session needs and plays the plan up to its ending.
    bool drive() {
        const bool windowed = m_plan.end != ending::refused_depth &&
                              m_plan.end != ending::too_deep && m_plan.end != ending::no_display;
        if (m_wine) {
            if (!start_wine())
                return false;
            if (m_plan.at == moment::console && m_plan.end == ending::interrupted)
                return end_session();
            type_depth();
            if (!windowed)
                return !m_plan.own_console || console_held();
            return dialogue();
        }
        std::vector<env_change> env = {
            env_unset("WAYLAND_DISPLAY"),
            env_set("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"),
            env_set("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"),
            env_set("TSAN_OPTIONS", "halt_on_error=1 second_deadlock_stack=1"),
            // The list of suppressions that matched is the runtime's, not a report.
            env_set("LSAN_OPTIONS", "print_suppressions=0"),
            // Mesa's software renderer (30-bit screens without Composite) starts a thread per
            // core; many sessions at once on a shared machine take one each.
            env_set("LP_NUM_THREADS", "1"),
            // glibc's allocator raises the size from which it maps a block of its own to that
            // of the largest block freed: Mesa's frame buffers, freed at each resize, then stay
            // in its heap, now and then a frame or two more, as a leak would. At a fixed
            // threshold freed buffers go back to the system, and the memory read between resize
            // cycles is what the process uses.
            env_set("MALLOC_MMAP_THRESHOLD_", "131072")};
        if (windowed) {
            if (!start_server())
                return false;
            env.push_back(env_set("DISPLAY", m_server->display()));
        } else {
            env.push_back(env_unset("DISPLAY"));
        }
        m_program.emplace(std::vector<std::string>{m_settings.program[int(m_plan.build)]}, env);
        if (!m_program->started())
            return fail("the program did not start", m_program->error());
        note("started pid " + std::to_string(m_program->pid()));
        if (!m_program->wait_for_output(expected::prompt, bound(10000)))
            return fail("no prompt", quoted(m_program->stdout_text()));
        if (m_plan.at == moment::console) {
            if (m_plan.end == ending::interrupted)
                return end_session();
        }
        m_program->write_stdin(m_plan.typed);
        if (m_plan.close_stdin)
            m_program->close_stdin();
        note("typed the depth input");
        if (!windowed)
            return true;
        return dialogue();
    }

    // From the window's opening to the ending.
    bool dialogue() {
        m_win =
            m_x->find_window(expected::window_title, bound(20000), m_wine ? 0 : m_program->pid());
        if (m_win == 0)
            return ended_early() || fail("no window", window_search());
        m_x->focus(m_win);
        if (!wait_until([&] { return m_x->capture(m_win).count_lit(0, 0, 5120, 3840) > 0; },
                        bound(10000)))
            return ended_early() || fail("the window shows no prompt");
        note("window " + std::to_string(m_win) + " shows its prompt");

        play(0);
        if (m_plan.resize_cycles && !resize_cycles())
            return false;
        if (!click_base(m_plan.base[0], false))
            return false;
        play(1);
        if (m_plan.at == moment::base)
            return end_session();
        if (early_right_click()) {
            // The generator step ends as it starts and the page is cleared at once: nothing
            // shows that the click was taken, and the dialogue goes on to the closing wait.
            click_page(m_plan.base[1], 1);
            std::this_thread::sleep_for(300ms);
            m_x->key(m_win, "Return");
            note("right click before the generator step: on to the closing wait");
            if (m_plan.end == ending::closing_key)
                return closing_wait();
            // A key of the noise may have ended the base step's key wait already, and the Return
            // then ends the closing wait: the driver waits to see which, before its ending.
            wait_until([&] { return !m_program->running() || closing_text_shown(); }, bound(10000),
                       poll);
            // A Return read just after the closing text ends the run: its end, slow under the
            // sanitizers, is waited for before the session's own ending.
            m_program->wait_for_exit(bound(1500));
            return end_session();
        }
        if (!click_base(m_plan.base[1], true))
            return false;
        m_x->key(m_win, "Return");
        if (!wait_until([&] { return generator_shown(); }, bound(10000), poll))
            return ended_early() || fail("no generator step after the base segment's key");
        note("generator step");
        const std::size_t half = m_plan.generator.size() / 2;
        for (std::size_t i = 0; i < m_plan.generator.size(); ++i) {
            if (i == half) {
                play(2);
                if (m_plan.at == moment::generator)
                    return end_session();
            }
            // The layer keeps one pending click of each kind, so a person sees each point's line
            // drawn before the next click: a click on a program that has not read the one before
            // takes its place.
            const point p = m_plan.generator[i];
            click_page(p, 1);
            wait_until([&] { return page_lit(p.x, p.y) || !m_program->running(); }, bound(3000),
                       poll);
        }
        if (m_plan.generator.size() == half) {
            play(2);
            if (m_plan.at == moment::generator)
                return end_session();
        }
        click_page(m_plan.generator_end, 3);
        note("right click");
        play(3);
        if (m_plan.at == moment::drawing || m_plan.end != ending::closing_key)
            return end_session();
        return closing_wait();
    }

    // What the server has of the program's windows when none shows: their titles and whether
    // they are mapped.
    std::string window_search() {
        std::string found;
        Display* d = m_x->display();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, m_x->root(), &root, &parent, &children, &count))
            return "no window tree";
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a))
                continue;
            found += " " + std::to_string(children[i]) +
                     (a.map_state == IsViewable ? " viewable" : " unmapped") + " \"" +
                     m_x->title(children[i]) + "\" pid " +
                     std::to_string(m_x->window_pid(children[i]));
        }
        if (children)
            XFree(children);
        std::string program = "running";
        if (const auto status = m_program->poll_exit())
            program = "ended, " + status->describe();
        return "top-level windows:" + found + "; program " + program + ", stdout " +
               quoted(m_program->stdout_text()) + ", stderr " + quoted(m_program->stderr_text());
    }

    bool start_server() {
        std::vector<std::string> options;
        if (!m_plan.composite)
            options = {"-extension", "Composite"};
        m_server.emplace(m_plan.screen_depth, "1280x1024", options);
        if (!m_server->started())
            return fail("Xvfb did not start", m_server->error());
        m_x.emplace(m_server->display().c_str());
        if (!m_x->ok())
            return fail("no connection to Xvfb");
        if (m_plan.window_manager) {
            m_wm.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                                                  KOCH_SOAK_OPENBOX_RC},
                         std::vector<env_change>{env_set("DISPLAY", m_server->display())});
            if (!m_wm->started())
                return fail("openbox did not start", m_wm->error());
            Display* d = m_x->display();
            const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
            const bool managing = wait_until(
                [&] {
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, left = 0;
                    unsigned char* data = nullptr;
                    XGetWindowProperty(d, m_x->root(), check, 0, 1, False, AnyPropertyType, &type,
                                       &format, &items, &left, &data);
                    if (data)
                        XFree(data);
                    return items > 0;
                },
                10s, 20ms);
            if (!managing)
                return fail("openbox did not take the screen", m_wm->stderr_text());
            // It announces itself a moment before it manages windows.
            std::this_thread::sleep_for(300ms);
        }
        // Where a fresh server has the pointer, whatever the window manager did.
        m_x->move(m_x->root(), 640, 512);
        note("server " + m_server->display() + (m_plan.window_manager ? " with openbox" : ""));
        return true;
    }

    std::optional<frame> current_frame() {
        const auto g = m_x->geometry(m_win);
        if (!g)
            return std::nullopt;
        return frame_of(g->width, g->height);
    }

    // Whether the page pixel (x, y) is lit, read from the screen rather than from the window: a
    // window that reaches past the screen's edge cannot be read as a whole.
    bool page_lit(int x, int y) {
        const auto g = m_x->geometry(m_win);
        if (!g)
            return false;
        const frame f = frame_of(g->width, g->height);
        return screen_lit(g->root_x + f.x + x * f.scale, g->root_y + f.y + y * f.scale);
    }

    // What the screen shows at (x, y): the page's white, its black, or neither (the dark grey
    // bars around the page, or something that is not the page).
    enum class shade { lit, dark, other };
    shade screen_shade(int x, int y) {
        if (x < 0 || y < 0 || x >= 1280 || y >= 1024)
            return shade::other;
        XImage* shot = XGetImage(m_x->display(), m_x->root(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!shot)
            return shade::other;
        const shade s = shade_of(shot, XGetPixel(shot, 0, 0));
        XDestroyImage(shot);
        return s;
    }
    static shade shade_of(XImage* shot, unsigned long pixel) {
        int high = 0, low = 0;
        for (unsigned long mask : {shot->red_mask, shot->green_mask, shot->blue_mask}) {
            const unsigned long value = (pixel & mask) * 255 / mask; // 0 to 255
            high += value >= 128;
            low += value < 16;
        }
        return high == 3 ? shade::lit : low == 3 ? shade::dark : shade::other;
    }
    bool screen_lit(int x, int y) { return screen_shade(x, y) == shade::lit; }

    // The window's frame: its window manager's parent window, or the window itself without one.
    std::optional<window_geometry> frame_geometry() {
        Display* d = m_x->display();
        Window w = m_win;
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            x_support::errors::trap trap(d);
            const Status listed = XQueryTree(d, w, &root, &parent, &children, &count);
            if (children)
                XFree(children);
            if (trap.failed() || !listed)
                return std::nullopt;
            if (parent == root || parent == 0)
                return m_x->geometry(w);
            w = parent;
        }
    }

    // The size that the window takes when asked for w x h: within the bounds that the program
    // gives it, which a window manager applies and which the program applies itself without one.
    std::pair<int, int> bounded_size(int w, int h) {
        XSizeHints hints{};
        long supplied = 0;
        x_support::errors::trap trap(m_x->display());
        if (XGetWMNormalHints(m_x->display(), m_win, &hints, &supplied) && !trap.failed()) {
            if (supplied & PMinSize) {
                w = std::max(w, hints.min_width);
                h = std::max(h, hints.min_height);
            }
            if ((supplied & PMaxSize) && hints.max_width > 0 && hints.max_height > 0) {
                w = std::min(w, hints.max_width);
                h = std::min(h, hints.max_height);
            }
        }
        return {w, h};
    }

    // Waits, as a person watches the window move before clicking, until a move or resize that
    // the driver asked for has been carried out: with a window manager it is a request that the
    // manager carries out later, and it may place the window elsewhere than asked (it keeps
    // windows on the screen). So: until `done` holds of the frame and the window, or the frame
    // has changed from `before` and then stood still, within a bound. The bound is long: on a
    // loaded machine the manager's resize of a large window at 30 bits came 3 to 5 s after the
    // request, and a click before it is mapped through the size that follows.
    void settle(const std::optional<window_geometry>& before,
                const std::function<bool(const window_geometry&, const window_geometry&)>& done) {
        std::optional<window_geometry> last;
        int still = 0;
        const auto same = [](const window_geometry& a, const window_geometry& b) {
            return a.root_x == b.root_x && a.root_y == b.root_y && a.width == b.width &&
                   a.height == b.height;
        };
        const bool settled = wait_until(
            [&] {
                const auto frame = frame_geometry();
                const auto window = m_x->geometry(m_win);
                if (!frame || !window)
                    return true; // gone: the session's checks say what that means
                if (done(*frame, *window))
                    return true;
                still = last && same(*last, *frame) ? still + 1 : 0;
                last = frame;
                return before && !same(*before, *frame) && still >= 3;
            },
            bound(8000), 20ms);
        if (!settled)
            note("the window manager left the window as it was");
    }

    // What the window shows against the layout of its present size.
    enum class look {
        laid_out,  // the page's corner where the layout puts it, and a text of the page's top
                   // with its strokes' edges at the layout's scale
        uncertain, // the corner, but none of the texts: the page may show none, or an older
                   // layout at another scale
        not_yet
    };

    // A few edges of a text's strokes, on its first rows: the last lit pixel of a run (right)
    // or the first (left). At another scale or place they fall on other page pixels.
    struct edge {
        int x, y;
        bool right;
    };
    static std::vector<edge> edges_of(const std::vector<bool>& text) {
        std::vector<edge> all;
        const auto lit = [&](int x, int y) { return text[std::size_t(y * 640 + x)]; };
        for (int y = expected::base_prompt.y; y < expected::base_prompt.y + 8; ++y)
            for (int x = 11; x < 160; ++x) {
                if (lit(x, y) && !lit(x + 1, y))
                    all.push_back({x, y, true});
                else if (lit(x, y) && !lit(x - 1, y))
                    all.push_back({x, y, false});
            }
        std::vector<edge> some;
        for (std::size_t i = 0; i < all.size(); i += std::max<std::size_t>(1, all.size() / 10))
            some.push_back(all[i]);
        return some;
    }

    look window_look() {
        const auto g = m_x->geometry(m_win);
        if (!g)
            return look::laid_out;
        const frame f = frame_of(g->width, g->height);
        const int x = g->root_x + f.x, y = g->root_y + f.y;
        const bool corner = screen_shade(x, y) == shade::dark &&
                            (f.x == 0 || screen_shade(x - 1, y) == shade::other) &&
                            (f.y == 0 || screen_shade(x, y - 1) == shade::other);
        if (!corner)
            return look::not_yet;
        // The band of the texts' first rows, in one reading.
        const int s = f.scale, left = x + 10 * s - 1, top = y + 10 * s, w = 151 * s + 1, h = 8 * s;
        if (left < 0 || top < 0 || left + w > 1280 || top + h > 1024)
            return look::uncertain;
        XImage* shot = XGetImage(m_x->display(), m_x->root(), left, top, unsigned(w), unsigned(h),
                                 AllPlanes, ZPixmap);
        if (!shot)
            return look::uncertain;
        const auto shade_at = [&](int sx, int sy) {
            return shade_of(shot, XGetPixel(shot, sx - left, sy - top));
        };
        bool matched = false;
        for (const std::vector<edge>* edges :
             {&m_base_edges, &m_generator_edges, &m_closing_edges}) {
            bool all = !edges->empty();
            for (const edge& e : *edges) {
                const int lit_x = x + e.x * s + (e.right ? s - 1 : 0),
                          dark_x = e.right ? lit_x + 1 : lit_x - 1;
                const int row = y + e.y * s;
                if (shade_at(lit_x, row) != shade::lit || shade_at(dark_x, row) != shade::dark) {
                    all = false;
                    break;
                }
            }
            matched = matched || all;
        }
        XDestroyImage(shot);
        return matched ? look::laid_out : look::uncertain;
    }

    // Waits until the window shows the page at the layout of its size: until then the program
    // has not read the resize, and a click would be read by the old layout. Where the page shows
    // none of the known texts (`texts` false: the curve is being drawn), the page's corner is all
    // there is to go by.
    void wait_laid_out(bool texts = true) {
        if (texts && wait_until([&] { return window_look() == look::laid_out; }, bound(1500), poll))
            return;
        if (!wait_until([&] { return window_look() != look::not_yet; }, bound(1500), poll))
            note("the window's layout did not show");
    }

    // The window at w x h, with the page laid out for that size.
    bool laid_out_at(int w, int h) {
        const auto g = m_x->geometry(m_win);
        return g && g->width == w && g->height == h && window_look() == look::laid_out;
    }

    void click_page(point p, unsigned button) {
        bring_into_view(p);
        const frame f = current_frame().value_or(frame{});
        const int x = f.x + p.x * f.scale + f.scale / 2, y = f.y + p.y * f.scale + f.scale / 2;
        // Where a right click went, for a session whose dialogue then stops.
        if (button == 3)
            note("right click at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                 ": window point " + std::to_string(x) + "," + std::to_string(y) + "; " +
                 placement());
        m_x->click(m_win, x, y, button);
    }

    // The window's and its frame's place and size, and the pointer's place.
    std::string placement() {
        const auto text = [](const std::optional<window_geometry>& g) {
            return g ? std::to_string(g->width) + "x" + std::to_string(g->height) + " at " +
                           std::to_string(g->root_x) + "," + std::to_string(g->root_y)
                     : std::string("gone");
        };
        Window root = 0, child = 0;
        int px = 0, py = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(m_x->display(), m_x->root(), &root, &child, &px, &py, &wx, &wy, &mask);
        return "window " + text(m_x->geometry(m_win)) + ", frame " + text(frame_geometry()) +
               ", pointer at " + std::to_string(px) + "," + std::to_string(py);
    }

    // The reference segment's two circles, which the generator step shows.
    bool generator_shown() {
        bring_into_view({430, 241});
        return page_lit(215, 239) && page_lit(428, 239);
    }

    // A window moved or grown past the screen's edge, or kept smaller than the page, may hide the
    // point to click: a person would put the window back first.
    void bring_into_view(point p) {
        const auto g = m_x->geometry(m_win);
        if (!g)
            return;
        const frame f = frame_of(g->width, g->height);
        // The point and what shows that it was taken, up to two page pixels beside it.
        const int margin = 3 * f.scale;
        const int in_x = f.x + p.x * f.scale, in_y = f.y + p.y * f.scale;
        const int x = g->root_x + in_x, y = g->root_y + in_y;
        if (in_x + margin <= g->width && in_y + margin <= g->height && x >= margin && y >= margin &&
            x + margin <= 1280 && y + margin <= 1024)
            return;
        note("window put back to show " + std::to_string(p.x) + "," + std::to_string(p.y));
        const auto before = frame_geometry();
        XMoveResizeWindow(m_x->display(), m_win, 0, 0, 640, 480);
        m_x->sync();
        settle(before, [&](const window_geometry& frame, const window_geometry& window) {
            return frame.root_x == 0 && frame.root_y == 0 && window.width == 640 &&
                   window.height == 480;
        });
        wait_laid_out();
    }

    // A base point is taken once its circle shows; like a person, the driver clicks again while
    // nothing shows, in case the program was not listening yet.
    bool click_base(point p, bool second) {
        // The circle's pixel on the side that stays on the page.
        const int mark_x = p.x + 2 < 640 ? p.x + 2 : p.x - 2;
        if (page_lit(mark_x, p.y)) {
            click_page(p, 1);
            std::this_thread::sleep_for(150ms);
            return true;
        }
        // A key typed before the second click ends the base step at once, and the generator step
        // clears the page: its reference circles then say that the click was taken, where a
        // click more would be a generator point.
        const auto taken = [&] { return page_lit(mark_x, p.y) || (second && generator_shown()); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            click_page(p, 1);
            if (wait_until(taken, bound(3000), poll)) {
                note("base point " + std::to_string(p.x) + "," + std::to_string(p.y));
                return true;
            }
        }
        std::string where = "at " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (const auto g = m_x->geometry(m_win))
            where += ", window " + std::to_string(g->width) + "x" + std::to_string(g->height) +
                     " at " + std::to_string(g->root_x) + "," + std::to_string(g->root_y);
        return ended_early() ||
               fail(m_moved_window ? "base click not shown, the window moved before it"
                                   : "base click not shown",
                    where);
    }

    void play(int slot) {
        Display* d = m_x->display();
        for (const action& a : m_plan.noise[slot]) {
            note("  " + describe(a));
            switch (a.what) {
            case action::move: {
                const frame f = current_frame().value_or(frame{});
                m_x->move(m_win, f.x + a.x * f.scale, f.y + a.y * f.scale);
                break;
            }
            case action::click:
                click_page({a.x, a.y}, a.button);
                break;
            case action::key:
                m_x->key(m_win, a.key_name);
                break;
            case action::burst:
                burst(a.count, a.keys);
                break;
            case action::window_move: {
                const auto before = frame_geometry();
                XMoveWindow(d, m_win, a.x, a.y);
                m_x->sync();
                m_moved_window = true;
                settle(before, [&](const window_geometry& frame, const window_geometry&) {
                    return frame.root_x == a.x && frame.root_y == a.y;
                });
                break;
            }
            case action::resize: {
                const auto before = frame_geometry();
                XResizeWindow(d, m_win, unsigned(a.x), unsigned(a.y));
                m_x->sync();
                const auto size = bounded_size(a.x, a.y);
                settle(before, [&](const window_geometry&, const window_geometry& window) {
                    return window.width == size.first && window.height == size.second;
                });
                wait_laid_out(slot < 3);
                break;
            }
            case action::pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(a.ms));
                break;
            }
        }
        note("noise " + std::to_string(slot) + ": " + std::to_string(m_plan.noise[slot].size()) +
             " actions");
    }

    // Pointer moves, the wheel and the middle button, and keys, as fast as they go. Derived from
    // the seed, so that it plays the same way again. The buttons go to the window's part on the
    // screen only: a window manager takes the wheel over its desktop to another one.
    void burst(int count, bool with_keys) {
        const auto g = m_x->geometry(m_win);
        if (!g)
            return;
        const int right = std::min(g->width, 1280 - g->root_x),
                  bottom = std::min(g->height, 1024 - g->root_y);
        std::uint64_t r = m_plan.seed * 2654435761u + std::uint64_t(count);
        const char* const keys[] = {"a", "space", "Return", "Left", "F1", "Tab", "z", "Escape"};
        const unsigned buttons[] = {2, 4, 5};
        for (int i = 0; i < count; ++i) {
            r = r * 6364136223846793005ull + 1442695040888963407ull;
            const int x = int(r >> 33) % 700 - 30, y = int(r >> 20) % 540 - 30;
            if (i % 5 == 2 && right > 0 && bottom > 0)
                m_x->click(m_win, std::clamp(x, 0, right - 1), std::clamp(y, 0, bottom - 1),
                           buttons[(r >> 50) % 3]);
            else if (i % 7 == 4 && with_keys)
                m_x->key(m_win, keys[(r >> 40) % 8]);
            else
                m_x->move(m_win, x, y);
        }
    }

    // Resizes the window round a fixed cycle of sizes, again and again, a request every 60 ms,
    // and measures how far the window follows: the time from each request to its layout shown.
    // The first cycles fill the libraries' caches, and a frame in flight at the moment of a
    // reading counts in it: so the least of three readings after ten cycles is compared with the
    // least of the last three, which a leak raises and a passing frame does not. (Mesa's
    // renderer, on 30-bit screens without Composite, frees a frame buffer at each resize; the
    // allocator's fixed threshold, set where the program starts, gives them back at once.)
    bool resize_cycles() {
        const int sizes[][2] = {{1920, 1440}, {1280, 960}, {2560, 1920}, {700, 500}, {640, 480}};
        const int cycles = 22;
        long early = 0, late = 0;
        resize_lag& lag = m_lag;
        clock_type::time_point last_request;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            for (const auto& s : sizes) {
                XResizeWindow(m_x->display(), m_win, unsigned(s[0]), unsigned(s[1]));
                m_x->sync();
                last_request = clock_type::now();
                ++lag.resizes;
                const auto size = bounded_size(s[0], s[1]);
                // The last request waits for its layout, however long it takes.
                const bool last = cycle == cycles - 1 && &s == &sizes[4];
                const bool shown = wait_until([&] { return laid_out_at(size.first, size.second); },
                                              last ? bound(5000) : 60ms, 2ms);
                const auto taken = clock_type::now() - last_request;
                if (last && shown)
                    lag.catch_up_ms = std::chrono::duration<double, std::milli>(taken).count();
                if (shown && taken <= 60ms) {
                    lag.shown_ms.push_back(
                        std::chrono::duration<double, std::milli>(taken).count());
                    std::this_thread::sleep_for(60ms - taken);
                } else {
                    ++lag.behind;
                }
            }
            std::this_thread::sleep_for(200ms);
            const bool early_reading = cycle >= 10 && cycle < 13,
                       late_reading = cycle >= cycles - 3;
            if (!early_reading && !late_reading)
                continue;
            // A window thread still behind on a loaded machine holds the frames of the larger
            // sizes: the memory is read once the cycle's last size is laid out.
            wait_until([&] { return laid_out_at(640, 480); }, bound(5000), 2ms);
            const long kb = resident_kb(m_program->pid());
            if (early_reading)
                early = early ? std::min(early, kb) : kb;
            if (late_reading)
                late = late ? std::min(late, kb) : kb;
        }
        std::vector<double> sorted = lag.shown_ms;
        std::sort(sorted.begin(), sorted.end());
        note("resizes " + std::to_string(lag.resizes) + ", shown within 60 ms " +
             std::to_string(sorted.size()) + ", median " +
             (sorted.empty() ? "-" : std::to_string(int(sorted[sorted.size() / 2]))) +
             " ms, slowest " + (sorted.empty() ? "-" : std::to_string(int(sorted.back()))) +
             " ms; the last layout " + std::to_string(int(lag.catch_up_ms)) +
             " ms after its request");
        // A resize on its own, the window thread idle: the time that one layout takes.
        std::this_thread::sleep_for(300ms);
        for (const auto& s : {std::pair{700, 500}, std::pair{640, 480}}) {
            XResizeWindow(m_x->display(), m_win, unsigned(s.first), unsigned(s.second));
            m_x->sync();
            const auto asked = clock_type::now();
            if (wait_until([&] { return laid_out_at(s.first, s.second); }, bound(5000), 2ms))
                lag.alone_ms = std::max(
                    lag.alone_ms,
                    std::chrono::duration<double, std::milli>(clock_type::now() - asked).count());
        }
        note("a resize alone: its layout after " + std::to_string(int(lag.alone_ms)) + " ms");
        note("resident memory, least of three readings: " + std::to_string(early) +
             " kB after ten cycles, " + std::to_string(late) + " kB at the end");
        if (lag.catch_up_ms < 0)
            return fail("the layout after the resize cycles did not show");
        if (late - early > 8 * 1024)
            return fail("memory grows over resizes",
                        std::to_string(early) + " kB to " + std::to_string(late) + " kB");
        return true;
    }

    // The closing text's pixels all lit; the curve stays below it in these sessions.
    bool closing_text_shown() {
        bring_into_view({200, 20});
        const auto g = m_x->geometry(m_win);
        if (!g)
            return false;
        const frame f = frame_of(g->width, g->height);
        const int left = g->root_x + f.x, top = g->root_y + f.y, w = 200 * f.scale,
                  h = 20 * f.scale;
        if (left < 0 || top < 0 || left + w > 1280 || top + h > 1024)
            return false;
        XImage* shot = XGetImage(m_x->display(), m_x->root(), left, top, unsigned(w), unsigned(h),
                                 AllPlanes, ZPixmap);
        if (!shot)
            return false;
        bool shown = true;
        for (int y = 0; y < 20 && shown; ++y)
            for (int x = 0; x < 200 && shown; ++x)
                if (m_settings.closing_text[y * 640 + x] &&
                    shade_of(shot, XGetPixel(shot, x * f.scale, y * f.scale)) != shade::lit)
                    shown = false;
        XDestroyImage(shot);
        return shown;
    }

    bool closing_wait() {
        if (!wait_until([&] { return closing_text_shown() || !m_program->running(); }, bound(20000),
                        50ms))
            return fail("no closing text", std::string("the generator step ") +
                                               (generator_shown() ? "shows" : "does not show") +
                                               "; " + placement() + "; " + window_search());
        if (!m_program->running())
            return ended_early();
        note("closing text; key " + m_plan.closing_key);
        m_x->key(m_win, m_plan.closing_key);
        if (m_program->wait_for_exit(bound(5000)))
            return true;
        // Was the key lost, or does no key end the wait?
        m_x->key(m_win, "Return");
        if (m_program->wait_for_exit(bound(5000)))
            return fail("the closing key " + m_plan.closing_key + " was not seen",
                        "a second key, Return, ended the run");
        return fail("no key ends the closing wait", "stderr " + quoted(m_program->stderr_text()));
    }

    // True, after recording the fault, if the program ended before its ending came. A right
    // click before the generator step ends that step as soon as it starts, and a key of the
    // session's own then ends the closing wait: a run cut short that way ends with status 0.
    bool ended_early() {
        const auto status = m_program->wait_for_exit(200ms);
        if (!status)
            return false;
        if (early_right_click() && status->exited && status->code == 0) {
            note("cut short by the right click before the generator step");
            m_cut_short = true;
            return true;
        }
        fail("ended before its ending", status->describe() + ", stdout " +
                                            quoted(m_program->stdout_text()) + ", stderr " +
                                            quoted(m_program->stderr_text()));
        return true;
    }

    // The ending that the session met: a run cut short ended at its closing wait, whatever its
    // plan was to end it with.
    ending effective_end() const { return m_cut_short ? ending::closing_key : m_plan.end; }

    bool early_right_click() const {
        for (const action& a : m_plan.noise[0])
            if (a.what == action::click && a.button == 3)
                return true;
        return false;
    }

    bool end_session() {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_plan.end_delay_ms));
        if (ended_early())
            return m_cut_short;
        note(std::string("ending: ") + name(m_plan.end) + " " + name(m_plan.at));
        switch (m_plan.end) {
        case ending::close_box:
            m_x->close_window(m_win);
            break;
        case ending::destroyed:
            if (m_wine) {
                // Windows lets no other program destroy the window, and wine does not tell koch.exe
                // when another X client destroys its X window: another program closes it the
                // Windows way, with WM_CLOSE (taskkill without /f).
                child_process taskkill({m_settings.wine_loader, "taskkill", "/im", "koch.exe"},
                                       {env_set("DISPLAY", m_settings.wine_display)});
                taskkill.wait_for_exit(bound(10000));
            } else {
                m_x->destroy_window(m_win);
            }
            break;
        case ending::client_killed:
            m_x->kill_client(m_win);
            break;
        case ending::server_ended:
            m_x.reset();
            m_server->kill();
            break;
        case ending::interrupted:
            ::kill(m_program->pid(), SIGINT);
            break;
        case ending::console_closed:
            m_x->close_window(m_console);
            break;
        default:
            break;
        }
        if (m_x)
            m_x->sync();
        return true;
    }

    // The status and the console's texts as documented for the ending.
    bool check_end() {
        const auto status = m_program->wait_for_exit(bound(15000));
        if (!status) {
            m_program->kill();
            return fail("still running after its ending",
                        "stderr " + quoted(m_program->stderr_text()));
        }
        const std::string out = m_program->stdout_text(), err = m_program->stderr_text();
        note("ended: " + status->describe());
        for (const char* mark : {"Sanitizer", "runtime error:"}) {
            const std::size_t at = err.find(mark);
            if (at != std::string::npos) {
                const std::size_t from = err.rfind('\n', at);
                const std::size_t line_end = err.find('\n', at);
                return fail("sanitizer report",
                            err.substr(from == std::string::npos ? 0 : from + 1,
                                       line_end == std::string::npos ? std::string::npos
                                                                     : line_end - from - 1));
            }
        }
        std::string want_out = expected::prompt, want_err;
        exit_status want;
        want.exited = true;
        switch (effective_end()) {
        case ending::closing_key:
        case ending::close_box:
        case ending::destroyed:
            break;
        case ending::client_killed:
        case ending::server_ended:
            want.code = 3;
            want_err = expected::lost_display(m_server->display());
            break;
        case ending::interrupted:
            want.exited = false;
            want.signal = SIGINT;
            break;
        case ending::refused_depth:
            want.code = 2;
            want_err = expected::refused_depth;
            break;
        case ending::too_deep:
            want.code = 2;
            want_err = expected::too_deep;
            break;
        case ending::no_display:
            want.code = 1;
            want_out += expected::no_window;
            break;
        case ending::console_closed: // koch.exe's alone: wine_outcome()
            break;
        }
        if (m_wine)
            wine_outcome(want, want_out, want_err);
        const bool same = status->exited == want.exited &&
                          (want.exited ? status->code == want.code : status->signal == want.signal);
        if (!same || out != want_out || err != want_err)
            return fail(!same ? "wrong status" : "wrong console text",
                        status->describe() + " (want " + want.describe() + "), stdout " +
                            quoted(out) + ", stderr " + quoted(err));
        return true;
    }

    // What koch.exe's endings give under wine: Ctrl+C ends it with 0xC000013A, of which wine
    // passes on the low byte, also at the depth prompt on pipes. Wine ends a closed console's
    // programs itself, with status 0, before any handler of theirs. In a console of its own its
    // texts go to that console, none to the pipes.
    void wine_outcome(exit_status& want, std::string& want_out, std::string& want_err) const {
        if (effective_end() == ending::interrupted) {
            want.exited = true;
            want.code = 58;
        }
        want_out = console_text(want_out);
        want_err = console_text(want_err);
        if (m_plan.own_console)
            want_out = want_err = "";
    }

    const plan& m_plan;
    const settings& m_settings;
    std::vector<std::string>& m_log;
    const int m_slow;
    std::optional<x_support::xvfb_server> m_server;
    std::optional<x_support::x_client> m_x;
    std::optional<child_process> m_wm;
    std::optional<child_process> m_program;
    const bool m_wine; // koch.exe under wine
    window_id m_win = 0;
    window_id m_console = 0; // wine's console window, for koch.exe in a console of its own
    bool m_moved_window = false;
    resize_lag m_lag;
    const std::vector<edge> m_base_edges = edges_of(m_settings.base_prompt),
                            m_generator_edges = edges_of(m_settings.generator_prompt),
                            m_closing_edges = edges_of(m_settings.closing_text);
    bool m_cut_short = false; // ended at the closing wait after an early right click
    std::string m_fault, m_detail;
};

} // namespace

outcome run_session(const plan& p, const settings& s, std::vector<std::string>& log) {
    return session(p, s, log).run();
}

} // namespace soak
