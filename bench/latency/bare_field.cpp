// The floor for key-to-pixel measurements: a bare Qt text field (one
// QPlainTextEdit filling a window the size of the screen), which draws a typed
// character as fast as the toolkit allows.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("BareField"));
    edit.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    // As Clavora does: without a window manager nobody honours "maximised".
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        edit.setGeometry(screen->availableGeometry());
    edit.showMaximized();
    return app.exec();
}
