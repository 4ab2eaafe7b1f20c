// The font's glyphs on their own, as the text raster reads them.
#include "font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// Every printable character has a glyph of its own; a misread font sheet shows up here.
TEST(font, printable_characters_have_distinct_glyphs) {
    std::set<std::string> seen;
    for (int c = 33; c < 127; ++c) {
        std::string rows;
        for (int r = 0; r < font::glyph_size; ++r)
            rows += static_cast<char>(font::glyph_row(static_cast<char>(c), r));
        EXPECT_NE(rows, std::string(font::glyph_size, '\0')) << char(c);
        EXPECT_TRUE(seen.insert(rows).second) << char(c);
    }
    for (int r = 0; r < font::glyph_size; ++r) {
        EXPECT_EQ(font::glyph_row(' ', r), 0);
        EXPECT_EQ(font::glyph_row('\n', r), 0);
    }
    // Rows outside the 8 of a glyph are empty.
    for (int r : {-1, font::glyph_size})
        EXPECT_EQ(font::glyph_row('M', r), 0) << "row " << r;
}

// A few rows as the sheet draws them, from each position of a block: a sheet read at the
// wrong offset still gives distinct glyphs, but not these.
TEST(font, glyph_rows_come_from_their_place_in_the_sheet) {
    struct row_case {
        char c;
        int row;
        std::uint8_t bits;
    };
    const row_case cases[] = {
        {'0', 2, 0xCE}, {'y', 7, 0x7C}, {'~', 0, 0x76}, {'/', 0, 0x03}, {'7', 0, 0xFE}};
    for (const row_case& rc : cases)
        EXPECT_EQ(font::glyph_row(rc.c, rc.row), rc.bits) << rc.c << " row " << rc.row;
}

} // namespace
