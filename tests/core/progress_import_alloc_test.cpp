// The progress import when memory runs out: this program's operator new fails
// once, at the n-th allocation of an import, for every n of a whole import in
// turn. Each import then either succeeds or is refused with TransferError,
// and a refused one leaves every row of the database as it was.
#include "core/progress_transfer.h"

#include "core/database.h"
#include "support/sample_key_stats.h"
#include "core/key_stats_store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Allocations left before the one that fails; negative: none fails.
std::atomic<long> g_countdown{-1};
std::atomic<long> g_allocations{0};

void* allocate(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_countdown.load(std::memory_order_relaxed) >= 0 && g_countdown.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n)
{
    return allocate(n);
}
void* operator new[](std::size_t n)
{
    return allocate(n);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace clavora;

namespace {

std::string all_rows(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    std::string out;
    for (const char* table : {"users", "sessions", "lesson_progress", "session_keys", "session_key_errors",
                              "session_bigrams", "session_rhythm"}) {
        SQLite::Statement q(db, std::string("SELECT * FROM ") + table);
        while (q.executeStep())
            for (int c = 0; c < q.getColumnCount(); ++c)
                out += q.getColumn(c).getString() + (c + 1 < q.getColumnCount() ? "|" : "\n");
    }
    return out;
}

}  // namespace

TEST(ImportOutOfMemory, EveryAllocationThatFailsGivesARefusalAndAnUnchangedDatabase)
{
    QTemporaryDir dir;
    const QDateTime now(QDate(2024, 5, 1), QTime(9, 30));
    Database source(dir.filePath(QStringLiteral("a")), [&] { return now; });
    const SessionKeyStats keys = test::sample_key_stats(0.31);
    for (int i = 0; i < 3; ++i)
        source.save_session(SessionValues{QStringLiteral("Rangée"), QStringLiteral("01.txt"), 150 + i, 30, 88.8, 5,
                                          31.5, 90, QStringLiteral("AZERTY"), QStringLiteral("block")},
                            keys);
    source.create_user(QStringLiteral("Zoé"));
    const QString file = dir.filePath(QStringLiteral("progress.json"));
    export_progress_json(source, file);

    Database target(dir.filePath(QStringLiteral("b")), [&] { return now; });
    target.create_user(QStringLiteral("Bob"));
    const std::string before = all_rows(target.path());

    int refused = 0;
    bool imported = false;
    for (long n = 0; !imported; ++n) {
        ASSERT_LT(n, 100000) << "the import never got through";
        g_countdown = n;
        try {
            import_progress_json(target, file, now);
            imported = true;
        } catch (const TransferError& error) {
            g_countdown = -1;
            ++refused;
            ASSERT_EQ(all_rows(target.path()), before) << "failure at allocation " << n << ": " << error.what();
        }
        g_countdown = -1;
    }
    // The last round had no failure left to meet: the file is in.
    EXPECT_GT(refused, 100);
    EXPECT_NE(all_rows(target.path()), before);
    EXPECT_EQ(target.get_users().size(), 3u);
}
