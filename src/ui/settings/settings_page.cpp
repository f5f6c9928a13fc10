/*
 * Builds the settings page as one scrolling column of titled panels and carries what the learner
 * picks back to the application. Each panel is made by add_section_, filled from the current
 * settings and wired so that filling it triggers no save. Keyboard layout, language, interface
 * theme and text scale go straight to an app handler, while the exercise font and size wait for
 * their button. The checkboxes, the error policy and the animation choice share save_options,
 * which rereads that whole group of widgets and writes it together. The animation list in
 * anim_choices_ links the labels shown to the keys stored and is rebuilt whenever the folder is
 * saved.
 */
#include "ui/settings/settings_page.h"

#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "core/practice/error_policy.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/widgets/layout_combo.h"
#include "ui/animation/animation_catalogue.h"
#include "ui/settings/wheel_scroll_area.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "core/settings.h"
#include "core/theme/interface_look.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace clavora {

namespace {

// A row inside a panel: 15 px at the sides, `top` / `bottom` px above and below.
QHBoxLayout* panel_row(QVBoxLayout* panel, int top, int bottom)
{
    // The row starts without a parent; addLayout hands it to the panel's layout. Widgets put in
    // the row later must already be children of the panel or end up there, which is why callers
    // take panel->parentWidget() as their host.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(15, top, 15, bottom);
    row->setSpacing(0);
    panel->addLayout(row);
    return row;
}

// A selector `chars` characters wide that grows for a longer label.
void size_selector(QComboBox* combo, int chars)
{
    combo->setMinimumContentsLength(chars);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setFocusPolicy(Qt::StrongFocus);  // the wheel scrolls the page unless the selector has the focus
}

}  // namespace

// The frame order is outer layout, scroll area, then a content widget holding the column. The
// margins of the outer layout are zero so that the scroll area covers the page edge to edge; the
// visible insets come from the sections themselves.
SettingsPage::SettingsPage(QWidget* main_area, ClavoraApp& app) : Page(main_area, app)
{
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    scroll_ = new WheelScrollArea(this);
    scroll_->setObjectName(QStringLiteral("settings_scroll"));
    scroll_->setAccessibleName(_("Réglages"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);  // the panels always span the page
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paint_widget(scroll_->viewport(), bg);
    outer->addWidget(scroll_);

    // Made without a parent because the scroll area adopts it in setWidget at the end. Qt wants
    // the content's layout to be in place before that call, so the column is created and filled
    // first.
    auto* content = make_frame(nullptr, bg);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(0);

    auto* title = make_label(content, _("Réglages"), app.ui_font(22, true), app.colors()["text"], bg, 40, 20);
    title->setObjectName(QStringLiteral("settings_title"));
    column->addWidget(title, 0, Qt::AlignLeft);

    // The call order is the order of the panels from top to bottom. The calls must also come
    // before the wheel list at the end of the constructor, which reads the selector members these
    // builders set; moved earlier, it would pass null pointers.
    build_layout_section_(column);
    build_language_section_(column);
    build_font_section_(column);
    build_access_section_(column);
    build_options_section_(column);
    build_appearance_section_(column);
    build_congrats_section_(column);
    build_data_section_(column);
    build_import_section_(column);
    // Takes up the spare height on a tall window, so the panels stay packed at the top instead of
    // being spread apart.
    column->addStretch(1);
    scroll_->setWidget(content);

    // Selectors and the spin box let the wheel scroll the page unless they have the focus.
    for (QWidget* w :
         std::initializer_list<QWidget*>{layout_combo_, language_combo_, font_combo_, size_spin_, theme_combo_,
                                         text_scale_combo_, anim_combo_})
        static_cast<WheelScrollArea*>(scroll_)->pass_wheel_through(w);
}

// Adds a caption and an empty coloured panel to the column and returns the panel's layout. The
// caller fills that layout and gets the panel widget itself, the parent for its labels and
// controls, through parentWidget().
QVBoxLayout* SettingsPage::add_section_(QVBoxLayout* column, const char* icon, const QString& title)
{
    const QColor bg = app_.colors()["bg"];
    const QColor surface = app_.colors()["surface"];
    auto* caption = make_label(column->parentWidget(), QString::fromUtf8(icon) + QStringLiteral("  ") + title,
                               app_.ui_font(13, true), app_.colors()["accent2"], bg);
    set_label_padding(caption, QMargins(40, 15, 40, 3));
    column->addWidget(caption, 0, Qt::AlignLeft);

    // The holder exists to give the panel an inset: its 40 px side margins show the page
    // background and match the caption's 40 px padding, so caption and panel share a left edge.
    // Margins on the panel's own layout would widen the coloured area instead.
    auto* holder = make_frame(column->parentWidget(), bg);
    auto* holder_lay = new QVBoxLayout(holder);
    holder_lay->setContentsMargins(40, 3, 40, 3);
    auto* panel = make_frame(holder, surface);
    paint_widget(panel, surface, app_.colors()["text"]);
    holder_lay->addWidget(panel);
    column->addWidget(holder);

    auto* panel_lay = new QVBoxLayout(panel);
    panel_lay->setContentsMargins(0, 0, 0, 0);
    panel_lay->setSpacing(0);
    return panel_lay;
}

// Makes a checkbox in the page's colours whose every change saves the options. The caller still
// has to store it in checks_ under its SettingsOption, since save_options finds the boxes there
// and not through the signal's sender.
QCheckBox* SettingsPage::make_check_(QWidget* parent, const QString& text, bool checked)
{
    auto* check = new QCheckBox(text, parent);
    check->setFont(app_.ui_font(11));
    check->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; background: %2; spacing: 8px; }"
                       "QCheckBox::indicator { width: 14px; height: 14px; background: %3; border: 1px solid %4; }"
                       "QCheckBox::indicator:checked { background: %5; }")
            .arg(app_.colors().hex("text"), app_.colors().hex("surface"), app_.colors().hex("surface2"),
                 app_.colors().hex("text_dim"), app_.colors().hex("accent")));
    // Must precede the connect below. A box created checked would otherwise emit toggled during
    // construction and run save_options while later members, such as error_combo_ and anim_combo_,
    // are still null; the animation box in the first section that has one is built before both.
    check->setChecked(checked);
    check->setCursor(Qt::PointingHandCursor);
    connect(check, &QCheckBox::toggled, this, [this] { save_options(); });
    return check;
}

// Gives a button its look but no action: each caller adds one with set_command. `size` is passed
// through ui_font, like the labels, and the padding is in addition to the text.
FlatButton* SettingsPage::make_button_(QWidget* parent, const QString& text, int size, const QColor& bg,
                                       const QColor& fg, int padx, int pady)
{
    // No hover colours of their own: the buttons do not change under the pointer.
    return new FlatButton(parent, {{QStringLiteral("text"), text},
                                   {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(size))},
                                   {QStringLiteral("bg"), colour_option(bg)},
                                   {QStringLiteral("fg"), colour_option(fg)},
                                   {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                   {QStringLiteral("padx"), padx},
                                   {QStringLiteral("pady"), pady}});
}

void SettingsPage::build_layout_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "⌨", _("Disposition du clavier"));
    QWidget* host = panel->parentWidget();
    QHBoxLayout* row = panel_row(panel, 8, 8);
    const QColor surface = app_.colors()["surface"];
    row->addWidget(make_label(host, _("Type de clavier :"), app_.ui_font(11), app_.colors()["text"], surface));
    row->addSpacing(5);
    layout_combo_ = new QComboBox(host);
    layout_combo_->setObjectName(QStringLiteral("settings_layout"));
    size_selector(layout_combo_, 30);
    // Every layout by its readable name under its country; an unknown stored
    // name shows the layout the keyboard draws instead (AZERTY).
    fill_layout_combo(*layout_combo_, layout_or_default(app_.settings().keyboard_layout()).name_text());
    row->addWidget(layout_combo_);
    row->addStretch(1);
    // activated fires for a choice made by the user and not for an index set from code, so filling
    // the selector above never reports a keyboard change. layout_at turns the row back into a
    // layout, as the list also groups by country.
    connect(layout_combo_, &QComboBox::activated, this,
            [this](int index) { app_.on_keyboard_change(layout_at(*layout_combo_, index)); });
}

void SettingsPage::build_language_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🌐", _("Langue"));
    QWidget* host = panel->parentWidget();
    QHBoxLayout* row = panel_row(panel, 8, 8);
    row->addWidget(
        make_label(host, _("Langue de l'interface :"), app_.ui_font(11), app_.colors()["text"], app_.colors()["surface"]));
    row->addSpacing(5);
    language_combo_ = new QComboBox(host);
    language_combo_->setObjectName(QStringLiteral("settings_language"));
    size_selector(language_combo_, 22);
    // Kept in a member as code and label pairs. The code travels as item data, so the handler
    // below can pass it on without depending on the text shown.
    lang_choices_ = available_languages();
    const QString stored = app_.settings().language();
    // Row 0 is the fallback for a stored code that is not in the list. On a match the count is
    // read before the item is added, so it is the row that item is about to take: with two
    // languages already added, the third one gives 2.
    int current = 0;
    for (const auto& [code, label] : lang_choices_) {
        if (code == stored)
            current = language_combo_->count();
        language_combo_->addItem(label, code);
    }
    language_combo_->setCurrentIndex(current);
    row->addWidget(language_combo_);
    row->addStretch(1);
    connect(language_combo_, &QComboBox::activated, this,
            [this](int index) { app_.on_language_change(language_combo_->itemData(index).toString()); });
}

void SettingsPage::build_font_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🔤", _("Apparence & Police"));
    QWidget* host = panel->parentWidget();
    const QColor surface = app_.colors()["surface"];
    QHBoxLayout* row = panel_row(panel, 8, 8);
    row->addWidget(make_label(host, _("Police :"), app_.ui_font(11), app_.colors()["text"], surface));
    row->addSpacing(5);
    font_combo_ = new QComboBox(host);
    font_combo_->setObjectName(QStringLiteral("settings_font"));
    size_selector(font_combo_, 20);
    for (const char* family : SETTINGS_FONTS)
        font_combo_->addItem(QString::fromLatin1(family));
    // findText compares the whole name with its case, so a stored "arial" does not match an entry
    // "Arial" and is added as a row of its own at the end. Adding it first is what lets
    // setCurrentText select it.
    const QString stored = app_.settings().font_family();
    if (font_combo_->findText(stored) < 0)
        font_combo_->addItem(stored);  // a family set by hand stays selectable
    font_combo_->setCurrentText(stored);
    row->addWidget(font_combo_);
    row->addSpacing(15);
    row->addWidget(make_label(host, _("Taille :"), app_.ui_font(11), app_.colors()["text"], surface));
    row->addSpacing(5);
    size_spin_ = new QSpinBox(host);
    size_spin_->setObjectName(QStringLiteral("settings_font_size"));
    // Screen readers get the caption without its punctuation: "Taille :" loses the colon, then
    // trimmed() drops the space left behind, giving "Taille".
    size_spin_->setAccessibleName(_("Taille :").remove(u':').trimmed());
    // The range has to be set before the value, because a spin box forces a new value into the
    // range it has at that moment. A stored size outside the limits is shown as the nearest limit;
    // the setting itself is not rewritten here.
    size_spin_->setRange(SETTINGS_FONT_SIZE_MIN, SETTINGS_FONT_SIZE_MAX);
    size_spin_->setFont(app_.ui_font(11));
    size_spin_->setValue(std::clamp(app_.settings().font_size(), SETTINGS_FONT_SIZE_MIN, SETTINGS_FONT_SIZE_MAX));
    size_spin_->setFocusPolicy(Qt::StrongFocus);
    size_spin_->setPalette(
        size_spin_->style()->standardPalette());  // the toolkit's own colours, not the page's light text
    row->addWidget(size_spin_);
    row->addSpacing(15);
    auto* apply = make_button_(host, _("Appliquer"), 10, app_.colors()["accent"], app_.colors()["on_accent"], 10, 4);
    apply->setObjectName(QStringLiteral("settings_apply_font"));
    // Family and size are read when the button is pressed, so trying several values in the two
    // fields changes nothing until then. They are not part of save_options either.
    apply->set_command([this] { app_.apply_appearance(font_combo_->currentText(), size_spin_->value()); });
    row->addWidget(apply);
    row->addStretch(1);
}

void SettingsPage::build_access_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "👁", _("Lisibilité"));
    QWidget* host = panel->parentWidget();
    const QColor surface = app_.colors()["surface"];
    // Lays out one captioned selector per call. `combo` is a reference to the member pointer, so
    // the member is set on return and the caller can fill the selector straight away.
    const auto add_choice = [&](const QString& caption, const QString& name, QComboBox*& combo) {
        QHBoxLayout* row = panel_row(panel, 8, 5);
        row->addWidget(make_label(host, caption, app_.ui_font(11), app_.colors()["text"], surface));
        row->addSpacing(5);
        combo = new QComboBox(host);
        combo->setObjectName(name);
        row->addWidget(combo);
        row->addStretch(1);
    };
    add_choice(_("Thème de l'interface :"), QStringLiteral("settings_interface_theme"), theme_combo_);
    for (const InterfaceLookEntry& look : INTERFACE_LOOKS)
        theme_combo_->addItem(_(look.name), QString::fromLatin1(look.key));
    size_selector(theme_combo_, 18);
    // The row comes from the look the colours are using now, not from the stored text. The look's
    // number indexes INTERFACE_LOOKS directly, so the enumeration and that table must keep the
    // same order.
    const QString theme = QString::fromLatin1(INTERFACE_LOOKS[std::size_t(app_.colors().look())].key);
    theme_combo_->setCurrentIndex(std::max(0, theme_combo_->findData(theme)));
    // The pages are built again in the new look once this handler is over.
    connect(theme_combo_, &QComboBox::activated, this, [this](int index) {
        // The key is read now and captured by value together with the app pointer. The delayed
        // call must not use `this` or the selector: rebuilding the pages can destroy this one, and
        // running it at once would do so in the middle of the selector's own signal. The app is
        // the timer's context, so the call is dropped if the app goes first.
        const QString key = theme_combo_->itemData(index).toString();
        QTimer::singleShot(0, &app_, [app = &app_, key] { app->apply_interface_theme(key); });
    });

    add_choice(_("Taille du texte de l'interface :"), QStringLiteral("settings_text_scale"), text_scale_combo_);
    // Offers sizes in steps of 25 starting from the minimum. The maximum is listed only if it lies
    // a whole number of steps above the minimum. The plain number is the item data; the text with
    // its percent sign is for display.
    for (int percent = UI_TEXT_SCALE_MIN; percent <= UI_TEXT_SCALE_MAX; percent += 25)
        text_scale_combo_->addItem(QString::number(percent) + QStringLiteral(" %"), percent);
    size_selector(text_scale_combo_, 10);
    const int scale = app_.settings().ui_text_scale();
    // findData gives -1 for a scale between the steps, which max turns into row 0 for a moment.
    // The block below then appends that scale and selects it, so it stands last in the list
    // whatever its size.
    text_scale_combo_->setCurrentIndex(std::max(0, text_scale_combo_->findData(scale)));
    if (text_scale_combo_->findData(scale) < 0) {  // a size set by hand stays shown
        text_scale_combo_->addItem(QString::number(scale) + QStringLiteral(" %"), scale);
        text_scale_combo_->setCurrentIndex(text_scale_combo_->count() - 1);
    }
    connect(text_scale_combo_, &QComboBox::activated, this, [this](int index) {
        // Same precaution as for the theme: the number is copied out first and the work is delayed
        // until the selector's handler has returned.
        const int percent = text_scale_combo_->itemData(index).toInt();
        QTimer::singleShot(0, &app_, [app = &app_, percent] { app->apply_text_scale(percent); });
    });

    // Starts from what the app reports and not from the stored setting, because the value may come
    // from the desktop. save_options compares with the same source before it stores anything.
    QCheckBox* still = make_check_(host, _("Réduire les animations"), app_.reduce_motion());
    still->setObjectName(QStringLiteral("settings_reduce_motion"));
    checks_[std::size_t(SettingsOption::ReduceMotion)] = still;
    QHBoxLayout* row = panel_row(panel, 5, 8);
    row->addWidget(still);
    row->addStretch(1);
}

void SettingsPage::build_options_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🔊", _("Options"));
    QWidget* host = panel->parentWidget();
    const Settings s = app_.settings();
    // One row per plain checkbox. To add an option here, give it its own SettingsOption, a row in
    // this table and a matching line in save_options; without the last one, the box would toggle
    // but not be written.
    const struct {
        SettingsOption option;
        const char* name;
        QString text;
        bool on;
    } checks[] = {
        {SettingsOption::KeySound, "settings_key_sound", _("Jouer un son à chaque touche"), s.key_sound()},
        {SettingsOption::ShowVkb, "settings_show_vkb", _("Afficher le clavier virtuel pendant la pratique"),
         s.show_vkb()},
        {SettingsOption::HighlightNextKey, "settings_highlight_next_key", _("Mettre en évidence la touche à saisir"),
         s.highlight_next_key()},
        {SettingsOption::CascadeAnimEachAnswer, "settings_cascade_anim_each_answer",
         _("Animation à chaque réponse (mode Cascade)"), s.cascade_anim_each_answer()},
    };
    panel->addSpacing(3);
    for (const auto& c : checks) {
        QCheckBox* check = make_check_(host, c.text, c.on);
        check->setObjectName(QString::fromLatin1(c.name));
        // The option's number is the slot in checks_, the same conversion option_check uses to
        // read it back.
        checks_[std::size_t(c.option)] = check;
        QHBoxLayout* row = panel_row(panel, 5, 5);
        row->addWidget(check);
        row->addStretch(1);
    }
    QHBoxLayout* error_row = panel_row(panel, 5, 5);
    error_row->addWidget(make_label(host, _("En cas d'erreur :"), app_.ui_font(11), app_.colors()["text"],
                                    app_.colors()["surface"]));
    error_row->addSpacing(8);
    error_combo_ = new QComboBox(host);
    error_combo_->setObjectName(QStringLiteral("settings_error_policy"));
    // The item data is the fixed key that gets stored; the label is translated. Saving the label
    // instead would tie the setting to the language in use.
    error_combo_->addItem(_("Continuer"), QStringLiteral("continue"));
    error_combo_->addItem(_("Bloquer jusqu'à la bonne touche"), QStringLiteral("block"));
    error_combo_->addItem(_("Corriger avec Retour arrière"), QStringLiteral("correct"));
    size_selector(error_combo_, 18);
    // The stored text is turned into a policy and back into its key before the search, so the row
    // shown is the policy the program derives from the setting. A key missing from the list
    // selects the first row.
    const QString policy = error_policy_key(error_policy_of(s.error_policy()));
    error_combo_->setCurrentIndex(std::max(0, error_combo_->findData(policy)));
    connect(error_combo_, &QComboBox::activated, this, [this] { save_options(); });
    error_row->addWidget(error_combo_);
    error_row->addStretch(1);
    panel->addSpacing(3);
}

// Reads the error policy again on every showing, so a value changed elsewhere while the page was
// hidden appears here. Setting the index from code does not emit activated, hence no save. The
// other controls keep what they last showed.
void SettingsPage::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    const QString key = error_policy_key(error_policy_of(app_.settings().error_policy()));
    error_combo_->setCurrentIndex(std::max(0, error_combo_->findData(key)));
}

void SettingsPage::build_appearance_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🎨", _("Apparence de l'exercice"));
    QWidget* host = panel->parentWidget();
    QHBoxLayout* row = panel_row(panel, 8, 8);
    auto* open = make_button_(host, QStringLiteral("🖌️  ") + _("Couleurs et police de l'exercice…"), 11,
                              app_.colors()["surface2"], app_.colors()["text"], 12, 7);
    // The exercise's own font and colours are edited in a separate dialog opened by the app;
    // nothing on this panel reads or stores them.
    open->setObjectName(QStringLiteral("settings_exercise_appearance"));
    open->set_command([this] { app_.open_exercise_config(); });
    row->addWidget(open);
    row->addStretch(1);
}

void SettingsPage::build_congrats_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🎉", _("Félicitations"));
    QWidget* host = panel->parentWidget();
    const QColor surface = app_.colors()["surface"];
    const QColor surface2 = app_.colors()["surface2"];
    const QColor text = app_.colors()["text"];

    QCheckBox* congrats =
        make_check_(host, _("Afficher une animation à la fin de la leçon"), app_.settings().show_congrats());
    congrats->setObjectName(QStringLiteral("settings_show_congrats"));
    // The box must be registered before the learner can toggle any option, as save_options reads
    // it on each save.
    checks_[std::size_t(SettingsOption::ShowCongrats)] = congrats;
    QHBoxLayout* check_row = panel_row(panel, 8, 5);
    check_row->addWidget(congrats);
    check_row->addStretch(1);

    // Both rows line their fields up behind the wider of their two labels.
    auto* anim_label = make_label(host, _("Animation :"), app_.ui_font(11), text, surface);
    auto* dir_label = make_label(host, _("Dossier GIF perso :"), app_.ui_font(11), text, surface);
    // Measured from the size hints, since the widths change with the translation and the text
    // scale. With hints of 80 and 130 px, both labels get 130 and the fields after the equal 10 px
    // gaps start at the same place.
    const int label_w = std::max(anim_label->sizeHint().width(), dir_label->sizeHint().width());
    anim_label->setMinimumWidth(label_w);
    dir_label->setMinimumWidth(label_w);

    QHBoxLayout* anim_row = panel_row(panel, 0, 5);
    anim_row->addWidget(anim_label);
    anim_row->addSpacing(10);
    anim_combo_ = new QComboBox(host);
    anim_combo_->setObjectName(QStringLiteral("settings_animation"));
    size_selector(anim_combo_, 22);
    anim_row->addWidget(anim_combo_);
    anim_row->addSpacing(5);
    auto* test = make_button_(host, QStringLiteral("▶  ") + _("Tester"), 10, surface2, text, 8, 3);
    test->setObjectName(QStringLiteral("settings_test_animation"));
    test->set_command([this] { test_animation(); });
    anim_row->addWidget(test);
    anim_row->addStretch(1);

    QHBoxLayout* dir_row = panel_row(panel, 0, 8);
    dir_row->addWidget(dir_label);
    dir_row->addSpacing(10);
    // Typing in this field saves nothing by itself. Its text is picked up through anim_dir() by
    // the next save_options, by the test button and as the starting folder when browsing.
    anim_dir_entry_ = new QLineEdit(app_.settings().custom_anim_dir(), host);
    anim_dir_entry_->setObjectName(QStringLiteral("settings_anim_dir"));
    anim_dir_entry_->setAccessibleName(dir_label->text().remove(u':').trimmed());
    anim_dir_entry_->setFont(app_.ui_font(10));
    anim_dir_entry_->setFrame(false);
    // Room for 24 digits plus 8 px, which is the 4 px of padding set on each side in the style
    // below. With digits 7 px wide this gives 7 * 24 + 8 = 176 px.
    anim_dir_entry_->setMinimumWidth(QFontMetrics(anim_dir_entry_->font()).horizontalAdvance(u'0') * 24 + 8);
    anim_dir_entry_->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: none; padding: 3px 4px; }")
            .arg(app_.colors().hex("text"), app_.colors().hex("surface2")));
    dir_row->addWidget(anim_dir_entry_);
    dir_row->addSpacing(8);
    auto* browse = make_button_(host, QStringLiteral("📁"), 10, surface2, text, 6, 3);
    browse->setObjectName(QStringLiteral("settings_browse_anim_dir"));
    browse->setToolTip(_("Choisir le dossier d'animations GIF"));
    browse->set_command([this] { browse_anim_dir(); });
    dir_row->addWidget(browse);
    dir_row->addStretch(1);

    // Fills anim_choices_ and the selector, which the search below needs: rows and list entries
    // are added in the same order, so an index into one is valid for the other.
    fill_animation_selector_(app_.settings().custom_anim_dir().trimmed());
    const QString stored = app_.settings().congrats_anim();
    // Searches by stored key, whereas later refills keep the row by its label. If the key is no
    // longer in the list, for example because its GIF file has gone, the first row is shown.
    int current = 0;
    for (std::size_t i = 0; i < anim_choices_.size(); ++i)
        if (anim_choices_[i].first == stored)
            current = int(i);
    anim_combo_->setCurrentIndex(current);
    connect(anim_combo_, &QComboBox::activated, this, [this] { save_options(); });
}

// Rebuilds the list and the selector together so that they never disagree on order or content. On
// the first call the selector is empty, so there is no earlier label to restore and the first row
// stays current until the caller picks one.
void SettingsPage::fill_animation_selector_(const QString& folder)
{
    // The drawn animations and the GIF files of the folder; the shown label
    // stays as it was.
    anim_choices_ = get_animation_list(folder);
    // Has to be read before clear(), which empties the current text.
    const QString shown = anim_combo_->currentText();
    {
        // Clearing and adding items changes the current row several times. Blocking the signals
        // keeps listeners from seeing those passing states; the block ends with this scope.
        const QSignalBlocker quiet(anim_combo_);
        anim_combo_->clear();
        for (const auto& [key, label] : anim_choices_)
            anim_combo_->addItem(label, key);
        // A label that is not in the new list gives -1 and leaves the row Qt selected when the
        // first item was added.
        const int again = anim_combo_->findText(shown);
        if (again >= 0)
            anim_combo_->setCurrentIndex(again);
    }
}

void SettingsPage::build_data_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "🗄️", _("Données"));
    QWidget* host = panel->parentWidget();
    QHBoxLayout* label_row = panel_row(panel, 5, 5);
    label_row->addWidget(make_label(host, _("Supprimer toutes les données de progression :"), app_.ui_font(11),
                                    app_.colors()["text"], app_.colors()["surface"]));
    label_row->addStretch(1);
    QHBoxLayout* row = panel_row(panel, 5, 5);
    auto* clear = make_button_(host, QStringLiteral("🗑  ") + _("Vider la base de données"), 11, app_.colors()["error"],
                               app_.colors()["on_accent"], 12, 6);
    clear->setObjectName(QStringLiteral("settings_clear_db"));
    // The app handles both the question and the clearing; this page only passes the click on and
    // keeps no progress data.
    clear->set_command([this] { app_.confirm_clear_db(); });
    row->addWidget(clear);
    row->addStretch(1);
}

void SettingsPage::build_import_section_(QVBoxLayout* column)
{
    QVBoxLayout* panel = add_section_(column, "📁", _("Importer des leçons"));
    QWidget* host = panel->parentWidget();
    QHBoxLayout* row = panel_row(panel, 8, 8);
    auto* import = make_button_(host, QStringLiteral("📂  ") + _("Importer un fichier .txt"), 11,
                                app_.colors()["surface2"], app_.colors()["text"], 12, 6);
    import->setObjectName(QStringLiteral("settings_import"));
    import->set_command([this] { app_.import_lesson();
});
row->addWidget(import);
row->addStretch(1);
}  // namespace clavora

// The cast value must be the slot the section builders filled, so the result is usable once the
// constructor has built all the sections.
QCheckBox* SettingsPage::option_check(SettingsOption option) const
{
    return checks_.at(std::size_t(option));
}

// Goes from the label shown back to its key. If two entries share a label, the first one wins, and
// an empty selector or an unknown label gives the default animation, so the caller always has a
// key to store or play.
QString SettingsPage::chosen_animation() const
{
    const QString label = anim_combo_->currentText();
    for (const auto& [key, shown] : anim_choices_)
        if (shown == label)
            return key;
    return QString::fromUtf8(DEFAULT_ANIMATION);
}

// The one place where the folder text is cleaned, so saving, testing and browsing agree on it. A
// field holding only spaces counts as empty.
QString SettingsPage::anim_dir() const
{
    return anim_dir_entry_->text().trimmed();
}

// Writes the whole group whichever control changed, so every box and selector read here must exist
// and be up to date. Changing one checkbox therefore also stores a folder typed earlier.
void SettingsPage::save_options()
{
    // In the order they are written; one box at most when the file cannot be
    // written (save_setting.h).
    const auto checked = [this](SettingsOption option) { return option_check(option)->isChecked(); };
    Settings settings = app_.settings();
    settings.set_key_sound(checked(SettingsOption::KeySound));
    settings.set_show_vkb(checked(SettingsOption::ShowVkb));
    settings.set_highlight_next_key(checked(SettingsOption::HighlightNextKey));
    settings.set_cascade_anim_each_answer(checked(SettingsOption::CascadeAnimEachAnswer));
    settings.set_show_congrats(checked(SettingsOption::ShowCongrats));
    // Stored once the learner differs from the desktop's wish, not before.
    if (checked(SettingsOption::ReduceMotion) != app_.reduce_motion())
        app_.set_reduce_motion(checked(SettingsOption::ReduceMotion));
    // Takes the key held as item data, one of the three set when the selector was filled.
    settings.set_error_policy(error_combo_->currentData().toString());
    // Must come before the refill at the end: chosen_animation looks the label up in
    // anim_choices_, which the refill replaces with the list of the new folder.
    settings.set_congrats_anim(chosen_animation());
    const QString folder = anim_dir();
    settings.set_custom_anim_dir(folder);
    // Picks up the GIF files of the folder just stored. It runs on every save, even if the folder
    // did not change, and so also notices files added or removed since.
    fill_animation_selector_(folder);
}

void SettingsPage::test_animation()
{
    // Plays what the fields show at this moment, so a typed folder can be tried before it is
    // stored.
    launch_animation(&app_, app_, chosen_animation(), anim_dir());
}

void SettingsPage::browse_anim_dir()
{
    // Opens at the folder in the field. Cancelling gives an empty text, and returning then keeps
    // both the field and the stored folder as they were.
    const QString folder = ask::folder(this, _("Choisir le dossier d'animations GIF"), anim_dir());
    if (folder.isEmpty())
        return;
    // The field must be updated first, since save_options reads the folder from it. The path is
    // shown with the platform's separators: on Windows "C:/gifs" becomes "C:\gifs".
    anim_dir_entry_->setText(QDir::toNativeSeparators(folder));
    save_options();
}

}  // namespace clavora
