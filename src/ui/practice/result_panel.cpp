// The result panel of the practice page, shown under the toolbar at the finish.

#include "ui/practice/practice_frame.h"

#include "core/durations.h"
#include "core/practice/exercise.h"
#include "core/i18n.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/shell_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace clavora {
namespace {

// Grade of an accuracy: prefix and translated words.
QString grade_text(double accuracy)
{
    if (accuracy >= 97)
        return QStringLiteral("🏆 ") + _("Excellent !");
    if (accuracy >= 92)
        return QStringLiteral("✅ ") + _("Très bien !");
    if (accuracy >= 80)
        return QStringLiteral("👍 ") + _("Bien !");
    return QStringLiteral("💪 ") + _("Continuez !");
}

}  // namespace

void PracticeFrame::hide_result_()
{
    result_holder_->hide();
    fit_to_room_();
}

void PracticeFrame::show_result_(int cpm, int wpm, double accuracy, double elapsed)
{
    const QString family = app_.current_font;
    const QString surface = app_.colors.hex("surface");
    const QString surface2 = app_.colors.hex("surface2");
    const QString accent = app_.colors.hex("accent");

    // Whatever the panel held goes (the panel is filled from a key press, never
    // from one of its own buttons, so its widgets can go at once).
    auto* panel = static_cast<QVBoxLayout*>(result_frame_->layout());
    while (QLayoutItem* item = panel->takeAt(0))
        delete item;
    qDeleteAll(result_frame_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    auto* heading =
        new QLabel(_("Terminé !  {grade}").replace(QStringLiteral("{grade}"), grade_text(accuracy)), result_frame_);
    heading->setObjectName(QStringLiteral("result_heading"));
    heading->setFont(font_of(family, 16, true));
    heading->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(accent, surface));
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 10, 0, 10);
    panel->addWidget(heading);

    // The figures in a grid: one row, or two in a narrow place (fit_to_room_).
    auto* cells_row = new QWidget(result_frame_);
    auto* row = new QHBoxLayout(cells_row);
    row->setContentsMargins(0, 5, 0, 5);
    row->addStretch(1);
    result_cells_box_ = new QWidget(cells_row);
    auto* grid = new QGridLayout(result_cells_box_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    row->addWidget(result_cells_box_);
    row->addStretch(1);
    result_cells_.clear();
    struct Cell {
        QString caption;
        QString value;
        QString colour;
    };
    const std::array<Cell, 5> values{{
        {QStringLiteral("⚡ ") + _("CPM"), QString::number(cpm), accent},
        {QStringLiteral("📝 ") + _("MPM"), QString::number(wpm), accent},
        {QStringLiteral("🎯 ") + _("Précision"), format_accuracy(accuracy),
         accuracy >= 90 ? app_.colors.hex("success") : accent},
        {QStringLiteral("❌ ") + _("Erreurs"), QString::number(exercise_->errors()), accent},
        {QStringLiteral("⏱ ") + _("Durée"), format_duration(elapsed), accent},
    }};
    for (const Cell& c : values) {
        auto* cell = new QFrame(result_cells_box_);
        cell->setObjectName(QStringLiteral("result_cell"));
        cell->setStyleSheet(QStringLiteral("QFrame#result_cell { background: %1; }").arg(surface2));
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(12, 6, 12, 6);
        v->setSpacing(0);
        auto* caption = new QLabel(c.caption, cell);
        caption->setFont(font_of(family, 9));
        caption->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; }").arg(app_.colors.hex("text_dim"), surface2));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(c.value, cell);
        value->setObjectName(QStringLiteral("result_value"));
        value->setFont(font_of(family, 15, true));
        value->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(c.colour, surface2));
        value->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        v->addWidget(value);
        result_cells_.push_back(cell);
    }
    arrange_result_cells_(false);
    panel->addWidget(cells_row);

    auto* buttons = new QWidget(result_frame_);
    auto* brow = new QHBoxLayout(buttons);
    brow->setContentsMargins(0, 10, 0, 10);
    brow->setSpacing(5);
    brow->addStretch(1);
    result_buttons_.clear();
    auto add_button = [&](const QString& icon, const QString& words, const QString& bg, const QString& fg,
                          FlatButton::Command command) {
        auto* b = new FlatButton(buttons, {{"text", icon + QStringLiteral("  ") + words},
                                           {"font", font_of(family, 11)},
                                           {"bg", bg},
                                           {"fg", fg},
                                           {"padx", 15},
                                           {"pady", 6}});
        b->setObjectName(QStringLiteral("result_button"));
        b->set_command(std::move(command));
        brow->addWidget(b);
        result_buttons_.push_back({b, icon, words});
    };
    const QString text = app_.colors.hex("text");
    add_button(QStringLiteral("↺"), _("Recommencer"), accent, QStringLiteral("#ffffff"), [this] { restart(); });
    add_button(QStringLiteral("📊"), _("Voir les stats"), surface2, text,
               [this] { app_.show_page(QStringLiteral("stats")); });
    if (lesson_)
        add_button(QStringLiteral("📚"), _("Autres leçons"), surface2, text,
                   [this] { app_.show_page(QStringLiteral("lessons")); });
    if (lesson_ && next_lesson_) {
        if (std::optional<Lesson> next = next_lesson_(lesson_->filename))
            add_button(QStringLiteral("⏭"), _("Leçon suivante"), surface2, text,
                       [this, next = std::move(*next)] { load_lesson(next); });
    }
    brow->addStretch(1);
    panel->addWidget(buttons);
    // Both rows at full length, with the panel's margins.
    result_narrow_ = -1;
    result_full_width_ = std::max(cells_row->sizeHint().width(), buttons->sizeHint().width()) + 60;

    result_holder_->show();
    fit_to_room_();
}

}  // namespace clavora
