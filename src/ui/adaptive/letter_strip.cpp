#include "ui/adaptive/letter_strip.h"

#include "core/adaptive/adaptive_course.h"
#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/palette.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {

constexpr int CELL = 26;  // side of a letter's cell, px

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
    if (!course.is_unlocked(ch))
        return _("« {letter} » : pas encore débloquée").replace(QStringLiteral("{letter}"), letter);
    auto it = course.tracks().find(ch);
    if (it == course.tracks().end() || it->second.timed <= 0)
        return _("« {letter} » : pas encore tapée").replace(QStringLiteral("{letter}"), letter);
    const KeyTrack& t = it->second;
    auto percent = [](double share) -> QString { return QString::number(std::lround(share * 100)) + QStringLiteral(" %"); };
    return _("« {letter} » : {speed} CPM, précision {accuracy}, confiance {confidence}")
        .replace(QStringLiteral("{letter}"), letter)
        .replace(QStringLiteral("{speed}"), QString::number(std::lround(60000.0 / t.mean_ms())))
        .replace(QStringLiteral("{accuracy}"), percent(t.accuracy()))
        .replace(QStringLiteral("{confidence}"), percent(course.confidence(ch)));
}

void LetterStrip::show_course(const AdaptiveCourse& course)
{
    if (course.order() != order_) {
        for (auto& [ch, label] : labels_)
            delete label;
        labels_.clear();
        order_ = course.order();
        for (const char32_t ch : order_) {
            auto* l = new QLabel(letter_text(ch), this);
            l->setObjectName(QStringLiteral("strip_letter"));
            l->setAlignment(Qt::AlignCenter);
            l->setFixedSize(CELL, CELL + 4);
            l->setTextFormat(Qt::PlainText);
            flow_->addWidget(l);
            labels_[ch] = l;
        }
    }
    focus_ = course.focus();
    backgrounds_.clear();
    for (const char32_t ch : order_) {
        QLabel* l = labels_.at(ch);
        const bool unlocked = course.is_unlocked(ch);
        const bool focus = ch == focus_;
        const QColor bg = unlocked ? confidence_colour(colors_, course.confidence(ch)) : colors_["surface2"];
        const QString fg = unlocked ? colors_.hex("on_light") : colors_.hex("text_dim");
        backgrounds_[ch] = bg;
        l->setFont(font_of(family_, 12, unlocked));
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: %3; border-radius: 4px; }")
                             .arg(fg, bg.name(),
                                  focus ? QStringLiteral("2px solid ") + colors_.hex("accent2")
                                        : QStringLiteral("2px solid ") + bg.name()));
        l->setToolTip(tooltip_(course, ch));
    }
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
