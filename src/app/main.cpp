// Clavora's entry: builds the main window and runs the event loop. A start-up
// failure (application folder or database unusable) ends in a message box that
// names the file and the reason, and a non-zero exit status.
#include "core/i18n.h"
#include "ui/clavora_app.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // The window class ("Clavora") is taken from the application name when the
    // first window is created.
    QCoreApplication::setApplicationName(QString::fromLatin1(clavora::APP_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral("clavora"));

    clavora::Startup startup = clavora::run_startup();
    if (!startup.app) {
        QMessageBox::critical(nullptr, QString::fromLatin1(clavora::APP_NAME),
                              clavora::_("Clavora n'a pas pu démarrer.") + QStringLiteral("\n\n") +
                                  startup.error);
        return 1;
    }
    startup.app->show();
    return qapp.exec();
}
