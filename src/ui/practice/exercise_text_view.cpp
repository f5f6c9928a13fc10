// Drawing the exercise text: word-wrapped, one canvas text item per character

#include "ui/widgets/label_style.h"
// in the colour of its state.
//
// Where the characters go is TextLayout's business; this file turns its lines
// into canvas items.
//
// Speed: the character widths are measured once per text and font; the line
// breaks once per width. A key changes the look of at most
// the lines between the first character it changed and the cursor, so a redraw
// touches only those lines: on a line that keeps its characters only the items
// whose look changed are altered (and repainted), a line whose characters
// changed is re-created. Only the lines near the view are on the canvas at all:
// the cost of a key does not grow with the length of the text.

#include "ui/practice/exercise_text_view.h"

#include "core/practice/exercise.h"
#include "ui/widgets/canvas.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace clavora {
namespace {

constexpr std::size_t NONE = std::size_t(-1);

const QString& text_glyph(char32_t ch)
{
    static thread_local QString s;
    s = QString::fromUcs4(&ch, 1);
    return s;
}

}  // namespace

QColor ExerciseColours::named(const QString& name) const
{
    const std::pair<const char*, const QColor*> colours[] = {{"bg", &bg},           {"text", &text},
                                                             {"cursor", &cursor},   {"correct", &correct},
                                                             {"wrong", &wrong},     {"pending", &pending}};
    for (const auto& [key, colour] : colours)
        if (name == QLatin1String(key))
            return *colour;
    return {};
}

ExerciseTextView::ExerciseTextView(QWidget* parent, const Exercise& exercise, FamilyOf family,
                                   const QString& trough, const QString& handle)
    : QFrame(parent), exercise_(exercise), family_(std::move(family))
{
    setObjectName(QStringLiteral("plain"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    canvas_ = new Canvas(this);
    canvas_->setFocusPolicy(Qt::NoFocus);
    canvas_->setMinimumSize(200, 80);
    // The learner always sees whole lines: the wheel moves one line at a time
    // and a line the view cuts is not painted (fit_whole_lines_).
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: 20px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }")
            .arg(trough, handle));
    scroll_->setRange(0, 0);
    h->addWidget(canvas_, 1);
    h->addWidget(scroll_);

    connect(canvas_, &Canvas::clicked, this, [this](QPointF, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            emit clicked();
    });
    connect(canvas_, &Canvas::resized, this, [this](QSize) { render_(); });
    connect(canvas_, &Canvas::wheel_turned, this, [this](QPoint delta) {
        // One unit per notch of 120; smaller turns do not scroll.
        const int units = -delta.y() / 120;
        if (units != 0)
            canvas_->yview_scroll(units);
    });
    connect(canvas_, &Canvas::yview_changed, this, [this](double first, double last) {
        syncing_scroll_ = true;
        const int page = std::max(1, int((last - first) * 10000));
        scroll_->setPageStep(page);
        scroll_->setRange(0, std::max(0, 10000 - page));
        scroll_->setValue(int(first * 10000));
        syncing_scroll_ = false;
        on_view_changed_();
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_scroll_)
            canvas_->yview_moveto(value / 10000.0);
    });
}

ExerciseTextView::~ExerciseTextView() = default;

void ExerciseTextView::set_look(const ExerciseColours& colours, int font_size, bool show_spaces)
{
    set_colours(colours);
    set_font_size(font_size);
    set_show_spaces(show_spaces);
}

void ExerciseTextView::set_colours(const ExerciseColours& colours)
{
    colours_ = colours;
    canvas_->set_background(colours_.bg);
    setStyleSheet(frame_style(colours_.bg.name()));
    full_redraw_ = true;
}

void ExerciseTextView::set_font_size(int size)
{
    font_size_ = size;
    full_redraw_ = true;
}

void ExerciseTextView::set_show_spaces(bool visible)
{
    show_spaces_ = visible;
    full_redraw_ = true;
}

void ExerciseTextView::text_changed()
{
    text_utf16_made_ = false;
    text_utf16_.clear();
    offset_cp_ = 0;
    offset_u16_ = 0;
    announced_cursor_ = NONE;
    layout_.clear();
    char_w_cache_[0].clear();
    char_w_cache_[1].clear();
    full_redraw_ = true;
}

void ExerciseTextView::changed_from(std::size_t index)
{
    dirty_from_ = std::min(dirty_from_, index);
    schedule_render_();
}

void ExerciseTextView::redraw()
{
    render_();
}

void ExerciseTextView::redraw_all()
{
    full_redraw_ = true;
    render_();
}

// ---------------------------------------------------------------------------
// Scheduling
//
// A key's redraw runs at the end of the event-loop turn that delivered the key,
// before the window is painted: the key reaches the screen in the very next
// paint, together with its flash, the metrics and the next-key outline. Keys
// delivered in the same turn (a burst the window system hands over at once)
// share that one redraw.

void ExerciseTextView::schedule_render_()
{
    if (render_pending_)
        return;
    render_pending_ = true;
    // A queued call runs with this turn's posted events, ahead of the window's
    // paint request, which the toolkit posts at a lower priority.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (render_pending_)  // not yet covered by an immediate redraw
                render_();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Fonts and widths

void ExerciseTextView::ensure_fonts_(const QString& family, int size)
{
    const QString key = family + u'|' + QString::number(size);
    if (key == font_key_ && fonts_)
        return;
    auto found = font_cache_.find(key);
    if (found == font_cache_.end()) {
        FontPair pair;
        pair.normal = QFont(family);
        pair.normal.setPointSize(std::max(1, size));
        pair.bold = pair.normal;
        pair.bold.setBold(true);
        found = font_cache_.insert(key, pair);
    }
    fonts_ = &found.value();
    font_key_ = key;
    // Widths belong to the pair in use; everything measured with another goes.
    fixed_width_ = QFontMetrics(fonts_->normal).height() <= 0;
    char_w_cache_[0].clear();
    char_w_cache_[1].clear();
    layout_.clear();
    full_redraw_ = true;
}

int ExerciseTextView::char_width_(char32_t ch, bool bold)
{
    auto& cache = char_w_cache_[bold ? 1 : 0];
    const auto found = cache.find(ch);
    if (found != cache.end())
        return found->second;
    int w = 0;
    if (fixed_width_) {
        w = int(font_size_ * 0.62);
    } else {
        const QFontMetrics fm(bold ? fonts_->bold : fonts_->normal);
        w = fm.horizontalAdvance(QString::fromUcs4(&ch, 1));
    }
    w = std::max(w, 1);
    cache.emplace(ch, w);
    return w;
}

// ---------------------------------------------------------------------------
// Items

void ExerciseTextView::erase_line_(int line)
{
    LineItems& li = line_items_[std::size_t(line)];
    for (int id : li.ids)
        canvas_->delete_item(id);
    li.ids.clear();
    li.drawn = false;
}

ExerciseTextView::CharLook ExerciseTextView::char_look_(std::size_t i, std::size_t cursor)
{
    static const QString dot = QStringLiteral("·");
    static const QString blank = QStringLiteral(" ");
    static const QString under = QStringLiteral("_");
    const std::u32string& text = exercise_.text();
    const std::u32string& typed = exercise_.typed();
    const char32_t ch = text[i];
    const bool space = ch == U' ';
    const bool spaces = show_spaces_;
    if (i == cursor) {
        // Blocked on a wrong key, the awaited character shows the error.
        const QColor& fill = exercise_.blocked_on_error() ? colours_.wrong : colours_.cursor;
        return {space ? (spaces ? dot : under) : text_glyph(ch), fill, true, char_width_(ch, true)};
    }
    const QColor& fill = i < cursor && i < typed.size() ? (typed[i] == ch ? colours_.correct : colours_.wrong)
                                                        : colours_.pending;
    return {space ? (spaces ? dot : blank) : text_glyph(ch), fill, false, layout_.normal_width(i)};
}

void ExerciseTextView::draw_line_(int line, std::size_t cursor)
{
    const std::size_t begin = layout_.line_starts()[std::size_t(line)];
    const std::size_t end = layout_.line_end(std::size_t(line));

    LineItems& li = line_items_[std::size_t(line)];
    if (li.drawn)
        erase_line_(line);
    li.drawn = true;
    li.begin = begin;
    li.end = end;
    li.ids.reserve(end - begin);

    TextOptions normal;
    normal.font = fonts_->normal;
    normal.anchor = Anchor::NW;
    TextOptions bold;
    bold.fill = colours_.cursor;
    bold.font = fonts_->bold;
    bold.anchor = Anchor::NW;

    const qreal y = TOP + qreal(line) * line_height_;
    int x = LEFT;
    for (std::size_t i = begin; i < end; ++i) {
        const CharLook look = char_look_(i, cursor);
        TextOptions& o = look.bold ? bold : normal;
        o.fill = look.fill;
        li.ids.push_back(canvas_->create_text(x, y, look.glyph, o));
        x += look.advance;
    }
}

// A line whose characters stay on it: only the items whose look changed are
// touched, so the canvas repaints just those characters.
void ExerciseTextView::update_line_(int line, std::size_t cursor)
{
    const LineItems& li = line_items_[std::size_t(line)];
    const qreal y = TOP + qreal(line) * line_height_;
    int x = LEFT;
    for (std::size_t i = li.begin; i < li.end; ++i) {
        const CharLook look = char_look_(i, cursor);
        const int id = li.ids[i - li.begin];
        const CanvasItem* it = canvas_->item(id);
        const bool moved = it->coords.value(0) != QPointF(x, y);
        const bool glyph = it->text != look.glyph;
        const bool fill = it->fill != look.fill;
        const bool weight = it->font.bold() != look.bold;
        if (moved)
            canvas_->set_coords(id, {QPointF(x, y)});
        if (glyph)
            canvas_->set_text(id, look.glyph);
        if (fill)
            canvas_->set_fill(id, look.fill);
        if (weight)
            canvas_->set_font(id, look.bold ? fonts_->bold : fonts_->normal);
        x += look.advance;
    }
}

int ExerciseTextView::text_item_at(std::size_t index) const
{
    if (index >= exercise_.length() || line_items_.empty())
        return 0;
    const int line = layout_.line_of(index);
    if (line < 0 || std::size_t(line) >= line_items_.size())
        return 0;
    const LineItems& li = line_items_[std::size_t(line)];
    if (!li.drawn || index < li.begin || index >= li.end)
        return 0;
    return li.ids[index - li.begin];
}

// Draws the lines within a screen of the view, re-creates the lines whose look
// changed since they were drawn, and removes the lines far from the view.
void ExerciseTextView::draw_visible_lines_(bool all_dirty, std::size_t cursor, bool missing_only)
{
    const int n_lines = int(layout_.line_count());
    const std::size_t length = exercise_.length();

    if (int(line_items_.size()) > n_lines) {
        for (int l = n_lines; l < int(line_items_.size()); ++l)
            if (line_items_[std::size_t(l)].drawn)
                erase_line_(l);
        line_items_.resize(std::size_t(n_lines));
    }
    line_items_.resize(std::size_t(n_lines));

    // Lines whose characters changed state: from the first changed character
    // (or the old cursor) to the new cursor.
    int dirty_lo = n_lines, dirty_hi = -1;
    if (length > 0) {
        const std::size_t lo = std::min({dirty_from_, drawn_cursor_, cursor});
        const std::size_t hi = std::max(drawn_cursor_ == NONE ? 0 : drawn_cursor_, cursor);
        if (lo != NONE) {
            dirty_lo = layout_.line_of(std::min(lo, length - 1));
            dirty_hi = layout_.line_of(std::min(hi, length - 1));
        }
    }

    const double view_top = canvas_->origin().y();
    const int h = std::max(canvas_->height(), 1);
    const int margin = std::max(h, 400);
    const int lo = std::clamp(int(std::floor((view_top - margin - TOP) / line_height_)), 0, n_lines);
    const int hi = std::clamp(int(std::ceil((view_top + h + margin - TOP) / line_height_)) + 1, 0, n_lines);

    for (int l = drawn_lo_; l < drawn_hi_ && l < n_lines; ++l)
        if ((l < lo || l >= hi) && line_items_[std::size_t(l)].drawn)
            erase_line_(l);

    for (int l = lo; l < hi; ++l) {
        const LineItems& li = line_items_[std::size_t(l)];
        const std::size_t begin = layout_.line_starts()[std::size_t(l)];
        const std::size_t end = layout_.line_end(std::size_t(l));
        if (!li.drawn || (!missing_only && (all_dirty || li.begin != begin || li.end != end)))
            draw_line_(l, cursor);
        else if (!missing_only && l >= dirty_lo && l <= dirty_hi)
            update_line_(l, cursor);
    }
    drawn_lo_ = lo;
    drawn_hi_ = hi;
}

void ExerciseTextView::on_view_changed_()
{
    if (in_render_ || !layout_.has_text() || layout_.width() < 0)
        return;
    // Scrolled by the learner: bring in the lines that came into view. With
    // keys waiting for their redraw, that redraw does it all.
    if (render_pending_) {
        render_();
        return;
    }
    draw_visible_lines_(false, drawn_cursor_, true);
    fit_whole_lines_();
}

// ---------------------------------------------------------------------------
// The redraw

void ExerciseTextView::render_()
{
    render_pending_ = false;  // drawing now covers a scheduled redraw
    in_render_ = true;

    const int width = canvas_->width() > 0 ? canvas_->width() : 800;
    ensure_fonts_(family_(), font_size_);
    line_height_ = int(font_size_ * 1.9);

    if (!layout_.has_text())
        layout_.set_text(exercise_.text(), [this](char32_t ch, bool bold) { return char_width_(ch, bold); });
    if (layout_.width() != width) {
        layout_.set_width(width);
        full_redraw_ = true;
    }
    const std::u32string& text = exercise_.text();
    const std::size_t cursor = exercise_.current_pos();
    const bool has_cursor = cursor < text.size();
    if (layout_.cursor() != cursor)
        layout_.set_cursor(cursor);

    if (full_redraw_) {
        canvas_->delete_all();
        line_items_.clear();
        drawn_lo_ = drawn_hi_ = 0;
    }

    const int n_lines = int(layout_.line_count());
    cursor_top_ = has_cursor ? TOP + layout_.line_of(cursor) * line_height_ : TOP;
    const int last_top = TOP + (n_lines - 1) * line_height_;
    const int content_height = last_top + line_height_ + 20;
    canvas_->set_scrollregion(QRectF(0, 0, width, content_height));
    keep_cursor_in_view_(content_height);

    draw_visible_lines_(full_redraw_, has_cursor ? cursor : text.size());
    full_redraw_ = false;
    dirty_from_ = NONE;
    drawn_cursor_ = has_cursor ? cursor : text.size();
    in_render_ = false;

    fit_whole_lines_();
    announce_caret_(cursor);
    emit redrawn();
}

void ExerciseTextView::announce_caret_(std::size_t cursor)
{
    // Screen readers follow the next character; nothing is done without one.
    if (cursor == announced_cursor_ || !QAccessible::isActive())
        return;
    announced_cursor_ = cursor;
    QAccessibleTextCursorEvent moved(this, utf16_offset(cursor));
    QAccessible::updateAccessibility(&moved);
}

const QString& ExerciseTextView::text_utf16() const
{
    if (!text_utf16_made_) {
        const std::u32string& text = exercise_.text();
        text_utf16_ = QString::fromUcs4(text.data(), qsizetype(text.size()));
        text_utf16_made_ = true;
    }
    return text_utf16_;
}

int ExerciseTextView::utf16_offset(std::size_t index) const
{
    const std::u32string& text = exercise_.text();
    index = std::min(index, text.size());
    if (offset_cp_ > text.size()) {
        offset_cp_ = 0;
        offset_u16_ = 0;
    }
    for (; offset_cp_ < index; ++offset_cp_)
        offset_u16_ += text[offset_cp_] > 0xffff ? 2 : 1;
    for (; offset_cp_ > index; --offset_cp_)
        offset_u16_ -= text[offset_cp_ - 1] > 0xffff ? 2 : 1;
    return offset_u16_;
}

std::size_t ExerciseTextView::code_point_at(int offset) const
{
    const std::u32string& text = exercise_.text();
    utf16_offset(offset_cp_);  // brings the pair inside the text
    while (offset_cp_ < text.size() && offset_u16_ < offset)
        utf16_offset(offset_cp_ + 1);
    while (offset_cp_ > 0 && offset_u16_ > offset)
        utf16_offset(offset_cp_ - 1);
    return offset_cp_;
}

QRect ExerciseTextView::character_rect(std::size_t index) const
{
    const int item = text_item_at(index);
    if (!item)
        return {};
    const QRectF box = canvas_->bbox(item);
    const QPointF top_left = canvas_->to_widget(box.topLeft());
    const QPointF bottom_right = canvas_->to_widget(box.bottomRight());
    return QRectF(top_left, bottom_right).toRect().translated(canvas_->pos());
}

void ExerciseTextView::keep_cursor_in_view_(int content_height)
{
    const double ch = double(content_height);
    const double h = double(canvas_->height());
    const auto [top, bottom] = canvas_->yview();
    const double new_top = std::max(0.0, (cursor_top_ - 2.0 * line_height_) / ch);
    const double new_bottom = std::min(1.0, (cursor_top_ + 3.0 * line_height_) / ch);
    if (new_top < top)
        canvas_->yview_moveto(new_top);
    else if (new_bottom > bottom)
        canvas_->yview_moveto(std::max(0.0, (cursor_top_ + line_height_) / ch - h / ch));
}

// The text area keeps room for four whole lines (or all of a shorter text),
// and a line the view cuts at its top or bottom edge is not painted: the
// learner never reads half a line.
void ExerciseTextView::fit_whole_lines_()
{
    const int n_lines = std::max(1, int(layout_.line_count()));
    const int room = TOP + std::min(4, n_lines) * line_height_ + 4;
    if (canvas_->minimumHeight() != room)
        canvas_->setMinimumHeight(room);
    // The text asks for its lines only: the keyboard's natural size comes
    // first, and the text area takes whatever is left.
    canvas_->set_size_hint(QSize(400, room));
    canvas_->set_scroll_unit(line_height_);

    const double view_top = canvas_->origin().y();
    const double view_bottom = view_top + canvas_->height();
    // First line starting at or below the view's top, and the lines ending
    // above its bottom.
    const int first = std::max(0, int(std::ceil((view_top - TOP) / line_height_)));
    const int whole = std::max(0, int(std::floor((view_bottom - TOP) / line_height_)));
    const double top = first > 0 && TOP + first * line_height_ > view_top ? TOP + first * line_height_ : view_top;
    const double bottom = whole < n_lines ? TOP + whole * line_height_ : view_bottom;
    canvas_->set_clip(QRectF(0, top, std::max(1, canvas_->width()), std::max(0.0, bottom - top)));
}

}  // namespace clavora
