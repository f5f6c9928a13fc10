// Clavora's entry: builds the main window and runs the event loop. A start-up
// failure (application folder or database unusable) ends in a message box that
// names the file and the reason, and a non-zero exit status; leaving the
// sign-in window of a school machine ends quietly.
#include "core/app_paths.h"
#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "ui/shell/clavora_app.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <exception>

namespace {

// An error that escapes an event handler (a database that became unwritable
// while saving a session, say) is reported and the event loop goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            report(QString::fromUtf8(e.what()));
        } catch (...) {
            report(clavora::_("erreur inconnue"));
        }
        return false;
    }

private:
    void report(const QString& what)
    {
        std::fprintf(stderr, "Clavora: %s\n", what.toUtf8().constData());
        if (reporting_)
            return;  // one box at a time; the others go to the console only
        reporting_ = true;
        clavora::ask::warning(activeWindow(), QString::fromLatin1(clavora::APP_NAME), what);
        reporting_ = false;
    }

    bool reporting_ = false;
};

// The installed application icon at every size it was drawn in (the PNGs of
// share/icons/hicolor/<size>/apps/), for the window and the task bar. Empty in
// the build tree, where the window keeps the platform's default icon.
QIcon application_icon()
{
    const QDir hicolor(clavora::installed_icon_dir(QCoreApplication::applicationDirPath())
                       + QStringLiteral("/hicolor"));
    const QString file = QStringLiteral("/apps/") + clavora::application_id() + QStringLiteral(".png");
    QIcon icon;
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = hicolor.filePath(size) + file;
        const int side = size.section(u'x', 0, 0).toInt();
        // The folder names the size ("48x48"); "scalable" holds the SVG, not wanted here.
        if (side > 0 && QFileInfo::exists(path))
            icon.addFile(path, QSize(side, side));
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv)
{
    GuardedApplication qapp(argc, argv);
    // The window class ("Clavora") is taken from the application name when the
    // first window is created.
    QCoreApplication::setApplicationName(QString::fromLatin1(clavora::APP_NAME));
    QGuiApplication::setDesktopFileName(clavora::application_id());
    QApplication::setWindowIcon(application_icon());

    clavora::Startup startup = clavora::run_startup();
    if (!startup.app && startup.error.isEmpty())
        return 0;  // the learner left the sign-in window
    if (!startup.app) {
        clavora::ask::error(nullptr, QString::fromLatin1(clavora::APP_NAME),
                            clavora::_("Clavora n'a pas pu démarrer.") + QStringLiteral("\n\n") + startup.error);
        return 1;
    }
    startup.app->show();
    return qapp.exec();
}
