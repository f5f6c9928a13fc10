/*
 * Builds the statistics page in two stages: a frame made once, with the title and an empty scroll
 * area, and a content column discarded and made anew by refresh(). A refresh reads the sessions,
 * then hands the same column to one section builder after another, so the order of the calls is
 * the order on the page. Charts are also kept as records of values, dates, bounds and colour, from
 * which the viewport's resize filter redraws them without asking the database. Those records and
 * the key panel pointer refer to the current content and must be dropped with it.
 */
#include "ui/stats/stats_view.h"
#include "ui/widgets/text_scale.h"

#include "ui/stats/weak_keys_panel.h"

#include "core/durations.h"
#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "core/number_format.h"
#include "core/reports/report_data.h"
#include "core/stats/chart_geometry.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/reports/report_export.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/plain_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QEvent>

#include <algorithm>
#include <exception>

namespace clavora {

namespace {

// Turns a literal into the QString that keys a FlatButton option. The bytes are read as Latin-1,
// so keys must stay within that character set.
QString opt(const char* key)
{
    return QString::fromLatin1(key);
}

// The first `n` characters (code points) of `text`.
QString first_chars(const QString& text, int n)
{
    // QString counts UTF-16 units, and an emoji takes two of them. Cutting the UCS-4 form instead
    // can never leave half a character at the end: with n = 2, an emoji followed by "ab" gives the
    // emoji and "a".
    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.size() <= n)
        return text;
    // Qt hands the code points out as uint but takes them back as char32_t. Both are 32 bits wide
    // here, so the cast changes only the type. The length is passed because the text is cut before
    // its end.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), n);
}

}  // namespace

// Makes only what lasts as long as the page. No session is read here, and content_ stays null
// until the first refresh(), which relies on the scroll area and its holder layout being in place.
StatsView::StatsView(QWidget* main_area, ClavoraApp& app) : Page(main_area, app)
{
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);
    setObjectName(QStringLiteral("stats_page"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title goes into the page's own column, not into the scroll area, so it stays in view
    // while the sections scroll.
    auto* title =
        make_label(this, QStringLiteral("📊  ") + _("Statistiques"), app.ui_font(22, true), app.colors()["text"], bg);
    set_label_padding(title, QMargins(40, 20, 40, 5));
    column->addWidget(title, 0, Qt::AlignLeft);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("stats_scroll"));
    scroll_->setAccessibleName(_("Statistiques"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The holder is stretched to fill the viewport when there is room to spare. The scroll bars
    // appear once its minimum size no longer fits.
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Only the scroll bars get a style sheet: one on the scroll area would
    // reach every label of the content and reset its padding.
    paint_widget(scroll_, bg);
    paint_widget(scroll_->viewport(), bg);
    // %1 is the track, in the page's background colour, and %2 the handle. The zero-sized line
    // buttons remove the arrows, and the one style serves both bars, hence a width and a height in
    // each rule.
    const QString bar_style = QStringLiteral(
                                  "QScrollBar { background: %1; width: 12px; height: 12px; margin: 0px; }"
                                  "QScrollBar::handle { background: %2; min-height: 24px; min-width: 24px; }"
                                  "QScrollBar::add-line, QScrollBar::sub-line { height: 0px; width: 0px; }"
                                  "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                                  .arg(app.colors().hex("bg"), app.colors().hex("surface2"));
    scroll_->verticalScrollBar()->setStyleSheet(bar_style);
    scroll_->horizontalScrollBar()->setStyleSheet(bar_style);
    // The content keeps its natural size in the top-left corner of the view.
    auto* holder = make_frame(scroll_, bg);
    auto* holder_lay = new QVBoxLayout(holder);
    holder_lay->setContentsMargins(0, 0, 0, 0);
    holder_lay->setSpacing(0);
    // This stretch is the holder's last item for good. refresh() inserts the content at index 0,
    // above it, so spare height gathers below the sections.
    holder_lay->addStretch(1);
    // The scroll area takes ownership of the holder. refresh() reaches the layout again through
    // scroll_->widget()->layout() and casts it to QVBoxLayout, so the holder must keep a layout of
    // that type.
    scroll_->setWidget(holder);
    scroll_->verticalScrollBar()->setSingleStep(20);
    // The viewport is watched rather than the page because a scroll bar coming or going changes
    // the viewport's width while the page keeps its own. The filter reads scroll_, so that member
    // has to be set before this call.
    scroll_->viewport()->installEventFilter(this);
    column->addWidget(scroll_, 1);
}

QString StatsView::fmt_dur(double seconds)
{
    // The leading :: is needed: without it the name would resolve to this member and the call
    // would recurse without end.
    return ::clavora::fmt_dur(seconds);
}

QString StatsView::hex_alpha(const QString& hex_colour, double alpha)
{
    // Qualified for the same reason as in fmt_dur().
    return ::clavora::hex_alpha(hex_colour, alpha);
}

// Replaces the whole content and leaves the page in one of two states: a lone message when there
// is no session, or the full set of sections. The first call finds no old content to remove.
void StatsView::refresh()
{
    // The old content may hold the button whose click led here (changing the
    // profile): it goes once control is back in the event loop.
    auto* holder_lay = static_cast<QVBoxLayout*>(scroll_->widget()->layout());
    if (content_) {
        // Taking the frame's parent away also takes it out of the holder layout, so the new
        // content does not share the space with it while the deletion is pending.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    // Both refer to widgets of the frame just dropped. Kept any longer, a resize of the viewport
    // could redraw a canvas that is about to be deleted. They also stay empty when there are no
    // sessions.
    key_panel_ = nullptr;
    charts_.clear();
    content_ = make_frame(scroll_->widget(), app_.colors()["bg"]);
    content_->setObjectName(QStringLiteral("stats_content"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Never shorter than its parts want: a window short of room scrolls the
    // page rather than squeezing the heat map's keyboard or the key lists out
    // of sight; narrower, the parts give up width down to their minimum.
    content_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The alignment keeps the content at its preferred width on the left instead of stretching it
    // over the holder.
    holder_lay->insertWidget(0, content_, 0, Qt::AlignLeft | Qt::AlignTop);

    // One read serves the two charts and the table, so they agree with each other. The rows come
    // oldest first; build_table_() counts on that order.
    const std::vector<ChartRow> sessions = app_.db().get_sessions_for_chart(CHART_SESSIONS);
    if (sessions.empty()) {
        // The padding comes from a layout: a label's own padding does not
        // survive its first showing here.
        auto* box = make_frame(content_, app_.colors()["bg"]);
        auto* box_lay = new QVBoxLayout(box);
        box_lay->setContentsMargins(40, 60, 40, 60);
        auto* empty = make_label(box,
                                 _("Aucune donnée de progression pour l'instant.\nComplétez des leçons pour voir vos "
                                   "graphiques !"),
                                 app_.ui_font(13), app_.colors()["text_dim"], app_.colors()["bg"]);
        empty->setObjectName(QStringLiteral("stats_empty"));
        empty->setAlignment(Qt::AlignCenter);
        box_lay->addWidget(empty);
        column->addWidget(box);
        // A child added to a parent that is already visible stays hidden until it is shown, so
        // both ways out of this method need this call.
        content_->show();
        return;
    }

    build_action_row_(column);
    build_summary_(column, app_.db().get_global_stats());
    // No bounds are passed for speed, so chart_geometry() receives two empty options. Accuracy
    // gets a fixed 100 and 50; note that the maximum comes before the minimum in this argument
    // list.
    build_chart_(column, sessions, QStringLiteral("⚡ ") + _("Vitesse (CPM) au fil des sessions"), "cpm",
                 app_.colors().hex("accent"));
    build_chart_(column, sessions, QStringLiteral("🎯 ") + _("Précision (%) au fil des sessions"), "accuracy",
                 app_.colors().hex("success"), 100.0, 50.0);
    build_key_section_(column);
    // The size is compared before subtracting because it is unsigned and would wrap round with
    // fewer than 20 rows. With 50 sessions the table starts at index 30 and takes 30 to 49; with
    // 12 it starts at 0 and takes them all.
    const std::size_t first = sessions.size() > std::size_t(TABLE_SESSIONS) ? sessions.size() - TABLE_SESSIONS : 0;
    build_table_(column, std::vector<ChartRow>(sessions.begin() + std::ptrdiff_t(first), sessions.end()));
    content_->show();
}

void StatsView::build_key_section_(QVBoxLayout* column)
{
    // The panel's constructor only lays out widgets, so it has to be refreshed here before it
    // shows any figures.
    key_panel_ = new WeakKeysPanel(content_, app_);
    key_panel_->setObjectName(QStringLiteral("stats_keys"));
    key_panel_->refresh();
    column->addWidget(key_panel_);
}

// Lays out the profile name and the two buttons. The buttons capture this and call the page's
// private methods, so their work starts only on a click.
void StatsView::build_action_row_(QVBoxLayout* column)
{
    const QColor bg = app_.colors()["bg"];
    auto* row = make_frame(content_, bg);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(40, 0, 40, 5);
    lay->setSpacing(0);

    auto* name = make_label(row, QStringLiteral("👤  ") + app_.db().current_user_name(), app_.ui_font(12, true),
                            app_.colors()["accent2"], bg);
    name->setObjectName(QStringLiteral("stats_profile_name"));
    // A very long name must not push the buttons out of the page.
    name->setMaximumWidth(360);
    // The name's label is limited to 360 px, so the tooltip is where a longer name can be read in
    // full.
    name->setToolTip(plain_tooltip(app_.db().current_user_name()));
    lay->addWidget(name);
    lay->addSpacing(12);

    auto* change = new FlatButton(row, {{opt("text"), _("Changer de profil")},
                                        {opt("font"), QVariant::fromValue(app_.ui_font(10))},
                                        {opt("bg"), colour_option(app_.colors()["surface2"])},
                                        {opt("fg"), colour_option(app_.colors()["text"])},
                                        {opt("activebackground"), colour_option(app_.colors()["surface"])},
                                        {opt("padx"), 10},
                                        {opt("pady"), 4},
                                        {opt("cursor"), int(Qt::PointingHandCursor)}});
    change->setObjectName(QStringLiteral("stats_change_profile"));
    change->set_command([this] { change_profile_(); });
    lay->addWidget(change);
    lay->addSpacing(16);

    auto* exporter = new FlatButton(row, {{opt("text"), QStringLiteral("📄  ") + _("Exporter en PDF")},
                                          {opt("font"), QVariant::fromValue(app_.ui_font(11))},
                                          {opt("bg"), colour_option(app_.colors()["surface2"])},
                                          {opt("fg"), colour_option(app_.colors()["text"])},
                                          {opt("activebackground"), colour_option(app_.colors()["surface"])},
                                          {opt("padx"), 14},
                                          {opt("pady"), 6},
                                          {opt("cursor"), int(Qt::PointingHandCursor)}});
    exporter->setObjectName(QStringLiteral("stats_export"));
    exporter->set_command([this] { export_pdf_(); });
    lay->addWidget(exporter);
    // Takes the rest of the row, which keeps the name and the buttons together on the left.
    lay->addStretch(1);
    column->addWidget(row);
}

// Shows four totals taken from the global statistics, not from the sessions read for the charts;
// the two need not cover the same sessions.
void StatsView::build_summary_(QVBoxLayout* column, const GlobalStats& stats)
{
    const QColor bg = app_.colors()["bg"];
    const QColor surface = app_.colors()["surface"];
    auto* row = make_frame(content_, bg);
    row->setObjectName(QStringLiteral("stats_summary"));
    auto* lay = new QHBoxLayout(row);
    // The usual 40 px side margin plus 8, so the first card starts 8 px to the right of the
    // section titles' text.
    lay->setContentsMargins(40 + 8, 15, 40 + 8, 15);
    lay->setSpacing(16);

    // Holds what differs from card to card. The key is never displayed: it ends the value label's
    // object name, as in stats_card_best_cpm, so changing it breaks lookups by name.
    struct Card {
        const char* key;
        const char* icon;
        QString value;
        QString caption;
    };
    // The accuracy goes to format_percent() as it is, being already on a scale of 0 to 100; an
    // error rate held as a fraction has to be multiplied by 100 first.
    const Card cards[] = {
        {"sessions", "🎯", QString::number(stats.sessions), _("Sessions totales")},
        {"best_cpm", "⚡", QString::number(stats.best_cpm), _("Meilleur CPM")},
        {"avg_accuracy", "✅", format_percent(stats.avg_accuracy), _("Précision moyenne")},
        {"total_time", "⏱", fmt_dur(stats.total_seconds), _("Temps total")},
    };
    for (const Card& c : cards) {
        auto* card = make_frame(row, surface);
        auto* card_lay = new QVBoxLayout(card);
        card_lay->setContentsMargins(20, 10, 20, 10);
        card_lay->setSpacing(2);
        auto* icon = make_label(card, QString::fromUtf8(c.icon), ClavoraApp::emoji_font(20), QColor(), surface);
        auto* value = make_label(card, c.value, app_.ui_font(22, true), app_.colors()["accent"], surface);
        value->setObjectName(QStringLiteral("stats_card_") + QString::fromLatin1(c.key));
        auto* caption = make_label(card, c.caption, app_.ui_font(9), app_.colors()["text_dim"], surface);
        // The three labels go in from top to bottom, so the order of this list is the order within
        // the card.
        for (QLabel* l : {icon, value, caption}) {
            l->setAlignment(Qt::AlignCenter);
            card_lay->addWidget(l);
        }
        lay->addWidget(card);
    }
    lay->addStretch(1);
    column->addWidget(row);
}

// Adds a heading straight to the content column. It must be called before the section's own
// widgets are added, or the heading would land below them.
void StatsView::add_section_title_(QVBoxLayout* column, const QString& text)
{
    auto* title = make_label(content_, text, app_.ui_font(13, true), app_.colors()["text"], app_.colors()["bg"]);
    set_label_padding(title, QMargins(40, 15, 40, 3));
    column->addWidget(title, 0, Qt::AlignLeft);
}

// Adds a titled chart and registers it for later redraws. The title must begin with an icon and
// one space: the accessible name is everything after the first space, so "⚡ Vitesse (CPM)" is read
// out as "Vitesse (CPM)". The value key both selects the figure and ends the canvas's object name.
void StatsView::build_chart_(QVBoxLayout* column, const std::vector<ChartRow>& sessions, const QString& title,
                             const char* value_key, const QString& colour, std::optional<double> y_max,
                             std::optional<double> y_min)
{
    add_section_title_(column, title);

    std::vector<double> values;
    std::vector<QString> dates;
    values.reserve(sessions.size());
    dates.reserve(sessions.size());
    // Compares the text, not the pointers. Any key other than "cpm" selects the accuracy.
    const bool cpm = qstrcmp(value_key, "cpm") == 0;
    // Both lists grow in step, so one index stands for the same session in each.
    for (const ChartRow& row : sessions) {
        values.push_back(cpm ? double(row.cpm) : row.accuracy);
        dates.push_back(row.date);
    }

    auto* canvas = new Canvas(content_);
    canvas->setObjectName(QStringLiteral("stats_chart_") + QString::fromLatin1(value_key));
    // Read out by screen readers: the title, and the figures the drawing shows.
    canvas->setAccessibleName(title.section(u' ', 1, -1));
    // Has to be written before the values are moved into the chart record below, after which the
    // local list can no longer be relied on.
    canvas->setAccessibleDescription(chart_summary(values, cpm));
    canvas->set_background(app_.colors()["surface"]);
    // The initialisers follow the member order of Chart, where y_min comes before y_max, the
    // reverse of this method's parameters. Both are optional doubles, so swapping them would still
    // compile.
    charts_.push_back({canvas, std::move(values), std::move(dates), y_min, y_max, colour});
    // The record is used at once through back(), because adding the next chart may move the
    // vector's elements. This first drawing takes the viewport's present width; the resize filter
    // corrects it later.
    draw_at_width_(charts_.back(), chart_width_for(scroll_->viewport()->width()));

    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(40, 5, 40, 5);
    holder->addWidget(canvas, 0, Qt::AlignLeft);
    column->addLayout(holder);
}

// Computes its figures from the values alone. For the speeds 84, 102 and 240 the sum is 426, so
// the text gives 3 sessions, a range of 84 to 240 and an average of 142.
QString StatsView::chart_summary(const std::vector<double>& values, bool cpm)
{
    if (values.empty())
        return _("Pas assez de données");
    // These are iterators into the list. For an empty list they would point past its end, which is
    // why that case has returned already; the division below needs the same guard.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    double sum = 0;
    for (const double v : values)
        sum += v;
    const double average = sum / double(values.size());
    // Speeds are written without decimals and accuracies with one, for the bounds and the average
    // alike.
    const auto figure = [cpm](double v) { return cpm ? format_no_decimal(v) : format_one_decimal(v); };
    const QString text = cpm ? _("Vitesse : {count} sessions, de {min} à {max} CPM, moyenne {average}")
                             : _("Précision : {count} sessions, de {min} à {max} %, moyenne {average} %");
    // replace() edits in place, hence the copy of the constant text. Named placeholders let a
    // translation put the figures in another order.
    return QString(text)
        .replace(QStringLiteral("{count}"), QString::number(values.size()))
        .replace(QStringLiteral("{min}"), figure(*low))
        .replace(QStringLiteral("{max}"), figure(*high))
        .replace(QStringLiteral("{average}"), figure(average));
}

// A view 1000 px wide gives 920. One of 300 would give 220 and is raised to 400; one of 2000 would
// give 1920 and is lowered to 1400. Below 480 px the width therefore stops following the view.
int StatsView::chart_width_for(int view_width)
{
    // The 40 px margins on both sides stay free.
    return std::clamp(view_width - 80, CHART_MIN_WIDTH, CHART_MAX_WIDTH);
}

// Works the geometry out afresh from the stored values rather than scaling the old drawing. The
// canvas must be emptied first, or the new items would be added to those of the previous width.
void StatsView::draw_at_width_(Chart& chart, int width)
{
    chart.canvas->setFixedSize(width, chart::HEIGHT);
    chart.canvas->delete_all();
    draw_chart_(*chart.canvas, chart_geometry(chart.values, chart.dates, chart.y_min, chart.y_max, width), chart.colour);
}

bool StatsView::eventFilter(QObject* watched, QEvent* event)
{
    // A wider window or a scroll bar coming or going: the charts keep the width
    // the view leaves them, and never ask for a horizontal scroll bar.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // Computed once for all charts. A canvas that already has this width is left alone, so a
        // change of height alone redraws nothing.
        const int width = chart_width_for(scroll_->viewport()->width());
        for (Chart& chart : charts_)
            if (chart.canvas->width() != width)
                draw_at_width_(chart, width);
    }
    // The event is passed on even after the charts were redrawn, since the viewport still needs
    // its own resize handling.
    return Page::eventFilter(watched, event);
}

// Turns a computed geometry into canvas items and does no scaling itself. The calls run from the
// grid and the area to the curve, its points, the dates and the average.
void StatsView::draw_chart_(Canvas& canvas, const ChartGeometry& g, const QString& colour)
{
    const QColor dim = app_.colors()["text_dim"];
    // Without enough data only the message is drawn; the remaining fields of the geometry are not
    // read.
    if (!g.enough_data) {
        canvas.create_text(g.message_at.x(), g.message_at.y(), _("Pas assez de données"),
                           {.fill = dim, .font = app_.ui_font(11), .tags = {QStringLiteral("message")}});
        return;
    }
    const QColor line_colour(colour);
    for (const ChartGridLine& grid : g.grid) {
        canvas.create_line(chart::PLOT_LEFT, grid.y, g.plot_right, grid.y,
                           {.fill = to_qcolor(chart::GRID_COLOUR), .dash = {4, 4}, .tags = {QStringLiteral("grid")}});
        // The label's position is 5 px to the left of the plot and level with its grid line.
        canvas.create_text(
            chart::PLOT_LEFT - 5, grid.y, grid.label,
            {.fill = dim, .font = app_.ui_font(8), .anchor = Anchor::E, .tags = {QStringLiteral("grid_label")}});
    }
    // The fill is the curve's colour already blended with the chart background, and the invalid
    // QColor is passed in place of an outline colour.
    canvas.create_polygon(g.area, {.fill = QColor(hex_alpha(colour, chart::AREA_OPACITY)),
                                   .outline = QColor(),
                                   .tags = {QStringLiteral("area")}});
    canvas.create_line(g.points, {.fill = line_colour, .width = 2, .tags = {QStringLiteral("line")}});
    // An oval is given by its bounding box, so the radius is taken off and added around each
    // point: with a radius of 3, a point at 100, 50 would fill 97 to 103 across and 47 to 53 down.
    const double r = chart::POINT_RADIUS;
    for (const QPointF& p : g.points)
        canvas.create_oval(p.x() - r, p.y() - r, p.x() + r, p.y() + r,
                           {.fill = line_colour, .outline = line_colour, .tags = {QStringLiteral("point")}});
    for (const ChartDateLabel& date : g.dates)
        canvas.create_text(date.x, chart::DATE_LABEL_Y, date.text,
                           {.fill = dim, .font = app_.ui_font(7), .tags = {QStringLiteral("date")}});
    const QColor warning = app_.colors()["warning"];
    canvas.create_line(chart::PLOT_LEFT, g.average_y, g.plot_right, g.average_y,
                       {.fill = warning, .width = 1, .dash = {6, 3}, .tags = {QStringLiteral("average")}});
    canvas.create_text(
        g.average_label_at.x(), g.average_label_at.y(),
        _("moy: {avg}").replace(QStringLiteral("{avg}"), g.average_value),
        {.fill = warning, .font = app_.ui_font(8), .anchor = Anchor::E, .tags = {QStringLiteral("average_label")}});
}

// Collects all texts first, then measures the columns, then builds the rows. The order matters:
// every row is a separate layout, and only widths shared by all of them keep the columns in line.
void StatsView::build_table_(QVBoxLayout* column, const std::vector<ChartRow>& sessions)
{
    add_section_title_(column, QStringLiteral("📋  ") + _("Dernières sessions"));

    const QColor surface = app_.colors()["surface"];
    const QColor surface2 = app_.colors()["surface2"];
    auto* outer = make_frame(content_, app_.colors()["bg"]);
    auto* outer_lay = new QVBoxLayout(outer);
    outer_lay->setContentsMargins(40, 5, 40, 5);
    auto* table = make_frame(outer, surface);
    table->setObjectName(QStringLiteral("stats_table"));
    outer_lay->addWidget(table);
    auto* table_lay = new QVBoxLayout(table);
    table_lay->setContentsMargins(0, 0, 0, 0);
    table_lay->setSpacing(0);

    // Must hold TABLE_COLUMNS entries in the same order as the cells of each row below; the loops
    // index the header, the cells and COLUMN_CHARS with one counter.
    const QStringList header{_("Date"),    _("Leçon"), _("CPM"), _("Précision"),
                             _("Erreurs"), _("Durée"), _("Mode")};
    std::vector<QStringList> rows;
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)  // newest first
        rows.push_back({it->date, first_chars(it->lesson_name, scaled_chars(LESSON_NAME_CHARS)), QString::number(it->cpm),
                        format_percent(it->accuracy), QString::number(it->errors), fmt_dur(it->duration_seconds),
                        error_mode_word(it->error_mode)});

    // Each column as wide as its share of characters, or as its widest text
    // when the interface font is wider than its digits, so nothing is cut.
    const QFont head_font = app_.ui_font(10, true);
    const QFont cell_font = app_.ui_font(10);
    const QFontMetrics head_metrics(head_font);
    const QFontMetrics cell_metrics(cell_font);
    int widths[TABLE_COLUMNS];
    for (int c = 0; c < TABLE_COLUMNS; ++c) {
        // With digits 7 px wide, the first column starts at 15 × 7 = 105 px, and a text of 118 px
        // raises it to 118. Only the lesson column is passed through scaled_chars(), as the lesson
        // names are when they are cut.
        widths[c] =
            std::max((c == 1 ? scaled_chars(COLUMN_CHARS[c]) : COLUMN_CHARS[c]) * cell_metrics.horizontalAdvance(u'0'),
                     head_metrics.horizontalAdvance(header[c]));
        for (const QStringList& cells : rows)
            widths[c] = std::max(widths[c], cell_metrics.horizontalAdvance(cells[c]));
    }

    // The strip carries the row's colours and font; its cells inherit them.
    auto add_row = [&](const QStringList& cells, const QColor& bg, const QFont& font, const QColor& fg, int pady) {
        auto* strip = make_frame(table, bg);
        paint_widget(strip, bg, fg);
        strip->setFont(font);
        auto* lay = new QHBoxLayout(strip);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (int c = 0; c < TABLE_COLUMNS; ++c) {
            auto* cell = new QLabel(cells[c], strip);
            // By default a QLabel guesses whether its text is rich. A lesson name holding
            // something like <b> must appear as typed.
            cell->setTextFormat(Qt::PlainText);
            cell->setContentsMargins(3, pady, 3, pady);
            // Makes up for the 3 px margins on the left and right, so the text itself gets the
            // full measured width.
            cell->setFixedWidth(widths[c] + 6);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            lay->addWidget(cell);
        }
        // Fills the strip up to the table's edge, so the cells keep their fixed widths and the row
        // colour runs right across.
        lay->addStretch(1);
        table_lay->addWidget(strip);
    };
    add_row(header, surface2, head_font, app_.colors()["accent2"], 5);
    // Even rows take the plain surface, so the first one differs from the header above it, which
    // has the second surface colour.
    for (std::size_t i = 0; i < rows.size(); ++i)
        add_row(rows[i], i % 2 == 0 ? surface : surface2, cell_font, app_.colors()["text"], 3);
    column->addWidget(outer);

    // An empty strip that leaves 30 px below the table when the page is scrolled to its end.
    auto* foot = make_frame(content_, app_.colors()["bg"]);
    foot->setFixedHeight(30);
    column->addWidget(foot);
}

// An exception from the dialog is reported and leaves the active profile as it was.
void StatsView::change_profile_()
{
    std::optional<ProfileChoice> choice;
    try {
        choice = ProfileDialog::choose(this, app_, true);
    } catch (const std::exception& e) {
        ask::warning(this, _("Erreur"), QString::fromUtf8(e.what()));
        return;
    }
    // An empty choice means that no profile was picked, and nothing changes. This method does not
    // rebuild the page itself; it only tells the application which profile is active.
    if (choice)
        app_.set_active_profile(choice->id, choice->name);
}

// Hands over the page and the application, not the figures on display.
void StatsView::export_pdf_()
{
    export_stats_pdf(this, app_);
}

}  // namespace clavora
