// Time and peak memory of a progress import. A progress file of N sessions
// with key records is made through the program's own export, then imported
// into an empty database by a child process of this program (so that its
// peak memory is the import's alone), then the same size of garbage.
//
// Run: build/default/bench/progress_import_bench [sessions, default 20000]
//      e.g. 450000 for a file of about 300 MB.
// Then files of 16,000 and 64,000 tiny profiles (a name and a date each),
// whose import must cost a name look-up per profile, and a file whose
// sessions come before their profile's name (refused before they pile up).
// Modes used by the run above and by scripts/import_kill_test.sh:
//   progress_import_bench generate <sessions> <file.json>
//   progress_import_bench import <file.json> <data folder>
//   progress_import_bench garbage <bytes> <file>
//   progress_import_bench profiles <count> <file>
//   progress_import_bench sessions-first <sessions> <file>

#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/progress_transfer.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <random>
#include <string>

using namespace clavora;

namespace {

const QDateTime NOW(QDate(2026, 1, 1), QTime(12, 0));

double peak_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A database of `sessions` sessions over two profiles, each with its key
// records (one key, its wrong key, a pair, the rhythm: about 700 bytes a
// session in the file, 450,000 sessions make 300 MB), written directly in one transaction, then exported.
void generate(int sessions, const QString& out)
{
    QTemporaryDir dir;
    Database database(dir.path(), [] { return NOW; });
    database.create_user(QStringLiteral("Élève 2"));
    {
        SQLite::Database db(database.path().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction tx(db);
        SQLite::Statement insert(db,
                                 "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                                 "errors, duration_seconds, chars_typed, keyboard_layout, error_mode) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AZERTY', 'continue')");
        std::mt19937 rng(7);
        for (int i = 0; i < sessions; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "2025-%02d-%02d %02d:%02d", i / 40000 % 12 + 1, i / 1440 % 28 + 1,
                          i / 60 % 24, i % 60);
            const int lesson = i % 12;
            insert.bind(1, i % 2 + 1);
            insert.bind(2, date);
            insert.bind(3, "Leçon " + std::to_string(lesson));
            insert.bind(4, "lesson_" + std::to_string(lesson) + ".txt");
            insert.bind(5, 100 + int(rng() % 200));
            insert.bind(6, 20 + int(rng() % 40));
            insert.bind(7, 80.0 + double(rng() % 200) / 10.0);
            insert.bind(8, int(rng() % 10));
            insert.bind(9, 30.0 + double(rng() % 600) / 10.0);
            insert.bind(10, 100 + int(rng() % 300));
            insert.exec();
            insert.reset();
            SessionKeyStats keys;
            for (char32_t ch : {U'é'}) {
                KeyRecord k;
                k.ch = ch;
                k.presses = 10 + int(rng() % 20);
                k.errors = int(rng() % 3);
                k.interval_count = k.presses - 1;
                k.interval_sum_ms = 180.0 * k.interval_count;
                k.median_ms = 175.5;
                if (k.errors > 0)
                    k.wrong = {{U'z', k.errors}};
                keys.keys.push_back(k);
            }
            keys.bigrams = {{U'a', U'é', 4, 801.5}};
            keys.consistency_cv = 0.25;
            keys.interval_mean_ms = 190.0;
            write_session_key_data(db, db.getLastInsertRowid(), keys);
        }
        tx.commit();
    }
    export_progress_json(database, out);
}

void garbage(qint64 bytes, const QString& out)
{
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return;
    std::mt19937_64 rng(11);
    QByteArray block(1 << 20, '\0');
    // Looks like the start of a progress file, then bytes at random.
    f.write("{\"format\": \"clavora-progress\", \"version\": 1, \"profiles\": [{\"name\": \"");
    for (qint64 written = 0; written < bytes; written += block.size()) {
        for (char& c : block)
            c = char(rng() % 94 + 32);
        f.write(block);
    }
}

// `count` profiles with a name and a creation date and nothing else.
void tiny_profiles(int count, const QString& out)
{
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("{\"format\": \"clavora-progress\", \"version\": 1, \"profiles\": [");
    for (int i = 0; i < count; ++i)
        f.write(QStringLiteral("%1{\"name\": \"p%2\", \"created\": \"2024-01-01\"}")
                    .arg(i == 0 ? QString() : QStringLiteral(","), QString::number(i))
                    .toUtf8());
    f.write("]}");
}

// One profile whose `sessions` sessions come before its name.
void sessions_first(int sessions, const QString& out)
{
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("{\"format\": \"clavora-progress\", \"version\": 1, \"profiles\": [{\"sessions\": [");
    for (int i = 0; i < sessions; ++i)
        f.write(QStringLiteral("%1{\"date\": \"2025-01-01 10:00\", \"lesson_name\": \"L\", \"lesson_file\": null, "
                               "\"cpm\": %2, \"wpm\": 20, \"accuracy\": 95, \"errors\": 1, "
                               "\"duration_seconds\": 30, \"chars_typed\": 100, \"keyboard_layout\": null}")
                    .arg(i == 0 ? QString() : QStringLiteral(","), QString::number(100 + i % 500))
                    .toUtf8());
    f.write("], \"name\": \"Bob\", \"created\": \"2024-01-01\"}]}");
}

// Imports and prints "seconds peak_mb outcome".
int import(const QString& file, const QString& data_dir)
{
    Database db(data_dir);
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    try {
        const ImportReport r = import_progress_json(db, file, NOW);
        outcome = QStringLiteral("added %1 sessions").arg(r.sessions_added);
    } catch (const TransferError& e) {
        outcome = QStringLiteral("refused: ") + QString::fromUtf8(e.what()).left(120);
    }
    std::printf("%.2f %.1f %s\n", double(timer.elapsed()) / 1000.0, peak_mb(), outcome.toUtf8().constData());
    return 0;
}

// Runs the import in a child process and prints its figures.
void measure(const QString& what, const QString& file)
{
    QTemporaryDir data;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("import"), file, data.path()});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
    if (parts.size() < 3) {
        std::printf("%-28s failed (exit %d)\n", what.toUtf8().constData(), child.exitCode());
        return;
    }
    std::printf("%-28s %8.1f MB file  %7s s  peak %7s MB  %s\n", what.toUtf8().constData(),
                double(QFileInfo(file).size()) / 1048576.0, parts[0].toUtf8().constData(),
                parts[1].toUtf8().constData(), parts.mid(2).join(u' ').toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QStringLiteral("generate")) {
        generate(args[1].toInt(), args[2]);
        return 0;
    }
    if (args.size() == 3 && args[0] == QStringLiteral("import"))
        return import(args[1], args[2]);
    if (args.size() == 3 && args[0] == QStringLiteral("profiles")) {
        tiny_profiles(args[1].toInt(), args[2]);
        return 0;
    }
    if (args.size() == 3 && args[0] == QStringLiteral("sessions-first")) {
        sessions_first(args[1].toInt(), args[2]);
        return 0;
    }
    if (args.size() == 3 && args[0] == QStringLiteral("garbage")) {
        garbage(args[1].toLongLong(), args[2]);
        return 0;
    }
    const int sessions = args.isEmpty() ? 20000 : args[0].toInt();
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("progress.json"));
    const QString noise = dir.filePath(QStringLiteral("garbage.json"));
    QElapsedTimer timer;
    timer.start();
    generate(sessions, real);
    std::printf("export of %d sessions: %.2f s\n", sessions, double(timer.elapsed()) / 1000.0);
    garbage(QFileInfo(real).size(), noise);
    measure(QStringLiteral("import, real export"), real);
    measure(QStringLiteral("import, garbage"), noise);
    for (const int count : {16000, 64000}) {
        const QString tiny = dir.filePath(QStringLiteral("profiles.json"));
        tiny_profiles(count, tiny);
        measure(QStringLiteral("import, %1 tiny profiles").arg(count), tiny);
    }
    const QString first = dir.filePath(QStringLiteral("sessions_first.json"));
    sessions_first(sessions, first);
    measure(QStringLiteral("import, sessions before name"), first);
    return 0;
}
