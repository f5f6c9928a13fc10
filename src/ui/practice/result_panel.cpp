// The result panel of the practice page, shown under the toolbar at the finish.

#include "ui/practice/practice_frame.h"

#include "core/durations.h"
#include "core/practice/exercise.h"
#include "core/i18n.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/canvas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <cmath>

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

QWidget* PracticeFrame::build_speed_chart_(QWidget* parent)
{
    // Net speed second by second (three-second window) with its mean.
    constexpr int W = 420, H = 84, LEFT = 40, RIGHT = 10, TOP = 16, BOTTOM = 14;
    const QString family = app_.current_font;
    speed_chart_ = new Canvas(parent);
    speed_chart_->setObjectName(QStringLiteral("speed_chart"));
    speed_chart_->setFixedSize(W, H);
    speed_chart_->set_background(app_.colors["surface"]);
    const QColor dim = app_.colors["text_dim"];
    const QColor accent = app_.colors["accent"];
    speed_chart_->create_text(LEFT, 2, _("Vitesse seconde par seconde (CPM)"),
                              {.fill = dim, .font = font_of(family, 8), .anchor = Anchor::NW});
    const std::vector<double> series = exercise_->speed_series();
    if (series.size() < 2) {
        speed_chart_->create_text(W / 2.0, H / 2.0 + 6, _("Trop court pour une courbe"),
                                  {.fill = dim, .font = font_of(family, 9), .tags = {QStringLiteral("empty")}});
        return speed_chart_;
    }
    double top = 1;
    double sum = 0;
    for (double v : series) {
        top = std::max(top, v);
        sum += v;
    }
    top = std::ceil(top * 1.1 / 50.0) * 50.0;
    const double plot_w = W - LEFT - RIGHT;
    const double plot_h = H - TOP - BOTTOM;
    auto y_of = [&](double v) { return TOP + plot_h * (1.0 - v / top); };
    for (double v : {0.0, top}) {
        speed_chart_->create_line(LEFT, y_of(v), W - RIGHT, y_of(v),
                                  {.fill = QColor(QStringLiteral("#2a3a55")), .dash = {4, 4}});
        speed_chart_->create_text(LEFT - 4, y_of(v), QString::number(int(v)),
                                  {.fill = dim, .font = font_of(family, 7), .anchor = Anchor::E});
    }
    QList<QPointF> points;
    const double n = double(series.size() - 1);
    for (std::size_t i = 0; i < series.size(); ++i)
        points.append(QPointF(LEFT + plot_w * double(i) / n, y_of(series[i])));
    speed_chart_->create_line(points, {.fill = accent, .width = 2, .tags = {QStringLiteral("speed")}});
    const double mean = sum / double(series.size());
    speed_chart_->create_line(LEFT, y_of(mean), W - RIGHT, y_of(mean),
                              {.fill = app_.colors["warning"], .dash = {6, 3}, .tags = {QStringLiteral("mean")}});
    speed_chart_->create_text(W - RIGHT, H - 2,
                              _("{n} s").replace(QStringLiteral("{n}"), QString::number(series.size())),
                              {.fill = dim, .font = font_of(family, 7), .anchor = Anchor::SE});
    return speed_chart_;
}

QWidget* PracticeFrame::build_drill_comparison_(QWidget* parent)
{
    // The five weakest keys and three slowest pairs at most, so the table
    // keeps its lines legible in a short window.
    std::vector<DrillComparison> rows;
    int keys = 0, pairs = 0;
    for (const DrillComparison& c : compare_drill(*drill_, exercise_->key_stats()))
        if (c.pair ? pairs++ < 3 : keys++ < 5)
            rows.push_back(c);
    if (rows.empty())
        return nullptr;
    const QString family = app_.current_font;
    const QString surface2 = app_.colors.hex("surface2");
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
        l->setTextFormat(Qt::PlainText);
        l->setFont(font_of(family, 10, bold));
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(colour, surface2));
        grid->addWidget(l, row, column);
        return l;
    };
    const QString dim = app_.colors.hex("text_dim");
    const QString text = app_.colors.hex("text");
    label(_("Avant → après l'exercice"), 0, 0, app_.colors.hex("accent2"), true);
    label(_("Erreurs"), 0, 1, dim, true);
    label(_("Temps moyen"), 0, 2, dim, true);
    auto percent = [](double rate) -> QString { return QString::number(int(std::lround(rate * 100))) + u'%'; };
    auto ms = [](double v) -> QString { return QString::number(int(std::lround(v))) + QStringLiteral(" ms"); };
    // Green when the drill did better, red when worse.
    auto tone = [&](double before, double after) {
        if (after < before)
            return app_.colors.hex("success");
        if (after > before)
            return app_.colors.hex("error");
        return text;
    };
    drill_rows_.clear();
    int r = 1;
    for (const DrillComparison& c : rows) {
        const QString name = c.pair ? _("paire « {pair} »").replace(QStringLiteral("{pair}"), c.label)
                                    : _("touche « {key} »").replace(QStringLiteral("{key}"), c.label);
        std::array<QWidget*, 3> line{};
        line[0] = label(name, r, 0, text);
        if (c.after_count == 0) {
            line[1] =
                label(c.pair ? QStringLiteral("—") : percent(c.before_error_rate) + QStringLiteral(" → —"), r, 1, dim);
            line[2] = label(ms(c.before_ms) + QStringLiteral(" → —"), r, 2, dim);
        } else {
            line[1] = label(c.pair ? QStringLiteral("—")
                                   : percent(c.before_error_rate) + QStringLiteral(" → ") + percent(c.after_error_rate),
                            r, 1, c.pair ? dim : tone(c.before_error_rate, c.after_error_rate));
            line[2] =
                label(ms(c.before_ms) + QStringLiteral(" → ") + (c.after_ms > 0 ? ms(c.after_ms) : QStringLiteral("—")),
                      r, 2, c.after_ms > 0 ? tone(c.before_ms, c.after_ms) : dim);
        }
        drill_rows_.push_back(line);
        ++r;
    }
    return box;
}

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
    speed_chart_ = nullptr;
    drill_box_ = nullptr;
    drill_rows_.clear();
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
    const ExerciseResult* result = exercise_->result() ? &*exercise_->result() : nullptr;
    const std::optional<int> regular = result ? consistency_percent(result->consistency_cv) : std::nullopt;
    const std::array<Cell, 7> values{{
        {QStringLiteral("⚡ ") + _("CPM"), QString::number(cpm), accent},
        {QStringLiteral("📝 ") + _("MPM"), QString::number(wpm), accent},
        {QStringLiteral("🎯 ") + _("Précision"), format_accuracy(accuracy),
         accuracy >= 90 ? app_.colors.hex("success") : accent},
        {QStringLiteral("❌ ") + _("Erreurs"), QString::number(exercise_->errors()), accent},
        {QStringLiteral("⏱ ") + _("Durée"), format_duration(elapsed), accent},
        {QStringLiteral("⌨ ") + _("CPM brut"), QString::number(result ? result->raw_cpm : cpm), accent},
        {QStringLiteral("〰 ") + _("Régularité"), regular ? QString::number(*regular) + u'%' : QStringLiteral("—"),
         accent},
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
        result_cells_.push_back(cell);
    }
    arrange_result_cells_(int(result_cells_.size()));
    panel->addWidget(cells_row);
    drill_box_ = drill_ ? build_drill_comparison_(result_frame_) : nullptr;
    if (drill_box_)
        panel->addWidget(drill_box_, 0, Qt::AlignHCenter);
    panel->addWidget(build_speed_chart_(result_frame_), 0, Qt::AlignHCenter);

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
    result_columns_ = -1;
    result_full_width_ = std::max(cells_row->sizeHint().width(), buttons->sizeHint().width()) + 60;

    result_holder_->show();
    fit_to_room_();
}

}  // namespace clavora
