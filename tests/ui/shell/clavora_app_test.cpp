// The main window: start-up, full screen, fonts, closing, rebuilding the
// interface and start-up failures.
#include "shell_test_support.h"

#include "support/console_capture.h"
#include "support/ask_script.h"

#include "core/config.h"
#include "core/database.h"
#include "core/i18n.h"
#include "core/practice/exercise.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/practice/practice_frame.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/page_table.h"
#include <QScrollBar>
#include <QScrollArea>
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QTest>

#include "support/settings_json.h"

using namespace clavora;
using clavora::testing::read_file;
using clavora::testing::ScopedHome;
using clavora::testing::ShellTest;
using clavora::testing::sidebar_keys;
using clavora::testing::write_file;

namespace {


}  // namespace

// Nothing is clicked or shown before these checks, so they describe the state that start-up alone
// leaves behind.
TEST_F(ShellTest, StartsOnTheHomePageWithTitleAndMaximisedWindow)
{
    EXPECT_EQ(app().windowTitle(), QStringLiteral("Clavora"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Clavora"));
    // The state is a set of flags, so the maximised bit is tested on its own and other bits may be
    // set beside it.
    EXPECT_TRUE(app().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(app().current_page(), QStringLiteral("home"));
    EXPECT_EQ(app().sidebar()->width(), SIDEBAR_WIDTH);
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Défaut"));
    EXPECT_EQ(app().sidebar_keyboard_text(), QStringLiteral("⌨ AZERTY français"));
    // findChildren searches the whole subtree, so a FlatButton nested anywhere in the sidebar
    // changes this count, not just a direct child.
    ASSERT_EQ(app().sidebar()->findChildren<FlatButton*>().size(), 7);
    EXPECT_EQ(app().nav_button(QStringLiteral("lessons"))->text(), QStringLiteral("  📚  Leçons"));
    // The application folder exists but the settings are written only at the first change.
    EXPECT_TRUE(QFileInfo(home_.app_dir() + QStringLiteral("/data/progress.db")).isFile());
    EXPECT_FALSE(QFileInfo::exists(home_.app_dir() + QStringLiteral("/config.json")));
}

// Fractions and leftover smaller units are dropped, never rounded up: 59.9 s gives "59s". From one
// hour on the seconds go too: 2 * 3600 + 90 is 2 h, 1 min and 30 s, and reads "2h 1m". Hours do
// not roll over into days, hence "25h 1m".
TEST(FormatDuration, TruncatesEachPart)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0s"},         {59.9, "59s"},
        {60, "1m 0s"},     {3599, "59m 59s"},
        {3600, "1h 0m"},   {2 * 3600 + 90, "2h 1m"},
        {150.5, "2m 30s"}, {25 * 3600 + 61, "25h 1m"},
    };
    // The streamed number of seconds tells which row failed, since one loop runs them all.
    for (const auto& c : cases)
        EXPECT_EQ(ClavoraApp::format_duration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(ShellTest, FullScreenToggledTwiceRestoresTheSidebarAtTheLeft)
{
    app().show_page(QStringLiteral("free"));
    EXPECT_FALSE(app().fullscreen());
    app().toggle_fullscreen_practice();
    EXPECT_TRUE(app().fullscreen());
    // isHidden() reports the sidebar's own hiding, so the answer does not depend on the window
    // being on the screen, as isVisible() would.
    EXPECT_TRUE(app().sidebar()->isHidden());
    // The flag survives going to another page with a full-screen button.
    app().show_page(QStringLiteral("lessons"));
    EXPECT_TRUE(app().sidebar()->isHidden());
    EXPECT_TRUE(app().fullscreen());
    app().show_page(QStringLiteral("free"));
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(app().fullscreen());
    EXPECT_FALSE(app().sidebar()->isHidden());
    // The position in the row matters as much as the visibility: a sidebar put back with a plain
    // addWidget would land after the main area. The cast gives null for another kind of layout, so
    // it is asserted before use.
    auto* row = qobject_cast<QHBoxLayout*>(app().centralWidget()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(app().sidebar()), 0);
    EXPECT_EQ(row->indexOf(app().main_area()), 1);
}

TEST_F(ShellTest, FullScreenOnTheLessonsPageHidesAndRestoresTheLessonList)
{
    app().show_page(QStringLiteral("lessons"));
    auto* lessons = app().page<LessonSelector>(QStringLiteral("lessons"));
    ASSERT_NE(lessons, nullptr);
    // The list must be open at first, or the check after the first toggle would pass without
    // anything having been hidden.
    ASSERT_TRUE(lessons->panel_shown());
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(lessons->panel_shown());
    app().toggle_fullscreen_practice();
    EXPECT_TRUE(lessons->panel_shown());
    EXPECT_FALSE(app().sidebar()->isHidden());

    // On here, off on another page: only the sidebar comes back.
    app().toggle_fullscreen_practice();
    // The lessons page is left while its list is hidden, so the second toggle runs with the free
    // page current. The page object stays built meanwhile, which is why lessons can still be read
    // below.
    app().show_page(QStringLiteral("free"));
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(app().sidebar()->isHidden());
    EXPECT_FALSE(lessons->panel_shown());
}

// What a learner sees on common screens: every button and one-line label
// whole and inside the window, the window never pushed past its size.
TEST_F(ShellTest, PagesFitTheCommonScreensWithoutClippedText)
{
    // The window starts maximised; that state has to go before the resize calls below can set its
    // size.
    app().setWindowState(Qt::WindowNoState);
    app().show();
    auto check_window = [&](const QSize& size, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        // Qt posts layout requests as events, and handling one may post others further up the
        // widget tree. Several passes let the geometry settle before it is measured.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        // A layout whose minimum is larger than the requested size would make the window grow, and
        // this equality catches it.
        EXPECT_EQ(app().size(), size);
        const QRect window = app().rect();
        for (QWidget* w : app().findChildren<QWidget*>()) {
            // Widgets of pages that are not on show have stale or unset geometry, so they are
            // passed over. Visibility is taken relative to the window, which takes in hidden
            // parents on the way up.
            if (!w->isVisibleTo(&app()) || w->width() == 0)
                continue;
            const auto* button = qobject_cast<FlatButton*>(w);
            const auto* label = qobject_cast<QLabel*>(w);
            const auto* check = qobject_cast<QCheckBox*>(w);
            // Wrapped labels may be narrower than their hint and still show all their text, while
            // empty and picture labels have no text to clip. Only the remaining labels can be held
            // to the width rule below.
            const bool one_line_label =
                label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull();
            if (!button && !one_line_label && !check)
                continue;
            // A widget's own position is relative to its parent, so it is mapped to window
            // coordinates before being compared with the window's rectangle.
            const QRect r(w->mapTo(&app(), QPoint(0, 0)), w->size());
            const QString name = button ? button->text() : label ? label->text() : check->text();
            // What a page scrolls down to lies below the window until then: only
            // its sides must be inside.
            bool scrolled = false;
            // The scroll area is seldom the direct parent, as its viewport and content widget lie
            // between, so the whole chain of parents is climbed.
            for (QWidget* up = w->parentWidget(); up && !scrolled; up = up->parentWidget())
                scrolled = qobject_cast<QScrollArea*>(up) != nullptr;
            if (scrolled)
                EXPECT_TRUE(r.left() >= window.left() && r.right() <= window.right()) << name.toStdString();
            else
                EXPECT_TRUE(window.contains(r)) << name.toStdString();
            // A widget narrower than its size hint has less room than its text asks for; one pixel
            // of difference is tolerated.
            EXPECT_GE(w->width(), w->sizeHint().width() - 1) << name.toStdString();
        }
        // Pages scroll down when they must, never sideways.
        for (QScrollArea* area : app().findChildren<QScrollArea*>()) {
            if (area->isVisibleTo(&app())) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisibleTo(&app())) << area->objectName().toStdString();
            }
        }
    };
    // Sessions, so that the statistics page shows its charts and table.
    for (int i = 0; i < 12; ++i)
        app().db().save_session(QStringLiteral("Leçon %1").arg(i), QStringLiteral("l%1.txt").arg(i), 150 + i, 30, 95.5,
                                2, 60.0, 150, QStringLiteral("AZERTY"));
    // Every size at the drawn text size; larger interface text on the common
    // laptop screen, in French and in German (longer words).
    const struct {
        // The rows run on one and the same window, so language and text size carry over from each
        // row to the next.
        int text_percent;
        QSize size;
        const char* language;
    } screens[] = {{100, {1024, 600}, "fr"}, {100, {1366, 768}, "fr"}, {100, {1920, 1080}, "fr"},
                   {150, {1366, 768}, "fr"},  {150, {1366, 768}, "de"}};
    for (const auto& [text_percent, size, language] : screens) {
        if (app().settings().language() != QLatin1String(language))
            app().on_language_change(QString::fromLatin1(language));
        // Language and text size are set before the resize, so that the requested size is tried
        // against the final texts and fonts.
        app().apply_text_scale(text_percent);
        app().resize(size);
        const QString at =
            QStringLiteral("%1x%2 at %3 % %4 ").arg(size.width()).arg(size.height()).arg(text_percent).arg(QLatin1String(language));
        // The pages come from the application's own table, so an entry added there is measured
        // here without a change to this test.
        for (const PageEntry& entry : page_table()) {
            app().show_page(QString::fromLatin1(entry.key));
            check_window(size, at + QString::fromLatin1(entry.key));
        }
        // A lesson typed to the end: the result panel with its four buttons.
        auto* lessons = app().page<LessonSelector>(QStringLiteral("lessons"));
        app().show_page(QStringLiteral("lessons"));
        // The first lesson is opened as a learner would from the keyboard: select its row, then
        // press Return.
        lessons->listbox()->setCurrentRow(0);
        QTest::keyClick(lessons->listbox(), Qt::Key_Return);
        // The text is copied before typing starts, so the loop does not depend on what the
        // keystrokes do to the exercise. Each element is a whole code point, and fromUcs4 turns it
        // into one or two UTF-16 units as needed.
        const std::u32string text = lessons->practice()->exercise().text();
        for (const char32_t c : text)
            QTest::keyClicks(lessons->practice()->input_entry(), QString::fromUcs4(&c, 1));
        // check_window skips hidden widgets, so without this assertion a result panel that never
        // appeared would pass unmeasured.
        ASSERT_TRUE(lessons->practice()->result_panel()->isVisibleTo(lessons->practice()));
        check_window(size, at + QStringLiteral("lesson result"));
    }
}

TEST_F(ShellTest, InterfaceFontFallsBackToAMonospace)
{
    // The requested family and the font in use are two things: the setting keeps the name
    // "Consolas" even on a system that lacks it, while QFontInfo tells what Qt really picked.
    ASSERT_EQ(app().current_font(), QStringLiteral("Consolas"));
    EXPECT_TRUE(QFontInfo(app().ui_font(12)).fixedPitch()) << qPrintable(QFontInfo(app().ui_font(12)).family());
}

TEST_F(ShellTest, ClosingWritesTheFourteenDefaultSettings)
{
    const QString path = home_.app_dir() + QStringLiteral("/config.json");
    // The file must be absent here, so that what is read below can only come from on_close().
    ASSERT_FALSE(QFileInfo::exists(path));
    app().on_close();
    const auto written = test::Json::parse(read_file(path).toStdString());
    const test::Json defaults = test::default_table();
    // The loop below moves both iterators in step but tests only the end of the defaults. The size
    // is therefore asserted first, which keeps w inside the written table as long as the defaults
    // hold fourteen entries.
    ASSERT_EQ(written.size(), 14u);
    auto w = written.begin();
    for (auto d = defaults.begin(); d != defaults.end(); ++d, ++w) {
        // Comparing keys pair by pair also fails when both tables hold the same keys but are
        // walked in a different order.
        EXPECT_EQ(w.key(), d.key());
        EXPECT_EQ(w.value(), d.value()) << d.key();
    }
}

TEST_F(ShellTest, RebuildingTheInterfaceStartsAgainOnTheHomePage)
{
    app().show_page(QStringLiteral("stats"));
    // Kept for its address alone: the rebuild replaces the sidebar, so this pointer must not be
    // dereferenced afterwards.
    const QWidget* old_sidebar = app().sidebar();
    app().build_ui();
    EXPECT_NE(app().sidebar(), old_sidebar);
    EXPECT_EQ(app().current_page(), QStringLiteral("home"));
    // The statistics page was built before the rebuild, so a single entry proves that the old
    // pages were dropped and that just the home page was made again.
    EXPECT_EQ(app().built_pages().size(), 1);
    EXPECT_EQ(app().sidebar()->findChildren<FlatButton*>().size(), 7);
    for (const char* nav : sidebar_keys())
        EXPECT_NE(app().nav_button(QString::fromLatin1(nav)), nullptr) << nav;
    // "surface2" is the background that marks the current page's button, so the highlight must
    // have returned to home along with the page.
    EXPECT_EQ(app().nav_button(QStringLiteral("home"))->cget(QStringLiteral("bg")).value<QColor>(),
              app().colors()["surface2"]);
}

TEST(Startup, ApplicationFolderUnderARegularFileFailsWithItsPath)
{
    QTemporaryDir dir;
    // A regular file stands where the home folder should be, so no folder can be created below it,
    // whatever the rights of the user running the test.
    const QString blocker = dir.filePath(QStringLiteral("home"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    // Closed before the start-up so that the bytes are on disk and the comparison at the end is
    // about the start-up's effect.
    f.close();
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", blocker.toLocal8Bit());
    Startup s = run_startup();
    // HOME is put back before any result is checked, so a failed expectation cannot leave later
    // tests with the blocked folder.
    qputenv("HOME", old_home);
    EXPECT_EQ(s.app, nullptr);
    EXPECT_TRUE(s.error.contains(blocker)) << qPrintable(s.error);
    EXPECT_EQ(read_file(blocker), QStringLiteral("keep me"));
}

// The language of the environment is installed before the application folder
// is made, so its failure reads in that language.
TEST(Startup, AFailureIsReportedInTheLanguageOfTheEnvironment)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("home"));
    write_file(blocker, "keep me");
    const QByteArray old_home = qgetenv("HOME");
    const QByteArray old_language = qgetenv("LANGUAGE");
    qputenv("HOME", blocker.toLocal8Bit());
    qputenv("LANGUAGE", "de");
    Startup s = run_startup();
    qputenv("HOME", old_home);
    qputenv("LANGUAGE", old_language);
    // Looked up while German is still installed: restoring LANGUAGE does not change the language
    // already in use, only set_language does. Moved below the next line, the lookup would give the
    // French text.
    const QString german = _("Impossible de créer le dossier {path} : {reason}");
    set_language(QStringLiteral("fr"));
    EXPECT_EQ(s.app, nullptr);
    // Checks the translation itself first. If the German catalogue were not loaded, the French
    // source text would come back, and this line would tell that apart from a start-up error in
    // the wrong language.
    EXPECT_TRUE(german.startsWith(QStringLiteral("Der Ordner"))) << qPrintable(german);
    EXPECT_TRUE(s.error.startsWith(QStringLiteral("Der Ordner"))) << qPrintable(s.error);
    EXPECT_TRUE(s.error.contains(blocker)) << qPrintable(s.error);
}

// A damaged config.json is kept aside, the learner is told once with both
// paths, and the program goes on with the defaults.
TEST(Startup, DamagedSettingsAreKeptAsideAndReportedOnce)
{
    // An empty LANGUAGE is expected to give the French title, "de" the German one.
    const struct {
        const char* language;
        QString title;
    } cases[] = {{"", QStringLiteral("Réglages endommagés")}, {"de", QStringLiteral("Beschädigte Einstellungen")}};
    const QByteArray old_language = qgetenv("LANGUAGE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        qputenv("LANGUAGE", c.language);
        // Each language gets its own home folder, so the ".damaged" copy and the rewritten
        // settings of one round cannot influence the next.
        ScopedHome home;
        const QString config = home.app_dir() + QStringLiteral("/config.json");
        // The cut text names English, yet the title is expected in the environment's language:
        // nothing is salvaged from a file that does not parse.
        write_file(config, "{\"language\": \"en\", \"font_size\": 1");  // cut short
        // The script stands in for the learner and answers one warning box with OK.
        clavora::testing::AskScript script({clavora::testing::ok(ask::Kind::Warning)});
        auto app = std::make_unique<ClavoraApp>();
        // The box comes once the event loop runs, before the profile question's time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app->profile_question_pending(); }, 2000));
        const QStringList boxes = script.seen();
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(u'\n'));
        EXPECT_TRUE(boxes[0].startsWith(c.title + u'|')) << qPrintable(boxes[0]);
        // The space after the path matters: the path of the copy begins with the same characters,
        // so without it the ".damaged" path alone would satisfy this check too.
        EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(config) + u' ')) << qPrintable(boxes[0]);
        EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(config + QStringLiteral(".damaged"))))
            << qPrintable(boxes[0]);
        // The copy must hold the damaged text unchanged, so that the learner can still recover
        // settings from it by hand.
        EXPECT_EQ(read_file(config + QStringLiteral(".damaged")),
                  QStringLiteral("{\"language\": \"en\", \"font_size\": 1"));
        EXPECT_EQ(test::table_of(app->config()), test::default_table());
        // The window is destroyed inside the round because its closing writes config.json, which
        // the second start then reads from the same home folder.
        app.reset();
        // Closing wrote the defaults; the next start has nothing to report.
        clavora::testing::AskScript nothing_asked;
        auto again = std::make_unique<ClavoraApp>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !again->profile_question_pending(); }, 2000));
        EXPECT_TRUE(nothing_asked.asked().empty());
    }
    // The variable and the installed language are separate states, so both are put back for the
    // tests that follow.
    qputenv("LANGUAGE", old_language);
    set_language(QStringLiteral("fr"));
}

// The profile question runs from a timer: a database that fails meanwhile is
// reported on the console, and no exception crosses Qt's event code.
TEST(Startup, AProfileQuestionOnABrokenDatabaseStaysInsideItsSlot)
{
    ScopedHome home;
    ClavoraApp app;
    const QString db = app.config().data_dir() + QStringLiteral("/progress.db");
    // The window has already started with a good database; the path is spoilt between the start
    // and the timer, which needs the event loop to fire.
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QDir().mkpath(db));  // a folder where the file was
    clavora::testing::capture_stdout();
    // Waiting runs the event loop, so the timer fires within this call. Capturing began just
    // before, which keeps the output of the start itself out of the text.
    QTest::qWait(250);
    const std::string console = clavora::testing::captured_stdout();
    // Only the prefix is compared, as the rest of the message depends on the error that was met.
    EXPECT_NE(console.find("[profiles] "), std::string::npos) << console;
}

TEST(Startup, DatabaseThatSqliteRefusesFailsAndIsLeftAsItWas)
{
    ScopedHome home;
    const QString data = home.app_dir() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QString db_path = data + QStringLiteral("/progress.db");
    // The file must be filled with something: SQLite takes an empty file for a new database,
    // whereas this one lacks the header a database begins with.
    QByteArray garbage(4096, 'x');
    garbage.prepend("this is not an SQLite file");
    QFile f(db_path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
    f.close();

    Startup s = run_startup();
    EXPECT_EQ(s.app, nullptr);
    EXPECT_TRUE(s.error.contains(QStringLiteral("progress.db"))) << qPrintable(s.error);
    QFile again(db_path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The whole content is compared, so a start-up that recreated, truncated or repaired the file
    // would fail here.
    EXPECT_EQ(again.readAll(), garbage);
}

// The very first start takes the system's keyboard; a layout the settings hold
// is never replaced, and the system is then not even asked.
TEST(Startup, FirstStartChoosesTheLayoutOfTheSystemKeyboard)
{
    struct Case {
        // The value is pasted into the JSON text as it stands, so the rows carry their own
        // quotation marks.
        const char* stored;  // config.json's keyboard_layout, nullptr for none
        SystemKeyboard system;
        const char* expected;
        bool asked;
    };
    // Either source can decide: "de" in the first field gives QWERTZ, and "es_ES" in the third
    // gives QWERTY-ES with the others empty. A stored name wins even when it is no known layout,
    // as "KLINGON" shows.
    const Case cases[] = {
        {nullptr, {QStringLiteral("de"), {}, {}}, "QWERTZ", true},
        {nullptr, {QStringLiteral("fr"), {}, {}}, "AZERTY", true},
        {nullptr, {{}, {}, QStringLiteral("es_ES")}, "QWERTY-ES", true},
        {nullptr, {QStringLiteral("ru"), {}, QStringLiteral("ru_RU")}, "AZERTY", true},  // unknown: the default
        {"\"B\u00c9PO\"", {QStringLiteral("de"), {}, {}}, "BÉPO", false},
        {"\"AZERTY\"", {QStringLiteral("de"), {}, {}}, "AZERTY", false},
        {"\"KLINGON\"", {QStringLiteral("de"), {}, {}}, "KLINGON", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "first start");
        ScopedHome home;
        const QString config = home.app_dir() + QStringLiteral("/config.json");
        if (c.stored)
            write_file(config, QByteArray("{\"keyboard_layout\": ") + c.stored + "}");
        // Taken before the window exists, so the comparison after the start shows whether the
        // start itself wrote to the file.
        const QByteArray before = read_file(config).toUtf8();
        int asked = 0;
        // The constructor takes the system query as a function, which lets the test supply the
        // answer and count the calls.
        ClavoraApp app([&] {
            ++asked;
            return c.system;
        });
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(app.settings().keyboard_layout(), QString::fromUtf8(c.expected));
        // The choice waits for the next save: the start writes no file.
        EXPECT_EQ(read_file(config).toUtf8(), before);
        // With no stored layout, the choice must reach the sidebar and the drawn keyboard as well
        // as the settings, and closing must then save it.
        if (!c.stored) {
            const QString drawn = QString::fromUtf8(c.expected);
            EXPECT_EQ(app.sidebar_keyboard_text(), QStringLiteral("⌨ ") + layout_title(drawn));
            auto* free = app.page<PracticeFrame>(QStringLiteral("free"));
            ASSERT_NE(free, nullptr);
            EXPECT_EQ(free->vkb()->layout_name(), drawn);
            app.on_close();
            EXPECT_TRUE(read_file(config).contains(QStringLiteral("\"keyboard_layout\": \"") + drawn + u'"'));
        }
    }
}
