// Writes sample progress reports with both PDF writers, for looking at them:
// a profile with 50 sessions and a long name. Run by hand:
//   report_samples <folder>    then    pdftoppm -r 80 -png <folder>/library.pdf ...
#include "core/database.h"
#include "ui/reports/report_generator.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

// Fills a throwaway database with made-up sessions, then renders that one history twice under the
// same name, once per PDF writer, so the two results can be compared page by page.
int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("report_samples");
    QDir().mkpath(out);

    // Declared before the database, so destroyed after it: the folder is removed last.
    QTemporaryDir data;
    clavora::Database db(data.path());
    const char* lessons[] = {"Rangée de base — index", "Rangée de base complète", "Rangée du haut",
                             "Rangée du bas et ponctuation", "Mots courants (niveau 2)"};
    for (int i = 0; i < 50; ++i) {
        // Each session falls 11 hours after the one before: i = 49 gives 539 hours, so 24 February
        // at 05:05.
        db.set_clock([i] { return QDateTime(QDate(2024, 2, 1), QTime(18, 5)).addSecs(3600LL * 11 * i); });
        db.save_session(QString::fromUtf8(lessons[i % 5]), QStringLiteral("sample.txt"), 95 + i * 3 + (i % 7) * 9,
                        20 + i, 86.0 + (i % 9) * 1.35, 3, 45.0 + (i % 6) * 40, 200, QStringLiteral("AZERTY"));
    }
    const QString name =
        QStringLiteral("Marie-Charlotte Alexandrine de la Tour d'Auvergne-Lauraguais, classe de CM2 (groupe B)");
    for (bool library : {true, false}) {
        clavora::ReportOptions options;
        options.library_writer = library;
        const QString path = out + (library ? QStringLiteral("/library.pdf") : QStringLiteral("/minimal.pdf"));
        clavora::generate_pdf(db, path, name, options);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
