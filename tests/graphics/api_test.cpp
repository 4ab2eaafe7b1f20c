// The public operations on the headless platform: pages in memory, input fed by the test.
#include "graphics.h"
#include "layer_access.h"

#include <gtest/gtest.h>

namespace {

// Counts the pixels of any colour but 0 on page p, whichever page is active or visual.
int lit_pixels(int p) {
    int n = 0;
    for (int y = 0; y < page::height; ++y)
        for (int x = 0; x < page::width; ++x)
            n += layer_access::pixel(p, x, y) != 0;
    return n;
}

struct api_test : ::testing::Test {
    // If opening fails, the fatal assertion makes gtest skip the test body.
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    // Closes all windows, so pages and pending input do not carry over to the next test. gtest
    // also runs this after a failed assertion in the body.
    void TearDown() override { closegraph(-2); }
};

TEST(api_open, detect_opens_vga_hi_at_640_by_480) {
    // The mode starts at -1, so the VGAHI expected below has to be written by initgraph.
    int driver = DETECT, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(layer_access::active_page(), 0);
    EXPECT_EQ(layer_access::visual_page(), 0);
    closegraph(-2);
}

TEST(api_open, bad_driver_or_mode_is_reported_once) {
    // One argument is wrong at a time: first the driver with a good mode, then the mode with a
    // good driver.
    int driver = 3, mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidDriver);
    EXPECT_EQ(graphresult(), grOk); // reading resets it
    driver = VGA;
    mode = 7;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidMode);
}

TEST_F(api_test, drawing_goes_to_the_active_page_only) {
    line(10, 10, 20, 10);
    EXPECT_EQ(layer_access::pixel(0, 10, 10), WHITE);
    EXPECT_EQ(layer_access::pixel(0, 20, 10), WHITE);
    // Both end points are drawn, so x from 10 to 20 makes 11 pixels.
    EXPECT_EQ(lit_pixels(0), 11);
    EXPECT_EQ(lit_pixels(1), 0);

    setactivepage(1);
    setvisualpage(1);
    EXPECT_EQ(layer_access::active_page(), 1);
    EXPECT_EQ(layer_access::visual_page(), 1);
    arc(100, 100, 0, 360, 2);
    outtextxy(200, 200, "x");
    EXPECT_EQ(lit_pixels(0), 11);
    EXPECT_EQ(layer_access::pixel(1, 102, 100), WHITE);
    EXPECT_GT(lit_pixels(1), 12); // the circle and the text

    // The visual page now differs from the active one, so a clear that followed the visual page
    // would wipe the line on page 0.
    setvisualpage(0);
    EXPECT_EQ(layer_access::active_page(), 1);
    clearviewport(); // clears the active page only
    EXPECT_EQ(lit_pixels(1), 0);
    EXPECT_EQ(lit_pixels(0), 11);

    setactivepage(5); // no such page: ignored
    EXPECT_EQ(layer_access::active_page(), 1);
    for (int p : {-1, 2}) { // just outside the two pages
        setactivepage(p);
        setvisualpage(p);
    }
    EXPECT_EQ(layer_access::active_page(), 1);
    // Clamping 2 to the last page instead of ignoring it would leave 1 here.
    EXPECT_EQ(layer_access::visual_page(), 0);
}

TEST_F(api_test, lineto_draws_from_the_current_position_and_moves_it) {
    moveto(30, 40);
    EXPECT_EQ(lit_pixels(0), 0);
    lineto(30, 50);
    // If this moved the position to (5, 0), the next lineto would start there and the count below
    // would change.
    line(0, 0, 5, 0); // leaves the current position alone
    lineto(40, 50);
    EXPECT_EQ(layer_access::current_x(), 40);
    EXPECT_EQ(layer_access::current_y(), 50);
    EXPECT_EQ(lit_pixels(0), 11 + 6 + 10);
    EXPECT_EQ(layer_access::pixel(0, 30, 40), WHITE);
    EXPECT_EQ(layer_access::pixel(0, 40, 50), WHITE);

    clearviewport();
    EXPECT_EQ(layer_access::current_x(), 0);
    EXPECT_EQ(layer_access::current_y(), 0);
    EXPECT_EQ(lit_pixels(0), 0);
}

TEST_F(api_test, fed_input_reaches_clicks_pointer_and_keys) {
    layer_access::feed_mouse(WM_LBUTTONDOWN, 123, 45, 0);
    layer_access::feed_mouse(WM_MOUSEMOVE, 130, 50, 10);
    EXPECT_TRUE(ismouseclick(WM_LBUTTONDOWN));
    EXPECT_FALSE(ismouseclick(WM_RBUTTONDOWN));
    // The pointer follows the latest event, the move, while the click fed before it stays pending
    // until it is cleared.
    EXPECT_EQ(mousex(), 130);
    EXPECT_EQ(mousey(), 50);
    clearmouseclick(WM_LBUTTONDOWN);
    EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));

    EXPECT_FALSE(kbhit());
    layer_access::feed_text("q");
    layer_access::feed_key(keys::key::left);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'q');
    // The left arrow arrives as two codes, 0 and then 75, so a reader that gets 0 has to call
    // getch again.
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit()) << "the second code of a two-code key";
    EXPECT_EQ(getch(), 75);
    EXPECT_FALSE(kbhit());
}

// The window closes for -1 (the current one), -2 (all) and 0 (its number); a new one then starts
// blank with page 0 and no input. Another number closes nothing, and opening again while the
// window is open keeps it as it is.
TEST(api_reopen, a_new_window_starts_blank_with_page_0_and_no_input) {
    for (int wid : {-1, -2, 0, 1}) {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        setactivepage(1);
        // The diagonal lights one pixel for each x from 0 to 10, the 11 expected below if the
        // window survives.
        line(0, 0, 10, 10);
        layer_access::feed_mouse(WM_LBUTTONDOWN, 1, 1, 0);
        closegraph(wid);
        const bool closed = wid != 1;
        // For wid 1 the window is still open, so this call must keep page 1 active, its pixels and
        // the click.
        initgraph(&driver, &mode, "");
        EXPECT_EQ(graphresult(), grOk) << wid;
        EXPECT_EQ(layer_access::active_page(), closed ? 0 : 1) << wid;
        EXPECT_EQ(lit_pixels(1), closed ? 0 : 11) << wid;
        EXPECT_EQ(ismouseclick(WM_LBUTTONDOWN), !closed) << wid;
        // Closes the window whatever wid did, so the next round starts from a new one.
        closegraph(-2);
    }
}

} // namespace
