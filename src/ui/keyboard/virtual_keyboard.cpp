/*
 * Draws a keyboard layout as canvas items and keeps them in step with practice. build_ turns the
 * layout's rows into tiles and fills key_labels_, the map from lower-case character to tile index
 * by which highlight, key_items and apply_caps_ find their key; row_starts_ reaches the same tiles
 * by row and position, as highlight_next needs. A rebuild discards the canvas items, so caps lock
 * and the next-key outline have to be put back afterwards, as rebuild_in_place_ does. Resizing and
 * showing end in place_canvas_, which scales and places the canvas without touching the tiles.
 */
#include "ui/keyboard/virtual_keyboard.h"

#include "core/config.h"
#include "core/i18n.h"
#include "core/practice/fingers.h"
#include "core/practice/keyboard_layouts.h"
#include "core/theme/finger_colours.h"
#include "ui/keyboard/key_geometry.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QResizeEvent>

#include <cmath>

namespace clavora {

namespace {

// The resting border of a tile.
const QColor REST_BORDER{0x2a, 0x3a, 0x55};

constexpr qreal LABEL_SIZE = 13;
// The AltGr character sits small in the bottom right corner, as on keycaps.
constexpr qreal ALTGR_SIZE = 8;
constexpr qreal ALTGR_INSET = 4;
// Words shrink down to this size to fit their key.
constexpr qreal MIN_WORD_SIZE = 7;
constexpr qreal WORD_PADDING = 6;
constexpr qreal WORD_LABEL_Y = 0.64; // centre of a word, in key heights
// The numbers of a sequence of keys: a badge in the top left corner.
constexpr qreal STEP_RADIUS = 7;
constexpr qreal STEP_INSET = 1.5;
constexpr qreal STEP_SIZE = 8;
constexpr qreal MARK_W = 14;
constexpr qreal MARK_H = 3;
constexpr qreal MARK_BOTTOM_GAP = 5;
constexpr qreal TILE_MARGIN = VirtualKeyboard::GAP / 2.0;
constexpr qreal HANDS_LINE_WIDTH = 2;
constexpr qreal NEXT_OUTLINE_WIDTH = 2;
// Over the finger tints the next key's outline is drawn wider to stand out.
constexpr qreal NEXT_OUTLINE_WIDTH_ON_TINT = 3;

static_assert(FINGER_COLOURS.size() == FINGER_COUNT, "one tint per finger");

// Picks the keys that toggle capitals when clicked. A Shift labelled "⇧" is not among them.
bool is_caps_label(const QString& label)
{
    return label == QLatin1String("Maj") || label == QStringLiteral("⇪");
}

QString space_bar_label()
{
    return QString::fromUtf8(SPACE_BAR_LABEL.data(), qsizetype(SPACE_BAR_LABEL.size()));
}

// What a key shows for its table label: the words in the interface language,
// everything else as it is.
QString shown_label(const QString& label)
{
    if (label == u"Maj")
        return _("Maj");
    if (label == u"Ctrl")
        return _("Ctrl");
    if (label == u"Alt")
        return _("Alt");
    if (label == u"AltGr")
        return _("AltGr");
    if (label == space_bar_label())
        return QStringLiteral("  ") + _("Espace") + QStringLiteral("  ");
    return label;
}

// Whether the AltGr character goes on the picture. Keycaps print the symbols
// (@, €, {, µ...) but not the letters and arrows that AltGr gives on letter
// keys (æ, ŧ, ←...); every character stays typable and outlined all the same.
bool shows_altgr(const KeyDef& key)
{
    // Counted in code points, not UTF-16 units, so a character that needs a surrogate pair still
    // counts as one.
    const auto base = key.label_text().toUcs4();
    const auto altgr = key.altgr_text().toUcs4();
    if (altgr.size() != 1)
        return false;
    if (base.size() != 1 || !QChar::isLetter(base[0]))
        return true;
    const char32_t c = altgr[0];
    const bool arrow = c >= 0x2190 && c <= 0x21ff;
    // µ is named because Unicode classes it as a letter, so the letter test alone would drop it.
    return c == U'µ' || (!QChar::isLetter(c) && !arrow);
}

// `font`, made smaller until `text` fits in `width` (never below MIN_WORD_SIZE).
QFont fitted_font(const QFont& font, const QString& text, qreal width)
{
    QFont fitted(font);
    qreal size = font.pointSizeF();
    // The text is measured without the blanks that shown_label puts around the space bar's word.
    // From 13 points the loop takes at most 12 half-point steps and stops at 7 even if the text is
    // still too wide.
    while (size > MIN_WORD_SIZE && QFontMetricsF(fitted).horizontalAdvance(text.trimmed()) > width) {
        size -= 0.5;
        fitted.setPointSizeF(size);
    }
    return fitted;
}

// The single code point of `text`, or nothing when it is not one character.
std::optional<char32_t> single_char(const QString& text)
{
    // One code point takes at most two UTF-16 units, so longer text is refused before any
    // conversion. Two ordinary letters pass this test and are refused by the count below.
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    const auto ucs = text.toUcs4();
    if (ucs.size() != 1)
        return std::nullopt;
    return ucs[0];
}

QString from_char(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// bg stays a colour name because highlight looks it up itself, and for "normal" takes the tile's
// own resting colour instead; fg is already a colour.
struct StateLook {
    ColorName bg;
    QColor fg;
};

// (tile background, label colour) of a flash state; nothing for an unknown state.
std::optional<StateLook> state_look(const QString& state, const Palette& colors)
{
    if (state == QLatin1String("press"))
        return StateLook{"accent", colors["on_accent"]};
    if (state == QLatin1String("correct"))
        return StateLook{"success", colors["on_light"]};
    if (state == QLatin1String("wrong"))
        return StateLook{"error", colors["on_accent"]};
    if (state == QLatin1String("normal"))
        return StateLook{"key_normal", colors["text"]};
    return std::nullopt;
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(QWidget* parent, ClavoraApp& app) : QWidget(parent), app_(app)
{
    // Maximum lets the layout shrink the widget but not stretch it past its size hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    canvas_ = new Canvas(this);
    canvas_->set_background(app_.colors()["bg"]);
    connect(canvas_, &Canvas::clicked, this, &VirtualKeyboard::on_click_);
    connect(canvas_, &Canvas::motion, this, &VirtualKeyboard::on_motion_);

    label_font_ = QFont(app_.current_font());
    label_font_.setPointSizeF(LABEL_SIZE);

    // build_ reads both label_font_ and layout_name_, so they are set before it runs.
    layout_name_ = app_.settings().keyboard_layout();
    build_();
}

VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::set_click_callback(std::function<void(QString)> callback)
{
    // An empty callback is allowed: on_click_ tests it before the call.
    on_click_cb_ = std::move(callback);
}

// Clears the canvas and draws the layout's tiles anew, row by row. Tile indexes and canvas item
// ids obtained before the call mean nothing after it, which is why next_tiles_ and step_items_ are
// emptied as well. The new tiles show the table labels, as with caps lock off; caps_lock_ and
// next_char_ are left as they were, and the caller must reset them or show them again.
void VirtualKeyboard::build_()
{
    canvas_->delete_all();
    tiles_.clear();
    row_starts_.clear();
    key_labels_.clear();
    key_labels_upper_.clear();
    next_tiles_.clear();
    step_items_.clear();

    const LayoutEntry& entry = layout_or_default(layout_name_);
    const auto [home1, home2] = home_keys_for(layout_name_);
    const QColor key_normal = app_.colors()["key_normal"];
    const QColor text = app_.colors()["text"];
    const QColor accent2 = app_.colors()["accent2"];
    const QString space_label = space_bar_label();

    ShapeOptions tile_opts;
    tile_opts.fill = key_normal;
    tile_opts.outline = REST_BORDER;
    tile_opts.width = 1;
    tile_opts.tags = {QStringLiteral("vkb_tile")};
    TextOptions label_opts;
    label_opts.fill = text;
    label_opts.font = label_font_;
    label_opts.anchor = Anchor::Center;
    label_opts.tags = {QStringLiteral("vkb_label")};
    ShapeOptions mark_opts;
    mark_opts.fill = accent2;
    mark_opts.outline = QColor();  // none
    mark_opts.tags = {QStringLiteral("vkb_mark")};
    TextOptions altgr_opts;
    // On a tint the small AltGr character takes the label colour, the dim one
    // being too close to the tints.
    altgr_opts.fill = finger_colors_ ? text : app_.colors()["text_dim"];
    altgr_opts.font = label_font_;
    altgr_opts.font.setPointSizeF(ALTGR_SIZE);
    altgr_opts.anchor = Anchor::SE;
    altgr_opts.tags = {QStringLiteral("vkb_altgr")};

    qreal total_w = 0;
    for (int r = 0; r < 5; ++r) {
        // Stored before the row's tiles are added, so it is the index of the row's first tile: if
        // row 0 has 14 keys, row 1 starts at 14.
        row_starts_.push_back(int(tiles_.size()));
        // Half a gap is left above the first row and, through TILE_MARGIN, to the left of the
        // first key, so the outer margin is half the space between two keys.
        const qreal y = r * (KEY_H + GAP) + TILE_MARGIN;
        std::vector<QString> labels;
        for (const KeyDef& key : entry.rows[size_t(r)])
            labels.push_back(key.label_text());
        // The widths need the labels of the whole row at once, because the last key may stretch by
        // what the others leave free.
        const std::vector<qreal> units = key_row_units(labels, r);
        qreal x = 0;
        std::size_t k = 0;
        for (const KeyDef& key : entry.rows[size_t(r)]) {
            Tile tile;
            tile.row = r;
            tile.label = key.label_text();
            // k still names the current key here. It moves on where the width is read below, so
            // the finger has to be looked up first.
            tile.rest = finger_colors_
                            ? app_.colors()[FINGER_COLOURS[std::size_t(finger_of(entry, {r, int(k)}))]]
                            : key_normal;
            const qreal w = tile_width(units[k++]);
            const QRectF rect(x + TILE_MARGIN, y, w, KEY_H);
            x += w + GAP;

            tile.items.rect = rect;
            tile_opts.fill = tile.rest;
            tile.items.tile =
                canvas_->create_rectangle(rect.left(), rect.top(), rect.right(), rect.bottom(), tile_opts);
            // Words sit lower than characters, as on keycaps, leaving the top
            // corner to the number of a key in a sequence.
            const QString shown = shown_label(tile.label);
            TextOptions opts = label_opts;
            qreal label_y = rect.top() + KEY_H * 0.45;
            if (shown != tile.label) {
                opts.font = fitted_font(label_font_, shown, w - WORD_PADDING);
                label_y = rect.top() + KEY_H * WORD_LABEL_Y;
            }
            tile.items.label = canvas_->create_text(rect.center().x(), label_y, shown, opts);
            if (shows_altgr(key))
                tile.items.altgr = canvas_->create_text(rect.right() - ALTGR_INSET, rect.bottom() - ALTGR_INSET + 1,
                                                        key.altgr_text(), altgr_opts);

            const auto ch = single_char(tile.label);
            const char32_t lower = ch ? char32_t(QChar::toLower(*ch)) : 0;
            // lower is 0 for labels that are not a single character, hence the test of ch first.
            if (ch && (lower == home1 || lower == home2)) {
                const qreal bottom = rect.bottom() - MARK_BOTTOM_GAP;
                const qreal cx = rect.center().x();
                tile.items.mark =
                    canvas_->create_rectangle(cx - MARK_W / 2, bottom - MARK_H, cx + MARK_W / 2, bottom, mark_opts);
            }

            tile.caps_key = is_caps_label(tile.label);
            // "⇪" is a single character, so without this test it would get a click_char like an
            // ordinary key. Other symbols such as "⌫" do get one and are sent to the callback as
            // they stand.
            if (!tile.caps_key) {
                if (tile.label == space_label)
                    tile.click_char = QStringLiteral(" ");
                else if (ch)
                    tile.click_char = from_char(lower);
            }

            const int index = int(tiles_.size());
            if (ch) {
                // insert replaces an earlier entry, so when two keys of a layout carry the same
                // character the later one is the one found.
                key_labels_.insert(lower, index);
                if (!key.shifted.empty())
                    key_labels_upper_.insert(lower, key.shifted_text());
            } else if (tile.label == space_label) {
                key_labels_.insert(U' ', index);
            }
            tiles_.push_back(std::move(tile));
        }
        // Each key moves x on by its units times KEY_W + GAP, so a row of 15 units is 15 × (KEY_W
        // + GAP) wide, the half gaps at both ends included. The widest row sets the keyboard's
        // width.
        total_w = std::max(total_w, x);
    }
    // The old line went with delete_all, so its id is dropped; it stays 0 when the tints are off.
    hands_line_ = 0;
    if (finger_colors_)
        draw_hands_line_(entry);

    keyboard_size_ = QSize(int(std::ceil(total_w)), 5 * (KEY_H + GAP));
    // The natural size is the upper limit. It is set before place_canvas_, which may lower the
    // height limit again to suit the width.
    setMaximumSize(keyboard_size_);
    updateGeometry();
    place_canvas_();
}

// Reads tiles_ and row_starts_, so it can run only once build_ has laid out the rows.
void VirtualKeyboard::draw_hands_line_(const LayoutEntry& entry)
{
    // In each upper row, the left hand's last key and the right hand's first.
    std::vector<std::pair<QRectF, QRectF>> rows;
    // Row 4, the one with the space bar, is left out.
    for (int r = 0; r < 4; ++r) {
        for (int i = 1; i < row_size(r); ++i) {
            // The first left-hand key directly followed by a right-hand key is the split, and the
            // break keeps it to one per row. In a row starting at tile 14 with the right hand
            // beginning at position 6, the pair is tiles 19 and 20. A row without such a pair adds
            // no points.
            if (is_left_hand(finger_of(entry, {r, i - 1})) && !is_left_hand(finger_of(entry, {r, i}))) {
                rows.emplace_back(tiles_[row_starts_[r] + i - 1].items.rect, tiles_[row_starts_[r] + i].items.rect);
                break;
            }
        }
    }
    LineOptions line;
    line.fill = app_.colors()["finger_hands_line"];
    line.width = HANDS_LINE_WIDTH;
    line.capstyle = Qt::RoundCap;
    line.joinstyle = Qt::MiterJoin;
    line.tags = {QStringLiteral("vkb_hands")};
    hands_line_ = canvas_->create_line(hands_line(rows, GAP), line);
}

void VirtualKeyboard::set_finger_colors(bool on)
{
    if (on == finger_colors_)
        return;
    // The tints are held in each tile's resting colour, the AltGr colour and the hands line, and
    // build_ sets all three, so switching them takes a rebuild.
    finger_colors_ = on;
    rebuild_in_place_();
}

void VirtualKeyboard::follow_interface_font()
{
    if (label_font_.family() == app_.current_font())
        return;
    // Only the family follows the interface; the sizes are the fixed ones of this keyboard.
    label_font_.setFamily(app_.current_font());
    rebuild_in_place_();
}

// Rebuilds the tiles and then restores what build_ does not draw: the capitals on the labels, the
// colour of the caps key and the outline of the next key. A flash from highlight is not restored.
void VirtualKeyboard::rebuild_in_place_()
{
    build_();
    if (caps_lock_) {
        apply_caps_();
        for (int i = 0; i < tiles_.size(); ++i) {
            if (tiles_[i].caps_key) {
                colour_caps_key_(i);
                break;
            }
        }
    }
    // next_char_ goes in by reference and is assigned to itself there. That works because
    // clear_next_ leaves next_char_ alone; if it cleared it, the key to show would be lost.
    highlight_next(next_char_);
}

qreal VirtualKeyboard::scale() const
{
    return canvas_->scale();
}

bool VirtualKeyboard::keys_shown() const
{
    // Asks for the canvas's own hidden flag, which place_canvas_ sets. isVisible() would also be
    // false whenever the page or window is off screen.
    return !canvas_->isHidden();
}

void VirtualKeyboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_canvas_();
}

void VirtualKeyboard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A resize before the first show could not adjust the height limit, since place_canvas_ does
    // that only while visible, so the placing is done again here.
    place_canvas_();
}

void VirtualKeyboard::place_canvas_()
{
    // Also keeps the divisions below from dividing by zero.
    if (keyboard_size_.isEmpty())
        return;
    // A narrow place needs less height: give the rest back to the page (once
    // on show: before that the widget's width means nothing yet).
    if (isVisible()) {
        // For a keyboard of 900 by 300 in a width of 450, by_width is 0.5 and the height limit
        // 150. Lowering the limit can resize the widget and lead back here through resizeEvent;
        // this settles because the limit depends on the width alone.
        const qreal by_width = std::min(1.0, qreal(width()) / keyboard_size_.width());
        const int tallest = int(std::ceil(keyboard_size_.height() * by_width));
        if (maximumHeight() != tallest)
            setMaximumHeight(tallest);
    }
    // The whole keyboard at the largest scale that fits, never above natural
    // size; the scale is a transform of the canvas, so no key is rebuilt.
    const qreal factor =
        std::min({1.0, qreal(width()) / keyboard_size_.width(), qreal(height()) / keyboard_size_.height()});
    // Too small to be of use: the keys are hidden, keys_shown turns false and key_rect answers an
    // empty rectangle until a later resize gives enough room.
    if (factor < MIN_SCALE) {
        canvas_->hide();
        return;
    }
    // A 900 by 300 keyboard in a place of 600 by 150 gets the factor min(1, 0.67, 0.5) = 0.5. It
    // is shown 450 by 150, with 75 pixels free on either side. Rounding down keeps it inside the
    // widget.
    const QSize shown(int(std::floor(keyboard_size_.width() * factor)),
                      int(std::floor(keyboard_size_.height() * factor)));
    canvas_->set_scale(factor);
    canvas_->setGeometry((width() - shown.width()) / 2, 0, shown.width(), shown.height());
    canvas_->show();
}

std::optional<VirtualKeyboard::KeyItems> VirtualKeyboard::key_items(const QString& ch) const
{
    const auto c = single_char(ch);
    if (!c)
        return std::nullopt;
    const auto it = key_labels_.constFind(char32_t(QChar::toLower(*c)));
    if (it == key_labels_.cend())
        return std::nullopt;
    // The item ids are good only until the next build_.
    return tiles_[*it].items;
}

std::optional<VirtualKeyboard::KeyItems> VirtualKeyboard::key_at(int row, int index) const
{
    if (row < 0 || row >= row_starts_.size() || index < 0 || index >= row_size(row))
        return std::nullopt;
    return tiles_[row_starts_[row] + index].items;
}

int VirtualKeyboard::row_size(int row) const
{
    if (row < 0 || row >= row_starts_.size())
        return 0;
    // The last row has no following start, so it ends with the tiles. With starts 0, 14 and 28,
    // row 1 has 28 - 14 = 14 keys.
    const int end = row + 1 < row_starts_.size() ? row_starts_[row + 1] : int(tiles_.size());
    return end - row_starts_[row];
}

QRect VirtualKeyboard::key_rect(int i) const
{
    if (i < 0 || i >= tiles_.size() || !keys_shown())
        return {};
    const QRectF& r = tiles_[i].items.rect;
    // Tile rectangles are in unscaled canvas coordinates. Both corners go through the canvas's
    // scale, then the canvas's position is added, since it sits centred inside this widget.
    return QRectF(canvas_->to_widget(r.topLeft()), canvas_->to_widget(r.bottomRight())).toRect().translated(canvas_->pos());
}

// Tells assistive tools that the next key changed, and does no work when none is active. The
// description event is sent even when no key is outlined. The const_cast is there because the Qt
// event takes a non-const object.
void VirtualKeyboard::announce_next_() const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(const_cast<VirtualKeyboard*>(this), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    for (const int tile : next_tiles_) {
        QAccessibleEvent selected(const_cast<VirtualKeyboard*>(this), QAccessible::SelectionAdd);
        // The child number is the tile index, so the accessible children must be numbered in the
        // order of tiles_.
        selected.setChild(tile);
        QAccessible::updateAccessibility(&selected);
    }
}

QString VirtualKeyboard::next_key() const
{
    // The last key of the sequence, the one pressed at the end. Its click_char is empty for keys
    // that send nothing, such as Ctrl.
    return next_tiles_.isEmpty() ? QString() : tiles_[next_tiles_.back()].click_char;
}

QVector<VirtualKeyboard::KeyItems> VirtualKeyboard::next_keys() const
{
    QVector<KeyItems> keys;
    for (const int index : next_tiles_)
        keys << tiles_[index].items;
    return keys;
}

void VirtualKeyboard::set_key_look_(const Tile& tile, const QColor& bg, const QColor& border, const QColor& fg,
                                    const QColor& mark)
{
    canvas_->set_fill(tile.items.tile, bg);
    canvas_->set_outline(tile.items.tile, border);
    canvas_->set_fill(tile.items.label, fg);
    // An item id of 0 means the key has no home mark; the same goes for the AltGr character below.
    if (tile.items.mark)
        canvas_->set_fill(tile.items.mark, mark);
    // The AltGr character is dim only on an untinted key at rest. On a flash colour or a tint it
    // takes the label's colour.
    if (tile.items.altgr)
        canvas_->set_fill(tile.items.altgr, bg == tile.rest && !finger_colors_ ? app_.colors()["text_dim"] : fg);
}

// Colours one key for a typing state. The character is lowered first, so "A" and "a" reach the
// same key; a character without a key or an unknown state changes nothing.
void VirtualKeyboard::highlight(const QString& ch, const QString& state)
{
    const auto c = single_char(ch);
    if (!c)
        return;
    const auto it = key_labels_.constFind(char32_t(QChar::toLower(*c)));
    if (it == key_labels_.cend())
        return;
    const auto look = state_look(state, app_.colors());
    if (!look)
        return;
    const Tile& tile = tiles_[*it];
    // "normal" goes back to the tile's own resting colour, so a tinted key regains its finger tint
    // and not the plain key colour.
    const QColor bg = state == QLatin1String("normal") ? tile.rest : app_.colors()[look->bg];
    // The border takes the background colour and keeps its width: a key that
    // was outlined as next loses its visible outline once it returns to normal.
    const QColor mark = state == QLatin1String("normal") ? app_.colors()["accent2"] : bg;
    set_key_look_(tile, bg, bg, look->fg, mark);
}

// Takes away the outlines and number badges of the last highlight_next but leaves the fills, so a
// flash in progress keeps its colour. next_char_ is kept as well, since rebuild_in_place_ relies
// on it.
void VirtualKeyboard::clear_next_()
{
    for (const int index : std::as_const(next_tiles_)) {
        canvas_->set_outline(tiles_[index].items.tile, REST_BORDER);
        canvas_->set_width(tiles_[index].items.tile, 1);
    }
    for (const int item : std::as_const(step_items_))
        canvas_->delete_item(item);
    next_tiles_.clear();
    step_items_.clear();
}

void VirtualKeyboard::highlight_next(const QString& ch)
{
    clear_next_();
    // Remembered even when no key can be shown for it, so a later rebuild_in_place_ tries it
    // again. An empty string ends in no outline at all.
    next_char_ = ch;
    const auto c = single_char(ch);
    if (!c)
        return announce_next_();
    const QColor accent = app_.colors()["accent"];
    for (const KeyPosition& key : key_sequence(layout_or_default(layout_name_), *c)) {
        // Positions outside the drawn rows are skipped, so the badges below number only the keys
        // that were outlined.
        if (key.row < 0 || key.row >= row_starts_.size() || key.index < 0 || key.index >= row_size(key.row))
            continue;
        const int index = row_starts_[key.row] + key.index;
        next_tiles_ << index;
        canvas_->set_outline(tiles_[index].items.tile, accent);
        canvas_->set_width(tiles_[index].items.tile, finger_colors_ ? NEXT_OUTLINE_WIDTH_ON_TINT : NEXT_OUTLINE_WIDTH);
    }
    // Comes before the early return, because a single key must be announced too.
    announce_next_();
    if (next_tiles_.size() < 2)
        return;
    // Several keys: each one shows its place in the order of pressing.
    ShapeOptions badge;
    badge.fill = accent;
    badge.outline = QColor();
    badge.tags = {QStringLiteral("vkb_step")};
    TextOptions digit;
    digit.fill = app_.colors()["on_light"];
    digit.font = label_font_;
    digit.font.setPointSizeF(STEP_SIZE);
    digit.font.setBold(true);
    digit.anchor = Anchor::Center;
    digit.tags = {QStringLiteral("vkb_step")};
    for (int i = 0; i < next_tiles_.size(); ++i) {
        const QRectF& rect = tiles_[next_tiles_[i]].items.rect;
        // The centre lies 1.5 + 7 = 8.5 pixels in from the key's top left corner: for a key at
        // (100, 50) it is (108.5, 58.5). The digit is created after its disc so that it lies on
        // top.
        const QPointF centre(rect.left() + STEP_INSET + STEP_RADIUS, rect.top() + STEP_INSET + STEP_RADIUS);
        step_items_ << canvas_->create_oval(centre.x() - STEP_RADIUS, centre.y() - STEP_RADIUS,
                                            centre.x() + STEP_RADIUS, centre.y() + STEP_RADIUS, badge);
        step_items_ << canvas_->create_text(centre.x(), centre.y(), QString::number(i + 1), digit);
    }
}

void VirtualKeyboard::reset_all()
{
    clear_next_();
    next_char_.clear();
    const QColor text = app_.colors()["text"];
    const QColor accent2 = app_.colors()["accent2"];
    // highlight finds its keys through the same map, so this reaches the keys it may have
    // coloured. Word keys such as Ctrl are not in the map and keep their look.
    for (const int index : std::as_const(key_labels_)) {
        const Tile& tile = tiles_[index];
        set_key_look_(tile, tile.rest, REST_BORDER, text, accent2);
        canvas_->set_width(tile.items.tile, 1);
    }
}

// Rewrites the labels for the current caps_lock_: on, a key shows its shifted text if the layout
// gives one, else the upper-case letter; off, the lower-case character. Only the picture changes:
// click_char stays the same, so a click sends the same character either way.
void VirtualKeyboard::apply_caps_()
{
    for (auto it = key_labels_.cbegin(); it != key_labels_.cend(); ++it) {
        const char32_t c = it.key();
        // The space bar shows a word, which would be overwritten by a blank.
        if (c == U' ')
            continue;
        QString shown;
        if (caps_lock_) {
            const auto upper = key_labels_upper_.constFind(c);
            shown = upper != key_labels_upper_.cend() ? *upper : from_char(char32_t(QChar::toUpper(c)));
        } else {
            shown = from_char(c);
        }
        canvas_->set_text(tiles_[it.value()].items.label, shown);
    }
}

void VirtualKeyboard::colour_caps_key_(int tile_index)
{
    const Tile& tile = tiles_[tile_index];
    // With caps lock off the key returns to its own resting colour, so a finger tint comes back.
    const QColor bg = caps_lock_ ? app_.colors()["accent"] : tile.rest;
    const QColor fg = caps_lock_ ? app_.colors()["on_accent"] : app_.colors()["text"];
    canvas_->set_fill(tile.items.tile, bg);
    canvas_->set_outline(tile.items.tile, bg);
    canvas_->set_fill(tile.items.label, fg);
}

void VirtualKeyboard::toggle_caps_(int tile_index)
{
    // Flipped first, because both calls below read the new state.
    caps_lock_ = !caps_lock_;
    apply_caps_();
    colour_caps_key_(tile_index);
}

// The same switch as toggle_caps_ for a caller that has no clicked tile, so the key to colour is
// searched for.
void VirtualKeyboard::toggle_caps_from_key()
{
    caps_lock_ = !caps_lock_;
    apply_caps_();
    // The first key, in row order, whose label is "Maj" or "⇪" (its table
    // label: the word it shows is translated).
    for (int i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].caps_key) {
            colour_caps_key_(i);
            break;
        }
    }
}

void VirtualKeyboard::update_layout(const QString& layout_name)
{
    // Reset before build_, whose fresh tiles show the labels without capitals. No key is outlined
    // after this until highlight_next is called again.
    caps_lock_ = false;
    layout_name_ = layout_name;
    build_();
}

int VirtualKeyboard::tile_at_(const QPointF& pos) const
{
    for (int i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].items.rect.contains(pos))
            return i;
    // A point in the gap between keys belongs to none of them.
    return -1;
}

void VirtualKeyboard::on_click_(const QPointF& pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const int index = tile_at_(pos);
    if (index < 0)
        return;
    const Tile& tile = tiles_[index];
    // Caps keys are handled here and never reach the callback. Keys with an empty click_char, such
    // as Ctrl, do nothing.
    if (tile.caps_key) {
        toggle_caps_(index);
        return;
    }
    if (!tile.click_char.isEmpty() && on_click_cb_)
        on_click_cb_(tile.click_char);
}

void VirtualKeyboard::on_motion_(const QPointF& pos)
{
    const int index = tile_at_(pos);
    // The hand cursor marks keys that send a character. Caps keys have no click_char, so they keep
    // the ordinary cursor though a click toggles them.
    const bool clickable = index >= 0 && !tiles_[index].click_char.isEmpty();
    if (clickable)
        canvas_->setCursor(Qt::PointingHandCursor);
    else
        canvas_->unsetCursor();
}

}  // namespace clavora
