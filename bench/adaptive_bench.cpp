// The adaptive training at scale: generating a 300-character text from the
// French word model (six letters, fourteen, all of them; the same focus as the
// text before, and a new one), loading the model, and what the page does when
// a 300-character text ends on a progress database of 100,000 sessions: store
// the session with its key records, update the course, save it.
//
// The database is built once under the system's temporary folder
// (clavora_adaptive_bench/progress.db) and reused by later runs.
#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/adaptive_store.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/practice/exercise.h"
#include "core/practice/keyboard_layouts.h"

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

const LanguageModel& french()
{
    static const LanguageModel model = LanguageModel::load_or_build(LanguageModel::data_dir(), QStringLiteral("fr"));
    return model;
}

std::u32string french_order()
{
    return letter_order(french(), layout_or_default(QStringLiteral("AZERTY")));
}

// 100,000 sessions of one profile, each with the key records of 300 characters.
QString bench_database()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("clavora_adaptive_bench"));
    static bool ready = false;
    if (ready)
        return dir;
    {
        Database db(dir);
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        if (raw.execAndGet("SELECT COUNT(*) FROM sessions").getInt() >= SESSIONS) {
            ready = true;
            return dir;
        }
    }
    QFile::remove(QDir(dir).filePath(QString::fromLatin1(Database::FILE_NAME)));
    Database fresh(dir);
    const auto t0 = std::chrono::steady_clock::now();
    std::mt19937 rng(1);
    const std::u32string letters = U"esartilnuodcpmé ";
    SQLite::Database raw(fresh.path().toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(raw);
    SQLite::Statement insert(raw,
                             "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                             "errors, duration_seconds, chars_typed, keyboard_layout) VALUES (1, '2024-01-01 10:00', "
                             "'Entraînement adaptatif', 'adaptive', 200, 40, 95, 5, 90, 300, 'AZERTY')");
    std::uniform_real_distribution<double> ms(150, 450);
    for (int s = 0; s < SESSIONS; ++s) {
        insert.exec();
        insert.reset();
        SessionKeyStats k;
        for (const char32_t c : letters) {
            KeyRecord r;
            r.ch = c;
            r.presses = 300 / int(letters.size());
            r.errors = 1;
            r.interval_count = r.presses;
            r.interval_sum_ms = ms(rng) * r.presses;
            r.median_ms = ms(rng);
            k.keys.push_back(r);
        }
        write_session_key_data(raw, raw.getLastInsertRowid(), k);
    }
    tx.commit();
    std::cerr << "built " << SESSIONS << " sessions in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s\n";
    ready = true;
    return dir;
}

// A 300-character text, the letters and the focus as in the text before.
void BM_Generate300(benchmark::State& state)
{
    const std::u32string order = french_order();
    const std::size_t n = std::min<std::size_t>(std::size_t(state.range(0)), order.size());
    WordGenerator gen(french());
    gen.set_letters(order.substr(0, n));
    std::mt19937 rng(3);
    const char32_t focus = order[n - 1];
    for (auto _ : state)
        benchmark::DoNotOptimize(gen.generate(focus, 300, rng));
    state.SetLabel(std::to_string(n) + " letters, " + std::to_string(gen.real_word_count()) + " real words");
}
BENCHMARK(BM_Generate300)->Arg(6)->Arg(14)->Arg(100)->Unit(benchmark::kMicrosecond);

// A 300-character text on another focus than the text before (the real words
// are sorted again by the new focus).
void BM_Generate300NewFocus(benchmark::State& state)
{
    const std::u32string order = french_order();
    const std::size_t n = std::min<std::size_t>(std::size_t(state.range(0)), order.size());
    WordGenerator gen(french());
    gen.set_letters(order.substr(0, n));
    std::mt19937 rng(3);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gen.generate(order[i++ % n], 300, rng));
}
BENCHMARK(BM_Generate300NewFocus)->Arg(14)->Arg(100)->Unit(benchmark::kMicrosecond);

// A new letter: the real words made of the letters looked up in the whole list.
void BM_SetLetters(benchmark::State& state)
{
    const std::u32string order = french_order();
    WordGenerator gen(french());
    bool longer = false;
    for (auto _ : state) {
        gen.set_letters(order.substr(0, longer ? order.size() : order.size() - 1));
        longer = !longer;
    }
}
BENCHMARK(BM_SetLetters)->Unit(benchmark::kMillisecond);

// The page's first showing: the French model read from its file.
void BM_LoadFrenchModel(benchmark::State& state)
{
    const QString dir = LanguageModel::data_dir();
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageModel::load_or_build(dir, QStringLiteral("fr")));
    state.SetLabel(dir.isEmpty() ? "no model file: built from the course" : "from the file");
}
BENCHMARK(BM_LoadFrenchModel)->Unit(benchmark::kMillisecond);

// The end of a 300-character text typed on 100,000 stored sessions: the
// session and its key records stored, the course updated and saved.
void BM_FinishAttempt(benchmark::State& state)
{
    Database db(bench_database());
    const std::u32string order = french_order();
    AdaptiveCourse course(order);
    const AdaptiveStore store(db);
    const CourseKey key{QStringLiteral("fr"), QStringLiteral("AZERTY")};
    store.load(db.current_user_id(), key, course);
    WordGenerator gen(french());
    gen.set_letters(course.unlocked());
    std::mt19937 rng(9);
    double now = 0;
    Exercise ex([&now] { return now; });
    ex.set_lesson(QStringLiteral("Entraînement adaptatif"), QStringLiteral("adaptive"));
    ex.set_text(gen.generate(course.focus(), 300, rng));
    for (const char32_t c : std::u32string(ex.text())) {
        now += 0.25;
        ex.on_key(QString::fromUcs4(&c, 1), QStringLiteral("k"));
    }
    const SessionValues values = *ex.session_values(QStringLiteral("AZERTY"));
    const SessionKeyStats keys = ex.key_stats();
    for (auto _ : state) {
        db.save_session(values, keys);
        course.record(keys);
        store.save(db.current_user_id(), key, course);
    }
}
BENCHMARK(BM_FinishAttempt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
