// The main window: start-up, navigation, page registry, full screen, logo,
// closing and start-up failures.
#include "shell_test_support.h"

#include "support/console_capture.h"
#include "support/message_boxes.h"
#include <QApplication>
#include <QListWidget>
#include <QCheckBox>
#include "core/practice/exercise.h"
#include "ui/practice/practice_frame.h"
#include "ui/keyboard/virtual_keyboard.h"

#include "core/config.h"
#include "core/database.h"
#include "ui/cascade/cascade_game.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/shell/maker_logo.h"
#include "ui/shell/page.h"
#include "core/i18n.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "support/settings_json.h"

using namespace clavora;
using clavora::testing::ScopedHome;
using clavora::testing::ShellTest;

namespace {

// A page that counts the refreshes it receives.
class CountingPage : public Page {
public:
    using Page::Page;
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

CountingPage* register_counting_page(ClavoraApp& app, const QString& key)
{
    auto* page = new CountingPage(app.main_area, app);
    page->hide();
    app.main_area->layout()->addWidget(page);
    app.pages.insert(key, page);
    return page;
}

const char* const NAV_KEYS[] = {"home", "lessons", "free", "stats", "settings", "profiles"};

QString read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// "title|text" of every message box that opens while the event loop runs for
// `ms`, each closed when seen.
QStringList message_boxes_during(int ms)
{
    return clavora::testing::message_boxes_during({}, ms);
}

}  // namespace

TEST_F(ShellTest, StartsOnTheHomePageWithTitleAndMaximisedWindow)
{
    EXPECT_EQ(app().windowTitle(), QStringLiteral("Clavora"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Clavora"));
    EXPECT_TRUE(app().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(app().current_page, QStringLiteral("home"));
    EXPECT_EQ(app().sidebar->width(), SIDEBAR_WIDTH);
    EXPECT_EQ(app().profile_label->text(), QStringLiteral("👤 Défaut"));
    EXPECT_EQ(app().keyboard_label->text(), QStringLiteral("⌨ AZERTY"));
    ASSERT_EQ(app().nav_buttons.size(), 6);
    EXPECT_EQ(app().nav_buttons.value(QStringLiteral("lessons"))->text(), QStringLiteral("  📚  Leçons"));
    // The application folder exists but the settings are written only at the first change.
    EXPECT_TRUE(QFileInfo(home_.app_dir() + QStringLiteral("/data/progress.db")).isFile());
    EXPECT_FALSE(QFileInfo::exists(home_.app_dir() + QStringLiteral("/config.json")));
}

TEST_F(ShellTest, SidebarBottomReadsLogoSeparatorProfileKeyboardSeparator)
{
    auto* column = qobject_cast<QVBoxLayout*>(app().sidebar->layout());
    ASSERT_NE(column, nullptr);
    const int n = column->count();
    ASSERT_GE(n, 5);
    QWidget* block = app().sidebar->findChild<QWidget*>(QStringLiteral("logo_block"));
    EXPECT_EQ(column->itemAt(n - 5)->widget(), block);
    EXPECT_EQ(column->itemAt(n - 3)->widget(), app().profile_label);
    EXPECT_EQ(column->itemAt(n - 2)->widget(), app().keyboard_label);
    EXPECT_NE(column->itemAt(n - 4)->widget(), nullptr);  // separator
    EXPECT_NE(column->itemAt(n - 1)->widget(), nullptr);  // separator
}

TEST_F(ShellTest, ShowPageHighlightsOnlyItsNavigationButton)
{
    const QColor surface = app().colors["surface"], surface2 = app().colors["surface2"];
    const QColor text = app().colors["text"], accent = app().colors["accent"];
    for (const char* raw : {"lessons", "profiles", "home", "cascade", "stats"}) {
        const QString key = QString::fromLatin1(raw);
        SCOPED_TRACE(raw);
        app().show_page(key);
        EXPECT_EQ(app().current_page, key);
        for (const char* nav : NAV_KEYS) {
            FlatButton* b = app().nav_buttons.value(QString::fromLatin1(nav));
            const bool on = key == QString::fromLatin1(nav);
            EXPECT_EQ(b->cget(QStringLiteral("bg")).value<QColor>(), on ? surface2 : surface) << nav;
            EXPECT_EQ(b->cget(QStringLiteral("fg")).value<QColor>(), on ? accent : text) << nav;
        }
        // Only the page on show is visible; the others keep existing, hidden.
        for (auto it = app().pages.cbegin(); it != app().pages.cend(); ++it)
            EXPECT_EQ(it.value()->isHidden(), it.key() != key) << qPrintable(it.key());
    }
    EXPECT_EQ(app().pages.size(), 5);  // pages never shown are not built ("free", "settings")
}

TEST_F(ShellTest, ClickingANavigationButtonShowsItsPage)
{
    app().setWindowState(Qt::WindowNoState);
    app().resize(1000, 700);
    app().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    FlatButton* stats = app().nav_buttons.value(QStringLiteral("stats"));
    QTest::mouseClick(stats, Qt::LeftButton, {}, stats->rect().center());
    EXPECT_EQ(app().current_page, QStringLiteral("stats"));
    EXPECT_FALSE(app().pages.value(QStringLiteral("stats"))->isHidden());
    EXPECT_TRUE(app().pages.value(QStringLiteral("home"))->isHidden());
}

TEST_F(ShellTest, RefreshRulesFollowTheRegistry)
{
    // Pages with stored data refresh at every showing; the others never.
    CountingPage* stats = register_counting_page(app(), QStringLiteral("stats"));
    CountingPage* free = register_counting_page(app(), QStringLiteral("free"));
    CountingPage* settings = register_counting_page(app(), QStringLiteral("settings"));
    CountingPage* profiles = register_counting_page(app(), QStringLiteral("profiles"));
    app().show_page(QStringLiteral("stats"));
    app().show_page(QStringLiteral("stats"));
    app().show_page(QStringLiteral("free"));
    app().show_page(QStringLiteral("settings"));
    app().show_page(QStringLiteral("profiles"));
    EXPECT_EQ(stats->refreshes, 2);
    EXPECT_EQ(free->refreshes, 0);
    EXPECT_EQ(settings->refreshes, 0);
    EXPECT_EQ(profiles->refreshes, 1);
    EXPECT_FALSE(stats->isVisibleTo(app().main_area));
    EXPECT_FALSE(profiles->isHidden());

    // Changing the profile refreshes the page on show only when it shows stored data.
    app().set_active_profile(1, QStringLiteral("Défaut"));
    EXPECT_EQ(profiles->refreshes, 2);
    app().show_page(QStringLiteral("free"));
    app().set_active_profile(1, QStringLiteral("Défaut"));
    EXPECT_EQ(free->refreshes, 0);
    EXPECT_EQ(stats->refreshes, 2);
}

TEST_F(ShellTest, UnknownPageKeyChangesNothing)
{
    app().show_page(QStringLiteral("nowhere"));
    EXPECT_EQ(app().current_page, QStringLiteral("home"));
    EXPECT_EQ(app().page(QStringLiteral("nowhere")), nullptr);
}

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
    for (const auto& c : cases)
        EXPECT_EQ(ClavoraApp::format_duration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(ShellTest, FullScreenToggledTwiceRestoresTheSidebarAtTheLeft)
{
    app().show_page(QStringLiteral("free"));
    EXPECT_FALSE(app().fullscreen());
    app().toggle_fullscreen_practice();
    EXPECT_TRUE(app().fullscreen());
    EXPECT_TRUE(app().sidebar->isHidden());
    // The flag survives going to another page with a full-screen button.
    app().show_page(QStringLiteral("lessons"));
    EXPECT_TRUE(app().sidebar->isHidden());
    EXPECT_TRUE(app().fullscreen());
    app().show_page(QStringLiteral("free"));
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(app().fullscreen());
    EXPECT_FALSE(app().sidebar->isHidden());
    auto* row = qobject_cast<QHBoxLayout*>(app().centralWidget()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(app().sidebar), 0);
    EXPECT_EQ(row->indexOf(app().main_area), 1);
}

TEST_F(ShellTest, FullScreenOnTheLessonsPageHidesAndRestoresTheLessonList)
{
    app().show_page(QStringLiteral("lessons"));
    auto* lessons = app().page<LessonSelector>(QStringLiteral("lessons"));
    ASSERT_NE(lessons, nullptr);
    ASSERT_TRUE(lessons->panel_shown());
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(lessons->panel_shown());
    app().toggle_fullscreen_practice();
    EXPECT_TRUE(lessons->panel_shown());
    EXPECT_FALSE(app().sidebar->isHidden());

    // On here, off on another page: only the sidebar comes back.
    app().toggle_fullscreen_practice();
    app().show_page(QStringLiteral("free"));
    app().toggle_fullscreen_practice();
    EXPECT_FALSE(app().sidebar->isHidden());
    EXPECT_FALSE(lessons->panel_shown());
}

// What a learner sees on common screens: every button and one-line label
// whole and inside the window, the window never pushed past its size.
TEST_F(ShellTest, PagesFitTheCommonScreensWithoutClippedText)
{
    app().setWindowState(Qt::WindowNoState);
    app().show();
    auto check_window = [&](const QSize& size, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        EXPECT_EQ(app().size(), size);
        const QRect window = app().rect();
        for (QWidget* w : app().findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&app()) || w->width() == 0)
                continue;
            const auto* button = qobject_cast<FlatButton*>(w);
            const auto* label = qobject_cast<QLabel*>(w);
            const auto* check = qobject_cast<QCheckBox*>(w);
            const bool one_line_label =
                label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull();
            if (!button && !one_line_label && !check)
                continue;
            const QRect r(w->mapTo(&app(), QPoint(0, 0)), w->size());
            const QString name = button ? button->text() : label ? label->text() : check->text();
            EXPECT_TRUE(window.contains(r)) << name.toStdString();
            EXPECT_GE(w->width(), w->sizeHint().width() - 1) << name.toStdString();
        }
    };
    for (const QSize size : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        app().resize(size);
        const QString at = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        for (const char* key : {"home", "lessons", "free"}) {
            app().show_page(QString::fromLatin1(key));
            check_window(size, at + QString::fromLatin1(key));
        }
        // A lesson typed to the end: the result panel with its four buttons.
        auto* lessons = app().page<LessonSelector>(QStringLiteral("lessons"));
        app().show_page(QStringLiteral("lessons"));
        lessons->listbox()->setCurrentRow(0);
        QTest::keyClick(lessons->listbox(), Qt::Key_Return);
        const std::u32string text = lessons->practice()->exercise().text();
        for (const char32_t c : text)
            QTest::keyClicks(lessons->practice()->input_entry(), QString::fromUcs4(&c, 1));
        ASSERT_TRUE(lessons->practice()->result_frame()->isVisibleTo(lessons->practice()));
        check_window(size, at + QStringLiteral("lesson result"));
    }
}

TEST_F(ShellTest, CascadePageHoldsTheLessonItIsGiven)
{
    auto* cascade = app().page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(cascade, nullptr);
    EXPECT_EQ(app().pages.value(QStringLiteral("cascade")), cascade);
    cascade->set_lesson(
        Lesson::from_content(QStringLiteral("/x/01_a.txt"), QStringLiteral("# Leçon 1 - Rangée de base\nfjfj")));
    app().show_page(QStringLiteral("cascade"));
    ASSERT_TRUE(cascade->lesson().has_value());
    EXPECT_EQ(cascade->lesson_text_shown(), QStringLiteral("Rangée de base"));
    cascade->set_lesson(std::nullopt);
    EXPECT_TRUE(cascade->lesson_text_shown().isEmpty());
}

TEST_F(ShellTest, InterfaceFontFallsBackToAMonospace)
{
    ASSERT_EQ(app().current_font, QStringLiteral("Consolas"));
    EXPECT_TRUE(QFontInfo(app().ui_font(12)).fixedPitch()) << qPrintable(QFontInfo(app().ui_font(12)).family());
}

TEST_F(ShellTest, ClosingWritesTheFourteenDefaultSettings)
{
    const QString path = home_.app_dir() + QStringLiteral("/config.json");
    ASSERT_FALSE(QFileInfo::exists(path));
    app().on_close();
    const auto written = test::Json::parse(read_file(path).toStdString());
    const test::Json defaults = test::default_table();
    ASSERT_EQ(written.size(), 14u);
    auto w = written.begin();
    for (auto d = defaults.begin(); d != defaults.end(); ++d, ++w) {
        EXPECT_EQ(w.key(), d.key());
        EXPECT_EQ(w.value(), d.value()) << d.key();
    }
}

TEST_F(ShellTest, RebuildingTheInterfaceStartsAgainOnTheHomePage)
{
    app().show_page(QStringLiteral("stats"));
    QWidget* old_sidebar = app().sidebar;
    app().build_ui();
    EXPECT_NE(app().sidebar, old_sidebar);
    EXPECT_EQ(app().current_page, QStringLiteral("home"));
    EXPECT_EQ(app().pages.size(), 1);
    EXPECT_EQ(app().nav_buttons.size(), 6);
    EXPECT_EQ(app().nav_buttons.value(QStringLiteral("home"))->cget(QStringLiteral("bg")).value<QColor>(),
              app().colors["surface2"]);
}

// --- The maker's logo -------------------------------------------------------

TEST(MakerLogo, ScaledTo140PixelsOnTheSidebarColour)
{
    const QString path = QStringLiteral(CLAVORA_SOURCE_DIR "/data/quarnel_logo.png");
    QImage source(path);
    ASSERT_EQ(source.size(), QSize(280, 90));
    ASSERT_EQ(qAlpha(source.pixel(0, 0)), 0);
    const QColor surface(QStringLiteral("#16213e"));
    QString error;
    const QImage logo = compose_logo(path, surface, &error);
    ASSERT_FALSE(logo.isNull()) << qPrintable(error);
    EXPECT_EQ(logo.size(), QSize(140, 45));
    EXPECT_FALSE(logo.hasAlphaChannel());
    EXPECT_EQ(QColor(logo.pixel(0, 0)), surface);  // transparent corner shows the sidebar
}

TEST(MakerLogo, HeightRoundsDownButNeverBelowOnePixel)
{
    QTemporaryDir dir;
    const struct {
        QSize source;
        QSize shown;
    } cases[] = {{{1000, 3}, {140, 1}}, {{300, 100}, {140, 46}}, {{70, 35}, {140, 70}}};
    for (const auto& c : cases) {
        QImage img(c.source, QImage::Format_ARGB32);
        img.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("l.png"));
        ASSERT_TRUE(img.save(path));
        EXPECT_EQ(compose_logo(path, Qt::black, nullptr).size(), c.shown) << c.source.width();
    }
}

TEST(MakerLogo, UnreadableFileGivesANullImageAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quarnel_logo.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    QString error;
    EXPECT_TRUE(compose_logo(path, Qt::black, &error).isNull());
    EXPECT_TRUE(error.startsWith(path)) << qPrintable(error);
}

TEST(MakerLogo, SearchTakesTheFirstFolderWithARegularFile)
{
    QTemporaryDir root;
    QDir r(root.path());
    for (const char* d : {"a", "b", "c"})
        ASSERT_TRUE(r.mkpath(QString::fromLatin1(d)));
    // A folder of that name is not a logo.
    ASSERT_TRUE(r.mkpath(QStringLiteral("a/quarnel_logo.png")));
    for (const char* d : {"b", "c"}) {
        QFile f(r.filePath(QString::fromLatin1(d) + QStringLiteral("/quarnel_logo.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList dirs{r.filePath(QStringLiteral("a")), r.filePath(QStringLiteral("b")),
                           r.filePath(QStringLiteral("c"))};
    EXPECT_EQ(find_logo_file(dirs), r.filePath(QStringLiteral("b/quarnel_logo.png")));
    EXPECT_TRUE(find_logo_file({r.filePath(QStringLiteral("a"))}).isEmpty());

    const QStringList order = logo_search_dirs(QStringLiteral("/opt/clavora/bin"), QStringLiteral("/home/u"));
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("/opt/clavora/share/clavora/data"), QStringLiteral("/opt/clavora/bin/data"),
                           QStringLiteral("/opt/clavora/bin"), QStringLiteral("/home/u")}));
}

namespace {

// Receives the addresses QDesktopServices would hand to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Runs the test body with the working folder set to `dir`.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString& dir) : old_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~ScopedCurrentDir() { QDir::setCurrent(old_); }

private:
    QString old_;
};

}  // namespace

TEST(MakerLogoInSidebar, FoundInTheWorkingFolderShownAndClickable)
{
    ScopedHome home;
    QTemporaryDir cwd;
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLAVORA_SOURCE_DIR "/data/quarnel_logo.png"),
                            cwd.filePath(QStringLiteral("quarnel_logo.png"))));
    ScopedCurrentDir in(cwd.path());
    ClavoraApp app;
    QCoreApplication::processEvents();  // the logo is read once the window is up
    auto* logo = qobject_cast<MakerLogo*>(app.logo_label);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().size(), QSize(140, 45));

    app.setWindowState(Qt::WindowNoState);
    app.resize(1000, 700);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(logo, &enter);
    EXPECT_EQ(logo->palette().color(QPalette::Window), app.colors["surface2"]);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(logo, &leave);
    EXPECT_EQ(logo->palette().color(QPalette::Window), app.colors["surface"]);

    UrlCatcher catcher;
    const QString scheme = QUrl(MakerLogo::maker_url()).scheme();
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
    QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(), QUrl(QStringLiteral(CLAVORA_MAKER_URL)));
}

TEST(MakerLogoInSidebar, MissingLogoPrintsTheLineAndLeavesTheBlockEmpty)
{
    ScopedHome home;
    QTemporaryDir cwd;
    ScopedCurrentDir in(cwd.path());
    clavora::testing::capture_stdout();
    ClavoraApp app;
    QCoreApplication::processEvents();  // the logo is read once the window is up
    const std::string out = clavora::testing::captured_stdout();
    EXPECT_EQ(app.logo_label, nullptr);
    EXPECT_EQ(out.rfind("[quarnel logo direct] ", 0), 0u) << out;
    QWidget* block = app.sidebar->findChild<QWidget*>(QStringLiteral("logo_block"));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->findChildren<QLabel*>().isEmpty());
}

// --- Start-up failures ----------------------------------------------------------

TEST(Startup, ApplicationFolderUnderARegularFileFailsWithItsPath)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("home"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", blocker.toLocal8Bit());
    Startup s = run_startup();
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
    const QString german = _("Impossible de créer le dossier {path} : {reason}");
    set_language(QStringLiteral("fr"));
    EXPECT_EQ(s.app, nullptr);
    EXPECT_TRUE(german.startsWith(QStringLiteral("Der Ordner"))) << qPrintable(german);
    EXPECT_TRUE(s.error.startsWith(QStringLiteral("Der Ordner"))) << qPrintable(s.error);
    EXPECT_TRUE(s.error.contains(blocker)) << qPrintable(s.error);
}

// A damaged config.json is kept aside, the learner is told once with both
// paths, and the program goes on with the defaults.
TEST(Startup, DamagedSettingsAreKeptAsideAndReportedOnce)
{
    const struct {
        const char* language;
        QString title;
    } cases[] = {{"", QStringLiteral("Réglages endommagés")}, {"de", QStringLiteral("Beschädigte Einstellungen")}};
    const QByteArray old_language = qgetenv("LANGUAGE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        qputenv("LANGUAGE", c.language);
        ScopedHome home;
        const QString config = home.app_dir() + QStringLiteral("/config.json");
        write_file(config, "{\"language\": \"en\", \"font_size\": 1");  // cut short
        auto app = std::make_unique<ClavoraApp>();
        const QStringList boxes = message_boxes_during(300);
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(u'\n'));
        EXPECT_TRUE(boxes[0].startsWith(c.title + u'|')) << qPrintable(boxes[0]);
        EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(config) + u' ')) << qPrintable(boxes[0]);
        EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(config + QStringLiteral(".damaged"))))
            << qPrintable(boxes[0]);
        EXPECT_EQ(read_file(config + QStringLiteral(".damaged")),
                  QStringLiteral("{\"language\": \"en\", \"font_size\": 1"));
        EXPECT_EQ(test::table_of(*app->config_mgr), test::default_table());
        app.reset();
        // Closing wrote the defaults; the next start has nothing to report.
        auto again = std::make_unique<ClavoraApp>();
        EXPECT_TRUE(message_boxes_during(100).isEmpty());
    }
    qputenv("LANGUAGE", old_language);
    set_language(QStringLiteral("fr"));
}

// The profile question runs from a timer: a database that fails meanwhile is
// reported on the console, and no exception crosses Qt's event code.
TEST(Startup, AProfileQuestionOnABrokenDatabaseStaysInsideItsSlot)
{
    ScopedHome home;
    ClavoraApp app;
    const QString db = app.config_mgr->data_dir() + QStringLiteral("/progress.db");
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QDir().mkpath(db));  // a folder where the file was
    clavora::testing::capture_stdout();
    QTest::qWait(250);
    const std::string console = clavora::testing::captured_stdout();
    EXPECT_NE(console.find("[profiles] "), std::string::npos) << console;
}

// The sidebar names the layout the keyboard draws: an unknown name draws AZERTY.
TEST(Sidebar, KeyboardLabelNamesTheLayoutDrawn)
{
    const struct {
        QByteArray stored;
        QString shown;
    } cases[] = {
        {"\"KLINGON\"", QStringLiteral("⌨ AZERTY")},
        {"42", QStringLiteral("⌨ AZERTY")},
        {"\"B\u00c9PO\"", QStringLiteral("⌨ BÉPO")},
        {"\"DVORAK\"", QStringLiteral("⌨ DVORAK")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ScopedHome home;
        write_file(home.app_dir() + QStringLiteral("/config.json"), "{\"keyboard_layout\": " + c.stored + "}");
        ClavoraApp app;
        EXPECT_EQ(app.keyboard_label->text(), c.shown);
    }
}

TEST(Startup, DatabaseThatSqliteRefusesFailsAndIsLeftAsItWas)
{
    ScopedHome home;
    const QString data = home.app_dir() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QString db_path = data + QStringLiteral("/progress.db");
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
    EXPECT_EQ(again.readAll(), garbage);
}

#include "clavora_app_test.moc"

// The very first start takes the system's keyboard; a layout the settings hold
// is never replaced, and the system is then not even asked.
TEST(Startup, FirstStartChoosesTheLayoutOfTheSystemKeyboard)
{
    struct Case {
        const char* stored;  // config.json's keyboard_layout, nullptr for none
        SystemKeyboard system;
        const char* expected;
        bool asked;
    };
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
        const QByteArray before = read_file(config).toUtf8();
        int asked = 0;
        ClavoraApp app([&] {
            ++asked;
            return c.system;
        });
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(app.settings().keyboard_layout(), QString::fromUtf8(c.expected));
        // The choice waits for the next save: the start writes no file.
        EXPECT_EQ(read_file(config).toUtf8(), before);
        if (!c.stored) {
            const QString drawn = QString::fromUtf8(c.expected);
            EXPECT_EQ(app.keyboard_label->text(), QStringLiteral("⌨ ") + drawn);
            auto* free = app.page<PracticeFrame>(QStringLiteral("free"));
            ASSERT_NE(free, nullptr);
            EXPECT_EQ(free->vkb()->layout_name(), drawn);
            app.on_close();
            EXPECT_TRUE(read_file(config).contains(QStringLiteral("\"keyboard_layout\": \"") + drawn + u'"'));
        }
    }
}
