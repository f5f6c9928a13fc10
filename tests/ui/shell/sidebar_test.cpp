// The sidebar: its bottom block, the keyboard line and the maker's logo in it.
#include "shell_test_support.h"

#include "support/console_capture.h"

#include "core/i18n.h"
#include "core/school/school_sync.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/maker_logo.h"
#include "ui/shell/sidebar.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace clavora;
using clavora::testing::read_file;
using clavora::testing::ScopedHome;
using clavora::testing::ShellTest;
using clavora::testing::sidebar_keys;
using clavora::testing::write_file;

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

TEST_F(ShellTest, SidebarBottomReadsLogoSeparatorProfileKeyboardSeparator)
{
    auto* column = qobject_cast<QVBoxLayout*>(app().sidebar()->layout());
    ASSERT_NE(column, nullptr);
    const int n = column->count();
    ASSERT_GE(n, 5);
    QWidget* block = app().sidebar()->findChild<QWidget*>(QStringLiteral("logo_block"));
    EXPECT_EQ(column->itemAt(n - 5)->widget(), block);
    EXPECT_EQ(qobject_cast<QLabel*>(column->itemAt(n - 3)->widget())->text(), app().sidebar_profile_text());
    EXPECT_EQ(qobject_cast<QLabel*>(column->itemAt(n - 2)->widget())->text(), app().sidebar_keyboard_text());
    EXPECT_NE(column->itemAt(n - 4)->widget(), nullptr);  // separator
    EXPECT_NE(column->itemAt(n - 1)->widget(), nullptr);  // separator
}

// The sidebar names the layout the keyboard draws, as the learner knows it: an
// unknown name draws AZERTY.
TEST(Sidebar, KeyboardLabelNamesTheLayoutDrawn)
{
    const struct {
        QByteArray stored;
        QString shown;
    } cases[] = {
        {"\"KLINGON\"", QStringLiteral("⌨ AZERTY français")},
        {"42", QStringLiteral("⌨ AZERTY français")},
        {"\"B\u00c9PO\"", QStringLiteral("⌨ BÉPO (français ergonomique)")},
        {"\"DVORAK\"", QStringLiteral("⌨ Dvorak (anglais)")},
        {"\"QWERTZ-CH-FR\"", QStringLiteral("⌨ QWERTZ suisse romand et luxembourgeois")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ScopedHome home;
        write_file(home.app_dir() + QStringLiteral("/config.json"), "{\"keyboard_layout\": " + c.stored + "}");
        ClavoraApp app;
        EXPECT_EQ(app.sidebar_keyboard_text(), c.shown);
    }
}

TEST(MakerLogoInSidebar, FoundInTheWorkingFolderShownAndClickable)
{
    ScopedHome home;
    QTemporaryDir cwd;
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLAVORA_SOURCE_DIR "/data/quarnel_logo.png"),
                            cwd.filePath(QStringLiteral("quarnel_logo.png"))));
    ScopedCurrentDir in(cwd.path());
    ClavoraApp app;
    QCoreApplication::processEvents();  // the logo is read once the window is up
    auto* logo = app.findChild<MakerLogo*>();
    EXPECT_EQ(logo, app.logo());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().size(), QSize(140, 45));

    app.setWindowState(Qt::WindowNoState);
    app.resize(1000, 700);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(logo, &enter);
    EXPECT_EQ(logo->palette().color(QPalette::Window), app.colors()["surface2"]);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(logo, &leave);
    EXPECT_EQ(logo->palette().color(QPalette::Window), app.colors()["surface"]);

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
    EXPECT_EQ(app.logo(), nullptr);
    EXPECT_EQ(out.rfind("[quarnel logo direct] ", 0), 0u) << out;
    QWidget* block = app.sidebar()->findChild<QWidget*>(QStringLiteral("logo_block"));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->findChildren<QLabel*>().isEmpty());
}

// The school's server line: said only while attempts wait, on a server out
// of reach or one slow to take them; gone once nothing waits.
TEST(ServerLine, SaysWhatWaitsOnlyWhileItWaits)
{
    set_language(QStringLiteral("fr"));
    const struct {
        bool reachable;
        int waiting;
        bool slow;
        const char* text;
    } cases[] = {
        {true, 0, false, ""},
        {false, 0, false, ""},  // nothing waits: nothing to say
        {true, 0, true, ""},
        {true, 2, false, ""},  // on its way to a server that answers
        {false, 3, false, "Serveur injoignable — 3 séances en attente"},
        {false, 1, false, "Serveur injoignable — 1 séance en attente"},
        {true, 4, true, "Serveur injoignable — 4 séances en attente"},
    };
    for (const auto& c : cases) {
        school::SyncState state;
        state.reachable = c.reachable;
        state.waiting = c.waiting;
        EXPECT_EQ(server_line_text(state, c.slow), QString::fromUtf8(c.text))
            << c.reachable << ' ' << c.waiting << ' ' << c.slow;
    }
}

TEST_F(ShellTest, AtHomeTheSidebarHasNoServerLine)
{
    EXPECT_EQ(app().school_sync(), nullptr);
    EXPECT_EQ(app().sidebar()->findChild<QLabel*>(QStringLiteral("server_line")), nullptr);
    EXPECT_TRUE(app().sidebar_server_text().isEmpty());
}

#include "sidebar_test.moc"
