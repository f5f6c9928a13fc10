// The floor for start-up measurements: a bare Qt window (one label), shown
// maximised, with nothing else to do.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("BareWindow"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare Qt window"), &window));
    window.showMaximized();
    return app.exec();
}
