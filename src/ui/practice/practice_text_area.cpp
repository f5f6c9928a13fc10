#include "ui/practice/practice_text_area.h"

#include "ui/widgets/label_style.h"

#include "core/i18n.h"
#include "core/practice/fingers.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/shell/shell_widgets.h"
#include "ui/access/focus_ring.h"
#include "ui/widgets/input_entry.h"
#include "ui/widgets/palette.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace clavora {
PracticeTextArea::PracticeTextArea(QWidget* parent, const Palette& colors, const QString& family,
                                   const Exercise& exercise, ExerciseTextView::FamilyOf text_family)
    : QFrame(parent), colors_(colors)
{
    const QString bg = colors_.hex("bg");
    const QString dim = colors_.hex("text_dim");
    setObjectName(QStringLiteral("plain"));
    setStyleSheet(frame_style(bg));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(30, 15, 30, 5);
    v->setSpacing(0);

    title_ = new QLabel(_("Pratique libre"), this);
    title_->setTextFormat(Qt::PlainText);  // lesson names are the learner's
    title_->setFont(font_of(family, 13, true));
    title_->setStyleSheet(label_style(colors_.hex("accent2"), bg));
    title_->setWordWrap(true);  // a long lesson name in a narrow pane
    v->addWidget(title_);
    v->addSpacing(10);

    view_ = new ExerciseTextView(this, exercise, std::move(text_family), bg, colors_.hex("surface2"));
    v->addWidget(view_, 1);
    v->addSpacing(10);

    // Always in the layout (empty when there is nothing to say), so that the
    // text above never moves as the line comes and goes.
    fingers_ = new QLabel(this);
    fingers_->setTextFormat(Qt::PlainText);
    fingers_->setFont(font_of(family, 11));
    fingers_->setStyleSheet(label_style(colors_.hex("accent2"), bg));
    // A dead key with a modifier makes a long line: in a narrow pane it wraps
    // rather than widen the page.
    fingers_->setWordWrap(true);
    fingers_->setMinimumHeight(fingers_->fontMetrics().height());
    v->addWidget(fingers_);
    v->addSpacing(4);

    status_ = new QLabel(_("Chargez une leçon ou tapez librement ci-dessous"), this);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(font_of(family, 11));
    status_->setStyleSheet(label_style(dim, bg));
    status_->setWordWrap(true);
    v->addWidget(status_);
    v->addSpacing(5);

    input_entry_ = new InputEntry(this);
    // Screen readers hear what the field is for; the focus ring goes round the text.
    input_entry_->setAccessibleName(_("Saisie de l'exercice"));
    input_entry_->setProperty(FOCUS_RING_TARGET, QVariant::fromValue<QWidget*>(view_));
    input_entry_->setFont(font_of(family, 1));
    input_entry_->setFixedSize(1, 1);
    input_entry_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %1; border: none; "
                                               "selection-background-color: %1; selection-color: %1; }")
                                    .arg(bg));
    v->addWidget(input_entry_, 0, Qt::AlignHCenter);

    click_hint_ = new QLabel(QStringLiteral("👆 ") + _("Cliquez sur le texte pour commencer à taper"), this);
    click_hint_->setFont(font_of(family, 9));
    click_hint_->setStyleSheet(label_style(dim, bg));
    click_hint_->setWordWrap(true);
    v->addWidget(click_hint_);

    connect(view_, &ExerciseTextView::clicked, this, [this] { input_entry_->setFocus(); });
    // The click hint is only needed while typing would go elsewhere.
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old_focus, QWidget* now_focus) {
        if (old_focus == input_entry_ || now_focus == input_entry_)
            click_hint_->setVisible(!input_entry_->hasFocus());
    });
}

PracticeTextArea::~PracticeTextArea()
{
    disconnect(focus_watch_);
}

void PracticeTextArea::set_title(const QString& title)
{
    title_->setText(title);
}

void PracticeTextArea::show_start_hint()
{
    status_->setText(_("Appuyez sur une touche pour commencer…"));
    status_->setStyleSheet(label_style(colors_.hex("text_dim"), colors_.hex("bg")));
    status_->show();
}

void PracticeTextArea::hide_start_hint()
{
    status_->hide();
}

void PracticeTextArea::show_fingers_for(const QString& layout_name, char32_t ch)
{
    if (layout_name != fingers_layout_) {
        fingers_layout_ = layout_name;
        finger_lines_.clear();
    }
    QString line;
    if (ch != 0) {
        auto it = finger_lines_.constFind(ch);
        if (it == finger_lines_.cend())
            it = finger_lines_.insert(ch, finger_line(layout_or_default(layout_name), ch));
        line = *it;
    }
    if (fingers_->text() != line)
        fingers_->setText(line);
    // A finished text (or the outline turned off) gives its line to the
    // result panel; while typing, the line keeps its place.
    if (fingers_->isHidden() != (ch == 0))
        fingers_->setHidden(ch == 0);
}

bool PracticeTextArea::click_hint_shown() const
{
    return click_hint_->isVisibleTo(this);
}

}  // namespace clavora
