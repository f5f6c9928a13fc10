// The page table: the sidebar's buttons, page building, highlighting, refreshes
// and full screen all follow it.
#include "shell_test_support.h"

#include "core/lessons/lesson.h"
#include "ui/cascade/cascade_game.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/page.h"
#include "ui/shell/page_table.h"
#include "ui/widgets/flat_button.h"

#include <QTest>
#include <QVBoxLayout>

#include <vector>

using namespace clavora;
using clavora::testing::read_file;
using clavora::testing::ScopedHome;
using clavora::testing::ShellTest;
using clavora::testing::sidebar_keys;
using clavora::testing::write_file;

namespace {

// A page that counts the refreshes it receives.
class CountingPage : public Page {
    Q_OBJECT
public:
    using Page::Page;
    // Only counts, without calling the base class, so the number is exactly the calls received.
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Has the signature of PageEntry::make, so it can stand in a table where a real page's maker would
// be.
Page* make_counting_page(QWidget* main_area, ClavoraApp& app)
{
    return new CountingPage(main_area, app);
}

// The page table with counting pages in place of the pages of `keys`.
std::vector<PageEntry> table_with_counting_pages(std::initializer_list<const char*> keys)
{
    // Works on a copy: page_table() is shared by the other tests and must keep its real makers.
    // Keys are compared by their text, as equal literals may have different addresses, and a key
    // that is not in the table is passed over silently.
    std::vector<PageEntry> table(page_table().begin(), page_table().end());
    for (PageEntry& entry : table)
        for (const char* key : keys)
            if (QLatin1String(entry.key) == QLatin1String(key))
                entry.make = make_counting_page;
    return table;
}

// The texts of the sidebar's buttons, top to bottom.
QStringList sidebar_button_texts(const ClavoraApp& app)
{
    QStringList texts;
    const QLayout* column = app.sidebar()->layout();
    // Layout items that are no widgets, such as stretches, give a null pointer here, and
    // qobject_cast turns both those and other kinds of widget into null, so only the buttons are
    // left.
    for (int i = 0; i < column->count(); ++i)
        if (const auto* button = qobject_cast<const FlatButton*>(column->itemAt(i)->widget()))
            texts << button->text();
    return texts;
}

}  // namespace

// Spells the table out row by row, so adding, moving or changing a page means changing this list
// too.
TEST(PageTable, ListsEveryPageOnceInSidebarOrder)
{
    const struct {
        const char* key;
        const char* icon;
        const char* title;
        bool fullscreen_toggle;
        bool refresh_on_show;
        // The default lets the rows leave the last value out; only the class page sets it.
        bool teacher_only = false;
    } expected[] = {
        {"home", "🏠", "Accueil", false, true},         {"lessons", "📚", "Leçons", true, true},
        {"free", "💪", "Pratique libre", true, false},  {"adaptive", "🧠", "Entraînement adaptatif", false, true},
        {"stats", "📊", "Statistiques", false, true},   {"class", "🏫", "Classe", false, true, true},
        {"settings", "⚙️", "Réglages", false, false},   {"profiles", "👤", "Profils", false, true},
        {"cascade", nullptr, "Cascade", true, false},
    };
    // Stops the test on a different length, because the loop uses the same index for both lists
    // and would read past the end of a shorter table.
    ASSERT_EQ(page_table().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PageEntry& entry = page_table()[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.key);
        EXPECT_STREQ(entry.key, e.key);
        // Cascade is the row without an icon. It must be a null pointer, which is what keeps a
        // page out of the sidebar, and not an empty text.
        if (e.icon)
            EXPECT_STREQ(entry.icon, e.icon);
        else
            EXPECT_EQ(entry.icon, nullptr);
        EXPECT_EQ(entry.title(), QString::fromUtf8(e.title));
        EXPECT_EQ(entry.fullscreen_toggle, e.fullscreen_toggle);
        EXPECT_EQ(entry.refresh_on_show, e.refresh_on_show);
        EXPECT_EQ(entry.teacher_only, e.teacher_only);
        // Compares addresses: the result must be this very row of the table passed in. Two rows
        // with the same key could not both pass.
        EXPECT_EQ(find_page(page_table(), QString::fromLatin1(e.key)), &entry);
    }
    EXPECT_EQ(find_page(page_table(), u"nowhere"), nullptr);
    EXPECT_EQ(find_page(page_table(), u"Home"), nullptr);  // keys are exact
}

// The sidebar is made from the table it is given: its order, icons and
// titles, and no button for a page without an icon.
TEST(PageTable, DrivesTheSidebarsOrderAndTitles)
{
    // Made before any window, so that the settings and the progress file of both windows go to the
    // temporary folder. The inner block destroys the first window before the second one opens in
    // the same folder.
    ScopedHome home;
    {
        ClavoraApp app;
        // A button's text is two spaces, the icon, two spaces and the title. Two rows of the real
        // table are missing here: class, which is for teachers only, and cascade, which has no
        // icon.
        EXPECT_EQ(sidebar_button_texts(app),
                  (QStringList{QStringLiteral("  🏠  Accueil"), QStringLiteral("  📚  Leçons"),
                               QStringLiteral("  💪  Pratique libre"), QStringLiteral("  🧠  Entraînement adaptatif"),
                               QStringLiteral("  📊  Statistiques"), QStringLiteral("  ⚙️  Réglages"),
                               QStringLiteral("  👤  Profils")}));
    }
    // The titles are out of alphabetical order on purpose: Bêta stands before Alpha in the table,
    // so a sidebar sorted by title would fail.
    const auto title_b = [] { return QStringLiteral("Bêta"); };
    const auto title_a = [] { return QStringLiteral("Alpha"); };
    const auto title_c = [] { return QStringLiteral("Gamma"); };
    const PageEntry table[] = {
        {"home", "🅱", title_b, make_counting_page, false, false},
        {"lessons", nullptr, title_c, make_counting_page, false, false},
        {"stats", "🅰", title_a, make_counting_page, false, false},
    };
    ClavoraApp app(query_system_keyboard, table);
    EXPECT_EQ(sidebar_button_texts(app), (QStringList{QStringLiteral("  🅱  Bêta"), QStringLiteral("  🅰  Alpha")}));
    EXPECT_EQ(app.nav_button(QStringLiteral("lessons")), nullptr);
    // An assertion and not an expectation, since the next line follows the pointer.
    ASSERT_NE(app.nav_button(QStringLiteral("stats")), nullptr);
    EXPECT_EQ(app.nav_button(QStringLiteral("stats"))->objectName(), QStringLiteral("nav_stats"));
    // Only the table's pages exist; a page without a button is still shown by key.
    EXPECT_EQ(app.page(QStringLiteral("free")), nullptr);
    app.show_page(QStringLiteral("lessons"));
    EXPECT_EQ(app.current_page(), QStringLiteral("lessons"));
    // Home was never asked for, yet it is in the list: the window builds its first page by itself.
    // Stats has a button but was not shown, so it is not built.
    EXPECT_EQ(app.built_pages(), (QStringList{QStringLiteral("home"), QStringLiteral("lessons")}));
}

// Full screen stays on for the pages of the table with a full-screen button of
// their own and ends for every other page.
TEST_F(ShellTest, FullScreenFollowsTheTable)
{
    // Each round enters full screen on the free practice page and then moves to the page under
    // test. For lessons full screen stays and the sidebar remains hidden; for home it ends and the
    // sidebar comes back.
    for (const PageEntry& entry : page_table()) {
        if (entry.teacher_only)
            continue;  // not there at home (the class page's tests)
        const QString key = QString::fromLatin1(entry.key);
        SCOPED_TRACE(entry.key);
        app().show_page(QStringLiteral("free"));
        // The call is a toggle, and the round before may have left full screen on, as lessons
        // does. Calling it without the check would then switch it off.
        if (!app().fullscreen())
            app().toggle_fullscreen_practice();
        ASSERT_TRUE(app().fullscreen());
        app().show_page(key);
        EXPECT_EQ(app().current_page(), key);
        EXPECT_EQ(app().fullscreen(), entry.fullscreen_toggle);
        EXPECT_EQ(app().sidebar()->isHidden(), entry.fullscreen_toggle);
    }
}

// Goes through the pages in an order unlike the table's, checking all buttons after each step, so
// that a highlight left behind on the previous button is caught. The final list of built pages
// comes in table order, not in the order of showing.
TEST_F(ShellTest, ShowPageHighlightsOnlyItsNavigationButton)
{
    const QColor surface = app().colors()["surface"], surface2 = app().colors()["surface2"];
    const QColor text = app().colors()["text"], accent = app().colors()["accent"];
    // Cascade has no button, so at that step every button must be back in its plain colours.
    for (const char* raw : {"lessons", "profiles", "home", "cascade", "stats"}) {
        const QString key = QString::fromLatin1(raw);
        SCOPED_TRACE(raw);
        app().show_page(key);
        EXPECT_EQ(app().current_page(), key);
        for (const char* nav : sidebar_keys()) {
            FlatButton* b = app().nav_button(QString::fromLatin1(nav));
            const bool on = key == QString::fromLatin1(nav);
            EXPECT_EQ(b->cget(QStringLiteral("bg")).value<QColor>(), on ? surface2 : surface) << nav;
            EXPECT_EQ(b->cget(QStringLiteral("fg")).value<QColor>(), on ? accent : text) << nav;
        }
        // Only the page on show is visible; the others keep existing, hidden.
        for (const QString& built : app().built_pages())
            EXPECT_EQ(app().built_page(built)->isHidden(), built != key) << qPrintable(built);
    }
    // Pages never shown are not built.
    EXPECT_EQ(app().built_pages(), (QStringList{QStringLiteral("home"), QStringLiteral("lessons"),
                                                QStringLiteral("stats"), QStringLiteral("profiles"),
                                                QStringLiteral("cascade")}));
}

TEST_F(ShellTest, ClickingANavigationButtonShowsItsPage)
{
    // A window that is maximised or in full screen does not keep the size given by resize(), so
    // that state is cleared first.
    app().setWindowState(Qt::WindowNoState);
    app().resize(1000, 700);
    app().show();
    // The click needs a window that is really on screen, with its layout done; before that the
    // button's rectangle may not be final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    FlatButton* stats = app().nav_button(QStringLiteral("stats"));
    QTest::mouseClick(stats, Qt::LeftButton, {}, stats->rect().center());
    EXPECT_EQ(app().current_page(), QStringLiteral("stats"));
    EXPECT_FALSE(app().built_page(QStringLiteral("stats"))->isHidden());
    EXPECT_TRUE(app().built_page(QStringLiteral("home"))->isHidden());
}

TEST(PageTable, RefreshRulesFollowTheTable)
{
    ScopedHome home;
    // Declared before the window, so it is destroyed after it. The four pages cover both values of
    // refresh_on_show: true for stats and profiles, false for free and settings.
    const std::vector<PageEntry> table = table_with_counting_pages({"stats", "free", "settings", "profiles"});
    ClavoraApp window(query_system_keyboard, table);
    // Lets the body read like the tests built on ShellTest, which reach their window through
    // app(); that fixture cannot be used here because its window takes the standard table.
    auto app = [&]() -> ClavoraApp& { return window; };
    // Pages with stored data refresh at every showing; the others never.
    auto* stats = app().page<CountingPage>(QStringLiteral("stats"));
    // Asking for a page builds it without showing it. The exact counts below also prove that this
    // alone causes no refresh.
    auto* free = app().page<CountingPage>(QStringLiteral("free"));
    auto* settings = app().page<CountingPage>(QStringLiteral("settings"));
    auto* profiles = app().page<CountingPage>(QStringLiteral("profiles"));
    ASSERT_TRUE(stats && free && settings && profiles);
    app().show_page(QStringLiteral("stats"));
    // Showing the page that is already on show counts as a showing, hence the 2 expected for
    // stats.
    app().show_page(QStringLiteral("stats"));
    app().show_page(QStringLiteral("free"));
    app().show_page(QStringLiteral("settings"));
    app().show_page(QStringLiteral("profiles"));
    EXPECT_EQ(stats->refreshes, 2);
    EXPECT_EQ(free->refreshes, 0);
    EXPECT_EQ(settings->refreshes, 0);
    EXPECT_EQ(profiles->refreshes, 1);
    // The window itself is never shown, so isVisible() would be false for every page.
    // isVisibleTo() asks whether the page would appear if the main area did.
    EXPECT_FALSE(stats->isVisibleTo(app().main_area()));
    EXPECT_FALSE(profiles->isHidden());

    // Changing the profile refreshes the page on show only when it shows stored data.
    app().set_active_profile(1, QStringLiteral("Défaut"));
    // The count goes from 1 to 2 although the profile set is the one already in use: the call
    // refreshes without comparing.
    EXPECT_EQ(profiles->refreshes, 2);
    app().show_page(QStringLiteral("free"));
    app().set_active_profile(1, QStringLiteral("Défaut"));
    EXPECT_EQ(free->refreshes, 0);
    // Stats does show stored data, but it is hidden during both profile changes, so its count
    // stays at 2. It catches up at its next showing.
    EXPECT_EQ(stats->refreshes, 2);
}

// An unknown key is ignored: the page on show stays, and asking for the page gives null and not a
// new page.
TEST_F(ShellTest, UnknownPageKeyChangesNothing)
{
    app().show_page(QStringLiteral("nowhere"));
    EXPECT_EQ(app().current_page(), QStringLiteral("home"));
    EXPECT_EQ(app().page(QStringLiteral("nowhere")), nullptr);
}

TEST_F(ShellTest, CascadePageHoldsTheLessonItIsGiven)
{
    auto* cascade = app().page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(cascade, nullptr);
    EXPECT_EQ(app().built_page(QStringLiteral("cascade")), cascade);
    // The lesson is given before the page is first shown, and showing it must not clear it. The
    // label keeps only what follows the number in the heading: "# Leçon 1 - Rangée de base" gives
    // "Rangée de base".
    cascade->set_lesson(
        Lesson::from_content(QStringLiteral("/x/01_a.txt"), QStringLiteral("# Leçon 1 - Rangée de base\nfjfj")));
    app().show_page(QStringLiteral("cascade"));
    ASSERT_TRUE(cascade->lesson().has_value());
    EXPECT_EQ(cascade->lesson_text_shown(), QStringLiteral("Rangée de base"));
    // Taking the lesson away must also clear the label, or it would go on naming a lesson that is
    // no longer set.
    cascade->set_lesson(std::nullopt);
    EXPECT_TRUE(cascade->lesson_text_shown().isEmpty());
}

#include "page_table_test.moc"
