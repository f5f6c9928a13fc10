/*
 * Shows six figures as captioned cells and colours the accuracy by its value. The constructor
 * builds the cells and files each value label under its key, then calls reset() for the starting
 * texts; from there show() rewrites five figures from the measures and show_time() the sixth. Both
 * show() and reset() end in colour_accuracy_(), which remembers the last colour so that show()
 * sets no new style sheet while the colour stays the same.
 */
#include "ui/practice/metric_bar.h"

#include "ui/widgets/label_style.h"

#include "core/i18n.h"
#include "ui/access/accessibility.h"
#include "core/practice/exercise.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string_view>

namespace clavora {

// The position in this list ties the cells together: the captions, names and units of the
// constructor and the texts of reset() are indexed with it, so a key added or moved here must be
// added or moved in each of them.
const QStringList MetricBar::KEYS{QStringLiteral("cpm_val"), QStringLiteral("wpm_val"),  QStringLiteral("acc_val"),
                                  QStringLiteral("err_val"), QStringLiteral("time_val"), QStringLiteral("prog_val")};

MetricBar::MetricBar(QWidget* parent, const Palette& colors, const QString& family) : QFrame(parent), colors_(colors)
{
    const QString surface = colors_.hex("surface");
    setObjectName(QStringLiteral("plain"));
    setStyleSheet(frame_style(surface));
    setFixedHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 5, 15, 5);
    row->setSpacing(30);
    const QString captions[] = {_("CPM"), _("MPM"), _("Précision"), _("Erreurs"), _("Temps"), _("Progression")};
    // What a screen reader says before each figure, and the unit after it.
    const QString names[] = {_("Vitesse"), _("Vitesse en mots"), _("Précision"), _("Erreurs"), _("Temps"),
                             _("Progression")};
    const QString units[] = {captions[0], captions[1], {}, {}, {}, {}};
    for (int i = 0; i < KEYS.size(); ++i) {
        auto* cell = new QWidget(this);
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* caption = new QLabel(captions[i], cell);
        caption->setFont(font_of(family, 8));
        caption->setStyleSheet(label_style(colors_.hex("text_dim"), surface));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(cell);
        value->setFont(font_of(family, 16, true));
        value->setStyleSheet(label_style(colors_.hex("accent"), surface));
        value->setAlignment(Qt::AlignCenter);
        // The unit first: the name may already make the label's interface.
        value->setProperty(VALUE_UNIT_PROPERTY, units[i]);
        value->setAccessibleName(names[i]);
        caption->setAccessibleName(names[i]);
        v->addWidget(caption);
        v->addWidget(value);
        row->addWidget(cell, 1);
        values_.insert(KEYS[i], value);
    }
    reset();
}

void MetricBar::reset()
{
    const MetricTexts t = MetricTexts::reset();
    const QString* texts[] = {&t.cpm_val, &t.wpm_val, &t.acc_val, &t.err_val, &t.time_val, &t.prog_val};
    for (int i = 0; i < KEYS.size(); ++i)
        values_.value(KEYS[i])->setText(*texts[i]);
    // With no colour remembered, the call below gets past its early return and sets the style
    // sheet even if the accent was already in place.
    acc_colour_ = nullptr;
    colour_accuracy_("accent");
}

void MetricBar::show(const ExerciseMetrics& metrics)
{
    const MetricTexts t = MetricTexts::from(metrics);
    values_.value(QStringLiteral("cpm_val"))->setText(t.cpm_val);
    values_.value(QStringLiteral("wpm_val"))->setText(t.wpm_val);
    values_.value(QStringLiteral("err_val"))->setText(t.err_val);
    values_.value(QStringLiteral("prog_val"))->setText(t.prog_val);
    values_.value(QStringLiteral("acc_val"))->setText(t.acc_val);
    colour_accuracy_(accuracy_color_key(metrics.accuracy));
}

void MetricBar::show_time(const QString& text)
{
    values_.value(QStringLiteral("time_val"))->setText(text);
}

void MetricBar::colour_accuracy_(ColorName palette_key)
{
    // A style sheet costs a restyle: set it only when the colour changes.
    if (acc_colour_ && std::string_view(palette_key.name()) == acc_colour_)
        return;
    // Only the pointer is kept, not a copy, so the name must stay alive after palette_key is gone:
    // the test above reads its characters again at the next call.
    acc_colour_ = palette_key.name();
    values_.value(QStringLiteral("acc_val"))
        ->setStyleSheet(label_style(colors_.hex(palette_key), colors_.hex("surface")));
}

QString MetricBar::value_text(const QString& key) const
{
    // QHash gives a null pointer for an unknown key, which becomes an empty string below.
    const QLabel* label = values_.value(key);
    return label ? label->text() : QString();
}

}  // namespace clavora
