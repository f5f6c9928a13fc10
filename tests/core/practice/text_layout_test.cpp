// Line breaks of the exercise text as rows of (text, width, cursor -> line
// starts), with every character 10 px wide (13 px in bold) so that the rows
// can be worked out by hand: a line of width W holds (W - 28) / 10 characters.

#include "core/practice/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clavora {
namespace {

int ten_wide(char32_t, bool bold)
{
    return bold ? 13 : 10;
}

struct Row {
    const char* name;
    std::u32string text;
    int width;
    std::size_t cursor;
    std::vector<std::size_t> starts;
};

TEST(TextLayout, BreaksAsTheTable)
{
    constexpr std::size_t NONE = TextLayout::NONE;
    // 128 px: 10 characters fit between the margins.
    const Row rows[] = {
        {"empty text", U"", 128, NONE, {0}},
        {"fits on one line", U"abc def", 128, NONE, {0}},
        {"exactly ten", U"abcd efghi", 128, NONE, {0}},
        {"word moves down", U"abcd efghij", 128, NONE, {0, 5}},
        {"space at the break stays on the line", U"abcdefghi jk", 128, NONE, {0, 10}},
        {"two spaces at the break", U"abcdefghi  jk", 128, NONE, {0, 11}},
        {"word longer than a line starts its own", U"ab abcdefghijklmn cd", 128, NONE, {0, 3, 18}},
        {"word longer than a line first", U"abcdefghijklmn cd", 128, NONE, {0, 15}},
        {"emoji is one character", U"😀😀😀😀 😀😀😀😀😀😀", 128, NONE, {0, 5}},
        {"no-break space is no break", U"abcdefgh\u00a0ij", 128, NONE, {0}},
        {"a space is", U"abcdefgh ij", 128, NONE, {0, 9}},
        {"tab is no break either", U"ab cdefgh\tij", 128, NONE, {0, 3}},
        // The bold cursor (3 px wider) pushes "efghi" out of a full line...
        {"bold cursor re-breaks its line", U"abcd efghi", 128, 1, {0, 5}},
        // ... but not when the cursor is on the next line, nor past the end.
        {"cursor on a later line", U"abcd efghi jk", 128, 11, {0, 11}},
        {"finished text has the plain breaks", U"abcd efghi", 128, 10, {0}},
        // Re-breaking goes on to the end while the breaks differ...
        {"breaks differ to the end", U"abcd efghi abcd efghi", 128, 1, {0, 5, 16}},
        // ... and stops where they meet the plain ones ({0, 11, 14, 24}) again.
        {"breaks meet again", U"abcd efghi jk lmnopqrst uv", 128, 1, {0, 5, 14, 24}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TextLayout layout;
        layout.set_text(r.text, ten_wide);
        layout.set_width(r.width);
        layout.set_cursor(r.cursor);
        EXPECT_EQ(layout.line_starts(), r.starts);
        // Every character is on the line whose range holds it.
        for (std::size_t i = 0; i < r.text.size(); ++i) {
            const auto line = std::size_t(layout.line_of(i));
            EXPECT_LE(layout.line_starts()[line], i);
            EXPECT_LT(i, layout.line_end(line));
        }
    }
}

TEST(TextLayout, NewWidthAndNewTextStartAfresh)
{
    TextLayout layout;
    EXPECT_FALSE(layout.has_text());
    layout.set_text(U"abcd efghi abcd", ten_wide);
    EXPECT_TRUE(layout.has_text());
    EXPECT_EQ(layout.width(), -1);
    layout.set_width(128);
    EXPECT_EQ(layout.line_starts(), (std::vector<std::size_t>{0, 11}));
    layout.set_cursor(1);
    EXPECT_EQ(layout.line_starts(), (std::vector<std::size_t>{0, 5}));
    // A wider view: one line, and the cursor is forgotten until set again.
    layout.set_width(400);
    EXPECT_EQ(layout.cursor(), TextLayout::NONE);
    EXPECT_EQ(layout.line_starts(), (std::vector<std::size_t>{0}));
    layout.clear();
    EXPECT_FALSE(layout.has_text());
    EXPECT_EQ(layout.line_count(), 1u);
}

}  // namespace
}  // namespace clavora
