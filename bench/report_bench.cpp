// Time to write the progress report of a profile with 10,000 sessions, with
// each writer (charts included). Run by hand: build/default/bench/report_bench
#include "bench_application.h"
#include "core/database.h"
#include "ui/reports/report_generator.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace {

clavora::Database* g_db = nullptr;
QTemporaryDir* g_dir = nullptr;

// 10,000 sessions of profile 1, written in one transaction.
void fill(const QString& data_dir, int count)
{
    // The open mode has no create flag, so this throws unless a Database has already made
    // progress.db in data_dir.
    SQLite::Database db(QString(data_dir + QStringLiteral("/progress.db")).toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(db);
    SQLite::Statement q(db,
                        "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                        "errors, duration_seconds, chars_typed, keyboard_layout) "
                        "VALUES (1, ?, ?, 'l.txt', ?, ?, ?, 2, ?, 200, 'AZERTY')");
    // The remainders vary the figures without randomness, so each run gets the same rows: i = 157
    // gives lesson 7, cpm 107, wpm 27, accuracy 92 and 187 seconds. The date is the same for all
    // of them.
    for (int i = 0; i < count; ++i) {
        q.bind(1, "2024-03-05 10:07");
        q.bind(2, "Rangée de base " + std::to_string(i % 10));
        q.bind(3, 100 + i % 150);
        q.bind(4, 20 + i % 30);
        q.bind(5, 85.0 + (i % 15));
        q.bind(6, 30.0 + i % 200);
        q.exec();
        // SQLite refuses new bindings and another run on a statement that has not been reset.
        q.reset();
    }
    tx.commit();
}

void run(benchmark::State& state, bool library)
{
    clavora::ReportOptions options;
    options.library_writer = library;
    const QString path = g_dir->filePath(library ? QStringLiteral("library.pdf") : QStringLiteral("minimal.pdf"));
    // With a null buffer cout drops what is written to it; putting the old buffer back also clears
    // the error state this sets.
    std::streambuf* old = std::cout.rdbuf(nullptr);  // the "[PDF] " lines
    for (auto _ : state)
        clavora::generate_pdf(*g_db, path, QStringLiteral("Zoé Martin"), options);
    std::cout.rdbuf(old);
}

void BM_MinimalWriter(benchmark::State& state)
{
    run(state, false);
}
void BM_LibraryWriter(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(BM_MinimalWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryWriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // Made before fill(), which needs the file to exist, and declared after dir, so that the
    // database is destroyed before its folder is removed.
    auto db = std::make_unique<clavora::Database>(dir.path());
    fill(dir.path(), 10000);
    g_db = db.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
