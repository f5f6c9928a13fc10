#pragma once
// The practice page's toolbar under the text: restart, paste (free page only),
// full screen, Cascade, the font size with its - and + buttons, the attempt's
// duration and what a wrong key does; and the check boxes the page shows
// above the keyboard (the on-screen keyboard, its finger colours, the spaces
// drawn as "·"). Clicks are announced as signals (the paste button's
// with the clipboard's text); the page decides what they do.
//
// In a narrow place the buttons show their icon only (the words in their
// tooltip), the selectors' titles become icons (the words in their tooltips),
// the selectors move to a row of their own when still too wide, and the check
// boxes stack (fit_width).

#include "core/practice/error_policy.h"
#include "ui/practice/icon_button.h"

#include <QFrame>
#include <QString>

#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace clavora {

class FlatButton;
class Palette;

class PracticeToolbar : public QFrame {
    Q_OBJECT
public:
    PracticeToolbar(QWidget* parent, const Palette& colors, const QString& family, bool with_paste, int font_size);

    // The check boxes in a row of their own, built into `parent` (the page
    // puts them above the keyboard), checked as given.
    QWidget* create_options(QWidget* parent, bool keyboard_shown, bool spaces_shown);

    // Checks or unchecks `box` (one of the two); false when it already was so.
    // A change is announced through keyboard_toggled() or spaces_toggled().
    bool check(QCheckBox* box, bool checked);
    void set_font_size(int size);
    // Shows the chosen rules without announcing them (minutes 0: the whole text).
    void set_rules(ErrorPolicy policy, int minutes);
    // The full-screen button: "Quitter plein écran" on the accent colour while on.
    void set_fullscreen(bool on);
    // Icons only and stacked check boxes below the widths that hold them.
    void fit_width(int width);

    // ---- widgets tests reach ----
    FlatButton* restart_button() const { return restart_; }
    FlatButton* paste_button() const { return paste_; }  // null on the lessons page
    FlatButton* fullscreen_button() const { return fullscreen_; }
    FlatButton* cascade_button() const { return cascade_; }
    FlatButton* font_minus_button() const { return font_minus_; }
    FlatButton* font_plus_button() const { return font_plus_; }
    QLineEdit* font_size_field() const { return font_size_; }
    QCheckBox* keyboard_check() const { return keyboard_check_; }
    QCheckBox* spaces_check() const { return spaces_check_; }
    QComboBox* duration_combo() const { return duration_; }          // item data: minutes, 0 the whole text
    QComboBox* error_policy_combo() const { return error_policy_; }  // item data: the policy's key
    // Unchecked at first; shown only while the keyboard check box is checked.
    QCheckBox* finger_colors_check() const { return finger_colors_check_; }
    bool compact() const { return compact_; }

signals:
    void restart_requested();
    // The clipboard's text, its line ends made "\n" and trimmed; or why it
    // could not be pasted (the clipboard unreadable or blank).
    void text_pasted(const QString& text);
    void paste_refused(const QString& title, const QString& message);
    void fullscreen_requested();
    void cascade_requested();
    void font_smaller_requested();
    void font_larger_requested();
    void keyboard_toggled(bool shown);
    void spaces_toggled(bool shown);
    // A selector changed by the learner.
    void duration_chosen(int minutes);
    void error_policy_chosen(ErrorPolicy policy);
    void finger_colors_toggled(bool on);

private:
    void paste_clipboard_();
    void relabel_(FlatButton* button, const QString& icon, const QString& words);
    QComboBox* add_selector_(QLayout* row, const QString& icon, const QString& title);
    // Words or icons on the buttons and the selectors' titles, the selectors in
    // the first row or the second.
    void arrange_(bool words, bool titles, bool one_row);

    const Palette& colors_;
    QString family_;
    FlatButton* restart_ = nullptr;
    FlatButton* paste_ = nullptr;
    FlatButton* fullscreen_ = nullptr;
    FlatButton* cascade_ = nullptr;
    FlatButton* font_minus_ = nullptr;
    FlatButton* font_plus_ = nullptr;
    QLineEdit* font_size_ = nullptr;
    QComboBox* duration_ = nullptr;
    QComboBox* error_policy_ = nullptr;
    std::vector<IconLabel> selector_titles_;
    QWidget* options_ = nullptr;
    QCheckBox* keyboard_check_ = nullptr;
    QCheckBox* spaces_check_ = nullptr;
    QCheckBox* finger_colors_check_ = nullptr;
    QBoxLayout* keyboard_line_ = nullptr;  // the keyboard box, the finger colours beside or below it
    std::vector<IconButton> buttons_;
    int full_width_ = 0;          // the toolbar with every word shown
    int titles_width_ = 0;        // the toolbar with icon titles and words on the buttons
    int icons_width_ = 0;         // the toolbar in one row with icons only
    int buttons_width_ = 0;       // the first row alone, with words
    int selectors_width_ = 0;     // the selectors' row alone, with their titles
    QBoxLayout* row_ = nullptr;
    QBoxLayout* second_row_ = nullptr;
    QWidget* selectors_ = nullptr;
    int options_full_width_ = 0;  // the check boxes side by side
    int pair_full_width_ = 0;     // the keyboard and finger colour boxes side by side
    bool compact_ = false;
    bool titles_shown_ = true;
    bool one_row_ = true;
    bool options_stacked_ = false;
    bool fingers_below_ = false;  // the finger colours below the keyboard box
};

}  // namespace clavora
