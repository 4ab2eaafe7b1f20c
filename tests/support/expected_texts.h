// What the tests expect the program and the layer to show, letter for letter: the window's title,
// the console prompt and the window's texts with where each stands. Written here on their own,
// not taken from the program, so that a changed letter in the program fails the tests.
#pragma once

#include <string>

namespace expected {

inline constexpr const char* window_title = "Windows BGI";
// The title of a Windows console made for the program alone, which the program sets.
inline constexpr const char* console_title = "koch";
inline constexpr const char* prompt = "vvedite glubinu fractala (luchshe ~5)\n";
// The console's complaints and the exit status that comes with each.
inline constexpr const char* refused_depth = "koch: the depth must be a whole number\n"; // 2
inline constexpr const char* too_deep = "koch: the depth must be at most 1000\n";        // 2
inline constexpr const char* no_window = "graph error, exit\n"; // 1, stdout
inline std::string lost_display(const std::string& display) {   // 3
    return "koch: lost the connection to the display " + display + "\n";
}

// A window text and the row it starts at; every text starts at x 10.
struct window_text {
    int y;
    const char* text;
};
inline constexpr int text_x = 10;
// The rows of a text's band: its 8 rows of glyphs and a margin above and below.
inline constexpr int text_margin = 4;
inline constexpr int text_rows = 8 + 2 * text_margin;

inline constexpr window_text base_prompt = {
    10, "pokazjite otrezok iz kotorogo budet postroen fractal i nazmite enter"};
inline constexpr window_text generator_prompts[] = {
    {10, "teper na primere etogo otrezka, pokazite cto narrisovat vmesto"},
    {30, "narisovannii vami otrzoka i nazmite pravoi knopkoi mishi"}};
inline constexpr window_text closing_text = {10, "eto vse, press any key"};

} // namespace expected
