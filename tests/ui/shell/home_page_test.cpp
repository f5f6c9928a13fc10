// The home page: the active profile's cards and its last five sessions, read
// again from the database at every showing.
#include "shell_test_support.h"
#include "support/comma_locale.h"
#include "support/tooltip_text.h"

#include "core/database.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/home_page.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace clavora;
using clavora::testing::ShellTest;

namespace {

// The values come in a fixed order that the tests index by: 0 is the number of sessions, 1 the
// best speed, 2 the accuracy and 3 the total time. The labels are looked up at each call, so the
// texts are those on show at that moment.
QStringList card_values(ClavoraApp& app)
{
    QStringList out;
    for (const char* key : {"sessions_count", "best_wpm", "avg_accuracy", "total_time"})
        out << app.page<HomePage>(QStringLiteral("home"))->stat_widgets().value(QString::fromLatin1(key))->text();
    return out;
}

// The session table as text, one list of cell texts per line, top to bottom.
std::vector<QStringList> table_lines(ClavoraApp& app)
{
    std::vector<QStringList> lines;
    QLayout* lay = app.page<HomePage>(QStringLiteral("home"))->recent_frame()->layout();
    for (int i = 0; i < lay->count(); ++i) {
        QWidget* w = lay->itemAt(i)->widget();
        // Spacers and nested layouts are layout items without a widget, and they are no lines of
        // the table.
        if (!w)
            continue;
        // A label lying directly in the frame is a message, such as the one for a profile without
        // sessions, and counts as a line with one cell. Other widgets are rows whose own layout
        // holds the cells.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            lines.push_back({label->text()});
            continue;
        }
        QStringList cells;
        QLayout* row = w->layout();
        for (int c = 0; c < row->count(); ++c)
            if (auto* cell = qobject_cast<QLabel*>(row->itemAt(c)->widget()))
                cells << cell->text();
        lines.push_back(cells);
    }
    return lines;
}

class HomePageTest : public ShellTest {
protected:
    // Records one session at the given minute of 2024-03-05 10:xx.
    void record(const QString& lesson, int cpm, double accuracy, double seconds, int minute)
    {
        // The clock stays set in the database after this call returns, so the minute is captured
        // by value; a reference would dangle.
        app().db().set_clock([minute] { return QDateTime(QDate(2024, 3, 5), QTime(10, minute)); });
        // The words per minute are the characters divided by five in whole numbers: 101 becomes
        // 20. The session goes to the profile that is current in the database.
        app().db().save_session(lesson, lesson + QStringLiteral(".txt"), cpm, cpm / 5, accuracy, 1, seconds, 100,
                               QStringLiteral("AZERTY"));
    }
};

}  // namespace

TEST_F(HomePageTest, ProfileWithoutSessionsShowsZerosAndTheEmptyLine)
{
    EXPECT_EQ(card_values(app()),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.0%"), QStringLiteral("0s")}));
    const auto lines = table_lines(app());
    // Asserted before the first line is read, since an empty list has no element to compare.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringList{QStringLiteral("Aucune session pour l'instant. Lancez votre première leçon !")});
}

TEST_F(HomePageTest, ShowsTheFiveNewestSessionsNewestOnTop)
{
    // Minutes 1 to 7 give the sessions distinct, rising times, and "Long" at minute 30 is newer
    // than them all, so the expected order has no ties.
    for (int i = 1; i <= 7; ++i)
        record(QStringLiteral("L%1").arg(i), 100 + i, 90.0, 10.0, i);
    record(QStringLiteral("Long"), 200, 87.24, 150.5, 30);
    app().show_page(QStringLiteral("home"));

    const auto lines = table_lines(app());
    ASSERT_EQ(lines.size(), 6u);  // header and five sessions
    EXPECT_EQ(lines[0], (QStringList{QStringLiteral("Date"), QStringLiteral("Leçon"), QStringLiteral("CPM"),
                                     QStringLiteral("Précision"), QStringLiteral("Durée")}));
    EXPECT_EQ(lines[1], (QStringList{QStringLiteral("2024-03-05 10:30"), QStringLiteral("Long"), QStringLiteral("200"),
                                     QStringLiteral("87.2%"), QStringLiteral("2m 30s")}));
    for (int row = 2; row <= 5; ++row)
        EXPECT_EQ(lines[row][1], QStringLiteral("L%1").arg(9 - row)) << row;  // L7, L6, L5, L4

    // Cards cover every session of the profile, not only the five shown.
    const QStringList cards = card_values(app());
    EXPECT_EQ(cards[0], QStringLiteral("8"));
    // The card shows characters per minute despite its key: "Long" was saved with 200 characters
    // and 40 words per minute.
    EXPECT_EQ(cards[1], QStringLiteral("200"));
    EXPECT_EQ(cards[2], QStringLiteral("89.7%"));   // (7 * 90 + 87.24) / 8 = 89.655
    EXPECT_EQ(cards[3], QStringLiteral("3m 40s"));  // 70 + 150.5 s
}

// On a French or German desktop the C library writes "87,2": the cards and the
// table keep the decimal point.
TEST_F(HomePageTest, FiguresKeepTheirDecimalPointUnderACommaLocale)
{
    // The locale is switched before the session is recorded and the page shown, and the object
    // stays alive to the end of the test.
    const clavora::test::CommaLocale comma;
    // Without a comma locale in force the checks below would pass and prove nothing, so a machine
    // that lacks one fails here.
    ASSERT_TRUE(comma.active()) << "fr_FR.UTF-8 / de_DE.UTF-8 missing: run scripts/install-deps.sh";
    record(QStringLiteral("L1"), 200, 87.24, 150.5, 30);
    app().show_page(QStringLiteral("home"));
    EXPECT_EQ(table_lines(app())[1][3], QStringLiteral("87.2%"));
    EXPECT_EQ(card_values(app())[2], QStringLiteral("87.2%"));
}

TEST_F(HomePageTest, RefreshedAtEveryShowingNotBefore)
{
    record(QStringLiteral("L1"), 120, 95.0, 30.0, 1);
    EXPECT_EQ(card_values(app())[0], QStringLiteral("0"));  // nothing re-read yet
    // The home page is already on show, so the test goes to another page first and makes the
    // return a new showing.
    app().show_page(QStringLiteral("free"));
    app().show_page(QStringLiteral("home"));
    EXPECT_EQ(card_values(app()), (QStringList{QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("95.0%"),
                                               QStringLiteral("30s")}));
    EXPECT_EQ(table_lines(app()).size(), 2u);
}

TEST_F(HomePageTest, FollowsTheActiveProfile)
{
    // Bob's session is recorded while he is current in the database, which then goes back to the
    // default profile, whose id is 1. These calls bypass the window, so it learns of Bob only from
    // set_active_profile below.
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    app().db().set_current_user(bob, QStringLiteral("Bob"));
    record(QStringLiteral("B"), 150, 99.0, 61.0, 2);
    app().db().set_current_user(1, QStringLiteral("Défaut"));

    // On show: the cards follow at once, and so does the sidebar.
    app().set_active_profile(bob, QStringLiteral("Bob"));
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Bob"));
    EXPECT_EQ(card_values(app())[1], QStringLiteral("150"));
    EXPECT_EQ(card_values(app())[3], QStringLiteral("1m 1s"));

    // Changed elsewhere: the next showing of the home page reads the new profile.
    app().show_page(QStringLiteral("stats"));
    // The statistics page is on show now, so this change must leave the home page's labels alone
    // until it is shown again.
    app().set_active_profile(1, QStringLiteral("Défaut"));
    EXPECT_EQ(card_values(app())[0], QStringLiteral("1"));  // not re-read while hidden
    app().show_page(QStringLiteral("home"));
    EXPECT_EQ(card_values(app())[0], QStringLiteral("0"));
    EXPECT_EQ(table_lines(app()).size(), 1u);
}

TEST_F(HomePageTest, ButtonsLeadToTheLessonsAndFreePractice)
{
    app().setWindowState(Qt::WindowNoState);
    app().resize(1100, 700);
    app().show();
    // The click needs a laid-out window: before that the buttons' rectangles, from which the click
    // position is taken, are not final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    auto* start = app().built_page(QStringLiteral("home"))->findChild<FlatButton*>(QStringLiteral("home_start"));
    auto* free = app().built_page(QStringLiteral("home"))->findChild<FlatButton*>(QStringLiteral("home_free"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(free, nullptr);
    // The green start button stays green under the pointer, a shade darker.
    const QColor hover = start->cget(QStringLiteral("activebackground")).value<QColor>();
    const QColor green = app().colors()["accent"];
    // Hue and value run from 0 to 1, so the two greens may differ by 0.02 in hue, while the
    // brightness must really drop.
    EXPECT_NEAR(hover.hueF(), green.hueF(), 0.02);
    EXPECT_LT(hover.valueF(), green.valueF());
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    EXPECT_EQ(app().current_page(), QStringLiteral("lessons"));
    // The first click left the home page, so it is shown again before its second button is
    // clicked.
    app().show_page(QStringLiteral("home"));
    QTest::mouseClick(free, Qt::LeftButton, {}, free->rect().center());
    EXPECT_EQ(app().current_page(), QStringLiteral("free"));
}

TEST_F(HomePageTest, LongLessonNamesAreShortenedInTheirColumn)
{
    const QString name(60, u'x');
    record(name, 100, 90.0, 5.0, 1);
    app().show_page(QStringLiteral("home"));
    const auto lines = table_lines(app());
    ASSERT_EQ(lines.size(), 2u);
    // Both conditions are needed: the text must be shorter than the 60 characters stored, and end
    // in an ellipsis to show that something was cut.
    EXPECT_LT(lines[1][1].size(), name.size());
    EXPECT_TRUE(lines[1][1].endsWith(QChar(0x2026)));
}

TEST_F(HomePageTest, AShortenedCellsTooltipShowsTheWholeNameAsWritten)
{
    // Qt shows a tooltip that looks like HTML as rich text. This name contains tags, so it would
    // lose them, or ask for a huge picture, if it were passed on unescaped; the tail makes it long
    // enough to be shortened.
    const QString name = QStringLiteral("<img src=\"x\" width=3000 height=2000><b>") + QString(60, u'x');
    record(name, 100, 90.0, 5.0, 1);
    app().show_page(QStringLiteral("home"));
    QStringList tips;
    // The tooltips of the whole window are gathered as a learner would read them, so the test does
    // not depend on which label carries the name.
    for (const QLabel* l : app().findChildren<QLabel*>())
        if (!l->toolTip().isEmpty())
            tips << clavora::testing::tooltip_as_shown(l->toolTip());
    EXPECT_TRUE(tips.contains(name)) << tips.join(u'\n').toStdString();
}
