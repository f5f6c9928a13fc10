#pragma once
// Where the characters of the exercise text go: the text flows as one
// paragraph of words and single spaces, broken into lines at a width in
// pixels. Every single space is a token of its own and never starts a line;
// every run of other characters (tabs and no-break spaces included) is a word,
// which moves to a new line when it would pass the right margin, unless it is
// the first on its line (then it runs past the margin). The cursor character
// is drawn bold: the rest of its line moves by the difference, and the breaks
// after it are worked out again until they meet the plain ones.
//
// No widget here: the widths come from a function, and the page turns the
// lines into canvas items. Building costs one pass over the text; a new width
// one pass over the words; a new cursor only the lines from the cursor's line
// to where the breaks agree again.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace clavora {

class TextLayout {
public:
    // Left and right margin inside the width, in pixels.
    static constexpr int MARGIN = 14;
    static constexpr std::size_t NONE = std::size_t(-1);

    // Width in pixels of a character, normal or bold; at least 1.
    using CharWidth = std::function<int(char32_t ch, bool bold)>;

    // Takes the text and measures every character (normal). Forgets the width
    // and the cursor.
    void set_text(std::u32string text, CharWidth char_width);
    // Forgets everything; has_text() is false until the next set_text.
    void clear();
    bool has_text() const { return measured_; }

    // Breaks the lines at `width` (the cursor is forgotten: plain breaks).
    void set_width(int width);
    int width() const { return width_; }  // -1 before set_width

    // Breaks again around the bold character at `cursor` (NONE or past the
    // end: the plain breaks).
    void set_cursor(std::size_t cursor);
    std::size_t cursor() const { return cursor_; }

    // First character of every line, in order (line 0 starts at 0).
    const std::vector<std::size_t>& line_starts() const { return *lines_; }
    std::size_t line_count() const { return lines_->size(); }
    // One past the last character of `line`.
    std::size_t line_end(std::size_t line) const;
    // Line holding character `index`.
    int line_of(std::size_t index) const;
    // Normal width of character `index`.
    int normal_width(std::size_t index) const { return widths_[index]; }

private:
    struct Token {
        std::size_t start = 0;
        std::size_t length = 0;
        bool is_space = false;
        int width = 0;  // sum of the normal widths of its characters
    };
    bool wraps_(const Token& token, int x) const;

    std::u32string text_;
    CharWidth char_width_;
    bool measured_ = false;
    std::vector<Token> tokens_;
    std::vector<int> widths_;  // normal width of each character
    int width_ = -1;
    std::size_t cursor_ = NONE;
    std::vector<std::size_t> base_lines_{0};  // plain breaks
    std::vector<std::size_t> base_line_tok_{0};
    std::vector<std::size_t> patched_lines_;  // breaks around the cursor, when they differ
    const std::vector<std::size_t>* lines_ = &base_lines_;
};

}  // namespace clavora
