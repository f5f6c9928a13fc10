/*
 * Edits the exercise's font, size and six colours against a live preview, and writes nothing to
 * the settings until apply() has accepted all of them. The text fields are the centre of the
 * colour part: a theme button, the colour picker and typing all change a field's text, and that
 * change updates last_valid_, the swatch and the preview. last_valid_ holds the newest readable
 * colour of each key, so half-typed text never reaches the drawing. apply() reads the fields
 * themselves again, refuses the first bad value, then stores the values and refreshes the practice
 * frames.
 */
#include "ui/settings/practice_config_dialog.h"

#include "core/i18n.h"
#include "core/settings.h"
#include "core/theme/exercise_themes.h"
#include "ui/ask/ask.h"
#include "ui/practice/practice_frame.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <vector>

namespace clavora {

namespace {

// Colour rows from top to bottom.
constexpr const char* COLOR_ROWS[] = {"exercise_bg",      "exercise_pending", "exercise_cursor",
                                      "exercise_correct", "exercise_wrong",   "exercise_text"};

// The label of a colour row (the literal texts are what the catalogues list).
QString color_label(const QString& key)
{
    if (key == u"exercise_bg")
        return _("Fond de l'exercice");
    if (key == u"exercise_pending")
        return _("Lettre affichée (attente)");
    if (key == u"exercise_cursor")
        return _("Lettre à taper (curseur)");
    if (key == u"exercise_correct")
        return _("Lettre réussie ✅");
    if (key == u"exercise_wrong")
        return _("Lettre en erreur ❌");
    // Reached by exercise_text, the one key of COLOR_ROWS not tested above.
    return _("Lettre déjà tapée");
}

QString setting_of(const ClavoraApp& app, const QString& key)
{
    const Settings s = app.settings();
    if (key == u"exercise_bg")
        return s.exercise_bg();
    if (key == u"exercise_text")
        return s.exercise_text();
    if (key == u"exercise_cursor")
        return s.exercise_cursor();
    if (key == u"exercise_correct")
        return s.exercise_correct();
    if (key == u"exercise_wrong")
        return s.exercise_wrong();
    // Reached by exercise_pending; a key added to COLOR_ROWS needs its own test above, or it would
    // show this colour.
    return s.exercise_pending();
}

int char_width(const QFontMetrics& fm, char32_t c)
{
    // Goes through UCS-4 so that a character stored as two UTF-16 units is measured as one.
    return fm.horizontalAdvance(QString::fromUcs4(&c, 1));
}

}  // namespace

QString theme_name(int index)
{
    // The index is the position in EXERCISE_THEMES. An index outside 0 to 3 gets the last name, so
    // a further theme needs its own case here.
    switch (index) {
        case 0:
            return _("Sombre (défaut)");
        case 1:
            return _("Noir sur blanc");
        case 2:
            return _("Sépia");
        case 3:
            return _("Contraste élevé");
        default:
            return _("Nuit bleue");
    }
}

bool is_colour_text(const QString& text)
{
    // Stricter than QColor, which also reads "red" or "#fff": here "#1a2B3c" passes and those two
    // do not. Outer spaces fail as well, so the callers trim first.
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return form.match(text).hasMatch();
}

// Without a target, the parent is used when it is a PracticeFrame; otherwise parent_frame_ is null
// and apply() relies on the general refresh alone.
PracticeConfigDialog::PracticeConfigDialog(QWidget* parent, ClavoraApp& app, PracticeFrame* target)
    : QDialog(parent), app_(app), parent_frame_(target ? target : qobject_cast<PracticeFrame*>(parent))
{
    setWindowTitle(_("Configuration de l'exercice"));
    setModal(true);
    paint_widget(this, app.colors()["bg"], app.colors()["text"]);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);  // not resizable; grows with the preview

    auto* heading = make_label(this, QStringLiteral("⚙  ") + _("Configuration de l'exercice"), app.ui_font(14, true),
                               app.colors()["text"], app.colors()["bg"]);
    heading->setAlignment(Qt::AlignCenter);
    set_label_padding(heading, QMargins(20, 16, 20, 4));
    column->addWidget(heading);

    // The preview comes after the font and colour sections because draw_preview_() reads their
    // widgets and last_valid_. Until it is built, preview_ is null and draw_preview_() returns at
    // once.
    build_font_section_(column);
    build_theme_section_(column);
    build_color_section_(column);
    build_preview_section_(column);
    build_buttons_(column);

    // Centre of the screen.
    adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // The screen's own origin is added because a second screen does not start at 0: at x =
        // 1920 and 1920 wide, a 500 px dialog goes to 1920 + 710 = 2630.
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    draw_preview_();
}

// Adds a title and, below it, a painted body inside a holder that supplies the side margins. The
// body is returned without a layout of its own; the section that asked for it sets one.
QWidget* PracticeConfigDialog::add_section_(QVBoxLayout* column, const char* icon, const QString& caption)
{
    auto* title = make_label(this, QString::fromUtf8(icon) + QStringLiteral("  ") + caption, app_.ui_font(11, true),
                             app_.colors()["accent2"], app_.colors()["bg"]);
    set_label_padding(title, QMargins(20, 14, 20, 2));
    column->addWidget(title);
    auto* holder = new QWidget(this);
    auto* holder_lay = new QVBoxLayout(holder);
    holder_lay->setContentsMargins(20, 2, 20, 2);
    auto* body = make_frame(holder, app_.colors()["surface"]);
    paint_widget(body, app_.colors()["surface"], app_.colors()["text"]);
    holder_lay->addWidget(body);
    column->addWidget(holder);
    return body;
}

void PracticeConfigDialog::build_font_section_(QVBoxLayout* column)
{
    QWidget* body = add_section_(column, "🔤", _("Police"));
    const QColor surface = app_.colors()["surface"];
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(12, 8, 12, 8);
    lay->setSpacing(8);

    const QFont font = app_.ui_font(10);
    const int char_w = QFontMetrics(font).horizontalAdvance(u'0');
    auto* family_label = make_label(body, _("Famille :"), font, app_.colors()["text"], surface);
    auto* size_label = make_label(body, _("Taille :"), font, app_.colors()["text"], surface);
    // Both captions get the same width, so the two fields start at the same x in any language.
    // With 7 px digits and captions of 60 and 95 px, max(84, 60, 95) gives 95.
    const int label_w = std::max({12 * char_w, family_label->sizeHint().width(), size_label->sizeHint().width()});
    family_label->setMinimumWidth(label_w);
    size_label->setMinimumWidth(label_w);

    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(family_label);
    family_combo_ = new QComboBox(body);
    family_combo_->setObjectName(QStringLiteral("exercise_family"));
    family_combo_->setMinimumContentsLength(22);
    for (const char* family : FONT_PRESETS)
        family_combo_->addItem(QString::fromLatin1(family));
    // A stored family outside the presets is added to the list. The box is not editable, so
    // setCurrentText() could not select a missing name, and applying would replace the learner's
    // font with another.
    const QString stored = app_.settings().font_family();
    if (family_combo_->findText(stored) < 0)
        family_combo_->addItem(stored);
    family_combo_->setCurrentText(stored);
    first->addWidget(family_combo_);
    first->addStretch(1);
    lay->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(size_label);
    size_spin_ = new QSpinBox(body);
    size_spin_->setObjectName(QStringLiteral("exercise_size"));
    size_spin_->setAccessibleName(size_label->text().remove(u':').trimmed());
    size_spin_->setRange(EXERCISE_SIZE_MIN, EXERCISE_SIZE_MAX);
    size_spin_->setSingleStep(2);
    size_spin_->setFont(font);
    size_spin_->setPalette(
        size_spin_->style()->standardPalette());  // the toolkit's own colours, not the dialog's light text
    size_spin_->setMinimumWidth(7 * char_w + 24);
    // A stored size outside the range is shown as the nearest limit, and that limit is what
    // apply() then saves.
    size_spin_->setValue(std::clamp(app_.settings().exercise_font_size(), EXERCISE_SIZE_MIN, EXERCISE_SIZE_MAX));
    second->addWidget(size_spin_);
    second->addWidget(make_label(body, QStringLiteral("pt"), font, app_.colors()["text_dim"], surface));
    second->addStretch(1);
    lay->addLayout(second);

    // Connected after the stored values are set, so filling the fields does not ask for a drawing.
    connect(family_combo_, &QComboBox::currentTextChanged, this, [this] { draw_preview_(); });
    // The field's own edits, so that a text that is not a size yet (the spin
    // box only reports acceptable ones) empties the preview too.
    if (auto* field = size_spin_->findChild<QLineEdit*>())
        connect(field, &QLineEdit::textChanged, this, [this] { draw_preview_(); });
}

void PracticeConfigDialog::build_theme_section_(QVBoxLayout* column)
{
    QWidget* body = add_section_(column, "🎨", _("Thème prédéfini"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(3);
    for (std::size_t i = 0; i < EXERCISE_THEMES.size(); ++i) {
        auto* button = new FlatButton(body, {{QStringLiteral("text"), theme_name(int(i))},
                                             {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(9))},
                                             {QStringLiteral("bg"), colour_option(app_.colors()["surface2"])},
                                             {QStringLiteral("fg"), colour_option(app_.colors()["text"])},
                                             {QStringLiteral("activebackground"), colour_option(app_.colors()["accent"])},
                                             {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                             {QStringLiteral("padx"), 8},
                                             {QStringLiteral("pady"), 4}});
        button->setObjectName(QStringLiteral("exercise_theme_%1").arg(i));
        // The index is captured by value because the click comes long after the loop has ended.
        button->set_command([this, i] { apply_theme(int(i)); });
        theme_buttons_[i] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
}

void PracticeConfigDialog::build_color_section_(QVBoxLayout* column)
{
    QWidget* body = add_section_(column, "🖌️", _("Couleurs personnalisées"));
    const QColor surface = app_.colors()["surface"];
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(12, 3, 12, 3);
    lay->setSpacing(0);
    const QFont font = app_.ui_font(10);
    const QFontMetrics fm(font);

    // Labels line up behind the widest of them (20 characters at least).
    std::vector<QLabel*> labels;
    int label_w = 20 * fm.horizontalAdvance(u'0');
    // A first pass makes all the labels, since the common width must be known before the rows are
    // laid out.
    for (const char* row : COLOR_ROWS) {
        labels.push_back(make_label(body, color_label(QString::fromLatin1(row)), font, app_.colors()["text"], surface));
        label_w = std::max(label_w, labels.back()->sizeHint().width());
    }

    for (std::size_t i = 0; i < std::size(COLOR_ROWS); ++i) {
        const QString key = QString::fromLatin1(COLOR_ROWS[i]);
        const QString value = setting_of(app_, key);
        // Seeds the shown colour from the setting, so the swatch and preview have a starting value
        // even if the stored text is not in the six-digit form.
        last_valid_.insert(key, QColor(value));

        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(0);
        labels[i]->setMinimumWidth(label_w);
        row->addWidget(labels[i]);

        auto* swatch = new QFrame(body);
        swatch->setObjectName(QStringLiteral("swatch_") + key);
        swatch->setFixedSize(28, 22);
        swatch->setCursor(Qt::PointingHandCursor);
        // A QFrame has no click signal; the dialog watches its mouse events in eventFilter()
        // instead.
        swatch->installEventFilter(this);
        swatches_.insert(key, swatch);
        row->addSpacing(6);
        row->addWidget(swatch);

        auto* entry = new QLineEdit(value, body);
        entry->setObjectName(QStringLiteral("entry_") + key);
        entry->setAccessibleName(labels[i]->text().remove(u':').trimmed());
        entry->setFont(font);
        entry->setFrame(false);
        entry->setFixedWidth(10 * fm.horizontalAdvance(u'0') + 10);
        entry->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; padding: 2px 4px; }")
                                 .arg(app_.colors().hex("text"), app_.colors().hex("surface2")));
        entries_.insert(key, entry);
        row->addSpacing(4);
        row->addWidget(entry);

        auto* pick = new FlatButton(body, {{QStringLiteral("text"), QStringLiteral("…")},
                                           {QStringLiteral("font"), QVariant::fromValue(font)},
                                           {QStringLiteral("bg"), colour_option(app_.colors()["surface2"])},
                                           {QStringLiteral("fg"), colour_option(app_.colors()["text"])},
                                           {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                           {QStringLiteral("padx"), 5},
                                           {QStringLiteral("pady"), 2}});
        pick->setObjectName(QStringLiteral("pick_") + key);
        pick->setToolTip(_("Choisir une couleur"));
        pick->set_command([this, key] { pick_color_(key); });
        row->addSpacing(4);
        row->addWidget(pick);
        row->addStretch(1);
        lay->addLayout(row);

        // Paints the swatch for the first time. It looks up both the entry and the swatch by key,
        // so both must be in their maps by now.
        on_color_text_(key);
        // The order matters: the first call stores the new colour in last_valid_, from which the
        // second one draws.
        connect(entry, &QLineEdit::textChanged, this, [this, key] {
            on_color_text_(key);
            draw_preview_();
        });
    }
}

void PracticeConfigDialog::build_preview_section_(QVBoxLayout* column)
{
    QWidget* body = add_section_(column, "👁", _("Aperçu"));
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(12, 8, 12, 8);
    preview_ = new Canvas(body);
    preview_->setObjectName(QStringLiteral("exercise_preview"));
    preview_->setFixedHeight(90);
    preview_->installEventFilter(this);  // redrawn at every resize
    lay->addWidget(preview_);
}

void PracticeConfigDialog::build_buttons_(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(4);
    auto* apply_btn = new FlatButton(this, {{QStringLiteral("text"), QStringLiteral("✓  ") + _("Appliquer")},
                                            {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(11, true))},
                                            {QStringLiteral("bg"), colour_option(app_.colors()["accent"])},
                                            {QStringLiteral("fg"), colour_option(app_.colors()["on_accent"])},
                                            {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                            {QStringLiteral("padx"), 16},
                                            {QStringLiteral("pady"), 7}});
    apply_btn->setObjectName(QStringLiteral("exercise_apply"));
    // The result is not needed here: apply() closes the dialog itself when it succeeds and leaves
    // it open when it refuses.
    apply_btn->set_command([this] { apply(); });
    auto* cancel = new FlatButton(this, {{QStringLiteral("text"), QStringLiteral("✕  ") + _("Annuler")},
                                         {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(11))},
                                         {QStringLiteral("bg"), colour_option(app_.colors()["surface2"])},
                                         {QStringLiteral("fg"), colour_option(app_.colors()["text"])},
                                         {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                         {QStringLiteral("padx"), 16},
                                         {QStringLiteral("pady"), 7}});
    cancel->setObjectName(QStringLiteral("exercise_cancel"));
    cancel->set_command([this] { reject(); });
    row->addWidget(apply_btn);
    row->addWidget(cancel);
    row->addStretch(1);
    column->addLayout(row);
}

FlatButton* PracticeConfigDialog::theme_button(int index) const
{
    // An index outside the array gives null rather than a button.
    return index >= 0 && index < int(theme_buttons_.size()) ? theme_buttons_[std::size_t(index)] : nullptr;
}

void PracticeConfigDialog::apply_theme(int index)
{
    if (index < 0 || index >= int(EXERCISE_THEMES.size()))
        return;
    const ExerciseTheme& preset = EXERCISE_THEMES[std::size_t(index)];
    // Changes the entries and nothing else: their textChanged signal brings the swatches and the
    // preview up to date, and the settings wait for apply(). The values of a preset are read in
    // the order of EXERCISE_COLOR_KEYS, and each of those keys must have a row, because a missing
    // entry would be a null pointer here.
    for (std::size_t i = 0; i < EXERCISE_COLOR_KEYS.size(); ++i)
        entries_.value(QString::fromLatin1(EXERCISE_COLOR_KEYS[i]))->setText(QString::fromLatin1(preset.values[i]));
}

void PracticeConfigDialog::on_color_text_(const QString& key)
{
    // While "#12ab3" is being typed the previous colour stays; the next digit, giving "#12ab34",
    // replaces it.
    const QString text = entries_.value(key)->text().trimmed();
    if (is_colour_text(text))
        last_valid_.insert(key, QColor(text));
    // A text that is not (yet) a colour leaves the swatch as it was.
    swatches_.value(key)->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                                            .arg(last_valid_.value(key).name(), app_.colors().hex("swatch_border")));
}

QColor PracticeConfigDialog::shown_color_(const QString& key) const
{
    // The last readable colour, which can differ from the text in the entry while that is being
    // edited.
    return last_valid_.value(key);
}

void PracticeConfigDialog::pick_color_(const QString& key)
{
    const QColor chosen = QColorDialog::getColor(shown_color_(key), this, _("Choisir une couleur"));
    // A cancelled picker returns an invalid colour and the entry stays as it is. HexRgb writes
    // "#rrggbb" without alpha, the form is_colour_text() accepts, and setting the text updates the
    // swatch and the preview.
    if (chosen.isValid())
        entries_.value(key)->setText(chosen.name(QColor::HexRgb));
}

bool PracticeConfigDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A new width changes where the sample wraps. The event is then passed on as usual, not
    // consumed.
    if (watched == preview_ && event->type() == QEvent::Resize)
        draw_preview_();
    // The type is tested before the cast, which is valid for mouse events alone.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (auto it = swatches_.cbegin(); it != swatches_.cend(); ++it)
            if (it.value() == watched) {
                // Opens the same picker as the row's "…" button; the release is then consumed.
                pick_color_(it.key());
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void PracticeConfigDialog::draw_preview_()
{
    // Changing the preview's height below sends a resize event that comes back here through
    // eventFilter(); drawing_ stops that second, nested drawing. It must be cleared on each way
    // out after this point, or the preview would stay frozen.
    if (!preview_ || drawing_)
        return;
    drawing_ = true;
    // Cleared before the size is read, so a size that cannot be used leaves an empty preview
    // instead of an old one.
    preview_->delete_all();
    bool size_ok = false;
    // Reads the typed text, not value(): the spin box keeps its previous number while the text is
    // unfinished.
    const int size = size_spin_->cleanText().toInt(&size_ok);
    if (!size_ok || size <= 0) {
        drawing_ = false;
        return;  // nothing to show until the size is a number
    }
    // 500 px stands in as long as the canvas has no width.
    const int width = preview_->width() > 0 ? preview_->width() : 500;
    preview_->set_background(shown_color_(QStringLiteral("exercise_bg")));

    QFont font(family_combo_->currentText());
    // If the family is not installed, the hint asks Qt for a typewriter-like replacement.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(size);
    const QFontMetrics fm(font);

    const QString sample = _("Vive la dactylographie !");
    // One element per character, so the positions used for the colours below do not count a
    // surrogate pair twice.
    const std::u32string chars = sample.toStdU32String();
    const QColor correct = shown_color_(QStringLiteral("exercise_correct"));
    const QColor wrong = shown_color_(QStringLiteral("exercise_wrong"));
    const QColor cursor = shown_color_(QStringLiteral("exercise_cursor"));
    const QColor pending = shown_color_(QStringLiteral("exercise_pending"));
    const int line_h = size + 8;
    int x = 14;
    int y = 14;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int w = char_width(fm, chars[i]);
        // Wraps before a character that would cross the 14 px right margin: at width 400 the limit
        // is 386, so x = 370 with a 20 px character moves to the next line. The test x > 14 keeps
        // a character wider than the whole line from leaving an empty line before it.
        if (x + w > width - 14 && x > 14) {
            x = 14;
            y += line_h;
        }
        // Shows every state at once: five characters typed correctly, the sixth wrong, the seventh
        // under the cursor, the rest pending. In "Vive la", that is "Vive " correct, "l" wrong and
        // "a" to type. A translated sample is coloured by the same positions.
        const QColor fill = i < 5 ? correct : i == 5 ? wrong : i == 6 ? cursor : pending;
        // A bar 3 px high under the character to type. With size 20 and y = 14 it runs from 35 to
        // 38, above the next line at 14 + 28 = 42.
        if (i == 6)
            preview_->create_rectangle(x, y + size + 1, x + w, y + size + 4,
                                       {.fill = cursor, .outline = QColor(), .tags = {QStringLiteral("cursor_bar")}});
        preview_->create_text(x, y, QString::fromUcs4(&chars[i], 1),
                              {.fill = fill, .font = font, .anchor = Anchor::NW, .tags = {QStringLiteral("sample")}});
        x += w;
    }
    // The last line's top, one line height and 10 px below: two lines at size 20 give 42 + 28 + 10
    // = 80. The wrapping depends on the width alone, so the new height calls for no second
    // drawing.
    const int needed = y + line_h + 10;
    if (preview_->height() != needed)
        preview_->setFixedHeight(needed);
    drawing_ = false;
}

void PracticeConfigDialog::refuse_(const QString& text, QWidget* field)
{
    ask::warning(this, _("Configuration de l'exercice"), text);
    // The focus moves after the warning call has returned, to the field that needs correcting;
    // without a field, just the message is shown.
    if (field)
        field->setFocus();
}

bool PracticeConfigDialog::apply()
{
    // All the checks come before the first write, so a false return leaves the settings untouched
    // and the dialog open with the typed values.
    bool size_ok = false;
    const QString size_text = size_spin_->cleanText().trimmed();
    const int size = size_text.toInt(&size_ok);
    // The range is checked on the typed text, because this text may not have been accepted by the
    // spin box yet.
    if (!size_ok || size < EXERCISE_SIZE_MIN || size > EXERCISE_SIZE_MAX) {
        refuse_(_("La taille «{value}» n'est pas valable : choisissez un nombre entier de {min} à {max}.")
                    .replace(QStringLiteral("{value}"), size_text)
                    .replace(QStringLiteral("{min}"), QString::number(EXERCISE_SIZE_MIN))
                    .replace(QStringLiteral("{max}"), QString::number(EXERCISE_SIZE_MAX)),
                size_spin_);
        return false;
    }
    // Checked in the order of the rows on screen, so the first bad colour from the top is the one
    // reported.
    for (const char* row : COLOR_ROWS) {
        const QString key = QString::fromLatin1(row);
        QLineEdit* entry = entries_.value(key);
        const QString value = entry->text().trimmed();
        if (!is_colour_text(value)) {
            refuse_(_("La couleur «{value}» de «{field}» n'est pas valable : écrivez # suivi de six chiffres "
                      "hexadécimaux, par exemple {example}.")
                        .replace(QStringLiteral("{example}"), QLatin1String(COLOUR_FORM_EXAMPLE))
                        .replace(QStringLiteral("{value}"), value)
                        .replace(QStringLiteral("{field}"), color_label(key)),
                    entry);
            return false;
        }
    }

    // The values have passed the check above; they are stored trimmed and in lower case, so "
    // #FFAA00" becomes "#ffaa00".
    const auto colour = [this](const char* row) {
        return entries_.value(QString::fromLatin1(row))->text().trimmed().toLower();
    };
    Settings settings = app_.settings();
    settings.set_font_family(family_combo_->currentText());
    settings.set_exercise_font_size(size);
    // The setters are matched to EXERCISE_COLOR_KEYS by position, an order that differs from
    // COLOR_ROWS. Reordering that array without changing these six lines would store colours under
    // the wrong settings.
    settings.set_exercise_bg(colour(EXERCISE_COLOR_KEYS[0]));
    settings.set_exercise_text(colour(EXERCISE_COLOR_KEYS[1]));
    settings.set_exercise_cursor(colour(EXERCISE_COLOR_KEYS[2]));
    settings.set_exercise_correct(colour(EXERCISE_COLOR_KEYS[3]));
    settings.set_exercise_wrong(colour(EXERCISE_COLOR_KEYS[4]));
    settings.set_exercise_pending(colour(EXERCISE_COLOR_KEYS[5]));

    // The target (which may stand outside the main window's pages), then
    // every practice frame built so far.
    if (parent_frame_ && !app_.practice_frames().contains(parent_frame_))
        parent_frame_->apply_exercise_config();
    // A target already listed in practice_frames() is skipped above and left to this call, so it
    // is not configured twice. Both steps come after the setters because they are there to show
    // the new values.
    app_.refresh_exercise_appearance();
    accept();
    return true;
}

}  // namespace clavora
