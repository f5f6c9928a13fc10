/*
 * Builds the practice toolbar and its option check boxes, turns clicks into signals, and changes
 * the arrangement to suit the width. The constructor creates the buttons and selectors with all
 * their words, runs them through each narrower arrangement to record the widths, and restores the
 * widest one. fit_width() later compares the page's width with those records and lets arrange_()
 * switch words, titles and rows. The icon and words of each button and selector title are kept in
 * lists, so a label can be redrawn in either form at any time. The check boxes come from a
 * separate create_options() call, and fit_width() leaves them alone until it has been made.
 */
#include "ui/practice/practice_toolbar.h"

#include "ui/widgets/label_style.h"

#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/palette.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace clavora {
// What is built here has to match the initial flags: words on the buttons (compact_ false), titles
// on the selectors (titles_shown_ true) and one row (one_row_ true). arrange_() acts only on a
// difference from these flags, so a mismatch would leave part of the toolbar in the wrong form.
PracticeToolbar::PracticeToolbar(QWidget* parent, const Palette& colors, const QString& family, bool with_paste,
                                 int font_size)
    : QFrame(parent), colors_(colors), family_(family)
{
    const QString surface2 = colors_.hex("surface2");
    const QString text = colors_.hex("text");
    setObjectName(QStringLiteral("plain"));
    setStyleSheet(frame_style(colors_.hex("bg")));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(30, 10, 30, 10);
    rows->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    rows->addLayout(row);
    second_row_ = new QHBoxLayout;
    rows->addLayout(second_row_);
    row_ = row;

    // The request is a pointer to a member function, so a signal such as restart_requested and the
    // private paste_clipboard_() can be passed alike. The signals go straight to the page, while
    // pasting first needs the clipboard read and checked here.
    auto tool_button = [&](const QString& icon, const QString& words, void (PracticeToolbar::*request)()) {
        auto* b = new FlatButton(
            this, {{"font", font_of(family, 11)}, {"bg", surface2}, {"fg", text}, {"padx", 15}, {"pady", 8}});
        b->set_command([this, request] { (this->*request)(); });
        row->addWidget(b);
        buttons_.push_back({b, icon, words});
        buttons_.back().show_label(compact_);
        return b;
    };
    restart_ = tool_button(QStringLiteral("↺"), _("Recommencer"), &PracticeToolbar::restart_requested);
    // Without with_paste the pointer stays null and no entry joins buttons_, so relabelling and
    // measuring need no special case.
    if (with_paste)
        paste_ = tool_button(QStringLiteral("📋"), _("Coller mon texte"), &PracticeToolbar::paste_clipboard_);
    fullscreen_ = tool_button(QStringLiteral("⛶"), _("Plein écran"), &PracticeToolbar::fullscreen_requested);
    cascade_ = tool_button(QStringLiteral("🌧"), _("Cascade"), &PracticeToolbar::cascade_requested);

    auto* sep_holder = new QWidget(this);
    auto* sep_layout = new QHBoxLayout(sep_holder);
    sep_layout->setContentsMargins(12, 4, 12, 4);
    auto* sep = plain_frame(sep_holder, surface2);
    sep->setFixedSize(2, 32);
    sep_layout->addWidget(sep);
    row->addWidget(sep_holder);

    auto* group = new QWidget(this);
    auto* g = new QHBoxLayout(group);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    font_minus_ = new FlatButton(group, {{"text", QStringLiteral("A\u2212")},
                                         {"font", font_of(family, 12, true)},
                                         {"bg", surface2},
                                         {"fg", colors_.hex("text_dim")},
                                         {"padx", 8},
                                         {"pady", 8}});
    font_minus_->set_command([this] { emit font_smaller_requested(); });
    font_size_ = new QLineEdit(QString::number(font_size), group);
    font_size_->setReadOnly(true);
    font_size_->setFocusPolicy(Qt::NoFocus);
    font_size_->setAlignment(Qt::AlignCenter);
    font_size_->setFont(font_of(family, 11));
    // Wide enough for three digits plus 8 pixels of margin, so the neighbouring buttons do not
    // shift when the size goes from 9 to 10.
    font_size_->setFixedWidth(QFontMetrics(font_size_->font()).horizontalAdvance(u'0') * 3 + 8);
    font_size_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }")
                                  .arg(colors_.hex("accent"), colors_.hex("bg")));
    font_plus_ = new FlatButton(group, {{"text", QStringLiteral("A+")},
                                        {"font", font_of(family, 12, true)},
                                        {"bg", surface2},
                                        {"fg", text},
                                        {"padx", 8},
                                        {"pady", 8}});
    font_plus_->set_command([this] { emit font_larger_requested(); });
    g->addWidget(font_minus_);
    g->addWidget(font_size_);
    g->addWidget(font_plus_);
    row->addWidget(group);

    selectors_ = new QWidget(this);
    auto* selectors = new QHBoxLayout(selectors_);
    selectors->setContentsMargins(16, 0, 0, 0);
    selectors->setSpacing(5);
    row->addWidget(selectors_);
    duration_ = add_selector_(selectors, QStringLiteral("⏱"), _("Durée :"));
    duration_->addItem(_("texte entier"), 0);
    for (int minutes : {1, 2, 5, 10})
        duration_->addItem(_("{n} min").replace(QStringLiteral("{n}"), QString::number(minutes)), minutes);
    // activated is emitted only when the user picks an item, unlike currentIndexChanged. That lets
    // set_rules() move the selection without the page hearing its own setting back as a new
    // choice.
    connect(duration_, &QComboBox::activated, this,
            [this](int index) { emit duration_chosen(duration_->itemData(index).toInt()); });
    selectors->addSpacing(10);
    error_policy_ = add_selector_(selectors, QStringLiteral("✎"), _("En cas d'erreur :"));
    error_policy_->addItem(_("Continuer"), QStringLiteral("continue"));
    error_policy_->addItem(_("Bloquer"), QStringLiteral("block"));
    error_policy_->addItem(_("Corriger"), QStringLiteral("correct"));
    // The items carry short words to keep the box narrow, and the full meaning goes in the
    // tooltip. Indexes 1 and 2 follow the order of the addItem calls above, so a new item placed
    // before them must shift these too.
    error_policy_->setItemData(1, _("Bloquer jusqu'à la bonne touche"), Qt::ToolTipRole);
    error_policy_->setItemData(2, _("Corriger avec Retour arrière"), Qt::ToolTipRole);
    connect(error_policy_, &QComboBox::activated, this, [this](int index) {
        emit error_policy_chosen(error_policy_of(error_policy_->itemData(index).toString()));
    });
    // The stretch has to stay the last item of both rows, because arrange_() inserts the selectors
    // at the position just before it.
    row->addStretch(1);
    second_row_->addStretch(1);
    // The widths of the arrangements, from the widest.
    const auto measured = [this](QLayout* layout) {
        // Layouts cache their size hints, and no event loop turn comes between two measurements.
        // Without invalidating the selectors' layout, the row and the outer layout, a measurement
        // could return the width of the previous arrangement.
        selectors_->updateGeometry();  // its size in the row is cached
        for (QLayout* l : {layout, static_cast<QLayout*>(row_), selectors_->layout(), this->layout()})
            l->invalidate();
        return layout->sizeHint().width() + 60;  // with the side margins
    };
    // Each width is read right after the arrangement it describes, so the order of these calls
    // matters: everything in words, icon titles, icons only, then the selectors on their own row.
    // In that last state row_ holds just the buttons and the font group, which gives
    // buttons_width_. The final arrange_() returns to the initial state.
    full_width_ = measured(row_);
    arrange_(true, false, true);
    titles_width_ = measured(row_);
    arrange_(false, false, true);
    icons_width_ = measured(row_);
    arrange_(true, true, false);
    buttons_width_ = measured(row_);
    selectors_width_ = measured(selectors_->layout());
    arrange_(true, true, true);
}

// The three choices are independent, and each is applied only when it differs from the current
// state. fit_width() can therefore call this at every resize without relabelling or moving widgets
// for nothing.
void PracticeToolbar::arrange_(bool words, bool titles, bool one_row)
{
    // compact_ is the opposite of words, so equal values mean that the labels are in the wrong
    // form.
    if (words == compact_) {
        compact_ = !words;
        show_labels(buttons_, compact_);
    }
    if (titles != titles_shown_) {
        titles_shown_ = titles;
        for (const IconLabel& title : selector_titles_)
            title.show_label(!titles);
    }
    if (one_row != one_row_) {
        one_row_ = one_row;
        QBoxLayout* from = one_row ? second_row_ : row_;
        QBoxLayout* to = one_row ? row_ : second_row_;
        from->removeWidget(selectors_);
        // For example, a first row of three buttons, separator, font group and stretch counts 6
        // items, so the selectors go in at 5, between the group and the stretch. The second row
        // holds the stretch alone, so they go in at 0.
        to->insertWidget(to->count() - 1, selectors_);  // before the stretch
    }
}

// Adding the label and the combo box to the row hands them to the widget that owns that layout, so
// both move along when arrange_() moves selectors_. The title also goes into the tooltips and the
// accessible name, where it stays available once the label shows only its icon.
QComboBox* PracticeToolbar::add_selector_(QLayout* row, const QString& icon, const QString& title)
{
    auto* label = new QLabel(title, this);
    label->setFont(font_of(family_, 11));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding-right: 4px; }")
                             .arg(colors_.hex("text_dim"), colors_.hex("bg")));
    label->setToolTip(title);
    row->addWidget(label);
    selector_titles_.push_back({label, icon, title});
    auto* combo = new QComboBox(this);
    combo->setFont(font_of(family_, 11));
    combo->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: none; padding: 7px 10px; }"
                                        "QComboBox QAbstractItemView { color: %1; background: %3; "
                                        "selection-background-color: %4; selection-color: %5; }")
                             .arg(colors_.hex("text"), colors_.hex("surface2"), colors_.hex("surface"),
                                  colors_.hex("accent"), colors_.hex("on_accent")));
    combo->setCursor(Qt::PointingHandCursor);
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // never cut
    combo->setFocusPolicy(Qt::TabFocus);  // never by a click: the keys stay with the exercise
    combo->setAccessibleName(title);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setToolTip(title);
    row->addWidget(combo);
    return combo;
}

// setCurrentIndex() does not emit activated, which is why nothing is announced from here.
void PracticeToolbar::set_rules(ErrorPolicy policy, int minutes)
{
    int index = duration_->findData(minutes);
    if (index < 0) {  // a duration of a hand-edited settings file
        // With the items 0, 1, 2, 5 and 10, a value of 7 is not found: it is appended as "7 min"
        // and selected at index 5. It then stays in the list, so a second call with 7 finds it
        // instead of adding it twice.
        duration_->addItem(_("{n} min").replace(QStringLiteral("{n}"), QString::number(minutes)), minutes);
        index = duration_->count() - 1;
    }
    duration_->setCurrentIndex(index);
    // A key that matches no item gives -1, which would leave the box blank; it falls back to the
    // first item, "continue".
    error_policy_->setCurrentIndex(std::max(0, error_policy_->findData(error_policy_key(policy))));
}

// The widgets belong to `parent`, but the toolbar keeps plain pointers to them for fit_width() and
// check(), so they have to live as long as those are called.
QWidget* PracticeToolbar::create_options(QWidget* parent, bool keyboard_shown, bool spaces_shown)
{
    const QString bg = colors_.hex("bg");
    options_ = new QWidget(parent);
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, options_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    const QString check_style =
        QStringLiteral(
            "QCheckBox { color: %1; background: %2; }"
            "QCheckBox::indicator { width: 13px; height: 13px; background: %3; border: 1px solid %1; }"
            "QCheckBox::indicator:checked { background: %4; }")
            .arg(colors_.hex("text_dim"), bg, colors_.hex("surface"), colors_.hex("accent"));
    keyboard_check_ = new QCheckBox(_("Afficher le clavier virtuel"), options_);
    spaces_check_ = new QCheckBox(_("Afficher les espaces (·)"), options_);
    finger_colors_check_ = new QCheckBox(_("Couleurs des doigts"), options_);
    // The finger colours beside the keyboard box, also when the boxes stack
    // (two lines, as with two boxes) while both fit; below it where they do not.
    auto* keyboard_line = new QWidget(options_);
    keyboard_line_ = new QBoxLayout(QBoxLayout::LeftToRight, keyboard_line);
    keyboard_line_->setContentsMargins(0, 0, 0, 0);
    keyboard_line_->setSpacing(20);
    row->addWidget(keyboard_line);
    for (QCheckBox* c : {keyboard_check_, finger_colors_check_, spaces_check_}) {
        c->setFont(font_of(family_, 11));
        c->setStyleSheet(check_style);
        c->setFocusPolicy(Qt::TabFocus);  // never by a click: the keys stay with the exercise
        if (c == spaces_check_)
            row->addWidget(c);
        else
            keyboard_line_->addWidget(c);
    }
    row->addStretch(1);
    // The boxes are set before the signals are connected, so the starting state is not announced
    // to the page as a change.
    keyboard_check_->setChecked(keyboard_shown);
    spaces_check_->setChecked(spaces_shown);
    connect(keyboard_check_, &QCheckBox::toggled, this, &PracticeToolbar::keyboard_toggled);
    connect(spaces_check_, &QCheckBox::toggled, this, &PracticeToolbar::spaces_toggled);
    connect(finger_colors_check_, &QCheckBox::toggled, this, &PracticeToolbar::finger_colors_toggled);
    // Both widths are taken with the three boxes visible. The pair is always the narrower of the
    // two, so as the page shrinks the spaces box drops to its own line first, and the finger
    // colours drop below the keyboard box later.
    options_full_width_ = options_->sizeHint().width() + 40;
    pair_full_width_ = keyboard_line->sizeHint().width() + 40;
    // The finger colours go with the keyboard: hidden while it is (measured
    // above with every box shown).
    finger_colors_check_->setVisible(keyboard_shown);
    connect(keyboard_check_, &QCheckBox::toggled, finger_colors_check_, &QCheckBox::setVisible);
    return options_;
}

// Announces exactly one result: text_pasted with the cleaned text, or paste_refused with the
// reason. Text made only of blanks is refused like an empty clipboard, since trimming would leave
// nothing to type.
void PracticeToolbar::paste_clipboard_()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) {
        emit paste_refused(_("Presse-papiers"), _("Impossible de lire le presse-papiers."));
        return;
    }
    QString text = clipboard->text();
    if (text.trimmed().isEmpty()) {
        emit paste_refused(_("Presse-papiers vide"), _("Le presse-papiers ne contient pas de texte."));
        return;
    }
    // The pairs have to go first: "a\r\nb" becomes "a\nb", whereas replacing the lone "\r" first
    // would give "a\n\nb", with an extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    emit text_pasted(text.trimmed());
}

// setChecked() emits toggled, so a change made from code reaches the page by the same path as a
// click.
bool PracticeToolbar::check(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return false;
    box->setChecked(checked);
    return true;
}

void PracticeToolbar::set_font_size(int size)
{
    font_size_->setText(QString::number(size));
}

// The new icon and words are stored as well as shown, so a later switch between icons and words
// does not bring the old ones back. A button that is not in buttons_, such as the font size ones,
// is left as it is.
void PracticeToolbar::relabel_(FlatButton* button, const QString& icon, const QString& words)
{
    const auto entry =
        std::find_if(buttons_.begin(), buttons_.end(), [button](const IconButton& b) { return b.button == button; });
    if (entry == buttons_.end())
        return;
    entry->icon = icon;
    entry->words = words;
    entry->show_label(compact_);
}

void PracticeToolbar::set_fullscreen(bool on)
{
    if (on) {
        relabel_(fullscreen_, QStringLiteral("✕"), _("Quitter plein écran"));
        fullscreen_->config({{"bg", colors_.hex("accent")}, {"fg", colors_.hex("on_accent")}});
    } else {
        relabel_(fullscreen_, QStringLiteral("⛶"), _("Plein écran"));
        fullscreen_->config({{"bg", colors_.hex("surface2")}, {"fg", colors_.hex("text")}});
    }
}

// The tests run from the widest arrangement down, and the first that fits wins. Once on two rows,
// each row decides for itself: with buttons_width_ at 500 and selectors_width_ at 580, a width of
// 550 keeps the words on the buttons and turns the selectors' titles into icons.
void PracticeToolbar::fit_width(int width)
{
    // Words only where they fit: the selectors' titles give way first, then
    // the buttons' words; then the selectors take a row of their own.
    if (width >= full_width_)
        arrange_(true, true, true);
    else if (width >= titles_width_)
        arrange_(true, false, true);
    else if (width >= icons_width_)
        arrange_(false, false, true);
    else
        arrange_(width >= buttons_width_, width >= selectors_width_, false);
    // Before create_options() the recorded width is 0 and options_ is null, so nothing is touched
    // and the flag keeps its value. The first call after it then compares against the real width.
    const bool stacked = width < options_full_width_;
    if (options_ && stacked != options_stacked_) {
        options_stacked_ = stacked;
        auto* options_row = static_cast<QBoxLayout*>(options_->layout());
        options_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        options_row->setSpacing(stacked ? 2 : 20);
    }
    const bool fingers_below = width < pair_full_width_;
    if (keyboard_line_ && fingers_below != fingers_below_) {
        fingers_below_ = fingers_below;
        keyboard_line_->setDirection(fingers_below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        keyboard_line_->setSpacing(fingers_below ? 2 : 20);
    }
}

}  // namespace clavora
