// Progress moved between databases as JSON, and a profile's sessions as CSV.
#include "core/progress_transfer.h"

#include "core/database.h"
#include "support/sample_key_stats.h"
#include "core/key_stats_store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>
#include <vector>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

namespace {

// Exercises export and import of progress on real databases in a temporary folder. fill() builds a
// source with two profiles and three sessions, export_progress_json() writes it out, and
// import_progress_json() reads that file, or a copy damaged on purpose, into a database. rows()
// then reads the tables through a separate connection as plain text lines, so whole databases are
// compared with one equality. fill() moves the shared clock forward, so a test that needs the
// first session's date again must set `now` back.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Transfer : ::testing::Test {
    QTemporaryDir dir;
    QDateTime now{QDate(2024, 5, 1), QTime(9, 30)};
    Database::Clock clock()
    {
        return [this] { return now; };
    }
    QString data(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
    QString file(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    // Every row of the progress tables, ids replaced by what they stand for
    // (profile name, session position), in a stable order.
    std::vector<std::string> rows(const Database& db)
    {
        // A second, read-only connection, so the comparison cannot alter the database and does not
        // pass through the Database methods under test.
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        std::vector<std::string> out;
        // Ids may differ between source and target, so they serve for sorting and joining and are
        // not selected. The last three queries sort by session id alone and name no profile, so
        // equality there also requires that sessions with key data were inserted in the same
        // order.
        const char* queries[] = {
            "SELECT 'user', name, created FROM users ORDER BY name",
            "SELECT 'session', u.name, s.date, s.lesson_name, s.lesson_file, s.cpm, s.wpm, s.accuracy, s.errors, "
            "s.duration_seconds, s.chars_typed, s.keyboard_layout, s.error_mode FROM sessions s JOIN users u ON u.id = s.user_id "
            "ORDER BY u.name, s.id",
            "SELECT 'progress', u.name, p.lesson_file, p.best_cpm, p.best_accuracy, p.attempts, p.last_played, "
            "p.completed FROM lesson_progress p JOIN users u ON u.id = p.user_id ORDER BY u.name, p.lesson_file",
            "SELECT 'key', u.name, s.date, s.cpm, k.ch, k.presses, k.errors, k.interval_count, k.interval_sum_ms, "
            "k.median_ms FROM session_keys k JOIN sessions s ON s.id = k.session_id JOIN users u ON u.id = s.user_id "
            "ORDER BY u.name, s.id, k.ch",
            "SELECT 'wrong', s.date, s.cpm, e.expected, e.typed, e.count FROM session_key_errors e "
            "JOIN sessions s ON s.id = e.session_id ORDER BY s.id, e.expected, e.typed",
            "SELECT 'pair', s.date, s.cpm, b.pair, b.count, b.sum_ms FROM session_bigrams b "
            "JOIN sessions s ON s.id = b.session_id ORDER BY s.id, b.pair",
            "SELECT 'rhythm', s.date, s.cpm, r.consistency_cv, r.interval_mean_ms FROM session_rhythm r "
            "JOIN sessions s ON s.id = r.session_id ORDER BY s.id",
        };
        for (const char* sql : queries) {
            SQLite::Statement q(raw, sql);
            while (q.executeStep()) {
                std::string line;
                // NULL is spelled out so a lost value differs from an empty string, and the `|`
                // after each column keeps neighbouring values from running together. `q` is the
                // statement here and hides the helper of that name.
                for (int c = 0; c < q.getColumnCount(); ++c)
                    line += (q.getColumn(c).isNull() ? std::string("NULL") : q.getColumn(c).getString()) + "|";
                out.push_back(line);
            }
        }
        return out;
    }

    // A database with two profiles, sessions with and without key data, and progress.
    void fill(Database& db)
    {
        const SessionKeyStats keys = test::sample_key_stats(0.3141592653589793);
        db.save_session(q("Accents, « guillemets »"), q("02.txt"), 180, 36, 97.12345678901234, 3, 42.123456789, 200,
                        q("BÉPO"));
        now = now.addSecs(60);
        db.save_session(
            SessionValues{q("Rangée"), q("01.txt"), 150, 30, 88.8, 5, 31.5, 90, q("AZERTY"), q("block")}, keys);
        const int zoe = db.create_user(q("Zoé"));
        db.set_current_user(zoe, q("Zoé"));
        // Covers several awkward cases together: a lesson name that starts with `=`, no lesson
        // file, no layout, zero errors and a whole-number accuracy.
        db.save_session(SessionValues{q("=SUM(A1)"), QString(), 99, 19, 100, 0, 12.25, 40, QString(), q("correct")},
                        keys);
        db.set_current_user(1, q("Défaut"));
    }
};

}  // namespace

TEST_F(Transfer, ExportThenImportIntoAnEmptyDatabaseGivesTheSameRowsAndTwiceAddsNothing)
{
    Database source(data("a"), clock());
    fill(source);
    const QString json = file("progress.json");
    export_progress_json(source, json);

    Database target(data("b"), clock());
    const ImportReport first = import_progress_json(target, json);
    EXPECT_EQ(first.profiles_added, 1);  // "Défaut" is there already
    EXPECT_EQ(first.sessions_added, 3);
    EXPECT_EQ(first.sessions_skipped, 0);
    EXPECT_EQ(rows(target), rows(source));

    const ImportReport second = import_progress_json(target, json);
    EXPECT_EQ(second.profiles_added, 0);
    EXPECT_EQ(second.sessions_added, 0);
    EXPECT_EQ(second.sessions_skipped, 3);
    EXPECT_EQ(rows(target), rows(source));
}

TEST_F(Transfer, AStoppedExportWritesNoFileAndLeavesAnEarlierOneWhole)
{
    Database source(data("a"), clock());
    fill(source);
    const QString json = file("progress.json");
    write(json, "earlier");
    std::vector<std::pair<qint64, qint64>> told;
    // 0 stops at the first progress report, before a session is done; 3 lets the three sessions
    // through and stops at the last report. Even then the old file must stay, so it may be
    // replaced only after the final callback has agreed.
    for (const qint64 stop_at : {qint64(0), qint64(3)}) {
        told.clear();
        try {
            export_progress_json(source, json, [&](qint64 done, qint64 total) {
                told.emplace_back(done, total);
                return done < stop_at;
            });
            ADD_FAILURE() << "not stopped at " << stop_at;
        } catch (const TransferCancelled&) {
        }
        EXPECT_EQ(read(json), QByteArray("earlier")) << stop_at;
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), std::make_pair(stop_at, qint64(3)));  // the three sessions of both profiles
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left
}

TEST_F(Transfer, ImportMergesWithWhatIsThere)
{
    Database source(data("a"), clock());
    fill(source);
    const QString json = file("progress.json");
    export_progress_json(source, json);

    // The target already has one of the sessions and a better result on 01.txt.
    Database target(data("b"), clock());
    // fill() left the clock at 09:31. Set back to 09:30, the target's copy of the first session
    // carries the same date as the one in the file and can be recognised as a duplicate.
    now = QDateTime(QDate(2024, 5, 1), QTime(9, 30));
    target.save_session(q("Accents, « guillemets »"), q("02.txt"), 180, 36, 97.12345678901234, 3, 42.123456789, 200,
                        q("BÉPO"));
    target.save_session(q("Rangée"), q("01.txt"), 400, 80, 99, 0, 20, 140, q("AZERTY"));
    const ImportReport r = import_progress_json(target, json);
    EXPECT_EQ(r.sessions_added, 2);
    EXPECT_EQ(r.sessions_skipped, 1);
    const std::optional<LessonProgress> p = target.get_lesson_progress(q("01.txt"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->best_cpm, 400);                                      // the better one stays
    EXPECT_EQ(p->attempts, 2);                                        // its own and the imported session
    EXPECT_EQ(target.get_lesson_progress(q("02.txt"))->attempts, 1);  // the skipped one is not counted again
    // The default profile's own two sessions plus the imported 150 one; Zoé's is the other added
    // session and belongs to her own profile, so it is not in this count.
    EXPECT_EQ(target.get_global_stats().sessions, 3);
}

TEST_F(Transfer, ErrorModesTravelAndFilesWithoutThemImportAsContinue)
{
    Database source(data("a"), clock());
    fill(source);
    const QString json = file("progress.json");
    export_progress_json(source, json);
    QByteArray text = read(json);
    EXPECT_TRUE(text.contains("\"error_mode\": \"block\""));
    EXPECT_TRUE(text.contains("\"error_mode\": \"correct\""));

    // An export of an earlier version: no error mode anywhere.
    text = QString::fromUtf8(text)
               .remove(QRegularExpression(QStringLiteral(",\\s*\"error_mode\": \"[a-z]+\"")))
               .toUtf8();
    ASSERT_FALSE(text.contains("error_mode"));
    const QString old = file("old.json");
    write(old, text);
    Database target(data("b"), clock());
    EXPECT_EQ(import_progress_json(target, old).sessions_added, 3);
    SQLite::Database raw(target.path().toStdString(), SQLite::OPEN_READONLY);
    // DISTINCT folds the three rows into one word; a row with another mode would make it a
    // comma-separated list.
    EXPECT_EQ(raw.execAndGet("SELECT group_concat(DISTINCT error_mode) FROM sessions").getString(), "continue");
}

TEST_F(Transfer, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    Database db(data("a"), clock());
    fill(db);
    const std::vector<std::string> before = rows(db);
    const QString good = file("good.json");
    export_progress_json(db, good);
    QByteArray text = read(good);

    // `reason` is a piece of text the refusal must contain, so a case refused for some other cause
    // is reported.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    QByteArray truncated = text.left(text.size() / 2);
    QByteArray bad_number = text;
    // If the text to replace were not found, the copy would stay intact, the import would accept
    // it and the loop would report the case. The 99 belongs to Zoé's session.
    bad_number.replace("\"cpm\": 99", "\"cpm\": \"99\"");
    QByteArray unknown_mode = text;
    unknown_mode.replace("\"error_mode\": \"block\"", "\"error_mode\": \"lenient\"");
    QByteArray later_version = text;
    later_version.replace("\"version\": 1", "\"version\": 7");
    // A profile new to the database with a damaged session after a good one:
    // nothing of the file may be written, not even the good part.
    QByteArray damaged_late = text;
    // The rename makes the profile missing from the database, so creating it before its accuracy
    // of 250.0 is checked would add a row that rows(db) shows.
    damaged_late.replace(q("Zoé").toUtf8(), q("Yann").toUtf8());
    damaged_late.replace("\"accuracy\": 100.0", "\"accuracy\": 250.0");
    const Case cases[] = {
        {"truncated", truncated, "JSON"},
        {"foreign", QByteArrayLiteral("{\"theme\": \"dark\", \"profiles\": []}"), "Clavora"},
        {"not an object", QByteArrayLiteral("[1, 2, 3]"), "Clavora"},
        {"text as number", bad_number, "cpm"},
        {"later version", later_version, "version"},
        {"unknown error mode", unknown_mode, "error_mode"},
        {"damaged after good entries", damaged_late, "accuracy"},
    };
    for (const Case& c : cases) {
        const QString path = file("case.json");
        // Opening for writing truncates, so the path can be reused without bytes left from a
        // longer case.
        write(path, c.bytes);
        try {
            import_progress_json(db, path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const TransferError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(rows(db), before) << c.name;
    }
    EXPECT_THROW(import_progress_json(db, file("missing.json")), TransferError);
    EXPECT_EQ(rows(db), before);
}

TEST_F(Transfer, CsvOfOneProfileWithQuotedAndDefusedCells)
{
    Database db(data("a"), clock());
    fill(db);
    const QString csv = file("sessions.csv");
    export_sessions_csv(db, 1, csv);
    const QStringList lines = QString::fromUtf8(read(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);  // header and profile 1's two sessions
    EXPECT_TRUE(lines[0].startsWith(q("\uFEFFdate,lesson_name,lesson_file,cpm,raw_cpm,")));
    // raw_cpm matches characters per minute cut to a whole number: 200 characters in 42.12 seconds
    // give 284.9, written 284. Fractions are written with ten significant digits, so
    // 97.12345678901234 becomes 97.12345679. The empty cell before the mode belongs to a session
    // saved without key statistics.
    EXPECT_EQ(lines[1], q("2024-05-01 09:30,\"Accents, « guillemets »\",02.txt,180,284,36,97.12345679,3,"
                          "42.12345679,200,BÉPO,,continue"));
    EXPECT_EQ(lines[2], q("2024-05-01 09:31,Rangée,01.txt,150,171,30,88.8,5,31.5,90,AZERTY,0.3141592654,block"));

    // Zoé's lesson name would run as a formula in a spreadsheet.
    const int zoe = db.get_users().back().id;
    export_sessions_csv(db, zoe, csv);
    EXPECT_TRUE(QString::fromUtf8(read(csv)).contains(q("\r\n2024-05-01 09:31,'=SUM(A1),,99,")));

    // Two treatments: a comma, quote or line break puts the cell in quotes with inner quotes
    // doubled, while a leading `-` or `@` gets an apostrophe so that a spreadsheet reads it as
    // text.
    const struct {
        const char* in;
        const char* out;
    } cells[] = {{"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"-2+3", "'-2+3"},  {"@cmd", "'@cmd"},  {"two\nlines", "\"two\nlines\""}};
    for (const auto& c : cells)
        EXPECT_EQ(csv_cell(q(c.in)), q(c.out)) << c.in;
    // The second argument turns the apostrophe off, so a negative number stays usable as a number.
    EXPECT_EQ(csv_cell(q("-5"), false), q("-5"));  // numbers are numbers

    // A path in a folder that does not exist must surface as TransferError, the same type the
    // import throws for a missing file.
    EXPECT_THROW(export_sessions_csv(db, 1, dir.filePath(QStringLiteral("no/such/folder/x.csv"))), TransferError);
}
