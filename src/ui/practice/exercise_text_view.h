#pragma once
// The exercise text of the practice page: word-wrapped on a canvas, one text
// item per character in the colour of its state (typed right, typed wrong,
// cursor, pending), with its scroll bar beside it.
//
// The view reads the Exercise it is given (text, typed characters, cursor) at
// each redraw and knows nothing of the application: its owner hands it the
// colours, the font size, whether spaces show, and where to read the font
// family. After a key, the owner tells it from which character the look
// changed; the redraw then runs once at the end of the event-loop turn and
// touches only the lines between that character and the cursor.

#include "core/practice/text_layout.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

class QRect;
class QScrollBar;

namespace clavora {

class Canvas;
class Exercise;

// The colours of the exercise text.
struct ExerciseColours {
    QColor bg, text, cursor, correct, wrong, pending;

    // The colour named "bg", "text", "cursor", "correct", "wrong" or "pending";
    // invalid for another name.
    QColor named(const QString& name) const;
};

class ExerciseTextView : public QFrame {
    Q_OBJECT
public:
    // The font family of the text, asked at each redraw (the learner may change it meanwhile).
    using FamilyOf = std::function<QString()>;
    // The top of the first line and its left margin, in canvas coordinates.
    static constexpr int TOP = 16;
    static constexpr int LEFT = TextLayout::MARGIN;

    // `exercise` is read at each redraw and outlives the view. `trough` and
    // `handle` colour the scroll bar ("#rrggbb").
    ExerciseTextView(QWidget* parent, const Exercise& exercise, FamilyOf family, const QString& trough,
                     const QString& handle);
    ~ExerciseTextView() override;

    // ---- what is drawn (each takes effect with a full redraw, at the next one) ----
    void set_look(const ExerciseColours& colours, int font_size, bool show_spaces);
    void set_colours(const ExerciseColours& colours);
    void set_font_size(int size);
    void set_show_spaces(bool visible);
    const ExerciseColours& colours() const { return colours_; }
    int font_size() const { return font_size_; }
    bool show_spaces() const { return show_spaces_; }

    // The exercise has a new text: its layout and widths are measured afresh.
    void text_changed();
    // The characters from `index` on may have changed state (a key, an
    // erasure): redrawn at the end of this event-loop turn, with the keys
    // delivered in the same turn.
    void changed_from(std::size_t index);
    // Immediate redraw: what changed only, or everything.
    void redraw();
    void redraw_all();

    // ---- read access ----
    Canvas* canvas() const { return canvas_; }
    QScrollBar* scroll_bar() const { return scroll_; }
    // Canvas item of character `index` of the text, 0 when it is not drawn
    // (only the lines near the view are drawn).
    int text_item_at(std::size_t index) const;
    // Top of the line holding the cursor character (TOP when there is no cursor).
    int cursor_line_top() const { return cursor_top_; }
    int line_count() const { return int(layout_.line_count()); }
    int line_height() const { return line_height_; }

    // ---- what assistive technologies read (ui/access/exercise_text_accessible.h) ----
    const Exercise& exercise() const { return exercise_; }
    // The text as UTF-16, made once per text when first asked.
    const QString& text_utf16() const;
    // The UTF-16 offset of code point `index` of the text; walks from the last
    // offset asked, so following the cursor costs what it moved.
    int utf16_offset(std::size_t index) const;
    // The code point at UTF-16 offset `offset` (the same walk).
    std::size_t code_point_at(int offset) const;
    // The box of character `index` in the view's coordinates; empty when the
    // character is not drawn.
    QRect character_rect(std::size_t index) const;

signals:
    // A left click on the text.
    void clicked();
    // A redraw ended (the cursor may have moved).
    void redrawn();

private:
    struct FontPair {
        QFont normal;
        QFont bold;
    };
    struct CharLook {
        QString glyph;
        QColor fill;
        bool bold = false;
        int advance = 0;
    };
    // What is on the canvas of one line.
    struct LineItems {
        bool drawn = false;
        std::size_t begin = 0, end = 0;  // the characters it was drawn with
        std::vector<int> ids;            // one text item per character
    };

    void render_();
    void schedule_render_();
    void ensure_fonts_(const QString& family, int size);
    int char_width_(char32_t ch, bool bold);
    CharLook char_look_(std::size_t i, std::size_t cursor);
    void draw_line_(int line, std::size_t cursor);
    void update_line_(int line, std::size_t cursor);
    void erase_line_(int line);
    void draw_visible_lines_(bool all_dirty, std::size_t cursor, bool missing_only = false);
    void keep_cursor_in_view_(int content_height);
    void fit_whole_lines_();
    void on_view_changed_();
    // Tells assistive technologies that the caret moved to `cursor`.
    void announce_caret_(std::size_t cursor);

    const Exercise& exercise_;
    FamilyOf family_;
    Canvas* canvas_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    ExerciseColours colours_;
    int font_size_ = 14;
    bool show_spaces_ = false;
    bool syncing_scroll_ = false;
    bool render_pending_ = false;  // a redraw is due at the end of this event-loop turn

    // Drawing caches
    QHash<QString, FontPair> font_cache_;  // "family|size"
    QString font_key_;                     // the pair in use
    const FontPair* fonts_ = nullptr;
    bool fixed_width_ = false;                           // fonts unusable: size x 0.62
    std::unordered_map<char32_t, int> char_w_cache_[2];  // normal, bold widths of the pair in use
    TextLayout layout_;                                  // where each character goes
    int line_height_ = 26;
    int cursor_top_ = TOP;

    std::vector<LineItems> line_items_;         // by line; empty when not drawn
    int drawn_lo_ = 0, drawn_hi_ = 0;           // drawn lines [lo, hi)
    std::size_t dirty_from_ = std::size_t(-1);  // first character changed since the last draw
    std::size_t drawn_cursor_ = 0;
    bool full_redraw_ = true;
    bool in_render_ = false;

    // For assistive technologies (see text_utf16 and utf16_offset).
    mutable QString text_utf16_;
    mutable bool text_utf16_made_ = false;
    mutable std::size_t offset_cp_ = 0;  // a code point index and its UTF-16 offset
    mutable int offset_u16_ = 0;
    std::size_t announced_cursor_ = std::size_t(-1);  // the caret last told to them
};

}  // namespace clavora
