#pragma once
// The on-screen keyboard under the exercise text: fixed-size key tiles of the
// chosen layout, home marks, a flash per typed key, an outline on the next key,
// a caps display, and clicks that type a key's lower-case character. On the
// practice page every key can be tinted by the finger that presses it, with a
// line between the two hands' keys.
// Everything is drawn as tagged items on one Canvas.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

namespace clavora {

class Canvas;
class ClavoraApp;
struct LayoutEntry;

class VirtualKeyboard : public QWidget {
    Q_OBJECT
public:
    // An ordinary key is KEY_W x KEY_H, as square as on a real keyboard; wider
    // keys span whole and fractional units, the gap included (see key_units).
    static constexpr int KEY_W = 44;
    static constexpr int KEY_H = 44;
    static constexpr int GAP = 4;
    // Below this scale the labels are no longer legible: the keyboard hides
    // until it has room again.
    static constexpr qreal MIN_SCALE = 0.45;

    // Builds at once with the layout of the configuration key `keyboard_layout`.
    VirtualKeyboard(QWidget* parent, ClavoraApp& app);
    ~VirtualKeyboard() override;

    // Receives one character per clicked key: the lower-case label, or " " for
    // the space bar. Keys without a click character never call it.
    void set_click_callback(std::function<void(QString)> callback);

    // Colours the key of `ch` (any case) in `state`: "press", "correct",
    // "wrong" or "normal". A character without a key does nothing.
    void highlight(const QString& ch, const QString& state);

    // Outlines the keys to press for `ch` as the next ones and removes the
    // previous outline: one key for a plain character, else the modifier or
    // dead key first, numbered in the order of pressing ("€" on AZERTY: AltGr
    // then e; "ê": ^ then e). An empty text, a text longer than one character
    // or a character the layout cannot type removes the outline only.
    void highlight_next(const QString& ch);

    // Every key back to its resting look, no outline. Caps display unchanged.
    void reset_all();

    // Flips the caps display from the physical Caps Lock key.
    void toggle_caps_from_key();

    // Caps display off, then rebuilds with `layout_name` (AZERTY when unknown).
    void update_layout(const QString& layout_name);

    // Tints every key by its finger (the theme's finger colours) and draws the
    // line between the hands, or gives the keys back their plain look (the
    // default). The outline of the next key and the caps display are kept.
    void set_finger_colors(bool on);
    // Redraws the labels in the interface font when it changed (after the
    // settings page's "Appliquer"); caps display and outline stay.
    void follow_interface_font();

    // ---- read access (page code and tests) ----
    const QString& layout_name() const { return layout_name_; }
    bool caps_lock() const { return caps_lock_; }
    bool finger_colors() const { return finger_colors_; }
    // The character of the outlined base key (the last one to press), empty
    // when none.
    QString next_key() const;
    Canvas* canvas() const { return canvas_; }
    // The natural size of the whole keyboard, before any scaling.
    QSize keyboard_size() const { return keyboard_size_; }
    // The factor the keyboard is drawn at now (1 at its natural size).
    qreal scale() const;
    // Whether the keys are on show (false when the place is too small to read them).
    bool keys_shown() const;

    // The natural size is preferred; a narrower or shorter place scales the
    // whole keyboard down, centred, so it never makes the window grow.
    QSize sizeHint() const override { return keyboard_size_; }
    QSize minimumSizeHint() const override { return {0, 0}; }

    // Canvas items of one key; mark is 0 when the key has no home mark.
    struct KeyItems {
        int tile = 0;
        int label = 0;
        int mark = 0;
        int altgr = 0;  // the small AltGr character, 0 when none
        QRectF rect;    // the tile in canvas coordinates
    };
    // Items of the key entered under `ch` (lower-cased; " " for the space bar).
    std::optional<KeyItems> key_items(const QString& ch) const;
    // Items of the key at (row, index), both from 0, in table order.
    std::optional<KeyItems> key_at(int row, int index) const;
    // Number of keys drawn in `row` (from 0).
    int row_size(int row) const;
    // Every key, for assistive technologies (ui/access/keyboard_accessible.h):
    // how many, the label of key `i` in table order, its box in the widget's
    // coordinates (empty while the keys are hidden), and its place in the
    // order of pressing the next character (0: not a next key).
    int key_count() const { return int(tiles_.size()); }
    QString key_label(int i) const { return i >= 0 && i < tiles_.size() ? tiles_[i].label : QString(); }
    QRect key_rect(int i) const;
    int next_step(int i) const { return int(next_tiles_.indexOf(i)) + 1; }
    // Items of the outlined keys in the order of pressing, empty when none.
    QVector<KeyItems> next_keys() const;
    // The line between the hands (a canvas line item), 0 without finger colours.
    int hands_line_item() const { return hands_line_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place_canvas_();

    struct Tile {
        KeyItems items;
        QString label;
        QString click_char;     // empty when a click does nothing
        bool caps_key = false;  // "Maj" or "⇪"
        int row = 0;
        QColor rest;  // the fill at rest: the finger's tint or the plain key colour
    };

    void clear_next_();
    // Tells assistive technologies which keys are the next ones now.
    void announce_next_() const;

    void build_();
    // build_ keeping the caps display and the next key's outline.
    void rebuild_in_place_();
    void draw_hands_line_(const LayoutEntry& entry);
    void apply_caps_();
    void toggle_caps_(int tile_index);
    void colour_caps_key_(int tile_index);
    void set_key_look_(const Tile& tile, const QColor& bg, const QColor& border, const QColor& fg, const QColor& mark);
    int tile_at_(const QPointF& pos) const;
    void on_click_(const QPointF& pos, Qt::MouseButton button);
    void on_motion_(const QPointF& pos);

    ClavoraApp& app_;
    Canvas* canvas_ = nullptr;
    QString layout_name_;
    QVector<Tile> tiles_;
    QVector<int> row_starts_;          // index of each row's first tile
    QHash<char32_t, int> key_labels_;  // lower-case char -> tile index
    QHash<char32_t, QString> key_labels_upper_;
    bool caps_lock_ = false;
    bool finger_colors_ = false;
    int hands_line_ = 0;
    QString next_char_;  // the character outlined as next, to outline it again after a rebuild
    std::function<void(QString)> on_click_cb_;
    QVector<int> next_tiles_;  // outlined tiles in the order of pressing
    QVector<int> step_items_;  // their numbers (badge and digit), when more than one
    QFont label_font_;
    QSize keyboard_size_;
};

}  // namespace clavora
