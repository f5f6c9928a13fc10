/*
 * Shows the outcome of a finished exercise: a graded heading, seven figures, an optional
 * before/after table for a drill, a speed chart and buttons that emit the panel's request signals.
 * The frame starts empty, and show_result tears down its contents and builds them anew from the
 * exercise. It also measures the full width and resets the layout state, which fit_width then
 * reads to choose button labels and a column count. When height is short, a caller can drop the
 * chart and then table lines through the give_way methods, and restore_parts brings them back.
 */
#include "ui/practice/result_panel.h"

#include "ui/widgets/label_style.h"

#include "core/durations.h"
#include "core/i18n.h"
#include "core/practice/exercise.h"
#include "core/stats/speed_chart_geometry.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/palette.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace clavora {
namespace {

// Grade of an accuracy: prefix and translated words.
QString grade_text(double accuracy)
{
    // Thresholds are tested from the top down and each is inclusive, so 97 gets the best grade,
    // 96.9 falls to the second, and an exercise without a result (accuracy 0) gets the last.
    if (accuracy >= 97)
        return QStringLiteral("🏆 ") + _("Excellent !");
    if (accuracy >= 92)
        return QStringLiteral("✅ ") + _("Très bien !");
    if (accuracy >= 80)
        return QStringLiteral("👍 ") + _("Bien !");
    return QStringLiteral("💪 ") + _("Continuez !");
}

}  // namespace

ResultPanel::ResultPanel(QWidget* parent, const Palette& colors) : QWidget(parent), colors_(colors)
{
    // Built empty and filled at the finish.
    auto* holder = new QVBoxLayout(this);
    // The 30 px left and right margins are the 60 that show_result adds to full_width_ and
    // columns_fitting_ subtracts from the width; change the three together.
    holder->setContentsMargins(30, 10, 30, 10);
    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("plain"));
    frame_->setStyleSheet(frame_style(colors_.hex("surface")));
    // Installed now because show_result fetches frame_->layout() and casts it to QVBoxLayout
    // without a check.
    new QVBoxLayout(frame_);
    holder->addWidget(frame_);
    hide();
}

// Builds a new canvas under parent, draws it once from the computed geometry and keeps its pointer
// in speed_chart_ so the chart can be hidden and shown later. The canvas is returned in both
// cases, so the caller can add it to a layout without a null test.
QWidget* ResultPanel::build_speed_chart_(QWidget* parent, const Exercise& exercise, const QString& family)
{
    // Net speed second by second (three-second window) with its mean.
    const SpeedChartGeometry g = speed_chart_geometry(exercise.speed_series());
    speed_chart_ = new Canvas(parent);
    speed_chart_->setObjectName(QStringLiteral("speed_chart"));
    speed_chart_->setFixedSize(speed_chart::WIDTH, speed_chart::HEIGHT);
    speed_chart_->set_background(colors_["surface"]);
    const QColor dim = colors_["text_dim"];
    const QColor accent = colors_["accent"];
    speed_chart_->create_text(g.title_at.x(), g.title_at.y(), _("Vitesse seconde par seconde (CPM)"),
                              {.fill = dim, .font = font_of(family, 8), .anchor = Anchor::NW});
    // Without enough data only the title and this message are drawn; grid, curve and mean are left
    // out.
    if (!g.enough_data) {
        speed_chart_->create_text(g.message_at.x(), g.message_at.y(), _("Trop court pour une courbe"),
                                  {.fill = dim, .font = font_of(family, 9), .tags = {QStringLiteral("empty")}});
        return speed_chart_;
    }
    for (const SpeedChartGridLine& line : g.grid) {
        speed_chart_->create_line(line.x_from, line.y, line.x_to, line.y,
                                  {.fill = colors_["border"], .dash = {4, 4}});
        speed_chart_->create_text(line.label_at.x(), line.label_at.y(), QString::number(line.value),
                                  {.fill = dim, .font = font_of(family, 7), .anchor = Anchor::E});
    }
    speed_chart_->create_line(g.points, {.fill = accent, .width = 2, .tags = {QStringLiteral("speed")}});
    speed_chart_->create_line(g.mean_from, g.mean_y, g.mean_to, g.mean_y,
                              {.fill = colors_["warning"], .dash = {6, 3}, .tags = {QStringLiteral("mean")}});
    speed_chart_->create_text(g.seconds_at.x(), g.seconds_at.y(),
                              _("{n} s").replace(QStringLiteral("{n}"), QString::number(g.seconds)),
                              {.fill = dim, .font = font_of(family, 7), .anchor = Anchor::SE});
    return speed_chart_;
}

// Builds the before/after table for the drilled keys and pairs, or returns null when there is
// nothing to compare. Its labels are also recorded in drill_rows_, line by line, so that single
// lines can be hidden later; the header is not recorded and therefore stays.
QWidget* ResultPanel::build_drill_comparison_(QWidget* parent, const Exercise& exercise, const DrillFocus& drill,
                                              const QString& family)
{
    // The five weakest keys and three slowest pairs at most, so the table
    // keeps its lines legible in a short window.
    std::vector<DrillComparison> rows;
    // Keys and pairs have separate counters, and the first ones met are kept, so which rows
    // survive depends on the order in which compare_drill returns them. At most 5 + 3 = 8 rows
    // result.
    int keys = 0, pairs = 0;
    for (const DrillComparison& c : compare_drill(drill, exercise.key_stats()))
        if (c.pair ? pairs++ < 3 : keys++ < 5)
            rows.push_back(c);
    if (rows.empty())
        return nullptr;
    const QString surface2 = colors_.hex("surface2");
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("drill_comparison"));
    box->setStyleSheet(QStringLiteral("QFrame#drill_comparison { background: %1; }").arg(surface2));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // never squeezed into overlapping lines
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(14, 8, 14, 8);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(3);
    auto label = [&](const QString& text, int row, int column, const QString& colour, bool bold = false) {
        auto* l = new QLabel(text, box);
        // Plain text keeps markup-like characters in a key or pair label from being interpreted by
        // QLabel.
        l->setTextFormat(Qt::PlainText);
        l->setFont(font_of(family, 10, bold));
        l->setStyleSheet(label_style(colour, surface2));
        grid->addWidget(l, row, column);
        return l;
    };
    const QString dim = colors_.hex("text_dim");
    const QString text = colors_.hex("text");
    label(_("Avant → après l'exercice"), 0, 0, colors_.hex("accent2"), true);
    label(_("Erreurs"), 0, 1, dim, true);
    label(_("Temps moyen"), 0, 2, dim, true);
    // Rates are fractions: 0.125 becomes 12.5 and is shown as 13%, since lround rounds halves away
    // from zero.
    auto percent = [](double rate) -> QString { return QString::number(int(std::lround(rate * 100))) + u'%'; };
    auto ms = [](double v) -> QString { return QString::number(int(std::lround(v))) + QStringLiteral(" ms"); };
    // Green when the drill did better, red when worse.
    auto tone = [&](double before, double after) {
        if (after < before)
            return colors_.hex("success");
        if (after > before)
            return colors_.hex("error");
        return text;
    };
    drill_rows_.clear();
    int r = 1;
    for (const DrillComparison& c : rows) {
        const QString name = c.pair ? _("paire « {pair} »").replace(QStringLiteral("{pair}"), c.label)
                                    : _("touche « {key} »").replace(QStringLiteral("{key}"), c.label);
        std::array<QWidget*, 3> line{};
        line[0] = label(name, r, 0, text);
        // No count after the drill means there is nothing to set against the old figure, so a dash
        // stands on the right and the line stays dim instead of being judged.
        if (c.after_count == 0) {
            line[1] =
                label(c.pair ? QStringLiteral("—") : percent(c.before_error_rate) + QStringLiteral(" → —"), r, 1, dim);
            line[2] = label(ms(c.before_ms) + QStringLiteral(" → —"), r, 2, dim);
        } else {
            // Pairs carry no error figure in this table, only a time, hence the dash in their
            // error column.
            line[1] = label(c.pair ? QStringLiteral("—")
                                   : percent(c.before_error_rate) + QStringLiteral(" → ") + percent(c.after_error_rate),
                            r, 1, c.pair ? dim : tone(c.before_error_rate, c.after_error_rate));
            // A time of 0 counts as not measured: it shows as a dash and stays dim, otherwise tone
            // would colour it as an improvement.
            line[2] =
                label(ms(c.before_ms) + QStringLiteral(" → ") + (c.after_ms > 0 ? ms(c.after_ms) : QStringLiteral("—")),
                      r, 2, c.after_ms > 0 ? tone(c.before_ms, c.after_ms) : dim);
        }
        drill_rows_.push_back(line);
        ++r;
    }
    drill_rows_shown_ = drill_rows_.size();
    return box;
}

// Rebuilds the whole panel for one exercise and shows it. drill may be null, which leaves out the
// comparison table; offer decides which of the optional buttons appear. A call to fit_width should
// follow, because the panel is left laid out at full length whatever room it has.
void ResultPanel::show_result(const Exercise& exercise, const DrillFocus* drill, Offer offer, const QString& family)
{
    const QString surface = colors_.hex("surface");
    const QString surface2 = colors_.hex("surface2");
    const QString accent = colors_.hex("accent");
    // With no result the panel is still built: speeds, accuracy and duration read as zero and the
    // regularity as a dash.
    const ExerciseResult* result = exercise.result() ? &*exercise.result() : nullptr;
    const int cpm = result ? result->cpm : 0;
    const double accuracy = result ? result->accuracy : 0.0;

    // Whatever the panel held goes (the panel is filled from a key press, never
    // from one of its own buttons, so its widgets can go at once).
    auto* panel = static_cast<QVBoxLayout*>(frame_->layout());
    // Deleting a layout item frees only the item, not the widget it places, so the widgets are
    // deleted separately below.
    while (QLayoutItem* item = panel->takeAt(0))
        delete item;
    // Direct children only: each of them deletes its own descendants, and a recursive list would
    // hold pointers already freed by their parents.
    qDeleteAll(frame_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // These pointed at widgets just deleted. restore_parts and the give_way methods rely on null
    // or empty values to know that a part is absent.
    speed_chart_ = nullptr;
    drill_box_ = nullptr;
    drill_rows_.clear();
    drill_rows_shown_ = 0;
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    auto* heading = new QLabel(_("Terminé !  {grade}").replace(QStringLiteral("{grade}"), grade_text(accuracy)), frame_);
    heading->setObjectName(QStringLiteral("result_heading"));
    heading->setFont(font_of(family, 16, true));
    heading->setStyleSheet(label_style(accent, surface));
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 10, 0, 10);
    panel->addWidget(heading);

    // The figures in a grid: one row, or more in a narrow place (fit_width).
    auto* cells_row = new QWidget(frame_);
    auto* row = new QHBoxLayout(cells_row);
    row->setContentsMargins(0, 5, 0, 5);
    row->addStretch(1);
    cells_box_ = new QWidget(cells_row);
    auto* grid = new QGridLayout(cells_box_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    row->addWidget(cells_box_);
    row->addStretch(1);
    cells_.clear();
    struct Cell {
        QString caption;
        QString value;
        QString colour;
    };
    const std::optional<int> regular = result ? consistency_percent(result->consistency_cv) : std::nullopt;
    // The green limit here is 90, apart from the heading's grades: 91 shows in green although
    // grade_text gives it the third grade.
    const std::array<Cell, 7> values{{
        {QStringLiteral("⚡ ") + _("CPM"), QString::number(cpm), accent},
        {QStringLiteral("📝 ") + _("MPM"), QString::number(result ? result->wpm : 0), accent},
        {QStringLiteral("🎯 ") + _("Précision"), format_accuracy(accuracy),
         accuracy >= 90 ? colors_.hex("success") : accent},
        {QStringLiteral("❌ ") + _("Erreurs"), QString::number(exercise.errors()), accent},
        {QStringLiteral("⏱ ") + _("Durée"), format_duration(result ? result->elapsed : 0.0), accent},
        {QStringLiteral("⌨ ") + _("CPM brut"), QString::number(result ? result->raw_cpm : cpm), accent},
        {QStringLiteral("〰 ") + _("Régularité"), regular ? QString::number(*regular) + u'%' : QStringLiteral("—"),
         accent},
    }};
    for (const Cell& c : values) {
        auto* cell = new QFrame(cells_box_);
        cell->setObjectName(QStringLiteral("result_cell"));
        cell->setStyleSheet(QStringLiteral("QFrame#result_cell { background: %1; }").arg(surface2));
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(12, 6, 12, 6);
        v->setSpacing(0);
        auto* caption = new QLabel(c.caption, cell);
        caption->setFont(font_of(family, 9));
        caption->setStyleSheet(
            label_style(colors_.hex("text_dim"), surface2));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(c.value, cell);
        value->setObjectName(QStringLiteral("result_value"));
        value->setFont(font_of(family, 15, true));
        value->setStyleSheet(label_style(c.colour, surface2));
        value->setAlignment(Qt::AlignCenter);
        // The captions start with an icon, so the cell is recognised by its translated ending. The
        // text passed here must stay identical to the one in the table above, or the tooltip is
        // lost.
        if (c.caption.endsWith(_("CPM brut")))
            cell->setToolTip(
                _("Toutes les touches frappées par minute, erreurs comprises ; le CPM ne compte que "
                  "les caractères justes."));
        if (c.caption.endsWith(_("Régularité")))
            cell->setToolTip(
                // xgettext:no-c-format
                _("100 % quand toutes les touches viennent au même rythme ; plus les intervalles "
                  "varient, plus le chiffre baisse."));
        v->addWidget(caption);
        v->addWidget(value);
        cells_.push_back(cell);
    }
    // All cells go in one row first, which is what the width measurement at the end of this method
    // needs.
    arrange_cells_(int(cells_.size()));
    panel->addWidget(cells_row);
    // Stays null both without a drill and when the comparison has no rows; give_way_chart then
    // keeps the chart.
    drill_box_ = drill ? build_drill_comparison_(frame_, exercise, *drill, family) : nullptr;
    if (drill_box_)
        panel->addWidget(drill_box_, 0, Qt::AlignHCenter);
    panel->addWidget(build_speed_chart_(frame_, exercise, family), 0, Qt::AlignHCenter);

    auto* buttons = new QWidget(frame_);
    auto* brow = new QHBoxLayout(buttons);
    brow->setContentsMargins(0, 10, 0, 10);
    brow->setSpacing(5);
    brow->addStretch(1);
    buttons_.clear();
    // Adds one button whose command emits the given signal. Icon and words are also stored
    // separately in buttons_, so show_labels can work on them when the panel turns narrow or wide.
    auto add_button = [&](const QString& icon, const QString& words, const QString& bg, const QString& fg,
                          void (ResultPanel::*request)()) {
        auto* b = new FlatButton(buttons, {{"text", icon + QStringLiteral("  ") + words},
                                           {"font", font_of(family, 11)},
                                           {"bg", bg},
                                           {"fg", fg},
                                           {"padx", 15},
                                           {"pady", 6}});
        b->setObjectName(QStringLiteral("result_button"));
        b->set_command([this, request] { emit(this->*request)(); });
        brow->addWidget(b);
        buttons_.push_back({b, icon, words});
    };
    const QString text = colors_.hex("text");
    if (offer.next_text)
        add_button(QStringLiteral("▶"), _("Continuer"), accent, colors_.hex("on_accent"), &ResultPanel::next_text_requested);
    // Restart takes the accent colour only when there is no next text, so exactly one button
    // stands out in either case.
    add_button(QStringLiteral("↺"), _("Recommencer"), offer.next_text ? surface2 : accent,
               offer.next_text ? text : colors_.hex("on_accent"),
               &ResultPanel::restart_requested);
    add_button(QStringLiteral("📊"), _("Voir les stats"), surface2, text, &ResultPanel::stats_requested);
    if (offer.other_lessons)
        add_button(QStringLiteral("📚"), _("Autres leçons"), surface2, text, &ResultPanel::lessons_requested);
    if (offer.next_lesson)
        add_button(QStringLiteral("⏭"), _("Leçon suivante"), surface2, text, &ResultPanel::next_lesson_requested);
    brow->addStretch(1);
    panel->addWidget(buttons);
    // Both rows at full length, with the panel's margins.
    narrow_ = -1;
    // No real column count is negative, so the next fit_width is sure to arrange the cells even if
    // the width has not changed.
    columns_ = -1;
    // Taken while the cells are in one row and the buttons carry their words; measuring after
    // fit_width had narrowed them would give too small a limit.
    full_width_ = std::max(cells_row->sizeHint().width(), buttons->sizeHint().width()) + 60;
    show();
}

// ---------------------------------------------------------------------------
// Room

void ResultPanel::fit_width(int width)
{
    // full_width_ itself still counts as wide. Labels and columns are touched only when their
    // state changes, so repeated calls with similar widths cost little.
    const int narrow = width < full_width_ ? 1 : 0;
    if (narrow != narrow_) {  // -1: a panel just built
        narrow_ = narrow;
        show_labels(buttons_, narrow);
    }
    const int columns = narrow ? columns_fitting_(width) : int(cells_.size());
    if (columns != columns_) {
        columns_ = columns;
        arrange_cells_(columns);
    }
}

// Undoes what the give_way methods hid, so that a new fitting can start from the complete panel.
// Before any result is shown it finds nothing to do.
void ResultPanel::restore_parts()
{
    if (speed_chart_)
        speed_chart_->show();
    for (const auto& line : drill_rows_)
        for (QWidget* cell : line)
            cell->show();
    drill_rows_shown_ = drill_rows_.size();
}

bool ResultPanel::give_way_chart()
{
    // The chart yields only when a drill table is there to take the room. isHidden tests the
    // chart's own hidden state, so the answer does not depend on whether the panel is on screen.
    // False tells the caller that nothing was freed.
    if (!drill_box_ || !speed_chart_ || speed_chart_->isHidden())
        return false;
    speed_chart_->hide();
    return true;
}

bool ResultPanel::give_way_drill_line()
{
    // At least three lines remain. The count is lowered first and then serves as the index of the
    // last visible line: from 8 shown it becomes 7 and hides drill_rows_[7].
    if (drill_rows_shown_ <= 3)
        return false;
    --drill_rows_shown_;
    for (QWidget* cell : drill_rows_[drill_rows_shown_])
        cell->hide();
    return true;
}

int ResultPanel::columns_fitting_(int width) const
{
    const int n = int(cells_.size());
    if (n == 0 || !cells_box_)
        return n;
    int widest = 0;
    for (QWidget* cell : cells_)
        widest = std::max(widest, cell->sizeHint().width());
    const auto* grid = static_cast<QGridLayout*>(cells_box_->layout());
    // A step is the widest cell plus one gap. The spacing is floored at 0 because Qt can report a
    // negative value for it, and the step at 1 to rule out a division by zero.
    const int step = std::max(widest + std::max(grid->horizontalSpacing(), 0), 1);
    // As few rows as the width allows, the cells shared out evenly between them.
    const int fit = std::clamp((width - 60) / step, 1, n);
    // Both divisions round up. With 7 cells and room for 6, rows = 12 / 6 = 2 and columns = 8 / 2
    // = 4, giving 4 + 3 rather than 6 + 1. A very small width is clamped to a single column.
    const int rows = (n + fit - 1) / fit;
    return (n + rows - 1) / rows;
}

// Places the existing cells row by row in the given number of columns; nothing is created or
// deleted.
void ResultPanel::arrange_cells_(int columns)
{
    auto* grid = cells_box_ ? static_cast<QGridLayout*>(cells_box_->layout()) : nullptr;
    if (!grid)
        return;
    // Guards the division and modulo below when there are no cells and the count passed in is 0.
    columns = std::max(columns, 1);
    // removeWidget only detaches a cell from the grid, which must happen before it gets a new
    // position; the cell keeps its parent and stays alive.
    for (QWidget* cell : cells_)
        grid->removeWidget(cell);
    for (int i = 0; i < int(cells_.size()); ++i)
        grid->addWidget(cells_[std::size_t(i)], i / columns, i % columns);
}

}  // namespace clavora
