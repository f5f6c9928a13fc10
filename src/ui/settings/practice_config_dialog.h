#pragma once
// The exercise appearance dialog: the family and size of the exercise text
// and its six colours, from a ready-made theme or one by one, with a preview
// of a sample sentence. Apply checks every value, stores them and refreshes
// the practice frames; a value the practice page could not use is refused
// with a message and nothing is stored.

#include "core/theme/exercise_themes.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>

class QComboBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace clavora {

class Canvas;
class ClavoraApp;
class FlatButton;
class PracticeFrame;

// Families offered for the exercise text, in this order.
inline constexpr const char* FONT_PRESETS[] = {
    "Consolas", "Courier New", "DejaVu Sans Mono", "Liberation Mono", "Ubuntu Mono", "Lucida Console", "Monaco"};

// The translated name of theme `index` of EXERCISE_THEMES.
QString theme_name(int index);

// "#" and six hexadecimal digits: the only colour form the settings keep.
bool is_colour_text(const QString& text);

class PracticeConfigDialog : public QDialog {
    Q_OBJECT
public:
    // `target` is the practice frame refreshed first on Apply (may be null).
    PracticeConfigDialog(QWidget* parent, ClavoraApp& app, PracticeFrame* target = nullptr);

    // Gives the six colours of theme `index` (the family and size stay).
    void apply_theme(int index);
    // Checks the eight values; on success stores them, refreshes the practice
    // frames and closes the dialog. A bad value is named in a message box and
    // nothing is stored; returns false then.
    bool apply();

    // ---- widgets tests reach (read-only) ----
    QComboBox* family_combo() const { return family_combo_; }
    QSpinBox* size_spin() const { return size_spin_; }
    // The entry and the swatch of a colour setting ("exercise_bg", ...).
    QLineEdit* color_entry(const QString& key) const { return entries_.value(key); }
    QFrame* color_swatch(const QString& key) const { return swatches_.value(key); }
    Canvas* preview() const { return preview_; }
    FlatButton* theme_button(int index) const;
    PracticeFrame* parent_frame() const { return parent_frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* add_section_(QVBoxLayout* column, const char* icon, const QString& caption);
    void build_font_section_(QVBoxLayout* column);
    void build_theme_section_(QVBoxLayout* column);
    void build_color_section_(QVBoxLayout* column);
    void build_preview_section_(QVBoxLayout* column);
    void build_buttons_(QVBoxLayout* column);
    void on_color_text_(const QString& key);
    void pick_color_(const QString& key);
    void draw_preview_();
    // The colour shown for `key`: the entry's text when valid, else the last valid one.
    QColor shown_color_(const QString& key) const;
    void refuse_(const QString& text, QWidget* field);

    ClavoraApp& app_;
    PracticeFrame* parent_frame_ = nullptr;
    QComboBox* family_combo_ = nullptr;
    QSpinBox* size_spin_ = nullptr;
    QHash<QString, QLineEdit*> entries_;
    QHash<QString, QFrame*> swatches_;
    QHash<QString, QColor> last_valid_;
    std::array<FlatButton*, EXERCISE_THEMES.size()> theme_buttons_{};
    Canvas* preview_ = nullptr;
    bool drawing_ = false;
};

}  // namespace clavora
