// The page's key names (KeyboardEvent.key) as getch's codes, built natively: the same codes as on
// the desktop, as the web page's guide promises.
#include "key_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> codes_of(const char* name) {
    const keys::codes c = keys::translate(key_table::key_of(name));
    return std::vector<int>(c.code, c.code + c.count);
}

TEST(web_key_table, give_the_desktop_codes) {
    struct key_case {
        const char* name;
        std::vector<int> codes;
    };
    const key_case cases[] = {
        {"Enter", {13}},        {"Escape", {27}},        {"Backspace", {8}},
        {"Tab", {9}},           {"ArrowUp", {0, 72}},    {"ArrowDown", {0, 80}},
        {"ArrowLeft", {0, 75}}, {"ArrowRight", {0, 77}}, {"Home", {0, 71}},
        {"End", {0, 79}},       {"PageUp", {0, 73}},     {"PageDown", {0, 81}},
        {"Insert", {0, 82}},    {"Delete", {0, 83}},     {"Clear", {0, 76}},
        {"F1", {0, 59}},        {"F5", {0, 63}},         {"F9", {0, 67}},
    };
    for (const key_case& c : cases)
        EXPECT_EQ(codes_of(c.name), c.codes) << c.name;
    for (int f = 1; f <= 9; ++f) {
        const std::string name = "F" + std::to_string(f);
        EXPECT_EQ(codes_of(name.c_str()), (std::vector<int>{0, 58 + f})) << name;
    }
}

// Keys the page does not name give no code: modifiers, F10 and beyond, and names that only
// differ in case from a known one.
TEST(web_key_table, other_names_give_nothing) {
    for (const char* name : {"Shift", "Control", "F10", "F12", "enter", "", "Unidentified"})
        EXPECT_TRUE(codes_of(name).empty()) << '"' << name << '"';
}

} // namespace
