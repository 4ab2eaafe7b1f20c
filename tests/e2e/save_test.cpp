// The finished picture kept with --save: the file holds the page as the window shows it once
// the curve is finished, however the run then ends, and a run that ends before the curve leaves
// no file of its own behind.
#include "koch_session.h"
#include "png_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace e2e;

// A folder of the test's own, removed with what it holds.
class scratch_folder {
public:
    scratch_folder() {
        char pattern[] = "/tmp/koch-save-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_path = pattern;
    }
    ~scratch_folder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pixels where `saved` and `shown` differ over the page, and the first of them.
testing::AssertionResult same_pixels(const image& saved, const image& shown) {
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (saved.at(x, y) != shown.at(x, y) && differing++ == 0)
                first << " first at (" << x << ", " << y << "): " << std::hex << saved.at(x, y)
                      << " saved, " << shown.at(x, y) << " shown";
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ;" << first.str();
}

// The expected page in its colours: white curve and text on black.
image in_colours(const std::vector<bool>& lit) {
    image page;
    page.width = 640;
    page.height = 480;
    for (bool on : lit)
        page.rgb.push_back(on ? 0xffffffu : 0u);
    return page;
}

struct ending_case {
    const char* name;
    bool by_key; // the closing key; otherwise the window's close box
};

void PrintTo(const ending_case& c, std::ostream* os) {
    *os << c.name;
}

class saved_picture : public dialogue, public testing::WithParamInterface<ending_case> {};

TEST_P(saved_picture, is_the_finished_page_pixel_for_pixel) {
    const scratch_folder folder;
    const std::string path = folder.file("curve.png");
    koch_session run("4\n", process_support::stderr_to::pipe, {}, {}, {"--save", path});
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    ASSERT_TRUE(run.draw_generator(peak));
    const std::vector<bool> lit = expected_page::make(peak, base_start, base_end, 4);
    ASSERT_TRUE(run.shows(lit, {closing_text}));
    // Written as the closing text shows: read until it is whole.
    std::optional<image> saved;
    std::string why;
    ASSERT_TRUE(wait_until([&] { return (saved = png_reading::read(path, &why)).has_value(); }, 5s))
        << "no whole PNG file at " << path << ": " << why;
    EXPECT_EQ(saved->width, 640);
    EXPECT_EQ(saved->height, 480);
    EXPECT_TRUE(same_pixels(*saved, in_colours(lit))) << "against the expected page";
    EXPECT_TRUE(same_pixels(*saved, run.shot())) << "against the window";
    const std::string bytes = content_of(path);

    if (GetParam().by_key)
        run.key("space");
    else
        run.close();
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(content_of(path), bytes) << "the file changed after the closing text";
}

INSTANTIATE_TEST_SUITE_P(ended_by, saved_picture,
                         testing::Values(ending_case{"the_closing_key", true},
                                         ending_case{"the_close_box", false}),
                         case_name());

// The folder gone during the dialogue: the curve is still shown to its closing key, and the run
// ends with the message and status 2.
TEST_F(dialogue, a_picture_that_cannot_be_written_at_the_end_is_reported) {
    scratch_folder folder;
    const std::string path = folder.file("gone/curve.png");
    std::filesystem::create_directory(folder.file("gone"));
    koch_session run("3\n", process_support::stderr_to::pipe, {}, {}, {"--save", path});
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    std::filesystem::remove(folder.file("gone"));
    ASSERT_TRUE(run.draw_generator(peak));
    EXPECT_TRUE(run.shows(expected_page::make(peak, base_start, base_end, 3), {closing_text}));
    EXPECT_FALSE(run.wait_exit(300ms)) << "the run ended before the closing key";
    run.key("space");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited && status->code == 2) << status->describe();
    // The first line: a sanitizer build may add its summary after it.
    const std::string message =
        console_text("koch: cannot save the picture to " + path + ": No such file or directory\n");
    EXPECT_EQ(run.proc().stderr_text().substr(0, message.size()), message);
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct early_end_case {
    const char* name;
    const char* held; // what the file held before the run; nullptr: no file
};

void PrintTo(const early_end_case& c, std::ostream* os) {
    *os << c.name;
}

class no_curve : public dialogue, public testing::WithParamInterface<early_end_case> {};

// The window closed at the base segment: a file the run made is gone, one that was there keeps
// what it held.
TEST_P(no_curve, leaves_the_file_as_it_was) {
    const early_end_case& c = GetParam();
    const scratch_folder folder;
    const std::string path = folder.file("curve.png");
    if (c.held != nullptr)
        std::ofstream(path, std::ios::binary) << c.held;
    koch_session run("4\n", process_support::stderr_to::pipe, {}, {}, {"--save", path});
    ASSERT_TRUE(run.open());
    run.close();
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    if (c.held == nullptr)
        EXPECT_FALSE(std::filesystem::exists(path)) << "the run left a file behind";
    else
        EXPECT_EQ(content_of(path), c.held);
}

INSTANTIATE_TEST_SUITE_P(window_closed_before_the_curve, no_curve,
                         testing::Values(early_end_case{"new_file", nullptr},
                                         early_end_case{"existing_file", "an older picture"}),
                         case_name());

} // namespace
