/*
 * Shows an adaptive course's letters as wrapping cells, each a letter with two lines of figures
 * below it. show_course does the main work: it rebuilds the cells when the course's order differs
 * from the one held, then recolours and refills them from the course it is given. The label,
 * figure and colour maps share the letter as their key, so the accessors are plain lookups that
 * answer null or an invalid colour for an absent letter. The course itself is not kept, so a
 * change in it appears only after another call of show_course.
 */
#include "ui/adaptive/letter_strip.h"

#include "core/adaptive/adaptive_course.h"
#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/palette.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {

constexpr int CELL = 30;     // width of a letter's cell, px
constexpr int FIGURES = 24;  // height of the figures under a letter, px

QColor mix(const QColor& a, const QColor& b, double t)
{
    auto channel = [&](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

QString letter_text(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

}  // namespace

QColor confidence_colour(const Palette& colors, double confidence)
{
    // The scale has two halves that meet at heat_mid: 0.25 lies halfway from heat_high to
    // heat_mid, 0.75 halfway from heat_mid to heat_low. The clamp keeps the share given to mix
    // between 0 and 1, so no channel leaves the range of its two end colours.
    const double c = std::clamp(confidence, 0.0, 1.0);
    return c < 0.5 ? mix(colors["heat_high"], colors["heat_mid"], c * 2)
                   : mix(colors["heat_mid"], colors["heat_low"], (c - 0.5) * 2);
}

LetterStrip::LetterStrip(QWidget* parent, const Palette& colors, const QString& family)
    : QWidget(parent), colors_(colors), family_(family)
{
    setObjectName(QStringLiteral("letter_strip"));
    flow_ = new FlowLayout(this, 3, 3);
    flow_->setContentsMargins(0, 0, 0, 0);
}

QString LetterStrip::tooltip_(const AdaptiveCourse& course, char32_t ch) const
{
    const QString letter = letter_text(ch);
    // The cases run from the least known letter up: locked, then without timed strokes, then with
    // figures. The mean is read only in the last one, where timed is above zero.
    if (!course.is_unlocked(ch))
        return _("« {letter} » : pas encore débloquée").replace(QStringLiteral("{letter}"), letter);
    auto it = course.tracks().find(ch);
    if (it == course.tracks().end() || it->second.timed <= 0)
        return _("« {letter} » : pas encore tapée").replace(QStringLiteral("{letter}"), letter);
    const KeyTrack& t = it->second;
    auto percent = [](double share) -> QString { return QString::number(std::lround(share * 100)) + QStringLiteral(" %"); };
    // The placeholders are filled after translation, so a translated sentence may put them in
    // another order.
    QString tip = _("« {letter} » : {speed} CPM, précision {accuracy}, confiance {confidence}")
                      .replace(QStringLiteral("{letter}"), letter)
                      .replace(QStringLiteral("{speed}"), QString::number(cpm_of_ms(t.mean_ms())))
                      .replace(QStringLiteral("{accuracy}"), percent(t.accuracy()))
                      .replace(QStringLiteral("{confidence}"), percent(course.confidence(ch)));
    if (t.best_ms > 0)
        tip += u'\n' + _("Meilleure vitesse : {speed} CPM").replace(QStringLiteral("{speed}"),
                                                                    QString::number(cpm_of_ms(t.best_ms)));
    if (course.learnt(ch))
        tip += u'\n' + _("Apprise");
    return tip;
}

void LetterStrip::show_course(const AdaptiveCourse& course)
{
    // With the order unchanged, the cells and labels are reused. A rebuild destroys the labels, so
    // a pointer got earlier from letter_label or figures_label must not be kept across a change of
    // order.
    if (course.order() != order_) {
        // Each cell is the parent of its two labels and deletes them with itself; the label maps
        // then hold dangling pointers and are only cleared.
        for (auto& [ch, cell] : cells_)
            delete cell;
        cells_.clear();
        labels_.clear();
        figures_.clear();
        order_ = course.order();
        for (const char32_t ch : order_) {
            auto* cell = new QWidget(this);
            auto* column = new QVBoxLayout(cell);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(1);
            auto* l = new QLabel(letter_text(ch), cell);
            l->setObjectName(QStringLiteral("strip_letter"));
            l->setAlignment(Qt::AlignCenter);
            l->setFixedSize(CELL, CELL);
            l->setTextFormat(Qt::PlainText);
            auto* f = new QLabel(cell);
            f->setObjectName(QStringLiteral("strip_figures"));
            f->setAlignment(Qt::AlignCenter);
            // The fixed height keeps a locked letter's cell as tall as the others, although its
            // figures are empty.
            f->setFixedSize(CELL, FIGURES);
            f->setTextFormat(Qt::PlainText);
            f->setFont(font_of(family_, 7));
            f->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colors_.hex("text_dim")));
            column->addWidget(l);
            column->addWidget(f);
            flow_->addWidget(cell);
            cells_[ch] = cell;
            labels_[ch] = l;
            figures_[ch] = f;
        }
    }
    focus_ = course.focus();
    backgrounds_.clear();
    // This pass runs on each call, rebuilt or not. The order held equals the course's here and its
    // letters all have labels, so the at() lookups cannot throw.
    for (const char32_t ch : order_) {
        QLabel* l = labels_.at(ch);
        const bool unlocked = course.is_unlocked(ch);
        const bool focus = ch == focus_;
        const QColor bg = unlocked ? confidence_colour(colors_, course.confidence(ch)) : colors_["surface2"];
        const QString fg = unlocked ? colors_.hex("on_light") : colors_.hex("text_dim");
        backgrounds_[ch] = bg;
        l->setFont(font_of(family_, 12, unlocked));
        // The border is 2 px wide in both cases and takes the background's own colour without the
        // focus, so moving the frame to another letter does not change the room inside a label.
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: %3; border-radius: 4px; }")
                             .arg(fg, bg.name(),
                                  focus ? QStringLiteral("2px solid ") + colors_.hex("accent2")
                                        : QStringLiteral("2px solid ") + bg.name()));
        l->setToolTip(tooltip_(course, ch));
        QString figures;
        auto it = course.tracks().find(ch);
        // A confidence of 0.874 is shown as "87 %". A locked or untimed letter gets an empty text,
        // which also wipes figures left by an earlier call.
        if (unlocked && it != course.tracks().end() && it->second.timed > 0)
            figures = QString::number(cpm_of_ms(it->second.mean_ms())) + u'\n'
                      + QString::number(std::lround(course.confidence(ch) * 100)) + QStringLiteral(" %");
        figures_.at(ch)->setText(figures);
        figures_.at(ch)->setToolTip(l->toolTip());
    }
}

QLabel* LetterStrip::figures_label(char32_t ch) const
{
    auto it = figures_.find(ch);
    return it == figures_.end() ? nullptr : it->second;
}

QLabel* LetterStrip::letter_label(char32_t ch) const
{
    auto it = labels_.find(ch);
    return it == labels_.end() ? nullptr : it->second;
}

QColor LetterStrip::letter_colour(char32_t ch) const
{
    auto it = backgrounds_.find(ch);
    return it == backgrounds_.end() ? QColor() : it->second;
}

}  // namespace clavora
