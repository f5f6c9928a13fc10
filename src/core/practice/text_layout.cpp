/*
 * Breaks a text into lines word by word and adjusts the breaks around a bold cursor character.
 * set_text measures, set_width makes the plain breaks from those widths, and set_cursor patches
 * them, so they are called in that order; each of the first two drops the cursor. The line queries
 * read through lines_, which points to either the plain or the patched breaks.
 */
#include "core/practice/text_layout.h"

#include <algorithm>

namespace clavora {

void TextLayout::set_text(std::u32string text, CharWidth char_width)
{
    text_ = std::move(text);
    char_width_ = std::move(char_width);
    tokens_.clear();
    widths_.assign(text_.size(), 0);
    std::size_t i = 0;
    while (i < text_.size()) {
        Token t;
        t.start = i;
        if (text_[i] == U' ') {
            t.is_space = true;
            t.length = 1;
            widths_[i] = char_width_(text_[i], false);
            t.width = widths_[i];
            ++i;
        } else {
            while (i < text_.size() && text_[i] != U' ') {
                widths_[i] = char_width_(text_[i], false);
                t.width += widths_[i];
                ++i;
            }
            t.length = i - t.start;
        }
        tokens_.push_back(t);
    }
    measured_ = true;
    width_ = -1;
    cursor_ = NONE;
    // One line starting at 0 is kept even for an empty text or before a width is set, since
    // line_of and set_cursor rely on a first start of 0.
    base_lines_.assign(1, 0);
    base_line_tok_.assign(1, 0);
    lines_ = &base_lines_;
}

void TextLayout::clear()
{
    text_.clear();
    tokens_.clear();
    widths_.clear();
    measured_ = false;
    width_ = -1;
    cursor_ = NONE;
    base_lines_.assign(1, 0);
    base_line_tok_.assign(1, 0);
    lines_ = &base_lines_;
}

bool TextLayout::wraps_(const Token& token, int x) const
{
    // With a width of 100 the limit is 86: at x = 60 a word of 30 wraps, at x = 56 it just fits.
    // The last test keeps an overlong word at the start of a line from leaving an empty line
    // behind.
    return !token.is_space && x + token.width > width_ - MARGIN && x > MARGIN;
}

void TextLayout::set_width(int width)
{
    width_ = width;
    base_lines_.assign(1, 0);
    base_line_tok_.assign(1, 0);
    int x = MARGIN;
    for (std::size_t t = 0; t < tokens_.size(); ++t) {
        const Token& tok = tokens_[t];
        if (wraps_(tok, x)) {
            base_lines_.push_back(tok.start);
            // Kept in step with base_lines_, so that set_cursor can start at a line without
            // walking the tokens before it.
            base_line_tok_.push_back(t);
            x = MARGIN;
        }
        x += tok.width;
    }
    cursor_ = NONE;
    lines_ = &base_lines_;
}

void TextLayout::set_cursor(std::size_t cursor)
{
    cursor_ = cursor;
    lines_ = &base_lines_;
    if (cursor >= text_.size() || width_ < 0)
        return;
    const int delta = char_width_(text_[cursor], true) - widths_[cursor];
    if (delta == 0)
        return;

    const auto line_it = std::upper_bound(base_lines_.begin(), base_lines_.end(), cursor) - 1;
    const std::size_t line = std::size_t(line_it - base_lines_.begin());
    std::vector<std::size_t> region;        // line starts after `line`, up to the meeting point
    std::size_t meet = base_lines_.size();  // index in base_lines_ where the breaks meet again
    int x = MARGIN;
    bool past_cursor = false;
    for (std::size_t t = base_line_tok_[line]; t < tokens_.size(); ++t) {
        const Token& tok = tokens_[t];
        if (wraps_(tok, x)) {
            if (past_cursor) {
                const auto b = std::lower_bound(base_lines_.begin(), base_lines_.end(), tok.start);
                // From a shared start, past the cursor, both layouts go on with the same widths,
                // so the remaining plain breaks hold.
                if (b != base_lines_.end() && *b == tok.start) {
                    meet = std::size_t(b - base_lines_.begin());
                    break;
                }
            }
            region.push_back(tok.start);
            x = MARGIN;
        }
        x += tok.width;
        // The difference is added once the word is placed, so it can move the breaks after the
        // cursor's word but not the one before it.
        if (cursor >= tok.start && cursor < tok.start + tok.length) {
            x += delta;
            past_cursor = true;
        }
    }
    // Same breaks as the plain layout: nothing to patch.
    if (meet == line + 1 + region.size()
        && std::equal(region.begin(), region.end(), base_lines_.begin() + std::ptrdiff_t(line) + 1))
        return;
    // With plain starts 0, 10, 20, 30, a new break at 8 and a meeting at 20, the result is 0, 8,
    // 20, 30. If the breaks never meet, `meet` is the end and no plain start is appended.
    patched_lines_.assign(base_lines_.begin(), base_lines_.begin() + std::ptrdiff_t(line) + 1);
    patched_lines_.insert(patched_lines_.end(), region.begin(), region.end());
    patched_lines_.insert(patched_lines_.end(), base_lines_.begin() + std::ptrdiff_t(meet), base_lines_.end());
    lines_ = &patched_lines_;
}

std::size_t TextLayout::line_end(std::size_t line) const
{
    return line + 1 < lines_->size() ? (*lines_)[line + 1] : text_.size();
}

int TextLayout::line_of(std::size_t index) const
{
    // An index at or past the end of the text gives the last line.
    return int(std::upper_bound(lines_->begin(), lines_->end(), index) - lines_->begin()) - 1;
}

}  // namespace clavora
