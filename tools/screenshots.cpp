// Renders every page of the main window to PNG files, on the offscreen platform
// and with a temporary HOME (the real application folder is never touched).
// Usage: screenshots [output-folder]   (default: ./screenshots)
#include "core/database.h"
#include "ui/clavora_app.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

bool save(QWidget& window, const QDir& out, const QString& name)
{
    settle();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A few sessions so that the home page shows its table.
void record_sample_sessions(clavora::Database& db)
{
    struct Sample { const char* lesson; int cpm; double accuracy; double seconds; };
    const Sample samples[] = {
        {"Rangée de base — index", 112, 91.4, 75.2},
        {"Rangée de base complète", 134, 95.0, 150.5},
        {"Rangée du haut", 98, 87.25, 3725.0},
    };
    for (const Sample& s : samples)
        db.save_session(QString::fromUtf8(s.lesson), QStringLiteral("sample.txt"), s.cpm, s.cpm / 5,
                        s.accuracy, 3, s.seconds, int(s.seconds * s.cpm / 60), QStringLiteral("AZERTY"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "screenshots: no temporary folder\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());

    QApplication qapp(argc, argv);
    const QString out_path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir out(out_path);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(out_path));
        return 1;
    }

    clavora::Startup startup = clavora::run_startup();
    if (!startup.app) {
        std::fprintf(stderr, "screenshots: start-up failed: %s\n", qPrintable(startup.error));
        return 1;
    }
    clavora::ClavoraApp& app = *startup.app;
    app.setWindowState(Qt::WindowNoState);
    app.resize(1366, 768);
    app.show();

    bool ok = save(app, out, QStringLiteral("00_home_empty"));
    record_sample_sessions(*app.db);
    int index = 1;
    for (const char* key : clavora::PAGE_KEYS) {
        app.show_page(QString::fromLatin1(key));
        ok = save(app, out, QStringLiteral("%1_%2").arg(index++, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(key))) && ok;
    }
    return ok ? 0 : 1;
}
