// The statistics page against a real progress file: empty state, cards,
// charts drawn from the chart geometry, the table, changing the profile.
#include "ui/shell/shell_test_support.h"

#include "support/ask_script.h"
#include "support/pdf_name_answer.h"
#include "support/sample_key_stats.h"
#include "support/tooltip_text.h"

#include "core/database.h"
#include "core/durations.h"
#include "core/stats/chart_geometry.h"
#include "ui/profiles/profile_dialog.h"
#include "core/i18n.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/shell/clavora_app.h"
#include "ui/stats/key_heat_map.h"
#include "ui/stats/stats_view.h"
#include "ui/stats/weak_keys_panel.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <map>
#include <QTest>
#include <QTimer>

using namespace clavora;
using clavora::testing::ShellTest;

namespace {

// Gives the tests a window on an empty progress file. They save sessions with record(), call
// stats() to build the page from them, then look at the result with find() and table_rows(). The
// order matters: a session recorded after stats() is not on the page until the next call, and that
// call builds new content, so pointers taken from find() before it must not be used again.
class StatsViewTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Comes first because it creates the window that the wait below asks.
        ShellTest::SetUp();
        // The start-up question has passed before a test adds profiles.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app().profile_question_pending(); }, 2000));
    }
    // Showing this page always refreshes it, even when it is already on show, so each call reads
    // the progress file again.
    StatsView& stats()
    {
        app().show_page(QStringLiteral("stats"));
        return *app().page<StatsView>(QStringLiteral("stats"));
    }
    // Session i of the run, one day after the previous one.
    void record(int i, int cpm, double accuracy, double seconds = 60, int errors = 2)
    {
        const QDateTime when(QDate(2026, 3, 1), QTime(8, 0));
        // The clock is kept after this function returns, so the lambda copies its values. Session
        // 3 is dated 2026-03-04 08:00, whatever the day the test runs.
        app().db().set_clock([when, i] { return when.addDays(i); });
        // cpm / 5 is a whole-number division: 150 gives 30, 159 gives 31.
        app().db().save_session(QStringLiteral("Leçon %1").arg(i), QStringLiteral("l%1.txt").arg(i), cpm, cpm / 5,
                               accuracy, errors, seconds, cpm, QStringLiteral("AZERTY"));
    }
    // A widget of the content built by the last refresh.
    template <class W>
    W* find(const char* name)
    {
        // Goes through page() and not through stats(), which would rebuild the content under the
        // pointers a test already holds. The result is null when no widget has that name, and some
        // tests rely on that to show that a part is absent.
        return app().page<StatsView>(QStringLiteral("stats"))->content()->findChild<W*>(QString::fromLatin1(name));
    }
    // One text per row, cells joined by a bar, with the header first. The list is empty when the
    // page has no table.
    QStringList table_rows()
    {
        QStringList rows;
        QWidget* table = find<QWidget>("stats_table");
        if (!table)
            return rows;
        for (QObject* child : table->children()) {
            auto* strip = qobject_cast<QWidget*>(child);
            // The children also include objects that are no widgets, such as the table's layout.
            if (!strip)
                continue;
            QStringList cells;
            for (QObject* c : strip->children())
                if (auto* l = qobject_cast<QLabel*>(c))
                    cells << l->text();
            rows << cells.join(u'|');
        }
        return rows;
    }
};

// The items keep the order in which the canvas returns them, so the first and last can be compared
// with the ends of a series.
std::vector<const CanvasItem*> items(const Canvas& c, const char* tag)
{
    std::vector<const CanvasItem*> out;
    for (ItemId id : c.find_withtag(QString::fromLatin1(tag)))
        out.push_back(c.item(id));
    return out;
}

// Without a session there is nothing to export or compare, so even the buttons of the full page
// are left out.
TEST_F(StatsViewTest, AProfileWithoutSessionsShowsOnlyTheInvitation)
{
    StatsView& page = stats();
    auto* empty = find<QLabel>("stats_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("Aucune donnée de progression pour l'instant.\nComplétez des leçons pour "
                                            "voir vos graphiques !"));
    EXPECT_TRUE(page.content()->findChildren<FlatButton*>().isEmpty());
    EXPECT_TRUE(page.content()->findChildren<Canvas*>().isEmpty());
    EXPECT_EQ(find<QWidget>("stats_table"), nullptr);
}

TEST_F(StatsViewTest, OneSessionShowsCardsAOneRowTableAndNoCharts)
{
    // The values are chosen for their rounding: 96.25 is shown as 96.2 and not 96.3, and 185
    // seconds as 3m, with the 5 seconds dropped.
    record(0, 150, 96.25, 185, 3);
    stats();
    EXPECT_EQ(find<QLabel>("stats_card_sessions")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>("stats_card_best_cpm")->text(), QStringLiteral("150"));
    EXPECT_EQ(find<QLabel>("stats_card_avg_accuracy")->text(), QStringLiteral("96.2%"));
    EXPECT_EQ(find<QLabel>("stats_card_total_time")->text(), QStringLiteral("3m"));
    EXPECT_EQ(find<QLabel>("stats_profile_name")->text(), QStringLiteral("👤  Défaut"));
    for (const char* chart : {"stats_chart_cpm", "stats_chart_accuracy"}) {
        auto* canvas = find<Canvas>(chart);
        ASSERT_NE(canvas, nullptr) << chart;
        // The message is the only item, so neither grid nor axis labels are drawn around it.
        EXPECT_EQ(canvas->item_count(), 1);
        const auto message = items(*canvas, "message");
        ASSERT_EQ(message.size(), 1u);
        EXPECT_EQ(message[0]->text, QStringLiteral("Pas assez de données"));
        EXPECT_EQ(message[0]->coords, QList<QPointF>{QPointF(canvas->width() / 2.0, 100)});  // centred
    }
    const QStringList rows = table_rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Date|Leçon|CPM|Précision|Erreurs|Durée|Mode"));
    // record() gives no error mode, and such a session is listed as Continuer.
    EXPECT_EQ(rows[1], QStringLiteral("2026-03-01 08:00|Leçon 0|150|96.2%|3|3m|Continuer"));
}

TEST_F(StatsViewTest, TheProfileNameIsShownAsWrittenInItsLabelAndTooltip)
{
    // A name made of markup: read as rich text it would show a bold Bob and reserve room for an
    // image of 3000 x 2000.
    const QString name = QStringLiteral("<b>Bob</b><img src=\"x\" width=3000 height=2000>");
    // The profile is changed before the session is recorded, so that the session belongs to it and
    // the page shows its header.
    app().set_active_profile(app().db().create_user(name), name);
    record(0, 120, 90);
    stats();
    auto* label = find<QLabel>("stats_profile_name");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("👤  ") + name);
    // Qt decides by itself whether a tooltip is rich text, so the raw string may need escaping.
    // What counts is the text the reader sees, and that is what is compared.
    EXPECT_EQ(clavora::testing::tooltip_as_shown(label->toolTip()), name) << label->toolTip().toStdString();
}

TEST_F(StatsViewTest, TheHeatMapsKeysAndWholeLegendAreOnThePageAtEveryWindowSize)
{
    // é mistyped 2 times in 12: a key at the top of the error scale.
    app().db().save_session(SessionValues{QStringLiteral("Leçon"), QStringLiteral("01.txt"), 150, 30, 95, 2, 30, 75,
                                          QStringLiteral("AZERTY")},
                            test::sample_key_stats(0.3));
    const QString shots = qEnvironmentVariable("CLAVORA_TEST_SHOTS");  // a folder to look at the pages in
    // From a small laptop screen to a large one: the keyboard is scaled to the room it gets, and
    // each size must leave it and the legend whole.
    for (const QSize size : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        app().setWindowState(Qt::WindowNoState);
        app().resize(size);
        app().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
        StatsView& view = stats();
        KeyHeatMap* map = view.key_panel()->heat_map();
        VirtualKeyboard* vkb = map->keyboard();
        // Layout and drawing finish in the event loop, after the page is shown. On a timeout the
        // sizes are printed, as the usual cause is a keyboard with too little room.
        ASSERT_TRUE(QTest::qWaitFor([&] { return map->isVisible() && vkb->keys_shown(); }, 5000))
            << "keyboard " << vkb->width() << "x" << vkb->height() << " max " << vkb->maximumHeight() << " map "
            << map->width() << "x" << map->height() << " max " << map->maximumHeight() << " hint "
            << map->sizeHint().height() << " panel " << view.key_panel()->height();
        // Draws the whole content, including what is scrolled out of sight, so the checks are
        // about the page and not about the visible part.
        const QImage page = view.content()->grab().toImage();
        if (!shots.isEmpty())
            page.save(QStringLiteral("%1/stats_%2x%3.png").arg(shots).arg(size.width()).arg(size.height()));

        // The key's tile in the picture of the page, in the key's heat colour.
        const std::optional<VirtualKeyboard::KeyItems> e = vkb->key_items(QStringLiteral("é"));
        ASSERT_TRUE(e.has_value());
        // The box is in the canvas's own units. Multiplied by the scale it gives pixels of the
        // canvas widget, which mapTo() then moves to the page: at a scale of 0.5 a centre at (300,
        // 80) becomes (150, 40) before the move.
        const QRectF tile = vkb->canvas()->bbox(e->tile);
        const QPoint centre =
            vkb->canvas()->mapTo(view.content(), (tile.center() * vkb->scale()).toPoint());
        // Reading a pixel outside the picture gives no usable colour, so the test stops here
        // instead.
        ASSERT_TRUE(page.rect().contains(centre));
        // Together with the next check this ties the painted pixel to the top of the scale: pixel,
        // key colour and scale_colour(1.0) must all be the same.
        EXPECT_EQ(QColor(page.pixel(centre)), map->key_colour(QStringLiteral("é")));
        EXPECT_EQ(map->key_colour(QStringLiteral("é")), KeyHeatMap::scale_colour(1.0));
        EXPECT_GE(vkb->scale(), VirtualKeyboard::MIN_SCALE);

        // The legend whole, inside the page.
        Canvas* legend = map->legend();
        // Two separate things can be cut off: the legend's widget by the page, and the legend's
        // drawing by its own widget. Each has its check.
        const QRect legend_on_page(legend->mapTo(view.content(), QPoint(0, 0)), legend->size());
        EXPECT_TRUE(page.rect().contains(legend_on_page));
        EXPECT_LE(legend->bbox(QStringLiteral("all")).right(), legend->width());
    }
}

TEST_F(StatsViewTest, EachSessionShowsTheErrorModeItWasTypedUnder)
{
    for (const char* mode : {"block", "correct", "continue"}) {
        // The values are filled in by hand because record() has no parameter for the error mode.
        SessionValues v{QStringLiteral("Leçon"), QStringLiteral("l.txt"), 100, 20, 95.0, 1, 60, 100,
                        QStringLiteral("AZERTY")};
        v.error_mode = QString::fromLatin1(mode);
        app().db().save_session(v);
    }
    stats();
    QStringList modes;
    // Skips the header and takes the last cell. The table lists the newest session first, so the
    // modes come back in the reverse of the order they were saved in.
    for (const QString& row : table_rows().mid(1))
        modes << row.section(u'|', -1);
    EXPECT_EQ(modes, (QStringList{QStringLiteral("Continuer"), QStringLiteral("Corriger"), QStringLiteral("Bloquer")}));
}

TEST_F(StatsViewTest, SixtySessionsChartTheLastFiftyAndListTheLastTwenty)
{
    // Speeds run from 100 to 159, a different one for each session, so a value tells which session
    // it came from. Accuracies go round from 80 to 99.
    for (int i = 0; i < 60; ++i)
        record(i, 100 + i, 80 + i % 20);
    stats();
    auto* cpm = find<Canvas>("stats_chart_cpm");
    ASSERT_NE(cpm, nullptr);
    std::vector<double> values;
    std::vector<QString> dates;
    // The expected series leaves out the first ten sessions and runs from old to new, the
    // direction of the chart, while the table runs from new to old.
    for (int i = 10; i < 60; ++i) {
        values.push_back(100 + i);
        dates.push_back(
            QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addDays(i).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    // Computed by the same function and for the canvas's actual width, so this test is about the
    // drawing; the geometry itself is taken as given.
    const ChartGeometry g = chart_geometry(values, dates, std::nullopt, std::nullopt, cpm->width());

    // The canvas shows exactly the geometry, in drawing order.
    const auto points = items(*cpm, "point");
    ASSERT_EQ(points.size(), 50u);
    // A point is drawn as a circle of radius 3 given by two corners: the upper left is the centre
    // minus 3, the lower right the centre plus 3.
    EXPECT_EQ(points.front()->coords[0], g.points.front() - QPointF(3, 3));
    EXPECT_EQ(points.back()->coords[1], g.points.back() + QPointF(3, 3));
    EXPECT_EQ(items(*cpm, "line")[0]->coords, g.points);
    EXPECT_EQ(items(*cpm, "line")[0]->width, 2);
    EXPECT_EQ(items(*cpm, "area")[0]->fill, QColor(QStringLiteral("#173942")));
    EXPECT_EQ(items(*cpm, "area")[0]->coords, g.area);
    const auto grid_labels = items(*cpm, "grid_label");
    ASSERT_EQ(grid_labels.size(), 5u);
    EXPECT_EQ(grid_labels[0]->text, g.grid[0].label);
    EXPECT_EQ(grid_labels[0]->anchor, Anchor::E);
    // Anchored at its right edge, so labels of different lengths all end at x = 50.
    EXPECT_EQ(grid_labels[0]->coords[0], QPointF(50, g.grid[0].y));
    EXPECT_EQ(items(*cpm, "grid")[0]->dash, (QList<qreal>{4, 4}));
    const auto date_labels = items(*cpm, "date");
    // Fifty dates would overlap, so every sixth is written: indexes 0, 6, 12 up to 48, which makes
    // nine.
    ASSERT_EQ(date_labels.size(), 9u);
    // Index 6 of the chart is session 16, dated 2026-03-17; the first ten characters drop the
    // time.
    EXPECT_EQ(date_labels[1]->text, dates[6].left(10));
    EXPECT_EQ(date_labels[1]->coords[0], QPointF(g.dates[1].x, 190));
    const auto average = items(*cpm, "average_label");
    ASSERT_EQ(average.size(), 1u);
    EXPECT_EQ(average[0]->text, QStringLiteral("moy: ") + g.average_value);
    EXPECT_EQ(items(*cpm, "average")[0]->dash, (QList<qreal>{6, 3}));
    // The average line and its label lie over everything else.
    const std::vector<ItemId> all = cpm->find_all();
    // Later items are drawn over earlier ones, so the last in the list is the one on top.
    EXPECT_EQ(cpm->item(all.back())->text, average[0]->text);

    auto* accuracy = find<Canvas>("stats_chart_accuracy");
    ASSERT_NE(accuracy, nullptr);
    EXPECT_EQ(items(*accuracy, "grid_label")[1]->text, QStringLiteral("62"));
    EXPECT_EQ(items(*accuracy, "area")[0]->fill, QColor(QStringLiteral("#1e3a4d")));

    const QStringList rows = table_rows();
    // The header and twenty sessions, from 59 down to 40.
    ASSERT_EQ(rows.size(), 21);
    EXPECT_TRUE(rows[1].startsWith(dates.back() + QStringLiteral("|Leçon 59|159|"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[20].contains(QStringLiteral("|Leçon 40|140|"))) << rows[20].toStdString();
}

// The charts use the page's width (a 1920 px screen is not left half empty)
// and never more than the view has (no sideways scrolling at 1024 x 600).
TEST_F(StatsViewTest, ChartsTakeTheWidthOfThePage)
{
    for (int i = 0; i < 5; ++i)
        record(i, 100 + i, 90);
    app().setWindowState(Qt::WindowNoState);
    app().show();
    std::map<int, int> widths;
    for (const int screen : {1024, 1366, 1920}) {
        SCOPED_TRACE(screen);
        // Heights follow the 16:9 shape in whole numbers: 576, 768 and 1080.
        app().resize(screen, screen * 9 / 16);
        StatsView& view = stats();
        auto* cpm = find<Canvas>("stats_chart_cpm");
        ASSERT_NE(cpm, nullptr);
        // The charts take their new width once the resize has gone through the event loop, so the
        // width is waited for and not read at once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return cpm->width() == StatsView::chart_width_for(view.scroll_area()->viewport()->width()); }, 1000));
        widths[screen] = cpm->width();
        EXPECT_EQ(find<Canvas>("stats_chart_accuracy")->width(), cpm->width());
        EXPECT_FALSE(view.scroll_area()->horizontalScrollBar()->isVisible());
        // The plot follows: the last point at the right end of the grid.
        const auto grid = items(*cpm, "grid");
        ASSERT_FALSE(grid.empty());
        // The grid line's second end is the right edge of the plot. It must move with the canvas,
        // or a wider chart would only gain an empty margin.
        EXPECT_EQ(grid[0]->coords[1].x(), cpm->width() - chart::MARGIN_RIGHT);
    }
    // The checks in the loop would also hold if chart_width_for() gave the same width for every
    // screen; these two rule that out.
    EXPECT_GT(widths[1366], widths[1024]);
    EXPECT_GT(widths[1920], widths[1366]);
}

TEST_F(StatsViewTest, ShortDurationsAgainstTheLongForm)
{
    // The page's form keeps only the minutes of 185 seconds, the other adds the 5 seconds. At 7260
    // seconds, 2 hours and 1 minute exactly, both agree.
    const struct {
        double seconds;
        const char* short_form;
        const char* long_form;
    } cases[] = {{45, "45s", "45s"}, {185, "3m", "3m 5s"}, {7260, "2h 1m", "2h 1m"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StatsView::fmt_dur(c.seconds), QString::fromLatin1(c.short_form));
        EXPECT_EQ(ClavoraApp::format_duration(c.seconds), QString::fromLatin1(c.long_form));
    }
}

TEST_F(StatsViewTest, ChangingTheProfileFollowsInTheHeaderAndTheSidebar)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record(0, 120, 90);  // Défaut has a session, Bob none
    stats();
    auto* change = find<FlatButton>("stats_change_profile");
    ASSERT_NE(change, nullptr);

    // Cancelled: nothing changes.
    {
        bool cancel_seen = false;
        // The answer is set up before the click, because the dialog opens during the click and
        // holds it until it is closed.
        clavora::testing::AskScript script({clavora::testing::dialog([&](QDialog& d) {
            auto* dialog = qobject_cast<ProfileDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            auto* cancel = dialog->findChild<FlatButton*>(QStringLiteral("profile_dialog_cancel"));
            ASSERT_NE(cancel, nullptr);
            // A failed assertion in the lambda leaves only the lambda, not the test. The flag
            // shows that the dialog was found and reached this point.
            cancel_seen = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        })});
        QTest::mouseClick(change, Qt::LeftButton);
        EXPECT_TRUE(cancel_seen);
    }
    EXPECT_EQ(app().db().current_user_id(), 1);
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Défaut"));

    // Bob chosen: the page is rebuilt for Bob (no sessions) and the sidebar follows.
    clavora::testing::AskScript script({clavora::testing::dialog([](QDialog& d) {
        auto* dialog = qobject_cast<ProfileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("profile_dialog_list"));
        list->setCurrentIndex(list->findText(QStringLiteral("Bob")));
        QTest::mouseClick(dialog->findChild<FlatButton*>(QStringLiteral("profile_dialog_select")), Qt::LeftButton);
    })});
    // The same button can be used again because cancelling did not rebuild the page. This time the
    // content is replaced, so the pointer is not used after this click.
    QTest::mouseClick(change, Qt::LeftButton);
    EXPECT_EQ(app().db().current_user_id(), bob);
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Bob"));
    EXPECT_NE(find<QLabel>("stats_empty"), nullptr);
    QTest::qWait(10);  // the old content goes once the loop runs
}

TEST_F(StatsViewTest, TheExportButtonWritesTheReport)
{
    record(0, 120, 90);
    stats();
    auto* exporter = find<FlatButton>("stats_export");
    ASSERT_NE(exporter, nullptr);
    const QString path = home_.path() + QStringLiteral("/stats.pdf");
    QString preset;
    // The export asks three things in this order: the name for the report, the file to write, and
    // the confirmation at the end.
    clavora::testing::AskScript script({clavora::testing::pdf_name(QStringLiteral("Zoé"), false, &preset),
                                        clavora::testing::choose(ask::Kind::SaveFile, path), clavora::testing::ok()});
    QTest::mouseClick(exporter, Qt::LeftButton);
    // The name field starts with the active profile's name, even though the script then answers
    // Zoé.
    EXPECT_EQ(preset, QStringLiteral("Défaut"));
    // The third entry is the closing message. value() gives an empty text when there were fewer,
    // so the check fails without reading past the end.
    EXPECT_EQ(script.seen().value(2), QStringLiteral("Export réussi|PDF enregistré :\n") + path);
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

}  // namespace
