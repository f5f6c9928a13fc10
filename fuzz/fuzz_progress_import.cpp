// Any bytes as a progress file merged into a real database. Either the import
// refuses the file (TransferError) and every row of the database is as it was,
// or it accepts it and every reader of the program runs on what was stored:
// the statistics figures and charts, the key summary, the report data, and
// both exports. The database is made once per process (in a temporary
// folder: run with TMPDIR=/dev/shm to keep it in memory); after an accepted
// input its file is put back from the bytes it had.
#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/progress_transfer.h"
#include "core/reports/report_data.h"
#include "core/stats/chart_geometry.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

using namespace clavora;

namespace {

const QDateTime NOW(QDate(2026, 6, 1), QTime(9, 30));

// Every row of every progress table, in a stable order.
std::string all_rows(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    std::string out;
    SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.executeStep()) {
        const std::string select = "SELECT * FROM \"" + tables.getColumn(0).getString() + "\"";
        std::string order = " ORDER BY 1";
        for (int c = 2; c <= SQLite::Statement(db, select).getColumnCount(); ++c)
            order += ", " + std::to_string(c);
        SQLite::Statement q(db, select + order);
        while (q.executeStep()) {
            for (int c = 0; c < q.getColumnCount(); ++c) {
                const SQLite::Column col = q.getColumn(c);
                out += col.isNull() ? std::string("NULL") : std::string(static_cast<const char*>(col.getBlob()),
                                                                          std::size_t(col.getBytes()));
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString input;
    QByteArray pristine;  // the database file as made
    std::string baseline_rows;

    World()
    {
        db = std::make_unique<Database>(dir.path(), [] { return NOW; });
        // Something to merge into: the default profile with two sessions, one
        // with key records, and "Bob".
        SessionKeyStats keys;
        KeyRecord e;
        e.ch = U'e';
        e.presses = 12;
        e.errors = 2;
        e.interval_count = 11;
        e.interval_sum_ms = 2345.5;
        e.median_ms = 201.5;
        e.wrong = {{U'r', 2}};
        keys.keys = {e};
        keys.bigrams = {{U'l', U'e', 3, 612.25}};
        keys.consistency_cv = 0.31;
        keys.interval_mean_ms = 213.2;
        db->save_session(SessionValues{QStringLiteral("Rangée"), QStringLiteral("01.txt"), 150, 30, 88.8, 5, 31.5, 90,
                                       QStringLiteral("AZERTY"), QStringLiteral("block")},
                         keys);
        db->save_session(SessionValues{QStringLiteral("Accents"), QStringLiteral("02.txt"), 180, 36, 97.5, 3, 42.0,
                                       200, QStringLiteral("BÉPO")});
        db->create_user(QStringLiteral("Bob"));
        input = dir.filePath(QStringLiteral("input.json"));
        pristine = file_bytes(db->path());
        baseline_rows = all_rows(db->path());
    }

    static QByteArray file_bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A refused import rolled back: the file is as it was byte for byte, or
    // at least row for row.
    bool unchanged() const
    {
        return file_bytes(db->path()) == pristine || all_rows(db->path()) == baseline_rows;
    }

    void reset()
    {
        QFile f(db->path());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(pristine);
    }

    // What the program reads from a database: a sanitizer report or a trap
    // here is a finding.
    void read_everything()
    {
        for (const UserRow& user : db->get_users()) {
            const GlobalStats stats = db->get_global_stats_for(user.id);
            (void)stats;
            const std::vector<ChartRow> rows = db->get_sessions_for_chart_of(user.id, Database::CHART_DEFAULT);
            std::vector<double> cpm, accuracy;
            std::vector<QString> dates;
            for (const ChartRow& r : rows) {
                cpm.push_back(r.cpm);
                accuracy.push_back(r.accuracy);
                dates.push_back(r.date);
            }
            for (const ChartGeometry& g : {chart_geometry(cpm, dates), chart_geometry(accuracy, dates, 0.0, 100.0)})
                for (const QPointF& p : g.points)
                    if (!(p.x() >= 0 && p.x() <= chart::WIDTH && p.y() >= 0 && p.y() <= chart::HEIGHT))
                        __builtin_trap();  // a point off the chart
            const KeySummary summary = KeyStatsStore(*db).summary(user.id);
            weakest_keys(summary, 10);
            slowest_pairs(summary, 10);
            const ReportData report = read_report_data(*db, user.id, user.name, NOW);
            newest_sessions(report, 10);
            export_sessions_csv(*db, user.id, dir.filePath(QStringLiteral("out.csv")), CsvSeparator::Semicolon);
            db->set_current_user(user.id, user.name);
            db->get_recent_sessions();
            db->get_all_lesson_progress();
        }
        db->set_current_user(Database::DEFAULT_USER_ID, QString::fromUtf8(Database::DEFAULT_USER_NAME));
        export_progress_json(*db, dir.filePath(QStringLiteral("out.json")));
        SQLite::Database raw(db->path().toStdString(), SQLite::OPEN_READONLY);
        if (raw.execAndGet("PRAGMA integrity_check").getString() != "ok")
            __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    {
        QFile file(world.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        import_progress_json(*world.db, world.input, NOW);
    } catch (const TransferError&) {
        // Refused: not one row may have changed.
        if (!world.unchanged()) {
            std::fprintf(stderr, "refused import changed the database\n");
            __builtin_trap();
        }
        return 0;
    }
    world.read_everything();
    world.reset();
    return 0;
}
