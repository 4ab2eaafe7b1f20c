// The Windows build at the display scales that Windows users set (100 %, 150 %, 200 %, 300 %),
// under wine, whose prefix says the display's density through LogPixels: the window's first
// size, and clicks that land on the page pixel under the pointer at that scale.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

// The prefix's display density: set for one case and taken away after it, so that the other
// tests of the Windows build see wine's default of 96.
testing::AssertionResult wine_registry(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {KOCH_WINE_LOADER, "reg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    child_process reg(argv);
    const auto status = reg.wait_for_exit(30s);
    if (status && status->success())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "wine reg " << arguments.front() << ": "
           << (status ? status->describe() : std::string("still running")) << " "
           << reg.stderr_text();
}

const char* const desktop_key = "HKCU\\Control Panel\\Desktop";

// The screen that scripts/test.sh gives the Windows stage, whose wine session takes the display's
// size from it when it starts: three times the page (1920 x 1440) fits it, but not with the
// window's frame.
constexpr int screen_w = 1920, screen_h = 1480;

struct scale_case {
    const char* name;
    int dpi;
    int scale; // the page's scale in the window that opens
};

const scale_case scale_cases[] = {
    {"at_100_percent", 96, 1},
    {"at_150_percent", 144, 1},
    {"at_200_percent", 192, 2},
    {"at_300_percent_lowered_for_the_frame", 288, 2},
};

void PrintTo(const scale_case& c, std::ostream* os) {
    *os << c.name;
}

class display_scale : public dialogue, public testing::WithParamInterface<scale_case> {
protected:
    void SetUp() override {
        dialogue::SetUp();
        if (HasFatalFailure())
            return;
        x_support::x_client x;
        const auto root = x.geometry(x.root());
        ASSERT_TRUE(root) << "no X display";
        ASSERT_TRUE(root->width == screen_w && root->height == screen_h)
            << "the cases are for a " << screen_w << " x " << screen_h << " screen, this one is "
            << root->width << " x " << root->height
            << " (scripts/test.sh's Windows stage starts wine on one)";
    }
    void TearDown() override {
        if (m_density_set) {
            EXPECT_TRUE(wine_registry({"delete", desktop_key, "/v", "LogPixels", "/f"}));
        }
    }
    void set_density(int dpi) {
        m_density_set = true;
        ASSERT_TRUE(wine_registry({"add", desktop_key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                   std::to_string(dpi), "/f"}));
    }

private:
    bool m_density_set = false;
};

TEST_P(display_scale, opens_at_the_whole_scale_and_takes_clicks_at_the_page_point) {
    const scale_case& c = GetParam();
    set_density(c.dpi);
    if (HasFatalFailure())
        return;
    koch_session s("5\n");
    ASSERT_TRUE(s.open(c.scale)) << "no window showing its prompt at scale " << c.scale;
    const auto g = s.geometry();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 640 * c.scale);
    EXPECT_EQ(g->height, 480 * c.scale);

    // The base segment's ends, clicked on the first and on the last window pixel of their page
    // pixels' blocks: each lands on its page pixel, where its circle is drawn.
    const coord a = fixtures::base_start, b = fixtures::base_end;
    const int last = c.scale - 1;
    const struct {
        coord page;
        int dx, dy;
    } clicks[] = {{a, 0, 0}, {b, last, last}};
    for (const auto& k : clicks) {
        const int x = int(k.page.first), y = int(k.page.second);
        bool shown = false;
        // Clicked again while no circle shows, in case the program had not started listening.
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            s.click(x * c.scale + k.dx, y * c.scale + k.dy, 1);
            shown =
                wait_until([&] { return s.shot().is_lit((x + 2) * c.scale, y * c.scale); }, 1500ms);
        }
        ASSERT_TRUE(shown) << "no circle at page point (" << x << ", " << y << ")";
    }
    const std::vector<bool> lit = expected_page::base_marked(a, b);
    page_compare::difference differ;
    EXPECT_TRUE(wait_until(
        [&] {
            differ = x_support::compare_page(
                s.shot(), [&](int x, int y) { return lit[y * 640 + x]; }, {c.scale, 0, 0});
            return differ.none();
        },
        5s))
        << differ << " from the expected page";

    s.close();
    const auto status = s.wait_exit(10s);
    ASSERT_TRUE(status) << "still running after its window was closed";
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(wine_prefixes, display_scale, testing::ValuesIn(scale_cases), case_name());

} // namespace
