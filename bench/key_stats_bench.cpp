// Per-key statistics at scale: a progress database holding 100,000 sessions
// with their key records, the refresh of the heat map and weak-key lists
// (summary over the last sessions, ranking, tile figures of a layout), the
// building of a 300-character drill, and the engine's cost per key.
//
// The database is built once under the system's temporary folder
// (clavora_key_stats_bench/progress.db) and reused by later runs.
#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/lessons/builtin_lessons.h"
#include "core/lessons/lesson.h"
#include "core/practice/drill.h"
#include "core/practice/exercise.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/stats/key_heat_map.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <iostream>
#include <random>

namespace {

using namespace clavora;

constexpr int SESSIONS = 100000;

// Sessions of two profiles, interleaved 3 to 1; each with the keys and pairs a
// lesson of about 300 characters gives.
QString bench_database()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("clavora_key_stats_bench"));
    static bool ready = false;
    if (ready)
        return dir;
    Database db(dir);
    {
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        if (raw.execAndGet("SELECT COUNT(*) FROM sessions").getInt() >= SESSIONS) {
            ready = true;
            return dir;
        }
    }
    QFile::remove(db.path());
    Database fresh(dir);
    if (fresh.get_users().size() < 2)
        fresh.create_user(QStringLiteral("Bob"));
    const auto t0 = std::chrono::steady_clock::now();
    std::mt19937 rng(1);
    const std::u32string letters = U"abcdefghijklmnopqrstuvwxyzéèàç,.; ";
    SQLite::Database raw(fresh.path().toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(raw);
    SQLite::Statement insert(raw,
                             "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                             "errors, duration_seconds, chars_typed, keyboard_layout) "
                             "VALUES (?, '2024-01-01 10:00', 'Leçon', 'l.txt', 200, 40, 95, 5, 90, 310, 'AZERTY')");
    std::uniform_int_distribution<int> presses(3, 20);
    std::uniform_real_distribution<double> ms(120, 400);
    for (int s = 0; s < SESSIONS; ++s) {
        insert.bind(1, s % 4 == 3 ? 2 : 1);
        insert.exec();
        insert.reset();
        SessionKeyStats k;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            KeyRecord r;
            r.ch = letters[i];
            r.presses = presses(rng);
            r.errors = r.presses / 7;
            r.interval_count = r.presses - 1;
            r.interval_sum_ms = ms(rng) * r.interval_count;
            r.median_ms = ms(rng);
            if (r.errors > 0)
                r.wrong = {{letters[(i + 1) % letters.size()], r.errors}};
            k.keys.push_back(r);
        }
        for (int p = 0; p < 26; ++p)  // 26 distinct pairs
            k.bigrams.push_back({letters[std::size_t(p) % 26], letters[std::size_t(p * 7) % 26], 2, ms(rng) * 2});
        k.consistency_cv = 0.3;
        k.interval_mean_ms = 220;
        write_session_key_data(raw, raw.getLastInsertRowid(), k);
    }
    tx.commit();
    std::cerr << "built " << SESSIONS << " sessions in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s\n";
    ready = true;
    return dir;
}

// What the statistics page does on a refresh: the summary, both lists and the
// figures of every tile of the layout.
void BM_HeatMapAndListsRefresh(benchmark::State& state)
{
    Database db(bench_database());
    const KeyStatsStore store(db);
    const int last = int(state.range(0));
    const int user = int(state.range(1));
    for (auto _ : state) {
        const KeySummary s = store.summary(user, last);
        benchmark::DoNotOptimize(weakest_keys(s, 8));
        benchmark::DoNotOptimize(slowest_pairs(s, 8));
        for (const KeyRow& row : layout_or_default(QStringLiteral("AZERTY")).rows)
            for (const KeyDef& def : row)
                benchmark::DoNotOptimize(key_tile_figures(s, def.label_text().toLower(), def.shifted_text()));
    }
    state.SetLabel(user == 1 ? "active profile" : "profile with a quarter of the sessions");
}
BENCHMARK(BM_HeatMapAndListsRefresh)->Args({50, 1})->Args({200, 1})->Args({200, 2})->Unit(benchmark::kMillisecond);

// The drill button: the words of every built-in lesson, the targets, 300 characters.
void BM_BuildDrill300(benchmark::State& state)
{
    QStringList texts;
    for (const BuiltinLesson& b : BUILTIN_LESSONS)
        texts << Lesson::from_content(QString::fromUtf8(b.filename), QString::fromUtf8(b.content)).text;
    KeySummary s;
    s.mean_ms = 200;
    s.keys = {{U'e', 200, 30, 200, 260, 250, U'r', 10},
              {U'z', 40, 10, 40, 420, 400, U's', 6},
              {U'q', 50, 9, 50, 300, 280, U'a', 5},
              {U'p', 60, 3, 60, 330, 300, U'o', 2}};
    s.pairs = {{U'e', U'r', 30, 420}, {U'q', U'u', 20, 380}, {U'o', U'n', 25, 350}};
    std::mt19937 rng(5);
    for (auto _ : state) {
        const DrillBuilder builder(drill_words(texts));
        benchmark::DoNotOptimize(builder.build(drill_targets(s), 300, rng));
    }
}
BENCHMARK(BM_BuildDrill300)->Unit(benchmark::kMillisecond);

// One accepted key with its per-key record, at the middle of texts of growing
// length: the cost does not grow with the text.
void BM_KeyWithKeyStats(benchmark::State& state)
{
    const int n = int(state.range(0));
    double now = 0;
    Exercise ex([&now] { return now; });
    QString text;
    while (text.size() < n)
        text += QStringLiteral("le zèbre quitte la plage ");
    text.truncate(n);
    for (auto _ : state) {
        state.PauseTiming();
        ex.set_text(text);
        const std::u32string& t = ex.text();
        for (std::size_t i = 0; i < t.size() / 2; ++i) {
            now += 0.2;
            ex.on_key(QString::fromUcs4(&t[i], 1), QStringLiteral("k"));
        }
        const QString next = QString::fromUcs4(&t[ex.current_pos()], 1);
        state.ResumeTiming();
        now += 0.2;
        benchmark::DoNotOptimize(ex.on_key(next, QStringLiteral("k")));
    }
}
BENCHMARK(BM_KeyWithKeyStats)->Arg(300)->Arg(3000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
